#include "app/qt/qt_settings_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QSettings>
#include <filesystem>
#include <fstream>

#include "occupations/engine_settings.h"
#include "tests/support/temp_dir.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// Every test moves the store into a folder of its own.
class QtSettings : public ::testing::Test {
  protected:
    void SetUp() override { ::setenv(kSettingsDirVariable, dir.path().c_str(), 1); }
    void TearDown() override { ::unsetenv(kSettingsDirVariable); }
    fs::path StoreFile() const {
        return dir.path() / "Vocarra Aptivane Scoring Program" /
               "Vocarra Aptivane Scoring Program.conf";
    }
    testing::TempDir dir;
};

TEST_F(QtSettings, LivesInTheFolderTheVariableNames) {
    QtSettingsStore store;
    EXPECT_EQ(store.FileName(), StoreFile().string());
    // Reading a missing setting gives the default and writes nothing.
    EXPECT_EQ(store.ReadText("Startup", "Initial Data Directory", "/home"), "/home");
    store.Flush();
    EXPECT_FALSE(fs::exists(StoreFile()));
}

// What Qt writes for itself (the file dialogs' history) goes beside the
// store, not into the user's configuration folder.
TEST_F(QtSettings, QtsOwnSettingsStayInTheStoresFolder) {
    KeepQtSettingsWithTheStore();
    const QSettings qtOwn(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_EQ(qtOwn.fileName().toStdString(),
              (StoreFile().parent_path() / "QtProject.conf").string());
}

TEST_F(QtSettings, WrittenTextsAreReadByTheNextRun) {
    {
        QtSettingsStore store;
        store.WriteText("Startup", "Initial Data Directory", "/data/Jos\u00E9's exams");
        store.Flush();
    }
    ASSERT_TRUE(fs::exists(StoreFile()));
    QtSettingsStore next;
    EXPECT_EQ(next.ReadText("Startup", "Initial Data Directory", ""), "/data/Jos\u00E9's exams");
}

// The engine settings are read from the group "Database", with the values
// the occupations database was made for as defaults.
TEST_F(QtSettings, EngineSettingsFromTheDatabaseGroup) {
    QtSettingsStore empty;
    const auto defaults = ReadEngineSettings(empty, "/opt/zorv");
    EXPECT_EQ(defaults.user, "KeyAdmin");
    EXPECT_EQ(defaults.password, "KWTZ-2864-KWTZ");
    EXPECT_EQ(defaults.workgroupFile, "/opt/zorv/aSystem.mdw");

    fs::create_directories(StoreFile().parent_path());
    std::ofstream(StoreFile()) << "[Database]\nUser=Scorer\nWorkgroup%20File=/srv/work.mdw\n";
    QtSettingsStore store;
    const auto settings = ReadEngineSettings(store, "/opt/zorv");
    EXPECT_EQ(settings.user, "Scorer");
    EXPECT_EQ(settings.password, "KWTZ-2864-KWTZ");
    EXPECT_EQ(settings.workgroupFile, "/srv/work.mdw");
}

}  // namespace
}  // namespace zorv
