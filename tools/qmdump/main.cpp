// qmdump: lists the codes and procedures of a project without a display, opening
// the file exactly as the viewer does (full path, CProject, Analyze, then each code).
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/message.h"
#include "platform/system/files.h"
#include "platform/system/folders.h"
#include "tools/qmdump/json_text.h"
#include "viewer/file_helpers.h"
#include "viewer/project.h"

namespace {

using qm::com::Error;
using qm::com::Ref;
using qm::com::Text;
using qm::com::Variant;
using qm::qmdump::JsonString;

constexpr int kExitOk = 0, kExitProjectError = 1, kExitUsage = 2, kExitNoFile = 2;

constexpr const char *kUsage =
    "usage: qmdump [--json] FILE\n"
    "  FILE is a VB project (.vbp, .mak) or a workbook (.xls, .xla, .xlt, .xlsm, .xlam,\n"
    "  .xltm, .xlsb). Prints each code and, indented, its procedures;\n"
    "  --json prints one JSON object with every procedure's kind and text instead.\n"
    "  Exit status: 0 done, 1 the project could not be read, 2 no such file or bad usage.\n";

// Messages of the project wrapper go to standard error.
class StderrMessages : public qm::com::MessageService {
public:
    int Show(qm::com::TextView text, qm::com::TextView caption, int style) override {
        (void)style;
        std::string line =
            "qmdump: " + qm::com::ToUtf8(caption) + ": " + qm::com::ToUtf8(text) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return qm::com::msg::kOk;
    }
};

struct Procedure {
    Text name;
    int32_t type = 0;
    Text text;
    int32_t line = 0, lines = 0; // place in the module file
};

struct Code {
    int32_t position = 0;
    std::optional<Text> name, fileName, fileTitle;
    std::vector<Procedure> procedures;
    std::optional<Error> error;
};

void Out(std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
}

std::string ErrorJson(const Error &e) {
    return "{\"number\": " + std::to_string(e.number()) +
           ", \"source\": " + JsonString(e.source()) +
           ", \"description\": " + JsonString(e.description()) + "}";
}

std::string ErrorLine(const Error &e) {
    return "error " + std::to_string(e.number()) + " (" + qm::com::ToUtf8(e.source()) +
           "): " + qm::com::ToUtf8(e.description());
}

std::string OptionalJson(const std::optional<Text> &t) {
    return t ? JsonString(*t) : "null";
}

// Reads one code as the file list and the procedure list do. A failure keeps
// what was read before it.
Code ReadCode(qm::viewer::CProject &project, int32_t position) {
    Code code;
    code.position = position;
    try {
        Ref<qm::com::Object> obj = project.Codes(Variant(position));
        code.name = qm::com::Get(obj, "Name").ToText();
        code.fileName = qm::com::Get(obj, "FileName").ToText();
        code.fileTitle = qm::com::Get(obj, "FileTitle").ToText();
        qm::com::Call(obj, "Analyze");
        const int32_t n = qm::com::Get(obj, "ProceduresCount").ToLong();
        for (int32_t i = 1; i <= n; ++i) {
            Ref<qm::com::Object> proc = qm::com::Get(obj, "Procedures", {Variant(i)}).ToObject();
            Procedure p;
            p.name = qm::com::Get(proc, "Name").ToText();
            p.type = qm::com::Get(proc, "ProcType").ToLong();
            p.text = qm::com::Get(proc, "ProcText").ToText();
            p.line = qm::com::Get(proc, "LineNumber").ToLong();
            p.lines = qm::com::Get(proc, "LineCount").ToLong();
            code.procedures.push_back(std::move(p));
        }
    } catch (const Error &e) {
        code.error = e;
    }
    return code;
}

std::string CodeJson(const Code &c) {
    std::string s = "{\"position\": " + std::to_string(c.position) +
                    ", \"name\": " + OptionalJson(c.name) +
                    ", \"fileName\": " + OptionalJson(c.fileName) +
                    ", \"fileTitle\": " + OptionalJson(c.fileTitle) + ", \"procedures\": [";
    for (size_t i = 0; i < c.procedures.size(); ++i) {
        const Procedure &p = c.procedures[i];
        if (i) s += ", ";
        s += "{\"name\": " + JsonString(p.name) + ", \"type\": " + std::to_string(p.type) +
             ", \"line\": " + std::to_string(p.line) + ", \"lines\": " + std::to_string(p.lines) +
             ", \"text\": " + JsonString(p.text) + "}";
    }
    s += "], \"error\": " + (c.error ? ErrorJson(*c.error) : std::string("null")) + "}";
    return s;
}

// The file list's line in file-name-only mode.
const std::optional<Text> &ListLine(const Code &c, int32_t prjType) {
    return prjType == 2 ? c.name : c.fileTitle;
}

// The Excel engine exports module sheets into the work folder, which the viewer's
// start makes. qmdump makes it too but never empties it: a running viewer may
// still read its exports there later.
void EnsureWorkFolder() {
    std::error_code ec;
    std::filesystem::create_directories(
        qm::sys::NativePath(qm::sys::WorkFolderFor(qm::sys::ProgramFolder())), ec);
}

int Dump(const Text &argument, bool json) {
    EnsureWorkFolder();
    const Text full = qm::viewer::strGetFullPathName(argument);
    // Module entries are relative to the current folder, which the viewer's open
    // dialog leaves at the project's folder.
    if (qm::sys::FileExists(full)) {
        Text folder = qm::sys::FolderOf(full);
        if (!folder.empty()) qm::sys::SetCurrentFolder(folder);
    }

    static StderrMessages messages;
    qm::com::SetMessageService(&messages);
    auto project = qm::com::MakeRef<qm::viewer::CProject>();
    int32_t prjType = 0, count = 0;
    try {
        project->SetFileName(full);
        project->Analyze();
        // The wrapper answers a missing file with its message and starts no engine.
        if (!project->IsInit()) return kExitNoFile;
        prjType = project->PrjType();
        count = project->CodesCount();
    } catch (const Error &e) {
        if (json)
            Out("{\"file\": " + JsonString(full) + ", \"error\": " + ErrorJson(e) + "}\n");
        else
            std::fprintf(stderr, "qmdump: %s: %s\n", qm::com::ToUtf8(full).c_str(),
                         ErrorLine(e).c_str());
        return kExitProjectError;
    }

    std::string s;
    if (json)
        s = "{\"file\": " + JsonString(full) + ", \"prjType\": " + std::to_string(prjType) +
            ", \"codes\": [";
    for (int32_t i = 1; i <= count; ++i) {
        Code code = ReadCode(*project, i);
        if (json) {
            if (i > 1) s += ", ";
            s += CodeJson(code);
            continue;
        }
        const std::optional<Text> &line = ListLine(code, prjType);
        if (line) Out(qm::com::ToUtf8(*line) + "\n");
        for (const Procedure &p : code.procedures)
            Out("    " + qm::com::ToUtf8(p.name) + "\n");
        if (code.error) {
            std::string which = line ? qm::com::ToUtf8(*line) : "code " + std::to_string(i);
            std::fprintf(stderr, "qmdump: %s: %s\n", which.c_str(), ErrorLine(*code.error).c_str());
        }
    }
    if (json) Out(s + "]}\n");
    std::fflush(stdout);
    qm::com::SetMessageService(nullptr);
    return kExitOk;
}

} // namespace

int main(int argc, char **argv) {
    bool json = false;
    const char *file = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--json" && !json) {
            json = true;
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
    if (!file) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    return Dump(qm::sys::FromNativePath(file), json);
}
