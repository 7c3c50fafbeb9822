/*
 * Folds names to one case and interns them as dense ids in order of arrival. NameTable keeps all
 * characters in one array and finds ids through a hash table with linear probing. Callers fold
 * first, then hash, then look up; FindName does all three.
 */
#include "engine_common/xref/names.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace qm::xref {

namespace {

struct WordRow {
    const char16_t *text;
    bool reserved;
};

// A row's position is its word's id, so the rows must follow the order of Kw; the assertion below
// checks only their number.
constexpr WordRow kWords[] = {
#define QM_XREF_WORD_ROW(id, text, reserved) {text, reserved},
    QM_XREF_WORDS(QM_XREF_WORD_ROW)
#undef QM_XREF_WORD_ROW
};
static_assert(std::size(kWords) == kWordCount);

// Surrogates are included because half of a pair cannot be folded alone.
bool HasNoCase(char16_t c) noexcept {
    return (c >= 0x3040 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F) ||
           (c >= 0xD800 && c < 0xE000);
}

} // namespace

bool IsReservedWord(NameId id) noexcept {
    // Meaningful only for ids from a table that holds the words, not one made by Bare.
    return id < kWordCount && kWords[id].reserved;
}

char16_t FoldChar(char16_t c) noexcept {
    if (c < 0x80) return com::FoldAscii(c);
    if (HasNoCase(c)) return c;
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!loc) return c;
    // Going through upper case unites letters that share a capital: both Greek small sigmas become
    // the same one.
    const wint_t folded = towlower_l(towupper_l(static_cast<wint_t>(c), loc), loc);
    return folded < 0x10000 ? static_cast<char16_t>(folded) : c;
}

com::Text Folded(com::TextView name) {
    com::Text out(name);
    for (char16_t &c : out)
        c = FoldChar(c);
    return out;
}

uint32_t HashFolded(const char16_t *text, size_t length) noexcept {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < length; ++i)
        h = (h ^ text[i]) * 0x100000001b3ull;
    // Mixes higher bits into the low ones, which choose the slot.
    return static_cast<uint32_t>(h ^ (h >> 29));
}

NameTable::NameTable(WordsTag, bool words) {
    if (!words) return;
    for (const WordRow &w : kWords)
        Intern(com::TextView(w.text));
}

const NameTable &NameTable::Words() {
    static const NameTable table{WordsTag{}, true};
    return table;
}

NameTable NameTable::Bare() {
    return NameTable(WordsTag{}, false);
}

// Copying the built table is cheaper than interning the words again for every module.
NameTable::NameTable() : NameTable(Words()) {}

NameId NameTable::Find(com::TextView folded, uint32_t hash) const noexcept {
    if (slots_.empty()) return kNoName;
    const size_t mask = slots_.size() - 1;
    // Ends because Intern keeps at least half the slots empty.
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
        const uint32_t entry = slots_[s];
        if (entry == 0) return kNoName;
        const NameId id = entry - 1;
        if (hashes_[id] == hash && Text(id) == folded) return id;
    }
}

NameId NameTable::FindName(com::TextView name) const {
    const com::Text folded = Folded(name);
    return Find(folded);
}

NameId NameTable::Intern(com::TextView folded, uint32_t hash) {
    // Must come before the probe, since growing moves the entries. With 256 slots, the 129th name
    // doubles them.
    if ((hashes_.size() + 1) * 2 > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    size_t s = hash & mask;
    for (;; s = (s + 1) & mask) {
        const uint32_t entry = slots_[s];
        if (entry == 0) break;
        const NameId id = entry - 1;
        if (hashes_[id] == hash && Text(id) == folded) return id;
    }
    const NameId id = static_cast<NameId>(hashes_.size());
    // This may move chars_, so a view from Text must not be kept across an Intern.
    chars_.insert(chars_.end(), folded.begin(), folded.end());
    // Also the start of the next name: lengths 2 and 4 give 0, 2, 6.
    starts_.push_back(static_cast<uint32_t>(chars_.size()));
    hashes_.push_back(hash);
    slots_[s] = id + 1;
    return id;
}

void NameTable::Grow() {
    const size_t size = slots_.empty() ? 256 : slots_.size() * 2;
    slots_.assign(size, 0);
    const size_t mask = size - 1;
    for (NameId id = 0; id < hashes_.size(); ++id) {
        size_t s = hashes_[id] & mask;
        // The names are known to be distinct, so only a free slot is sought.
        while (slots_[s] != 0)
            s = (s + 1) & mask;
        slots_[s] = id + 1;
    }
}

} // namespace qm::xref
