#pragma once
// Calling members by name, as VB's late binding did. An empty holder raises 91.

#include <string_view>
#include <vector>

#include "platform/com/variant.h"

namespace qm::com {

Variant Call(const Ref<Object> &obj, std::string_view member, Args args = {});
Variant Get(const Ref<Object> &obj, std::string_view member, Args args = {});
void Let(const Ref<Object> &obj, std::string_view member, Variant value, Args args = {});
void Set(const Ref<Object> &obj, std::string_view member, Ref<Object> value, Args args = {});
// Calls with the caller's Args so that by-reference results can be read back.
Variant Invoke(const Ref<Object> &obj, std::string_view member, CallKind kind, Args &args);

// For Each: a collection answers "_NewEnum" with an Array of its items in order.
std::vector<Variant> Enumerate(const Ref<Object> &collection);

} // namespace qm::com
