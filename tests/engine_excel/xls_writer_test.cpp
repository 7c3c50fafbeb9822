// The test-support writer checked against the stand-in's format readers, so
// that a fault in what the engine tests build shows up here and not as a
// puzzling engine failure.
#include <gtest/gtest.h>

#include <random>

#include "platform/excel/biff_globals.h"
#include "platform/excel/ovba_decompress.h"
#include "platform/excel/vba_dir.h"
#include "tests/00_support/xls_writer.h"

namespace qm::test {
namespace {

// Around every chunk boundary and every copy-token bit-count boundary (17, 33, ... 2049).
TEST(XlsWriter, CompressorRoundTrips) {
    std::mt19937 random(7);
    std::vector<size_t> sizes = {0,    1,    3,    16,   17,   33,   2048,
                                 2049, 4095, 4096, 4097, 8192, 8193, 20000};
    for (size_t size : sizes) {
        for (int kind = 0; kind < 3; ++kind) { // runs of one byte, text, noise
            std::string data;
            const char *words[] = {"Sub ", "End Sub\r\n", "    x = x + 1\r\n", "' note\r\n"};
            while (data.size() < size) {
                if (kind == 0)
                    data += 'a';
                else if (kind == 1)
                    data += words[random() % 4];
                else
                    data += static_cast<char>(random());
            }
            data.resize(size);
            for (ChunkMode mode : {ChunkMode::Compressed, ChunkMode::Literal}) {
                SCOPED_TRACE(testing::Message()
                             << size << " kind " << kind << " mode " << int(mode));
                std::string back = xls::DecompressContainer(CompressOvba(data, mode));
                // A last chunk that does not shrink can only be stored raw, padded
                // with zeros to 4096 bytes (MS-OVBA 2.4.1.3.10).
                if (back.size() != data.size()) {
                    EXPECT_EQ(back.size() % 4096, 0u);
                    EXPECT_EQ(back.find_first_not_of('\0', data.size()), std::string::npos);
                    back.resize(data.size());
                }
                EXPECT_EQ(back, data);
            }
        }
    }
    // Raw chunks hold 4096 bytes each; a short last one is padded with zeros.
    std::string raw(8192, 'r');
    EXPECT_EQ(xls::DecompressContainer(CompressOvba(raw, ChunkMode::Raw)), raw);
    EXPECT_EQ(xls::DecompressContainer(CompressOvba("abc", ChunkMode::Raw)),
              std::string("abc") + std::string(4093, '\0'));
    EXPECT_LT(CompressOvba(std::string(4096, 'a')).size(), 100u);
}

TEST(XlsWriter, DirStreamListsModulesInOrder) {
    Workbook wb;
    wb.codePage = 932;
    VbaModule doc;
    doc.name = u"ThisWorkbook";
    doc.kind = ModuleKind::Document;
    VbaModule named = StandardModule(u"集計", u"", 932);
    named.unicodeName = false;
    named.cache = std::string(10, 'c');
    wb.modules = {StandardModule(u"Zeta", u""), doc, named};
    xls::VbaDir dir = xls::ParseVbaDir(DirStream(wb));
    EXPECT_EQ(dir.codePage, 932);
    ASSERT_EQ(dir.modules.size(), 3u);
    EXPECT_EQ(dir.modules[0].unicodeName, u"Zeta");
    EXPECT_TRUE(dir.modules[0].procedural);
    EXPECT_FALSE(dir.modules[1].procedural);
    EXPECT_FALSE(dir.modules[2].unicodeName.has_value());
    EXPECT_EQ(dir.modules[2].name, "\x8f\x57\x8c\x76"); // 集計 in code page 932
    EXPECT_EQ(dir.modules[2].textOffset, 10u);
}

TEST(XlsWriter, GlobalsCarrySheetsProtectionAndEncryption) {
    Workbook wb;
    wb.sheets = {{u"Sheet1"}, {u"Модуль", SheetType::Worksheet, SheetState::VeryHidden}};
    wb.protectWindows = true;
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted);
        if (encrypted) wb.rc4Password = u"VelvetSweatshop";
        xls::BiffGlobals g = xls::ReadBiffGlobals(GlobalsStream(wb));
        EXPECT_EQ(g.encrypted, encrypted);
        EXPECT_FALSE(g.protectStructure);
        EXPECT_TRUE(g.protectWindows);
        ASSERT_EQ(g.sheets.size(), 2u);
        EXPECT_EQ(g.sheets[1].unicodeName, u"Модуль");
        EXPECT_EQ(g.sheets[1].hsState, 2);
    }
    wb.rc4Password = u"another";
    EXPECT_ANY_THROW(xls::ReadBiffGlobals(GlobalsStream(wb)));

    Workbook b5;
    b5.biff = Biff::Biff5;
    b5.codePage = 932;
    b5.sheets = {{u"モジュール", SheetType::Module, SheetState::Hidden}};
    xls::BiffGlobals g5 = xls::ReadBiffGlobals(GlobalsStream(b5));
    EXPECT_EQ(g5.version, xls::BiffVersion::Biff5);
    ASSERT_EQ(g5.sheets.size(), 1u);
    EXPECT_EQ(g5.sheets[0].sheetType, 6);
    EXPECT_EQ(g5.sheets[0].hsState, 1);
    EXPECT_EQ(xls::WindowsCodePageOf(g5.codePage), 932);
}

} // namespace
} // namespace qm::test
