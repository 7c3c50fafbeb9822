#pragma once
// The OLE2 compound file ([MS-CFB]) read over memory: storages and whole streams
// by name. Only the header and the sector tables a request needs are read; the
// directory's red-black trees are walked as plain binary trees.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::xls {

class CompoundFileReader;

class Storage {
public:
    // A child storage by name; absent when there is none (or it is a stream).
    std::optional<Storage> ChildStorage(std::string_view name) const;
    // A child stream's whole content; absent when there is none. A stream that
    // claims more than the file holds, or whose sectors cannot be followed to its
    // end, raises Corrupt.
    // With `most`, no more than its first `most` bytes: what a reader that needs only
    // the head of a long stream reads (the sectors past them are not followed).
    std::optional<std::string> ReadStream(std::string_view name, size_t most = SIZE_MAX) const;
    // The same bytes without a copy where the stream's sectors follow one another in the
    // file (they then live as long as the file's bytes), else copied into `scratch`.
    std::optional<std::string_view> StreamBytes(std::string_view name, std::string &scratch,
                                                size_t most = SIZE_MAX) const;
    // Whether a child of that name exists, stream or storage.
    bool Has(std::string_view name) const;
    // Whether that child is a stream (false when there is none, or it is a storage).
    bool HasStream(std::string_view name) const;
    // The names of the child storages (UTF-8), in the order of their folded names.
    std::vector<std::string> ChildStorageNames() const;

private:
    friend Storage OpenCompoundFile(std::string_view bytes);
    friend class CompoundFileReader;
    struct Child {
        std::u16string folded, name; // folded: without regard to ASCII case
        uint32_t entry;
        bool storage;
    };
    Storage(std::shared_ptr<const CompoundFileReader> file, uint32_t entry);
    // Entry names compare without regard to ASCII case: writers other than Excel
    // spell "Workbook" and "dir" differently. An exact match comes before one that
    // differs in case; null when there is none.
    const Child *Find(std::string_view name) const;

    std::shared_ptr<const CompoundFileReader> file_;
    std::vector<Child> children_; // walked once from the directory, by folded name
};

// Opens a compound file held in memory; `bytes` must outlive the storage and
// everything read from it. Raises ReadError NotCompoundFile when the bytes do not
// start as one, Corrupt when its header or directory cannot be read.
Storage OpenCompoundFile(std::string_view bytes);

} // namespace qm::xls
