/*
 * Defines the program's one error type, which carries an error number and its own description, and
 * gives the short fixed text for each number. The constructor passes the description to
 * std::runtime_error, so what() returns it, and also keeps a copy of it next to the number.
 * StandardErrorText maps each known number to its text, and any other number falls to the default
 * text.
 */
#include "app/core/error.h"

#include <utility>

namespace zorv {

// The base is initialised before the members, so runtime_error copies the description before
// description_ moves it out.
ZorvError::ZorvError(long number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

std::string StandardErrorText(long number) {
    // Numbers that have a constant in errors use it here, so the text follows the number that is
    // raised; every other number is a literal.
    switch (number) {
        case 5:
            return "Invalid procedure call or argument";
        case 6:
            return "Overflow";
        case 7:
            return "Out of memory";
        case 9:
            return "Subscript out of range";
        case 11:
            return "Division by zero";
        case 13:
            return "Type mismatch";
        case 52:
            return "Bad file name or number";
        case errors::kFileNotFound:
            return "File not found";
        case 55:
            return "File already open";
        case errors::kDeviceIoError:
            return "Device I/O error";
        case 61:
            return "Disk full";
        case 62:
            return "Input past end of file";
        case errors::kPermissionDenied:
            return "Permission denied";
        case errors::kPathFileAccessError:
            return "Path/File access error";
        case errors::kPathNotFound:
            return "Path not found";
        case 91:
            return "Object variable or With block variable not set";
        case 429:
            return "ActiveX component can't create object";
        case 462:
            return "The remote server machine does not exist or is unavailable";
        default:
            return "Application-defined or object-defined error";
    }
}

}  // namespace zorv
