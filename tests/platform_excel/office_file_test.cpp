// Office files other than workbooks: every container kind handing its VBA project to the one
// reader, the project's facts, the warnings of code that hides, what damaged or hostile
// containers give, and the real Word, PowerPoint and Visio files against their code.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "platform/com/fault.h"
#include "platform/excel/module_text.h"
#include "platform/excel/office_file.h"
#include "platform/excel/ppt_vba.h"
#include "platform/excel/read_error.h"
#include "platform/excel/workbook.h"
#include "tests/00_support/xls_writer.h"

namespace qm::xls::test {
namespace {

namespace w = qm::test;
using com::OfficeHost;

// One module of each kind, since the reader sorts them: the standard module is expected in
// Workbook::modules, the document and class modules in otherComponents. It is returned by value,
// so a test can change its copy without touching the others.
w::Workbook DocumentProject() {
    w::Workbook wb;
    wb.projectName = u"Project";
    wb.modules = {w::Component(u"ThisDocument", w::ModuleKind::Document, u""),
                  w::StandardModule(u"Module1", u"Sub TestMacro()\r\nEnd Sub\r\n"),
                  w::Component(u"Helper", w::ModuleKind::Class, u"Public Name As String\r\n")};
    return wb;
}

// Keeps the order of the sheets, so comparing the result checks names, count and order at once.
std::vector<com::Text> Names(const std::vector<ModuleSheet> &sheets) {
    std::vector<com::Text> out;
    for (const ModuleSheet &s : sheets)
        out.push_back(s.name);
    return out;
}

// The same project is wrapped in every container form, and all checks in the loop are the same for
// each. Only the host differs, so a container that loses or alters a module stands out by its
// trace name.
TEST(OfficeFile, EveryContainerHandsItsProjectToTheOneReader) {
    const w::Workbook wb = DocumentProject();
    struct Case {
        const char *what;
        std::string bytes;
        OfficeHost host;
    };
    const Case cases[] = {
        {"Word 97-2003 (Macros)", w::BuildWordDocument(wb), OfficeHost::Word},
        {"PowerPoint 97-2003, stored", w::BuildPowerPoint(wb, w::PptVba::Stored),
         OfficeHost::PowerPoint},
        {"PowerPoint 97-2003, zlib", w::BuildPowerPoint(wb, w::PptVba::Compressed),
         OfficeHost::PowerPoint},
        {"PowerPoint 97-2003, three edits", w::BuildPowerPoint(wb, w::PptVba::Compressed, 3),
         OfficeHost::PowerPoint},
        {"bare vbaProject.bin", w::BuildVbaProjectPart(wb), OfficeHost::VbaProjectFile},
        {"Excel 97-2003", w::BuildXls(wb), OfficeHost::Excel},
        {".docm", w::BuildPackage(wb, w::PackageKind::Docm), OfficeHost::Word},
        {".dotm", w::BuildPackage(wb, w::PackageKind::Dotm), OfficeHost::Word},
        {".pptm", w::BuildPackage(wb, w::PackageKind::Pptm), OfficeHost::PowerPoint},
        {".ppam", w::BuildPackage(wb, w::PackageKind::Ppam), OfficeHost::PowerPoint},
        {".vsdm (Visio's own relationship)", w::BuildPackage(wb, w::PackageKind::Vsdm),
         OfficeHost::Visio},
        {".xlsm", w::BuildPackage(wb, w::PackageKind::Xlsm), OfficeHost::Excel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Workbook book = ReadWorkbook(c.bytes);
        EXPECT_EQ(book.host, c.host);
        EXPECT_TRUE(book.hasVbaProject);
        // Standard modules only; the other two come in otherComponents, in the order they were
        // given to the writer.
        EXPECT_EQ(Names(book.modules), std::vector<com::Text>{u"Module1"});
        EXPECT_EQ(Names(book.otherComponents),
                  (std::vector<com::Text>{u"ThisDocument", u"Helper"}));
        // Fatal, because the next lines index both entries.
        ASSERT_EQ(book.otherComponents.size(), 2u);
        EXPECT_EQ(book.otherComponents[0].kind, ComponentKind::Document);
        EXPECT_EQ(book.otherComponents[1].kind, ComponentKind::Class);
        // The source is kept as stored, with the VB_Name line the writer puts in front of the
        // code; hiding it is left to the module text functions.
        EXPECT_EQ(book.modules[0].source,
                  "Attribute VB_Name = \"Module1\"\r\nSub TestMacro()\r\nEnd Sub\r\n");
        EXPECT_EQ(book.project.name, u"Project");
        EXPECT_EQ(book.project.codePage, 1252);
        // Inspection works from the same bytes by itself, so host and project flag are compared
        // again here.
        const OfficeFileFacts facts = InspectOfficeFile(c.bytes);
        EXPECT_EQ(facts.host, c.host);
        EXPECT_TRUE(facts.hasVbaProject);
        // A sound project has to stay silent, or the warnings tested below would mean nothing.
        EXPECT_TRUE(book.warnings.empty());
    }
}

// What a file is, before any module is read: the container, the host, whether a project is
// there. A project whose every module is damaged still says it is there: its sources are not
// decompressed to tell, and where a file is refused the reader and the inspection agree.
TEST(OfficeFile, InspectionTellsTheKindWithoutReadingAModule) {
    using C = OfficeContainer;
    w::Workbook wb = DocumentProject();
    for (w::VbaModule &m : wb.modules)
        m.rawStream = std::string(8, '\xFF'); // no module's source could be read
    // With vba off the writer leaves the project out, which gives the "without macros" rows. The
    // two workbooks copied from it inherit this, so their macro sheets are counted while hasVba
    // stays false.
    w::Workbook none;
    none.vba = false;
    w::Workbook xlm = none;
    xlm.sheets = {{u"Sheet1"}, {u"Macro1", w::SheetType::MacroSheet}};
    // Globals longer than the head of the stream the inspection reads first: the macro
    // sheets come after thousands of others.
    w::Workbook longGlobals = none;
    for (int i = 0; i < 4000; ++i)
        longGlobals.sheets.push_back({u"Sheet" + com::FromUtf8(std::to_string(i + 2))});
    // Both macro sheets follow the 4000 ordinary ones, so the expected count of 2 is reached only
    // if the inspection reads on past the first part of the globals.
    longGlobals.sheets.push_back({u"MacroA", w::SheetType::MacroSheet});
    longGlobals.sheets.push_back({u"MacroB", w::SheetType::MacroSheet});
    // An Excel 5 book keeps its code in a module sheet, and that is expected to count as having
    // VBA.
    w::Workbook excel5;
    excel5.biff = w::Biff::Biff5;
    excel5.sheets = {{u"Sheet1"}, {u"Module1", w::SheetType::Module}};
    struct Case {
        const char *what;
        std::string bytes;
        C container;
        OfficeHost host;
        bool hasVba;
        // The default lets rows without macro sheets leave the count out.
        size_t xlm = 0;
    };
    const Case cases[] = {
        {"Word 97-2003", w::BuildWordDocument(wb), C::CompoundFile, OfficeHost::Word, true},
        {"Word 97-2003 without macros", w::BuildWordDocument(none), C::CompoundFile,
         OfficeHost::Word, false},
        {"PowerPoint 97-2003, zlib", w::BuildPowerPoint(wb, w::PptVba::Compressed), C::CompoundFile,
         OfficeHost::PowerPoint, true},
        {"PowerPoint 97-2003 without macros", w::BuildPowerPoint(none, w::PptVba::None),
         C::CompoundFile, OfficeHost::PowerPoint, false},
        {"bare vbaProject.bin", w::BuildVbaProjectPart(wb), C::CompoundFile,
         OfficeHost::VbaProjectFile, true},
        {"Excel 97-2003", w::BuildXls(wb), C::CompoundFile, OfficeHost::Excel, true},
        {"Excel 97-2003, XLM only", w::BuildXls(xlm), C::CompoundFile, OfficeHost::Excel, false, 1},
        {"Excel 97-2003, long globals", w::BuildXls(longGlobals), C::CompoundFile,
         OfficeHost::Excel, false, 2},
        {"Excel 5.0 module sheet", w::BuildXls(excel5), C::CompoundFile, OfficeHost::Excel, true},
        {".docm", w::BuildPackage(wb, w::PackageKind::Docm), C::Package, OfficeHost::Word, true},
        {".docm without macros", w::BuildPackage(none, w::PackageKind::Docm), C::Package,
         OfficeHost::Word, false},
        {".pptm", w::BuildPackage(wb, w::PackageKind::Pptm), C::Package, OfficeHost::PowerPoint,
         true},
        {".vsdm", w::BuildPackage(wb, w::PackageKind::Vsdm), C::Package, OfficeHost::Visio, true},
        {".xlsm without macros", w::BuildPackage(none, w::PackageKind::Xlsm), C::Package,
         OfficeHost::Excel, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const OfficeFileFacts facts = InspectOfficeFile(c.bytes);
        EXPECT_EQ(facts.container, c.container);
        EXPECT_EQ(facts.host, c.host);
        EXPECT_EQ(facts.hasVbaProject, c.hasVba);
        EXPECT_EQ(facts.xlmMacroSheets, c.xlm);
    }
    // The Jet header begins with a zero byte, so its length is passed explicitly: 4 bytes, 15
    // letters and spaces, and a closing zero make 20.
    for (const std::string &refused :
         {w::BuildCompoundFile({{u"VisioDocument", std::string(64, 'v')}}),
          std::string("\0\1\0\0Standard Jet DB\0", 20) + std::string(64, '\0'),
          std::string("Sub Main()\r\nEnd Sub\r\n")}) {
        // An empty value means the call threw no ReadError. Keeping both results lets them be
        // compared after the two calls, each of which has its own try block.
        std::optional<com::FaultKind> read, inspected;
        try {
            ReadWorkbook(refused);
        } catch (const ReadError &e) {
            read = e.detail().kind();
        }
        try {
            InspectOfficeFile(refused);
        } catch (const ReadError &e) {
            inspected = e.detail().kind();
        }
        // Needed beside the comparison: if both calls accepted the bytes, two empty values would
        // be equal and the test would pass.
        EXPECT_TRUE(read.has_value());
        EXPECT_EQ(inspected, read);
    }
}

// Outlook's VbaProject.OTM is a bare project: its document module, or its name, says whose.
TEST(OfficeFile, OutlooksProjectIsKnownByItsDocumentModuleOrItsName) {
    // The document module's name ThisOutlookSession is the only sign of Outlook in these bytes; no
    // file name is passed to either call.
    w::Workbook outlook;
    outlook.modules = {w::Component(u"ThisOutlookSession", w::ModuleKind::Document, u""),
                       w::StandardModule(u"Module1", u"Sub Rule()\r\nEnd Sub\r\n")};
    const std::string bytes = w::BuildVbaProjectPart(outlook);
    EXPECT_EQ(ReadWorkbook(bytes).host, OfficeHost::Outlook);
    EXPECT_EQ(InspectOfficeFile(bytes).host, OfficeHost::Outlook);
    // Any other bare project is Outlook's only by Outlook's name for it.
    const std::string other = w::BuildVbaProjectPart(DocumentProject());
    // The same kind of container with ThisDocument in it stays a plain project file.
    EXPECT_EQ(ReadWorkbook(other).host, OfficeHost::VbaProjectFile);
    struct Case {
        // The host found from the content, which the name may then refine.
        com::OfficeHost host;
        const char *name;
        // The host expected once the file name has been taken into account.
        com::OfficeHost named;
    };
    // The extension counts in either case and behind a folder path, but a file called just ".otm"
    // does not match. A host already known from the content wins over the name: a Word file
    // renamed to .otm stays Word.
    const Case cases[] = {
        {OfficeHost::VbaProjectFile, "/home/u/.config/VbaProject.OTM", OfficeHost::Outlook},
        {OfficeHost::VbaProjectFile, "backup.otm", OfficeHost::Outlook},
        {OfficeHost::VbaProjectFile, "vbaProject.bin", OfficeHost::VbaProjectFile},
        {OfficeHost::VbaProjectFile, ".otm", OfficeHost::VbaProjectFile},
        {OfficeHost::Word, "renamed.otm", OfficeHost::Word},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HostNamedBy(c.host, c.name), c.named) << c.name;
}

// A missing project is no error: the file is read, its host is named and hasVbaProject is false.
// Only formats the reader does not handle are refused, each with its own fault kind.
TEST(OfficeFile, FilesWithoutAProjectSayWhatTheyAre) {
    w::Workbook none;
    none.vba = false;
    EXPECT_EQ(ReadWorkbook(w::BuildWordDocument(none)).host, OfficeHost::Word);
    EXPECT_FALSE(ReadWorkbook(w::BuildWordDocument(none)).hasVbaProject);
    const Workbook deck = ReadWorkbook(w::BuildPowerPoint(none, w::PptVba::None));
    EXPECT_EQ(deck.host, OfficeHost::PowerPoint);
    EXPECT_FALSE(deck.hasVbaProject);
    const Workbook doc = ReadWorkbook(w::BuildPackage(none, w::PackageKind::Docm));
    EXPECT_EQ(doc.host, OfficeHost::Word);
    EXPECT_FALSE(doc.hasVbaProject);

    w::Workbook xlm;
    xlm.vba = false;
    xlm.sheets = {{u"Sheet1"}, {u"Macro1", w::SheetType::MacroSheet}};
    const Workbook book = ReadWorkbook(w::BuildXls(xlm));
    EXPECT_FALSE(book.hasVbaProject);
    // Excel 4 macro sheets are counted apart from VBA, so a book can have macros to report and
    // still no project.
    EXPECT_EQ(book.xlmMacroSheets, 1u);

    struct Refused {
        const char *what;
        std::string bytes;
        // ReadError's detail carries the precise reason, so the test can tell an unsupported
        // Office format from a file that is not Office at all.
        com::FaultKind kind;
    };
    // Visio is known by the name of its stream and Access by its header; plain text fits neither
    // and gets the general kind.
    const Refused refused[] = {
        {"Visio 97-2003", w::BuildCompoundFile({{u"VisioDocument", std::string(64, 'v')}}),
         com::FaultKind::VisioNotSupported},
        {"Access", std::string("\0\1\0\0Standard Jet DB\0", 20) + std::string(64, '\0'),
         com::FaultKind::AccessNotSupported},
        {"plain text", "Sub Main()\r\nEnd Sub\r\n", com::FaultKind::NotOfficeFile},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.what);
        try {
            ReadWorkbook(r.bytes);
            ADD_FAILURE() << "read";
        } catch (const ReadError &e) {
            EXPECT_EQ(e.detail().kind(), r.kind) << e.what();
        }
    }
}

// The same project is written twice, locked and then unlocked, so that each flag is seen both set
// and clear.
TEST(OfficeFile, ProjectFactsComeFromDirAndTheProjectStream) {
    w::Workbook wb = DocumentProject();
    wb.projectName = u"Locked";
    // This one switch of the writer is expected to show up as both lockedForViewing and
    // hasPassword.
    wb.lockedForViewing = true;
    const Workbook locked = ReadWorkbook(w::BuildWordDocument(wb));
    EXPECT_EQ(locked.project.name, u"Locked");
    EXPECT_TRUE(locked.project.lockedForViewing);
    EXPECT_TRUE(locked.project.hasPassword);
    // The list holds exactly this one reference, by its name.
    EXPECT_EQ(locked.project.references, std::vector<com::Text>{u"stdole"});
    // wb is reused, so only the lock differs between the two files; the name stays Locked.
    wb.lockedForViewing = false;
    const Workbook open = ReadWorkbook(w::BuildWordDocument(wb));
    EXPECT_FALSE(open.project.lockedForViewing);
    EXPECT_FALSE(open.project.hasPassword);
}

// Four modules are added to the usual three, three of them suspicious in one way each and one a
// harmless near miss. The reader has to report the three and still deliver all the code.
TEST(OfficeFile, CodeThatHidesFromTheEditorIsWarnedOfNotRefused) {
    w::Workbook wb = DocumentProject();
    w::VbaModule hidden = w::StandardModule(u"Hidden", u"Sub Payload()\r\nEnd Sub\r\n");
    // The module is left out of the PROJECT stream but its code is still stored.
    hidden.inProjectStream = false;
    w::VbaModule renamed = w::StandardModule(u"Shown", u"Sub A()\r\nEnd Sub\r\n");
    // Its Unicode name now differs from Shown, and the warning is expected to carry the Unicode
    // one, Other.
    renamed.unicodeNameAs = u"Other";
    w::VbaModule stomped = w::StandardModule(u"Stomped", u"");
    // Empty source beside compiled code of exactly the threshold size: the limit itself already
    // counts as removed source.
    stomped.cache = std::string(kRemovedSourceCompiledBytes, '\x01');
    w::VbaModule smallCache = w::StandardModule(u"Empty", u"");
    // The near miss: the source is empty here too, but 512 bytes of cache are expected to draw no
    // warning, as for a module that simply has no code.
    smallCache.cache = std::string(512, '\x01');
    wb.modules.push_back(hidden);
    wb.modules.push_back(renamed);
    wb.modules.push_back(stomped);
    wb.modules.push_back(smallCache);
    const Workbook book = ReadWorkbook(w::BuildPackage(wb, w::PackageKind::Docm));
    std::vector<com::FaultKind> kinds;
    std::vector<com::Text> about;
    for (const com::Fault &f : book.warnings) {
        kinds.push_back(f.kind());
        // The first argument of each of these warnings is the module's name. at() throws if a
        // warning has none, which fails the test instead of reading past the end.
        about.push_back(f.args().at(0).text());
    }
    // Compared as a list, so the order of the warnings is fixed as well, and a fourth one for the
    // module Empty would fail.
    EXPECT_EQ(kinds, (std::vector<com::FaultKind>{com::FaultKind::WarnNotInProject,
                                                  com::FaultKind::WarnNamesDisagree,
                                                  com::FaultKind::WarnSourceRemoved}));
    EXPECT_EQ(about, (std::vector<com::Text>{u"Hidden", u"Other", u"Stomped"}));
    // Every module is still read.
    EXPECT_EQ(book.modules.size(), 5u);
}

// Where the PowerPoint chain's pointers lead astray, the file says what is wrong.
TEST(OfficeFile, DamagedPowerPointChainsNameWhatIsWrong) {
    const w::Workbook wb = DocumentProject();
    // The undamaged stream every case starts from; each damages a copy in one place.
    const std::string stream = w::PowerPointDocumentStream(wb, w::PptVba::Compressed);
    // The UserEditAtom is the last record of the stream: an 8-byte header and 28 bytes of fields
    // make 36. If the writer put anything after it, this offset and the fields patched below would
    // be wrong.
    const uint32_t edit = static_cast<uint32_t>(stream.size() - 36);
    // Takes the stream by value and returns the changed copy, so the cases cannot affect each
    // other. The value is written low byte first.
    const auto put32 = [](std::string s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>(v >> (8 * i));
        return s;
    };
    // The UserEditAtom's fields after its header: offsetLastEdit at 8, the directory at 12.
    const size_t body = edit + 8;
    // The zlib record is the first of the stream: its header, its 4-byte size, the zlib data.
    const uint32_t recordLength = static_cast<uint32_t>(static_cast<unsigned char>(stream[4])) |
                                  (static_cast<unsigned char>(stream[5]) << 8) |
                                  (static_cast<unsigned char>(stream[6]) << 16);
    std::string cut = stream;
    // The zlib data begins at 12, after the 8-byte header and the 4-byte size. Its first 16 bytes
    // are kept so that it still starts like a zlib stream and the damage is met while inflating;
    // the zeros stop at the record's end, 8 + recordLength.
    for (size_t i = 12 + 16; i < 8 + recordLength; ++i)
        cut[i] = '\0'; // the zlib stream emptied past its start
    struct Case {
        const char *what;
        // The contents of the two streams: user holds the offset of the newest edit, document the
        // records it points into.
        std::string user, document;
        com::FaultKind kind;
    };
    // The loop case makes the edit name itself as the one before it. Offset 0 holds the zlib
    // record, so an edit expected there has the wrong type. Offset 8 is the size the zlib record
    // states: a huge value has to be stopped by the bound, while 100000 is within it but more than
    // the data yields. The last case cuts the Current User stream to 12 bytes.
    const Case cases[] = {
        {"current edit outside", w::PowerPointCurrentUser(0x7FFFFFF0), stream,
         com::FaultKind::PptOutside},
        {"persist directory outside", w::PowerPointCurrentUser(edit),
         put32(stream, body + 12, static_cast<uint32_t>(stream.size() + 100)),
         com::FaultKind::PptOutside},
        {"edits in a loop", w::PowerPointCurrentUser(edit), put32(stream, body + 8, edit),
         com::FaultKind::PptEditsLoop},
        {"edit is no UserEditAtom", w::PowerPointCurrentUser(0), stream,
         com::FaultKind::PptRecordNot},
        {"zlib inflates past the bound", w::PowerPointCurrentUser(edit),
         put32(stream, 8, 0xFFFFFFF0u), com::FaultKind::ZlibTooLarge},
        {"zlib says more than it holds", w::PowerPointCurrentUser(edit), put32(stream, 8, 100000),
         com::FaultKind::ZlibSizeMismatch},
        {"zlib damaged", w::PowerPointCurrentUser(edit), cut, com::FaultKind::ZlibDamaged},
        {"current user cut", w::PowerPointCurrentUser(edit).substr(0, 12), stream,
         com::FaultKind::PptCurrentUserBad},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Called on the bare streams first, so the fault kind is checked without the compound
            // file reader around it.
            PowerPointVbaProject(c.user, c.document);
            ADD_FAILURE() << "read";
        } catch (const ReadError &e) {
            EXPECT_EQ(e.detail().kind(), c.kind) << e.what();
        }
        // Whole, the file names the same fault, inside the error of the file.
        EXPECT_THROW(ReadWorkbook(w::BuildCompoundFile(
                         {{u"Current User", c.user}, {u"PowerPoint Document", c.document}})),
                     ReadError);
    }
}

// VBA is normally a storage, a folder inside the compound file. Here a stream has that name,
// beside a WordDocument stream that marks the file as Word, and the reader has to name this fault.
TEST(OfficeFile, AVbaThatIsAStreamIsNamed) {
    const std::string bytes = w::BuildCompoundFile(
        {{u"WordDocument", std::string(16, 'w')}, {u"VBA", std::string(16, 'x')}});
    try {
        ReadWorkbook(bytes);
        ADD_FAILURE() << "read";
    } catch (const ReadError &e) {
        EXPECT_EQ(e.detail().kind(), com::FaultKind::VbaIsStream) << e.what();
    }
}

// Binary mode keeps the bytes as they are, without line-end translation. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The standard modules of each real file, as the editor shows them, are its .vba file.
TEST(OfficeFileCorpus, RealFilesListTheirModulesAsTheEditorShowsThem) {
    const std::filesystem::path folder = std::filesystem::path(QM_SHARED_DIR) / "corpus/office";
    // The corpus is optional, so its absence skips the test and does not fail it.
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no corpus at " << folder;
    struct Case {
        // The binary and the package form of a document share one code file, so both must show the
        // same text.
        const char *file, *code;
        OfficeHost host;
        // Names of the document and class modules; the PowerPoint files are expected to have none.
        std::vector<com::Text> others;
    };
    const Case cases[] = {
        {"word-SimpleMacro.doc", "word-SimpleMacro.vba", OfficeHost::Word, {u"ThisDocument"}},
        {"word-SimpleMacro.docm", "word-SimpleMacro.vba", OfficeHost::Word, {u"ThisDocument"}},
        {"powerpoint-SimpleMacro.ppt", "powerpoint-SimpleMacro.vba", OfficeHost::PowerPoint, {}},
        {"powerpoint-SimpleMacro.pptm", "powerpoint-SimpleMacro.vba", OfficeHost::PowerPoint, {}},
        {"visio-SimpleMacro.vsdm", "visio-SimpleMacro.vba", OfficeHost::Visio, {u"ThisDocument"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Files may be missing one by one; such a row is passed over without a message.
        if (!std::filesystem::exists(folder / c.file)) continue;
        const Workbook book = ReadWorkbook(ReadFile(folder / c.file));
        EXPECT_EQ(book.host, c.host);
        EXPECT_EQ(Names(book.otherComponents), c.others);
        // Fatal, since modules[0] is read next. It ends the whole test, so later files are not
        // looked at.
        ASSERT_EQ(Names(book.modules), std::vector<com::Text>{u"Module1"});
        std::string expected = ReadFile(folder / c.code);
        // Goes through the SaveAs path, which drops the Attribute lines the stored source still
        // has and ends every line with CRLF.
        std::string shown = SaveAsTextBytes(book.modules[0]);
        // The .vba files were saved with LF line ends.
        std::erase(shown, '\r');
        // Both sides lose their CRs, so the comparison does not depend on how the code files were
        // checked out or saved.
        std::erase(expected, '\r');
        EXPECT_EQ(shown, expected);
        EXPECT_TRUE(book.warnings.empty());
    }
}

} // namespace
} // namespace qm::xls::test
