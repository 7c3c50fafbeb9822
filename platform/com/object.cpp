/*
 * Deletes an object when its last reference goes, and wraps the virtual DoInvoke so that standard
 * exceptions leave Invoke as com::Error.
 */
#include "platform/com/object.h"

#include <new>

#include "platform/com/dispatch.h"
#include "platform/com/error.h"
#include "platform/com/variant.h"

namespace qm::com {

Object::~Object() = default;

void Object::Release() const noexcept {
    // fetch_sub returns the count before the decrement, so 1 means that this was the last
    // reference.
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

Variant Object::Invoke(std::string_view member, CallKind kind, Args &args) {
    Ref<Object> keep(this); // the member may drop the caller's last reference
    Variant result;
    bool found;
    try {
        found = DoInvoke(member, kind, args, result);
    } catch (const Error &) {
        // Error derives from std::exception, so this clause must stay ahead of the general one,
        // which would turn it into error 5.
        throw;
    } catch (const std::bad_alloc &) {
        RaiseStd(err::kOutOfMemory);
    } catch (const std::exception &) {
        RaiseStd(err::kInvalidCall);
    }
    if (!found) RaiseStd(err::kNoSuchMember);
    return result;
}

} // namespace qm::com
