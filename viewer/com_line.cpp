#include "viewer/com_line.h"

#include "platform/com/error.h"
#include "platform/com/fold.h"
#include "platform/system/path_title.h"

namespace qm::viewer {
namespace {

constexpr char16_t kSlash = u'/';

} // namespace

CComLine::CComLine() : items_(1) {}

void CComLine::CommandLine(com::TextView text) {
    ParseCommandLine(text);
}

int32_t CComLine::Count() const {
    return static_cast<int32_t>(items_.size() - 1);
}

const CComLine::Item &CComLine::At(int32_t index) const {
    if (index <= 0) com::RaiseStd(com::err::kInvalidProperty, u"CComLine");
    if (index > Count()) com::RaiseStd(com::err::kSubscript, u"CComLine");
    return items_[static_cast<size_t>(index)];
}

const com::Text &CComLine::Param(int32_t index) const {
    return At(index).parameter;
}
const com::Text &CComLine::Symbol(int32_t index) const {
    return At(index).symbol;
}

// Each piece runs from a "/" up to the next "/". The next search starts at the
// piece's last character, so a lone "/" (two in a row, or one at the end) is
// found again and again until the repetitions run out: nothing after it is taken.
void CComLine::ParseCommandLine(com::TextView text) {
    if (text.empty()) return;
    size_t start = 0; // 0-based search position
    for (int round = 0; round < kMaxPieces; ++round) {
        size_t a = text.find(kSlash, start);
        if (a == com::TextView::npos) return;
        size_t b = text.find(kSlash, a + 1);
        size_t last = b == com::TextView::npos ? text.size() - 1 : b - 1;
        start = last;
        AddSwitch(text.substr(a, last - a + 1));
    }
}

void CComLine::AddSwitch(com::TextView piece) {
    const com::Text folded = com::LowerAscii(piece);
    com::TextView trimmed = sys::TrimBlanks(folded);
    size_t colon = trimmed.find(u':');
    if (colon == com::TextView::npos) return;
    items_.push_back(
        {com::Text(trimmed.substr(0, colon + 1)), com::Text(trimmed.substr(colon + 1))});
}

} // namespace qm::viewer
