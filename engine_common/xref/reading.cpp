#include "engine_common/xref/reading.h"

#include <algorithm>

#include "engine_common/analyzer_kinds.h"
#include "engine_common/module_scanner.h"
#include "platform/com/fold.h"

namespace qm::xref {
namespace {

using com::Text;
using com::TextView;

// A head no module has (its name holds a control character, which VB refuses),
// cut after the module's last line: the cut reaches it only when every procedure
// before it ended and no design block stayed open. The blank line keeps comment
// lines at the module's end from being taken as the probe's.
constexpr char16_t kProbeName[] = u"\x01";
const Text kProbeLines[] = {Text(), Text(u"Sub \x01()")};

struct Head {
    uint32_t line;
    Text name; // folded
};

// Every line the cut would take for a head, with its name (up to "(").
std::vector<Head> Heads(std::span<const Text> lines, uint16_t recognisers) {
    std::vector<Head> out;
    engine::HeadMatch match;
    for (uint32_t l = 1; l <= lines.size(); ++l) {
        if (!engine::MatchHead(lines[l - 1], recognisers, match)) continue;
        TextView rest = TextView(lines[l - 1]).substr(match.keywordLength);
        rest = rest.substr(0, rest.find(u'('));
        while (!rest.empty() && (rest.back() == u' ' || rest.back() == u'\t'))
            rest.remove_suffix(1);
        out.push_back({l, com::LowerAscii(rest)});
    }
    return out;
}

void Add(std::vector<ReadingFinding> &out, ReadingFinding f) {
    if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(std::move(f));
}

} // namespace

ModuleReading ReadAsTheEngineDoes(std::span<const Text> lines, Host host) {
    const engine::AnalyzerKind &kind =
        host == Host::Workbook ? engine::kinds::kExcelModule : engine::kinds::kVBModule;
    const uint32_t n = static_cast<uint32_t>(lines.size());
    std::vector<Text> probed(lines.begin(), lines.end());
    probed.insert(probed.end(), std::begin(kProbeLines), std::end(kProbeLines));

    ModuleReading out;
    bool probeReached = false, stopped = false;
    std::vector<std::pair<uint32_t, uint32_t>> spans; // each procedure record's lines
    auto sink = [&](Text name, com::ProcKind procKind, Text, engine::RecordPlace place) {
        if (!procKind.IsGeneral() && name == kProbeName) {
            probeReached = true;
            return;
        }
        ReadRecord r{std::move(name), procKind, static_cast<uint32_t>(place.firstLine),
                     static_cast<uint32_t>(place.lineCount)};
        const uint32_t last = r.lineCount ? r.firstLine + r.lineCount - 1 : 0;
        if (r.lineCount && last > n) r.lineCount = r.firstLine > n ? 0 : n - r.firstLine + 1;
        if (!r.lineCount) r.firstLine = 0;
        if (!procKind.IsGeneral() && r.lineCount)
            spans.emplace_back(r.firstLine, last); // past n: it ran into the probe
        out.records.push_back(std::move(r));
    };
    try {
        engine::CutModuleLines(probed, kind, kind.tag, engine::PlacedRecordSink(sink));
    } catch (const com::Error &e) {
        // A head without "(": the records before it stand, nothing after it is read.
        stopped = true;
        const uint32_t after = spans.empty() ? 0 : spans.back().second;
        uint32_t at = 0;
        for (const Head &h : Heads(lines, kind.recognisers))
            if (h.line > after) {
                at = h.line;
                break;
            }
        out.findings.push_back({ReadingFault::CutStopped, at, 0, e});
    }

    const std::vector<Head> heads = Heads(lines, kind.recognisers);
    auto headIn = [&](uint32_t first, uint32_t last) {
        return std::find_if(heads.begin(), heads.end(),
                            [&](const Head &h) { return h.line >= first && h.line <= last; });
    };
    // A head inside another procedure's record: the one before it has no end of its own.
    // The branches of an #If may both hold the same procedure's head: not that.
    for (const auto &[first, last] : spans) {
        auto own = headIn(first, last);
        if (own == heads.end()) continue;
        for (auto h = own + 1; h != heads.end() && h->line <= last; ++h)
            if (h->name != own->name) {
                Add(out.findings, {ReadingFault::HeadWithoutEnd, own->line, h->line, {}});
                break;
            }
        if (last > n) Add(out.findings, {ReadingFault::HeadWithoutEnd, own->line, 0, {}});
    }
    if (stopped) return out;
    // A head in no record at all lies in a design block the cut took up to a line
    // beginning with "End" (a procedure's end line), or to the module's end.
    const bool blocks = (kind.recognisers & engine::kRecBegin) != 0;
    auto blockBefore = [&](uint32_t line) -> uint32_t {
        uint32_t after = 0;
        for (const auto &[first, last] : spans)
            if (last < line) after = std::max(after, last);
        for (uint32_t l = line; l > after + 1; --l)
            if (com::StartsWithLower(TextView(lines[l - 2]), "begin")) return l - 1;
        return 0;
    };
    for (const Head &h : heads) {
        const bool read = std::any_of(spans.begin(), spans.end(), [&](const auto &s) {
            return h.line >= s.first && h.line <= s.second;
        });
        if (read || !blocks) continue;
        if (const uint32_t b = blockBefore(h.line))
            Add(out.findings, {ReadingFault::BlockWithoutEnd, b, h.line, {}});
    }
    const bool headOpen =
        std::any_of(spans.begin(), spans.end(), [&](const auto &s) { return s.second > n; });
    if (!probeReached && !headOpen && blocks)
        if (const uint32_t b = blockBefore(n + 1))
            Add(out.findings, {ReadingFault::BlockWithoutEnd, b, 0, {}});
    std::sort(out.findings.begin(), out.findings.end(),
              [](const ReadingFinding &a, const ReadingFinding &b) { return a.line < b.line; });
    return out;
}

} // namespace qm::xref
