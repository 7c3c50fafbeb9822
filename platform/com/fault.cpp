/*
 * Turns a fault into its sentence, working from the innermost fault outwards so that nested
 * reasons become plain text before they fill the outer pattern.
 */
#include "platform/com/fault.h"

#include <string>

namespace qm::com {

Fault::Arg::Arg(std::string_view utf8) : text_(FromUtf8(utf8)) {}

Fault::Arg::Arg(Fault fault) : fault_(std::make_shared<const Fault>(std::move(fault))) {}

Fault::Arg Fault::Arg::Number(long long n) {
    return Arg(std::to_string(n));
}

Text FaultText(const Fault &fault, FaultLanguage language,
               const std::function<Text(TextView)> &given) {
    const std::vector<Fault::Arg> &args = fault.args();
    if (fault.kind() == FaultKind::Given && given && !args.empty()) return given(args[0].text());
    std::vector<Text> parts;
    parts.reserve(args.size());
    for (const Fault::Arg &a : args)
        parts.push_back(a.fault() ? FaultText(*a.fault(), language, given) : a.text());
    // The views point into parts, which must stay unchanged until FillPattern has returned its own
    // text.
    const std::vector<TextView> views(parts.begin(), parts.end());
    return FillPattern(FaultPattern(fault.kind(), language), views.data(), views.size());
}

} // namespace qm::com
