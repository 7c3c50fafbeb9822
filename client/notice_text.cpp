#include "client/notice_text.h"

#include <algorithm>
#include <vector>

#include "client/ui_text.h"

namespace qm::client {
namespace {

using com::Text;
using com::TextView;

// The words the engines write (platform/excel's module text, the Excel engine's
// notice); the language test opens such modules for real, so a changed wording
// there cannot pass unnoticed.
constexpr TextView kNoticeLines[] = {
    u"' このモジュールシートのコードは Excel 5.0/95 の形式で保存されているため、表示できません。",
    u"' このブックは保護されています。また、このモジュールシートは非表示です。",
    u"' Zel_Excelは、保護されたブック内の非表示モジュールシートを参照できません。",
};

bool NoticeLine(TextView line) {
    return std::find(std::begin(kNoticeLines), std::end(kNoticeLines), line) !=
           std::end(kNoticeLines);
}

} // namespace

Text ShownModuleText(TextView text) {
    std::vector<TextView> lines;
    bool notice = false;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find_first_of(u"\r\n", at);
        if (end == TextView::npos) end = text.size();
        const TextView line = text.substr(at, end - at);
        if (NoticeLine(line))
            notice = true;
        else if (!line.empty() && line != u"'")
            return Text(text); // code: never touched
        lines.push_back(line);
        at = end;
        if (at < text.size() && text[at] == u'\r') ++at;
        if (at < text.size() && text[at] == u'\n') ++at;
    }
    if (!notice) return Text(text);
    Text out;
    for (TextView line : lines)
        out += (NoticeLine(line) ? Tr(line) : Text(line)) + u"\r\n";
    return out;
}

} // namespace qm::client
