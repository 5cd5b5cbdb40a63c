// The per-user settings store of the desktop program and the command line:
// QSettings under the organisation and application "Vocarra Aptivane
// Scoring Program".  When ZORV_SETTINGS_DIR is set, the store lives in that
// folder instead of the user's own configuration, which is how tests keep
// apart from each other and from the user's settings.
#pragma once

#include <memory>
#include <string>

#include "base/settings.h"
#include "base/version.h"

class QSettings;

namespace zorv {

inline constexpr const char* kSettingsOrganisation = kProgramName;
inline constexpr const char* kSettingsApplication = kProgramName;
// Names a folder that holds the store in place of the user's configuration.
inline constexpr char kSettingsDirVariable[] = "ZORV_SETTINGS_DIR";

class QtSettingsStore final : public SettingsStore {
  public:
    // Needs no QCoreApplication.
    QtSettingsStore();
    ~QtSettingsStore() override;

    std::string ReadText(std::string_view group, std::string_view key,
                         std::string_view defaultValue) const override;
    void WriteText(std::string_view group, std::string_view key, std::string_view value) override;
    void Flush() override;

    // The file that holds the settings.
    std::string FileName() const;

  private:
    std::unique_ptr<QSettings> settings_;
};

// Keeps the settings Qt itself writes (the file dialogs' history,
// "QtProject.conf") in the store's own folder instead of beside the user's
// other programs' settings.  Call before the first dialog.
void KeepQtSettingsWithTheStore();

}  // namespace zorv
