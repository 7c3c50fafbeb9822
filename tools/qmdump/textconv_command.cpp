/*
 * Writes a project's code as plain text, each code under a "' ==== " heading line. WriteTextconv
 * walks a single project directly and a group member by member, with the member's title as prefix.
 * A code or member that fails leaves an error line in its place and the rest still follows.
 */
#include "tools/qmdump/textconv_command.h"

#include <new>

#include "client/module_export.h"
#include "tools/qmdump/terminal_text.h"

namespace qm::qmdump {
namespace {

using client::CodeWalk;

void WriteCodes(const CodeWalk &walk, const com::Text &prefix, Output &out) {
    const int32_t count = walk.CodesCount();
    for (int32_t i = 1; i <= count; ++i) {
        // This is the Output's own buffer. Error flushes and clears it but keeps the same string,
        // so the handlers add their line first and it is written before the message on standard
        // error.
        std::string &s = out.buf();
        try {
            // Both reads come before anything is appended, so a failure here leaves just the error
            // line, with no heading.
            const client::CodeInfo code = walk.Code(i);
            const client::ModuleCode module = client::CodeOfModule(code, walk.Type());
            // The name as a terminal may show it (git shows this text); the code as it is.
            s += "' ==== " + TerminalText(prefix + module.name) + " (" +
                 std::string(
                     com::ComponentName(code.component.value_or(com::ComponentType::Standard))) +
                 ")\n";
            for (const com::Text &line : module.lines) {
                s += com::ToUtf8(line);
                s += '\n';
            }
        } catch (const com::Error &e) {
            // Only the number and source: a description may name a temporary path.
            s += "' ==== error " + std::to_string(e.number()) + " (" + com::ToUtf8(e.source()) +
                 ")\n";
            out.Error(prefix + CodeLabel(i), ErrorLine(e));
        } catch (const std::bad_alloc &) {
            s += "' ==== error 7\n";
            out.Error(CodeLabel(i), ErrorLine(OutOfMemory()));
        }
        // Checked after each code, so the buffer can hold a whole module before it is written.
        out.Spill();
    }
}

} // namespace

int WriteTextconv(const OpenedProject &opened, Output &out) {
    if (opened.walk.Type() != com::ProjectType::VbGroup) {
        WriteCodes(opened.walk, {}, out);
        return kExitOk;
    }
    for (const CodeWalk::Member &m : opened.walk.Members()) {
        const com::Text prefix = u"[" + m.fileTitle + u"] ";
        // An unreadable member gets one line, such as "' ==== [Title] error 7", and has no codes
        // to walk.
        if (m.error) {
            out.Put("' ==== " + TerminalText(prefix) + "error " +
                    std::to_string(m.error->number()) + "\n");
            continue;
        }
        WriteCodes(m.Walk(), prefix, out);
    }
    // Errors in single codes or members show in the text and do not change the exit status.
    return kExitOk;
}

} // namespace qm::qmdump
