/*
 * Sorts an indexed project's procedures by why they count as used, or finds them unused. The work
 * has two stages: a classifier first applies rules on name, kind, scope, parameters and module
 * type, and marks what it can't settle Referenced or NamedInString. Reference counts then turn
 * those provisional marks into final ones, so a result of the first stage alone does not say that
 * a procedure is really referenced. The counts lie in flat arrays addressed by a per-module
 * offset, and must be complete before the second stage reads them.
 */
#include "engine_common/xref/usage.h"

#include <algorithm>
#include <atomic>

#include "engine_common/xref/char_class.h"

namespace qm::xref {

using com::ComponentType;
using com::ProcWord;
using com::Text;
using com::TextView;

namespace {

// The objects a module's own events belong to.
constexpr std::u16string_view kModuleObjects[] = {
    u"form",          u"mdiform",      u"userform",     u"class",
    u"usercontrol",   u"userdocument", u"propertypage", u"workbook",
    u"worksheet",     u"chart",        u"document",     u"presentation",
    u"app",           u"application",  u"datareport",   u"dataenvironment",
    u"addininstance", u"project"};

constexpr std::u16string_view kAutoMacros[] = {u"auto_open",       u"auto_close", u"auto_activate",
                                               u"auto_deactivate", u"autoexec",   u"autoopen",
                                               u"autonew",         u"autoclose",  u"autoexit"};

// The events of the controls a UserForm holds (MSForms), whose design the module's
// text never shows.
constexpr std::u16string_view kControlEvents[] = {
    u"click",      u"dblclick",      u"change",  u"afterupdate",    u"beforeupdate",
    u"enter",      u"exit",          u"keydown", u"keypress",       u"keyup",
    u"mousedown",  u"mousemove",     u"mouseup", u"error",          u"beforedragover",
    u"spinup",     u"spindown",      u"scroll",  u"zoom",           u"beforedroporpaste",
    u"addcontrol", u"removecontrol", u"layout",  u"dropbuttonclick"};

// The comparison is exact, so the word lists must be written in folded (lower-case) form; an entry
// with a capital would never match.
bool In(std::span<const std::u16string_view> words, TextView folded) {
    return std::find(words.begin(), words.end(), folded) != words.end();
}

// A class-like module: its public members are there for whoever holds one.
bool HasInterface(const Index &index, uint32_t m) {
    // Other modules qualify by their design block's top class. A form does not, so its public
    // procedures still depend on the reference counts.
    if (index.ModuleType(m) == ComponentType::Class) return true;
    const NameId designer = index.Tokens(m).designer;
    if (designer == kNoName) return false;
    const TextView d = index.NameText(designer);
    return d == u"usercontrol" || d == u"userdocument";
}

// Keeps a reference to the index, which must outlive it. Classify rewrites the cached object list
// when the module changes, so one instance can't serve several threads, and asking module by
// module avoids gathering the same list again.
class Classifier {
public:
    // Strings of all modules are read before the first Classify, because a string in one module
    // may name a procedure in another.
    explicit Classifier(const Index &index) : index_(index) { CollectStrings(); }

    // The rule, or, where it takes the references to decide, Referenced (or
    // NamedInString when a string names it) for ByCounts to settle.
    UsageRule Classify(SymbolId id) {
        const Symbol &p = index_.At(id);
        const ComponentType type = index_.ModuleType(id.module);
        const bool standard = type == ComponentType::Standard;
        const bool office = index_.host() != Host::VbProject;
        const bool isSub = p.procKind.word() == ProcWord::Sub;
        const bool isPublic = p.scope == Scope::Public;
        const TextView name = index_.NameText(p.name);

        // Handlers come first, as several are also public Subs without parameters: a public
        // Workbook_Open in a document module is a ModuleEvent, not a UserMacro.
        if (std::optional<UsageRule> handler = Handler(id.module, name, type)) return *handler;
        // Scope is not looked at, so a Private Sub Main in a standard module counts too.
        if (index_.host() == Host::VbProject && standard && isSub && p.name == WordId(Kw::Main))
            return UsageRule::SubMain;
        // Tested before the private-module check below, so these names count even in a private
        // module or as a Private Sub.
        if (office && standard && isSub && In(kAutoMacros, name)) return UsageRule::AutoMacro;
        const bool macroModule =
            (standard && !PrivateModule(id.module)) || type == ComponentType::Document;
        if (office && macroModule && isSub && isPublic && p.parameters == 0)
            return UsageRule::UserMacro;
        if (office && macroModule && isSub && isPublic && FirstParameterIsRibbon(id))
            return UsageRule::RibbonCallback;
        // Document modules are left out here although they hold macros: cells can't call a
        // Function kept in a sheet's module.
        if (index_.host() == Host::Workbook && standard && !PrivateModule(id.module) &&
            p.procKind.word() == ProcWord::Function && isPublic)
            return UsageRule::WorksheetFunction;
        if (isPublic && HasInterface(index_, id.module)) return UsageRule::ClassInterface;
        // The table is only as long as the highest name id found in a string, hence the bound
        // check. It knows names, not modules: a string "Run" marks any procedure called Run that
        // reaches this line.
        if (p.name < strings_.size() && strings_[p.name]) return UsageRule::NamedInString;
        return UsageRule::Referenced;
    }

private:
    // Object_Event: the object a control, a WithEvents variable, the module's own
    // object or an interface the module implements. The objects of a module are
    // gathered once, and a name is cut at each of its first underscores only.
    std::optional<UsageRule> Handler(uint32_t m, TextView name, ComponentType type) {
        if (m != objectsOf_) Objects(m);
        size_t cuts = 0;
        // Object names may hold underscores themselves, so longer prefixes are tried in turn:
        // cmd_go_click is cut at 3 to "cmd", then at 6 to "cmd_go". The event part is not checked,
        // and a trailing underscore ends the search since no event name follows it.
        for (size_t cut = name.find(u'_');
             cut != TextView::npos && cut + 1 < name.size() && cuts < 8;
             cut = name.find(u'_', cut + 1), ++cuts) {
            if (cut == 0) continue;
            const TextView object = name.substr(0, cut);
            const NameId id = index_.FindName(object);
            // The zero rule in the search pair makes the search land on the first entry of that
            // id, which is the one that should win.
            auto it =
                std::lower_bound(objects_.begin(), objects_.end(), std::pair(id, UsageRule{}));
            if (id != kNoName && it != objects_.end() && it->first == id) return it->second;
            if (type != ComponentType::Standard && In(kModuleObjects, object))
                return UsageRule::ModuleEvent;
        }
        // A workbook's UserForm comes without its design block: a control's event by the
        // event's name alone.
        const size_t last = name.rfind(u'_');
        // The last underscore is used because these event names hold none: txt_name_change gives
        // "change". Controls already known from the design block switch this guess off, since the
        // exact match above then applies.
        if (type == ComponentType::Form && index_.Tokens(m).designer == kNoName && !controls_ &&
            last != TextView::npos && last > 0 && In(kControlEvents, name.substr(last + 1)))
            return UsageRule::ControlEvent;
        return std::nullopt;
    }

    void Objects(uint32_t m) {
        objectsOf_ = m;
        objects_.clear();
        controls_ = false;
        // Limited to module-level symbols, so a procedure's local variables never pass for event
        // sources.
        for (const Symbol &s : index_.Symbols(m).first(index_.ModuleLevelCount(m))) {
            if (s.kind == SymbolKind::Control) {
                objects_.emplace_back(s.name, UsageRule::ControlEvent);
                controls_ = true;
            }
            if (s.kind == SymbolKind::Variable && (s.flags & kSymbolWithEvents))
                objects_.emplace_back(s.name, UsageRule::WithEventsEvent);
        }
        // Symbol 0 of a module stands for the module itself, so its name is the interface name
        // that precedes the underscore.
        for (uint32_t i : index_.Implemented(m))
            objects_.emplace_back(index_.At(SymbolId{i, 0}).name,
                                  UsageRule::InterfaceImplementation);
        // Stability matters: when names collide, controls and WithEvents variables, added before
        // the interfaces, stay in front and decide the rule.
        std::stable_sort(objects_.begin(), objects_.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
    }

    bool PrivateModule(uint32_t m) const { return index_.IsPrivateModule(m); }

    bool FirstParameterIsRibbon(SymbolId id) const {
        const Symbol &p = index_.At(id);
        // Without parameters the first member could be a local, so the count is checked before the
        // member range is used. Further parameters don't matter, as some ribbon callbacks take
        // more than the control.
        if (p.parameters == 0 || p.membersBegin >= p.membersEnd) return false;
        const Symbol &first = index_.At(SymbolId{id.module, p.membersBegin});
        if (first.kind != SymbolKind::Parameter || first.typeToken == kNoIndex) return false;
        return index_.TokenAt(id.module, first.typeToken).name == WordId(Kw::IRibbonControl);
    }

    // Strings that are a procedure's name, alone or after "Module." or "'Book.xls'!".
    void CollectStrings() {
        for (uint32_t m = 0; m < index_.ModuleCount(); ++m)
            index_.ForEachString(m, [&](TextView s) {
                // After the opening quote, up to the closing one; a doubled one is no name.
                if (s.empty()) return;
                s.remove_prefix(1);
                const size_t close = s.find(u'"');
                if (close == TextView::npos || (close + 1 < s.size() && s[close + 1] == u'"'))
                    return;
                s = s.substr(0, close);
                while (!s.empty() && IsBlank(s.front()))
                    s.remove_prefix(1);
                while (!s.empty() && IsBlank(s.back()))
                    s.remove_suffix(1);
                // Cutting after the last "." or "!" reduces 'Book.xls'!Module1.Run to Run; a
                // string with neither is kept whole.
                const size_t cut = s.find_last_of(u".!");
                if (cut != TextView::npos) s.remove_prefix(cut + 1);
                if (s.empty() || !IsNameStart(s.front()) ||
                    !std::all_of(s.begin(), s.end(), [](char16_t c) { return IsNameChar(c); }))
                    return;
                // This looks the name up without adding it. A name the index doesn't know can't
                // belong to a procedure, and its kNoName must not reach the resize below.
                const NameId id = index_.FindName(s);
                if (id == kNoName) return;
                if (strings_.size() <= id) strings_.resize(id + 1, false);
                strings_[id] = true;
            });
    }

    const Index &index_;
    std::vector<bool> strings_;
    uint32_t objectsOf_ = kNoIndex;
    bool controls_ = false; // the module of objects_ has controls in its design block
    std::vector<std::pair<NameId, UsageRule>> objects_; // sorted by name, the first kept
};

} // namespace

// NamedInString is not unused: the string may be how the procedure gets called.
bool IsUnused(UsageRule rule) {
    return rule == UsageRule::SelfOnly || rule == UsageRule::Unreferenced;
}

// True for the rules that hold whatever the reference counts say.
bool IsEntryPoint(UsageRule rule) {
    return !IsUnused(rule) && rule != UsageRule::Referenced && rule != UsageRule::NamedInString;
}

std::string_view UsageRuleText(UsageRule rule) {
    switch (rule) {
    case UsageRule::Referenced:
        return "named by other code of the project";
    case UsageRule::ControlEvent:
        return "an event handler of a control on the form";
    case UsageRule::WithEventsEvent:
        return "an event handler of a WithEvents variable";
    case UsageRule::ModuleEvent:
        return "an event handler of the module's own object";
    case UsageRule::InterfaceImplementation:
        return "implements a member of an interface the module implements";
    case UsageRule::SubMain:
        return "the project's start-up procedure Sub Main";
    case UsageRule::AutoMacro:
        return "a macro the document runs when it opens, closes or starts";
    case UsageRule::UserMacro:
        return "a macro the user can run (a public Sub without parameters)";
    case UsageRule::WorksheetFunction:
        return "a public Function that worksheet cells can call";
    case UsageRule::RibbonCallback:
        return "a ribbon callback (takes an IRibbonControl)";
    case UsageRule::ClassInterface:
        return "a public member of a class: part of its interface";
    case UsageRule::NamedInString:
        return "named in a string (Application.Run, OnAction, OnTime)";
    case UsageRule::SelfOnly:
        return "unused: only the procedure itself names it";
    case UsageRule::Unreferenced:
        return "unused: nothing in the project names it";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new rule lacks a text.
    return {};
}

ReferenceCounts::ReferenceCounts(const Index &index) {
    first_.reserve(index.ModuleCount() + 1);
    size_t total = 0;
    for (uint32_t m = 0; m < index.ModuleCount(); ++m) {
        // Modules with 3, 0 and 5 symbols give first_ = 0, 3, 3, 8. The closing total lets the
        // last module's range be checked like the others.
        first_.push_back(total);
        total += index.Symbols(m).size();
    }
    first_.push_back(total);
    others_.assign(total, 0);
    selves_.assign(total, 0);
}

ReferenceCounts ReferenceCounts::Of(const Index &index) {
    ReferenceCounts counts(index);
    for (uint32_t m = 0; m < index.ModuleCount(); ++m)
        counts.Add(index.References(m));
    return counts;
}

void ReferenceCounts::Add(std::span<const Reference> refs) noexcept {
    for (const Reference &r : refs) {
        if (r.target.module + 1 >= first_.size()) continue;
        const size_t at = first_[r.target.module] + r.target.index;
        // An index past its module's end would otherwise be counted for a symbol of the next
        // module: with first_ = 0, 3, the target {0, 3} gives 3 and is skipped.
        if (at >= first_[r.target.module + 1]) continue;
        // Atomic increments let several threads add to the same counts. Relaxed order is enough
        // because only the totals matter, but the adding threads must be joined before Others or
        // Selves reads them plainly.
        std::atomic_ref<uint32_t>((r.flags & kRefSelf) ? selves_[at] : others_[at])
            .fetch_add(1, std::memory_order_relaxed);
    }
}

// Unlike Add, this checks no bounds: the id must come from the index the counts were built for.
uint32_t ReferenceCounts::Others(SymbolId id) const noexcept {
    return others_[first_[id.module] + id.index];
}
uint32_t ReferenceCounts::Selves(SymbolId id) const noexcept {
    return selves_[first_[id.module] + id.index];
}

std::vector<ProcedureUsage> ClassifyEntryPoints(const Index &index) {
    Classifier classifier(index);
    std::vector<ProcedureUsage> out;
    for (uint32_t m = 0; m < index.ModuleCount(); ++m) {
        std::span<const Symbol> syms = index.Symbols(m);
        // Starts at 1 to pass over the module's own symbol.
        for (uint32_t i = 1; i < syms.size(); ++i)
            if (syms[i].kind == SymbolKind::Procedure)
                out.push_back({SymbolId{m, i}, classifier.Classify(SymbolId{m, i})});
    }
    return out;
}

void ClassifyByCounts(const Index &index, const ReferenceCounts &counts,
                      std::vector<ProcedureUsage> &usages) {
    for (ProcedureUsage &u : usages) {
        if (u.rule != UsageRule::Referenced && u.rule != UsageRule::NamedInString) continue;
        // Counts are read from the canonical symbol alone, so procedures sharing one get the same
        // counts.
        const SymbolId head = index.Canonical(u.procedure);
        // One outside reference is stronger evidence than a string and replaces NamedInString.
        // With none, a string still protects the procedure; otherwise 0 others and 2 selves give
        // SelfOnly, 0 and 0 Unreferenced. Those two verdicts are final: a later call with higher
        // counts skips them.
        if (counts.Others(head) > 0)
            u.rule = UsageRule::Referenced;
        else if (u.rule != UsageRule::NamedInString)
            u.rule = counts.Selves(head) > 0 ? UsageRule::SelfOnly : UsageRule::Unreferenced;
    }
}

std::vector<ProcedureUsage> ClassifyProcedures(const Index &index) {
    std::vector<ProcedureUsage> out = ClassifyEntryPoints(index);
    ClassifyByCounts(index, ReferenceCounts::Of(index), out);
    return out;
}

std::vector<ProcedureUsage> UnusedProcedures(const Index &index) {
    std::vector<ProcedureUsage> out = ClassifyProcedures(index);
    // Keeps the module and symbol order of the full list.
    std::erase_if(out, [](const ProcedureUsage &u) { return !IsUnused(u.rule); });
    return out;
}

} // namespace qm::xref
