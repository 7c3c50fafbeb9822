// Texts with changing parts: placeholders filled in, lines translated whole, and errors
// shown in the interface's language from the faults they were raised with.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "client/file_kinds.h"
#include "client/program_texts.h"
#include "client/ui_text.h"
#include "platform/com/fault.h"
#include "platform/system/file_errors.h"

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
        {u"'%1' というファイルはありません。", u"There is no file '%1'."},
    };
};

// What an error's description reads as under the English interface.
Text ShownFileError(int errnum, com::TextView path) {
    try {
        sys::RaiseFileError(errnum, path);
    } catch (const com::Error &e) {
        return client::ShownDescription(e);
    }
    return {};
}

TEST_F(UiTextTest, ShownLinesAreTranslatedWholeAndFaultsFromTheirTable) {
    using com::Fault;
    using com::FaultKind;
    const Text notCompound = client::ShownFault(
        {FaultKind::CannotOpen,
         {u"/x/b.xls", Fault(FaultKind::Sentence, {FaultKind::NotCompoundFile})}});
    struct Case {
        Text line, shown;
    } cases[] = {
        {client::TranslateShownLine(u"ファイルが見つかりません。"), u"File not found."},
        {client::RuntimeErrorText(com::Error(53, u"", u"x")).substr(0, 20),
         u"Run-time error '53':"},
        {client::ShownFault(client::UnsupportedFileFault(u"/x/a 日本.xlsx")),
         u"'/x/a 日本.xlsx' cannot be opened. A file of this kind is neither a VB project nor an "
         u"Office file with macros (the files that open are .vbp .mak .vbg .xls .xla .xlt "
         u".xlsm .xlam .xltm .xlsb .doc .dot .docm .dotm .ppt .pot .pps .ppa .pptm .potm .ppsm "
         u".ppam .vsdm .vstm .vssm .bin .otm)."},
        // The reason inside is shown in its turn; a reason given whole without a row stays.
        {notCompound, u"'/x/b.xls' cannot be opened. It is not an OLE2 compound document."},
        {client::ShownFault(
             {FaultKind::CannotOpen,
              {u"/x/b.xls", Fault(FaultKind::Given, {u"ディレクトリ が途中で切れています。"})}}),
         u"'/x/b.xls' cannot be opened. ディレクトリ が途中で切れています。"},
        // A file error's description with its path after it.
        {ShownFileError(ENOENT, u"/x/ファイルが見つかりません。"),
         u"File not found: /x/ファイルが見つかりません。"},
        {client::TranslateShownLine(u"/x/日本.txt"), u"/x/日本.txt"},
        // Lines that only look like a sentence with parts stay as they are.
        {client::TranslateShownLine(u"実行時エラー '53'"), u"実行時エラー '53'"},
        {client::TranslateShownLine(
             com::FaultText(client::UnsupportedFileFault(u"/x/a"), com::FaultLanguage::Japanese)
                 .substr(1)),
         com::FaultText(client::UnsupportedFileFault(u"/x/a"), com::FaultLanguage::Japanese)
             .substr(1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.line, c.shown) << com::ToUtf8(c.shown);
    // Made whole before it is filled in: the name cannot be taken for the sentence.
    EXPECT_EQ(
        client::TrFormat(u"'%1' というファイルはありません。", {u"ファイルが見つかりません。"}),
        u"There is no file 'ファイルが見つかりません。'.");
}

TEST_F(UiTextTest, EachLineOfAMessageKeepsItsEndAndItsBlankLines) {
    EXPECT_EQ(client::TranslateShownLines(client::TrFormat(client::kRuntimeErrorPattern, {u"7"}) +
                                          u"\r\n\r\nファイルが見つかりません。  \n/x/日本"),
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
