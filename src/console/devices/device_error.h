#pragma once
// Numbered run-time errors: a failing operation raises its number, and the one error trap
// decides what follows.
#include <exception>
#include <string>

#include "format/error.h"

namespace console {

// Error numbers the program distinguishes.
namespace err {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kPrinterNotReady = 24;
inline constexpr int kPrinterFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

class DeviceError : public std::exception {
 public:
  explicit DeviceError(int number) : number_(number), text_("error " + std::to_string(number)) {}
  int number() const noexcept { return number_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  int number_;
  std::string text_;
};

[[noreturn]] inline void Raise(int number) { throw DeviceError(number); }

// A format's failure as the screens number it: where the console meets the formats.
constexpr int ErrorNumberOf(format::ErrorCode code) { return format::ErrorNumber(code); }
static_assert(ErrorNumberOf(format::ErrorCode::kBadArgument) == err::kIllegalFunctionCall);
static_assert(ErrorNumberOf(format::ErrorCode::kOverflow) == err::kOverflow);
static_assert(ErrorNumberOf(format::ErrorCode::kPastEnd) == err::kInputPastEnd);
inline DeviceError DeviceErrorOf(const format::Error& e) { return DeviceError(ErrorNumberOf(e.code())); }

}  // namespace console
