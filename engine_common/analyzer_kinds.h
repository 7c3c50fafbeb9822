#pragma once
// The four module analyzers are one scanner; each row here is everything that
// differs between them. An engine builds its analyzer class from its row
// (see module_analyzer.h).

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/com/type_library.h"

namespace qm::engine {

// Line recognisers an analyzer tries in the state Outside, always in this
// order: Begin, Version, Attribute, Sub, Function, Property Get/Let/Set.
enum Recogniser : uint16_t {
    kRecBegin = 1 << 0,
    kRecVersion = 1 << 1,
    kRecAttribute = 1 << 2,
    kRecSub = 1 << 3,
    kRecFunction = 1 << 4,
    kRecPropertyGet = 1 << 5,
    kRecPropertyLet = 1 << 6,
    kRecPropertySet = 1 << 7,
};
inline constexpr uint16_t kRecHeaderLines = kRecBegin | kRecVersion | kRecAttribute;
inline constexpr uint16_t kRecSubFunction = kRecSub | kRecFunction;
inline constexpr uint16_t kRecProperties = kRecPropertyGet | kRecPropertyLet | kRecPropertySet;

// The members of an analyzer; a row lists them in its class's type-library order.
enum class AnalyzerMember : uint8_t {
    Analyze,
    FileNameGet,
    FileNameLet,
    FilePath,
    FileTitle,
    NameGet,
    NameLet,
    Procedures,
    ProceduresCount,
    GetPathAndTitle, // lngGetPathAndTitle
};

// VBComponent.Type of the code an analyzer reads.
using Component = com::ComponentType;

struct AnalyzerKind {
    std::string_view className;      // "CVBModule"
    std::u16string_view tag;         // error-source tag, "CVBMdl"
    uint16_t recognisers;            // Recogniser bits
    std::u16string_view missingFile; // description of the missing-file error of Analyze
    bool pathAndTitlePublic;         // lngGetPathAndTitle callable by name
    std::array<AnalyzerMember, 10> members;
    uint8_t memberCount;
    // A file with a NUL byte is refused with kErrFileFormat instead of being cut.
    bool refusesBinary = false;
    Component component = Component::Standard; // an engine may set another per analyzer
};

namespace kinds {
using M = AnalyzerMember;

inline constexpr AnalyzerKind kVBModule{"CVBModule",
                                        u"CVBMdl",
                                        kRecHeaderLines | kRecSubFunction | kRecProperties,
                                        u"BASモジュールファイルが指定されていません。",
                                        true,
                                        {M::Analyze, M::FileNameGet, M::FileTitle, M::Procedures,
                                         M::ProceduresCount, M::FilePath, M::FileNameLet,
                                         M::GetPathAndTitle, M::NameLet, M::NameGet},
                                        10};

inline constexpr AnalyzerKind kVBClass{"CVBClass",
                                       u"CVBCls",
                                       kRecHeaderLines | kRecSubFunction | kRecProperties,
                                       u"クラスモジュールファイルが指定されていません。",
                                       true,
                                       {M::ProceduresCount, M::Procedures, M::Analyze, M::FilePath,
                                        M::FileNameLet, M::GetPathAndTitle, M::FileNameGet,
                                        M::FileTitle, M::NameLet, M::NameGet},
                                       10,
                                       false,
                                       Component::Class};

inline constexpr AnalyzerKind kVBForm{"CVBForm",
                                      u"CVBFrm",
                                      kRecHeaderLines | kRecSubFunction | kRecProperties,
                                      u"フォームモジュールファイルが指定されていません。",
                                      true,
                                      {M::Analyze, M::FilePath, M::FileTitle, M::FileNameGet,
                                       M::FileNameLet, M::GetPathAndTitle, M::NameLet, M::NameGet,
                                       M::ProceduresCount, M::Procedures},
                                      10,
                                      false,
                                      Component::Form};

// The module kinds of VB5 and VB6 projects are forms as the cut sees them:
// a design block, then code.
constexpr AnalyzerKind FormLike(std::string_view className, std::u16string_view tag,
                                std::u16string_view missingFile, bool refusesBinary = false) {
    AnalyzerKind k = kVBForm;
    k.className = className;
    k.tag = tag;
    k.missingFile = missingFile;
    k.refusesBinary = refusesBinary;
    return k;
}

inline constexpr AnalyzerKind kVBUserControl =
    FormLike("CVBUserControl", u"CVBCtl", u"ユーザーコントロールファイルが指定されていません。");
inline constexpr AnalyzerKind kVBPropertyPage =
    FormLike("CVBPropertyPage", u"CVBPag", u"プロパティページファイルが指定されていません。");
inline constexpr AnalyzerKind kVBUserDocument =
    FormLike("CVBUserDocument", u"CVBDoc", u"ユーザードキュメントファイルが指定されていません。");
// Some designers keep their code in a binary file.
inline constexpr AnalyzerKind kVBDesigner =
    FormLike("CVBDesigner", u"CVBDsr", u"デザイナファイルが指定されていません。", true);

inline constexpr AnalyzerKind kExcelModule{"CExcelModule",
                                           u"CExcelMdl",
                                           kRecSubFunction | kRecProperties,
                                           u"Excel VBAモジュールファイルが指定されていません。",
                                           false,
                                           {M::Analyze, M::Procedures, M::ProceduresCount,
                                            M::FileNameGet, M::FileNameLet, M::FilePath,
                                            M::FileTitle, M::NameGet, M::NameLet},
                                           9};

inline constexpr const AnalyzerKind *kAll[] = {&kVBModule,      &kVBClass,        &kVBForm,
                                               &kVBUserControl, &kVBPropertyPage, &kVBUserDocument,
                                               &kVBDesigner,    &kExcelModule};
} // namespace kinds

} // namespace qm::engine
