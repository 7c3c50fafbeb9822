#pragma once
// One cut piece of a module: a procedure, or the declarations as "(General)".

#include <cstdint>
#include <span>

#include "engine_common/record_text.h"
#include "platform/com/dispatch.h"

namespace qm::engine {

using com::Text;
using com::TextView;

// Kind codes (ProcType): base 1 Sub, 5 Function, 9/13/17 Property Get/Let/Set;
// +1 Static, +2 Private, +3 Private Static. 0 is "(General)".
inline constexpr int32_t kProcGeneral = 0;

class CProcedure final : public com::Dispatchable<CProcedure> {
public:
    // Members by name: AddProcedure, Name, ProcText, ProcTextBytes, ProcType,
    // LineNumber, LineCount, FileLine.
    static std::span<const com::Member<CProcedure>> Members();

    // The static flag is part of the kind code as well; nothing reads it apart.
    void AddProcedure(Text name, int32_t procType, bool /*isStatic*/, Text procText) {
        name_ = std::move(name);
        type_ = procType;
        text_ = RecordText(std::move(procText));
    }
    // The text as the cut left it in the module file, decoded when asked for.
    void SetText(RecordText text) noexcept { text_ = std::move(text); }
    const Text &Name() const noexcept { return name_; }
    Text ProcText() const { return text_.Decoded(); }
    // ProcText before decoding: its lines as the bytes of the module file, for
    // writers that want them in another form than UTF-16 (a sys::EncodedLines);
    // Nothing for a text given whole.
    com::Ref<com::Object> ProcTextBytes() const { return text_.Encoded(); }
    int32_t ProcType() const noexcept { return type_; }

    // Where the text stands in its file: the 1-based line of its first line
    // and its number of lines; 0 and 0 for a record without text or one made
    // by AddProcedure alone.
    void SetPlace(int32_t lineNumber, int32_t lineCount) noexcept {
        line_ = lineNumber;
        lines_ = lineCount;
    }
    int32_t LineNumber() const noexcept { return line_; }
    int32_t LineCount() const noexcept { return lines_; }
    // The file line of the record's line k (1-based); error 9 outside 1..LineCount.
    int32_t FileLine(int32_t k) const;

private:
    Text name_;
    RecordText text_;
    int32_t type_ = kProcGeneral;
    int32_t line_ = 0;
    int32_t lines_ = 0;
};

} // namespace qm::engine
