/*
 * Builds the hostile shapes as values or as files on disk, and leaves reading them to the tests.
 * The two workbook makers return a Workbook that the xls writer can turn into bytes, with stream
 * names kept apart from the hostile module names. The two folder makers write into a folder that
 * must already exist and return the paths the tests need.
 */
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

// Binary mode keeps the CR LF pairs and control bytes exactly as given.
void Write(const std::filesystem::path &file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

std::filesystem::path WriteHostileGroup(const std::filesystem::path &folder) {
    using namespace std::string_literals;
    // Both are spelled as UTF-8 bytes, so a file that holds one of them is valid UTF-8 with
    // non-ASCII, which is what DetectSource needs to read it as Unicode.
    const std::string rlo = "\xE2\x80\xAE", csi = "\xC2\x9B";
    const std::string title = "ev\x1B]0;owned\x07" + rlo + "sab.bas";
    Write(folder / "Evil.vbg",
          "VBGROUP 5.0\r\nProject=\x1B]0;pwned\x07\x1B[2J.vbp\r\nStartupProject=Names.vbp\r\n");
    Write(folder / "Names.vbp", "Module=Evil; " + title + "\r\nModule=Gone; go\x1B[2J" + rlo +
                                    "ne.bas\r\nClass=Klass" + csi + "; k" + csi + "2J.cls\r\n");
    // The s suffix makes the literal with \0 a std::string of its full length. As a plain literal
    // it would end at the NUL, and "Name()" with the lines after it in that literal would be lost.
    Write(folder / title, "Sub Red\x1B[31m()\r\nEnd Sub\r\nFunction Del\x7F" + rlo +
                              "()\r\nEnd Function\r\nSub Nul\0Name()\r\nEnd Sub\r\n"s +
                              "Sub Tab\tName()\r\nEnd Sub\r\nSub !_TAG_FAKE()\r\nEnd Sub\r\n");
    Write(folder / ("k" + csi + "2J.cls"),
          "Public Property Get Csi" + csi + "2J() As Long\r\nEnd Property\r\n");
    return folder / "Evil.vbg";
}

PlantedLinks WritePlantedLinks(const std::filesystem::path &folder) {
    namespace fs = std::filesystem;
    PlantedLinks p{folder / "App.vbp", folder / "vba", folder / "mine.txt", folder / "other.txt",
                   folder / "gone.txt"};
    Write(p.project, "Module=Util; Util.bas\r\nClass=Stack; Stack.cls\r\nForm=Form1.frm\r\n");
    Write(folder / "Util.bas", "Attribute VB_Name = \"Util\"\r\nSub Add()\r\nEnd Sub\r\n");
    Write(folder / "Stack.cls",
          "Attribute VB_Name = \"Stack\"\r\nPublic Sub Push()\r\nEnd Sub\r\n");
    Write(folder / "Form1.frm", "VERSION 5.00\r\nBegin VB.Form Form1\r\nEnd\r\n"
                                "Attribute VB_Name = \"Form1\"\r\nPrivate Sub Form_Load()\r\n"
                                "End Sub\r\n");
    Write(p.mine, "mine\n");
    Write(p.other, "mine\n");
    fs::create_directory(p.exportFolder);
    // The target comes first, the link second. Making a link does not need the target to exist, so
    // the one to p.gone dangles: that file is never written.
    fs::create_symlink(p.mine, p.exportFolder / "Util.bas");
    fs::create_symlink(p.gone, p.exportFolder / "Stack.cls");
    fs::create_symlink(p.other, p.exportFolder / "tags");
    return p;
}

Workbook UnportableNamesWorkbook() {
    const std::u16string names[] = {u"Esc\x1b", u"cr\rlf\ntab\t", u"rlo\u202Etxt", u"CON", u"NUL",
                                    u"aux",     u"star*q?\"<>|",  u"name:stream",  u"a\\b"};
    Workbook wb;
    // Runs on through both loops: the nine standard modules get P1 to P9, Klass gets P10 and klass
    // P11.
    int n = 0;
    for (const std::u16string &name : names) {
        const std::u16string proc = u"P" + com::FromUtf8(std::to_string(++n));
        wb.modules.push_back(StandardModule(name, u"Sub " + proc + u"()\r\nEnd Sub\r\n"));
    }
    for (const char16_t *name : {u"Klass", u"klass"}) {
        const std::u16string proc = u"P" + com::FromUtf8(std::to_string(++n));
        wb.modules.push_back(
            Component(name, ModuleKind::Class, u"Sub " + proc + u"()\r\nEnd Sub\r\n"));
    }
    // S0 to S10 keep the streams apart, because Klass and klass would be one name in a compound
    // file and other names hold characters a stream name may not have.
    for (size_t i = 0; i < wb.modules.size(); ++i)
        wb.modules[i].streamName = u"S" + com::FromUtf8(std::to_string(i));
    return wb;
}

} // namespace qm::test
