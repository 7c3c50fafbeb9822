#pragma once
// Makers of input made to harm, shared by the tests of qmdump, the client core and
// the window: each states one hostile shape and nothing else.

#include "tests/00_support/xls_writer.h"

namespace qm::test {

// Standard modules "Mod", "MOD" and "mod" (their first procedures FirstOnly,
// SecondOnly, ThirdOnly) with a class module "Klass" (InClass) after the first.
Workbook CaseTwinsWorkbook();

} // namespace qm::test
