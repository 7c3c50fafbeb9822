#include "platform/excel/ppt_vba.h"

#include <zlib.h>

#include <set>
#include <unordered_map>

#include "platform/excel/byte_reader.h"
#include "platform/excel/read_error.h"
#include "platform/excel/xls_layout.h"

namespace qm::xls {
namespace {

namespace P = layout::ppt;

using com::Fault;

Fault::Arg Offset(size_t offset) {
    return Fault::Arg::Number(static_cast<long long>(offset));
}

struct Record {
    uint8_t version;
    uint16_t instance, type;
    size_t start;          // of its header
    std::string_view body; // recLen bytes after the header
};

// The record whose header starts at `offset`; its body must lie in `stream`.
Record RecordAt(std::string_view stream, size_t offset, const char *what) {
    if (offset > stream.size() || stream.size() - offset < P::kRecordHeaderSize)
        Corrupt({com::FaultKind::PptOutside, {what, Offset(offset)}});
    const auto *p = reinterpret_cast<const unsigned char *>(stream.data()) + offset;
    const uint16_t verInst = LoadU16(p);
    const uint32_t length = LoadU32(p + 4);
    if (length > stream.size() - offset - P::kRecordHeaderSize)
        Corrupt({com::FaultKind::PptOutside, {what, Offset(offset)}});
    return {static_cast<uint8_t>(verInst & 0xF), static_cast<uint16_t>(verInst >> 4),
            LoadU16(p + 2), offset, stream.substr(offset + P::kRecordHeaderSize, length)};
}

Record NeedRecord(std::string_view stream, size_t offset, uint16_t type, const char *what) {
    Record r = RecordAt(stream, offset, what);
    if (r.type != type) Corrupt({com::FaultKind::PptRecordNot, {what, Offset(offset)}});
    return r;
}

// The first direct child of a container of that type; nothing when it has none. Children are
// read by their headers, one after the other: nothing is searched for inside their bodies.
std::optional<Record> Child(std::string_view stream, const Record &container, uint16_t type,
                            const char *what) {
    const size_t bodyStart = container.start + P::kRecordHeaderSize;
    const std::string_view body = stream.substr(0, bodyStart + container.body.size());
    for (size_t at = bodyStart; at < body.size();) {
        const Record r = RecordAt(body, at, what);
        if (r.type == type) return r;
        at += P::kRecordHeaderSize + r.body.size();
    }
    return std::nullopt;
}

using PersistDirectory = std::unordered_map<uint32_t, uint32_t>;

// Adds one PersistDirectoryAtom's entries; an id already known came from a later edit and
// holds over this one.
void AddPersistEntries(std::string_view stream, size_t offset, PersistDirectory &directory) {
    const Record r = NeedRecord(stream, offset, P::kPersistDirectoryAtom, "PersistDirectoryAtom");
    ByteReader in(r.body, com::FaultKind::DirStream);
    while (in.left() >= 4) {
        const uint32_t head = in.U32();
        const uint32_t first = head & P::kPersistIdMask;
        const uint32_t count = head >> P::kPersistCountShift;
        if (static_cast<size_t>(count) * 4 > in.left())
            Corrupt({com::FaultKind::PptOutside, {"PersistDirectoryAtom", Offset(offset)}});
        for (uint32_t k = 0; k < count; ++k)
            directory.emplace(first + k, in.U32());
    }
}

uint32_t Lookup(const PersistDirectory &directory, uint32_t id) {
    const auto it = directory.find(id);
    if (it == directory.end())
        Corrupt({com::FaultKind::PptPersistMissing, {Fault::Arg::Number(id)}});
    return it->second;
}

} // namespace

std::string InflateZlib(std::string_view compressed, size_t size, size_t limit) {
    if (size > limit)
        Fail(ReadFault::TooLarge, {com::FaultKind::ZlibTooLarge,
                                   {Fault::Arg::Number(static_cast<long long>(limit >> 20))}});
    std::string out(size, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK) Corrupt(com::FaultKind::ZlibDamaged);
    struct End {
        z_stream &z;
        ~End() { inflateEnd(&z); }
    } end{z};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    z.avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), UINT32_MAX));
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    if (status == Z_STREAM_END) {
        if (z.total_out != size) Corrupt(com::FaultKind::ZlibSizeMismatch);
        return out;
    }
    // Room left over means the stream stopped short; none left, that it holds more.
    if (status == Z_BUF_ERROR && z.avail_out == 0) Corrupt(com::FaultKind::ZlibSizeMismatch);
    Corrupt(com::FaultKind::ZlibDamaged);
}

std::optional<std::string> PowerPointVbaProject(std::string_view currentUser,
                                                std::string_view document, bool locateOnly) {
    // CurrentUserAtom: its header, size (0x14), headerToken, offsetToCurrentEdit.
    if (currentUser.size() < P::kCurrentUserOffsetToEditAt + 4)
        Corrupt(com::FaultKind::PptCurrentUserBad);
    const auto *cu = reinterpret_cast<const unsigned char *>(currentUser.data());
    if (LoadU16(cu + 2) != P::kCurrentUserAtom || LoadU32(cu + 8) != P::kCurrentUserSize)
        Corrupt(com::FaultKind::PptCurrentUserBad);
    const uint32_t token = LoadU32(cu + 12);
    if (token == P::kHeaderTokenEncrypted) FailNeedsPassword();
    if (token != P::kHeaderTokenPlain) Corrupt(com::FaultKind::PptCurrentUserBad);

    // The edits from the newest back to the first: the newest names the document, and each
    // adds the persist objects that no later edit replaced.
    PersistDirectory directory;
    std::set<uint32_t> editsSeen, directoriesSeen;
    uint32_t offset = LoadU32(cu + P::kCurrentUserOffsetToEditAt);
    std::optional<uint32_t> documentId;
    do {
        if (!editsSeen.insert(offset).second)
            Corrupt({com::FaultKind::PptEditsLoop, {Offset(offset)}});
        if (editsSeen.size() > P::kMaxUserEdits)
            Fail(ReadFault::TooLarge,
                 {com::FaultKind::PptTooManyEdits,
                  {Fault::Arg::Number(static_cast<long long>(P::kMaxUserEdits))}});
        const Record edit = NeedRecord(document, offset, P::kUserEditAtom, "UserEditAtom");
        if (edit.body.size() < P::kUserEditMinSize)
            Corrupt({com::FaultKind::PptRecordNot, {"UserEditAtom", Offset(offset)}});
        const auto *e = reinterpret_cast<const unsigned char *>(edit.body.data());
        if (!documentId) documentId = LoadU32(e + P::kUserEditDocPersistIdAt);
        const uint32_t persist = LoadU32(e + P::kUserEditPersistDirectoryAt);
        if (directoriesSeen.insert(persist).second) AddPersistEntries(document, persist, directory);
        offset = LoadU32(e + P::kUserEditLastEditAt);
    } while (offset != 0);

    const Record doc = NeedRecord(document, Lookup(directory, *documentId), P::kDocumentContainer,
                                  "DocumentContainer");
    const std::optional<Record> list =
        Child(document, doc, P::kDocInfoList, "DocInfoListContainer");
    if (!list) return std::nullopt;
    const std::optional<Record> info = Child(document, *list, P::kVbaInfo, "VBAInfoContainer");
    if (!info) return std::nullopt;
    const std::optional<Record> atom = Child(document, *info, P::kVbaInfoAtom, "VBAInfoAtom");
    if (!atom || atom->body.size() < P::kVbaInfoAtomSize) return std::nullopt;
    const auto *a = reinterpret_cast<const unsigned char *>(atom->body.data());
    if (LoadU32(a + 4) == 0) return std::nullopt; // fHasMacros: the storage is empty

    const Record stg =
        NeedRecord(document, Lookup(directory, LoadU32(a)), P::kExOleObjStg, "VbaProjectStg");
    if (locateOnly) return std::string();
    std::string project;
    if (stg.instance == P::kInstanceCompressed) {
        if (stg.body.size() < 4) Corrupt(com::FaultKind::ZlibDamaged);
        const uint32_t size = LoadU32(reinterpret_cast<const unsigned char *>(stg.body.data()));
        project = InflateZlib(stg.body.substr(4), size, layout::kMaxPartSize);
    } else {
        project = std::string(stg.body);
    }
    if (!std::string_view(project).starts_with(layout::kCompoundFileSignature))
        Corrupt(com::FaultKind::PptVbaNotCompound);
    return project;
}

std::optional<std::string> ReadPowerPointVbaProject(const Storage &root, bool locateOnly) {
    const std::optional<std::string> document = root.ReadStream(layout::kPowerPointDocumentStream);
    if (!document) Corrupt(com::FaultKind::PptNoDocumentStream);
    const std::optional<std::string> user = root.ReadStream(layout::kPowerPointCurrentUserStream);
    if (!user) Corrupt(com::FaultKind::PptNoCurrentUser);
    return PowerPointVbaProject(*user, *document, locateOnly);
}

} // namespace qm::xls
