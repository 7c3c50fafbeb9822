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

} // namespace qm::test
