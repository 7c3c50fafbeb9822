#pragma once
// One error type for the whole system: number, source and description, as VB raised them.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "platform/com/fault.h"
#include "platform/com/text.h"

namespace qm::com {

// User-defined errors start at this base, as vbObjectError did.
inline constexpr int32_t kUserErrorBase = static_cast<int32_t>(0x80040000u);

// Standard error numbers the system uses.
namespace err {
inline constexpr int32_t kReturnWithoutGoSub = 3;
inline constexpr int32_t kInvalidCall = 5;
inline constexpr int32_t kOverflow = 6;
inline constexpr int32_t kOutOfMemory = 7;
inline constexpr int32_t kSubscript = 9;
inline constexpr int32_t kDivisionByZero = 11;
inline constexpr int32_t kTypeMismatch = 13;
inline constexpr int32_t kBadFileName = 52;
inline constexpr int32_t kFileNotFound = 53;
inline constexpr int32_t kBadFileMode = 54;
inline constexpr int32_t kFileAlreadyOpen = 55;
inline constexpr int32_t kDeviceIO = 57;
inline constexpr int32_t kFileExists = 58;
inline constexpr int32_t kDiskFull = 61;
inline constexpr int32_t kInputPastEnd = 62;
inline constexpr int32_t kDeviceUnavailable = 68;
inline constexpr int32_t kPermissionDenied = 70;
inline constexpr int32_t kDiskNotReady = 71;
inline constexpr int32_t kPathFileAccess = 75;
inline constexpr int32_t kPathNotFound = 76;
inline constexpr int32_t kObjectNotSet = 91;
inline constexpr int32_t kInvalidNull = 94;
inline constexpr int32_t kInvalidProperty = 380;
inline constexpr int32_t kObjectRequired = 424;
inline constexpr int32_t kCannotCreate = 429;
inline constexpr int32_t kNoSuchMember = 438;
inline constexpr int32_t kAutomation = 440;
inline constexpr int32_t kArgNotOptional = 449;
inline constexpr int32_t kAppDefined = 1004;
inline constexpr int32_t kDialogCancelled = 32755;
} // namespace err

class QM_COM_API Error : public std::exception {
public:
    Error(int32_t number, Text source, Text description);
    // Raised with a fault: the description is the fault's Japanese sentence, and the fault
    // travels with it so that a client can show it in its own language.
    Error(int32_t number, Text source, Fault fault);
    ~Error() override;

    int32_t number() const noexcept { return number_; }
    const Text &source() const noexcept { return source_; }
    const Text &description() const noexcept { return description_; }
    // What the description was made from; null for an error raised as a sentence.
    const Fault *fault() const noexcept { return fault_.get(); }

    // "number (source): description" in UTF-8, for logs of tests and tools.
    const char *what() const noexcept override { return what_.c_str(); }

private:
    int32_t number_;
    Text source_;
    Text description_;
    std::shared_ptr<const Fault> fault_;
    std::string what_;
};

// The error as a reason inside another fault: its own fault, else its description as given.
Fault ReasonOf(const Error &e);

// The standard Japanese description of a platform error number; empty when unknown.
Text StdDescription(int32_t number);

// An error with its standard description ("アプリケーション定義..." for unknown numbers).
Error StdError(int32_t number, Text source = {});

[[noreturn]] void Raise(int32_t number, Text source, Text description);
[[noreturn]] void Raise(int32_t number, Text source, Fault fault);
[[noreturn]] void RaiseStd(int32_t number, Text source = {});

} // namespace qm::com
