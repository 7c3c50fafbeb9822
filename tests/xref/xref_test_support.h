/*
 * Turns Basic source held in string literals into an Index and reads results back in forms that
 * are easy to compare. Std, Cls, Frm and Doc differ only in the component type they give a module;
 * Build indexes the modules in the order given, and Refs and Sym then query the result.
 */
#pragma once
// Small projects written inline for the cross-reference tests.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine_common/xref/index.h"
#include "engine_common/xref/listing.h"
#include "platform/com/text.h"

namespace xreftest {

using qm::com::ComponentType;
using qm::com::Text;
using qm::xref::Host;
using qm::xref::Index;
using qm::xref::ModuleSource;
using qm::xref::SymbolId;

// The lines of a text written with "\n" between them.
inline std::vector<Text> Lines(std::string_view utf8) {
    // The result has one entry more than the text has "\n": "a\nb" gives two lines, "a\n" gives
    // "a" and an empty one, and an empty text gives one empty line.
    std::vector<Text> out;
    size_t start = 0;
    for (;;) {
        const size_t end = utf8.find('\n', start);
        // For the last line `end` is npos, and substr cuts the oversized length to what is left.
        out.push_back(qm::com::FromUtf8(utf8.substr(start, end - start)));
        // Must come before the step below, where npos + 1 would wrap to 0 and start the text
        // again.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

inline ModuleSource Std(std::string_view name, std::string_view text) {
    return ModuleSource{qm::com::FromUtf8(name), ComponentType::Standard, Lines(text)};
}
inline ModuleSource Cls(std::string_view name, std::string_view text) {
    return ModuleSource{qm::com::FromUtf8(name), ComponentType::Class, Lines(text)};
}
inline ModuleSource Frm(std::string_view name, std::string_view text) {
    return ModuleSource{qm::com::FromUtf8(name), ComponentType::Form, Lines(text)};
}
inline ModuleSource Doc(std::string_view name, std::string_view text) {
    return ModuleSource{qm::com::FromUtf8(name), ComponentType::Document, Lines(text)};
}

inline Index Build(std::vector<ModuleSource> modules, Host host = Host::VbProject) {
    Index index(host, qm::xref::IndexOptions{1});
    index.Build(std::move(modules));
    return index;
}

// Every reference of the project as ReferenceListing writes it, a line each.
inline std::vector<std::string> Refs(const Index &index) {
    std::vector<std::string> out;
    std::istringstream in(qm::xref::ReferenceListing(index));
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The one symbol a "Module.Name" (or "Module.Procedure.Local") names.
inline SymbolId Sym(const Index &index, std::string_view qualified) {
    // "M.P.x" becomes "M", "P", "x": the first part picks the module and the last is the name
    // looked up.
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t dot; (dot = qualified.find('.', start)) != std::string_view::npos; start = dot + 1)
        parts.emplace_back(qualified.substr(start, dot - start));
    parts.emplace_back(qualified.substr(start));
    const std::optional<uint32_t> m = index.FindModule(qm::com::FromUtf8(parts[0]));
    if (!m) return {};
    // A bare module name stands for symbol 0 of that module.
    if (parts.size() == 1) return SymbolId{*m, 0};
    // The lookup is by last name alone, so the full qualified name has to match too; that tells a
    // local "M.P.x" from a module's "M.x". With no match the result is a default SymbolId.
    for (SymbolId s : index.FindSymbols(qm::com::FromUtf8(parts.back())))
        if (s.module == *m && qm::xref::QualifiedName(index, s) == qualified) return s;
    return {};
}

} // namespace xreftest
