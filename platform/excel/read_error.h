#pragma once
// The one failure the reader raises: what kind of fault, and a short Japanese
// detail (UTF-8) that the server puts after the file's name.

#include <stdexcept>
#include <string>

namespace qm::xls {

enum class ReadFault {
    NotCompoundFile,       // neither an OLE2 compound file nor a ZIP package
    NoWorkbookStream,      // neither "Workbook" nor "Book"
    Corrupt,               // a stream is cut short or holds impossible values
    UnsupportedFormat,     // a BIFF version or code page we cannot read
    NeedsPassword,         // encrypted with a password other than Excel's default one
    UnsupportedEncryption, // an encryption scheme we do not decrypt
    TooLarge,              // decompresses to more than the reader's bounds
};

class ReadError : public std::runtime_error {
public:
    ReadError(ReadFault fault, std::string detail)
        : std::runtime_error(detail), fault_(fault), detail_(std::move(detail)) {}
    ReadFault fault() const noexcept { return fault_; }
    const std::string &detail() const noexcept { return detail_; }

private:
    ReadFault fault_;
    std::string detail_;
};

[[noreturn]] inline void Fail(ReadFault fault, std::string detail) {
    throw ReadError(fault, std::move(detail));
}
[[noreturn]] inline void FailNeedsPassword() {
    Fail(ReadFault::NeedsPassword,
         "このブックはパスワードで暗号化されています。開くにはパスワードが必要です");
}
[[noreturn]] inline void Corrupt(std::string detail) {
    throw ReadError(ReadFault::Corrupt, std::move(detail));
}

} // namespace qm::xls
