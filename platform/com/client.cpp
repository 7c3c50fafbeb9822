/*
 * Every by-name call here ends in the free Invoke, which checks the holder before handing over to
 * the object's own dispatch. Call, Get, Let and Set only choose the call kind and prepare the
 * arguments.
 */
#include "platform/com/client.h"

#include "platform/com/error.h"

namespace qm::com {

Variant Invoke(const Ref<Object> &obj, std::string_view member, CallKind kind, Args &args) {
    if (!obj) RaiseStd(err::kObjectNotSet);
    return obj->Invoke(member, kind, args);
}

Variant Call(const Ref<Object> &obj, std::string_view member, Args args) {
    return Invoke(obj, member, CallKind::Method, args);
}

Variant Get(const Ref<Object> &obj, std::string_view member, Args args) {
    return Invoke(obj, member, CallKind::PropertyGet, args);
}

void Let(const Ref<Object> &obj, std::string_view member, Variant value, Args args) {
    // The assigned value goes last: with one index argument i, the member receives (i, value).
    args.Add(std::move(value));
    Invoke(obj, member, CallKind::PropertyLet, args);
}

void Set(const Ref<Object> &obj, std::string_view member, Ref<Object> value, Args args) {
    args.Add(Variant(std::move(value)));
    Invoke(obj, member, CallKind::PropertySet, args);
}

std::vector<Variant> Enumerate(const Ref<Object> &collection) {
    Variant items = Get(collection, "_NewEnum");
    // Any other answer raises 438, as if the object had no enumerator.
    if (!items.is(VarKind::Array)) RaiseStd(err::kNoSuchMember);
    return items.array();
}

} // namespace qm::com
