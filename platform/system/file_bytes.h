#pragma once
// A file's bytes held whole in memory, as the module reader keeps them for its
// records: a string, or a buffer that the file was read into. The buffer's
// bytes are never set before the read fills them: for a large file a string's
// zero fill is a whole extra pass over memory that the read then writes again.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qm::sys {

class FileBytes {
public:
    FileBytes() = default;
    explicit FileBytes(std::string bytes) noexcept : string_(std::move(bytes)) {}
    FileBytes(FileBytes &&other) noexcept;
    FileBytes &operator=(FileBytes &&other) noexcept;
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;
    ~FileBytes();

    // Bytes another holder keeps too (a module's text handed over in memory), never resized.
    static FileBytes Shared(std::shared_ptr<const std::string> bytes) noexcept;

    std::string_view view() const noexcept {
        if (shared_) return *shared_;
        return raw_ ? std::string_view(raw_, size_) : std::string_view(string_);
    }

    // The buffer a reading fills, for a FileBytes made empty: resize keeps the
    // bytes there were and leaves the new ones unset; bad_alloc when memory is short.
    char *data() noexcept { return raw_; }
    size_t size() const noexcept { return size_; }
    void reserve(size_t n);
    void resize(size_t n);

    // The `size` bytes of the open regular file `fd` mapped read-only in
    // place of a copy, or nothing when the system will not map them. The
    // mapping outlives the descriptor; a file cut short while it is mapped
    // makes a read past its new end raise SIGBUS, which the process must take.
    // Its bytes are read-only and it is never resized. `whole`: every page read
    // in at once; else each as it is first touched, for a reader that goes
    // through the file once (and may LetGo of what it passed).
    static std::optional<FileBytes> Map(int fd, size_t size, bool whole = true) noexcept;
    // The pages of a mapping wholly inside bytes [from, to) leave memory; they are
    // read from the file again when touched, so the bytes stay as they were.
    // Nothing for bytes held in memory.
    void LetGo(size_t from, size_t to) const noexcept;

private:
    void Release() noexcept;

    std::string string_;
    std::shared_ptr<const std::string> shared_;
    char *raw_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
    bool mapped_ = false;
};

} // namespace qm::sys
