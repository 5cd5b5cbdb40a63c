// Error numbers the LibreOffice word processor raises besides the Word numbers
// of reports/word.h.  Where Word or the run time has a number for the failure
// it is used; the rest are numbers of our own.  Every description says what
// went wrong and what the user can do.
#pragma once

#include <filesystem>
#include <string>

#include "base/error.h"

namespace zorv::office_errors {

inline constexpr long kInvalidArgument = 5;     // a custom property that is missing or exists
inline constexpr long kDiskFull = 61;           // saving: the drive is full
inline constexpr long kPrinterError = 482;      // printing: no printer, or printing failed
inline constexpr long kVariableMissing = 5825;  // a document variable that was never set
inline constexpr long kNoSuchDocument = 5941;   // CloseDocument: no document of that number
inline constexpr long kNoDisplay = 30001;       // showing the office without a display
inline constexpr long kOfficeFailed = 30002;    // the office refused an operation

// The error for saving a report as `target` when the system call failed with
// `error` (an errno value).  Names that the file system cannot hold give
// 5487; no permission 70; a read-only drive or anything else 75; a folder
// that does not exist 76; a full drive 61; an input/output error 57.
ZorvError SaveError(int error, const std::filesystem::path& target);

// Writes `bytes` to `target`, replacing a regular file of that name.
// Failures are thrown as SaveError; a file this call made is removed again
// when writing it fails.  Anything at `target` that is not a regular file is
// left alone.
void WriteReportFile(const std::filesystem::path& target, const std::string& bytes);

// 462: a call on an instance that has been quit.
ZorvError InstanceQuit();

}  // namespace zorv::office_errors
