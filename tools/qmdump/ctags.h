#pragma once
// A tags file as Universal Ctags writes it, for editors to jump to procedures.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/text.h"
#include "platform/com/type_library.h"

namespace qm::qmdump {

struct TagProcedure {
    com::Text name;
    com::ProcKind kind; // "(General)" is not a tag
    com::Text text;     // the record's text, CR LF lines (as far as its head line will do)
    int32_t line = 0;   // the file line of the text's first line
};

struct TagModule {
    std::string file; // as the tags file names it (UTF-8)
    com::Text module; // the module's name
    std::vector<TagProcedure> procedures;
};

// The head line of a record's text: the first line after its leading comment
// and directive lines, and its index among the record's lines.
com::TextView HeadLine(com::TextView text, int32_t &index);
// The same line of a record's text given as its file's lines in their code page
// (from a line's start to a line's end, as DecodeLines takes them), that line
// alone decoded: what HeadLine finds in DecodeLines(lines, codePage).
com::Text HeadLineOfLines(std::string_view lines, int codePage, int32_t &index);

// Places the records of `m` in `lines` (another copy of the module, such as an
// export with header lines of its own): each record's line moves by what its
// head line moved. A head found nowhere keeps its line.
void PlaceInCopy(TagModule &m, const std::vector<com::Text> &lines);

// A procedure that has no tag: its name is empty (blanks only).
struct LeftOutTag {
    std::string file; // its module's, as TagModule names it
    int32_t line;     // of its head
};

// The whole tags file: the "!_TAG_" header lines, then one line per procedure,
// sorted by byte value: name, file, /^head line$/;" address, kind letter
// (s Sub, f Function, p Property), line:, access:, module:. Every field is
// escaped as Universal Ctags escapes it (\\, \t, \n, \r, \a, \b, \v, \f, \xHH; a
// name's leading "!" or blank as \x21 or \x20; the pattern's "\", "/" and final
// "$"), and no raw control character but the pattern's tabs is written.
// `leftOut`, when given, gets the procedures that have no tag.
std::string CtagsFile(const std::vector<TagModule> &modules,
                      std::vector<LeftOutTag> *leftOut = nullptr);

// The same file made a module (or a part of one) at a time: each procedure's
// line is made as it is added, so nothing of a module need be kept but the lines.
class TagsFile {
public:
    void Add(const TagModule &m, std::vector<LeftOutTag> *leftOut = nullptr);
    // The whole file as CtagsFile writes it, handed to `put` in pieces (the file
    // is never held twice); the lines are let go of.
    void Write(const std::function<void(std::string_view)> &put);
    std::string Take();
    // How many lines there are, and the lines from a count on taken back (a module
    // whose reading failed after some of its lines were added).
    size_t Count() const noexcept { return lines_.size(); }
    void DropFrom(size_t count) { lines_.resize(std::min(count, lines_.size())); }

private:
    // Every line with its "\n", in blocks that are never moved: a growing string
    // would hold the lines twice while it moves them.
    std::vector<std::string> blocks_;
    std::vector<std::string_view> lines_;
    std::string line_; // the line being made
};

} // namespace qm::qmdump
