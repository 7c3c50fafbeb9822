#pragma once
// The search over every module of an open project, run off the window's
// thread: modules not yet analysed are analysed on several threads, each
// module's hits handed on in project order, progress reported, a cancel obeyed.
// The modules are read through the client core's walk.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <span>
#include <vector>

#include "client/search/text_search.h"
#include "platform/com/object.h"
#include "platform/com/text.h"
#include "platform/com/type_library.h"

namespace qm::client {

struct SearchModule {
    int32_t position = 0; // the code's 1-based position in the project
    com::Text title;      // as the file list shows it
    com::Ref<com::Object> code;
    com::Text fileName; // its file, where it has one: a missing one is named so
};

struct SearchLineHit {
    int32_t line = 0;     // the line in the module file
    com::TextView text;   // the whole line, in the procedure's text
    size_t firstMark = 0; // its hits in the procedure's marks
    size_t markCount = 0;
    bool skipped = false; // the matcher gave the line up (over its budget): no marks
};

// The lines point into the record's text, which the hits hold: a search of many
// hits copies no line.
struct ProcedureHits {
    int32_t index = 0; // the record's position in the module
    com::Text name;
    com::ProcKind kind;
    std::shared_ptr<const com::Text> text;
    std::vector<SearchLineHit> lines; // none once the lines wanted were handed on
    std::vector<LineHit> marks;
    size_t hitLines = 0, skippedLines = 0; // counted always

    std::span<const LineHit> MarksOf(const SearchLineHit &l) const {
        return std::span<const LineHit>(marks).subspan(l.firstMark, l.markCount);
    }
};

struct ModuleHits {
    int32_t position = 0;
    com::Text title;
    std::vector<ProcedureHits> procedures; // only those with hits or skipped lines
    com::Text error; // why a module could not be read, in the interface's language
};

// Progress counts units of work: each module is kProgressUnits, shared out over its
// lines as they are searched, so that it moves through a large module too.
inline constexpr size_t kProgressUnits = 1024;

struct SearchReport {
    // Modules with hits, skipped lines or errors, in project order.
    std::function<void(ModuleHits &&)> module;
    // Units done of the total (modules x kProgressUnits), rising, from any of the
    // search's threads one at a time; at most about a thousand calls a search.
    std::function<void(size_t done, size_t total)> progress;
    // How many lines, with their texts and hits, the reader takes in all (a window
    // shows so many): once they are handed on, later procedures come with their
    // counts alone, and the search holds no more of their texts.
    size_t linesWanted = SIZE_MAX;
};

struct SearchRun {
    size_t modules = 0, lines = 0; // modules gone through, lines with hits handed on
    size_t skipped = 0;            // lines the matcher gave up
    size_t unread = 0;             // modules that could not be read
    bool cancelled = false;
};

// `analysing` is held shared while a module is analysed and read; whoever
// else analyses the same objects holds it exclusively. `threads` 0 takes
// one per core.
SearchRun SearchProject(const std::vector<SearchModule> &modules, const LineMatcher &matcher,
                        const SearchOptions &options, const SearchReport &report,
                        const std::atomic<bool> &cancel, std::shared_mutex &analysing,
                        unsigned threads = 0);

// Every procedure of the project for go to procedure, "(General)" left out,
// in project order; nothing more once `cancel` is set.
struct ProcedureEntry {
    int32_t position = 0; // the code's position
    com::Text module;     // its title
    int32_t index = 0;    // the record's position
    com::Text name;
    com::ProcKind kind;
};
std::vector<ProcedureEntry> ListProcedures(const std::vector<SearchModule> &modules,
                                           const std::atomic<bool> &cancel,
                                           std::shared_mutex &analysing, unsigned threads = 0);

} // namespace qm::client
