/*
 * Builds Office files with VBA projects in memory, from a Workbook that describes them. Small
 * helpers append little-endian numbers and records to strings, the stream builders join these into
 * whole streams, and GsfWriter places the streams in a compound file or ZIP and hands back the
 * bytes. BuildXls writes the project inside the workbook; the package and PowerPoint builders
 * embed the separate compound file that BuildVbaProjectPart makes. Storages have to be closed
 * before Finish, and failures are raised as std::runtime_error.
 */
#include "tests/00_support/xls_writer.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile-zip.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include "platform/com/text.h"
#include "platform/system/codepage.h"
#include "tests/00_support/xls_rc4.h"

namespace qm::test {
namespace {

void U8(std::string &out, uint8_t v) {
    out.push_back(static_cast<char>(v));
}
// Low byte first, as these formats store numbers: 0x0809 is written as 09 08. U32 builds on this
// with the low half first.
void U16(std::string &out, uint16_t v) {
    U8(out, v & 0xFF);
    U8(out, v >> 8);
}
void U32(std::string &out, uint32_t v) {
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}

// Writes code units as they stand, so a surrogate pair becomes four bytes. No terminator is added;
// callers that need one append it.
std::string Utf16Le(com::TextView text) {
    std::string out;
    for (char16_t c : text)
        U16(out, static_cast<uint16_t>(c));
    return out;
}

std::string Mbcs(com::TextView text, int codePage) {
    return sys::Encode(text, codePage);
}

// dir records (MS-OVBA 2.3.4.2): Id, Size, data.
void Rec(std::string &out, uint16_t id, std::string_view data) {
    // Size counts the data alone, not the six bytes of Id and Size. RecU16 with Id 0x0003 and the
    // value 932 (0x03A4) gives 03 00 02 00 00 00 A4 03.
    U16(out, id);
    U32(out, static_cast<uint32_t>(data.size()));
    out.append(data);
}
void RecU16(std::string &out, uint16_t id, uint16_t v) {
    std::string d;
    U16(d, v);
    Rec(out, id, d);
}
void RecU32(std::string &out, uint16_t id, uint32_t v) {
    std::string d;
    U32(d, v);
    Rec(out, id, d);
}

// The one place that picks the stream's name. The dir records, the VBA storage and the designer
// storages have to agree on it, or a reader would look for a stream that is not there.
com::Text StreamName(const VbaModule &m) {
    return m.streamName ? *m.streamName : m.name;
}

// BIFF record: type, size, data.
void Record(std::string &out, uint16_t type, std::string_view data) {
    // 8224 bytes is the most a BIFF8 record may carry. Longer data would need CONTINUE records,
    // which are not written here, so it is refused.
    if (data.size() > 8224) throw std::runtime_error("BIFF record too long");
    U16(out, type);
    U16(out, static_cast<uint16_t>(data.size()));
    out.append(data);
}

constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kFilePass = 0x002F, kCodePage = 0x0042,
                   kWindowProtect = 0x0019, kProtect = 0x0012, kPassword = 0x0013,
                   kBoundSheet = 0x0085;

// dt says which kind of substream begins: 0x0005 for the globals, and the sheet values that
// GlobalsStream chooses. The data is 16 bytes long in BIFF8 and 8 bytes in the older form.
std::string BofData(Biff biff, uint16_t dt) {
    std::string d;
    if (biff == Biff::Biff8) {
        U16(d, 0x0600);
        U16(d, dt);
        U16(d, 0x0DBB); // rupBuild, rupYear as Excel 97-2003 writes them
        U16(d, 0x07CC);
        U32(d, 0x000100C1);
        U32(d, 0x00000406);
    } else {
        U16(d, 0x0500);
        U16(d, dt);
        U16(d, 0x0DBB);
        U16(d, 0x07CC);
    }
    return d;
}

std::string SheetNameBiff8(com::TextView name) {
    std::string d;
    // One character above U+00FF makes the whole name two bytes per character, and the flag byte
    // says so. "Añ" stays narrow: 02 00 41 F1. The length counts characters, not bytes, and has
    // one byte to fit in.
    bool wide = false;
    for (char16_t c : name)
        wide = wide || c > 0xFF;
    U8(d, static_cast<uint8_t>(name.size()));
    U8(d, wide ? 1 : 0);
    for (char16_t c : name) {
        if (wide)
            U16(d, c);
        else
            U8(d, static_cast<uint8_t>(c));
    }
    return d;
}

// A protection value of the PROJECT stream encrypted as [MS-OVBA] 2.4.3.2 has it, in
// hexadecimal; `seed` chooses the bytes ignored after the header.
std::u16string EncryptedValue(std::string_view data, uint8_t seed, uint8_t projectKey) {
    // Three header bytes come first: the seed, the version and the project key, the last two
    // masked with the seed. Seed 0x1B and key 0x47 give 1B 19 5C.
    std::string out;
    const uint8_t versionEnc = seed ^ 2, projKeyEnc = seed ^ projectKey;
    out += static_cast<char>(seed);
    out += static_cast<char>(versionEnc);
    out += static_cast<char>(projKeyEnc);
    uint8_t unencrypted1 = projectKey, encrypted1 = projKeyEnc, encrypted2 = versionEnc;
    auto put = [&](uint8_t plain) {
        // Each byte is masked with the sum, modulo 256, of the cipher byte two places back and the
        // plain byte before it, so bytes must be put in order. After the header 1B 19 5C the first
        // mask is 0x19 + 0x47 = 0x60, and 0x5A becomes 0x3A.
        const uint8_t enc = plain ^ static_cast<uint8_t>(encrypted2 + unencrypted1);
        out += static_cast<char>(enc);
        encrypted2 = encrypted1;
        encrypted1 = enc;
        unencrypted1 = plain;
    };
    // The seed also fixes how many ignored bytes follow, and a reader works that out the same way:
    // 0x31 gives none, 0x1B one and 0x24 two.
    for (int i = 0; i < (seed & 6) / 2; ++i)
        put(0x5A);
    // The length goes in as four bytes, low byte first, through the same chain as the data.
    for (int i = 0; i < 4; ++i)
        put(static_cast<uint8_t>(data.size() >> (8 * i)));
    for (char c : data)
        put(static_cast<uint8_t>(c));
    std::u16string hex;
    for (unsigned char c : out) {
        hex += u"0123456789ABCDEF"[c >> 4];
        hex += u"0123456789ABCDEF"[c & 15];
    }
    return hex;
}

std::string ProjectStream(const Workbook &wb) {
    std::u16string text = u"ID=\"{5A454C0A-0000-4000-8000-000000000001}\"\r\n";
    for (const VbaModule &m : wb.modules) {
        // Such a module is missing from PROJECT only: the dir stream, PROJECTwm and the VBA
        // storage still have it.
        if (!m.inProjectStream) continue;
        switch (m.kind) {
        case ModuleKind::Standard:
            text += u"Module=" + m.name + u"\r\n";
            break;
        case ModuleKind::Document:
            text += u"Document=" + m.name + u"/&H00000000\r\n";
            break;
        case ModuleKind::Class:
            text += u"Class=" + m.name + u"\r\n";
            break;
        case ModuleKind::Form:
            text += u"BaseClass=" + m.name + u"\r\n";
            break;
        }
    }
    // Locking changes the three protection values together: CMG holds four bytes of 01 or 00, DPB
    // 29 bytes or a single 00, GC one byte 00 or FF. An unlocked DPB is 3 header bytes, 1 ignored,
    // 4 of length and 1 of data, so 18 hexadecimal digits.
    text += u"Name=\"" + wb.projectName +
            u"\"\r\nHelpContextID=\"0\"\r\n"
            u"VersionCompatible32=\"393222000\"\r\n" +
            (u"CMG=\"" +
             EncryptedValue(std::string(4, wb.lockedForViewing ? '\x01' : '\0'), 0x31, 0x47) +
             u"\"\r\nDPB=\"" +
             EncryptedValue(wb.lockedForViewing ? std::string(29, '\x7E') : std::string(1, '\0'),
                            0x1B, 0x47) +
             u"\"\r\nGC=\"" +
             EncryptedValue(std::string(1, wb.lockedForViewing ? '\0' : '\xFF'), 0x24, 0x47) +
             u"\"\r\n") +
            u"\r\n[Host Extender Info]\r\n"
            u"&H00000001={3832D640-CF90-11CF-8E43-00A0C911005A};VBE;&H00000000\r\n";
    return Mbcs(text, wb.codePage);
}

std::string ProjectWmStream(const Workbook &wb) {
    std::string out;
    for (const VbaModule &m : wb.modules) {
        // Each name stands twice, in the code page with one zero byte and in UTF-16 with two. The
        // two zero bytes after the loop end the list.
        out += Mbcs(m.name, wb.codePage);
        out.push_back('\0');
        out += Utf16Le(m.name);
        out.append(2, '\0');
    }
    out.append(2, '\0');
    return out;
}

// Compound file or ZIP output through libgsf.
struct GsfWriter {
    // The writer owns both. root is null once Finish has run, which tells the destructor that it
    // is already released.
    GsfOutput *sink = nullptr;
    GsfOutfile *root = nullptr;

    explicit GsfWriter(bool zip = false) {
        // The static makes gsf_init run once in the process, however many writers are made.
        static bool once = (gsf_init(), true);
        (void)once;
        sink = gsf_output_memory_new();
        if (zip) {
            GError *error = nullptr;
            root = gsf_outfile_zip_new(sink, &error);
            // The error's text is not used: a null root is what reports the failure, for both
            // kinds of output.
            if (error) g_error_free(error);
        } else {
            root = gsf_outfile_msole_new(sink);
        }
        if (!root) throw std::runtime_error("cannot start the compound file or ZIP");
    }
    ~GsfWriter() {
        if (root) g_object_unref(root);
        if (sink) g_object_unref(sink);
    }

    static void Stream(GsfOutfile *parent, com::TextView name, std::string_view bytes) {
        std::string utf8 = com::ToUtf8(name);
        GsfOutput *child = gsf_outfile_new_child(parent, utf8.c_str(), FALSE);
        if (!child) throw std::runtime_error("cannot create stream " + utf8);
        bool ok = bytes.empty() || gsf_output_write(child, bytes.size(),
                                                    reinterpret_cast<const guint8 *>(bytes.data()));
        // The close comes first in the expression so that the child is closed even after a failed
        // write. It is then released before anything is raised.
        ok = gsf_output_close(child) && ok;
        g_object_unref(child);
        if (!ok) throw std::runtime_error("cannot write stream " + utf8);
    }
    // A stream written piece by piece as `pieces` hands them, never held whole.
    static void
    StreamPieces(GsfOutfile *parent, com::TextView name,
                 const std::function<void(const std::function<void(std::string_view)> &)> &pieces) {
        std::string utf8 = com::ToUtf8(name);
        GsfOutput *child = gsf_outfile_new_child(parent, utf8.c_str(), FALSE);
        if (!child) throw std::runtime_error("cannot create stream " + utf8);
        bool ok = true;
        // After a failed write the remaining pieces are still taken from the maker but no longer
        // written, since the maker has no way to be told to stop.
        pieces([&](std::string_view piece) {
            ok = ok && (piece.empty() ||
                        gsf_output_write(child, piece.size(),
                                         reinterpret_cast<const guint8 *>(piece.data())));
        });
        ok = gsf_output_close(child) && ok;
        g_object_unref(child);
        if (!ok) throw std::runtime_error("cannot write stream " + utf8);
    }
    // The caller owns the storage and has to hand it to Close once its children are written.
    static GsfOutfile *Storage(GsfOutfile *parent, const char *name) {
        GsfOutput *child = gsf_outfile_new_child(parent, name, TRUE);
        if (!child) throw std::runtime_error(std::string("cannot create storage ") + name);
        return GSF_OUTFILE(child);
    }
    static void Close(GsfOutfile *storage) {
        gsf_output_close(GSF_OUTPUT(storage));
        g_object_unref(storage);
    }

    std::string Finish() {
        // The root has to be closed before the bytes are read, because libgsf completes the file's
        // directory on closing. The result is a copy, so it outlives the writer. Call this once:
        // afterwards root is null.
        if (!gsf_output_close(GSF_OUTPUT(root)))
            throw std::runtime_error("cannot close compound file");
        g_object_unref(root);
        root = nullptr;
        auto *mem = GSF_OUTPUT_MEMORY(sink);
        const guint8 *bytes = gsf_output_memory_get_bytes(mem);
        gsf_off_t size = gsf_output_size(sink);
        return std::string(reinterpret_cast<const char *>(bytes), static_cast<size_t>(size));
    }
};

// PROJECT, PROJECTwm, the VBA storage and the forms' designer storages, under `cur`.
void WriteVbaProject(GsfOutfile *cur, const Workbook &wb) {
    GsfWriter::Stream(cur, u"PROJECT", ProjectStream(wb));
    GsfWriter::Stream(cur, u"PROJECTwm", ProjectWmStream(wb));
    GsfOutfile *vba = GsfWriter::Storage(cur, "VBA");
    // Version 0xFFFF: no performance cache, the source is all there is (MS-OVBA 2.3.4.1).
    GsfWriter::Stream(vba, u"_VBA_PROJECT", std::string("\xCC\x61\xFF\xFF\x00\x00\x00", 7));
    GsfWriter::Stream(vba, u"dir", CompressOvba(DirStream(wb), wb.chunks));
    // Two modules may be given the same stream name. The first one's stream is written and later
    // ones are skipped, while the dir stream still lists them all.
    std::set<com::Text> written;
    for (const VbaModule &m : wb.modules) {
        if (!written.insert(StreamName(m)).second) continue;
        // The cache stands before the compressed source, and the 0x0031 record in DirStream gives
        // its size as the place where the source starts. A rawStream replaces both parts, but that
        // record still counts m.cache.
        GsfWriter::Stream(vba, StreamName(m),
                          m.rawStream ? *m.rawStream : m.cache + CompressOvba(m.code, wb.chunks));
    }
    GsfWriter::Close(vba);
    for (const VbaModule &m : wb.modules) {
        if (m.kind != ModuleKind::Form) continue;
        // A designer storage as the editor writes one, with empty control data.
        GsfOutfile *designer = GsfWriter::Storage(cur, com::ToUtf8(StreamName(m)).c_str());
        GsfWriter::Stream(designer, u"f", std::string(4, '\0'));
        GsfWriter::Stream(designer, u"o", "");
        GsfWriter::Close(designer);
    }
}

void WriteVbaCur(GsfOutfile *root, const Workbook &wb) {
    // Excel's compound files keep the project one level down in this storage. BuildVbaProjectPart
    // writes the same content straight under the root.
    GsfOutfile *cur = GsfWriter::Storage(root, "_VBA_PROJECT_CUR");
    WriteVbaProject(cur, wb);
    GsfWriter::Close(cur);
}

struct PackageNames {
    const char *workbookPart, *workbookType;
};

PackageNames NamesOf(PackageKind kind) {
    switch (kind) {
    case PackageKind::Xlsm:
        return {"xl/workbook.xml", "application/vnd.ms-excel.sheet.macroEnabled.main+xml"};
    case PackageKind::Xlam:
        return {"xl/workbook.xml", "application/vnd.ms-excel.addin.macroEnabled.main+xml"};
    case PackageKind::Xltm:
        return {"xl/workbook.xml", "application/vnd.ms-excel.template.macroEnabled.main+xml"};
    case PackageKind::Xlsb:
        return {"xl/workbook.bin", "application/vnd.ms-excel.sheet.binary.macroEnabled.main"};
    case PackageKind::Docm:
        return {"word/document.xml", "application/vnd.ms-word.document.macroEnabled.main+xml"};
    case PackageKind::Dotm:
        return {"word/document.xml",
                "application/vnd.ms-word.template.macroEnabledTemplate.main+xml"};
    case PackageKind::Pptm:
        return {"ppt/presentation.xml",
                "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml"};
    case PackageKind::Ppam:
        return {"ppt/presentation.xml",
                "application/vnd.ms-powerpoint.addin.macroEnabled.main+xml"};
    case PackageKind::Vsdm:
        return {"visio/document.xml", "application/vnd.ms-visio.drawing.macroEnabled.main+xml"};
    }
    // A kind without a case ends here with null pointers, from which PackageParts cannot make a
    // std::string. Give a new kind its case first.
    return {};
}

std::string XmlHead() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
}

std::string Relationships(std::initializer_list<std::pair<const char *, std::string>> rels) {
    std::string out =
        XmlHead() +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Ids are numbered from rId1 in the order given, so they are unique within one part.
    int id = 1;
    for (const auto &[type, target] : rels)
        out += "<Relationship Id=\"rId" + std::to_string(id++) + "\" Type=\"" + type +
               "\" Target=\"" + target + "\"/>";
    return out + "</Relationships>";
}

// BrtBeginBook and BrtEndBook: the smallest workbook.bin record stream.
std::string XlsbWorkbookPart() {
    // The length is given because the bytes contain zeros. Each record is a two-byte type and a
    // size of 0; the type holds seven bits per byte, so 83 01 is 3 + 128 = 131 and 84 01 is 132.
    return std::string("\x83\x01\x00\x84\x01\x00", 6);
}

// Excel 5/95 keeps its project in the root storage _VBA_PROJECT with an
// uncompressed dir and tokenized module streams; readers only list it.
void WriteVbaBiff5(GsfOutfile *root, const Workbook &wb) {
    GsfOutfile *vba = GsfWriter::Storage(root, "_VBA_PROJECT");
    std::string dir("\xCC\x61", 2);
    dir.append(30, '\0');
    GsfWriter::Stream(vba, u"dir", dir);
    // One stream per module sheet, named by a running number: "20bb04ed0", then "20bb04ed1".
    // wb.modules plays no part in this form; the sheets alone decide.
    int n = 0;
    for (const Sheet &s : wb.sheets) {
        if (s.type != SheetType::Module) continue;
        char name[16];
        std::snprintf(name, sizeof name, "2%08x", 0xbb04ed0 + n++);
        GsfWriter::Stream(vba, com::FromUtf8(name), std::string(64, '\x01'));
    }
    GsfWriter::Close(vba);
}

} // namespace

std::string CrLf(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view l : lines) {
        out.append(l);
        out.append("\r\n");
    }
    return out;
}

VbaModule StandardModule(com::TextView name, com::TextView code, int codePage) {
    VbaModule m;
    m.name = com::Text(name);
    // The attribute line goes in front of the code, as in a stored module. codePage should be the
    // workbook's own, because the dir stream announces wb.codePage as the one to decode with.
    m.code = sys::Encode(u"Attribute VB_Name = \"" + com::Text(name) + u"\"\r\n", codePage) +
             sys::Encode(code, codePage);
    return m;
}

VbaModule Component(com::TextView name, ModuleKind kind, com::TextView code, int codePage) {
    VbaModule m = StandardModule(name, code, codePage);
    m.kind = kind;
    return m;
}

// Writes the uncompressed dir stream. The record order is fixed by MS-OVBA, and readers may go
// through it in sequence, so new records belong where the format puts them and not at the end.
std::string DirStream(const Workbook &wb) {
    const int cp = wb.codePage;
    std::string d;
    RecU32(d, 0x0001, 1); // SYSKIND: 32-bit Windows
    RecU32(d, 0x0002, 0x0409);
    RecU32(d, 0x0014, 0x0409);
    // Readers decode the names that follow with this code page, so it must be the cp that Mbcs is
    // given.
    RecU16(d, 0x0003, static_cast<uint16_t>(cp));
    Rec(d, 0x0004, Mbcs(wb.projectName, cp));
    Rec(d, 0x0005, "");
    Rec(d, 0x0040, "");
    Rec(d, 0x0006, "");
    Rec(d, 0x003D, "");
    RecU32(d, 0x0007, 0);
    RecU32(d, 0x0008, 0);
    // PROJECTVERSION: its "size" is a reserved 4 followed by 6 bytes.
    U16(d, 0x0009);
    U32(d, 4);
    // Four bytes of major version, then two of minor: the six bytes that the reserved 4 does not
    // count.
    U32(d, 0x6C7A5A8Fu);
    U16(d, 0x0011);
    Rec(d, 0x000C, "");
    Rec(d, 0x003C, "");

    // One registered reference, as every real project has.
    Rec(d, 0x0016, "stdole");
    Rec(d, 0x003E, Utf16Le(u"stdole"));
    std::string libid = "*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#C:"
                        "\\Windows\\system32\\stdole2.tlb#OLE Automation";
    std::string reg;
    // The libid carries a size of its own inside the record. For a libid of n bytes the outer Size
    // is n + 10: 4 for this size, then 4 and 2 for the zero fields after it.
    U32(reg, static_cast<uint32_t>(libid.size()));
    reg += libid;
    U32(reg, 0);
    U16(reg, 0);
    Rec(d, 0x000D, reg);

    RecU16(d, 0x000F, static_cast<uint16_t>(wb.modules.size()));
    RecU16(d, 0x0013, 0xFFFF);
    for (const VbaModule &m : wb.modules) {
        Rec(d, 0x0019, Mbcs(m.name, cp));
        // The Unicode name can be left out or made to differ from the code page name above, so
        // that tests see which of the two a reader takes.
        if (m.unicodeName) Rec(d, 0x0047, Utf16Le(m.unicodeNameAs ? *m.unicodeNameAs : m.name));
        Rec(d, 0x001A, Mbcs(StreamName(m), cp));
        Rec(d, 0x0032, Utf16Le(StreamName(m)));
        Rec(d, 0x001C, "");
        Rec(d, 0x0048, "");
        // This is the offset of the compressed source in the module's stream, equal to the size of
        // the cache that WriteVbaProject writes before it.
        RecU32(d, 0x0031, static_cast<uint32_t>(m.cache.size()));
        RecU32(d, 0x001E, 0);
        RecU16(d, 0x002C, 0xFFFF);
        // 0x0021 marks a standard module; class, document and form modules share 0x0022. Only
        // PROJECT tells those three apart by their key, apart from the extra 0x0028 record for
        // classes.
        Rec(d, m.kind == ModuleKind::Standard ? 0x0021 : 0x0022, "");
        if (m.kind == ModuleKind::Class) Rec(d, 0x0028, "");
        U16(d, 0x002B); // module terminator: Id, then a reserved 0 where a size would stand
        U32(d, 0);
    }
    U16(d, 0x0010);
    U32(d, 0);
    return d;
}

std::string GlobalsStream(const Workbook &wb) {
    const Biff biff = wb.biff;
    // The stream grows in one string: the globals with one BOUNDSHEET per sheet, then a BOF and
    // EOF pair for each sheet. Positions are filled in afterwards and encryption comes last.
    std::string out;
    Record(out, kBof, BofData(biff, 0x0005));
    std::optional<Rc4Writer> rc4;
    if (wb.rc4Password) {
        if (biff != Biff::Biff8) throw std::runtime_error("FILEPASS RC4 needs BIFF8");
        rc4.emplace(*wb.rc4Password);
        // FILEPASS follows the first BOF directly, since what comes after it is read as encrypted.
        Record(out, kFilePass, rc4->FilePassData());
    }
    std::string cp;
    // BIFF8 text is Unicode, announced as 1200. The older form announces the workbook's code page,
    // in which the sheet names below are encoded.
    U16(cp, biff == Biff::Biff8 ? 1200 : static_cast<uint16_t>(wb.codePage));
    Record(out, kCodePage, cp);
    std::string lock;
    U16(lock, wb.protectWindows ? 1 : 0);
    Record(out, kWindowProtect, lock);
    lock.clear();
    U16(lock, wb.protectStructure ? 1 : 0);
    Record(out, kProtect, lock);
    lock.clear();
    U16(lock, (wb.protectStructure || wb.protectWindows) ? 0xCBEB : 0);
    Record(out, kPassword, lock);

    std::vector<size_t> plyPos; // where each BOUNDSHEET's lbPlyPos sits
    for (const Sheet &s : wb.sheets) {
        std::string d;
        // The position field is the first in the data, after the record's 4 header bytes. With 60
        // bytes written so far it sits at offset 64.
        plyPos.push_back(out.size() + 4);
        // A zero holds the place, because the sheet's offset is not known until the globals are
        // complete.
        U32(d, 0);
        U8(d, static_cast<uint8_t>(s.state));
        U8(d, static_cast<uint8_t>(s.type));
        if (biff == Biff::Biff8) {
            d += SheetNameBiff8(s.name);
        } else {
            std::string name = Mbcs(s.name, wb.codePage);
            U8(d, static_cast<uint8_t>(name.size()));
            d += name;
        }
        Record(out, kBoundSheet, d);
    }
    Record(out, kEof, "");

    for (size_t i = 0; i < wb.sheets.size(); ++i) {
        uint32_t at = static_cast<uint32_t>(out.size());
        // Overwrites the four bytes in place, low byte first: a sheet that begins at 0x0123 gets
        // 23 01 00 00. The length stays the same, so offsets already noted remain valid.
        for (int b = 0; b < 4; ++b)
            out[plyPos[i] + b] = static_cast<char>((at >> (8 * b)) & 0xFF);
        uint16_t dt = 0x0010;
        switch (wb.sheets[i].type) {
        case SheetType::Worksheet:
            dt = 0x0010;
            break;
        case SheetType::MacroSheet:
            dt = 0x0040;
            break;
        case SheetType::Chart:
            dt = 0x0020;
            break;
        case SheetType::Module:
            dt = 0x0006;
            break;
        }
        Record(out, kBof, BofData(biff, dt));
        Record(out, kEof, "");
    }
    // Has to wait until the sheet positions are filled in. BOUNDSHEET's lbPlyPos stays in clear,
    // but the sheets' records must exist to be encrypted with the rest.
    if (rc4) rc4->EncryptStream(out);
    return out;
}

std::string BuildXls(const Workbook &wb) {
    GsfWriter w;
    // The stream's name tells readers the generation: "Workbook" for BIFF8, "Book" for Excel 5/95.
    GsfWriter::Stream(w.root, wb.biff == Biff::Biff8 ? u"Workbook" : u"Book", GlobalsStream(wb));
    if (wb.vba) {
        if (wb.biff == Biff::Biff8)
            WriteVbaCur(w.root, wb);
        else
            WriteVbaBiff5(w.root, wb);
    }
    return w.Finish();
}

void WriteXls(const std::string &path, const Workbook &wb) {
    WriteBytes(path, BuildXls(wb));
}

void WriteBytes(const std::string &path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string BuildVbaProjectPart(const Workbook &wb) {
    GsfWriter w;
    WriteVbaProject(w.root, wb);
    return w.Finish();
}

std::vector<PackagePart> PackageParts(const Workbook &wb, PackageKind kind) {
    const PackageNames names = NamesOf(kind);
    const std::string workbookPart = names.workbookPart;
    // "xl/workbook.xml" splits into the folder "xl/" and the file "workbook.xml". Its
    // relationships then go to "xl/_rels/workbook.xml.rels" and the project to
    // "xl/vbaProject.bin".
    const size_t slash = workbookPart.find('/');
    const std::string folder = workbookPart.substr(0, slash + 1);
    const std::string workbookFile = workbookPart.substr(slash + 1);
    // Visio names its main part with a relationship type of its own.
    const char *mainType =
        kind == PackageKind::Vsdm
            ? "http://schemas.microsoft.com/visio/2010/relationships/document"
            : "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    std::string types =
        XmlHead() + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" "
                    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // The default covers the extension, so vbaProject.bin needs no entry of its own. In an Xlsb
    // the workbook part ends in .bin too; its Override below takes precedence over this.
    if (wb.vba)
        types +=
            "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>";
    types += "<Override PartName=\"/" + workbookPart + "\" ContentType=\"" + names.workbookType +
             "\"/></Types>";

    std::vector<PackagePart> parts;
    parts.push_back({"[Content_Types].xml", types});
    parts.push_back({"_rels/.rels", Relationships({{mainType, workbookPart}})});
    if (kind == PackageKind::Xlsb) {
        parts.push_back({workbookPart, XlsbWorkbookPart()});
    } else {
        // Word, PowerPoint and Visio kinds get this same spreadsheet body. What sets them apart is
        // the part's path, its content type and the relationship to it.
        parts.push_back(
            {workbookPart,
             XmlHead() +
                 "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                 "<sheets/></workbook>"});
    }
    if (wb.vba) {
        parts.push_back(
            {folder + "_rels/" + workbookFile + ".rels",
             Relationships({{"http://schemas.microsoft.com/office/2006/relationships/vbaProject",
                             "vbaProject.bin"}})});
        parts.push_back({folder + "vbaProject.bin", BuildVbaProjectPart(wb)});
    }
    return parts;
}

std::string ZipParts(const std::vector<PackagePart> &parts) {
    GsfWriter w(true);
    // Folders stay open until the end: a ZIP names a file by its whole path.
    std::map<std::string, GsfOutfile *> folders;
    std::vector<GsfOutfile *> openOrder;
    // Opens the folders of a path from the outside in and answers the innermost one.
    // "xl/_rels/workbook.xml.rels" opens "xl", then "xl/_rels". The map is keyed by the path so
    // far, so the top "_rels" and the one under "xl" stay two folders and each is made once.
    auto folderOf = [&](const std::string &path) {
        GsfOutfile *at = w.root;
        std::string sofar;
        for (size_t start = 0, slash; (slash = path.find('/', start)) != std::string::npos;
             start = slash + 1) {
            sofar = path.substr(0, slash);
            auto it = folders.find(sofar);
            if (it == folders.end()) {
                GsfOutfile *made =
                    GsfWriter::Storage(at, path.substr(start, slash - start).c_str());
                it = folders.emplace(sofar, made).first;
                openOrder.push_back(made);
            }
            at = it->second;
        }
        return at;
    };
    for (const PackagePart &p : parts) {
        const size_t slash = p.name.rfind('/');
        const std::string leaf = slash == std::string::npos ? p.name : p.name.substr(slash + 1);
        // A part that has a pieces function is streamed through it, and its bytes are then not
        // looked at. This lets a test make a very large part without holding it in memory.
        if (p.pieces)
            GsfWriter::StreamPieces(folderOf(p.name), com::FromUtf8(leaf), p.pieces);
        else
            GsfWriter::Stream(folderOf(p.name), com::FromUtf8(leaf), p.bytes);
    }
    // A folder is opened after the one that holds it, so going backwards closes the inner ones
    // first.
    for (auto it = openOrder.rbegin(); it != openOrder.rend(); ++it)
        GsfWriter::Close(*it);
    return w.Finish();
}

std::string BuildWordDocument(const Workbook &wb) {
    GsfWriter w;
    // FIB's wIdent; what a reader of the text would need is of no concern here.
    GsfWriter::Stream(w.root, u"WordDocument", std::string("\xEC\xA5\xC1\x00", 4));
    GsfWriter::Stream(w.root, u"1Table", std::string(8, '\0'));
    if (wb.vba) {
        // Word keeps the same project layout as Excel, under a storage of another name.
        GsfOutfile *macros = GsfWriter::Storage(w.root, "Macros");
        WriteVbaProject(macros, wb);
        GsfWriter::Close(macros);
    }
    return w.Finish();
}

std::string BuildCompoundFile(const std::vector<std::pair<com::Text, std::string>> &streams) {
    GsfWriter w;
    for (const auto &[name, bytes] : streams)
        GsfWriter::Stream(w.root, name, bytes);
    return w.Finish();
}

namespace {

std::string PptRecord(uint8_t version, uint16_t instance, uint16_t type, std::string_view body) {
    std::string r;
    // The first field packs the version in the low 4 bits and the instance in the 12 above.
    // Version 0xF with instance 1 gives 0x001F; a version above 0xF would spill into the instance.
    U16(r, static_cast<uint16_t>(version | (instance << 4)));
    U16(r, type);
    U32(r, static_cast<uint32_t>(body.size()));
    return r + std::string(body);
}

std::string Zlib(std::string_view bytes) {
    // compressBound gives the largest size the result can take. compress then sets size to the
    // bytes really used, and the string is cut to that.
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef *>(out.data()), &size,
                 reinterpret_cast<const Bytef *>(bytes.data()), bytes.size()) != Z_OK)
        throw std::runtime_error("zlib");
    out.resize(size);
    return out;
}

} // namespace

std::string PowerPointDocumentStream(const Workbook &wb, PptVba how, int edits) {
    std::string stream;
    // Offset of the previous edit's record. 0 in the first edit means that there is none before
    // it.
    uint32_t lastEdit = 0;
    for (int e = 1; e <= edits; ++e) {
        // Only the last edit carries the project. With edits = 3 the first two hold a document
        // without macros, so a reader that starts from the wrong edit finds none.
        const bool newest = e == edits;
        const bool withVba = newest && how != PptVba::None;
        // Persist ids: 1 the document, 2 the VBA project.
        std::vector<std::pair<uint32_t, uint32_t>> persist;
        if (withVba) {
            const std::string project = BuildVbaProjectPart(wb);
            std::string body;
            if (how == PptVba::Compressed) {
                // The compressed form puts the unpacked size before the zlib data, and the
                // record's instance of 1 tells it from the plain form.
                U32(body, static_cast<uint32_t>(project.size()));
                body += Zlib(project);
            } else {
                body = project;
            }
            // The offset is taken before the record is appended, so it points at the record's
            // header.
            persist.emplace_back(2, static_cast<uint32_t>(stream.size()));
            stream += PptRecord(0, how == PptVba::Compressed ? 1 : 0, 0x1011, body);
        }
        std::string docBody = PptRecord(1, 0, 0x03E9, std::string(40, '\0')); // DocumentAtom
        if (withVba) {
            std::string atom;
            // Leads the reader from the document to the project: id 2 is looked up in the persist
            // directory, which gives the record's offset. It has to match the id used above.
            U32(atom, 2); // persistIdRef
            U32(atom, 1); // fHasMacros
            U32(atom, 2); // version
            const std::string info = PptRecord(0xF, 1, 0x03FF, PptRecord(2, 0, 0x0400, atom));
            docBody += PptRecord(0xF, 0, 0x07D0, PptRecord(0xF, 0, 0x0FF0, "") + info);
        }
        docBody += PptRecord(0, 0, 0x03EA, ""); // EndDocumentAtom
        persist.emplace_back(1, static_cast<uint32_t>(stream.size()));
        stream += PptRecord(0xF, 0, 0x03E8, docBody);

        // The project was added before the document, so without sorting id 2 would stand before id
        // 1.
        std::sort(persist.begin(), persist.end());
        std::string dir;
        for (const auto &[id, offset] : persist) {
            // The low 20 bits are the id and the 12 above count the offsets that follow, here one
            // per entry. Id 2 gives 0x00100002.
            U32(dir, id | (1u << 20));
            U32(dir, offset);
        }
        const uint32_t dirAt = static_cast<uint32_t>(stream.size());
        stream += PptRecord(0, 0, 0x1772, dir);
        std::string edit;
        U32(edit, 256);      // lastSlideIdRef
        U16(edit, 0);        // version
        U8(edit, 0);         // minorVersion
        U8(edit, 3);         // majorVersion
        // Links this edit to the one before. lastEdit is changed only after this has been written;
        // sooner, the edit would point at itself.
        U32(edit, lastEdit); // offsetLastEdit
        U32(edit, dirAt);    // offsetPersistDirectory
        U32(edit, 1);        // docPersistIdRef
        U32(edit, 3);        // persistIdSeed
        U16(edit, 1);        // lastView
        U16(edit, 0);        // unused
        lastEdit = static_cast<uint32_t>(stream.size());
        stream += PptRecord(0, 0, 0x0FF5, edit);
    }
    return stream;
}

std::string PowerPointCurrentUser(uint32_t offsetToCurrentEdit) {
    std::string body;
    // The fields before the user name take 4 + 4 + 4 + 2 + 2 + 1 + 1 + 2 = 20 bytes, which is
    // 0x14.
    U32(body, 0x14);
    U32(body, 0xE391C05F);
    U32(body, offsetToCurrentEdit);
    // Must stay the length of the name appended below, "Test".
    U16(body, 4);      // lenUserName
    U16(body, 0x03F4); // docFileVersion
    U8(body, 3);
    U8(body, 0);
    U16(body, 0);
    body += "Test";
    U32(body, 8); // relVersion
    return PptRecord(0, 0, 0x0FF6, body);
}

std::string BuildPowerPoint(const Workbook &wb, PptVba how, int edits) {
    // edits has to be at least 1: with none the stream is empty and the subtraction below would
    // wrap. The offset goes back over an 8-byte header and 28 bytes of data, so a change to the
    // edit record's fields must change the 28 too.
    const std::string document = PowerPointDocumentStream(wb, how, edits);
    // The last record of the stream is the newest UserEditAtom.
    const uint32_t lastEdit = static_cast<uint32_t>(document.size() - 8 - 28);
    return BuildCompoundFile(
        {{u"Current User", PowerPointCurrentUser(lastEdit)}, {u"PowerPoint Document", document}});
}

std::string BuildPackage(const Workbook &wb, PackageKind kind) {
    return ZipParts(PackageParts(wb, kind));
}

} // namespace qm::test
