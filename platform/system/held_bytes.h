#pragma once
// Bytes one component hands another in the process without a copy: a module's
// text as Office's stand-in would save it (its "TextBytes"), kept for as long
// as any holder needs it.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/com/object.h"

namespace qm::sys {

class QM_COM_API HeldBytes final : public com::Object {
public:
    explicit HeldBytes(std::shared_ptr<const std::string> bytes) noexcept
        : bytes_(std::move(bytes)) {}

    const std::shared_ptr<const std::string> &Bytes() const noexcept { return bytes_; }

    // The bytes an answer holds, or nothing when it holds none (another kind, or Empty).
    static std::shared_ptr<const std::string> Of(const com::Ref<com::Object> &answer) noexcept;

protected:
    ~HeldBytes() override;
    // No members by name: a reader in the process takes the object by its type.
    bool DoInvoke(std::string_view member, com::CallKind kind, com::Args &args,
                  com::Variant &result) override;

private:
    std::shared_ptr<const std::string> bytes_;
};

} // namespace qm::sys
