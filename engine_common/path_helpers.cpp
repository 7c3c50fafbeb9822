#include "engine_common/path_helpers.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/system/path_title.h"

namespace qm::engine {

namespace {

// A source asked for by its two parts, found among those already made
// without being put together first.
struct SourceParts {
    TextView tag;
    std::string_view routine;
};

struct SourceHash {
    using is_transparent = void;
    static size_t Step(size_t h, char16_t c) { return (h ^ c) * 1099511628211u; }
    size_t operator()(const Text &s) const noexcept {
        size_t h = 14695981039346656037u;
        for (char16_t c : s)
            h = Step(h, c);
        return h;
    }
    size_t operator()(const SourceParts &p) const noexcept {
        size_t h = 14695981039346656037u;
        for (char16_t c : p.tag)
            h = Step(h, c);
        h = Step(h, u'!');
        for (char c : p.routine)
            h = Step(h, static_cast<unsigned char>(c));
        return h;
    }
};

struct SourceEqual {
    using is_transparent = void;
    bool operator()(const Text &a, const Text &b) const noexcept { return a == b; }
    bool operator()(const SourceParts &p, const Text &s) const noexcept {
        const size_t n = p.tag.size();
        if (s.size() != n + 1 + p.routine.size() || s[n] != u'!' ||
            std::memcmp(s.data(), p.tag.data(), n * sizeof(char16_t)) != 0)
            return false;
        bool same = true;
        for (size_t i = 0; i < p.routine.size(); ++i)
            same &= s[n + 1 + i] == static_cast<unsigned char>(p.routine[i]);
        return same;
    }
    bool operator()(const Text &s, const SourceParts &p) const noexcept { return (*this)(p, s); }
};

const Text &MadeSource(TextView tag, std::string_view routine) {
    static std::mutex mutex;
    static auto *made = new std::unordered_set<Text, SourceHash, SourceEqual>;
    const SourceParts parts{tag, routine};
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = made->find(parts);
    if (found == made->end()) {
        Text s(tag);
        s += u'!';
        for (char c : routine)
            s += static_cast<char16_t>(static_cast<unsigned char>(c));
        found = made->insert(std::move(s)).first;
    }
    return *found;
}

} // namespace

const Text &ErrorSource(TextView tag, std::string_view routine) {
    // Every member asks for its source on each call, though only an error shows
    // it: the few sources there are (tags by routines) are each made once, and
    // each thread remembers those it asked for last by where their parts lie
    // (the parts are compared all the same: a place may hold other text later).
    struct Recent {
        const char16_t *tag;
        const char *routine;
        const Text *source;
    };
    static constexpr size_t kSlots = 64;
    thread_local Recent recent[kSlots] = {};
    const auto at = reinterpret_cast<uintptr_t>(tag.data()) ^
                    (reinterpret_cast<uintptr_t>(routine.data()) >> 3);
    Recent &r = recent[(at ^ (at >> 7)) % kSlots];
    if (r.source && r.tag == tag.data() && r.routine == routine.data() &&
        SourceEqual()(SourceParts{tag, routine}, *r.source))
        return *r.source;
    const Text &source = MadeSource(tag, routine);
    r = {tag.data(), routine.data(), &source};
    return source;
}

int32_t lngGetPathAndTitle(TextView fileName, Text &path, Text &title, TextView tag) {
    return sys::lngGetPathAndTitle(
        fileName, path, title, {kErrEmptyTitle, ErrorSource(tag, "strRevString"), kEmptyTitleText});
}

} // namespace qm::engine
