#include "engine_common/cut_store.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/com/error.h"
#include "platform/system/codepage.h"

namespace qm::engine {

ModuleCut::~ModuleCut() {
    if (held_) held_->fetch_sub(bytes_);
}

void CutStore::KeepLast(std::shared_ptr<const ModuleCut> cut) {
    std::shared_ptr<const ModuleCut> before;
    std::lock_guard lock(lastMu_);
    before = std::exchange(last_, std::move(cut)); // let go of outside the lock
}

size_t CutStore::KeyHash::operator()(const Key &k) const noexcept {
    const size_t h = std::hash<com::Text>{}(std::get<0>(k));
    return h ^
           (std::hash<const void *>{}(std::get<1>(k)) * 31 + static_cast<size_t>(std::get<2>(k)));
}

void CutStore::Shard::SweepLocked() {
    if (entries.size() < sweepAt) return;
    for (auto it = entries.begin(); it != entries.end();)
        if (it->second.use_count() == 1 && it->second->cut.expired())
            it = entries.erase(it);
        else
            ++it;
    sweepAt = std::max<size_t>(64, 2 * entries.size());
}

std::shared_ptr<const ModuleCut> CutStore::Take(com::TextView path, const AnalyzerKind &kind,
                                                size_t moduleMax, const Maker &make,
                                                com::TextView source) {
    // The key is made outside the lock: threads reading other modules take it only
    // to find or add an entry.
    Key key(com::Text(path), &kind, sys::AnsiCodePage());
    Shard &shard = shards_[KeyHash{}(key) % kShards];
    std::shared_ptr<Entry> entry;
    {
        std::lock_guard lock(shard.mu);
        shard.SweepLocked();
        std::shared_ptr<Entry> &slot = shard.entries[std::move(key)];
        if (!slot) slot = std::make_shared<Entry>();
        entry = slot;
    }
    // Analyzers of one file on several threads wait for the first one's cut.
    std::lock_guard making(entry->making);
    if (std::shared_ptr<const ModuleCut> cut = entry->cut.lock())
        if (sys::StampOf(path) == cut->stamp) return cut;

    const size_t bound = Bound();
    const size_t held = Held();
    const size_t room = held < bound ? bound - held : 0;
    auto refuse = [&] {
        com::Raise(com::err::kOutOfMemory, com::Text(source),
                   com::Fault(com::FaultKind::ProjectTextTooLarge,
                              {com::Fault::Arg::Number(static_cast<long long>(bound >> 20)),
                               com::Text(path)}));
    };
    std::shared_ptr<ModuleCut> cut;
    try {
        // A file the room left cannot hold is refused by its size before it is read.
        cut = make(std::min(moduleMax, room));
    } catch (const com::Error &e) {
        if (room < moduleMax && e.fault() && e.fault()->kind() == com::FaultKind::FileTooLarge)
            refuse();
        throw;
    }
    const size_t bytes = static_cast<size_t>(cut->stamp.size);
    // Other files' cuts made meanwhile may have taken the room.
    if (held_->fetch_add(bytes) + bytes > bound) {
        held_->fetch_sub(bytes);
        refuse();
    }
    cut->held_ = held_;
    cut->bytes_ = bytes;
    entry->cut = cut;
    return cut;
}

} // namespace qm::engine
