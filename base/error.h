// The program's one error type: every failure that a handler decides on by
// number travels as a ZorvError carrying that number and a description.
#pragma once

#include <stdexcept>
#include <string>

namespace zorv {

// Error numbers the program raises or decides on.  Run-time, database and
// word-processor failures keep the numbers their handlers test for; the
// word processor's own numbers, and their standard texts, are in
// reports/word.h.
namespace errors {
// Run-time errors.
inline constexpr long kInvalidProcedureCall = 5;
inline constexpr long kOverflow = 6;
inline constexpr long kOutOfMemory = 7;
inline constexpr long kSubscriptOutOfRange = 9;
inline constexpr long kDivisionByZero = 11;
inline constexpr long kTypeMismatch = 13;
inline constexpr long kInternalError = 51;
inline constexpr long kBadFileNameOrNumber = 52;
inline constexpr long kFileNotFound = 53;
inline constexpr long kFileAlreadyOpen = 55;
inline constexpr long kDeviceIoError = 57;
inline constexpr long kDiskFull = 61;
inline constexpr long kInputPastEndOfFile = 62;
inline constexpr long kPermissionDenied = 70;
inline constexpr long kPathFileAccessError = 75;
inline constexpr long kPathNotFound = 76;
inline constexpr long kObjectNotSet = 91;
inline constexpr long kCannotCreateObject = 429;
inline constexpr long kRemoteServerUnavailable = 462;

// Database engine errors.
inline constexpr long kObjectNotFound = 3011;          // no table of that name
inline constexpr long kNoCurrentRecord = 3021;         // no record at that position
inline constexpr long kDatabaseFileNotFound = 3024;    // the database file is not there
inline constexpr long kDatabaseDamaged = 3049;         // not readable as a database: damaged
inline constexpr long kDatabaseCannotBeOpened = 3051;  // no permission, a folder, a read error
inline constexpr long kItemNotFound = 3265;            // no field of that name
inline constexpr long kUnrecognizedFormat = 3343;      // not a Jet database at all
inline constexpr long kOpenedExclusivelyElsewhere = 3356;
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

// The fixed text for an error number, as the short error message shows it
// (without a closing full stop).  Numbers without a text of their own give
// "Application-defined or object-defined error".
std::string StandardErrorText(long number);

// The standard texts of numbers that belong to a layer above this one (the
// word processor's): a source gives the text of a number it knows, else
// nothing.  The program adds each source once, at its start;
// StandardErrorText asks them for the numbers it does not know itself.
using ErrorTextSource = const char* (*)(long number);
void AddErrorTexts(ErrorTextSource source);

// The short form of an error message: "Error " + number + "." + CR LF +
// "Error:  " + the standard text, followed by "." when `closingFullStop`.
std::string ShortErrorMessage(long number, bool closingFullStop);

}  // namespace zorv
