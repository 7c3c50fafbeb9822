#pragma once
// What the two project readers share: the file-name members with their
// existence test, and the kind lists beside the list of all codes.

#include "engine_common/path_helpers.h"
#include "engine_common/slot_list.h"

#include <type_traits>

namespace qm::engine {

inline constexpr TextView kNoProjectFileText = u"プロジェクトファイルが指定されていません。";

// Project and group files are read whole: past this bound the reader raises error 7
// naming the file before reading it. A real one lists at most a few thousand lines.
inline constexpr size_t kMaxProjectFileBytes = size_t{64} << 20;

// FileName, FilePath and FileTitle of a project reader, which derives from it.
class ProjectFile {
public:
    explicit ProjectFile(TextView tag) : tag_(tag) {}

    // Splits with lngGetPathAndTitle: 380 (source tag!FileName) when it answers
    // 1 or -1, the empty-title error for an empty piece; nothing changes on an error.
    // The value is stored as given, not made a full path.
    void SetFileName(TextView value);
    const Text &FileName() const noexcept { return name_; }
    const Text &FilePath() const noexcept { return path_; }
    const Text &FileTitle() const noexcept { return title_; }

protected:
    // kErrNoFile with tag!Analyze and kNoProjectFileText unless the file exists.
    void RequireFile() const;

private:
    TextView tag_;
    Text name_, path_, title_;
};

// Grows `kind` and `codes` by one slot each, puts a new T in the kind slot and
// runs `init(T&)`. When init raises, the kind slot keeps the analyzer and the
// code slot stays without an object; otherwise it gets the same analyzer.
template <class T, class C, class Init>
com::Ref<T> &AddToLists(SlotList<T> &kind, SlotList<C> &codes, Init init) {
    com::Ref<T> &slot = kind.Grow();
    com::Ref<C> &code = codes.Grow();
    slot = com::MakeRef<T>();
    init(*slot);
    code = slot;
    return slot;
}

// A kind list: an empty slot that is reached (position 0) gets a new, empty T, kept.
template <class T>
com::Ref<T> LookupKind(SlotList<T> &list, const com::Variant &index, TextView source) {
    com::Ref<T> &slot = list.Lookup(
        index, [](const T &a) -> const Text & { return a.Name(); }, source);
    if (!slot) slot = com::MakeRef<T>();
    return slot;
}

// The codes list never creates: position 0, and a slot whose add failed, give no object.
template <class T>
com::Ref<T> LookupCode(SlotList<T> &list, const com::Variant &index, TextView source) {
    return list.Lookup(
        index, [](const T &a) -> const Text & { return a.Name(); }, source);
}

} // namespace qm::engine
