#pragma once
// Names compare without regard to case, so every name is folded once, as it is
// read, and interned: from then on a name is a number and every comparison and
// lookup is one on numbers. The keywords come first in every table (keywords.h).

#include <cstdint>
#include <vector>

#include "engine_common/xref/keywords.h"
#include "platform/com/text.h"

namespace qm::xref {

using NameId = uint32_t;
inline constexpr NameId kNoName = UINT32_MAX;

constexpr NameId WordId(Kw word) {
    return static_cast<NameId>(word);
}
// True for a reserved word's id: such a word is never a name (but after "." or in brackets).
bool IsReservedWord(NameId id) noexcept;

// Simple case folding: ASCII at once, CJK and kana (which have no case) as they
// are, anything else through the C.UTF-8 locale's lower(upper(c)).
char16_t FoldChar(char16_t c) noexcept;
com::Text Folded(com::TextView name);
uint32_t HashFolded(const char16_t *text, size_t length) noexcept;

// An append-only table of folded names. Modules are read each into a table of
// their own (so several can be read at once) and merged into the project's.
class NameTable {
public:
    NameTable(); // holds the words of keywords.h, in their order
    // A table without the words, for a part of the names interned apart.
    static NameTable Bare();

    // `folded` must be folded already; `hash` is HashFolded of it.
    NameId Intern(com::TextView folded, uint32_t hash);
    NameId Intern(com::TextView folded) {
        return Intern(folded, HashFolded(folded.data(), folded.size()));
    }
    NameId Find(com::TextView folded, uint32_t hash) const noexcept;
    NameId Find(com::TextView folded) const noexcept {
        return Find(folded, HashFolded(folded.data(), folded.size()));
    }
    // Folds `name` first.
    NameId FindName(com::TextView name) const;

    com::TextView Text(NameId id) const noexcept {
        return com::TextView(chars_.data() + starts_[id], starts_[id + 1] - starts_[id]);
    }
    uint32_t Hash(NameId id) const noexcept { return hashes_[id]; }
    size_t size() const noexcept { return hashes_.size(); }

private:
    struct WordsTag {};
    NameTable(WordsTag, bool words);
    static const NameTable &Words();
    void Grow();

    std::vector<char16_t> chars_;
    std::vector<uint32_t> starts_{0};
    std::vector<uint32_t> hashes_;
    std::vector<uint32_t> slots_; // id + 1, 0 for empty; open addressing
};

} // namespace qm::xref
