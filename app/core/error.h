// The program's one error type: every failure that a handler decides on by
// number travels as a ZorvError carrying that number and a description.
#pragma once

#include <stdexcept>
#include <string>

namespace zorv {

// Error numbers the program raises or decides on.  Run-time, database and
// word-processor failures keep the numbers their handlers test for.
namespace errors {
inline constexpr long kFileNotFound = 53;
inline constexpr long kPermissionDenied = 70;
inline constexpr long kPathFileAccessError = 75;
inline constexpr long kPathNotFound = 76;
inline constexpr long kDeviceIoError = 57;
}  // namespace errors

class ZorvError : public std::runtime_error {
  public:
    // `description` is the error's own description, shown by the long
    // unexpected-error message; StandardErrorText(number) is the short form's.
    ZorvError(long number, std::string description);

    long number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }

  private:
    long number_;
    std::string description_;
};

// The fixed text for an error number, as the short error message shows it.
// Numbers without a text of their own give "Application-defined or
// object-defined error".
std::string StandardErrorText(long number);

}  // namespace zorv
