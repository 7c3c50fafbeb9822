/*
 * Decides which kind of project a file holds, from its name, its first bytes or both, and words
 * the open dialog's filters and the refusal of other files. One table of families feeds the lookup
 * by ending as well as those texts, so an ending added there is recognized, offered and named
 * together. Where name and bytes are both given, an Office container outranks the name, and the
 * name outranks what a plain text begins with. Nothing here opens a file: the callers pass the
 * bytes they have read.
 */
#include "client/file_kinds.h"

#include <span>

#include "client/ui_text.h"
#include "platform/com/fold.h"

namespace qm::client {
namespace {

using com::Text;
using com::TextView;

// The spans point at the constant arrays below, so a row owns nothing. TypeOfEnding compares
// exactly against a lowered ending, so an ending written here in upper case would not match.
struct FileFamily {
    TextView label;                    // the open dialog's description
    std::span<const TextView> endings; // without the dot, in lower case
    com::ProjectType prjType;
};

constexpr TextView kVbp[] = {u"vbp"};
constexpr TextView kMak[] = {u"mak"};
constexpr TextView kVbg[] = {u"vbg"};
constexpr TextView kBiff[] = {u"xls", u"xla", u"xlt"};
constexpr TextView kPackage[] = {u"xlsm", u"xlam", u"xltm", u"xlsb"};
constexpr TextView kWord[] = {u"doc", u"dot", u"docm", u"dotm"};
constexpr TextView kPowerPoint[] = {u"ppt",  u"pot",  u"pps",  u"ppa",
                                    u"pptm", u"potm", u"ppsm", u"ppam"};
constexpr TextView kVisio[] = {u"vsdm", u"vstm", u"vssm"};
constexpr TextView kVbaProjectFile[] = {u"bin", u"otm"};

// VB4 projects, VB2 projects, VB5/VB6 project groups, Excel 97-2003 workbooks, Office 2007+ macro
// workbooks, then the other Office programs' files with macros (read by the same engine).
constexpr FileFamily kFamilies[] = {
    {u"Visual Basic 4.0～6.0 ﾌﾟﾛｼﾞｪｸﾄ", kVbp, com::ProjectType::VbProject},
    {u"Visual Basic 2.0 ﾌﾟﾛｼﾞｪｸﾄ", kMak, com::ProjectType::VbProject},
    {u"Visual Basic ﾌﾟﾛｼﾞｪｸﾄ ｸﾞﾙｰﾌﾟ", kVbg, com::ProjectType::VbGroup},
    {u"Microsoft Excel ﾌﾞｯｸ", kBiff, com::ProjectType::Workbook},
    {u"Microsoft Excel ﾏｸﾛ有効ﾌﾞｯｸ", kPackage, com::ProjectType::Workbook},
    {u"Microsoft Word 文書", kWord, com::ProjectType::Workbook},
    {u"Microsoft PowerPoint ﾌﾟﾚｾﾞﾝﾃｰｼｮﾝ", kPowerPoint, com::ProjectType::Workbook},
    {u"Microsoft Visio 図面", kVisio, com::ProjectType::Workbook},
    {u"VBA ﾌﾟﾛｼﾞｪｸﾄ (vbaProject.bin, VbaProject.OTM)", kVbaProjectFile, com::ProjectType::Workbook},
};
// The families the open dialog's "Office files with macros" filter takes in.
constexpr size_t kFirstOfficeFamily = 3;

com::ProjectType TypeOfEnding(TextView ending) {
    for (const FileFamily &f : kFamilies)
        for (TextView e : f.endings)
            if (ending == e) return f.prjType;
    return com::ProjectType::None;
}

// With the default prefix the Excel 97-2003 row gives "*.xls *.xla *.xlt"; UnsupportedFileFault
// passes "." and gets ".xls .xla .xlt".
Text Patterns(std::span<const TextView> endings, TextView before = u"*.") {
    Text out;
    for (TextView e : endings) {
        if (!out.empty()) out += u' ';
        out += Text(before) + Text(e);
    }
    return out;
}

// What follows the last "." of the file's title, in lower case; empty without one.
Text DotEnding(TextView fileName) {
    // Only the title is searched, so a dot in a folder's name does not count: "/a.vbp/readme" has
    // no ending.
    const size_t slash = fileName.rfind(u'/');
    const TextView title = slash == TextView::npos ? fileName : fileName.substr(slash + 1);
    const size_t dot = title.rfind(u'.');
    return dot == TextView::npos ? Text() : com::LowerAscii(title.substr(dot + 1));
}

} // namespace

com::ProjectType ProjectTypeOf(TextView fileName) {
    // The real ending goes first, because the three-character test below would miss the
    // four-letter ones: "xlsm" ends in "lsm".
    if (const com::ProjectType type = TypeOfEnding(DotEnding(fileName));
        type != com::ProjectType::None)
        return type;
    const Text name = com::LowerAscii(fileName);
    // The last three characters, whatever stands before them ("project.vbp", "oldxls").
    const TextView tail = TextView(name).substr(name.size() > 3 ? name.size() - 3 : 0);
    if (tail == u"mak" || tail == u"vbp") return com::ProjectType::VbProject;
    if (tail == u"vbg") return com::ProjectType::VbGroup;
    if (tail == u"xls") return com::ProjectType::Workbook;
    return com::ProjectType::None;
}

// A head shorter than a signature does not match it. The Access test needs 19 bytes, 4 skipped and
// 15 compared; checking the size first also keeps substr from throwing on a head of under 4 bytes.
FileContainer ContainerOfContent(std::string_view head) {
    using namespace std::string_view_literals;
    if (head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) return FileContainer::CompoundFile;
    if (head.starts_with("PK\x03\x04"sv) || head.starts_with("PK\x05\x06"sv))
        return FileContainer::Package;
    // Jet (.mdb) and ACE (.accdb) name themselves at byte 4.
    if (head.size() >= 19 &&
        (head.substr(4, 15) == "Standard Jet DB"sv || head.substr(4, 15) == "Standard ACE DB"sv))
        return FileContainer::AccessDatabase;
    return FileContainer::None;
}

com::ProjectType ProjectTypeOfHead(TextView fileName, std::string_view head,
                                   bool officeEndingDecides) {
    if (ContainerOfContent(head) != FileContainer::None) return com::ProjectType::Workbook;
    const com::ProjectType byEnding = ProjectTypeOf(fileName);
    // The condition groups as (officeEndingDecides || head.empty()). A text "Type=Exe" named a.xls
    // is thus a Workbook with the flag and None without it, and does not go on to the content
    // test; an empty a.xls is a Workbook either way.
    if (byEnding == com::ProjectType::Workbook)
        return officeEndingDecides || head.empty() ? byEnding : com::ProjectType::None;
    if (byEnding != com::ProjectType::None) return byEnding;
    return ProjectTypeOfContent(head);
}

com::ProjectType ProjectTypeOfContent(std::string_view head) {
    using namespace std::string_view_literals;
    if (ContainerOfContent(head) != FileContainer::None) return com::ProjectType::Workbook;
    // A UTF-8 byte order mark would hide the keyword behind it. Only the local view moves, not the
    // caller's bytes.
    if (head.starts_with("\xEF\xBB\xBF"sv)) head.remove_prefix(3);
    if (com::StartsWithLower(head, "vbgroup")) return com::ProjectType::VbGroup;
    if (com::StartsWithLower(head, "type=")) return com::ProjectType::VbProject;
    return com::ProjectType::None;
}

std::vector<Text> OpenedEndings() {
    std::vector<Text> out;
    for (const FileFamily &f : kFamilies)
        for (TextView e : f.endings)
            out.emplace_back(e);
    return out;
}

std::vector<Text> OpenDialogFilters() {
    Text all;
    for (const FileFamily &f : kFamilies)
        all += (all.empty() ? u"" : u" ") + Patterns(f.endings);
    Text office;
    // Takes in every row from kFirstOfficeFamily to the end, so a row that is not Office's belongs
    // before that index, and the constant must move with it.
    for (size_t i = kFirstOfficeFamily; i < std::size(kFamilies); ++i)
        office += (office.empty() ? u"" : u" ") + Patterns(kFamilies[i].endings);
    // The patterns go in as an argument, so the sentence looked up for translation stays the same
    // when the table grows.
    std::vector<Text> filters{TrFormat(u"すべての対応ファイル (%1)", {all}),
                              TrFormat(u"マクロを含む Office ファイル (%1)", {office})};
    for (const FileFamily &f : kFamilies)
        filters.push_back(Tr(f.label) + u" (" + Patterns(f.endings) + u")");
    filters.push_back(Tr(u"すべてのファイル (*)"));
    return filters;
}

com::Fault UnsupportedFileFault(TextView fileName) {
    Text endings;
    for (const FileFamily &f : kFamilies)
        endings += (endings.empty() ? u"" : u" ") + Patterns(f.endings, u".");
    return com::Fault(com::FaultKind::UnsupportedFile, {fileName, endings});
}

} // namespace qm::client
