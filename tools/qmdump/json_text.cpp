#include "tools/qmdump/json_text.h"

#include <charconv>
#include <cstddef>

#include "platform/system/codepage_json.h"

namespace qm::qmdump {

using sys::json::PutAscii;
using sys::json::PutEscape;
using sys::json::PutUtf8;

void AppendJsonString(std::string &out, com::TextView text) {
    // Room for three bytes a unit and the closing quote is kept ahead of the
    // writing: no unit takes more but an escape, which makes room for itself.
    const size_t at = out.size();
    out.resize(at + 3 * text.size() + 2);
    char *o = out.data() + at;
    char *end = out.data() + out.size();
    const char16_t *p = text.data();
    const char16_t *const stop = p + text.size();
    auto escape = [&](char16_t unit) {
        const size_t need = 6 + 3 * static_cast<size_t>(stop - p) + 1;
        if (static_cast<size_t>(end - o) < need) {
            const size_t used = static_cast<size_t>(o - out.data());
            out.resize(used + need + 64);
            o = out.data() + used;
            end = out.data() + out.size();
        }
        o = PutEscape(o, unit);
    };
    *o++ = '"';
    while (p < stop) {
        const char16_t c = *p++;
        // Most module text is plain ASCII that needs no escape.
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
            *o++ = static_cast<char>(c);
            continue;
        }
        if (c < 0x80) {
            // Two bytes at most, but for a control's \u escape, which makes room for itself.
            if ((c < 0x20 || c == 0x7F) && c != u'\n' && c != u'\r' && c != u'\t')
                escape(c);
            else
                o = PutAscii(o, static_cast<unsigned char>(c));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && p < stop && *p >= 0xDC00 && *p <= 0xDFFF) {
            const char32_t cp =
                0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (*p - 0xDC00);
            o = PutUtf8(o, cp); // four bytes for two units
            ++p;
        } else if ((c >= 0xD800 && c <= 0xDFFF) || sys::json::EscapedBeyondJson(c)) {
            // A lone surrogate (possible in VB text) is written as its escape rather
            // than dropped; so are the controls a terminal would act on.
            escape(c);
        } else {
            o = PutUtf8(o, c);
        }
    }
    *o++ = '"';
    out.resize(static_cast<size_t>(o - out.data()));
}

std::string JsonString(com::TextView text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

void AppendNumber(std::string &out, int64_t n) {
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, r.ptr);
}

} // namespace qm::qmdump
