/*
 * Opens two projects, reads a snapshot of each, compares them and prints the result as text or as
 * one JSON object. DiffProjects runs these steps in order and turns the outcome into an exit
 * status. Both writers take the same Comparison and append to the buffer of one Output, spilling
 * as they go, so the rest must be flushed at the end. Modules that could not be read are named on
 * standard error before the comparison is written; they raise the status without stopping it.
 */
#include "tools/qmdump/diff_command.h"

#include <cstdio>

#include "client/compare/comparison.h"
#include "tools/qmdump/json_text.h"
#include "tools/qmdump/opened_project.h"
#include "tools/qmdump/output.h"
#include "tools/qmdump/terminal_text.h"

namespace qm::qmdump {
namespace {

using client::compare::Comparison;
using client::compare::ModulePair;
using client::compare::PairStatus;
using client::compare::ProcPair;
using client::compare::ProjectSnapshot;

// "(General)" for the declarations, else the head's keyword.
std::string KindName(const client::compare::ProcSnapshot &p) {
    // WriteJson puts this between quotes as it stands, so it must hold nothing that JSON escapes.
    return p.kind.IsGeneral() ? "(General)" : com::ToUtf8(p.kind.Keyword());
}

// Pads with blanks up to `width` bytes and never cuts: a five-byte word padded to 9 gets four
// blanks, a ten-byte one stays as it is.
void PadTo(std::string &s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
}

// Goes over the modules twice, so the whole summary stands before the first diff.
void WriteText(const Comparison &c, Output &out) {
    // A line per module, then one per procedure that is not the same.
    for (const ModulePair &m : c.modules) {
        std::string line(client::compare::StatusName(m.status));
        PadTo(line, 9);
        AppendTerminalText(line, m.Name());
        if (m.renamedFrom) {
            line += " (renamed from ";
            AppendTerminalText(line, *m.renamedFrom);
            line += ")";
        }
        out.Put(line + "\n");
        for (const ProcPair &p : m.procedures) {
            if (p.status == PairStatus::Same) continue;
            std::string pl = "  " + std::string(client::compare::StatusName(p.status));
            // The two blanks of indentation count here: 11 is 2 plus the 9 of a module's line.
            PadTo(pl, 11);
            AppendTerminalText(pl, client::compare::ProcTitle(p.Either()));
            if (p.movedFrom) {
                pl += " (from ";
                AppendTerminalText(pl, *p.movedFrom);
                pl += ")";
            }
            out.Put(pl + "\n");
        }
    }
    for (const ModulePair &m : c.modules)
        for (const ProcPair &p : m.procedures) {
            // Asks about the text, not the status tested above, so a pair listed in the summary
            // gets a diff only if its text differs.
            if (!p.TextDiffers()) continue;
            std::string &s = out.buf();
            s += "\n";
            AppendTerminalLines(s, client::compare::PairDiff(m, p));
            out.Spill();
        }
}

// Spill runs in the middle of the object, so whatever is appended must already be in its final
// form: nothing can be taken back later.
void WriteJson(const Comparison &c, const ProjectSnapshot &a, const ProjectSnapshot &b,
               Output &out) {
    std::string &s = out.buf();
    s += "{\"a\": " + JsonString(a.file) + ", \"b\": " + JsonString(b.file) + ", \"modules\": [";
    bool firstModule = true;
    for (const ModulePair &m : c.modules) {
        // The comma goes before each element but the first, so none trails; `first` below does the
        // same and starts anew for each module.
        if (!firstModule) s += ", ";
        firstModule = false;
        s += "{\"name\": ";
        AppendJsonString(s, m.Name());
        s += ", \"status\": \"" + std::string(client::compare::StatusName(m.status)) + "\"";
        if (m.renamedFrom) {
            s += ", \"renamedFrom\": ";
            AppendJsonString(s, *m.renamedFrom);
        }
        // A side whose reading stopped: the comparison is of what was read.
        for (const auto &[side, key] : {std::pair{m.a, "errorA"}, std::pair{m.b, "errorB"}})
            if (side && side->error)
                s += ", \"" + std::string(key) + "\": " + ErrorJson(*side->error);
        s += ", \"procedures\": [";
        bool first = true;
        for (const ProcPair &p : m.procedures) {
            if (!first) s += ", ";
            first = false;
            s += "{\"name\": ";
            AppendJsonString(s, p.Either().name);
            s += ", \"kind\": \"" + KindName(p.Either()) + "\", \"status\": \"" +
                 std::string(client::compare::StatusName(p.status)) + "\"";
            if (p.movedFrom) {
                s += ", \"movedFrom\": ";
                AppendJsonString(s, *p.movedFrom);
            }
            s += ", \"diff\": ";
            // The key is there for each procedure, with an empty string where the text is the
            // same. The diff is UTF-8 and goes back to UTF-16 because AppendJsonString takes that.
            AppendJsonString(s, p.TextDiffers() ? com::FromUtf8(client::compare::PairDiff(m, p))
                                                : com::Text());
            s += "}";
            out.Spill();
        }
        s += "]}";
    }
    s += "]}\n";
}

// Goes through all the modules rather than stopping at the first error, so each unreadable one
// gets its line.
bool ReadFailed(const ProjectSnapshot &s) {
    bool failed = false;
    for (const client::compare::ModuleSnapshot &m : s.modules)
        if (m.error) {
            std::fprintf(stderr, "qmdump: %s: %s: %s\n", TerminalText(s.file).c_str(),
                         TerminalText(m.name).c_str(), ErrorLine(*m.error).c_str());
            failed = true;
        }
    return failed;
}

} // namespace

int DiffProjects(const com::Text &fileA, const com::Text &fileB, bool allComponents, bool json,
                 const client::compare::CompareOptions &options) {
    // Errors of opening go to standard error, never into the comparison's JSON.
    // Both are open at once: a module whose file is the same on both sides is cut
    // once, and not at all for the summary, which lists no same procedure.
    const OpenResult openA = OpenProject(fileA, allComponents, false);
    // The status is diff's trouble, not the one OpenProject gives, as 1 would tell the caller that
    // the projects differ.
    if (!openA.opened) {
        CloseMessages();
        return kDiffTrouble;
    }
    const OpenResult openB = OpenProject(fileB, allComponents, false);
    if (!openB.opened) {
        CloseMessages();
        return kDiffTrouble;
    }
    // JSON needs the same procedures too, since WriteJson writes an entry for each pair while
    // WriteText skips them.
    auto [a, b] = client::compare::ReadForComparison(openA.opened->walk, openA.opened->file,
                                                     openB.opened->walk, openB.opened->file,
                                                     /*sameProcedures=*/json);
    CloseMessages();
    const bool failedA = ReadFailed(a); // both say what they could not read
    // ReadFailed(b) stands first because || stops at a true left side: with failedA there, b's
    // errors would go unprinted whenever a had one.
    const bool failed = ReadFailed(b) || failedA;
    const Comparison c = client::compare::Compare(a, b, options);
    Output out;
    if (json)
        WriteJson(c, a, b, out);
    else
        WriteText(c, out);
    out.Flush();
    // Trouble outranks a difference: one unreadable module beside three changed ones gives 2, with
    // the comparison written all the same.
    if (failed) return kDiffTrouble;
    return c.Differs() ? kDiffDiffers : kDiffSame;
}

} // namespace qm::qmdump
