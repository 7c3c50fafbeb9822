// libFuzzer target: the cross-reference index over any text, read as a standard
// module and a class of one project (a line "'@@" parts the two; without one both
// hold the whole text). Whatever the text, every reference stands on a name of its
// symbol's name, find usages finds exactly the references to a symbol, the symbol
// at a reference is its target, and the same text again changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine_common/xref/call_graph.h"
#include "engine_common/xref/index.h"
#include "engine_common/xref/listing.h"
#include "engine_common/xref/metrics.h"
#include "engine_common/xref/usage.h"
#include "platform/system/codepage.h"
#include "platform/system/lines.h"
#include "platform/system/source_text.h"

namespace {

using namespace qm;

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckReferences(const xref::Index &index) {
    for (uint32_t m = 0; m < index.ModuleCount(); ++m) {
        std::span<const com::Text> lines = index.Lines(m);
        for (const xref::Reference &r : index.References(m)) {
            Check(r.line >= 1 && r.line <= lines.size() && r.col >= 1);
            const com::TextView line = lines[r.line - 1];
            Check(r.col - 1 + r.length <= line.size());
            const com::TextView name = index.NameText(index.At(r.target).name);
            if (r.length < UINT16_MAX) // longer names have their length cut to 16 bits
                Check(xref::Folded(line.substr(r.col - 1, r.length)) == name);
            Check(index.SymbolAt(m, r.line, r.col) == r.target);
        }
    }
    for (uint32_t m = 0; m < index.ModuleCount(); ++m) {
        for (uint32_t i = 0; i < index.Symbols(m).size(); ++i) {
            const xref::SymbolId id{m, i};
            size_t everywhere = 0;
            for (uint32_t o = 0; o < index.ModuleCount(); ++o)
                for (const xref::Reference &r : index.References(o))
                    everywhere += r.target == index.Canonical(id);
            Check(index.Usages(id).size() == everywhere);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const sys::SourceText detected = sys::DetectSource(bytes, 932);
    std::vector<com::Text> first, second;
    bool parted = false;
    for (std::string_view l : sys::SplitLines(detected.Bytes(bytes))) {
        if (l == "'@@") {
            parted = true;
            continue;
        }
        (parted ? second : first).push_back(sys::Decode(l, detected.codePage));
    }
    if (!parted) second = first;
    const xref::Host host = size % 2 ? xref::Host::Workbook : xref::Host::VbProject;
    xref::Index index(host, xref::IndexOptions{1});
    index.Build({xref::ModuleSource{u"A", com::ComponentType::Standard, first},
                 xref::ModuleSource{u"B", com::ComponentType::Class, second}});
    CheckReferences(index);
    (void)xref::ComputeMetrics(index);
    (void)xref::ClassifyProcedures(index);
    (void)xref::CallGraphDot(index);
    const std::string before = xref::ReferenceListing(index);
    index.UpdateModuleText(1, second);
    Check(xref::ReferenceListing(index) == before);
    return 0;
}
