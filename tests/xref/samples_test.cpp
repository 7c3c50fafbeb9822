// The index over real projects: the bundled Shift-JIS sample and the VB engine's
// test projects, read as the engines read them. What it found was checked by hand
// once and is kept under tests/data/xref/; a difference writes the new listing
// beside the test program (NAME.actual.txt) for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine_common/xref/listing.h"
#include "engine_common/xref/tokens.h"
#include "engine_common/xref/usage.h"
#include "platform/system/lines.h"
#include "tests/xref/xref_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace qm::xref;
using namespace xreftest;

struct ProjectCase {
    const char *name;
    const char *folder;                                        // under the source tree
    std::vector<std::pair<const char *, ComponentType>> files; // in project order
};

const ProjectCase kProjects[] = {
    {"sample",
     "examples/sample",
     {{"frmStock.frm", ComponentType::Form},
      {"modStock.bas", ComponentType::Standard},
      {"CItem.cls", ComponentType::Class}}},
    {"engine_vb_project",
     "tests/data/engine_vb/project",
     {{"src/Main.frm", ComponentType::Form},
      {"src/Util.bas", ComponentType::Standard},
      {"src/Stack.cls", ComponentType::Class}}},
    // dsrLegacy.dsr is a designer saved in binary form, which the engine refuses.
    {"vb6_app",
     "tests/data/engine_vb/vb6/App",
     {{"frmMain.frm", ComponentType::Form},
      {"modUtil.bas", ComponentType::Standard},
      {"clsCustomer.cls", ComponentType::Class},
      {"ctlGauge.ctl", ComponentType::Form},
      {"ppgGauge.pag", ComponentType::Form},
      {"docHelp.dob", ComponentType::Form},
      {"dsrReport.Dsr", ComponentType::Form}}},
    {"vb6_legacy",
     "tests/data/engine_vb/vb6/Legacy",
     {{"modReport.bas", ComponentType::Standard},
      {"IReport.cls", ComponentType::Class},
      {"clsLedger.cls", ComponentType::Class},
      {"frmLedger.frm", ComponentType::Form}}},
    {"vb6_meter",
     "tests/data/engine_vb/vb6",
     {{"Meter/ctlMeter.ctl", ComponentType::Form}, {"App/ctlGauge.ctl", ComponentType::Form}}},
    {"engine_vb_modules",
     "tests/data/engine_vb",
     {{"compat.bas", ComponentType::Standard},
      {"person.cls", ComponentType::Class},
      {"address.frm", ComponentType::Form},
      {"worked_example.bas", ComponentType::Standard},
      {"project/forms.v2/Old.frm", ComponentType::Form}}},
    {"encodings",
     "tests/data/engine_vb/encodings",
     {{"Utf8.bas", ComponentType::Standard},
      {"Cp1252.bas", ComponentType::Standard},
      {"Bom.cls", ComponentType::Class},
      {"Utf16.bas", ComponentType::Standard},
      {"Sjis.bas", ComponentType::Standard}}},
};

// References, then every procedure with the rule that counts it used or not.
std::string Listing(const Index &index) {
    std::string out = ReferenceListing(index);
    out += "# procedures\n";
    for (const ProcedureUsage &u : ClassifyProcedures(index)) {
        out += QualifiedName(index, u.procedure) + " (line " +
               std::to_string(index.At(u.procedure).line) + "): ";
        out += UsageRuleText(u.rule);
        out += '\n';
    }
    return out;
}

class RealProjects : public ::testing::TestWithParam<ProjectCase> {};

TEST_P(RealProjects, AsCheckedByHand) {
    const ProjectCase &c = GetParam();
    const fs::path folder = fs::path(QM_SOURCE_DIR) / c.folder;
    std::vector<ModuleSource> modules;
    for (const auto &[file, type] : c.files) {
        const qm::com::Text path = qm::com::FromUtf8((folder / file).string());
        ModuleSource m;
        m.lines = qm::sys::ReadTextLines(path);
        m.name = ModuleNameOf(m.lines, path);
        m.type = type;
        modules.push_back(std::move(m));
    }
    const std::string actual = Listing(Build(std::move(modules)));

    const fs::path expectedFile =
        fs::path(QM_SOURCE_DIR) / "tests/data/xref" / (std::string(c.name) + ".txt");
    std::ifstream in(expectedFile, std::ios::binary);
    std::stringstream expected;
    if (in) expected << in.rdbuf();
    if (expected.str() != actual) {
        std::ofstream(std::string(c.name) + ".actual.txt", std::ios::binary) << actual;
        ADD_FAILURE() << "differs from " << expectedFile << "; see " << c.name << ".actual.txt";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RealProjects, ::testing::ValuesIn(kProjects),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RealProjects, ModuleNamesFromTheFiles) {
    const fs::path folder = fs::path(QM_SOURCE_DIR) / "tests/data/engine_vb";
    auto name = [&](const char *file) {
        const qm::com::Text path = qm::com::FromUtf8((folder / file).string());
        return qm::com::ToUtf8(ModuleNameOf(qm::sys::ReadTextLines(path), path));
    };
    EXPECT_EQ(name("worked_example.bas"), "Sample"); // its VB_Name, not its file's
    EXPECT_EQ(name("person.cls"), "CPerson");
    EXPECT_EQ(name("project/forms.v2/Old.frm"), "Old"); // no VB_Name
    EXPECT_EQ(name("encodings/Bom.cls"), "Bom");        // after a byte-order mark
}

} // namespace
