#pragma once
// The engines' 1-based lists: position 0 is an empty slot that no read fills.
// A variant index is text (a lookup by name from position 1, exact; no match:
// 380), a 16-bit or 32-bit integer (a position 0..n; else 9), or anything else (9).

#include <cstdint>
#include <vector>

#include "platform/com/error.h"
#include "platform/com/variant.h"

namespace qm::engine {

template <class T> class SlotList {
public:
    SlotList() : slots_(1) {}

    // The highest position, n.
    int32_t Count() const noexcept { return static_cast<int32_t>(slots_.size() - 1); }
    // Grows the list by one empty slot at n+1 and answers that slot.
    com::Ref<T> &Grow() {
        slots_.emplace_back();
        return slots_.back();
    }
    com::Ref<T> &At(size_t pos) { return slots_.at(pos); }
    const com::Ref<T> &At(size_t pos) const { return slots_.at(pos); }

    // Resolves a variant index to a slot. `nameOf(const T&)` gives the name that
    // text is compared with (empty slots are passed over); errors carry `source`.
    template <class NameOf>
    com::Ref<T> &Lookup(const com::Variant &index, NameOf nameOf, com::TextView source) {
        return LookupWith(index, nameOf, [source] { return com::Text(source); });
    }
    // The same with the errors' source made by `sourceOf()` only when one is raised.
    template <class NameOf, class SourceOf>
    com::Ref<T> &LookupWith(const com::Variant &index, NameOf nameOf, SourceOf sourceOf) {
        switch (com::ClassifyIndex(index)) {
        case com::IndexKind::Name: {
            const com::Text &wanted = index.text();
            for (size_t i = 1; i < slots_.size(); ++i)
                if (slots_[i] && nameOf(*slots_[i]) == wanted) return slots_[i];
            com::RaiseStd(com::err::kInvalidProperty, sourceOf());
        }
        case com::IndexKind::Position: {
            const int64_t pos =
                index.kind() == com::VarKind::Integer ? index.integer() : index.lng();
            if (pos < 0 || pos > Count()) com::RaiseStd(com::err::kSubscript, sourceOf());
            return slots_[static_cast<size_t>(pos)];
        }
        case com::IndexKind::Invalid:
            break;
        }
        com::RaiseStd(com::err::kSubscript, sourceOf());
    }

    template <class NameOf, class SourceOf>
    const com::Ref<T> &LookupWith(const com::Variant &index, NameOf nameOf,
                                  SourceOf sourceOf) const {
        return const_cast<SlotList *>(this)->LookupWith(index, nameOf, sourceOf);
    }

private:
    std::vector<com::Ref<T>> slots_;
};

} // namespace qm::engine
