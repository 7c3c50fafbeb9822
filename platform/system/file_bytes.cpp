#include "platform/system/file_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace qm::sys {

FileBytes::FileBytes(FileBytes &&other) noexcept
    : string_(std::move(other.string_)), shared_(std::move(other.shared_)),
      raw_(std::exchange(other.raw_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), mapped_(std::exchange(other.mapped_, false)) {}

FileBytes &FileBytes::operator=(FileBytes &&other) noexcept {
    if (this != &other) {
        Release();
        string_ = std::move(other.string_);
        shared_ = std::move(other.shared_);
        raw_ = std::exchange(other.raw_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

FileBytes::~FileBytes() {
    Release();
}

void FileBytes::Release() noexcept {
    if (mapped_)
        ::munmap(raw_, capacity_);
    else
        std::free(raw_);
    raw_ = nullptr;
    mapped_ = false;
}

FileBytes FileBytes::Shared(std::shared_ptr<const std::string> bytes) noexcept {
    FileBytes held;
    held.shared_ = std::move(bytes);
    return held;
}

std::optional<FileBytes> FileBytes::Map(int fd, size_t size, bool whole) noexcept {
    if (size == 0) return std::nullopt;
    // Populated at once: a few calls into the system instead of a fault per page.
    void *p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | (whole ? MAP_POPULATE : 0), fd, 0);
    if (p == MAP_FAILED) return std::nullopt;
    if (!whole) ::madvise(p, size, MADV_SEQUENTIAL); // a hint only
    FileBytes bytes;
    bytes.raw_ = static_cast<char *>(p);
    bytes.size_ = bytes.capacity_ = size;
    bytes.mapped_ = true;
    return bytes;
}

void FileBytes::LetGo(size_t from, size_t to) const noexcept {
    if (!mapped_) return;
    static const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t begin = (from + page - 1) / page * page, end = std::min(to, size_) / page * page;
    if (end > begin) ::madvise(raw_ + begin, end - begin, MADV_DONTNEED);
}

void FileBytes::reserve(size_t n) {
    if (n <= capacity_) return;
    constexpr size_t kHuge = size_t{2} << 20;
    if (n < 4 * kHuge) {
        void *p = std::realloc(raw_, n);
        if (!p) throw std::bad_alloc();
        raw_ = static_cast<char *>(p);
        capacity_ = n;
        return;
    }
    // A large buffer in whole huge pages where the system gives them on
    // request: a dozen page faults for a 25 MB module instead of thousands at
    // its unaligned ends.
    const size_t rounded = (n + kHuge - 1) & ~(kHuge - 1);
    void *p = std::aligned_alloc(kHuge, rounded);
    if (!p) throw std::bad_alloc();
    ::madvise(p, rounded, MADV_HUGEPAGE); // a hint only
    if (size_ > 0) std::memcpy(p, raw_, size_);
    std::free(raw_);
    raw_ = static_cast<char *>(p);
    capacity_ = rounded;
}

void FileBytes::resize(size_t n) {
    reserve(n == 0 ? 1 : n); // an empty file's buffer still exists: it is not a string
    size_ = n;
}

} // namespace qm::sys
