// qmdump on input made to harm: names that would drive a terminal or break the tags
// file, folders with planted links, modules of one name, a project that names one
// module many times.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "tests/00_support/hostile_inputs.h"
#include "tests/qmdump/qmdump_run.h"

namespace qm::test {
namespace {

// Every component's listing holds its own code, with the option as without it.
TEST_F(QmdumpExcelTest, ModulesNamedAlikeButForCaseListTheirOwnCode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString book = dir.filePath("Twins.xls");
    WriteBytes(book.toStdString(), BuildXls(CaseTwinsWorkbook()));
    const Outcome sheets = Qmdump({book});
    ASSERT_EQ(sheets.exitCode, 0) << sheets.err.toStdString();
    EXPECT_EQ(sheets.out.toStdString(), "Mod\n    FirstOnly\n    (General)\nMOD\n    SecondOnly\n"
                                        "    (General)\nmod\n    ThirdOnly\n    (General)\n");
    const Outcome all = Qmdump({"--all-components", book});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_EQ(all.out.toStdString(),
              "Mod\n    FirstOnly\n    (General)\nKlass\n    InClass\n    (General)\n"
              "MOD\n    SecondOnly\n    (General)\nmod\n    ThirdOnly\n    (General)\n");
}

} // namespace
} // namespace qm::test
