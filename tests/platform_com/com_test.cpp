// The component layer: variants, holders, dispatch by name, errors, the class registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/dispatch.h"
#include "platform/com/error.h"
#include "platform/com/fold.h"
#include "platform/com/registry.h"
#include "platform/com/type_library.h"

using namespace qm::com;

namespace {

// Number of Sample objects alive at the moment: the constructor adds one, the destructor takes one
// away. The Ref test asserts that it starts at zero, so a Sample leaked by an earlier test makes
// that test fail too.
int g_alive = 0;

// Target object of the dispatch tests. Its members are lambdas in the table that Members()
// returns, so the tests reach them by name and call kind, not as C++ methods.
class Sample : public Dispatchable<Sample> {
public:
    Sample() { ++g_alive; }
    ~Sample() override { --g_alive; }

    static std::span<const Member<Sample>> Members() {
        // The table is static because the returned span merely points at it; a local array would
        // be gone before the caller read a row. "Name" takes two of the five rows, one for reading
        // and one for assigning, so a lookup has to match the call kind as well as the name.
        static const std::array<Member<Sample>, 5> table{{
            {"Name", CallKind::PropertyGet, [](Sample &s, Args &) { return Variant(s.name); }},
            {"Name", CallKind::PropertyLet,
             [](Sample &s, Args &a) {
                 // Value() is the assigned value, separate from the arguments that Need and Find
                 // look up. ToText converts, so assigning a number to Name works too.
                 s.name = a.Value().ToText();
                 return Variant();
             }},
            // Open(FileName, [ReadOnly]) answers what it was given, named or by position.
            {"Open", CallKind::Method,
             [](Sample &, Args &a) {
                 // Need raises kArgNotOptional when the argument is absent. Find answers a null
                 // pointer instead, which is why ReadOnly is tested before ToBool is called on it.
                 Text file = a.Need(0, "FileName").ToText();
                 Variant *ro = a.Find(1, "ReadOnly");
                 return Variant(file + (ro && ro->ToBool() ? u" ro" : u""));
             }},
            // Split(whole, [out] left, [out] right): by-reference results.
            {"Split", CallKind::Method,
             [](Sample &, Args &a) {
                 Text whole = a.Need(0, "s").ToText();
                 // The results go back through the caller's own argument slots: "ab" leaves "a" in
                 // slot 1 and "b" in slot 2. at() checks its index, so the caller has to pass
                 // three positional arguments, the last two as placeholders.
                 a.positional().at(1) = Variant(whole.substr(0, 1));
                 a.positional().at(2) = Variant(whole.substr(1));
                 return Variant(int32_t{0});
             }},
            {"Child", CallKind::PropertyGet, [](Sample &s, Args &) { return Variant(s.child); }},
        }};
        return table;
    }

    Text name;
    Ref<Sample> child;
};

// Takes a callable so that the throw happens inside the try block. It passes when an Error with
// this number and a non-empty description comes out; an exception of another type is not caught
// here and fails the test through googletest.
void ExpectError(int32_t number, const std::function<void()> &f) {
    try {
        f();
        ADD_FAILURE() << "no error raised, expected " << number;
    } catch (const Error &e) {
        EXPECT_EQ(e.number(), number) << e.what();
        EXPECT_FALSE(e.description().empty());
    }
}

} // namespace

TEST(Variant, EveryKindReadsAsPositionNameOrInvalidIndex) {
    struct Row {
        Variant v;
        VarKind kind;
        IndexKind index;
    };
    // Integer and Long count as positions and String as a name; the other kinds are refused as an
    // index. So the text "1" is a name although it looks like a number, and a Byte or a Double of
    // 3 is no position although its value is whole.
    const Row rows[] = {
        {Variant(), VarKind::Empty, IndexKind::Invalid},
        {Variant::Null(), VarKind::Null, IndexKind::Invalid},
        {Variant(int16_t{3}), VarKind::Integer, IndexKind::Position},
        {Variant(int32_t{3}), VarKind::Long, IndexKind::Position},
        {Variant(3.0f), VarKind::Single, IndexKind::Invalid},
        {Variant(3.0), VarKind::Double, IndexKind::Invalid},
        {Variant(Currency{30000}), VarKind::Currency, IndexKind::Invalid},
        {Variant(Date{3.0}), VarKind::Date, IndexKind::Invalid},
        {Variant(u"1"), VarKind::String, IndexKind::Name},
        {Variant(MakeRef<Sample>()), VarKind::Object, IndexKind::Invalid},
        {Variant(ErrorValue{5}), VarKind::Error, IndexKind::Invalid},
        {Variant(true), VarKind::Boolean, IndexKind::Invalid},
        {Variant(uint8_t{3}), VarKind::Byte, IndexKind::Invalid},
        {Variant(Variant::Array{Variant(int32_t{1})}), VarKind::Array, IndexKind::Invalid},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.v.kind(), r.kind);
        EXPECT_EQ(ClassifyIndex(r.v), r.index) << static_cast<int>(r.kind);
    }
}

TEST(Variant, ConversionsFollowVb) {
    EXPECT_EQ(Variant(2.5).ToLong(), 2); // half to even
    EXPECT_EQ(Variant(3.5).ToLong(), 4);
    EXPECT_EQ(Variant(u" 42 ").ToLong(), 42);
    // True converts to -1, all bits set, as VB has it, and not to the 1 that C++ gives.
    EXPECT_EQ(Variant(true).ToLong(), -1);
    EXPECT_EQ(Variant(int32_t{7}).ToText(), u"7");
    // Integer is the 16-bit kind and ends at 32767, so 40000 does not fit.
    ExpectError(err::kOverflow, [] { Variant(40000.0).ToInteger(); });
    ExpectError(err::kTypeMismatch, [] { Variant(u"abc").ToLong(); });
    // text() reads without converting: it refuses a Long, although ToText turned one into "7"
    // above.
    ExpectError(err::kTypeMismatch, [] { Variant(int32_t{1}).text(); });
    ExpectError(err::kObjectNotSet, [] { Variant().ToObject(); });
}

TEST(Ref, HolderKeepsObjectAliveAfterOwnerLetsGo) {
    // The counts below are absolute, so they mean something only when no Sample from another test
    // is still alive.
    ASSERT_EQ(g_alive, 0);
    Ref<Sample> kept;
    {
        Ref<Sample> owner = MakeRef<Sample>();
        owner->child = MakeRef<Sample>();
        // The child now has two holders, the owner's field and `kept`. Leaving the block destroys
        // the owner and with it the field, which drops the child's count from 2 to 1 without
        // destroying it.
        kept = owner->child;
        EXPECT_EQ(g_alive, 2);
    }
    EXPECT_EQ(g_alive, 1); // the owner is gone, the child lives on in `kept`
    EXPECT_EQ(kept->RefCount(), 1);
    kept.reset();
    EXPECT_EQ(g_alive, 0);
}

TEST(Dispatch, MembersByNameWithoutRegardToCase) {
    // Held as Ref<Object>, so the calls go through the general interface, with nothing known of
    // Sample at compile time.
    Ref<Object> s = MakeRef<Sample>();
    Let(s, "NAME", Variant(u"x"));
    EXPECT_EQ(Get(s, "name").text(), u"x");
    EXPECT_EQ(Call(s, "nAmE").text(), u"x"); // late binding takes a call for a get
    ExpectError(err::kNoSuchMember, [&] { Call(s, "Nonesuch"); });
    // "Name" has a get row and a let row but none for Set, so the name alone is not enough to find
    // a member.
    ExpectError(err::kNoSuchMember, [&] { Set(s, "Name", s); });
}

// The member found for a name is found again for the same text, but never
// for other letters in the same place, nor for the same name asked another way.
TEST(Dispatch, ANameTextReusedForAnotherMemberFindsThatMember) {
    auto s = MakeRef<Sample>();
    Let(s, "Name", Variant(Text(u"x")));
    // One string is overwritten in place below, and its texts are all four characters long, so
    // address and length stay the same from call to call. A lookup that remembered members by
    // those two alone would answer "open" with the member found for "name".
    std::string name = "name";
    // The second round repeats the lookups once each text has been seen before, so remembered
    // results are tested as well as first finds.
    for (int round = 0; round < 2; ++round) {
        name = "name";
        EXPECT_EQ(Get(s, name).ToText(), u"x");
        name = "open";
        EXPECT_EQ(Call(s, name, {Variant(Text(u"f"))}).ToText(), u"f");
        name = "nane"; // the same place and length: not a member
        ExpectError(err::kNoSuchMember, [&] { Get(s, name); });
        name = "name";
        // Same text as the Get before it but another call kind: a remembered get row must not be
        // used for the assignment.
        Let(s, name, Variant(Text(u"y")));
        EXPECT_EQ(Get(s, name).ToText(), u"y");
        // Puts "x" back, which the first check of the next round expects.
        Let(s, name, Variant(Text(u"x")));
    }
}

TEST(Dispatch, NamedPositionalAndByReferenceArguments) {
    Ref<Object> s = MakeRef<Sample>();
    EXPECT_EQ(Call(s, "Open", Args{Variant(u"a.xls")}).text(), u"a.xls");
    // Named arguments given in reverse order and in another case must still reach the right
    // parameters: "readonly" fills the second and "FILENAME" the first.
    EXPECT_EQ(
        Call(s, "Open", Args().Add("readonly", true).Add("FILENAME", Variant(u"b.xls"))).text(),
        u"b.xls ro");
    ExpectError(err::kArgNotOptional, [&] { Call(s, "Open"); });
    // An argument passed as Missing counts as not given, so it raises the same error as leaving it
    // out.
    ExpectError(err::kArgNotOptional, [&] { Call(s, "Open", Args{Variant::Missing()}); });

    // Split writes into slots 1 and 2, so both must exist beforehand, here as empty Variants. The
    // Args object has a name because the results are read from it after Invoke returns.
    Args byRef{Variant(u"ab"), Variant(), Variant()};
    Invoke(s, "Split", CallKind::Method, byRef);
    EXPECT_EQ(byRef.positional()[1].text(), u"a");
    EXPECT_EQ(byRef.positional()[2].text(), u"b");
}

TEST(Dispatch, EmptyHolderRaises91) {
    ExpectError(err::kObjectNotSet, [] { Call(Ref<Object>(), "Name"); });
}

TEST(Error, StandardJapaneseDescriptions) {
    EXPECT_EQ(StdError(9).description(), u"インデックスが有効範囲にありません。");
    EXPECT_EQ(StdError(438).description(),
              u"オブジェクトは、このプロパティまたはメソッドをサポートしていません。");
    // The base is negative as a signed 32-bit number: -2147221504 + 513 = -2147220991, whose bits
    // read 0x80040201.
    Error e(kUserErrorBase + 513, u"CVBMdl!Analyze", u"x");
    EXPECT_EQ(e.number(), -2147220991); // 0x80040201, vbObjectError + 513
}

TEST(Registry, CreatesFromRealServerAndNamesWhatIsMissing) {
    // Four registrations, one that works and three that fail at different steps: the server runs
    // but does not offer the class, the library has no creation entry, and the library does not
    // exist.
    RegisterClass(
        {"{7E570000-0000-0000-0000-000000000001}", "Test.Counter", "libqm_test_server.so"});
    RegisterClass(
        {"{7E570000-0000-0000-0000-000000000002}", "Test.Unoffered", "libqm_test_server.so"});
    RegisterClass({"{7E570000-0000-0000-0000-000000000003}", "", "libqm_test_no_entry.so"});
    RegisterClass({"{7E570000-0000-0000-0000-000000000004}", "", "libqm_test_absent.so"});

    // The same class is created by its name, in another case, and by its class id.
    Ref<Object> a = CreateObject("test.counter");
    Ref<Object> b = CreateObject("{7E570000-0000-0000-0000-000000000001}");
    EXPECT_EQ(Call(a, "Bump").lng(), 1);
    EXPECT_EQ(Call(a, "Bump").lng(), 2);
    // `a` has been bumped twice by now, so a zero here shows that `b` is a separate object with
    // its own count.
    EXPECT_EQ(Get(b, "Value").lng(), 0); // a new object each time
    EXPECT_EQ(a->RefCount(), 1);

    // The error number is the same for all these failures, so the description has to tell them
    // apart: it must contain the text that says what was missing.
    auto expect429 = [](std::string_view id, std::u16string_view named) {
        try {
            CreateObject(id);
            ADD_FAILURE() << "created " << id;
        } catch (const Error &e) {
            EXPECT_EQ(e.number(), err::kCannotCreate);
            EXPECT_NE(e.description().find(named), Text::npos) << e.what();
        }
    };
    expect429("{7E570000-0000-0000-0000-000000000004}", u"libqm_test_absent.so");
    // This library exists but lacks the function that creates objects, so the message names that
    // function.
    expect429("{7E570000-0000-0000-0000-000000000003}", u"QmCreateInstance");
    // Asked for by name, yet the message carries the class id that the name was registered with.
    expect429("Test.Unoffered", u"{7E570000-0000-0000-0000-000000000002}");
    expect429("{00000000-DEAD-0000-0000-000000000000}", u"{00000000-DEAD-0000-0000-000000000000}");
}

TEST(Registry, FolderOfProgramAndOfLibrary) {
    std::string program = ProgramFolder();
    // ModuleFolder takes an address and answers the folder of the module holding it; a function of
    // the component library stands for that library here.
    EXPECT_EQ(ModuleFolder(reinterpret_cast<const void *>(&CreateObject)), program)
        << "the test and libqm_com.so share the output folder";
}

TEST(TypeLibrary, KindCodesDecodeIntoWordScopeAndStatic) {
    struct Row {
        int32_t code;
        std::u16string_view keyword;
        bool isPrivate, isStatic;
    };
    // A code is 1 + 4 * word + 2 if private + 1 if static, with the words numbered from 0 in the
    // order Sub, Function, Property Get, Let, Set. So 12 = 1 + 8 + 2 + 1 is a private static
    // Property Get, and 19 = 1 + 16 + 2 a private Property Set.
    const Row rows[] = {{1, u"Sub", false, false},
                        {2, u"Sub", false, true},
                        {3, u"Sub", true, false},
                        {4, u"Sub", true, true},
                        {5, u"Function", false, false},
                        {12, u"Property Get", true, true},
                        {13, u"Property Let", false, false},
                        {19, u"Property Set", true, false}};
    for (const Row &r : rows) {
        const std::optional<ProcKind> k = ProcKind::FromCode(r.code);
        ASSERT_TRUE(k) << r.code;
        EXPECT_EQ(k->Keyword(), r.keyword) << r.code;
        EXPECT_EQ(k->IsPrivate(), r.isPrivate) << r.code;
        EXPECT_EQ(k->IsStatic(), r.isStatic) << r.code;
        // Building the kind again from its parts must give the code it came from.
        EXPECT_EQ(ProcKind(k->word(), r.isPrivate, r.isStatic).code(), r.code);
    }
    // Code 0 is valid but stands outside the scheme above: the general part, with no keyword.
    EXPECT_TRUE(ProcKind::FromCode(0)->IsGeneral());
    EXPECT_TRUE(ProcKind::FromCode(0)->Keyword().empty());
    // Five words of four codes each end at 20, so 21 is the first code past the range.
    EXPECT_FALSE(ProcKind::FromCode(21));
    EXPECT_FALSE(ProcKind::FromCode(-1));
    // Code 14 is a static Property Let; its closing line says just "End Property", without Let.
    EXPECT_EQ(ProcKind::FromCode(14)->EndKeyword(), u"End Property");
    EXPECT_EQ(ComponentName(*ComponentTypeOf(100)), "document");
    EXPECT_FALSE(ComponentTypeOf(4));
}

// The ASCII rule folds A-Z alone: the units around them, non-ASCII letters, full-width
// ones and bytes of multi-byte characters stay; the search's rule also folds Ａ-Ｚ.
TEST(Fold, EachRuleFoldsItsLettersAndNothingElse) {
    struct Row {
        char16_t unit, ascii, anyWidth;
    };
    // The rows sit on the edges: '@' and '[' are the neighbours of A-Z, and U+FF20 and U+FF3B
    // those of the full-width capitals. U+0141 would be folded by a rule that looked at the low
    // byte alone.
    const Row rows[] = {{u'A', u'a', u'a'},
                        {u'Z', u'z', u'z'},
                        {u'@', u'@', u'@'},
                        {u'[', u'[', u'['},
                        {u'a', u'a', u'a'},
                        {u'\u00C9', u'\u00C9', u'\u00C9'},
                        {u'\uFF21', u'\uFF21', u'\uFF41'},
                        {u'\uFF3A', u'\uFF3A', u'\uFF5A'},
                        {u'\uFF20', u'\uFF20', u'\uFF20'},
                        {u'\uFF3B', u'\uFF3B', u'\uFF3B'},
                        {u'\u0141', u'\u0141', u'\u0141'}}; // 0x41 in its low byte
    for (const Row &r : rows) {
        EXPECT_EQ(FoldAscii(r.unit), r.ascii) << int(r.unit);
        EXPECT_EQ(FoldAsciiAndFullWidth(r.unit), r.anyWidth) << int(r.unit);
    }
    // Covers all 256 byte values, including those from 128 up, which are negative where char is
    // signed.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(FoldAscii(c), b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : c) << b;
    }
}

TEST(Fold, ComparesBytesAndUtf16Alike) {
    struct Row {
        std::string_view text, word; // word in lower case
        bool equals, startsWith;
    };
    // "END SUBX" separates the two questions, as it starts with the word but does not equal it.
    // "Énd" differs from "énd" in a non-ASCII letter, which is not folded. The empty text equals
    // and starts with the empty word.
    const Row rows[] = {{"End Sub", "end sub", true, true},  {"END SUBX", "end sub", false, true},
                        {"End Su", "end sub", false, false}, {"Énd", "énd", false, false},
                        {"end\x80", "end\x80", true, true},  {"", "", true, true}};
    for (const Row &r : rows) {
        const std::u16string wide = FromUtf8(r.text), wideWord = FromUtf8(r.word);
        EXPECT_EQ(EqualsLower(r.text, r.word), r.equals) << r.text;
        EXPECT_EQ(StartsWithLower(r.text, r.word), r.startsWith) << r.text;
        EXPECT_EQ(EqualsNoCase(r.text, r.word), r.equals) << r.text;
        EXPECT_EQ(StartsWithNoCase(r.text, r.word), r.startsWith) << r.text;
        EXPECT_EQ(EqualsNoCase(wide, wideWord), r.equals) << r.text;
        EXPECT_EQ(StartsWithNoCase(wide, wideWord), r.startsWith) << r.text;
        // Comparing UTF-16 text with a byte word works unit by unit, which makes sense for ASCII
        // alone: "é" is two bytes in UTF-8 but one UTF-16 unit. The rows with "énd" and "\x80"
        // therefore skip the mixed checks.
        const bool asciiWord = std::all_of(r.word.begin(), r.word.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        });
        if (asciiWord) {
            EXPECT_EQ(EqualsLower(wide, r.word), r.equals) << r.text;
            EXPECT_EQ(StartsWithLower(wide, r.word), r.startsWith) << r.text;
        }
    }
    EXPECT_TRUE(EqualsNoCase(std::u16string_view(u"ＳＵＢ"), u"ＳＵＢ"));
    // Full-width capitals and small letters stay different here, because the comparison uses the
    // ASCII rule.
    EXPECT_FALSE(EqualsNoCase(std::u16string_view(u"ＳＵＢ"), u"ｓｕｂ"));
    EXPECT_EQ(LowerAscii(std::u16string_view(u"MAIN.FRM Ｘ")), u"main.frm Ｘ");
    EXPECT_EQ(LowerAscii(std::string_view("Sheet1.CLS")), "sheet1.cls");
}
