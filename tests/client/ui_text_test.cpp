// Texts with changing parts: placeholders filled in, and lines made before the language
// was known translated by the patterns they were made from.
#include <gtest/gtest.h>

#include <map>

#include "client/file_kinds.h"
#include "client/program_texts.h"
#include "client/ui_text.h"

namespace qm::viewer {
namespace {

using com::Text;

TEST(UiText, FormatFillsPlaceholdersAndKeepsWhatIsNotOne) {
    struct Case {
        const char16_t *pattern;
        Text expected;
    } cases[] = {
        {u"%2 then %1", u"b then a"},
        {u"%1 is kept as given", u"a is kept as given"},
        {u"100% and %x stay", u"100% and %x stay"},
        {u"%3 has no part", u"%3 has no part"},
        {u"ends with %", u"ends with %"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(client::Format(c.pattern, {u"a", u"b"}), c.expected) << com::ToUtf8(c.pattern);
    // A part that holds a placeholder is not filled in again.
    EXPECT_EQ(client::Format(u"'%1' (%2)", {u"%2", u"x"}), u"'%2' (x)");
}

class UiTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        client::SetTextLookup([this](com::TextView s) -> std::optional<Text> {
            const auto it = rows_.find(Text(s));
            if (it == rows_.end()) return std::nullopt;
            return it->second;
        });
    }
    void TearDown() override { client::SetTextLookup({}); }
    std::map<Text, Text> rows_ = {
        {u"ファイルが見つかりません。", u"File not found."},
        {client::kRuntimeErrorPattern, u"Run-time error '%1':"},
        {client::kUnsupportedFilePattern, u"'%1' cannot be opened (the files that open are %2)."},
        {u"%1 を開けません。%2", u"%1 cannot be opened. %2"},
        {u"OLE2 複合ドキュメントではありません。", u"It is not an OLE2 compound document."},
        {u"'%1' というファイルはありません。", u"There is no file '%1'."},
    };
};

TEST_F(UiTextTest, ShownLinesAreTranslatedWholeOrByTheirPattern) {
    struct Case {
        Text line, shown;
    } cases[] = {
        {u"ファイルが見つかりません。", u"File not found."},
        {u"実行時エラー '53':", u"Run-time error '53':"},
        {client::UnsupportedFileText(u"/x/a 日本.xlsx"),
         u"'/x/a 日本.xlsx' cannot be opened (the files "
         u"that open are .vbp .mak .vbg .xls .xla .xlt "
         u".xlsm .xlam .xltm .xlsb)."},
        // The reason inside is translated in its turn; a reason without a row stays.
        {u"'/x/b.xls' を開けません。OLE2 複合ドキュメントではありません。",
         u"'/x/b.xls' cannot be opened. It is not an OLE2 compound document."},
        {u"'/x/b.xls' を開けません。ディレクトリ が途中で切れています。",
         u"'/x/b.xls' cannot be opened. ディレクトリ が途中で切れています。"},
        // A file error's description with its path after it.
        {u"ファイルが見つかりません。: /x/ファイルが見つかりません。",
         u"File not found: /x/ファイルが見つかりません。"},
        {u"/x/日本.txt", u"/x/日本.txt"},
        // Near misses of a pattern stay as they are.
        {u"実行時エラー '53'", u"実行時エラー '53'"},
        {client::UnsupportedFileText(u"/x/a").substr(1),
         client::UnsupportedFileText(u"/x/a").substr(1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(client::TranslateShownLine(c.line), c.shown) << com::ToUtf8(c.line);
    // Made whole before it is filled in: the name cannot be taken for the sentence.
    EXPECT_EQ(
        client::TrFormat(u"'%1' というファイルはありません。", {u"ファイルが見つかりません。"}),
        u"There is no file 'ファイルが見つかりません。'.");
}

TEST_F(UiTextTest, EachLineOfAMessageKeepsItsEndAndItsBlankLines) {
    EXPECT_EQ(client::TranslateShownLines(
                  u"実行時エラー '7':\r\n\r\nファイルが見つかりません。  \n/x/日本"),
              u"Run-time error '7':\r\n\r\nFile not found.  \n/x/日本");
    EXPECT_EQ(client::TranslateShownLines(u""), u"");
    EXPECT_EQ(client::TranslateShownLines(u"\n"), u"\n");
}

TEST(UiTextJapanese, WithoutATableEveryTextIsItself) {
    client::SetTextLookup({});
    EXPECT_EQ(client::Tr(u"ファイルが見つかりません。"), u"ファイルが見つかりません。");
    EXPECT_EQ(client::TrFormat(u"'%1' というファイルはありません。", {u"/x"}),
              u"'/x' というファイルはありません。");
    EXPECT_EQ(client::TranslateShownLines(u"実行時エラー '7':\n\nx"), u"実行時エラー '7':\n\nx");
}

} // namespace
} // namespace qm::viewer
