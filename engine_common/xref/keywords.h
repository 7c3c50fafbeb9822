/*
 * Holds one list of Visual Basic words and turns it into compile-time ids. The list is an X-macro:
 * whoever expands it passes a macro taking three arguments, and each entry hands over its
 * identifier, its lower-case UTF-16 spelling and its reserved flag. Here it is expanded once,
 * keeping just the identifiers, to make the enumerators, and the sentinel after them gives the
 * word count. Ids, spellings and flags therefore come from the same rows and cannot drift apart,
 * provided a table of spellings is also filled by expanding the list rather than by a copy kept by
 * hand.
 */
#pragma once
// The words the tokenizer and the parsers know by id. Every name table starts
// with them in this order, so a word's id is the same in every table and a
// keyword test is one comparison. Reserved words are never names; the others
// (Get after Property, Lib in a Declare, IIf...) are names where they are not
// read as words.

#include <cstdint>

namespace qm::xref {

// X(Id, folded spelling, reserved)
#define QM_XREF_WORDS(X)                                                                           \
    X(And, u"and", true)                                                                           \
    X(As, u"as", true)                                                                             \
    X(Boolean, u"boolean", true)                                                                   \
    X(ByRef, u"byref", true)                                                                       \
    X(Byte, u"byte", true)                                                                         \
    X(ByVal, u"byval", true)                                                                       \
    X(Call, u"call", true)                                                                         \
    X(Case, u"case", true)                                                                         \
    X(Const, u"const", true)                                                                       \
    X(Currency, u"currency", true)                                                                 \
    X(Date, u"date", true)                                                                         \
    X(Decimal, u"decimal", true)                                                                   \
    X(Declare, u"declare", true)                                                                   \
    X(Dim, u"dim", true)                                                                           \
    X(Do, u"do", true)                                                                             \
    X(Double, u"double", true)                                                                     \
    X(Each, u"each", true)                                                                         \
    X(Else, u"else", true)                                                                         \
    X(ElseIf, u"elseif", true)                                                                     \
    X(Empty, u"empty", true)                                                                       \
    X(End, u"end", true)                                                                           \
    X(Enum, u"enum", true)                                                                         \
    X(Eqv, u"eqv", true)                                                                           \
    X(Erase, u"erase", true)                                                                       \
    X(Event, u"event", true)                                                                       \
    X(Exit, u"exit", true)                                                                         \
    X(False, u"false", true)                                                                       \
    X(For, u"for", true)                                                                           \
    X(Friend, u"friend", true)                                                                     \
    X(Function, u"function", true)                                                                 \
    X(Get, u"get", true)                                                                           \
    X(Global, u"global", true)                                                                     \
    X(GoSub, u"gosub", true)                                                                       \
    X(GoTo, u"goto", true)                                                                         \
    X(If, u"if", true)                                                                             \
    X(Imp, u"imp", true)                                                                           \
    X(Implements, u"implements", true)                                                             \
    X(In, u"in", true)                                                                             \
    X(Integer, u"integer", true)                                                                   \
    X(Is, u"is", true)                                                                             \
    X(Let, u"let", true)                                                                           \
    X(Like, u"like", true)                                                                         \
    X(Long, u"long", true)                                                                         \
    X(LongLong, u"longlong", true)                                                                 \
    X(LongPtr, u"longptr", true)                                                                   \
    X(Loop, u"loop", true)                                                                         \
    X(LSet, u"lset", true)                                                                         \
    X(Me, u"me", true)                                                                             \
    X(Mod, u"mod", true)                                                                           \
    X(New, u"new", true)                                                                           \
    X(Next, u"next", true)                                                                         \
    X(Not, u"not", true)                                                                           \
    X(Nothing, u"nothing", true)                                                                   \
    X(Null, u"null", true)                                                                         \
    X(Object, u"object", true)                                                                     \
    X(On, u"on", true)                                                                             \
    X(Option, u"option", true)                                                                     \
    X(Optional, u"optional", true)                                                                 \
    X(Or, u"or", true)                                                                             \
    X(ParamArray, u"paramarray", true)                                                             \
    X(Preserve, u"preserve", true)                                                                 \
    X(Private, u"private", true)                                                                   \
    X(Property, u"property", true)                                                                 \
    X(Public, u"public", true)                                                                     \
    X(RaiseEvent, u"raiseevent", true)                                                             \
    X(ReDim, u"redim", true)                                                                       \
    X(Rem, u"rem", true)                                                                           \
    X(Resume, u"resume", true)                                                                     \
    X(Return, u"return", true)                                                                     \
    X(RSet, u"rset", true)                                                                         \
    X(Select, u"select", true)                                                                     \
    X(Set, u"set", true)                                                                           \
    X(Single, u"single", true)                                                                     \
    X(Static, u"static", true)                                                                     \
    X(Step, u"step", true)                                                                         \
    X(Stop, u"stop", true)                                                                         \
    X(String, u"string", true)                                                                     \
    X(Sub, u"sub", true)                                                                           \
    X(Then, u"then", true)                                                                         \
    X(To, u"to", true)                                                                             \
    X(True, u"true", true)                                                                         \
    X(Type, u"type", true)                                                                         \
    X(TypeOf, u"typeof", true)                                                                     \
    X(Until, u"until", true)                                                                       \
    X(Variant, u"variant", true)                                                                   \
    X(Wend, u"wend", true)                                                                         \
    X(While, u"while", true)                                                                       \
    X(With, u"with", true)                                                                         \
    X(WithEvents, u"withevents", true)                                                             \
    X(Xor, u"xor", true)                                                                           \
    X(Alias, u"alias", false)                                                                      \
    X(Attribute, u"attribute", false)                                                              \
    X(Error, u"error", false)                                                                      \
    X(IIf, u"iif", false)                                                                          \
    X(Lib, u"lib", false)                                                                          \
    X(PtrSafe, u"ptrsafe", false)                                                                  \
    X(DefBool, u"defbool", false)                                                                  \
    X(DefByte, u"defbyte", false)                                                                  \
    X(DefCur, u"defcur", false)                                                                    \
    X(DefDate, u"defdate", false)                                                                  \
    X(DefDbl, u"defdbl", false)                                                                    \
    X(DefDec, u"defdec", false)                                                                    \
    X(DefInt, u"defint", false)                                                                    \
    X(DefLng, u"deflng", false)                                                                    \
    X(DefLngLng, u"deflnglng", false)                                                              \
    X(DefLngPtr, u"deflngptr", false)                                                              \
    X(DefObj, u"defobj", false)                                                                    \
    X(DefSng, u"defsng", false)                                                                    \
    X(DefStr, u"defstr", false)                                                                    \
    X(DefVar, u"defvar", false)                                                                    \
    X(IRibbonControl, u"iribboncontrol", false)                                                    \
    X(Main, u"main", false)                                                                        \
    X(Module, u"module", false)

// Numbering is implicit, so a word's value is its position in the list, from zero: And is 0, As is
// 1, Boolean is 2. The reserved words run from And at 0 to Xor at 89, and the words that may also
// be names from Alias at 90 to Module at 112. The enum is scoped because enumerators such as
// String, Object, True and Error would otherwise spill into the namespace and could clash with
// other declarations there. The price is that a value needs an explicit cast before it can be
// compared with, or used as, a plain 32-bit id.
enum class Kw : uint32_t {
// Keeps the first argument and drops the other two, so X(ByRef, u"byref", true) becomes just
// "ByRef,". The comma belongs to the macro because the list has no separators of its own, and the
// one after the last word is what lets Count follow. Since the flag is dropped, an enumerator
// alone does not tell whether its word is reserved; code that needs this must take it from the
// list's third column. The macro is undefined right after use, so that the helper name does not
// leak into the files that include this header.
#define QM_XREF_WORD_ID(id, text, reserved) id,
    // Expands the rows in list order, which fixes the ids. A new row shifts every word below it:
    // one put between As and Boolean would move Boolean from 2 to 3, so everything using these ids
    // must be compiled from the same list, and a number stored elsewhere would go stale. Repeating
    // an identifier, or using Count as one, fails to compile as a redefinition. Repeating a
    // spelling under a second identifier does compile, but then one word has two ids and comparing
    // with a single id no longer settles which word it is. Each row but the last needs its
    // trailing backslash to continue the macro.
    QM_XREF_WORDS(QM_XREF_WORD_ID)
#undef QM_XREF_WORD_ID
        Count
};

// Equals 113 for the present list, as Count stands right after Module at 112, and it follows by
// itself when rows are added or removed. Valid word ids are 0 to kWordCount - 1, and in a name
// table that starts with these words the first id left for any other name is kWordCount itself. An
// id below it means the word is in the list, not that it is reserved: Main is 111 and passes such
// a test, yet it can be an ordinary name. The cast is needed because a scoped enum does not
// convert to an integer implicitly.
inline constexpr uint32_t kWordCount = static_cast<uint32_t>(Kw::Count);

} // namespace qm::xref
