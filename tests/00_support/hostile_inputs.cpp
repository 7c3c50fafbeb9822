#include "tests/00_support/hostile_inputs.h"

#include <string>

namespace qm::test {

Workbook CaseTwinsWorkbook() {
    Workbook wb;
    wb.modules = {StandardModule(u"Mod", u"Sub FirstOnly()\r\nEnd Sub\r\n"),
                  Component(u"Klass", ModuleKind::Class, u"Sub InClass()\r\nEnd Sub\r\n"),
                  StandardModule(u"MOD", u"Sub SecondOnly()\r\nEnd Sub\r\n"),
                  StandardModule(u"mod", u"Sub ThirdOnly()\r\nEnd Sub\r\n")};
    // Stream names compare without case in a compound file: each its own.
    for (size_t i = 0; i < wb.modules.size(); ++i)
        wb.modules[i].streamName = u"S" + com::FromUtf8(std::to_string(i));
    return wb;
}

} // namespace qm::test
