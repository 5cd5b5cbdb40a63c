// A private folder for files that live only while a piece of work runs (the
// PDFs a scoring run joins at its end): made new under the system's
// temporary folder ($TMPDIR, else /tmp), readable by its user alone, and
// removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace zorv {

class TemporaryFolder {
  public:
    // Makes the folder, its name starting with `prefix`.  Throws ZorvError
    // (75, path/file access error) when it cannot be made.
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace zorv
