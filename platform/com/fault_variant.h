#pragma once
// A fault handed across the by-name boundary as a value: an array of its kind and its
// arguments, each a text or, for a fault inside, such an array in its turn. A client turns it
// back and shows it in its own language.

#include <optional>

#include "platform/com/fault.h"
#include "platform/com/variant.h"

namespace qm::com {

QM_COM_API Variant FaultToVariant(const Fault &fault);
// Nothing for a value that is not such an array, or names no kind.
QM_COM_API std::optional<Fault> FaultFromVariant(const Variant &value);

} // namespace qm::com
