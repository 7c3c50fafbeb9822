#include "platform/system/file_bytes.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace qm::sys {

FileBytes::FileBytes(FileBytes &&other) noexcept
    : string_(std::move(other.string_)), raw_(std::exchange(other.raw_, nullptr)),
      size_(std::exchange(other.size_, 0)), capacity_(std::exchange(other.capacity_, 0)) {}

FileBytes &FileBytes::operator=(FileBytes &&other) noexcept {
    if (this != &other) {
        std::free(raw_);
        string_ = std::move(other.string_);
        raw_ = std::exchange(other.raw_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

FileBytes::~FileBytes() {
    std::free(raw_);
}

void FileBytes::reserve(size_t n) {
    if (n <= capacity_) return;
    // realloc moves a large block by remapping its pages, not by copying them.
    void *p = std::realloc(raw_, n);
    if (!p) throw std::bad_alloc();
    raw_ = static_cast<char *>(p);
    capacity_ = n;
}

void FileBytes::resize(size_t n) {
    reserve(n == 0 ? 1 : n); // an empty file's buffer still exists: it is not a string
    size_ = n;
}

} // namespace qm::sys
