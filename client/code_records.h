#pragma once
// The one walk over an opened project: its codes and their procedures read by
// member name, through the engines' own interfaces (so any engine plugs in by
// class id), and handed back as plain records. qmdump's forms, the export, the
// search and the window's lists all read the project through these.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/com/error.h"
#include "platform/com/object.h"
#include "platform/com/text.h"
#include "platform/com/type_library.h"

namespace qm::sys {
class EncodedLines;
}

namespace qm::client {

// One code of a project as the file list knows it.
struct CodeInfo {
    int32_t position = 0;    // 1-based, in the project's order
    int32_t project = 0;     // a group's member project it belongs to (1-based); 0 elsewhere
    bool inWorkbook = false; // a code of a workbook in a folder's set of files
    com::Text name;          // Name: a workbook's module sheet, a VB module's own name
    com::Text fileName;      // the full path of its file
    com::Text fileTitle;     // the file's name without its folder
    // Its VBComponent.Type; nothing from an engine that does not say.
    std::optional<com::ComponentType> component;
};

// One record of a code: a procedure, or "(General)". Its text is made only
// when asked for, from the engine's record, which the record keeps alive.
class ProcRecord {
public:
    int32_t index = 0; // 1-based, in the code's order
    com::Text name;
    com::ProcKind kind;
    int32_t line = 0;  // the file line of its text's first line; 0 without a place
    int32_t lines = 0; // its number of lines

    com::Text Text() const;
    // Its text as the bytes of the module file, for writers that take them in
    // another form than UTF-16; nothing for a text given whole.
    com::Ref<com::Object> TextBytes() const;
    // The same, seen as lines in their code page (null when TextBytes is empty).
    static const sys::EncodedLines *AsLines(const com::Ref<com::Object> &bytes);

    // For the window's code that still talks to the engine's record itself.
    const com::Ref<com::Object> &Object() const { return proc_; }

private:
    friend class RecordReader;
    com::Ref<com::Object> proc_;
};

// How much of each record to read: names alone (a listing), or every member.
enum class RecordParts { Names, All };

// A code's records as far as they could be read: a failure keeps what was read
// before it, and the error says why reading stopped.
struct CodeRecords {
    std::vector<ProcRecord> procedures;
    std::optional<com::Error> error;
};

// Analyzes one code (an engine's analyzer, reached by name) and reads its records.
// An allocation that fails becomes error 7 of the code, with `source`.
CodeRecords ReadRecords(const com::Ref<com::Object> &code, RecordParts parts,
                        com::TextView source = u"Quillmap");

// The error a group (an engine's, or a CProject of one) kept for its member project
// `position`, raised again by the group so that it arrives whole, its fault with it;
// nothing for a member that was read.
std::optional<com::Error> KeptProjectError(const com::Ref<com::Object> &group, int32_t position);

// The codes of a project object that answers CodesCount and Codes by name: a
// CProject, or one member project of a group.
class CodeWalk {
public:
    CodeWalk() = default;
    CodeWalk(com::Ref<com::Object> project, com::ProjectType type)
        : project_(std::move(project)), type_(type) {}

    com::ProjectType Type() const { return type_; }
    // Whether the walk's reader opens the codes' files itself (the export, the whole
    // module's view, the comparison): then a code whose engine
    // holds its text in memory (a workbook's module) has its file made when Code reads
    // it. A reader of the records alone (qmdump's listing) says no: no file is made.
    void SetReadsFiles(bool reads) noexcept { readsFiles_ = reads; }
    int32_t CodesCount() const;
    // A code whose engine holds its text in memory (a workbook's module): those bytes,
    // which its file would hold, and no file made; nothing from other codes.
    std::shared_ptr<const std::string> HeldText(int32_t position) const;
    // Makes a workbook code's file, as Code does for a reader of files.
    void MakeFile(int32_t position) const;
    // The code object at a position; error 91 where its slot holds none.
    com::Ref<com::Object> CodeObject(int32_t position) const;
    // What the file list shows of it; errors of the engine raise.
    CodeInfo Code(int32_t position) const;
    CodeRecords Records(int32_t position, RecordParts parts) const {
        return ReadRecords(CodeObject(position), parts);
    }
    // A code's records one at a time, each handed to `each` as the engine's cut
    // makes it and kept by neither (`procedures` stays empty): for a reader that
    // goes through them once, also of a module larger than any the engine holds
    // (where Records is error 7). What was handed on before a failure stays handed
    // on; the error says why reading stopped. Nothing from an engine that cannot.
    std::optional<CodeRecords> Stream(int32_t position,
                                      const std::function<void(const ProcRecord &)> &each) const;
    // Whether a code's error is that of a module file larger than the engine holds.
    static bool TooLargeToHold(const com::Error &e);
    // Lets the engine go of a code's records, for a reader done with it (one that
    // goes through every code once): what the project holds then stays that of one
    // code. Records read before live on with their holders; an engine that cannot
    // (no "ReleaseCut") keeps them. Never raises.
    void Release(int32_t position) const noexcept;

    // The line the file list shows for a code in file-name mode: the module
    // sheet of a workbook, the file's title elsewhere.
    const com::Text &ListName(const CodeInfo &code) const {
        return type_ == com::ProjectType::Workbook || code.inWorkbook ? code.name : code.fileTitle;
    }

    // What one line of the file list needs of a code, asked of the engine with no
    // more calls than that: the line's words (the file's title, a workbook's module
    // name, or the full path in full-path mode) and, in a group, the code's member.
    struct Listed {
        com::Text line;
        int32_t project = 0;
    };
    Listed ListEntry(int32_t position, bool fullPath) const;
    // Every code's file title in one call, where a plain project's engine answers
    // them so; nothing elsewhere.
    std::optional<std::vector<com::Text>> Titles() const;
    // The code's file, alone.
    com::Text FileOf(int32_t position) const;

    // The member projects of a group, 1-based; none for the other kinds.
    struct Member {
        int32_t position = 0;
        com::Text fileName, fileTitle;
        std::optional<com::Error> error;                     // a member that could not be read
        com::ProjectType type = com::ProjectType::VbProject; // a folder's set holds workbooks too
        CodeWalk Walk() const {
            CodeWalk walk(project, type);
            walk.SetReadsFiles(readsFiles);
            return walk;
        }
        com::Ref<com::Object> project;
        bool readsFiles = true;
    };
    std::vector<Member> Members() const;
    // The file title of a group's member project, and its kind.
    com::Text MemberTitle(int32_t project) const;
    com::ProjectType MemberType(int32_t project) const;

    // The files the project was read from: its own file (a group's member projects'
    // too) and every code's module file, as far as the engine names them.
    std::vector<com::Text> InputFiles() const;

private:
    static void MakeFileOf(const com::Ref<com::Object> &code);

    com::Ref<com::Object> project_;
    com::ProjectType type_ = com::ProjectType::None;
    bool readsFiles_ = true;
};

} // namespace qm::client
