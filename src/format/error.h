#pragma once
// What a format could not do. The formats know nothing of the screens: the console shows each
// code as the numbered error of its kind, and the batch commands word it themselves.
#include <exception>
#include <string>
#include <utility>

namespace format {

// Each value is the error number the screens and the batch messages give it, as they always did.
enum class ErrorCode {
  kBadArgument = 5,  // a picture without a digit place, a tune it cannot read
  kOverflow = 6,     // a number past what the result holds (a 16-bit whole, a single)
  kPastEnd = 62,     // an item read where the input has ended
};

constexpr int ErrorNumber(ErrorCode code) { return static_cast<int>(code); }

class Error : public std::exception {
 public:
  Error(ErrorCode code, std::string message) : code_(code), message_(std::move(message)) {}
  ErrorCode code() const noexcept { return code_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  ErrorCode code_;
  std::string message_;
};

[[noreturn]] void Fail(ErrorCode code);

}  // namespace format
