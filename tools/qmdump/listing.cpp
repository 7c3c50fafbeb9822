#include "tools/qmdump/listing.h"

#include <functional>
#include <new>
#include <optional>

#include "client/codes_ahead.h"
#include "platform/system/encoded_lines.h"
#include "tools/qmdump/json_text.h"
#include "tools/qmdump/terminal_text.h"

namespace qm::qmdump {
namespace {

using client::CodeInfo;
using client::CodeWalk;
using client::ProcRecord;

void AppendOptionalJson(std::string &out, const std::optional<CodeInfo> &code,
                        const com::Text CodeInfo::*field) {
    if (code)
        AppendJsonString(out, (*code).*field);
    else
        out += "null";
}

// One record as JSON, its text as the module file's bytes where the engine
// offers them (without the UTF-16 text between). `bytesOffered` turns false for
// an engine that does not, which is then asked no more. Every member is read
// before anything is written, so a failing one leaves no half-written record.
// `spill`, when given, writes out what is written so far at times while a long
// text is written (a record of a streamed module is never held whole).
void AppendRecordJson(std::string &s, const ProcRecord &r, bool &bytesOffered,
                      const std::function<void()> *spill = nullptr) {
    const com::Ref<com::Object> bytes = bytesOffered ? r.TextBytes() : nullptr;
    if (bytesOffered && !bytes) bytesOffered = false;
    const sys::EncodedLines *lines = ProcRecord::AsLines(bytes);
    const com::Text text = lines ? com::Text() : r.Text();
    if (r.index > 1) s += ", ";
    s += "{\"name\": ";
    AppendJsonString(s, r.name);
    // Appended piece by piece: one record of thousands, no temporaries.
    s += ", \"type\": ";
    AppendNumber(s, r.kind.code());
    s += ", \"line\": ";
    AppendNumber(s, r.line);
    s += ", \"lines\": ";
    AppendNumber(s, r.lines);
    s += ", \"text\": ";
    if (lines && spill)
        lines->AppendJson(s, *spill);
    else if (lines)
        lines->AppendJson(s);
    else
        AppendJsonString(s, text);
    s += '}';
}

// One record as the form writes it.
void WriteRecord(const ProcRecord &r, bool json, bool &bytesOffered, Output &out,
                 const std::function<void()> *spill = nullptr) {
    std::string &s = out.buf();
    if (json) {
        AppendRecordJson(s, r, bytesOffered, spill);
    } else {
        s += "    ";
        AppendTerminalText(s, r.name);
        s += '\n';
    }
    out.Spill();
}

// A module past the bound the engine holds (the read's error 7): its records
// streamed from the engine's cut of the mapped file and written as they come,
// neither side holding them. Nothing where the engine cannot stream them.
std::optional<std::optional<com::Error>> WriteStreamed(const CodeWalk &walk, int32_t position,
                                                       bool json, Output &out) {
    bool bytesOffered = true;
    const std::function<void()> spill = [&out] { out.Spill(); };
    std::optional<client::CodeRecords> streamed = walk.Stream(position, [&](const ProcRecord &r) {
        std::string &s = out.buf();
        const size_t start = s.size();
        try {
            WriteRecord(r, json, bytesOffered, out, &spill);
        } catch (const std::bad_alloc &) {
            // Taken back where none of it was written out yet; the error ends the code.
            if (s.size() >= start) s.resize(start);
            throw;
        }
    });
    if (!streamed) return std::nullopt;
    return std::move(streamed->error);
}

// Writes one code as the file list and the procedure list read it. A failure
// keeps what was read before it. The text form reads only what it prints: the
// list line and the procedures' names.
void WriteCode(client::CodesAhead &ahead, client::CodesAhead::Read read, bool json, Output &out) {
    const int32_t position = read.position;
    const std::optional<CodeInfo> &code = read.code;
    std::optional<com::Error> error = std::move(read.error);
    // The file list's line in file-name-only mode.
    const com::Text *line = code ? &ahead.Walk().ListName(*code) : nullptr;
    std::string &s = out.buf();
    if (json) {
        s += "{\"position\": " + std::to_string(position) + ", \"name\": ";
        AppendOptionalJson(s, code, &CodeInfo::name);
        s += ", \"fileName\": ";
        AppendOptionalJson(s, code, &CodeInfo::fileName);
        s += ", \"fileTitle\": ";
        AppendOptionalJson(s, code, &CodeInfo::fileTitle);
        s += ", \"component\": ";
        s += code && code->component
                 ? "\"" + std::string(com::ComponentName(*code->component)) + "\""
                 : std::string("null");
        s += ", \"procedures\": [";
    } else if (line) {
        AppendTerminalText(s, *line);
        s += '\n';
    }
    if (!error) {
        size_t recordStart = s.size(); // a record that fails half-written is taken back
        try {
            bool bytesOffered = true;
            for (const ProcRecord &r : read.records.procedures) {
                recordStart = s.size();
                WriteRecord(r, json, bytesOffered, out);
            }
            error = std::move(read.records.error);
            if (error && read.records.procedures.empty() && CodeWalk::TooLargeToHold(*error))
                if (std::optional<std::optional<com::Error>> streamed =
                        WriteStreamed(ahead.Walk(), position, json, out))
                    error = std::move(*streamed);
        } catch (const com::Error &e) {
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
        out.Error(line ? *line : CodeLabel(position), ErrorLine(*error));
    }
    // Each code is read once: what the engine holds for it can go.
    ahead.Done(std::move(read));
}

// The codes are read ahead on several threads while each is written in turn.
void WriteCodes(CodeWalk walk, bool json, Output &out) {
    walk.SetReadsFiles(false); // records alone: a workbook's modules stay in memory
    client::CodesAhead ahead(walk, json ? client::RecordParts::All : client::RecordParts::Names);
    for (client::CodesAhead::Read read; ahead.Next(read);) {
        if (json && read.position > 1) out.Put(", ");
        WriteCode(ahead, std::move(read), json, out);
    }
}

// A group: each member as qmdump gives it alone, under a line naming it in the
// text form, or as the JSON object of that project alone.
void WriteGroup(const OpenedProject &opened, bool json, Output &out) {
    if (json)
        out.Put("{\"file\": " + JsonString(opened.file) + ", \"prjType\": 3, \"projects\": [");
    bool first = true;
    for (const CodeWalk::Member &m : opened.walk.Members()) {
        if (json && !first) out.Put(", ");
        first = false;
        if (!json) out.Put("[" + TerminalText(m.fileTitle) + "]\n");
        if (m.error) {
            if (json)
                out.Put("{\"file\": " + JsonString(m.fileName) +
                        ", \"error\": " + ErrorJson(*m.error) + "}");
            else
                out.Error(m.fileName, ErrorLine(*m.error));
            continue;
        }
        if (json)
            out.Put("{\"file\": " + JsonString(m.fileName) + ", \"prjType\": 1, \"codes\": [");
        WriteCodes(m.Walk(), json, out);
        if (json) out.Put("]}");
    }
    if (json) out.Put("]}\n");
}

// A warning's kind as the JSON names it: words that stay when fault kinds are added.
std::string_view WarningName(com::FaultKind kind) {
    switch (kind) {
    case com::FaultKind::WarnNotInProject:
        return "notInProject";
    case com::FaultKind::WarnNamesDisagree:
        return "namesDisagree";
    case com::FaultKind::WarnSourceRemoved:
        return "sourceRemoved";
    default:
        return "other";
    }
}

// What an Office file's project says of itself, and the warnings of code that hides: the
// "project" object and the "warnings" array beside "codes". A warning's text is its Japanese
// sentence, as an error's description is.
void AppendProjectJson(std::string &s, const client::CProject::OfficeFacts &f) {
    s += ", \"project\": {\"host\": \"";
    s += com::OfficeHostName(f.host);
    s += "\", \"hasVbaProject\": ";
    s += f.hasVbaProject ? "true" : "false";
    if (f.hasVbaProject) {
        s += ", \"name\": ";
        AppendJsonString(s, f.projectName);
        s += ", \"codePage\": ";
        AppendNumber(s, f.codePage);
        s += ", \"locked\": ";
        s += f.locked ? "true" : "false";
        s += ", \"password\": ";
        s += f.hasPassword ? "true" : "false";
        s += ", \"references\": [";
        for (size_t i = 0; i < f.references.size(); ++i) {
            if (i > 0) s += ", ";
            AppendJsonString(s, f.references[i]);
        }
        s += ']';
    }
    if (f.xlmMacroSheets > 0) {
        s += ", \"xlmMacroSheets\": ";
        AppendNumber(s, f.xlmMacroSheets);
    }
    s += "}, \"warnings\": [";
    for (size_t i = 0; i < f.warnings.size(); ++i) {
        if (i > 0) s += ", ";
        s += "{\"kind\": \"";
        s += WarningName(f.warnings[i].kind());
        s += "\", \"text\": ";
        AppendJsonString(s, com::FaultText(f.warnings[i], com::FaultLanguage::Japanese));
        s += '}';
    }
    s += ']';
}

} // namespace

int WriteListing(const OpenedProject &opened, bool json, Output &out) {
    if (opened.walk.Type() == com::ProjectType::VbGroup) {
        WriteGroup(opened, json, out);
        return kExitOk;
    }
    if (json)
        out.Put("{\"file\": " + JsonString(opened.file) + ", \"prjType\": " +
                std::to_string(static_cast<int32_t>(opened.walk.Type())) + ", \"codes\": [");
    WriteCodes(opened.walk, json, out);
    if (json) {
        std::string tail = "]";
        if (opened.walk.Type() == com::ProjectType::Workbook)
            AppendProjectJson(tail, opened.project->Facts());
        out.Put(tail + "}\n");
    }
    return kExitOk;
}

} // namespace qm::qmdump
