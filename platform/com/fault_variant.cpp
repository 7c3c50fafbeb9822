/*
 * Packs a fault into nested arrays and unpacks it: the kind's number at index 0, then the
 * arguments in order, so FileNotFoundAt with "a.bas" becomes {2, "a.bas"}. Both functions call
 * themselves for a fault inside a fault, and a change of layout must be made in both.
 */
#include "platform/com/fault_variant.h"

namespace qm::com {

Variant FaultToVariant(const Fault &fault) {
    Variant::Array out{Variant(static_cast<int32_t>(fault.kind()))};
    for (const Fault::Arg &a : fault.args())
        out.push_back(a.fault() ? FaultToVariant(*a.fault()) : Variant(a.text()));
    return Variant(std::move(out));
}

std::optional<Fault> FaultFromVariant(const Variant &value) {
    if (!value.is(VarKind::Array) || value.array().empty()) return std::nullopt;
    const Variant::Array &parts = value.array();
    const int32_t kind = parts[0].ToLong();
    // Count itself is refused, being no kind. The test must come before the cast at the end.
    if (kind < 0 || kind >= static_cast<int32_t>(FaultKind::Count)) return std::nullopt;
    std::vector<Fault::Arg> args;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (!parts[i].is(VarKind::Array)) {
            const Text text = parts[i].ToText();
            args.push_back(Fault::Arg(TextView(text)));
            continue;
        }
        const std::optional<Fault> inner = FaultFromVariant(parts[i]);
        // One bad inner array empties the whole answer; skipping it would shift the numbers of
        // later arguments.
        if (!inner) return std::nullopt;
        args.push_back(Fault::Arg(*inner));
    }
    return Fault(static_cast<FaultKind>(kind), std::move(args));
}

} // namespace qm::com
