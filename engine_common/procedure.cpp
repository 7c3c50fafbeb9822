/*
 * Publishes one cut record to callers that reach its members by name, and converts lines of the
 * record to lines of its module file. Each table entry unpacks its arguments or wraps a result and
 * leaves the work to the class's own method. AddProcedure fills name, kind and text, while the
 * place that FileLine needs comes from SetPlace, which callers by name cannot reach.
 */
#include "engine_common/procedure.h"

#include "platform/com/error.h"

namespace qm::engine {

using com::Args;
using com::CallKind;
using com::Variant;

std::span<const com::Member<CProcedure>> CProcedure::Members() {
    static const com::Member<CProcedure> table[] = {
        {"AddProcedure", CallKind::Method,
         [](CProcedure &self, Args &args) {
             // By value: later changes to the caller's variables do not reach the record.
             Text name = args.Need(0, "strProcName").ToText();
             int32_t type = args.Need(1, "lngProcType").ToLong();
             bool isStatic = args.Need(2, "bolStatic").ToBool();
             Text text = args.Need(3, "strProcText").ToText();
             self.AddProcedure(std::move(name), type, isStatic, std::move(text));
             return Variant();
         }},
        {"Name", CallKind::PropertyGet,
         [](CProcedure &self, Args &) { return Variant(self.Name()); }},
        {"ProcText", CallKind::PropertyGet,
         [](CProcedure &self, Args &) { return Variant(self.ProcText()); }},
        {"ProcTextBytes", CallKind::PropertyGet,
         [](CProcedure &self, Args &) { return Variant(self.ProcTextBytes()); }},
        {"ProcType", CallKind::PropertyGet,
         [](CProcedure &self, Args &) { return Variant(self.ProcType()); }},
        {"LineNumber", CallKind::PropertyGet,
         [](CProcedure &self, Args &) { return Variant(self.LineNumber()); }},
        {"LineCount", CallKind::PropertyGet,
         [](CProcedure &self, Args &) { return Variant(self.LineCount()); }},
        {"FileLine", CallKind::Method,
         [](CProcedure &self, Args &args) {
             return Variant(self.FileLine(args.Need(0, "lngLine").ToLong()));
         }},
    };
    return table;
}

// With line_ 40 and lines_ 3, k = 1 gives 40 and k = 3 gives 42, while 0 and 4 raise. Without a
// place lines_ is 0, so every k raises.
int32_t CProcedure::FileLine(int32_t k) const {
    if (k < 1 || k > lines_) com::RaiseStd(com::err::kSubscript, Text(u"CProcedure!FileLine"));
    return line_ + k - 1;
}

} // namespace qm::engine
