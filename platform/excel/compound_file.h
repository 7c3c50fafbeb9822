#pragma once
// The OLE2 compound file ([MS-CFB]) read over memory: storages and whole streams
// by name. Only the header and the sector tables a request needs are read; the
// directory's red-black trees are walked as plain binary trees.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qm::xls {

class CompoundFileReader;

class Storage {
public:
    // A child storage by name; absent when there is none (or it is a stream).
    std::optional<Storage> ChildStorage(std::string_view name) const;
    // A child stream's whole content; absent when there is none. A stream that
    // claims more than the file holds, or whose sectors cannot be followed to its
    // end, raises Corrupt.
    std::optional<std::string> ReadStream(std::string_view name) const;
    // Whether a child of that name exists, stream or storage.
    bool Has(std::string_view name) const;

private:
    friend Storage OpenCompoundFile(std::string_view bytes);
    Storage(std::shared_ptr<const CompoundFileReader> file, uint32_t entry)
        : file_(std::move(file)), entry_(entry) {}

    std::shared_ptr<const CompoundFileReader> file_;
    uint32_t entry_; // this storage's directory entry
};

// Opens a compound file held in memory; `bytes` must outlive the storage and
// everything read from it. Raises ReadError NotCompoundFile when the bytes do not
// start as one, Corrupt when its header or directory cannot be read.
Storage OpenCompoundFile(std::string_view bytes);

} // namespace qm::xls
