#pragma once
// One cut piece of a module: a procedure, or the declarations as "(General)".

#include <cstdint>
#include <span>

#include "platform/com/dispatch.h"

namespace qm::engine {

using com::Text;
using com::TextView;

// Kind codes (ProcType): base 1 Sub, 5 Function, 9/13/17 Property Get/Let/Set;
// +1 Static, +2 Private, +3 Private Static. 0 is "(General)".
inline constexpr int32_t kProcGeneral = 0;

class CProcedure final : public com::Dispatchable<CProcedure> {
public:
    // Members by name: AddProcedure, Name, ProcText, ProcType.
    static std::span<const com::Member<CProcedure>> Members();

    void AddProcedure(Text name, int32_t procType, bool isStatic, Text procText) {
        name_ = std::move(name);
        type_ = procType;
        static_ = isStatic;
        text_ = std::move(procText);
    }
    const Text &Name() const noexcept { return name_; }
    const Text &ProcText() const noexcept { return text_; }
    int32_t ProcType() const noexcept { return type_; }
    bool IsStatic() const noexcept { return static_; }

private:
    Text name_;
    Text text_;
    int32_t type_ = kProcGeneral;
    bool static_ = false;
};

} // namespace qm::engine
