// qmdump: lists the codes and procedures of a project without a display, opening
// the file exactly as the viewer does (full path, CProject, Analyze, then each code).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/compare/compare_options.h"
#include "client/file_helpers.h"
#include "client/translation_file.h"
#include "platform/system/codepage.h"
#include "platform/system/folders.h"
#include "platform/system/native_path.h"
#include "tools/qmdump/cut_short.h"
#include "tools/qmdump/diff_command.h"
#include "tools/qmdump/export_command.h"
#include "tools/qmdump/listing.h"
#include "tools/qmdump/opened_project.h"
#include "tools/qmdump/options.h"
#include "tools/qmdump/output.h"
#include "tools/qmdump/tags_command.h"
#include "tools/qmdump/terminal_text.h"
#include "tools/qmdump/textconv_command.h"
#include "tools/qmdump/walk_command.h"
#include "tools/qmdump/xref_command.h"

namespace {

using namespace qm::qmdump;

// Goes to standard output for --help and to standard error for bad usage. The adjacent literals
// join into one string, so each line carries its own line break.
constexpr const char *kUsage =
    "usage: qmdump [--all-components] [--json | --ctags [-o TAGS]] [--codepage N] FILE\n"
    "       qmdump [--all-components] --export DIR [--encoding ansi|utf-8] [--force]\n"
    "              [--ctags [-o TAGS]] FILE\n"
    "       qmdump --diff [--json] [--ignore-space] [--ignore-case] A B\n"
    "       qmdump --textconv FILE\n"
    "       qmdump --xref | --callers NAME | --callees NAME | --metrics [--json | --csv]\n"
    "              | --dot FILE\n"
    "       qmdump [-r] [-j N] [--json | --textconv | --export DIR] FILE|FOLDER...\n"
    "  FILE is a VB project (.vbp, .mak), a project group (.vbg) or a workbook (.xls,\n"
    "  .xla, .xlt, .xlsm, .xlam, .xltm, .xlsb). Prints each code and, indented, its\n"
    "  procedures (a group: each project under a line \"[project file]\");\n"
    "  --json prints one JSON object with every procedure's kind and text instead;\n"
    "  --ctags writes a tags file for editors (Universal Ctags format) to TAGS or\n"
    "  standard output, its file names relative to the tags file's folder;\n"
    "  --all-components lists a workbook's class modules, forms and document modules\n"
    "  too, in the project's order;\n"
    "  --codepage N reads sources that are neither marked nor UTF-8 in code page N\n"
    "  (default 932, or QUILLMAP_ACP);\n"
    "  --export DIR writes every module into DIR as the VBA editor exports it\n"
    "  (Name.bas, Name.cls, Name.frm), in UTF-8 or, with --encoding ansi, the ANSI\n"
    "  code page, and prints each file written; a file already there is kept\n"
    "  unless --force; with --ctags the tags point into those files (TAGS, or DIR/tags).\n"
    "  --diff compares two versions (any two files of the kinds above), every\n"
    "  component: a line per module and per changed procedure, then unified diffs;\n"
    "  --ignore-space leaves out blanks at line ends and indentation, --ignore-case\n"
    "  the letter case of names and keywords (not of strings and comments);\n"
    "  exit status 0 the same, 1 different, 2 trouble.\n"
    "  --textconv prints every module's code, each after \"' ==== Name (kind)\", for\n"
    "  git's textconv.\n"
    "  --xref prints every symbol and reference of the project as JSON; --callers and\n"
    "  --callees NAME (Module.Procedure or a bare name) print a line per call,\n"
    "  \"Module.Procedure:line\" of the other end and the line of the call;\n"
    "  --metrics a table of every procedure's figures (--json, --csv); --dot the call\n"
    "  graph in Graphviz DOT. They read every component of a workbook.\n"
    "  Several files, or folders (walked with -r), are read in parallel, every file\n"
    "  that holds VB or VBA code; each file's result is written as it finishes (JSON:\n"
    "  one object per line), a summary on standard error; --export writes each\n"
    "  file's modules into a folder named after it; -j N reads in N worker\n"
    "  processes (default: one per core).\n"
    "  Exit status: 0 done, 1 the project could not be read or the listing not written,\n"
    "  2 no such file or bad usage.\n";

// Why a code page given by number is not taken, naming the value.
std::string CodePageRefusal(const qm::com::Text &value) {
    // Called once a page has been refused, to find the reason. A number in range that the system
    // knows must have failed on its ASCII half; anything else, such as "abc" or 70000, is reported
    // as unknown.
    const std::string shown = TerminalText(value);
    const std::string digits = qm::com::ToUtf8(value); // `end` points into it
    char *end = nullptr;
    // Parsed as a long so that the range can be checked before the value is narrowed to int.
    const long cp = std::strtol(digits.c_str(), &end, 10);
    if (!value.empty() && *end == '\0' && cp > 0 && cp <= 65535 &&
        qm::sys::CodePageKnown(static_cast<int>(cp)))
        return "code page " + shown +
               " does not read ASCII as ASCII (an EBCDIC page?): a project's files read in it "
               "hold nothing; give one whose first 128 characters are ASCII (932, 1252, ...)";
    return "unknown code page " + shown;
}

// Exporting is not among these because it can go together with Ctags; Request holds it, and the
// cross-reference forms, in members of their own.
enum class Form { Text, Json, Ctags, Textconv };

// What is to be done with one file. The two char pointers are borrowed, from argv or from a string
// of the walk, and must outlive the Dump call that reads them.
struct Request {
    Form form = Form::Text;
    const char *outFile = nullptr;   // -o
    bool allComponents = false;      // --all-components
    const char *exportDir = nullptr; // --export DIR
    qm::client::ExportOptions exportOptions;
    std::optional<XrefRequest> xref; // --xref, --callers, --callees, --metrics, --dot
};

// --xref, --callers NAME, --callees NAME, --metrics, --dot: the request, its NAME taken.
std::optional<XrefRequest> XrefOption(std::string_view arg, int &i, int argc, char **argv) {
    // Gives nothing for any other argument, and main then goes on to its next test. --callers or
    // --callees as the last argument also gives nothing, and so ends in the usage text.
    XrefRequest r;
    if (arg == "--xref") {
        r.form = XrefForm::Xref;
    } else if (arg == "--metrics") {
        r.form = XrefForm::Metrics;
    } else if (arg == "--dot") {
        r.form = XrefForm::Dot;
    } else if ((arg == "--callers" || arg == "--callees") && i + 1 < argc) {
        r.form = arg == "--callers" ? XrefForm::Callers : XrefForm::Callees;
        // `i` is the caller's own index: moving it here keeps main's loop from reading NAME as a
        // file.
        r.name = qm::sys::FromNativePath(argv[++i]);
    } else {
        return std::nullopt;
    }
    return r;
}

// Does the whole work for one file: settles the output paths, opens the project, exports if asked,
// then writes at most one further form. When the project cannot be opened, `counts` is left
// untouched.
int Dump(const qm::com::Text &argument, const Request &request, FileCounts *counts = nullptr) {
    const Form form = request.form;
    // Made before the move to the project's folder: a relative -o is the caller's.
    std::error_code ec;
    // lexically_normal works on the path's text alone, turning "/w/a/../out" into "/w/out", so the
    // folder need not exist yet.
    const std::filesystem::path exportFolder =
        request.exportDir ? std::filesystem::absolute(request.exportDir, ec).lexically_normal()
                          : std::filesystem::path();
    // Tags of exported modules go beside them unless -o says otherwise.
    TagsRequest tags;
    // Three cases: -o names the file; --export out without -o gives out/tags; with neither the
    // path stays empty, which stands for standard output.
    tags.file = request.outFile ? std::filesystem::absolute(request.outFile, ec).lexically_normal()
                : request.exportDir ? exportFolder / "tags"
                                    : std::filesystem::path();
    // The folder that the tags' file names are relative to: for -o /w/t/tags it is /w/t, for
    // standard output the folder current now, so it must be read before the project is opened.
    tags.folder = tags.file.empty() ? std::filesystem::current_path(ec) : tags.file.parent_path();
    tags.ansi = request.exportOptions.ansi;
    tags.besideExport = request.exportDir && !request.outFile;
    tags.force = request.exportOptions.force;

    const OpenResult open = OpenProject(argument, request.allComponents, form == Form::Json);
    // Nothing has been written to Output at this point, so there is nothing to flush.
    if (!open.opened) return open.status;
    const OpenedProject &opened = *open.opened;
    struct Counted {
        const OpenedProject &opened;
        FileCounts *counts;
        ~Counted() {
            try {
                if (counts) *counts = CountCodes(opened);
            } catch (...) {
                // The summary counts what it can; the listing is written already.
            }
        }
    } counted{opened, counts};

    // Everything from here on is destroyed before `counted`, so on each return the counting comes
    // last, while `open`, declared above it, still holds the project.
    int status = kExitOk;
    Output out;
    std::vector<qm::client::ExportedModule> exported;
    if (request.exportDir) {
        // The list of exported modules is asked for only when tags will be made from it.
        status = ExportAll(opened, exportFolder, request.exportOptions, out,
                           form == Form::Ctags ? &exported : nullptr);
        // The names of the exported files go out before any tags are written.
        out.Flush();
        // Points at a local of this function, which lives until WriteTags has returned.
        tags.exported = &exported;
        // An export without --ctags is finished here. So is one with a failed module: no tags are
        // written for a partly exported project.
        if (form != Form::Ctags || status != kExitOk) {
            CloseMessages();
            return status;
        }
    }
    // Tested ahead of the form, because a cross-reference request also carries a form, Json or
    // Text, that would otherwise lead to the plain listing.
    if (request.xref)
        status = WriteXrefForm(opened, *request.xref, out);
    else if (form == Form::Ctags)
        status = WriteTags(opened, tags, out);
    else if (form == Form::Textconv)
        status = WriteTextconv(opened, out);
    else
        status = WriteListing(opened, form == Form::Json, out);
    out.Flush();
    CloseMessages();
    return status;
}

// Many files: each read in a worker as Dump reads it alone, its modules exported
// into a folder of its own.
int Walk(const std::vector<qm::com::Text> &roots, bool recursive, unsigned workers,
         const Request &request) {
    // Turns the request into a walk's settings and passes Dump as the work for each file. Zero
    // workers means that -j was not given.
    WalkRequest walk;
    walk.recursive = recursive;
    walk.workers = workers;
    // Ctags has no counterpart here: main refuses it for a walk before calling this.
    walk.form = request.exportDir                ? WalkForm::Export
                : request.form == Form::Json     ? WalkForm::Json
                : request.form == Form::Textconv ? WalkForm::Textconv
                                                 : WalkForm::Text;
    std::error_code ec;
    if (request.exportDir)
        walk.exportRoot =
            std::filesystem::absolute(request.exportDir, ec).lexically_normal().string();
    // The callback uses `request` by reference, so it must not be called after Walk has returned.
    return WalkFiles(
        roots, walk,
        [&](const qm::client::FoundFile &file, const std::string &exportDir, FileCounts &counts) {
            // Each file gets its own copy, so pointing exportDir at that file's folder leaves the
            // shared request as it was.
            Request one = request;
            // Set only when exporting: Dump takes any non-null exportDir as an order to export.
            // The pointer is borrowed from the callback's argument, which outlives the Dump call
            // below.
            if (request.exportDir) one.exportDir = exportDir.c_str();
            return Dump(file.path, one, &counts);
        });
}

} // namespace

// Works in three stages: read the arguments, refuse combinations that make no sense, then run a
// comparison, a single dump or a walk. No project is opened before the second stage is over.
int main(int argc, char **argv) {
    // Its own lines are English; what comes from the engines and the project wrapper
    // follows the interface's language, as in the viewer.
    qm::client::UseTranslationFile(qm::sys::ProgramFolder());
    bool json = false, ctags = false, encoding = false, diff = false, textconv = false;
    // Keeps the warning about QUILLMAP_ACP quiet when the command line has set a page itself.
    bool codePageGiven = false;
    bool recursive = false, csv = false;
    std::optional<XrefRequest> xref;
    unsigned workers = 0;
    qm::client::compare::CompareOptions compare;
    Request request;
    std::vector<const char *> files;
    // Most switches are tested together with "not yet given", so a repeat falls through the chain:
    // a second --json reaches the test for unknown \"--\" arguments and ends in the usage text.
    // --codepage and -j may be repeated, and the last one counts.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--json" && !json) {
            json = true;
        } else if (arg == "--ctags" && !ctags) {
            ctags = true;
        } else if (arg == "--diff" && !diff) {
            diff = true;
        } else if (arg == "--ignore-space" && !compare.ignoreSpace) {
            compare.ignoreSpace = true;
        } else if (arg == "--ignore-case" && !compare.ignoreCase) {
            compare.ignoreCase = true;
        } else if (arg == "--textconv" && !textconv) {
            textconv = true;
        } else if (std::optional<XrefRequest> x = XrefOption(arg, i, argc, argv); x && !xref) {
            // A second form, as in --xref --dot, does not get here: it falls through to the usage
            // text, so a run has one form at most.
            xref = x;
        } else if (arg == "--csv" && !csv) {
            csv = true;
        } else if ((arg == "-r" || arg == "--recursive") && !recursive) {
            recursive = true;
        } else if ((arg == "-j" || arg == "--jobs") && i + 1 < argc) {
            // Worker processes of a walk; one per core by default.
            char *end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // "8x" fails because parsing stops at the x, an empty argument because it parses as 0.
            // The upper bound also catches a number too big for a long, which strtol gives as its
            // largest value.
            if (*end != '\0' || n < 1 || n > 1024) {
                std::fprintf(stderr, "qmdump: bad number of jobs %s\n", argv[i]);
                return kExitUsage;
            }
            workers = static_cast<unsigned>(n);
        } else if (arg == "--all-components" && !request.allComponents) {
            request.allComponents = true;
        } else if (arg == "-o" && !request.outFile && i + 1 < argc) {
            request.outFile = argv[++i];
        } else if (arg == "--export" && !request.exportDir && i + 1 < argc) {
            request.exportDir = argv[++i];
        } else if (arg == "--force" && !request.exportOptions.force) {
            request.exportOptions.force = true;
        } else if (arg == "--encoding" && !encoding && i + 1 < argc) {
            const std::string_view value = argv[++i];
            if (value != "ansi" && value != "utf-8" && value != "utf8") {
                std::fprintf(stderr, "qmdump: unknown encoding %s (ansi or utf-8)\n",
                             TerminalText(qm::sys::FromNativePath(argv[i])).c_str());
                return kExitUsage;
            }
            // Both spellings of UTF-8 leave this false, which is why the next line notes
            // separately that --encoding was given: without --export it is refused whatever its
            // value.
            request.exportOptions.ansi = value == "ansi";
            encoding = true;
        } else if (arg == "--codepage" && i + 1 < argc) {
            // The ANSI code page of sources with no byte-order mark that are not UTF-8.
            const std::string value = argv[++i];
            char *end = nullptr;
            // The page is set while the arguments are still being read, and only after the text
            // and range tests have passed: 1252 gets as far as SetAnsiCodePage, "932x" and 70000
            // do not.
            const long cp = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || cp <= 0 || cp > 65535 ||
                !qm::sys::SetAnsiCodePage(static_cast<int>(cp))) {
                std::fprintf(stderr, "qmdump: %s\n",
                             CodePageRefusal(qm::sys::FromNativePath(value)).c_str());
                return kExitUsage;
            }
            codePageGiven = true;
        } else if (arg == "--help" || arg == "-h") {
            // Takes effect where it stands: a bad argument before it ends the run first, and those
            // after it are not looked at.
            std::fputs(kUsage, stdout);
            return kExitOk;
        } else if (arg.starts_with("--") || qm::qmdump::IsOption(arg)) {
            // A file whose own name begins with "--" ends here too; written as a path, such as
            // ./--name, it does not match that test.
            std::fputs(kUsage, stderr);
            return kExitUsage;
        } else {
            // These pointers into argv stay good for the whole run. The names become full paths
            // further down.
            files.push_back(argv[i]);
        }
    }
    const bool exporting = request.exportDir != nullptr;
    if (xref) {
        // One file, every component of a workbook: a call from a sheet's module counts.
        if (files.size() != 1 || recursive || ctags || textconv || diff || exporting ||
            request.outFile || encoding || request.exportOptions.force ||
            (csv && (json || xref->form != XrefForm::Metrics)) ||
            (json && xref->form != XrefForm::Metrics && xref->form != XrefForm::Xref)) {
            // Reached for anything but exactly one file, for options of the other modes, for --csv
            // without --metrics, and for --json with a form other than --metrics or --xref.
            std::fputs(kUsage, stderr);
            return kExitUsage;
        }
        // --csv and --json cannot both be set here, so the order of the tests decides nothing.
        xref->table = csv ? TableForm::Csv : json ? TableForm::Json : TableForm::Text;
        // A copy, so the table form has to be set before this line.
        request.xref = xref;
        request.allComponents = true;
        // --xref prints JSON without being asked, so it counts as JSON from here on. The request's
        // form then becomes Json, which Dump passes on to OpenProject; the writer is still chosen
        // by request.xref.
        json = xref->form == XrefForm::Xref || xref->table == TableForm::Json;
    } else if (csv) {
        // Of all the forms, only the --metrics table has a CSV version.
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    // Both switches default to off and mean something to --diff alone, so either one without it is
    // refused below.
    const bool comparing = compare.ignoreCase || compare.ignoreSpace;
    if (diff) {
        if (files.size() != 2 || ctags || textconv || exporting || recursive || request.outFile ||
            encoding || request.exportOptions.force) {
            std::fputs(kUsage, stderr);
            // Under --diff a status of 1 would read as "the projects differ", so bad usage gives
            // the trouble status.
            return qm::qmdump::kDiffTrouble;
        }
    } else if (files.empty() || comparing || (json && ctags) || (request.outFile && !ctags) ||
               (exporting && json) || (textconv && (json || ctags || exporting)) ||
               (!exporting && (encoding || request.exportOptions.force))) {
        // Besides clashing forms, this catches options without their partner: -o without --ctags,
        // and --encoding or --force without --export.
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    // Unlike a bad --codepage, a refused environment value does not end the run: it is reported,
    // and the page in use is named.
    if (const std::optional<std::string> refused = qm::sys::RefusedEnvironmentCodePage();
        refused && !codePageGiven)
        std::fprintf(stderr, "qmdump: QUILLMAP_ACP: %s; %d is used\n",
                     CodePageRefusal(qm::sys::FromNativePath(*refused)).c_str(),
                     qm::sys::AnsiCodePage());
    // Has to come before the first project is opened, so that the signal is handled by the time a
    // module file is mapped.
    qm::qmdump::MapModulesTakingCutShort();
    try {
        int status = kExitOk;
        // The checks above leave at most one of the three flags set, except under --diff, which
        // does not use the form.
        request.form = textconv ? Form::Textconv
                       : json   ? Form::Json
                                : (ctags ? Form::Ctags : Form::Text);
        // Every name is made a full path before any project moves the current folder.
        std::vector<qm::com::Text> full;
        for (const char *f : files)
            full.push_back(qm::client::strGetFullPathName(qm::sys::FromNativePath(f)));
        // The code of git's textconv is every component's.
        if (textconv) request.allComponents = true;
        if (diff) {
            // Takes nothing from `request`: the components are all compared, with or without
            // --all-components.
            status = qm::qmdump::DiffProjects(full[0], full[1], true, json, compare);
        } else if (files.size() == 1 && !recursive) {
            status = Dump(full[0], request);
        } else if (ctags) {
            // Also reached with a single name when -r is given, since that would be a walk as
            // well.
            std::fputs("qmdump: --ctags reads one file\n", stderr);
            return kExitUsage;
        } else {
            status = Walk(full, recursive, workers, request);
        }
        // A listing that did not reach its file (a full disk) is no success.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "qmdump: the listing could not be written to standard output\n");
            // Replaces only a status of success; one that already reports something else is kept.
            return status == kExitOk ? (diff ? qm::qmdump::kDiffTrouble : kExitProjectError)
                                     : status;
        }
        return status;
    } catch (const std::bad_alloc &) {
        // Memory ran out outside any one code's reading: a message, never an abort.
        std::fflush(stdout);
        std::fprintf(stderr, "qmdump: %s\n", ErrorLine(OutOfMemory()).c_str());
        // Under --diff this too must not be 1, which would claim a difference that was never
        // established.
        return diff ? qm::qmdump::kDiffTrouble : kExitProjectError;
    }
}
