// How examinee names and IDs are shown.
#pragma once

#include <string>
#include <string_view>

namespace zorv {

// The one routine through which an ID is shown (messages, the list, the
// report).  IDs are shown as they are stored.
std::string DisplayID(std::string_view id);

// Proper case of a name in Windows-1252: the first character upper case, and
// the character after each of the first two blanks; every other character
// lower case.  "DE LA ROSA PEREZ" gives "De La Rosa perez", "O'NEIL" "O'neil".
std::string ProperCaseName(std::string_view text);

}  // namespace zorv
