/*
 * Keeps the last session as text values under one key prefix in the KeyStore. LoadSession checks
 * each value by itself and leaves the default where one is missing or malformed, so one bad entry
 * does not cost the others. SaveSession writes all of them in a single replacement, with empty
 * text for whatever is not set. The two must agree on key names and formats. Neither looks at the
 * on/off flag of LoadSessionMemory, so that is up to the caller.
 */
#include "viewer/services/session_store.h"

#include <charconv>
#include <string>
#include <vector>

#include "viewer/services/component_setting.h"
#include "viewer/services/key_store.h"

namespace qm::viewer {
namespace {

using com::Text;
using com::TextView;

// KeyStore puts "SOFTWARE\" in front by itself, so it must not appear here.
constexpr TextView kBase = u"ZRN\\Quill Map\\Session\\";
// Entry i belongs to Session::fonts[i] in both loading and saving; a changed order would hand
// remembered fonts to the wrong panes.
constexpr const char16_t *kPaneKeys[] = {u"FileListFont", u"ProcListFont", u"TextFont"};
// QueryValue counts the terminating zero too, so the longest value that reads back has 4095
// characters.
constexpr size_t kLongest = 4096;

Text Key(TextView name) {
    return Text(kBase) + Text(name);
}

// The whole text must be one number within the inclusive bounds: "12x", " 5" and empty text give
// none, and so does "101" for a range of 0 to 100.
std::optional<long> Number(const std::optional<Text> &v, long least, long most) {
    if (!v || v->empty() || v->size() > 12) return std::nullopt;
    const std::string s = com::ToUtf8(*v);
    long n = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (error != std::errc() || end != s.data() + s.size() || n < least || n > most)
        return std::nullopt;
    return n;
}

// Empty pieces are kept, so n bars always give n + 1 fields: "a||b" gives "a", "" and "b", and
// empty text gives one empty field.
std::vector<Text> Fields(TextView v) {
    std::vector<Text> out;
    size_t at = 0;
    for (;;) {
        const size_t bar = v.find(u'|', at);
        out.emplace_back(v.substr(at, bar == TextView::npos ? TextView::npos : bar - at));
        if (bar == TextView::npos) return out;
        at = bar + 1;
    }
}

Text FromNumber(long n) {
    return com::FromUtf8(std::to_string(n));
}

// "family|tenths of points|bold italic underline strikeout as 0/1"
std::optional<PaneFontMemo> ReadFont(const std::optional<Text> &v) {
    if (!v) return std::nullopt;
    const std::vector<Text> f = Fields(*v);
    // The empty value SaveSession writes for an unset font has one field and ends here.
    if (f.size() != 3 || f[0].empty() || f[2].size() != 4) return std::nullopt;
    // 1 to 400 points, in tenths: "105" is read as 10.5 points.
    const std::optional<long> tenths = Number(f[1], 10, 4000);
    if (!tenths) return std::nullopt;
    PaneFontMemo m;
    m.family = f[0];
    m.size = static_cast<float>(*tenths) / 10.0f;
    // Same order as in WriteFont: "0110" means italic and underline.
    bool *styles[] = {&m.bold, &m.italic, &m.underline, &m.strikeout};
    for (size_t i = 0; i < 4; ++i) {
        if (f[2][i] != u'0' && f[2][i] != u'1') return std::nullopt;
        *styles[i] = f[2][i] == u'1';
    }
    return m;
}

Text WriteFont(const PaneFontMemo &m) {
    Text styles;
    for (bool on : {m.bold, m.italic, m.underline, m.strikeout})
        styles += on ? u'1' : u'0';
    // Adding 0.5 makes the cast round to the nearest tenth instead of cutting off: 8.25 points
    // gives 83.
    return m.family + u"|" + FromNumber(static_cast<long>(m.size * 10.0f + 0.5f)) + u"|" + styles;
}

} // namespace

bool LoadSessionMemory() {
    return LoadViewFlag(u"Session", true);
}

bool SaveSessionMemory(bool on) {
    return SaveViewFlag(u"Session", on);
}

Session LoadSession() {
    Session s;
    // Open creates nothing, so loading before the first save leaves no folder behind.
    const std::optional<KeyStore> store = KeyStore::Open();
    if (!store) return s;
    auto get = [&](TextView name) { return store->QueryValue(Key(name), kLongest); };
    if (const auto v = get(u"Project"); v && v->find(u'|') == Text::npos) s.project = *v;
    // The two positions mean something only within a project, so without one they stay 0.
    if (!s.project.empty()) {
        s.code = static_cast<int32_t>(Number(get(u"Code"), 0, 1 << 30).value_or(0));
        s.procedure = static_cast<int32_t>(Number(get(u"Procedure"), 0, 1 << 30).value_or(0));
    }
    for (size_t i = 0; i < 3; ++i)
        s.fonts[i] = ReadFont(get(kPaneKeys[i]));
    if (const auto v = Number(get(u"Split1"), 0, 100)) s.split1 = static_cast<int16_t>(*v);
    if (const auto v = Number(get(u"Split2"), 0, 100)) s.split2 = static_cast<int16_t>(*v);
    if (const auto v = get(u"ExportFolder")) s.exportFolder = *v;
    // -1 is inside the range because it is what SaveSession writes for no filter.
    s.exportFilter = static_cast<int>(Number(get(u"ExportFilter"), -1, 16).value_or(-1));
    // Three flags and a scope digit: "1012" is regex on, matchCase off, wholeWord on, scope 2. The
    // memo is filled first and taken over only if all four characters are valid.
    if (const auto v = get(u"Search"); v && v->size() == 4) {
        SearchMemo m;
        bool ok = true;
        bool *flags[] = {&m.regex, &m.matchCase, &m.wholeWord};
        for (size_t i = 0; i < 3; ++i) {
            ok = ok && ((*v)[i] == u'0' || (*v)[i] == u'1');
            *flags[i] = (*v)[i] == u'1';
        }
        ok = ok && (*v)[3] >= u'0' && (*v)[3] <= u'2';
        m.scope = (*v)[3] - u'0';
        if (ok) s.search = m;
    }
    return s;
}

bool SaveSession(const Session &s) {
    std::optional<KeyStore> store = KeyStore::OpenOrCreate();
    if (!store) return false;
    std::vector<std::pair<Text, Text>> values = {
        {Key(u"Project"), s.project},
        {Key(u"Code"), FromNumber(s.code)},
        {Key(u"Procedure"), FromNumber(s.procedure)},
        {Key(u"ExportFolder"), s.exportFolder},
        {Key(u"ExportFilter"), FromNumber(s.exportFilter)},
    };
    // Unset entries are written empty, not left out: SetValues keeps lines it is not given, so an
    // older font would come back at the next load.
    for (size_t i = 0; i < 3; ++i)
        values.emplace_back(Key(kPaneKeys[i]), s.fonts[i] ? WriteFont(*s.fonts[i]) : Text());
    values.emplace_back(Key(u"Split1"), s.split1 ? FromNumber(*s.split1) : Text());
    values.emplace_back(Key(u"Split2"), s.split2 ? FromNumber(*s.split2) : Text());
    Text search;
    if (s.search) {
        for (bool on : {s.search->regex, s.search->matchCase, s.search->wholeWord})
            search += on ? u'1' : u'0';
        search += static_cast<char16_t>(u'0' + s.search->scope);
    }
    values.emplace_back(Key(u"Search"), search);
    // Values may hold no line break: such a path is not remembered.
    std::vector<KeyStore::Value> view;
    // One line break would make SetValues refuse the whole batch, so only that value is emptied.
    // The views point into `values`, which must not change once its view is taken.
    for (auto &[k, v] : values) {
        if (v.find_first_of(u"\r\n") != Text::npos) v.clear();
        view.emplace_back(k, v);
    }
    return store->SetValues(view);
}

} // namespace qm::viewer
