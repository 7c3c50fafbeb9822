// qmdump: lists the codes and procedures of a project without a display, opening
// the file exactly as the viewer does (full path, CProject, Analyze, then each code).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/file_helpers.h"
#include "client/file_kinds.h"
#include "client/module_export.h"
#include "client/project.h"
#include "client/translation_file.h"
#include "client/ui_text.h"
#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/message.h"
#include "platform/system/codepage.h"
#include "platform/system/encoded_lines.h"
#include "platform/system/files.h"
#include "platform/system/folders.h"
#include "platform/system/lines.h"
#include "tools/qmdump/ctags.h"
#include "tools/qmdump/cut_short.h"
#include "tools/qmdump/json_text.h"
#include "tools/qmdump/terminal_text.h"

namespace {

using qm::com::Error;
using qm::com::Ref;
using qm::com::Text;
using qm::com::Variant;
using qm::qmdump::JsonString;
using qm::qmdump::TerminalMessage;
using qm::qmdump::TerminalText;

constexpr int kExitOk = 0, kExitProjectError = 1, kExitUsage = 2, kExitNoFile = 2;

constexpr const char *kUsage =
    "usage: qmdump [--all-components] [--json | --ctags [-o TAGS]] [--codepage N] FILE\n"
    "       qmdump [--all-components] --export DIR [--encoding ansi|utf-8] [--force]\n"
    "              [--ctags [-o TAGS]] FILE\n"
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
    "  Exit status: 0 done, 1 the project could not be read or the listing not written,\n"
    "  2 no such file or bad usage.\n";

// Messages of the project wrapper go to standard error.
class StderrMessages : public qm::com::MessageService {
public:
    int Show(qm::com::TextView text, qm::com::TextView caption, int style) override {
        (void)style;
        std::string line = "qmdump: " + TerminalText(caption) + ": " +
                           TerminalMessage(qm::client::TranslateShownLines(text)) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return qm::com::msg::kOk;
    }
};

// Standard output through one reused buffer, written out in large pieces.
// Anything for standard error is written after what came before it here.
class Output {
public:
    ~Output() { Flush(); }
    std::string &buf() { return buf_; }
    void Put(std::string_view s) {
        buf_ += s;
        Spill();
    }
    // Writes the buffer when it has grown large: memory stays bounded however
    // large the module texts.
    void Spill() {
        if (buf_.size() >= kPiece) Flush();
    }
    void Flush() {
        std::fwrite(buf_.data(), 1, buf_.size(), stdout);
        std::fflush(stdout);
        buf_.clear();
    }
    void Error(const std::string &which, const std::string &message) {
        Flush();
        std::fprintf(stderr, "qmdump: %s: %s\n", which.c_str(), message.c_str());
    }

private:
    static constexpr size_t kPiece = 1 << 20;
    std::string buf_;
};

// What an allocation that failed in qmdump's own reading becomes: error 7 of
// the piece being read, as inside the engines' members.
Error OutOfMemory() {
    return qm::com::StdError(qm::com::err::kOutOfMemory, u"qmdump");
}

std::string ErrorJson(const Error &e) {
    return "{\"number\": " + std::to_string(e.number()) +
           ", \"source\": " + JsonString(e.source()) +
           ", \"description\": " + JsonString(e.description()) + "}";
}

// The error for people, its description in the interface's language; the JSON form
// keeps the description as the engine gave it.
std::string ErrorLine(const Error &e) {
    return "error " + std::to_string(e.number()) + " (" + TerminalText(e.source()) +
           "): " + TerminalText(qm::client::TranslateShownLines(e.description()));
}

void AppendOptionalJson(std::string &out, const std::optional<Text> &t) {
    if (t)
        qm::qmdump::AppendJsonString(out, *t);
    else
        out += "null";
}

void AppendNumber(std::string &out, int32_t n) {
    char digits[12];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, r.ptr);
}

// A text member by name, without a copy when the member answers text.
template <class Use> void WithText(const qm::com::Variant &v, Use use) {
    if (v.is(qm::com::VarKind::String))
        use(v.text());
    else
        use(v.ToText());
}

// A property of an engine's object, or nothing from an engine without it
// (error 438); any other error passes.
std::optional<Variant> GetIfAnswered(const Ref<qm::com::Object> &obj, std::string_view member) {
    try {
        return qm::com::Get(obj, member);
    } catch (const Error &e) {
        if (e.number() != qm::com::err::kNoSuchMember) throw;
        return std::nullopt;
    }
}

// A record's text as the bytes of its module file (ProcTextBytes), or nothing:
// for a text given whole, and from an engine without the member, which is then
// asked no more.
Ref<qm::com::Object> TextBytes(const Ref<qm::com::Object> &proc, bool &offered) {
    if (!offered) return nullptr;
    const std::optional<Variant> bytes = GetIfAnswered(proc, "ProcTextBytes");
    offered = bytes.has_value();
    return bytes ? bytes->object() : nullptr;
}

// Every procedure's name of a code in one array, or nothing from an engine
// without the member (which is then read record by record).
std::optional<Variant> ProcedureNames(const Ref<qm::com::Object> &code) {
    std::optional<Variant> names = GetIfAnswered(code, "ProcedureNames");
    if (names && !names->is(qm::com::VarKind::Array)) names.reset();
    return names;
}

// VBComponent.Type as JSON names it.
const char *ComponentName(int32_t type) {
    switch (type) {
    case 1:
        return "standard";
    case 2:
        return "class";
    case 3:
        return "form";
    case 100:
        return "document";
    default:
        return nullptr;
    }
}

// The code's component, or nothing from an engine that does not say.
const char *ComponentOf(const Ref<qm::com::Object> &code) {
    const std::optional<Variant> type = GetIfAnswered(code, "ComponentType");
    return type ? ComponentName(type->ToLong()) : nullptr;
}

// The code at a 1-based position: of the opened project, or of one member of a group.
using CodeAt = std::function<Ref<qm::com::Object>(int32_t)>;

// Reads and writes one code as the file list and the procedure list read it,
// record by record. A failure keeps what was read before it. The text form
// reads only what it prints: the list line and the procedures' names.
void DumpCode(const CodeAt &codeAt, int32_t position, int32_t prjType, bool json, Output &out) {
    using qm::com::Get;
    std::optional<Text> name, fileName, fileTitle;
    const char *component = nullptr;
    std::optional<Error> error;
    Ref<qm::com::Object> obj;
    try {
        obj = codeAt(position);
        if (json || prjType == 2) name = Get(obj, "Name").ToText();
        if (json) fileName = Get(obj, "FileName").ToText();
        if (json || prjType != 2) fileTitle = Get(obj, "FileTitle").ToText();
        if (json) component = ComponentOf(obj);
    } catch (const Error &e) {
        error = e;
    } catch (const std::bad_alloc &) {
        error = OutOfMemory();
    }
    // The file list's line in file-name-only mode.
    const std::optional<Text> &line = prjType == 2 ? name : fileTitle;
    std::string &s = out.buf();
    if (json) {
        s += "{\"position\": " + std::to_string(position) + ", \"name\": ";
        AppendOptionalJson(s, name);
        s += ", \"fileName\": ";
        AppendOptionalJson(s, fileName);
        s += ", \"fileTitle\": ";
        AppendOptionalJson(s, fileTitle);
        s += ", \"component\": ";
        s += component ? "\"" + std::string(component) + "\"" : std::string("null");
        s += ", \"procedures\": [";
    } else if (line) {
        s += TerminalText(*line);
        s += '\n';
    }
    if (!error) {
        size_t recordStart = s.size(); // a record that fails half-written is taken back
        try {
            qm::com::Call(obj, "Analyze");
            const int32_t n = Get(obj, "ProceduresCount").ToLong();
            bool bytesOffered = json;
            auto listName = [&](const Variant &name) {
                WithText(name, [&](const Text &t) {
                    s += "    ";
                    qm::qmdump::AppendTerminalText(s, t);
                    s += '\n';
                });
                out.Spill();
            };
            // The listing's names in one call where the engine answers it.
            const std::optional<Variant> names = json ? std::nullopt : ProcedureNames(obj);
            const bool listed = names && names->array().size() == static_cast<size_t>(n);
            if (listed)
                for (const Variant &name : names->array())
                    listName(name);
            for (int32_t i = listed ? n + 1 : 1; i <= n; ++i) {
                recordStart = s.size();
                Ref<qm::com::Object> proc = Get(obj, "Procedures", {Variant(i)}).ToObject();
                if (!json) {
                    listName(Get(proc, "Name"));
                    continue;
                }
                // Every member is read before the record is written, so a
                // failing one leaves no half-written record.
                const Variant procName = Get(proc, "Name");
                const int32_t type = Get(proc, "ProcType").ToLong();
                // The bytes go straight into JSON, without the UTF-16 text between.
                const Ref<qm::com::Object> bytes = TextBytes(proc, bytesOffered);
                const auto *lines = dynamic_cast<const qm::sys::EncodedLines *>(bytes.get());
                const Variant text = lines ? Variant() : Get(proc, "ProcText");
                const int32_t lineNumber = Get(proc, "LineNumber").ToLong();
                const int32_t lineCount = Get(proc, "LineCount").ToLong();
                if (i > 1) s += ", ";
                s += "{\"name\": ";
                WithText(procName, [&](const Text &t) { qm::qmdump::AppendJsonString(s, t); });
                // Appended piece by piece: one record of thousands, no temporaries.
                s += ", \"type\": ";
                AppendNumber(s, type);
                s += ", \"line\": ";
                AppendNumber(s, lineNumber);
                s += ", \"lines\": ";
                AppendNumber(s, lineCount);
                s += ", \"text\": ";
                if (lines)
                    lines->AppendJson(s);
                else
                    WithText(text, [&](const Text &t) { qm::qmdump::AppendJsonString(s, t); });
                s += '}';
                out.Spill();
            }
        } catch (const Error &e) {
            error = e;
        } catch (const std::bad_alloc &) {
            s.resize(recordStart);
            error = OutOfMemory();
        }
    }
    if (json) {
        s += "], \"error\": " + (error ? ErrorJson(*error) : std::string("null")) + "}";
        out.Spill();
    } else if (error) {
        std::string which = line ? TerminalText(*line) : "code " + std::to_string(position);
        out.Error(which, ErrorLine(*error));
    }
}

// A group: each member as qmdump gives it alone, under a line naming it in the
// text form, or as the JSON object of that project alone.
void DumpGroup(qm::client::CProject &group, const Text &file, bool json, Output &out) {
    using qm::com::Get;
    if (json) out.Put("{\"file\": " + JsonString(file) + ", \"prjType\": 3, \"projects\": [");
    const int32_t n = group.ProjectsCount();
    for (int32_t p = 1; p <= n; ++p) {
        Ref<qm::com::Object> member = group.Projects(p);
        const Text name = Get(member, "FileName").ToText();
        if (json && p > 1) out.Put(", ");
        if (!json) out.Put("[" + qm::com::ToUtf8(Get(member, "FileTitle").ToText()) + "]\n");
        if (const std::optional<Error> e = group.ProjectError(p)) {
            if (json)
                out.Put("{\"file\": " + JsonString(name) + ", \"error\": " + ErrorJson(*e) + "}");
            else
                out.Error(qm::com::ToUtf8(name), ErrorLine(*e));
            continue;
        }
        const CodeAt codeAt = [&](int32_t i) {
            return Get(member, "Codes", {Variant(i)}).object();
        };
        const int32_t count = Get(member, "CodesCount").ToLong();
        if (json) out.Put("{\"file\": " + JsonString(name) + ", \"prjType\": 1, \"codes\": [");
        for (int32_t i = 1; i <= count; ++i) {
            if (json && i > 1) out.Put(", ");
            DumpCode(codeAt, i, 1, json, out);
        }
        if (json) out.Put("]}");
    }
    if (json) out.Put("]}\n");
}

// The Excel engine exports module sheets into the work folder, which the viewer's
// start makes. qmdump makes it too but never empties it: a running viewer may
// still read its exports there later.
void EnsureWorkFolder() {
    std::error_code ec;
    std::filesystem::create_directories(
        qm::sys::NativePath(qm::sys::WorkFolderFor(qm::sys::ProgramFolder())), ec);
}

enum class Form { Text, Json, Ctags };

// One code's procedures for the tags file. The module is named by its sheet in
// a workbook and by its file's title without the ending in a VB project; its
// file relative to the tags file's folder.
qm::qmdump::TagModule ReadTags(const CodeAt &codeAt, int32_t position, int32_t prjType,
                               const std::filesystem::path &tagsFolder, Output &out) {
    using qm::com::Get;
    qm::qmdump::TagModule m;
    std::string which = "code " + std::to_string(position);
    try {
        Ref<qm::com::Object> obj = codeAt(position);
        const Text fileName = Get(obj, "FileName").ToText();
        if (prjType == 2) {
            m.module = Get(obj, "Name").ToText();
        } else {
            m.module = Get(obj, "FileTitle").ToText();
            const size_t dot = m.module.rfind(u'.');
            if (dot != Text::npos && dot > 0) m.module.resize(dot);
        }
        which = TerminalText(prjType == 2 ? m.module : Get(obj, "FileTitle").ToText());
        const std::filesystem::path file = qm::sys::NativePath(fileName);
        const std::filesystem::path rel = file.lexically_relative(tagsFolder);
        m.file = qm::com::ToUtf8(qm::sys::FromNativePath((rel.empty() ? file : rel).string()));
        qm::com::Call(obj, "Analyze");
        const int32_t n = Get(obj, "ProceduresCount").ToLong();
        for (int32_t i = 1; i <= n; ++i) {
            Ref<qm::com::Object> proc = Get(obj, "Procedures", {Variant(i)}).ToObject();
            m.procedures.push_back({Get(proc, "Name").ToText(), Get(proc, "ProcType").ToLong(),
                                    Get(proc, "ProcText").ToText(),
                                    Get(proc, "LineNumber").ToLong()});
        }
    } catch (const Error &e) {
        out.Error(which, ErrorLine(e));
    } catch (const std::bad_alloc &) {
        m.procedures.clear();
        out.Error(which, ErrorLine(OutOfMemory()));
    }
    return m;
}

// The tags of a module point into its export instead, at the export's own lines.
void PointAtExport(qm::qmdump::TagModule &m, const Text &path,
                   const std::filesystem::path &tagsFolder, bool ansi) {
    const std::filesystem::path file = qm::sys::NativePath(path);
    const std::filesystem::path rel = file.lexically_relative(tagsFolder);
    m.file = qm::com::ToUtf8(qm::sys::FromNativePath((rel.empty() ? file : rel).string()));
    try {
        std::string bytes = qm::sys::ReadFileBytes(path, u"qmdump");
        if (!ansi && bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
        std::vector<Text> lines;
        for (std::string_view l : qm::sys::SplitLines(bytes))
            lines.push_back(ansi ? qm::sys::DecodeAnsi(l) : qm::com::FromUtf8(l));
        qm::qmdump::PlaceInCopy(m, lines);
    } catch (const Error &) {
        // Unreadable just after it was written: the lines stay the module's.
    }
}

bool WriteTags(const std::string &bytes, const std::filesystem::path &tagsFile) {
    try {
        qm::sys::WriteFileBytes(qm::sys::FromNativePath(tagsFile.string()), bytes, u"qmdump");
        return true;
    } catch (const Error &e) {
        std::fprintf(stderr, "qmdump: %s: %s\n",
                     TerminalText(qm::sys::FromNativePath(tagsFile.string())).c_str(),
                     ErrorLine(e).c_str());
        return false;
    }
}

struct Request {
    Form form = Form::Text;
    const char *outFile = nullptr;   // -o
    bool allComponents = false;      // --all-components
    const char *exportDir = nullptr; // --export DIR
    qm::client::ExportOptions exportOptions;
};

// Writes every module into the folder, naming each file written on standard
// output and each one not written, with why, on standard error.
int ExportAll(const Ref<qm::com::Object> &project, const std::filesystem::path &folder,
              const qm::client::ExportOptions &options, Output &out,
              std::vector<qm::client::ExportedModule> *written = nullptr) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const Text dir = qm::sys::FromNativePath(folder.string());
    if (!qm::sys::FolderExists(dir)) {
        out.Error(TerminalText(dir), "cannot make the folder: " + ec.message());
        return kExitProjectError;
    }
    int status = kExitOk;
    const std::vector<qm::client::ExportedModule> modules =
        qm::client::ExportModules(project, dir, options);
    if (written) *written = modules;
    for (const qm::client::ExportedModule &m : modules) {
        if (!m.error) {
            out.Put(TerminalText(m.path) + "\n");
            continue;
        }
        status = kExitProjectError;
        out.Error(m.path.empty() ? "code " + std::to_string(m.position) : TerminalText(m.path),
                  ErrorLine(*m.error));
    }
    return status;
}

int Dump(const Text &argument, const Request &request) {
    const Form form = request.form;
    const char *outFile = request.outFile;
    const bool json = form == Form::Json;
    // Made before the move to the project's folder: a relative -o is the caller's.
    std::error_code ec;
    const std::filesystem::path exportFolder =
        request.exportDir ? std::filesystem::absolute(request.exportDir, ec).lexically_normal()
                          : std::filesystem::path();
    // Tags of exported modules go beside them unless -o says otherwise.
    const std::filesystem::path tagsFile =
        outFile             ? std::filesystem::absolute(outFile, ec).lexically_normal()
        : request.exportDir ? exportFolder / "tags"
                            : std::filesystem::path();
    const std::filesystem::path tagsFolder =
        tagsFile.empty() ? std::filesystem::current_path(ec) : tagsFile.parent_path();
    EnsureWorkFolder();
    const Text full = qm::client::strGetFullPathName(argument);
    // Module entries are relative to the current folder, which the viewer's open
    // dialog leaves at the project's folder.
    if (qm::sys::FileExists(full)) {
        Text folder = qm::sys::FolderOf(full);
        if (!folder.empty()) qm::sys::SetCurrentFolder(folder);
    }

    static StderrMessages messages;
    qm::com::SetMessageService(&messages);
    auto project = qm::com::MakeRef<qm::client::CProject>(0, messages);
    int32_t prjType = 0, count = 0;
    try {
        project->SetFileName(full);
        project->SetAllComponents(request.allComponents);
        project->Analyze();
        // The wrapper answers a missing file with its message and starts no engine.
        if (!project->IsInit()) return kExitNoFile;
        prjType = project->PrjType();
        count = project->CodesCount();
    } catch (const Error &e) {
        if (json) {
            const std::string s =
                "{\"file\": " + JsonString(full) + ", \"error\": " + ErrorJson(e) + "}\n";
            std::fwrite(s.data(), 1, s.size(), stdout);
        } else
            std::fprintf(stderr, "qmdump: %s: %s\n", TerminalText(full).c_str(),
                         ErrorLine(e).c_str());
        return kExitProjectError;
    }

    Output out;
    std::vector<qm::client::ExportedModule> exported;
    if (request.exportDir) {
        const int status = ExportAll(project, exportFolder, request.exportOptions, out,
                                     form == Form::Ctags ? &exported : nullptr);
        out.Flush();
        if (form != Form::Ctags || status != kExitOk) {
            qm::com::SetMessageService(nullptr);
            return status;
        }
    }
    const CodeAt codeAt = [&](int32_t i) { return project->Codes(Variant(i)); };
    if (form == Form::Ctags) {
        std::vector<qm::qmdump::TagModule> tags;
        for (int32_t i = 1; i <= count; ++i) {
            tags.push_back(ReadTags(codeAt, i, prjType, tagsFolder, out));
            for (const qm::client::ExportedModule &e : exported)
                if (e.position == i && !e.error)
                    PointAtExport(tags.back(), e.path, tagsFolder, request.exportOptions.ansi);
        }
        const std::string file = qm::qmdump::CtagsFile(tags);
        qm::com::SetMessageService(nullptr);
        if (!tagsFile.empty()) return WriteTags(file, tagsFile) ? kExitOk : kExitProjectError;
        out.Put(file);
        return kExitOk;
    }
    if (prjType == qm::client::kVbGroup) {
        DumpGroup(*project, full, json, out);
        out.Flush();
        qm::com::SetMessageService(nullptr);
        return kExitOk;
    }
    if (json)
        out.Put("{\"file\": " + JsonString(full) + ", \"prjType\": " + std::to_string(prjType) +
                ", \"codes\": [");
    for (int32_t i = 1; i <= count; ++i) {
        if (json && i > 1) out.Put(", ");
        DumpCode(codeAt, i, prjType, json, out);
    }
    if (json) out.Put("]}\n");
    out.Flush();
    qm::com::SetMessageService(nullptr);
    return kExitOk;
}

} // namespace

int main(int argc, char **argv) {
    // Its own lines are English; what comes from the engines and the project wrapper
    // follows the interface's language, as in the viewer.
    qm::client::UseTranslationFile(qm::sys::ProgramFolder());
    bool json = false, ctags = false, encoding = false;
    Request request;
    const char *file = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--json" && !json) {
            json = true;
        } else if (arg == "--ctags" && !ctags) {
            ctags = true;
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
                std::fprintf(stderr, "qmdump: unknown encoding %s (ansi or utf-8)\n", argv[i]);
                return kExitUsage;
            }
            request.exportOptions.ansi = value == "ansi";
            encoding = true;
        } else if (arg == "--codepage" && i + 1 < argc) {
            // The ANSI code page of sources with no byte-order mark that are not UTF-8.
            const std::string value = argv[++i];
            char *end = nullptr;
            const long cp = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || cp <= 0 || cp > 65535 ||
                !qm::sys::SetAnsiCodePage(static_cast<int>(cp))) {
                std::fprintf(stderr, "qmdump: unknown code page %s\n", value.c_str());
                return kExitUsage;
            }
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return kExitOk;
        } else if (arg.starts_with("--") || file) {
            std::fputs(kUsage, stderr);
            return kExitUsage;
        } else {
            file = argv[i];
        }
    }
    const bool exporting = request.exportDir != nullptr;
    if (!file || (json && ctags) || (request.outFile && !ctags) || (exporting && json) ||
        (!exporting && (encoding || request.exportOptions.force))) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    qm::qmdump::MapModulesTakingCutShort();
    try {
        request.form = json ? Form::Json : (ctags ? Form::Ctags : Form::Text);
        const int status = Dump(qm::sys::FromNativePath(file), request);
        // A listing that did not reach its file (a full disk) is no success.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "qmdump: the listing could not be written to standard output\n");
            return status == kExitOk ? kExitProjectError : status;
        }
        return status;
    } catch (const std::bad_alloc &) {
        // Memory ran out outside any one code's reading: a message, never an abort.
        std::fflush(stdout);
        std::fprintf(stderr, "qmdump: %s\n", ErrorLine(OutOfMemory()).c_str());
        return kExitProjectError;
    }
}
