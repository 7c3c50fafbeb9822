#pragma once
// The module cut of one analyzer kind: the byte path must agree with the cut
// of the same lines decoded one by one and with itself cut in parts, and every
// result keeps the scanner's rules.

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine_common/module_scanner.h"
#include "platform/com/error.h"
#include "platform/system/codepage.h"
#include "platform/system/lines.h"
#include "platform/system/source_text.h"

namespace qmfuzz {

struct Cut {
    qm::com::Text name;
    int32_t type;
    bool isStatic;
    qm::com::Text text;
    bool operator==(const Cut &) const = default;
};

inline void Check(bool ok) {
    if (!ok) std::abort();
}

inline int32_t CutOne(const qm::engine::AnalyzerKind &kind, const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::vector<Cut> fast, reference;
    int32_t fastError = 0, referenceError = 0;
    auto sink = [](std::vector<Cut> &out) {
        return [&out](qm::com::Text n, qm::com::ProcKind k, qm::com::Text x) {
            out.push_back({std::move(n), k.code(), k.IsStatic(), std::move(x)});
        };
    };
    try {
        qm::engine::CutModuleBytes(bytes, kind, u"F!Analyze", sink(fast));
    } catch (const qm::com::Error &e) {
        fastError = e.number();
    }
    // The reference decodes line by line in the code page the file reading chose for it.
    const qm::sys::SourceText detected = qm::sys::DetectSource(bytes, qm::sys::AnsiCodePage());
    std::vector<qm::com::Text> lines;
    for (std::string_view l : qm::sys::SplitLines(detected.Bytes(bytes)))
        lines.push_back(qm::sys::Decode(l, detected.codePage));
    try {
        qm::engine::CutModuleLines(lines, kind, u"F!Analyze", sink(reference));
    } catch (const qm::com::Error &e) {
        referenceError = e.number();
    }
    Check(fastError == referenceError);
    Check(fast == reference);
    // A large module is cut in parts at once: in three parts it cuts the same.
    std::vector<Cut> inParts;
    int32_t partsError = 0;
    try {
        qm::engine::CutModuleBytesInParts(
            bytes, kind, u"F!Analyze",
            [&inParts](qm::com::Text n, qm::com::ProcKind k, qm::com::Text x,
                       qm::engine::RecordPlace) {
                inParts.push_back({std::move(n), k.code(), k.IsStatic(), std::move(x)});
            },
            3);
    } catch (const qm::com::Error &e) {
        partsError = e.number();
    }
    Check(partsError == fastError);
    Check(inParts == fast);
    if (fastError) {
        Check(fastError == qm::com::err::kInvalidCall);
        for (const Cut &c : fast)
            Check(c.type != 0); // no "(General)" after a failed cut
        return 0;
    }
    Check(!fast.empty() && fast.back().name == u"(General)" && fast.back().type == 0);
    const bool properties = kind.recognisers & qm::engine::kRecProperties;
    size_t total = 0;
    for (size_t i = 0; i < fast.size(); ++i) {
        const Cut &c = fast[i];
        if (i + 1 < fast.size()) {
            Check(c.type >= 1 && c.type <= (properties ? 20 : 8));
            Check(c.isStatic == (((c.type - 1) % 4) == 1 || ((c.type - 1) % 4) == 3));
            Check(c.name.find(u'(') == qm::com::Text::npos);
            Check(c.name.empty() || (c.name.back() != u' ' && c.name.back() != u'\t'));
            Check(!c.text.empty());
        }
        Check(c.text.empty() || c.text.ends_with(u"\r\n"));
        total += c.text.size();
    }
    // No line is in two records: the texts together are never longer than all lines.
    size_t all = 0;
    for (const auto &l : lines)
        all += l.size() + 2;
    Check(total <= all);
    return 0;
}

} // namespace qmfuzz
