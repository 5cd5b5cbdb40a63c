// What the program knows of the installed office without starting it (its
// version), and the seed profile every private office starts from.
//
// An office on a profile that has never seen this version of the office does
// first-start work before it answers: it restarts itself once on a new
// profile, and LibreOffice 7.4 runs its graphics render self-test (seconds on
// a slow machine) on every start whose profile lacks the configuration value
// /org.openoffice.Setup/Product/ooSetupLastVersion for its version.  A
// headless office never writes that value, so each private office would
// repeat the test.  The seed is a profile made once per user and office
// version by starting an office on it and quitting, with that value added; it
// lies beside the instance folders as "seed-<version>" and each instance gets
// a copy of it.  A seed is made in a folder of its own and renamed into place
// when whole, so a half-made seed is never used; one that no longer passes
// its checks (marker, version value) is made again.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::office {

// An office's product version: "7.4" (what the configuration compares) and
// the full one, "7.4.7.2", that the office shows to users.
struct ProductVersion {
    std::string version;
    std::string full;
};

// The version in the installation's main.xcd (`ooSetupVersion` and
// `ooSetupVersionAboutBox` of org.openoffice.Setup's Product node).
std::optional<ProductVersion> ProductVersionFromRegistry(std::string_view mainXcd);
// The version in the output of `soffice --version`
// ("LibreOffice 7.4.7.2 40(Build:2)").
std::optional<ProductVersion> ProductVersionFromOutput(std::string_view output);

// The installed office's version, without starting it: the main.xcd of the
// installation `soffice` belongs to (links followed), else what
// `soffice --version` prints within `timeout`.  Nothing when neither tells.
// Remembered per program path for the life of the process.
std::optional<ProductVersion> InstalledProductVersion(
    const std::string& soffice, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// True for a name that only a seed folder has: instance folders never start so.
bool IsSeedFolderName(const std::string& name);
// The seed folder of `version` under the profile root.
std::filesystem::path SeedFolder(const std::filesystem::path& root, const ProductVersion& version);

// True when the user installation at `userInstallation` (the folder an
// office's -env:UserInstallation names) holds the last-version value equal to
// `version`.
bool ProfileHoldsVersion(const std::filesystem::path& userInstallation, const std::string& version);

// True when `seed` is whole: its marker names `version` and its profile holds
// the version value.
bool SeedIsSound(const std::filesystem::path& seed, const ProductVersion& version);

// Makes the seed of `version` under `root` by starting `soffice` on a new
// profile until it has set it up (at most `timeout`), adding the version
// value and checking it, and renaming it into place; a damaged seed there is
// replaced.  When another process put a sound seed in place meanwhile, that
// one stays.  Throws std::runtime_error or std::system_error when no seed
// could be made.
void MakeSeed(const std::filesystem::path& root, const std::string& soffice,
              const ProductVersion& version, std::chrono::milliseconds timeout);

// Fills the (new, empty or missing) user installation folder
// `userInstallation` with a copy of the seed, making the seed first when it is
// missing or damaged.  Returns false, leaving the folder empty, when no seed
// could be had: the office then starts on a new profile as it would anyway.
bool PrepareProfile(const std::filesystem::path& root, const std::string& soffice,
                    const std::filesystem::path& userInstallation,
                    std::chrono::milliseconds timeout);

}  // namespace zorv::office
