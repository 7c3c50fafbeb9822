/*
 * Hands shared bytes to readers in the process by the object's C++ type; a null or different
 * answer yields a null pointer.
 */
#include "platform/system/held_bytes.h"

namespace qm::sys {

HeldBytes::~HeldBytes() = default;

bool HeldBytes::DoInvoke(std::string_view, com::CallKind, com::Args &, com::Variant &) {
    return false;
}

std::shared_ptr<const std::string> HeldBytes::Of(const com::Ref<com::Object> &answer) noexcept {
    const auto *held = dynamic_cast<const HeldBytes *>(answer.get());
    return held ? held->bytes_ : nullptr;
}

} // namespace qm::sys
