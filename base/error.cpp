/*
 * StandardErrorText maps the known run-time and database numbers to fixed texts. For any other
 * number it asks the registered sources in the order they were added. ShortErrorMessage wraps that
 * text in the program's two-line short form. The source list is a function-local static guarded by
 * a mutex, so registration and lookup may run on different threads. ZorvError carries a number and
 * a description alongside its runtime_error message.
 */
#include "base/error.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace zorv {

namespace {

std::mutex sourcesMutex;

// The list is built on first use inside the function, so it exists whenever AddErrorTexts is first
// called, whatever the order of static initialisation.
std::vector<ErrorTextSource>& Sources() {
    static std::vector<ErrorTextSource> sources;
    return sources;
}

// Returns a copy, so sources are called without the lock held. A source added after the copy is
// not asked in that lookup.
std::vector<ErrorTextSource> ErrorTextSources() {
    const std::lock_guard lock(sourcesMutex);
    return Sources();
}

}  // namespace

void AddErrorTexts(ErrorTextSource source) {
    const std::lock_guard lock(sourcesMutex);
    auto& sources = Sources();
    // Null sources and ones already present are ignored, so registering the same function twice
    // keeps one entry and it is asked once.
    if (source != nullptr && std::find(sources.begin(), sources.end(), source) == sources.end()) {
        sources.push_back(source);
    }
}

// The description serves both as what() and as the separately kept description.
ZorvError::ZorvError(long number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

std::string StandardErrorText(long number) {
    using namespace errors;
    switch (number) {
        case kInvalidProcedureCall:
            return "Invalid procedure call or argument";
        case kOverflow:
            return "Overflow";
        case kOutOfMemory:
            return "Out of memory";
        case kSubscriptOutOfRange:
            return "Subscript out of range";
        case kDivisionByZero:
            return "Division by zero";
        case kTypeMismatch:
            return "Type mismatch";
        case kInternalError:
            return "Internal error";
        case kBadFileNameOrNumber:
            return "Bad file name or number";
        case kFileNotFound:
            return "File not found";
        case kFileAlreadyOpen:
            return "File already open";
        case kDeviceIoError:
            return "Device I/O error";
        case kDiskFull:
            return "Disk full";
        case kInputPastEndOfFile:
            return "Input past end of file";
        case kPermissionDenied:
            return "Permission denied";
        case kPathFileAccessError:
            return "Path/File access error";
        case kPathNotFound:
            return "Path not found";
        case kObjectNotSet:
            return "Object variable or With block variable not set";
        case kCannotCreateObject:
            return "ActiveX component can't create object";
        case kRemoteServerUnavailable:
            return "The remote server machine does not exist or is unavailable";
        case kObjectNotFound:
            return "The database engine could not find the object.  Make sure the object exists "
                   "and that you spell its name and the path name correctly";
        case kNoCurrentRecord:
            return "No current record";
        case kDatabaseFileNotFound:
            return "Could not find the database file";
        case kDatabaseDamaged:
            return "Cannot open the database.  It may not be a database that your application "
                   "recognizes, or the file may be corrupt";
        case kDatabaseCannotBeOpened:
            return "The database engine cannot open the file.  It is a folder, or you need "
                   "permission to view its data";
        case kItemNotFound:
            return "Item not found in this collection";
        case kUnrecognizedFormat:
            return "Unrecognized database format";
        case kOpenedExclusivelyElsewhere:
            return "You attempted to open a database that is already opened exclusively by "
                   "another user.  Try again when the database is available";
        default:
            // The first source that returns a non-null text wins; a source that returns null
            // passes the number on to the next.
            for (const ErrorTextSource source : ErrorTextSources()) {
                if (const char* text = source(number)) {
                    return text;
                }
            }
            return "Application-defined or object-defined error";
    }
}

std::string ShortErrorMessage(long number, bool closingFullStop) {
    // Example: ShortErrorMessage(53, true) gives "Error 53.\r\nError:  File not found." with two
    // spaces after "Error:".
    std::string text =
        "Error " + std::to_string(number) + ".\r\nError:  " + StandardErrorText(number);
    if (closingFullStop) {
        text += '.';
    }
    return text;
}

}  // namespace zorv
