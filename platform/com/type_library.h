#pragma once
// The numbers that cross between the engines and their clients, named once: the
// procedure kind code, the VBA component type, the project type and the errors
// of our own. Nothing else decodes them.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/com/error.h"

namespace qm::com {

// The five kinds of procedure head, in the order of their kind codes.
enum class ProcWord : uint8_t { Sub, Function, PropertyGet, PropertyLet, PropertySet };

// A record's kind code (ProcType): 0 "(General)"; base 1 Sub, 5 Function,
// 9/13/17 Property Get/Let/Set; +1 Static, +2 Private, +3 Private Static.
// Friend heads carry the public code.
class ProcKind {
public:
    static constexpr int32_t kGeneralCode = 0;

    constexpr ProcKind() = default; // "(General)"
    constexpr ProcKind(ProcWord word, bool isPrivate, bool isStatic)
        : code_(1 + 4 * static_cast<int32_t>(word) + (isPrivate ? 2 : 0) + (isStatic ? 1 : 0)) {}

    // The kind of a code as an engine answers it; nothing outside 0..20.
    static constexpr std::optional<ProcKind> FromCode(int32_t code) {
        if (code < 0 || code > 20) return std::nullopt;
        ProcKind k;
        k.code_ = code;
        return k;
    }

    constexpr int32_t code() const { return code_; }
    constexpr bool IsGeneral() const { return code_ == kGeneralCode; }
    // Meaningless for "(General)".
    constexpr ProcWord word() const { return static_cast<ProcWord>((code_ - 1) / 4); }
    constexpr bool IsPrivate() const { return !IsGeneral() && (code_ - 1) % 4 >= 2; }
    constexpr bool IsStatic() const { return !IsGeneral() && (code_ - 1) % 2 == 1; }
    constexpr bool IsProperty() const { return !IsGeneral() && word() >= ProcWord::PropertyGet; }

    // "Sub", "Function", "Property Get", "Property Let", "Property Set"; empty for "(General)".
    constexpr std::u16string_view Keyword() const {
        if (IsGeneral()) return {};
        constexpr std::u16string_view kWords[] = {u"Sub", u"Function", u"Property Get",
                                                  u"Property Let", u"Property Set"};
        return kWords[static_cast<int>(word())];
    }
    // The keyword that ends the procedure: "End Sub", "End Function", "End Property".
    constexpr std::u16string_view EndKeyword() const {
        if (IsGeneral()) return {};
        if (word() == ProcWord::Sub) return u"End Sub";
        if (word() == ProcWord::Function) return u"End Function";
        return u"End Property";
    }

    friend constexpr bool operator==(ProcKind, ProcKind) = default;

private:
    int32_t code_ = kGeneralCode;
};

// VBComponent.Type: what kind of code a module is, as the VBA editor names it.
enum class ComponentType : int32_t { Standard = 1, Class = 2, Form = 3, Document = 100 };

// The type of a component code as an engine answers it; nothing for an unknown one.
constexpr std::optional<ComponentType> ComponentTypeOf(int32_t code) {
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 100:
        return static_cast<ComponentType>(code);
    default:
        return std::nullopt;
    }
}

// "standard", "class", "form", "document": the component as qmdump's JSON names it.
constexpr std::string_view ComponentName(ComponentType type) {
    switch (type) {
    case ComponentType::Standard:
        return "standard";
    case ComponentType::Class:
        return "class";
    case ComponentType::Form:
        return "form";
    case ComponentType::Document:
        return "document";
    }
    return {};
}

// PrjType: what kind of file a project wrapper opened.
enum class ProjectType : int32_t { None = 0, VbProject = 1, Workbook = 2, VbGroup = 3 };

// The type of an opened project as its wrapper answers it; None for anything else.
constexpr ProjectType ProjectTypeFromCode(int32_t code) {
    return code >= 1 && code <= 3 ? static_cast<ProjectType>(code) : ProjectType::None;
}

// The Office program an opened file belongs to, as the Excel engine answers it (`Host`): where
// its VBA project was found. VbaProjectFile is a bare project (vbaProject.bin, an Outlook
// VbaProject.OTM, another host's project file) with no document around it.
enum class OfficeHost : int32_t {
    None = 0,
    Excel = 1,
    Word = 2,
    PowerPoint = 3,
    Visio = 4,
    Outlook = 5,
    Access = 6,
    VbaProjectFile = 7,
};

// The container an Office file is in, as its first bytes show it: an OLE2 compound file (Office
// 97-2003, a bare project file), a ZIP package (Office 2007 and later), an Access database.
enum class FileContainer : int32_t { None = 0, CompoundFile = 1, Package = 2, AccessDatabase = 3 };

constexpr FileContainer FileContainerFromCode(int32_t code) {
    return code >= 1 && code <= 3 ? static_cast<FileContainer>(code) : FileContainer::None;
}

constexpr OfficeHost OfficeHostFromCode(int32_t code) {
    return code >= 1 && code <= 7 ? static_cast<OfficeHost>(code) : OfficeHost::None;
}

// "Excel", "Word", ...: the host as qmdump's JSON names it.
constexpr std::string_view OfficeHostName(OfficeHost host) {
    switch (host) {
    case OfficeHost::None:
        return "";
    case OfficeHost::Excel:
        return "Excel";
    case OfficeHost::Word:
        return "Word";
    case OfficeHost::PowerPoint:
        return "PowerPoint";
    case OfficeHost::Visio:
        return "Visio";
    case OfficeHost::Outlook:
        return "Outlook";
    case OfficeHost::Access:
        return "Access";
    case OfficeHost::VbaProjectFile:
        return "VBA project";
    }
    return {};
}

// Our own error numbers, above the user-error base as vbObjectError's were.
namespace err {
// Analyze of an analyzer or a project finds no file to read; also the wrapper's
// plain error for a private routine's failure.
inline constexpr int32_t kNoFile = kUserErrorBase + 513;
// A file name that ends in its separator and so has no title (the detailed form of
// the one above; VB's routine raised it when it found the empty title to reverse).
inline constexpr int32_t kEmptyTitle = kUserErrorBase + 514;
// A file that no engine reads.
inline constexpr int32_t kUnsupportedFile = kUserErrorBase + 515;
// A text to be written in a code page that lacks some of its characters.
inline constexpr int32_t kNotEncodable = kUserErrorBase + 516;
// A file not in the form expected (the standard "invalid file format" number).
inline constexpr int32_t kFileFormat = 321;
} // namespace err

} // namespace qm::com
