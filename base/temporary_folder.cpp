/*
 * Makes a new private folder with mkdtemp on construction and removes it, with all its contents,
 * on destruction; path_ is set only after mkdtemp succeeds.
 */
#include "base/temporary_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/error.h"

namespace zorv {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::error_code ec;
    fs::path parent = fs::temp_directory_path(ec);
    if (ec) {
        parent = "/tmp";
    }
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes the folder new, mode 0700.
    if (::mkdtemp(name.data()) == nullptr) {
        // errno is saved before the message is built, because the string work could change it.
        const int error = errno;
        throw ZorvError(errors::kPathFileAccessError, "A temporary folder could not be made in '" +
                                                          parent.string() +
                                                          "': " + std::strerror(error) + ".");
    }
    path_ = name.data();
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace zorv
