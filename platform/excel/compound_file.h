#pragma once
// The OLE2 compound file, through libgsf's GsfInfileMSOle: storages and whole
// streams by name.

#include <optional>
#include <string>
#include <string_view>

typedef struct _GsfInfile GsfInfile;

namespace qm::xls {

class Storage {
public:
    explicit Storage(GsfInfile *owned) noexcept : infile_(owned) {}
    Storage(Storage &&o) noexcept : infile_(o.infile_), limit_(o.limit_) { o.infile_ = nullptr; }
    Storage &operator=(Storage &&) = delete;
    Storage(const Storage &) = delete;
    ~Storage();

    // A child storage by name; absent when there is none (or it is a stream).
    std::optional<Storage> ChildStorage(std::string_view name) const;
    // A child stream's whole content; absent when there is none. A stream that
    // claims more than the file holds, or cannot be read whole, raises Corrupt.
    std::optional<std::string> ReadStream(std::string_view name) const;

private:
    friend Storage OpenCompoundFile(std::string_view bytes);
    void *Child(std::string_view name) const; // a new reference, or null

    GsfInfile *infile_;
    size_t limit_ = 0; // no stream can be longer than the file that holds it
};

// Opens a compound file held in memory; `bytes` must outlive the storage and
// everything read from it. Raises ReadError NotCompoundFile when libgsf cannot
// read it as one.
Storage OpenCompoundFile(std::string_view bytes);

} // namespace qm::xls
