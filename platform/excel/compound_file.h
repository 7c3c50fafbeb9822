#pragma once
// The OLE2 compound file, through libgsf's GsfInfileMSOle: storages and whole
// streams by name. A ZIP package's folders and parts are read through the same
// class (see package.h).

#include <optional>
#include <string>
#include <string_view>

typedef struct _GsfInfile GsfInfile;

namespace qm::xls {

class Storage {
public:
    // `limit`: no stream is longer; `inflated`: the streams are ZIP members, whose
    // length is what they inflate to rather than a share of the file.
    Storage(GsfInfile *owned, size_t limit, bool inflated) noexcept
        : infile_(owned), limit_(limit), inflated_(inflated) {}
    Storage(Storage &&o) noexcept : infile_(o.infile_), limit_(o.limit_), inflated_(o.inflated_) {
        o.infile_ = nullptr;
    }
    Storage &operator=(Storage &&) = delete;
    Storage(const Storage &) = delete;
    ~Storage();

    // A child storage by name; absent when there is none (or it is a stream).
    std::optional<Storage> ChildStorage(std::string_view name) const;
    // A child stream's whole content; absent when there is none. A stream that
    // claims more than the limit, or cannot be read whole, raises Corrupt.
    std::optional<std::string> ReadStream(std::string_view name) const;
    // Whether a child of that name exists, stream or storage.
    bool Has(std::string_view name) const;

private:
    void *Child(std::string_view name) const; // a new reference, or null

    GsfInfile *infile_;
    size_t limit_;
    bool inflated_;
};

// libgsf set up once, its warnings about damaged files silenced: the reader
// reports the damage itself, as an error naming the file.
void InitGsf();

// Opens a compound file held in memory; `bytes` must outlive the storage and
// everything read from it. Raises ReadError NotCompoundFile when libgsf cannot
// read it as one.
Storage OpenCompoundFile(std::string_view bytes);

} // namespace qm::xls
