#include "tests/00_support/hostile_inputs.h"

#include <fstream>
#include <string>
#include <string_view>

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

namespace {

void Write(const std::filesystem::path &file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

std::filesystem::path WriteHostileGroup(const std::filesystem::path &folder) {
    using namespace std::string_literals;
    const std::string rlo = "\xE2\x80\xAE", csi = "\xC2\x9B";
    const std::string title = "ev\x1B]0;owned\x07" + rlo + "sab.bas";
    Write(folder / "Evil.vbg",
          "VBGROUP 5.0\r\nProject=\x1B]0;pwned\x07\x1B[2J.vbp\r\nStartupProject=Names.vbp\r\n");
    Write(folder / "Names.vbp", "Module=Evil; " + title + "\r\nModule=Gone; go\x1B[2J" + rlo +
                                    "ne.bas\r\nClass=Klass" + csi + "; k" + csi + "2J.cls\r\n");
    Write(folder / title, "Sub Red\x1B[31m()\r\nEnd Sub\r\nFunction Del\x7F" + rlo +
                              "()\r\nEnd Function\r\nSub Nul\0Name()\r\nEnd Sub\r\n"s +
                              "Sub Tab\tName()\r\nEnd Sub\r\nSub !_TAG_FAKE()\r\nEnd Sub\r\n");
    Write(folder / ("k" + csi + "2J.cls"),
          "Public Property Get Csi" + csi + "2J() As Long\r\nEnd Property\r\n");
    return folder / "Evil.vbg";
}

} // namespace qm::test
