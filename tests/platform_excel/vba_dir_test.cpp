// The dir stream's records: module order, names, kinds, and dir streams that
// do not parse.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/excel/read_error.h"
#include "platform/excel/vba_dir.h"

namespace qm::xls {
namespace {

// Builds dir streams byte by byte and checks what ParseVbaDir makes of them. Record frames each
// piece as a two-byte id, a four-byte data size and the data, numbers low byte first, so
// Record(0x0031, U32(7)) is 31 00 04 00 00 00 07 00 00 00. A whole stream is ProjectPart, the
// declared number of Module parts, then kEnd; the tests read the fields back or spoil a stream and
// expect ReadError.
std::string Record(uint16_t id, std::string data) {
    std::string r;
    r.push_back(static_cast<char>(id & 0xFF));
    r.push_back(static_cast<char>(id >> 8));
    const auto size = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i)
        r.push_back(static_cast<char>(size >> (8 * i)));
    return r + data;
}

// The braces make a string of exactly two chars, so a zero byte is kept: 5 gives 05 00, and 1252
// (0x04E4) gives E4 04.
std::string U16(uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string U32(uint32_t v) {
    return U16(static_cast<uint16_t>(v)) + U16(static_cast<uint16_t>(v >> 16));
}
std::string Utf16(std::u16string_view s) {
    std::string out;
    for (char16_t c : s)
        out += U16(c);
    return out;
}

// The project part as Excel writes it, PROJECTVERSION with its size field of 4
// and six bytes after it.
std::string ProjectPart(uint16_t codePage, uint16_t modules) {
    std::string version = Record(0x0009, "");
    // Offset 2 skips the id, so only the size field changes. A reader that stepped by this size
    // alone would look for the next id two bytes early.
    version.replace(2, 4, U32(4));
    version += U32(0x1234) + U16(5);
    return Record(0x0001, U32(1)) + Record(0x0002, U32(0x409)) + Record(0x0014, U32(0x409)) +
           Record(0x0003, U16(codePage)) + Record(0x0004, "VBAProject") + Record(0x0005, "") +
           Record(0x0040, "") + Record(0x0006, "") + Record(0x003D, "") + Record(0x0007, U32(0)) +
           Record(0x0008, U32(0)) + version + Record(0x000C, "") + Record(0x003C, "") +
           Record(0x000F, U16(modules)) + Record(0x0013, U16(0xFFFF));
}

// Nothing here converts between the two spellings, so the caller must pass names that match. The
// closing 0x002B record is ten bytes long, and the refusal test counts on that to cut it off.
std::string Module(std::string name, std::u16string unicodeName, bool procedural, uint32_t offset) {
    return Record(0x0019, name) + Record(0x0047, Utf16(unicodeName)) + Record(0x001A, name) +
           Record(0x0032, Utf16(unicodeName)) + Record(0x001C, "") + Record(0x0048, "") +
           Record(0x0031, U32(offset)) + Record(0x001E, U32(0)) + Record(0x002C, U16(0xFFFF)) +
           Record(procedural ? 0x0021 : 0x0022, "") + Record(0x002B, U32(0));
}

const std::string kEnd = Record(0x0010, U32(0));

TEST(VbaDir, ModulesInDirOrderWithNamesKindsAndOffsets) {
    // The third name is split after \xF3 because a hex escape takes in every hex digit that
    // follows, and the d of "dulo1" is one. F3 is ó in code page 1252.
    const VbaDir dir = ParseVbaDir(ProjectPart(1252, 3) + Module("Zeta", u"Zeta", true, 120) +
                                   Module("ThisWorkbook", u"ThisWorkbook", false, 900) +
                                   Module("M\xF3"
                                          "dulo1",
                                          u"Módulo1", true, 0) +
                                   kEnd);
    EXPECT_EQ(dir.codePage, 1252);
    ASSERT_EQ(dir.modules.size(), 3u);
    EXPECT_EQ(dir.modules[0].name, "Zeta");
    EXPECT_TRUE(dir.modules[0].procedural);
    EXPECT_EQ(dir.modules[0].textOffset, 120u);
    EXPECT_EQ(dir.modules[1].name, "ThisWorkbook");
    EXPECT_FALSE(dir.modules[1].procedural);
    EXPECT_EQ(dir.modules[2].unicodeName, std::u16string(u"Módulo1"));
    EXPECT_EQ(dir.modules[2].unicodeStreamName, std::u16string(u"Módulo1"));
    EXPECT_EQ(dir.modules[2].streamName, "M\xF3"
                                         "dulo1");
}

TEST(VbaDir, ModuleWithoutUnicodeRecords) {
    // Without records 0x0047 and 0x0032 the Unicode names must be absent, while the code page name
    // is still read.
    const std::string module = Record(0x0019, "Old") + Record(0x001A, "Old") +
                               Record(0x0031, U32(7)) + Record(0x0021, "") + Record(0x002B, U32(0));
    const VbaDir dir = ParseVbaDir(ProjectPart(932, 1) + module + kEnd);
    ASSERT_EQ(dir.modules.size(), 1u);
    EXPECT_FALSE(dir.modules[0].unicodeName);
    EXPECT_FALSE(dir.modules[0].unicodeStreamName);
    EXPECT_EQ(dir.modules[0].streamName, "Old");
}

TEST(VbaDir, RefusesDirStreamsThatDoNotParse) {
    const std::string one = Module("A", u"A", true, 0);
    std::string runsPast = ProjectPart(1252, 1) + one;
    // Four bytes hold the id and only half of the size field.
    runsPast += Record(0x0010, U32(0)).substr(0, 4);
    std::string sizeTooLarge = Record(0x0019, "A");
    sizeTooLarge.replace(2, 4, U32(1000));
    struct Case {
        const char *name;
        std::string bytes;
    };
    // The case without a module terminator declares two modules and starts two, so the count gives
    // no reason to refuse it; dropping the last 10 bytes of the first removes just its 0x002B
    // record.
    const Case cases[] = {
        {"empty", ""},
        {"no terminator", ProjectPart(1252, 1) + one},
        {"terminator cut short", runsPast},
        {"record larger than the stream", ProjectPart(1252, 1) + sizeTooLarge},
        {"fewer modules than declared", ProjectPart(1252, 2) + one + kEnd},
        {"more modules than declared", ProjectPart(1252, 1) + one + one + kEnd},
        {"module without terminator",
         ProjectPart(1252, 2) + one.substr(0, one.size() - 10) + one + kEnd},
        {"standard module without offset", ProjectPart(1252, 1) + Record(0x0019, "A") +
                                               Record(0x001A, "A") + Record(0x0021, "") +
                                               Record(0x002B, U32(0)) + kEnd},
        {"module without type", ProjectPart(1252, 1) + Record(0x0019, "A") + Record(0x001A, "A") +
                                    Record(0x0031, U32(0)) + Record(0x002B, U32(0)) + kEnd},
        {"no code page", Record(0x000F, U16(1)) + one + kEnd},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(ParseVbaDir(c.bytes), ReadError);
    }
}

} // namespace
} // namespace qm::xls
