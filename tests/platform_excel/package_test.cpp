// Office Open XML packages: the container chosen by the first bytes, the
// relationships followed to the VBA project part, and what a damaged or
// hostile package gives.

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/com/fault.h"
#include "platform/excel/package.h"
#include "platform/excel/read_error.h"
#include "platform/excel/workbook.h"
#include "platform/system/codepage.h"
#include "tests/00_support/xls_writer.h"
#include "tests/platform_excel/excel_test_util.h"

namespace qm::xls::test {
namespace {

namespace w = qm::test;
using w::PackageKind;
using w::PackagePart;

// Walked by the loops that claim something for each container kind. KindName does not index this
// array, so its order can change freely.
constexpr PackageKind kAllKinds[] = {PackageKind::Xlsm, PackageKind::Xlam, PackageKind::Xltm,
                                     PackageKind::Xlsb};

// A project in code page 932 with every kind of component.
w::Workbook JapaneseProject() {
    w::Workbook wb;
    wb.codePage = 932;
    wb.modules = {
        w::Component(u"ThisWorkbook", w::ModuleKind::Document, u"", 932),
        w::StandardModule(u"集計", u"' 月ごとの合計\r\nSub 合計()\r\nEnd Sub\r\n", 932),
        w::Component(u"顧客", w::ModuleKind::Class, u"Public 名前 As String\r\n", 932),
        w::Component(u"入力画面", w::ModuleKind::Form,
                     u"Private Sub UserForm_Click()\r\nEnd Sub\r\n", 932),
        w::StandardModule(u"Util", u"Function Twice(x)\r\n    Twice = 2 * x\r\nEnd Function\r\n",
                          932),
    };
    return wb;
}

// The enumerator's value is the index into the table, so the names must follow the order of
// PackageKind starting from 0. A kind added there without a name here would read past the end of
// the array.
std::string KindName(PackageKind kind) {
    const char *names[] = {"xlsm", "xlam", "xltm", "xlsb"};
    return names[static_cast<int>(kind)];
}

TEST(Package, EveryKindReadsTheStandardModulesOfItsVbaPart) {
    const w::Workbook wb = JapaneseProject();
    for (PackageKind kind : kAllKinds) {
        SCOPED_TRACE(KindName(kind));
        const std::string bytes = w::BuildPackage(wb, kind);
        // An assertion that ends the test, since the reading below means nothing for bytes that
        // are not taken as a package.
        ASSERT_TRUE(IsZipPackage(bytes));
        const Workbook book = ReadWorkbook(bytes);
        EXPECT_TRUE(book.package);
        EXPECT_TRUE(book.hasVbaProject);
        // Five components go in and two come out: the document, class and form modules are not
        // listed in modules. This must stop the test on failure because the next lines index the
        // vector.
        ASSERT_EQ(book.modules.size(), 2u);
        EXPECT_EQ(book.modules[0].name, u"集計");
        EXPECT_EQ(book.modules[1].name, u"Util");
        EXPECT_EQ(book.modules[0].codePage, 932);
        // The source comes back as bytes in the project's code page, so it is decoded before
        // comparing. It starts with the Attribute VB_Name line, which JapaneseProject does not
        // spell out in the module text; the server test at the end expects the saved text without
        // that line.
        EXPECT_EQ(sys::Decode(book.modules[0].source, 932),
                  u"Attribute VB_Name = \"集計\"\r\n' 月ごとの合計\r\nSub 合計()\r\nEnd Sub\r\n");
    }
}

TEST(Package, ContainerIsChosenByTheFirstBytesNotTheName) {
    const w::Workbook wb = JapaneseProject();
    // The same reader takes both; only the bytes tell them apart.
    EXPECT_FALSE(ReadWorkbook(w::BuildXls(wb)).package);
    EXPECT_TRUE(ReadWorkbook(w::BuildPackage(wb, PackageKind::Xlsm)).package);
    // "PK" alone is too short to pass for a package, so it ends with the same fault as plain text
    // and empty input: the bytes are reported as not being a compound file.
    for (std::string_view junk :
         {std::string_view("PK"), std::string_view("plain text"), std::string_view()}) {
        try {
            // Reaching the line after this call means nothing was thrown. ADD_FAILURE does not end
            // the test, so the remaining inputs are still tried.
            ReadWorkbook(junk);
            ADD_FAILURE() << "read " << junk;
        } catch (const ReadError &e) {
            EXPECT_EQ(e.fault(), ReadFault::NotCompoundFile);
        }
    }
}

TEST(Package, WithoutAVbaPartThereAreNoModules) {
    w::Workbook wb;
    wb.vba = false;
    for (PackageKind kind : kAllKinds) {
        const Workbook book = ReadWorkbook(w::BuildPackage(wb, kind));
        EXPECT_TRUE(book.package);
        EXPECT_FALSE(book.hasVbaProject);
        EXPECT_TRUE(book.modules.empty());
    }
    // A vbaProject.bin that no relationship names is not the workbook's project.
    auto parts = w::PackageParts(JapaneseProject(), PackageKind::Xlsm);
    // The workbook's own relationships part may be absent: the package still reads, just without a
    // project. The package-level _rels/.rels is different, and dropping it is an error in
    // DamagedPackagesNameWhatIsWrong.
    std::erase_if(parts,
                  [](const PackagePart &p) { return p.name == "xl/_rels/workbook.xml.rels"; });
    EXPECT_FALSE(ReadWorkbook(w::ZipParts(parts)).hasVbaProject);
}

TEST(Package, RelationshipsAreFollowedWhereverTheyLead) {
    // The VBA part elsewhere, named in another case, reached through "..".
    auto parts = w::PackageParts(JapaneseProject(), PackageKind::Xlsm);
    // From xl/workbook.xml the target "../Macros/code.bin" leaves xl and gives Macros/code.bin,
    // while the part is stored as macros/Code.BIN. The two meet only if part names are compared
    // without regard to case.
    for (PackagePart &p : parts) {
        if (p.name == "xl/vbaProject.bin") p.name = "macros/Code.BIN";
        if (p.name == "xl/_rels/workbook.xml.rels") {
            const std::string from = "Target=\"vbaProject.bin\"";
            // The search text must match what the package writer produces. If it does not, find
            // gives npos and replace throws std::out_of_range, so the test fails instead of
            // quietly running on an unedited package.
            p.bytes.replace(p.bytes.find(from), from.size(), "Target=\"../Macros/code.bin\"");
        }
    }
    const Workbook book = ReadWorkbook(w::ZipParts(parts));
    ASSERT_EQ(book.modules.size(), 2u);
    EXPECT_EQ(book.modules[1].name, u"Util");
}

TEST(Package, PartNamesResolveAgainstTheirSource) {
    // An empty source stands for the package itself, so targets resolve from the root. An empty
    // optional is the expected answer when ".." climbs above the root.
    struct Case {
        const char *source, *target;
        std::optional<std::string> part;
    };
    // In the third case the folder is xl, "." is dropped, "sub" is cancelled by "..", and %20
    // becomes a space, giving xl/vba Project.bin. A fragment after # is cut off, a backslash
    // separates like a slash, and the incomplete escape in "100%" stays as written.
    // "../../outside.bin" reaches the root with its first step and leaves the package with its
    // second.
    const Case cases[] = {
        {"xl/workbook.xml", "vbaProject.bin", "xl/vbaProject.bin"},
        {"xl/workbook.xml", "/xl/vbaProject.bin", "xl/vbaProject.bin"},
        {"xl/workbook.xml", "./sub/../vba%20Project.bin", "xl/vba Project.bin"},
        {"xl/workbook.xml", "../other/p.bin#frag", "other/p.bin"},
        {"", "xl/workbook.xml", "xl/workbook.xml"},
        {"xl/workbook.xml", "..\\x.bin", "x.bin"},
        {"xl/workbook.xml", "../../outside.bin", std::nullopt},
        {"", "../x", std::nullopt},
        {"xl/a.xml", "100%", "xl/100%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResolvePartName(c.source, c.target), c.part) << c.source << " " << c.target;
}

// Sets the uncompressed size a ZIP's central directory gives for one member.
std::string ClaimSize(std::string zip, std::string_view member, uint32_t size) {
    // Walks the central directory entries by their signature. The local headers and the compressed
    // data are left alone, so afterwards the claimed size disagrees with what the member really
    // inflates to.
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos;
         at = zip.find("PK\x01\x02", at + 4)) {
        // Reads a little-endian 16-bit field at an offset from the entry. The casts to unsigned
        // char matter where char is signed: a byte such as 0xFF would otherwise extend to a
        // negative int and spoil the result.
        const auto u16 = [&](size_t o) {
            return static_cast<size_t>(static_cast<unsigned char>(zip[at + o]) |
                                       (static_cast<unsigned char>(zip[at + o + 1]) << 8));
        };
        // The name starts 46 bytes into the entry and its length is the field at 28. Comparing the
        // whole name also passes over a signature that merely happens to occur inside compressed
        // data.
        if (std::string_view(zip).substr(at + 46, u16(28)) != member) continue;
        // The size field is at offset 24, low byte first. A claim of 10 MiB, 0x00A00000, is
        // written as 00 00 A0 00.
        for (int b = 0; b < 4; ++b)
            zip[at + 24 + b] = static_cast<char>((size >> (8 * b)) & 0xFF);
        return zip;
    }
    // A misspelt member fails the test here; otherwise the caller would go on with an unchanged
    // archive and could misread the result.
    ADD_FAILURE() << "no member " << member;
    return zip;
}

TEST(Package, DamagedPackagesNameWhatIsWrong) {
    const w::Workbook wb = JapaneseProject();
    using Edit = std::function<void(std::vector<PackagePart> &)>;
    // The returned closure outlives this call, so it copies the pointer, which is good for as long
    // as the string it points to. The callers pass literals.
    auto drop = [](const char *name) -> Edit {
        return [name](std::vector<PackagePart> &parts) {
            std::erase_if(parts, [&](const PackagePart &p) { return p.name == name; });
        };
    };
    // Copies the bytes into the closure because it runs later, from the case loop. A name that
    // matches no part changes nothing, and the case then fails because the package reads normally.
    auto set = [](const char *name, std::string bytes) -> Edit {
        return [name, bytes](std::vector<PackagePart> &parts) {
            for (PackagePart &p : parts)
                if (p.name == name) p.bytes = bytes;
        };
    };
    // The target is pasted in without escaping. The DTD case depends on this to get "&x;" into the
    // attribute as an entity reference.
    auto rels = [](const char *type, const char *target) {
        return std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                           "relationships\"><Relationship Id=\"r\" Type=\"") +
               type + "\" Target=\"" + target + "\"/></Relationships>";
    };
    const char *office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                         "officeDocument";
    const char *vba = "http://schemas.microsoft.com/office/2006/relationships/vbaProject";
    struct Case {
        const char *what;
        Edit edit;
        const char *detail; // part of the description
    };
    // The second field damages the parts and the third is text that the error must contain, either
    // the part's name or a piece of the Japanese message. Two cases close a loop, one from the
    // workbook back to itself and one from _rels/.rels to itself. The last case puts in a valid
    // compound file, so the failure comes from the missing storage and not from the container.
    const Case cases[] = {
        {"no package relationships", drop("_rels/.rels"), "_rels/.rels"},
        {"no main document relationship", set("_rels/.rels", rels("other", "xl/workbook.xml")),
         "文書のパーツへのリレーションシップがありません"},
        {"workbook part missing", drop("xl/workbook.xml"), "xl/workbook.xml"},
        {"VBA part missing", drop("xl/vbaProject.bin"), "xl/vbaProject.bin"},
        {"relationship back to the workbook",
         set("xl/_rels/workbook.xml.rels", rels(vba, "workbook.xml")), "循環"},
        {"workbook is its own relationships", set("_rels/.rels", rels(office, "_rels/.rels")),
         "循環"},
        {"target outside the package",
         set("xl/_rels/workbook.xml.rels", rels(vba, "../../vbaProject.bin")), "パッケージの外"},
        {"relationships not XML", set("_rels/.rels", "<Relationships"), "XML が壊れています"},
        {"relationships with a DTD",
         set("_rels/.rels", "<!DOCTYPE r [<!ENTITY x \"xl/workbook.xml\">]>" + rels(office, "&x;")),
         "DTD"},
        {"VBA part not a compound file", set("xl/vbaProject.bin", "not a compound file"),
         "OLE2 複合ドキュメントではありません"},
        {"VBA part without a VBA storage", set("xl/vbaProject.bin", w::BuildXls(w::Workbook{})),
         "VBA ストレージがありません"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh for each case so that one case's damage does not carry into the next.
        auto parts = w::PackageParts(wb, PackageKind::Xlsm);
        c.edit(parts);
        try {
            ReadWorkbook(w::ZipParts(parts));
            ADD_FAILURE() << "read";
        } catch (const ReadError &e) {
            // The fault is the same throughout, so the message is what tells the cases apart. A
            // VBA part that is no compound file is Corrupt here, whereas a whole input of that
            // sort is NotCompoundFile.
            EXPECT_EQ(e.fault(), ReadFault::Corrupt);
            EXPECT_NE(std::string(e.what()).find(c.detail), std::string::npos) << e.what();
        }
    }
}

constexpr std::string_view kRelationshipsHead =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
constexpr const char *kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char *kVbaProject =
    "http://schemas.microsoft.com/office/2006/relationships/vbaProject";

// Relationships that would take gigabytes as a tree (a quarter of a gigabyte of "<R/>"
// in a package of a few hundred kilobytes, written here without being held): past the
// size bound the part is refused before it is inflated; within it, at the first element
// past the count. Both are the file's "too large", Excel's 1004 through the server.
TEST(Package, RelationshipsPastTheirBoundsAreTooLarge) {
    // Gives a producer that hands the part's content to a callback in pieces. One piece is 16384
    // elements of 4 bytes, 64 KiB, so 2 MiB takes 32 pieces and 524288 elements. A size that is
    // not a multiple of 64 KiB is rounded up to the next whole piece.
    auto elements = [](size_t bytes) {
        return [bytes](const std::function<void(std::string_view)> &write) {
            write(kRelationshipsHead);
            std::string piece;
            for (int i = 0; i < 16384; ++i)
                piece += "<R/>";
            for (size_t done = 0; done < bytes; done += piece.size())
                write(piece);
            write("</Relationships>");
        };
    };
    // 248 MiB is below the 256 MiB limit that the test of claimed sizes runs into, so the first
    // case shows that relationship parts have a lower bound of their own. The other two cases pass
    // that bound and are stopped by the element count, once for the package's relationships and
    // once for the workbook's.
    struct Case {
        const char *what, *part;
        size_t bytes;
        com::FaultKind kind;
    } cases[] = {
        {"248 MiB of elements", "_rels/.rels", size_t{248} << 20, com::FaultKind::XmlPartTooLarge},
        {"2 MiB of elements", "_rels/.rels", size_t{2} << 20, com::FaultKind::XmlTooManyElements},
        {"the workbook's, 2 MiB of elements", "xl/_rels/workbook.xml.rels", size_t{2} << 20,
         com::FaultKind::XmlTooManyElements},
    };
    TempFolder folder;
    const com::Ref<com::Object> app = NewExcel();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto parts = w::PackageParts(JapaneseProject(), PackageKind::Xlsm);
        for (PackagePart &p : parts)
            if (p.name == c.part) p.pieces = elements(c.bytes);
        const std::string zip = w::ZipParts(parts);
        // The repeated elements compress to almost nothing. Keeping the archive under 1 MiB shows
        // that the refusal is about the inflated content and not the size of the file.
        EXPECT_LT(zip.size(), size_t{1} << 20);
        try {
            ReadWorkbook(zip);
            ADD_FAILURE() << "read";
        } catch (const ReadError &e) {
            // The fault is the broad class, the detail's kind says which bound was hit, and the
            // message must name the part.
            EXPECT_EQ(e.fault(), ReadFault::TooLarge);
            EXPECT_EQ(e.detail().kind(), c.kind);
            EXPECT_NE(std::string(e.what()).find(c.part), std::string::npos) << e.what();
        }
        // The same file is overwritten on each round, and its name is looked for in the server's
        // description below.
        const std::string path = (folder / "bomb.xlsm").string();
        w::WriteBytes(path, zip);
        try {
            OpenWorkbook(app, path);
            ADD_FAILURE() << "opened";
        } catch (const com::Error &e) {
            EXPECT_EQ(e.number(), 1004);
            EXPECT_NE(e.description().find(u"bomb.xlsm"), com::Text::npos);
        }
    }
}

// A relationship to a target outside the package (TargetMode="External") is never
// followed, even when its target names a part that is there.
TEST(Package, ExternalRelationshipsAreNotFollowed) {
    auto external = [](const char *type, const char *target) {
        return std::string(kRelationshipsHead) + "<Relationship Id=\"r\" Type=\"" + type +
               "\" Target=\"" + target + "\" TargetMode=\"External\"/></Relationships>";
    };
    // First half: with the VBA relationship marked external, the workbook still opens and simply
    // has no project, although vbaProject.bin is in the package.
    auto parts = w::PackageParts(JapaneseProject(), PackageKind::Xlsm);
    for (PackagePart &p : parts)
        if (p.name == "xl/_rels/workbook.xml.rels")
            p.bytes = external(kVbaProject, "vbaProject.bin");
    const Workbook book = ReadWorkbook(w::ZipParts(parts));
    EXPECT_TRUE(book.package);
    EXPECT_FALSE(book.hasVbaProject);

    // Starting again from fresh parts restores the workbook's own relationships, so the second
    // half changes _rels/.rels alone. Skipping the main document's relationship leaves nothing to
    // open, which is an error and not an empty workbook.
    parts = w::PackageParts(JapaneseProject(), PackageKind::Xlsm);
    for (PackagePart &p : parts)
        if (p.name == "_rels/.rels") p.bytes = external(kOfficeDocument, "xl/workbook.xml");
    try {
        ReadWorkbook(w::ZipParts(parts));
        ADD_FAILURE() << "read";
    } catch (const ReadError &e) {
        EXPECT_EQ(e.detail().kind(), com::FaultKind::NoWorkbookRelationship) << e.what();
    }
}

TEST(Package, APartClaimingMoreThanTheLimitIsNotInflated) {
    const std::string zip = w::BuildPackage(JapaneseProject(), PackageKind::Xlsm);
    // The first claim is 268435457 bytes, one over the limit, and the second lies just below the
    // top of the 32-bit field. The stored data is unchanged and small, so only the claimed number
    // can cause the refusal.
    for (uint32_t claim : {(256u << 20) + 1, 0xFFFFFFF0u}) {
        try {
            ReadWorkbook(ClaimSize(zip, "xl/vbaProject.bin", claim));
            ADD_FAILURE() << "read a claim of " << claim;
        } catch (const ReadError &e) {
            EXPECT_NE(std::string(e.what()).find("256 MiB"), std::string::npos) << e.what();
        }
    }
    // A claim the data does not fill is a part cut short.
    EXPECT_THROW(ReadWorkbook(ClaimSize(zip, "xl/vbaProject.bin", 10u << 20)), ReadError);
}

TEST(Package, EncryptedPackageAsksForThePassword) {
    // What Office writes for a password-protected .xlsm: a compound file with
    // these two streams and no workbook stream.
    GsfOutput *sink = gsf_output_memory_new();
    // The compound file is written into sink, which must stay alive after root is released because
    // the finished bytes are read from it.
    GsfOutfile *root = gsf_outfile_msole_new(sink);
    for (const char *name : {"EncryptionInfo", "EncryptedPackage"}) {
        GsfOutput *s = gsf_outfile_new_child(root, name, FALSE);
        // The length is given explicitly because the data contains zero bytes. Both streams get
        // the same eight bytes, so the expected answer cannot depend on a real encrypted body.
        gsf_output_write(s, 8,
                         reinterpret_cast<const guint8 *>("\x04\x00\x04\x00\x40\x00\x00\x00"));
        gsf_output_close(s);
        g_object_unref(s);
    }
    // Closing the root is what completes the compound file in sink, so it has to come after the
    // children are closed and before the bytes are taken.
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    // Copies the content, since the pointer refers to memory owned by sink, which is released
    // next.
    const std::string bytes(
        reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink))),
        static_cast<size_t>(gsf_output_size(sink)));
    g_object_unref(sink);
    try {
        ReadWorkbook(bytes);
        FAIL() << "read";
    } catch (const ReadError &e) {
        // The container is a compound file without a workbook stream, yet the fault must ask for a
        // password instead of calling the file corrupt.
        EXPECT_EQ(e.fault(), ReadFault::NeedsPassword);
        EXPECT_NE(std::string(e.what()).find("パスワード"), std::string::npos);
    }
}

// Through the server, as the engine calls it: the file's name is not what decides.
TEST(Package, ServerOpensPackagesAndSavesTheirModules) {
    TempFolder folder;
    const com::Ref<com::Object> app = NewExcel();
    const std::string path = (folder / "Tools.xlam").string();
    w::WriteBytes(path, w::BuildPackage(JapaneseProject(), PackageKind::Xlam));
    const auto book = OpenWorkbook(app, path);
    EXPECT_TRUE(com::Get(book, "HasVBProject").ToBool());
    const auto modules = ModulesOf(book);
    // The names are the two standard modules again, this time through the server. The assertion
    // guards the indexing of modules[0] below.
    ASSERT_EQ(NamesOf(modules), (std::vector<std::string>{"集計", "Util"}));
    SaveAs(modules[0], (folder / "out.txt").string());
    // The saved file is in the ANSI code page and lacks the Attribute VB_Name line that the
    // module's source carries.
    EXPECT_EQ(sys::DecodeAnsi(ReadBytes((folder / "out.txt").string())),
              u"' 月ごとの合計\r\nSub 合計()\r\nEnd Sub\r\n");

    // A damaged one is Excel's 1004, naming the file.
    const std::string broken = (folder / "broken.xlsm").string();
    // The first 200 bytes keep the ZIP signature, so the file is still taken for a package, but
    // the central directory at its end is gone.
    w::WriteBytes(broken, w::BuildPackage(JapaneseProject(), PackageKind::Xlsm).substr(0, 200));
    try {
        OpenWorkbook(app, broken);
        FAIL() << "opened";
    } catch (const com::Error &e) {
        // The reader's own error does not reach the caller as such: the server turns it into a
        // com::Error whose description includes the file name.
        EXPECT_EQ(e.number(), 1004);
        EXPECT_NE(e.description().find(u"broken.xlsm"), com::Text::npos);
    }
}

} // namespace
} // namespace qm::xls::test
