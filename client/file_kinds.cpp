#include "client/file_kinds.h"

#include <span>

#include "client/ui_text.h"
#include "platform/com/fold.h"

namespace qm::client {
namespace {

using com::Text;
using com::TextView;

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

// VB4 projects, VB2 projects, VB5/VB6 project groups, Excel 97-2003 workbooks, Office 2007+ macro
// workbooks.
constexpr FileFamily kFamilies[] = {
    {u"Visual Basic 4.0～6.0 ﾌﾟﾛｼﾞｪｸﾄ", kVbp, com::ProjectType::VbProject},
    {u"Visual Basic 2.0 ﾌﾟﾛｼﾞｪｸﾄ", kMak, com::ProjectType::VbProject},
    {u"Visual Basic ﾌﾟﾛｼﾞｪｸﾄ ｸﾞﾙｰﾌﾟ", kVbg, com::ProjectType::VbGroup},
    {u"Microsoft Excel ﾌﾞｯｸ", kBiff, com::ProjectType::Workbook},
    {u"Microsoft Excel ﾏｸﾛ有効ﾌﾞｯｸ", kPackage, com::ProjectType::Workbook},
};

com::ProjectType TypeOfEnding(TextView ending) {
    for (const FileFamily &f : kFamilies)
        for (TextView e : f.endings)
            if (ending == e) return f.prjType;
    return com::ProjectType::None;
}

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
    const size_t slash = fileName.rfind(u'/');
    const TextView title = slash == TextView::npos ? fileName : fileName.substr(slash + 1);
    const size_t dot = title.rfind(u'.');
    return dot == TextView::npos ? Text() : com::LowerAscii(title.substr(dot + 1));
}

} // namespace

com::ProjectType ProjectTypeOf(TextView fileName) {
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

com::ProjectType ProjectTypeOfContent(std::string_view head) {
    using namespace std::string_view_literals;
    if (head.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv) || head.starts_with("PK\x03\x04"sv))
        return com::ProjectType::Workbook;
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

bool IsPackageName(TextView fileName) {
    const Text ending = DotEnding(fileName);
    for (TextView e : kPackage)
        if (ending == e) return true;
    return false;
}

std::vector<Text> OpenDialogFilters() {
    Text all;
    for (const FileFamily &f : kFamilies)
        all += (all.empty() ? u"" : u" ") + Patterns(f.endings);
    std::vector<Text> filters{TrFormat(u"すべての対応ファイル (%1)", {all})};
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
