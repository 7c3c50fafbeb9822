#include "client/ui_text.h"

#include <array>
#include <utility>
#include <vector>

#include "client/file_kinds.h"
#include "client/program_texts.h"

namespace qm::client {
namespace {

TextLookup &Lookup() {
    static TextLookup lookup;
    return lookup;
}

bool IsPlaceholder(com::TextView s, size_t i) {
    return s[i] == u'%' && i + 1 < s.size() && s[i + 1] >= u'1' && s[i + 1] <= u'9';
}

// The patterns whose lines are made before the interface's language is known to the
// place that makes them: a description inside an error, the run-time error's first line.
// Then the file reading's own (platform/system/file_errors.cpp) and the Excel stand-in's
// (platform/excel/excel_errors.cpp), whose reason, a part, is translated in its turn;
// the reasons that name a stream, a part or a module of the file, and a module sheet
// saved in another format (platform/excel).
constexpr std::array<com::TextView, 32> kShownPatterns = {
    kRuntimeErrorPattern, kUnsupportedFilePattern,
    u"ファイルが大きすぎて読み込めません (上限 %1 MiB): %2",
    u"読み込みできません (アクセスが拒否されました): %1",
    u"%1 が見つかりません。ファイル名およびファイルの保存場所が正しいかどうか確認してください。",
    u"%1 を開けません。%2", u"%1 に保存できません。%2", u"%1 が途中で切れています。",
    u"ストリーム \"%1\"", u"%1 がミニストリームの外を指しています。",
    u"%1 のセクタの連鎖が循環しています。", u"%1 の長さがファイルより大きくなっています。",
    u"パーツ \"%1\" は展開すると %2 MiB を超えます。",
    u"パーツ \"%1\" が壊れているか、途中で切れています。", u"パーツ \"%1\" が大きすぎます。",
    u"パーツ \"%1\" の XML が壊れています。", u"パーツ \"%1\" に DTD があります。",
    u"パーツ \"%1\" はリレーションシップの一覧ではありません。",
    u"リレーションシップの参照先 \"%1\" がパッケージの外を指しています。",
    u"リレーションシップが循環しています (\"%1\")。", u"パッケージに %1 がありません。",
    u"ブックのパーツ \"%1\" がありません。", u"VBA プロジェクトのパーツ \"%1\" がありません。",
    u"モジュール \"%1\" のストリームがありません。",
    u"モジュール \"%1\" のソースの位置がストリームの外にあります。",
    u"ZIP パッケージを読むライブラリ %1 を読み込めません (%2)。",
    u"モジュールシートはテキスト形式 (%1) でしか保存できません (指定されたファイル形式: %2)。",
    // The class registry's reasons for a component it cannot make (platform/com/registry.cpp).
    u"ActiveX コンポーネントはオブジェクトを作成できません。 (%1)",
    u"クラス %1 は登録されていません", u"%1 が見つかりません", u"%1 に %2 がありません",
    u"%1 は %2 を作成できません"};

// The parts of `line` that stand for the placeholders of `pattern`, by number; nothing
// when the line was not made from it. The literal pieces are found in order, each at
// its first place after the one before; the last piece ends the line.
std::optional<std::vector<com::Text>> Match(com::TextView pattern, com::TextView line) {
    std::vector<com::Text> pieces(1);
    std::vector<int> numbers;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (IsPlaceholder(pattern, i)) {
            numbers.push_back(pattern[++i] - u'1');
            pieces.emplace_back();
        } else {
            pieces.back() += pattern[i];
        }
    }
    if (numbers.empty() || !line.starts_with(pieces.front())) return std::nullopt;
    std::vector<com::Text> parts(9);
    size_t at = pieces.front().size();
    for (size_t k = 0; k < numbers.size(); ++k) {
        const com::Text &next = pieces[k + 1];
        size_t end;
        if (k + 1 == numbers.size()) {
            if (line.size() < at + next.size() || !line.ends_with(next)) return std::nullopt;
            end = line.size() - next.size();
        } else {
            end = next.empty() ? at : line.find(next, at);
            if (end == com::TextView::npos) return std::nullopt;
        }
        parts[numbers[k]] = com::Text(line.substr(at, end - at));
        at = end + next.size();
    }
    return parts;
}

} // namespace

void SetTextLookup(TextLookup lookup) {
    Lookup() = std::move(lookup);
}

com::Text Tr(com::TextView japanese) {
    if (Lookup())
        if (std::optional<com::Text> t = Lookup()(japanese)) return std::move(*t);
    return com::Text(japanese);
}

com::Text Format(com::TextView pattern, std::initializer_list<com::TextView> args) {
    com::Text out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (IsPlaceholder(pattern, i)) {
            const size_t n = pattern[i + 1] - u'1';
            if (n < args.size()) {
                out += args.begin()[n];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

com::Text TrFormat(com::TextView pattern, std::initializer_list<com::TextView> args) {
    return Format(Tr(pattern), args);
}

com::Text TranslateShownLine(com::TextView line) {
    if (!Lookup()) return com::Text(line);
    if (std::optional<com::Text> t = Lookup()(line)) return std::move(*t);
    for (com::TextView pattern : kShownPatterns) {
        const std::optional<std::vector<com::Text>> parts = Match(pattern, line);
        if (!parts) continue;
        std::vector<com::Text> p = *parts;
        for (com::Text &part : p) // shorter than the line: the recursion ends
            if (!part.empty()) part = TranslateShownLine(part);
        return Format(Tr(pattern), {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]});
    }
    // A file error's standard description with the path after it ("...: /x/a.bas").
    const size_t colon = line.find(u": ");
    if (colon != com::TextView::npos)
        if (std::optional<com::Text> t = Lookup()(line.substr(0, colon))) {
            if (t->ends_with(u'.')) t->pop_back(); // "File not found: /x/a.bas"
            return *t + com::Text(line.substr(colon));
        }
    return com::Text(line);
}

com::Text TranslateShownLines(com::TextView text) {
    if (!Lookup()) return com::Text(text);
    com::Text out;
    for (size_t start = 0;;) {
        const size_t lf = text.find(u'\n', start);
        const com::TextView line =
            text.substr(start, lf == com::TextView::npos ? com::TextView::npos : lf - start);
        size_t end = line.size();
        while (end > 0 && (line[end - 1] == u' ' || line[end - 1] == u'\r'))
            --end;
        if (end > 0) out += TranslateShownLine(line.substr(0, end));
        out += line.substr(end);
        if (lf == com::TextView::npos) return out;
        out += u'\n';
        start = lf + 1;
    }
}

} // namespace qm::client
