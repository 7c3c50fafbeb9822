#include "viewer/services/win_pos.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "platform/system/path_title.h"
#include "viewer/services/key_store.h"

namespace qm::viewer {
namespace {

using com::Text;
using com::TextView;

// The registry read used a buffer of this many characters; longer values do not fit.
constexpr size_t kBufferChars = 512;

Text PositionKey(TextView app) {
    return u"ZRN\\" + Text(app) + u"\\Form Position";
}
Text StateKey(TextView app) {
    return u"ZRN\\" + Text(app) + u"\\WindowState";
}

std::string Ascii(TextView s) {
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// A number beyond a double's range: too large gives an infinity (the caller then
// leaves the bound as it is, as for any number too large for a single), too small 0.
double OutOfRange(std::string_view number) {
    const bool negative = number[0] == '-';
    long long exponent = 0, firstDigit = 0, pointAt = -1, digits = 0;
    bool seen = false;
    size_t i = negative ? 1 : 0;
    for (; i < number.size() && number[i] != 'e'; ++i) {
        if (number[i] == '.') {
            pointAt = digits;
            continue;
        }
        if (!seen && number[i] != '0') seen = true, firstDigit = digits;
        ++digits;
    }
    if (!seen) return 0;
    if (pointAt < 0) pointAt = digits;
    if (i < number.size()) {
        bool minus = false;
        for (++i; i < number.size(); ++i) {
            if (number[i] == '-')
                minus = true;
            else if (number[i] >= '0' && number[i] <= '9' && exponent < 100000)
                exponent = exponent * 10 + (number[i] - '0');
        }
        if (minus) exponent = -exponent;
    }
    if (pointAt - firstDigit + exponent <= 0) return 0;
    return negative ? -HUGE_VAL : HUGE_VAL;
}

// VB's Val: the number the leading characters form, 0 when they form none.
double Val(TextView piece) {
    std::string s = Ascii(piece);
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        number += s[i++], digits = true;
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            number += s[i++], digits = true;
    }
    if (!digits) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::string exp = "e";
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            exp += s[j++], expDigits = true;
        if (expDigits) number += exp;
    }
    if (number[0] == '+') number.erase(0, 1);
    double value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) return OutOfRange(number);
    return value;
}

// A stored state is used only when it is a whole number naming a real state.
std::optional<int32_t> StateFromText(TextView text) {
    std::string s = Ascii(text);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (value < 0 || value > 2) return std::nullopt;
    return value;
}

// Plain decimal text: shortest form that reads back to the same single, no exponent.
Text SingleText(float value) {
    if (value == 0 || !std::isfinite(value)) return u"0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return u"0";
    return com::FromUtf8(std::string_view(buf, static_cast<size_t>(end - buf)));
}

Text LongText(int32_t value) {
    return com::FromUtf8(std::to_string(value));
}

} // namespace

void CWinPos::SaveForm(IWinPosForm &form, TextView appName, TextView entry) {
    (void)entry;
    const int32_t state = form.WindowState();
    const Text stateText = LongText(state);

    std::optional<KeyStore> store = KeyStore::OpenOrCreate();
    if (!store) return;

    // The bounds of the normal window are the ones to keep.
    if (state != 0) form.SetWindowState(0);

    const Text position = SingleText(form.Left()) + u" " + SingleText(form.Top()) + u" " +
                          SingleText(form.Width()) + u" " + SingleText(form.Height());
    // One write for both: a save cut short never keeps a state without its bounds.
    // As the registry writes, its outcome is not examined.
    store->SetValues({{StateKey(appName), stateText}, {PositionKey(appName), position}});
}

void CWinPos::RestoreForm(IWinPosForm &form, TextView appName, TextView entry) {
    (void)entry;
    std::optional<KeyStore> store = KeyStore::Open();
    if (!store) return;
    std::optional<Text> stored = store->QueryValue(PositionKey(appName), kBufferChars);
    if (!stored) return; // without a position the state is not restored either

    TextView text = sys::TrimBlanks(*stored);
    for (int index = 0; index < 4 && !text.empty(); ++index) {
        TextView piece;
        if (size_t space = text.find(u' '); space != TextView::npos) {
            piece = text.substr(0, space);
            text = sys::TrimBlanks(text.substr(space + 1));
        } else {
            piece = text;
            text = {};
        }
        SetFormPos(form, index, static_cast<float>(Val(piece)));
    }

    store = KeyStore::Open();
    if (!store) return;
    std::optional<Text> stateText = store->QueryValue(StateKey(appName), kBufferChars);
    if (!stateText) return;
    if (std::optional<int32_t> state = StateFromText(sys::TrimBlanks(*stateText)))
        form.SetWindowState(*state);
}

void CWinPos::SetFormPos(IWinPosForm &form, int index, float value) {
    // A number too large for a single would have stopped VB with an overflow;
    // leave that bound as it is instead.
    if (!std::isfinite(value)) return;
    switch (index) {
    case 0:
        form.SetLeft(value);
        break;
    case 1:
        form.SetTop(value);
        break;
    case 2:
        form.SetWidth(value);
        break;
    case 3:
        form.SetHeight(value);
        break;
    default:
        break;
    }
}

} // namespace qm::viewer
