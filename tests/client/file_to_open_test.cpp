// The kind the viewer opens a file as, looked at before it closes what it shows.
#include <gtest/gtest.h>

#include "client/file_walk.h"
#include "tests/00_support/test_support.h"

namespace {

using qm::com::ProjectType;

TEST(ProjectTypeToOpen, EndingThenFirstBytesAndAWorkbookMustLookLikeOne) {
    qm::testing::TempFolder dir;
    const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    struct Case {
        const char *name;
        std::string bytes;
        ProjectType type;
    };
    const Case cases[] = {
        {"book.xls", compound + std::string(56, '\0'), ProjectType::Workbook},
        {"book.xlsm", std::string("PK\x03\x04", 4) + std::string(60, '\0'), ProjectType::Workbook},
        {"empty.xls", "", ProjectType::Workbook}, // its reader says what is wrong
        {"text.xls", "Module=M; a.bas\r\n", ProjectType::None},
        // Its first bytes decide a file of another ending, as qmdump takes it.
        {"zip.xlsx", std::string("PK\x03\x04", 4) + std::string(60, '\0'), ProjectType::Workbook},
        {"notes.txt", "just words\r\n", ProjectType::None},
        {"App.vbp", "Module=M; a.bas\r\n", ProjectType::VbProject},
        {"noending", compound + std::string(56, '\0'), ProjectType::Workbook},
        {"group", "VBGROUP 5.0\r\n", ProjectType::VbGroup},
    };
    for (const Case &c : cases) {
        dir.Write(c.name, c.bytes);
        EXPECT_EQ(qm::client::ProjectTypeToOpen(qm::com::FromUtf8((dir / c.name).string())), c.type)
            << c.name;
    }
}

} // namespace
