#pragma once
// Member tables: how a class offers its members by name.

#include <span>
#include <string_view>

#include "platform/com/fold.h"
#include "platform/com/variant.h"

namespace qm::com {

template <class T> struct Member {
    const char *name;
    CallKind kind;
    Variant (*fn)(T &self, Args &args);
};

// Every by-name call walks a member table: the names are compared as they
// stand, without measuring each first, so most stop at their first letter;
// inline, so that a table's walk makes no call per name.
inline bool MemberNameMatches(const char *name, std::string_view wanted) noexcept {
    size_t i = 0;
    for (; i < wanted.size(); ++i)
        if (name[i] == '\0' || FoldAscii(name[i]) != FoldAscii(wanted[i])) return false;
    return name[i] == '\0';
}

// Late binding accepts a property get for a method and a method call for a
// property get, as VB did; let and set must match.
inline bool KindMatches(CallKind declared, CallKind asked) noexcept {
    auto getLike = [](CallKind k) { return k == CallKind::Method || k == CallKind::PropertyGet; };
    return declared == asked || (getLike(declared) && getLike(asked));
}

// The member found last for a call, per table and thread. A caller asks for
// the same member record after record, by the same name text: it is then
// found with one comparison instead of a walk over the table. The choice
// depends only on the name's letters and the kind, so a name that still
// matches the member is the same choice.
template <class Def> class LastFound {
public:
    const Def *Find(const void *table, std::string_view member, CallKind kind) const noexcept {
        if (def_ && table == table_ && member.data() == data_ && member.size() == size_ &&
            kind == kind_ && MemberNameMatches(def_->name, member))
            return def_;
        return nullptr;
    }
    void Keep(const void *table, std::string_view member, CallKind kind, const Def *def) noexcept {
        table_ = table;
        data_ = member.data();
        size_ = member.size();
        kind_ = kind;
        def_ = def;
    }

private:
    const void *table_ = nullptr;
    const char *data_ = nullptr;
    size_t size_ = 0;
    CallKind kind_ = CallKind::Method;
    const Def *def_ = nullptr;
};

// The member a call takes among a table's: the one of its kind, else the
// first that late binding accepts for it. `forEach(visit)` calls visit(def)
// for each member of the table in order; the find is kept in `last`.
template <class Def, class ForEach>
const Def *FindMember(LastFound<Def> &last, const void *table, std::string_view member,
                      CallKind kind, ForEach forEach) {
    if (const Def *kept = last.Find(table, member, kind)) return kept;
    const Def *found = nullptr, *loose = nullptr;
    forEach([&](const Def &m) {
        if (found || !MemberNameMatches(m.name, member)) return;
        if (m.kind == kind)
            found = &m;
        else if (!loose && KindMatches(m.kind, kind))
            loose = &m;
    });
    if (!found) found = loose;
    if (found) last.Keep(table, member, kind, found);
    return found;
}

template <class T>
bool DispatchTable(std::span<const Member<T>> table, T &self, std::string_view member,
                   CallKind kind, Args &args, Variant &result) {
    static thread_local LastFound<Member<T>> last;
    const Member<T> *found = FindMember(last, table.data(), member, kind, [&](auto visit) {
        for (const Member<T> &m : table)
            visit(m);
    });
    if (!found) return false;
    result = found->fn(self, args);
    return true;
}

// Base for a class whose members are the table `T::Members()`.
template <class T> class Dispatchable : public Object {
protected:
    bool DoInvoke(std::string_view member, CallKind kind, Args &args, Variant &result) override {
        return DispatchTable<T>(T::Members(), static_cast<T &>(*this), member, kind, args, result);
    }
};

} // namespace qm::com
