#pragma once
// A tags file as Universal Ctags writes it, for editors to jump to procedures.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/text.h"
#include "platform/com/type_library.h"

namespace qm::qmdump {

struct TagProcedure {
    com::Text name;
    com::ProcKind kind; // "(General)" is not a tag
    com::Text text;     // the record's text, CR LF lines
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

// Places the records of `m` in `lines` (another copy of the module, such as an
// export with header lines of its own): each record's line moves by what its
// head line moved. A head found nowhere keeps its line.
void PlaceInCopy(TagModule &m, const std::vector<com::Text> &lines);

// A procedure that has no tag: its name is empty (blanks only).
struct LeftOutTag {
    const TagModule *module;
    int32_t line; // of its head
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

} // namespace qm::qmdump
