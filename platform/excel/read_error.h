#pragma once
// The one failure the reader raises: what kind of fault, and the reason as a fault
// (platform/com/fault.h) that the server puts after the file's name.

#include <stdexcept>
#include <string>

#include "platform/com/fault.h"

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
    // what() is the reason's Japanese sentence (UTF-8), for logs.
    ReadError(ReadFault fault, com::Fault detail)
        : std::runtime_error(com::ToUtf8(com::FaultText(detail, com::FaultLanguage::Japanese))),
          fault_(fault), detail_(std::move(detail)) {}
    ReadFault fault() const noexcept { return fault_; }
    const com::Fault &detail() const noexcept { return detail_; }

private:
    ReadFault fault_;
    com::Fault detail_;
};

[[noreturn]] inline void Fail(ReadFault fault, com::Fault detail) {
    throw ReadError(fault, std::move(detail));
}
[[noreturn]] inline void FailNeedsPassword() {
    Fail(ReadFault::NeedsPassword, com::FaultKind::NeedsPassword);
}
[[noreturn]] inline void Corrupt(com::Fault detail) {
    throw ReadError(ReadFault::Corrupt, std::move(detail));
}

} // namespace qm::xls
