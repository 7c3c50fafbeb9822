/*
 * Reads the streams of an OLE compound file out of a byte buffer the caller keeps alive. Opening
 * checks the signature, then loads the header, the list of FAT sectors and the directory chain, in
 * that order, since following any chain needs the FAT. A storage lists its children once, when it
 * is built, and lookups search that sorted list before a stream's sectors are followed through the
 * FAT or, for short streams, the mini FAT. Sector ids and links come from the file, so they are
 * checked against its bounds and against loops before use, and damage raises an error.
 */
#include "platform/excel/compound_file.h"

#include <algorithm>
#include <vector>

#include "platform/com/fold.h"
#include "platform/com/text.h"
#include "platform/excel/byte_reader.h"
#include "platform/excel/read_error.h"
#include "platform/excel/xls_layout.h"

namespace qm::xls {
namespace {

namespace L = layout::cfb;

// Sector, mini sector or directory entry ids already met on one walk: a chain or a
// tree that comes back to one of them is damaged, and would otherwise never end.
class SeenIds {
public:
    // Rounds up to whole 64-bit words, so 65 ids take two.
    explicit SeenIds(size_t count) : bits_((count + 63) / 64) {}
    // False when the id was met before. The id must be below the count given at construction, as
    // there is no bounds check here; callers test the range first.
    bool Insert(uint32_t id) {
        uint64_t &word = bits_[id / 64];
        const uint64_t bit = uint64_t{1} << (id % 64);
        if (word & bit) return false;
        word |= bit;
        return true;
    }

private:
    std::vector<uint64_t> bits_;
};

// CeilDiv(513, 512) is 2, and 0 gives 0.
size_t CeilDiv(uint64_t n, size_t d) {
    return static_cast<size_t>((n + d - 1) / d);
}

[[noreturn]] void Truncated() {
    Corrupt(com::FaultKind::CompoundCutShort);
}

} // namespace

class CompoundFileReader {
public:
    explicit CompoundFileReader(std::string_view bytes);

    // The storages and streams in the tree of `storage`, sorted by folded name.
    std::vector<Storage::Child> Children(uint32_t storage) const;
    // `name` serves only to name the stream in errors; `id` picks the entry, and `most` caps the
    // bytes returned.
    std::string ReadStream(uint32_t id, std::string_view name, size_t most = SIZE_MAX) const;
    // The same bytes, in place in the file where `inPlace` and its sectors follow one
    // another, else copied into `scratch`.
    std::string_view StreamBytes(uint32_t id, std::string_view name, size_t most, bool inPlace,
                                 std::string &scratch) const;

private:
    // The 128 bytes of directory entry `id`.
    const unsigned char *Entry(uint32_t id) const;
    uint64_t EntrySize(const unsigned char *entry) const;
    std::u16string_view EntryName(const unsigned char *entry, char16_t (&buffer)[32]) const;

    // `n` bytes at `offset` in sector `sector`, which must lie in the file.
    const unsigned char *At(uint32_t sector, size_t offset, size_t n) const;
    uint32_t NextSector(uint32_t sector) const;
    uint32_t NextMiniSector(uint32_t miniSector) const;
    // The first `count` sectors of the chain from `start`; with `toEnd`, every sector
    // up to the end of the chain, `count` being only the bound.
    std::vector<uint32_t> Chain(uint32_t start, size_t count, bool toEnd, bool mini,
                                const com::Fault &what) const;
    std::string_view ReadSectors(uint32_t start, size_t size, bool mini, const com::Fault &what,
                                 bool inPlace, std::string &out) const;
    // Has to run before any mini chain is followed: until then miniSectorCount_ is 0 and every
    // mini sector counts as out of range.
    void NeedMiniStream() const;

    // Not owned: the buffer must outlive the reader and the views handed out in place.
    std::string_view bytes_;
    size_t sectorSize_ = 0;
    size_t sectorCount_ = 0; // sectors that start inside the file
    bool sizes32_ = false;   // version 3: the high half of a stream size is not meaningful
    uint32_t miniCutoff_ = 0;
    uint32_t firstMiniFatSector_ = L::kEndOfChain;
    std::vector<uint32_t> fatSectors_;       // from the DIFAT, in FAT order
    std::vector<uint32_t> directorySectors_; // the directory's chain
    size_t entryCount_ = 0;
    // Read on the first stream kept in the mini stream. A reader serves one thread.
    mutable bool miniRead_ = false;
    mutable std::vector<uint32_t> miniFatSectors_;
    mutable std::vector<uint32_t> miniStreamSectors_;
    mutable size_t miniSectorCount_ = 0;
};

CompoundFileReader::CompoundFileReader(std::string_view bytes) : bytes_(bytes) {
    if (bytes.size() < L::kHeaderSize) Corrupt(com::FaultKind::CompoundHeaderCutShort);
    const auto *header = reinterpret_cast<const unsigned char *>(bytes.data());
    const uint16_t sectorShift = LoadU16(header + L::kSectorShiftAt);
    if ((sectorShift != L::kSectorShift512 && sectorShift != L::kSectorShift4096) ||
        LoadU16(header + L::kMiniSectorShiftAt) != L::kMiniSectorShift)
        Corrupt(com::FaultKind::CompoundSectorSize);
    sectorSize_ = size_t{1} << sectorShift;
    // The header takes up the first sector's worth of bytes, and a partial last sector still
    // counts: 1600 bytes with 512-byte sectors leave 1088, so 3 sectors, the last holding 64
    // bytes. At() checks that the bytes asked for are really there.
    sectorCount_ =
        bytes.size() > sectorSize_ ? CeilDiv(bytes.size() - sectorSize_, sectorSize_) : 0;
    // Keeps the special markers above the regular ids outside the range, so one test against
    // sectorCount_ rejects them too.
    if (sectorCount_ > L::kMaxRegularSector) sectorCount_ = L::kMaxRegularSector;
    sizes32_ = LoadU16(header + L::kMajorVersionAt) == L::kMajorVersion3;
    miniCutoff_ = LoadU32(header + L::kMiniStreamCutoffAt);
    firstMiniFatSector_ = LoadU32(header + L::kFirstMiniFatSectorAt);

    // The DIFAT: the first 109 FAT sectors in the header, the rest in a chain of DIFAT
    // sectors whose last entry leads to the next.
    const uint32_t fatCount = LoadU32(header + L::kFatSectorCountAt);
    // Checked before the reserve below, so a damaged count cannot ask for a huge allocation.
    if (fatCount > sectorCount_) Truncated();
    fatSectors_.reserve(fatCount);
    for (size_t i = 0; i < L::kHeaderDifatEntries && fatSectors_.size() < fatCount; ++i)
        fatSectors_.push_back(LoadU32(header + L::kHeaderDifatAt + 4 * i));
    // The last 4 bytes are the link to the next DIFAT sector: a 512-byte sector holds 127 FAT
    // sector ids and one link.
    const size_t perDifatSector = sectorSize_ / 4 - 1;
    SeenIds seenDifat(sectorCount_);
    // If the DIFAT ends early the list just stays short; NextSector raises the error once a sector
    // needs a missing part of the FAT.
    for (uint32_t s = LoadU32(header + L::kFirstDifatSectorAt);
         fatSectors_.size() < fatCount && s <= L::kMaxRegularSector;) {
        if (s >= sectorCount_) Truncated();
        if (!seenDifat.Insert(s)) Corrupt(com::FaultKind::CompoundDifatLoops);
        const unsigned char *d = At(s, 0, sectorSize_);
        for (size_t i = 0; i < perDifatSector && fatSectors_.size() < fatCount; ++i)
            fatSectors_.push_back(LoadU32(d + 4 * i));
        s = LoadU32(d + 4 * perDifatSector);
    }

    // Needs fatSectors_ complete, because Chain follows links through it. No chain without a loop
    // can exceed sectorCount_, which makes it a sufficient bound.
    directorySectors_ = Chain(LoadU32(header + L::kFirstDirectorySectorAt), sectorCount_, true,
                              false, com::FaultKind::Directory);
    // Must be set before Entry(0) is called below, since Entry checks ids against it.
    entryCount_ = directorySectors_.size() * (sectorSize_ / L::kEntrySize);
    if (entryCount_ == 0 || Entry(0)[L::kEntryTypeAt] != L::kEntryRoot)
        Corrupt(com::FaultKind::CompoundNoRoot);
}

const unsigned char *CompoundFileReader::At(uint32_t sector, size_t offset, size_t n) const {
    if (sector >= sectorCount_) Truncated();
    // Sector 0 starts after the header's sector, hence the + 1: sector 2 at offset 128 with
    // 512-byte sectors is byte 3 * 512 + 128 = 1664.
    const size_t start = (size_t{sector} + 1) * sectorSize_ + offset;
    // Comparing `n` with the bytes left, instead of adding it to `start`, keeps a large `n` from
    // wrapping round.
    if (start > bytes_.size() || n > bytes_.size() - start) Truncated();
    return reinterpret_cast<const unsigned char *>(bytes_.data()) + start;
}

// Each FAT sector holds one 4-byte link per sector: with 512-byte sectors, the link of sector 300
// is entry 44 of fatSectors_[2], as 300 = 2 * 128 + 44.
uint32_t CompoundFileReader::NextSector(uint32_t sector) const {
    const size_t perSector = sectorSize_ / 4;
    if (sector / perSector >= fatSectors_.size()) Corrupt(com::FaultKind::CompoundSectorNotInFat);
    return LoadU32(At(fatSectors_[sector / perSector], 4 * (sector % perSector), 4));
}

// Same lookup as NextSector, but the table is the mini FAT, whose own sectors are regular ones.
uint32_t CompoundFileReader::NextMiniSector(uint32_t miniSector) const {
    const size_t perSector = sectorSize_ / 4;
    if (miniSector / perSector >= miniFatSectors_.size())
        Corrupt(com::FaultKind::CompoundMiniSectorNotInMiniFat);
    return LoadU32(At(miniFatSectors_[miniSector / perSector], 4 * (miniSector % perSector), 4));
}

std::vector<uint32_t> CompoundFileReader::Chain(uint32_t start, size_t count, bool toEnd, bool mini,
                                                const com::Fault &what) const {
    const size_t range = mini ? miniSectorCount_ : sectorCount_;
    std::vector<uint32_t> chain;
    SeenIds seen(range);
    for (uint32_t s = start; chain.size() < count;) {
        // Without `toEnd` the end marker falls through to the range check below, so a chain
        // shorter than `count` is reported as an error.
        if (s == L::kEndOfChain && toEnd) break;
        if (s >= range) {
            Corrupt({mini ? com::FaultKind::OutsideMiniStream : com::FaultKind::CutShort, {what}});
        }
        // Comes after the range check because the bit set covers only ids below `range`.
        if (!seen.Insert(s)) Corrupt({com::FaultKind::ChainLoops, {what}});
        chain.push_back(s);
        // Runs after the last wanted sector too, so that sector's link must be readable although
        // its value goes unused.
        s = mini ? NextMiniSector(s) : NextSector(s);
    }
    return chain;
}

void CompoundFileReader::NeedMiniStream() const {
    if (miniRead_) return;
    // A file with no mini FAT starts this chain at the end marker and gets an empty list.
    miniFatSectors_ =
        Chain(firstMiniFatSector_, sectorCount_, true, false, com::FaultKind::MiniFat);
    // The root entry's stream is the mini stream; a chain shorter than its size only
    // matters to the streams that lie in the part that is missing.
    const unsigned char *root = Entry(0);
    const uint64_t size = EntrySize(root);
    const size_t wanted = std::min(CeilDiv(size, sectorSize_), sectorCount_);
    std::vector<uint32_t> chain;
    SeenIds seen(sectorCount_);
    // Unlike Chain, this stops quietly at a bad id or a repeat and keeps what it has. The range
    // test must precede Insert, which relies on it.
    for (uint32_t s = LoadU32(root + L::kEntryStartSectorAt);
         chain.size() < wanted && s < sectorCount_ && seen.Insert(s); s = NextSector(s))
        chain.push_back(s);
    miniStreamSectors_ = std::move(chain);
    // Counts only whole mini sectors that are both declared and present: a size of 1000 over two
    // 512-byte sectors gives 1000 / 64 = 15. This is the bound that keeps the index into
    // miniStreamSectors_ valid in ReadSectors.
    const uint64_t held = std::min<uint64_t>(size, miniStreamSectors_.size() * sectorSize_);
    miniSectorCount_ = static_cast<size_t>(held >> L::kMiniSectorShift);
    miniRead_ = true;
}

std::string_view CompoundFileReader::ReadSectors(uint32_t start, size_t size, bool mini,
                                                 const com::Fault &what, bool inPlace,
                                                 std::string &out) const {
    const size_t unit = mini ? size_t{1} << L::kMiniSectorShift : sectorSize_;
    // The chain may run on past `size`, as it does when the caller asked for only the start of a
    // stream, but it may not end before it.
    const std::vector<uint32_t> chain = Chain(start, CeilDiv(size, unit), false, mini, what);
    // Sectors in a row are bytes in a row: a file written at once keeps its long streams so.
    if (inPlace && !mini && !chain.empty()) {
        bool inRow = true;
        for (size_t i = 1; i < chain.size() && inRow; ++i)
            inRow = chain[i] == chain[0] + i;
        // One At() call checks the whole run against the end of the file. The view points into the
        // file's bytes and `out` is left untouched.
        if (inRow) return {reinterpret_cast<const char *>(At(chain[0], 0, size)), size};
    }
    out.clear();
    out.reserve(size);
    for (const uint32_t s : chain) {
        // The last piece is cut to what remains: 1300 bytes in 512-byte sectors are read as 512,
        // 512 and 276. So a stream may end in a partial sector at the end of the file.
        const size_t n = std::min(unit, size - out.size());
        const unsigned char *p;
        if (mini) {
            // Finds the mini sector within the mini stream, then the regular sector holding it:
            // mini sector 10 is at 640, so with 512-byte sectors it is byte 128 of
            // miniStreamSectors_[1]. Sector sizes are multiples of the mini sector size, so none
            // straddles two sectors.
            const size_t offset = size_t{s} << L::kMiniSectorShift;
            p = At(miniStreamSectors_[offset / sectorSize_], offset % sectorSize_, n);
        } else {
            p = At(s, 0, n);
        }
        out.append(reinterpret_cast<const char *>(p), n);
    }
    return out;
}

std::string CompoundFileReader::ReadStream(uint32_t id, std::string_view name, size_t most) const {
    std::string out;
    // The returned view can be dropped: with `inPlace` false the bytes are in `out`, which stays
    // empty for an empty stream.
    StreamBytes(id, name, most, false, out);
    return out;
}

// With 512-byte sectors there are 4 entries in each, so entry 6 is at offset 256 of the second
// directory sector.
const unsigned char *CompoundFileReader::Entry(uint32_t id) const {
    if (id >= entryCount_) Corrupt(com::FaultKind::CompoundEntryOutOfRange);
    const size_t perSector = sectorSize_ / L::kEntrySize;
    return At(directorySectors_[id / perSector], (id % perSector) * L::kEntrySize, L::kEntrySize);
}

uint64_t CompoundFileReader::EntrySize(const unsigned char *entry) const {
    const uint64_t low = LoadU32(entry + L::kEntrySizeAt);
    return sizes32_ ? low : low | uint64_t{LoadU32(entry + L::kEntrySizeAt + 4)} << 32;
}

// The result is a view into `buffer`, without the terminator, so it must be copied before the
// buffer goes away.
std::u16string_view CompoundFileReader::EntryName(const unsigned char *entry,
                                                  char16_t (&buffer)[32]) const {
    // The length counts the terminator, in bytes; some writers leave it out or get it wrong.
    const size_t units =
        std::min<size_t>(LoadU16(entry + L::kEntryNameLengthAt) / 2, L::kEntryNameUnits);
    size_t n = 0;
    for (; n < units; ++n) {
        buffer[n] = static_cast<char16_t>(LoadU16(entry + 2 * n));
        if (buffer[n] == 0) break;
    }
    return {buffer, n};
}

// Walks the sibling tree with an explicit stack, so a deep tree cannot exhaust the call stack.
// Child links of nested storages are not followed; those are listed when the nested storage is
// opened.
std::vector<Storage::Child> CompoundFileReader::Children(uint32_t storage) const {
    std::vector<Storage::Child> children;
    SeenIds seen(entryCount_);
    std::vector<uint32_t> pending{LoadU32(Entry(storage) + L::kEntryChildAt)};
    while (!pending.empty()) {
        const uint32_t id = pending.back();
        pending.pop_back();
        // Tested before Entry(), which would raise an error for this marker.
        if (id == L::kNoStream) continue;
        const unsigned char *entry = Entry(id);
        if (!seen.Insert(id)) Corrupt(com::FaultKind::CompoundDirectoryLoops);
        pending.push_back(LoadU32(entry + L::kEntryLeftAt));
        pending.push_back(LoadU32(entry + L::kEntryRightAt));
        const uint8_t type = entry[L::kEntryTypeAt];
        // The sibling links are already queued, so skipping an entry of another type does not lose
        // the entries below it.
        if (type != L::kEntryStorage && type != L::kEntryStream) continue;
        char16_t buffer[32];
        Storage::Child c{
            {}, std::u16string(EntryName(entry, buffer)), id, type == L::kEntryStorage};
        c.folded = com::LowerAscii(c.name);
        children.push_back(std::move(c));
    }
    // Find's binary search depends on this order. Being stable, the sort leaves names that fold
    // alike in the order the walk met them.
    std::stable_sort(
        children.begin(), children.end(),
        [](const Storage::Child &a, const Storage::Child &b) { return a.folded < b.folded; });
    return children;
}

std::string_view CompoundFileReader::StreamBytes(uint32_t id, std::string_view name, size_t most,
                                                 bool inPlace, std::string &scratch) const {
    const unsigned char *entry = Entry(id);
    const uint64_t size = EntrySize(entry);
    const com::Fault what(com::FaultKind::StreamNamed, {name});
    // No stream can be longer than the file that holds it.
    if (size > bytes_.size()) Corrupt({com::FaultKind::LongerThanFile, {what}});
    if (size == 0) return {};
    const uint32_t start = LoadU32(entry + L::kEntryStartSectorAt);
    // Safe to narrow to size_t, since `size` was just checked against the buffer's length.
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, most));
    // The full size decides where the stream lives, not `wanted`: reading the first 100 bytes of a
    // long stream still goes through the regular sectors.
    if (size < miniCutoff_) {
        NeedMiniStream();
        return ReadSectors(start, wanted, true, what, inPlace, scratch);
    }
    return ReadSectors(start, wanted, false, what, inPlace, scratch);
}

// The children are read through file_, so file_ must be initialised first. Sharing the reader
// keeps it alive for as long as any storage opened from it.
Storage::Storage(std::shared_ptr<const CompoundFileReader> file, uint32_t entry)
    : file_(std::move(file)), children_(file_->Children(entry)) {}

// An exact spelling wins over one that differs only in case; failing that, the first match in
// sorted order is returned. The name must be folded just as Children folds it, or the binary
// search misses. The pointer is into children_.
const Storage::Child *Storage::Find(std::string_view name) const {
    const com::Text wanted = com::FromUtf8(name);
    const com::Text folded = com::LowerAscii(wanted);
    const auto first =
        std::lower_bound(children_.begin(), children_.end(), folded,
                         [](const Child &c, const com::Text &f) { return c.folded < f; });
    const Child *found = nullptr;
    for (auto it = first; it != children_.end() && it->folded == folded; ++it) {
        if (it->name == wanted) return &*it;
        if (!found) found = &*it;
    }
    return found;
}

// Gives nullopt both when the name is missing and when it belongs to a stream.
std::optional<Storage> Storage::ChildStorage(std::string_view name) const {
    const Child *c = Find(name);
    if (!c || !c->storage) return std::nullopt;
    return Storage(file_, c->entry);
}

// An empty stream gives an empty string, while nullopt means there is no stream of that name.
std::optional<std::string> Storage::ReadStream(std::string_view name, size_t most) const {
    const Child *c = Find(name);
    if (!c || c->storage) return std::nullopt;
    return file_->ReadStream(c->entry, name, most);
}

// The view may point into the file or into `scratch`, so the caller must keep both alive and leave
// `scratch` unchanged while using it.
std::optional<std::string_view> Storage::StreamBytes(std::string_view name, std::string &scratch,
                                                     size_t most) const {
    const Child *c = Find(name);
    if (!c || c->storage) return std::nullopt;
    return file_->StreamBytes(c->entry, name, most, true, scratch);
}

// True for a storage as well as a stream; HasStream tells them apart.
bool Storage::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

bool Storage::HasStream(std::string_view name) const {
    const Child *c = Find(name);
    return c && !c->storage;
}

// Names come out in the order of children_, sorted by folded name, with their stored spelling.
std::vector<std::string> Storage::ChildStorageNames() const {
    std::vector<std::string> names;
    for (const Child &c : children_)
        if (c.storage) names.push_back(com::ToUtf8(c.name));
    return names;
}

Storage OpenCompoundFile(std::string_view bytes) {
    if (!bytes.starts_with(layout::kCompoundFileSignature))
        Fail(ReadFault::NotCompoundFile, com::FaultKind::NotCompoundFile);
    // Entry 0 is the root storage, whose type the reader's constructor has checked.
    return Storage(std::make_shared<const CompoundFileReader>(bytes), 0);
}

} // namespace qm::xls
