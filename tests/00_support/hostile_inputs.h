#pragma once
// Makers of input made to harm, shared by the tests of qmdump, the client core and
// the window: each states one hostile shape and nothing else.

#include <filesystem>
#include <string>

#include "tests/00_support/xls_writer.h"

namespace qm::test {

// Standard modules "Mod", "MOD" and "mod" (their first procedures FirstOnly,
// SecondOnly, ThirdOnly) with a class module "Klass" (InClass) after the first.
Workbook CaseTwinsWorkbook();

// A project group in `folder` whose names would drive a terminal: Evil.vbg names a
// member "<ESC>]0;pwned<BEL><ESC>[2J.vbp" that is not there and Names.vbp, whose
// module lines, module file names and procedure names carry ESC, CSI (U+009B),
// DEL, NUL, a tab, a line end and U+202E (files in UTF-8). Answers the group's path.
std::filesystem::path WriteHostileGroup(const std::filesystem::path &folder);

// A project and an export folder prepared against it, as a cloned repository may
// hold them: in `folder`, App.vbp (modules Util.bas, Stack.cls, Form1.frm), the user's
// own files mine.txt and other.txt (each holding "mine\n"), and vba/ in which
// Util.bas links to mine.txt, Stack.cls links to a file that is not there (gone.txt)
// and tags links to other.txt. Answers the paths.
struct PlantedLinks {
    std::filesystem::path project, exportFolder, mine, other, gone;
};
PlantedLinks WritePlantedLinks(const std::filesystem::path &folder);

// Module sheets named with what other systems cannot hold in a file name: ESC, CR,
// LF, TAB, U+202E, CON, NUL, aux, star*q?"<>|, name:stream, a\b; and class modules
// Klass and klass. Each module's one procedure is named P1, P2... in that order.
Workbook UnportableNamesWorkbook();

} // namespace qm::test
