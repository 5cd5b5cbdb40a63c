// The office's version read without starting it, and the checks of a seed
// profile; making a seed with a real office is in libreoffice_word_test.
#include "reports/office/office_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace zorv::office {
namespace {

namespace fs = std::filesystem;

// Joins the short and full version with a space, and passes an absent version through, so results
// compare directly against a string.
std::optional<std::string> Full(const std::optional<ProductVersion>& version) {
    if (!version) {
        return std::nullopt;
    }
    return version->version + " " + version->full;
}

TEST(OfficeVersion, IsReadFromTheInstallationsConfiguration) {
    // The schema names the properties without values; the data of
    // org.openoffice.Setup holds them.
    const std::string schema =
        "<oor:component-schema oor:name=\"Setup\" oor:package=\"org.openoffice\"><component>"
        "<group oor:name=\"Product\"><prop oor:name=\"ooSetupVersion\" oor:type=\"xs:string\">"
        "<value/></prop></group></component></oor:component-schema>";
    // Builds component data for the named component, with the given properties under its Product
    // node.
    const auto data = [](const std::string& component, const std::string& props) {
        return "<oor:component-data xmlns:install=\"x\" oor:name=\"" + component +
               "\" oor:package=\"org.openoffice\"><node oor:name=\"Product\">" + props +
               "</node></oor:component-data>";
    };
    // Both properties: the short version and the full about-box version.
    const std::string both =
        "<prop oor:name=\"ooSetupVersion\">\n<value>7.4</value>\n</prop><prop "
        "oor:name=\"ooSetupVersionAboutBox\"><value>7.4.7.2</value></prop>";
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {schema + data("Office", both) + data("Setup", both), "7.4 7.4.7.2"},
        {data("Setup", "<prop oor:name=\"ooSetupVersion\"><value>24.2</value></prop>"),
         "24.2 24.2"},
        {schema, std::nullopt},
        {data("Setup", "<prop oor:name=\"ooSetupVersion\"><value/></prop>"), std::nullopt},
        {data("Setup", "<prop oor:name=\"ooSetupVersion\"><value>7.4<!-- --></value></prop>"),
         std::nullopt},
        {"<oor:component-data oor:name=\"Setup\" oor:package=\"org.openoffice\"><node",
         std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Full(ProductVersionFromRegistry(text)), expected) << text;
    }
}

TEST(OfficeVersion, IsReadFromTheVersionOutput) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"LibreOffice 7.4.7.2 40(Build:2)\n", "7.4 7.4.7.2"},
        {"LibreOffice 6.4.7.2 40(Build:2)", "6.4 6.4.7.2"},
        {"LibreOfficeDev 24.8.0.0.alpha0 abc", std::nullopt},
        {"LibreOffice 24.2.1.2", "24.2 24.2.1.2"},
        {"", std::nullopt},
        {"soffice: command not found", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Full(ProductVersionFromOutput(text)), expected) << text;
    }
}

TEST(OfficeVersion, OfTheInstalledOfficeWithoutStartingIt) {
    testing::TempDir temp;
    // The installed office, found through a link as /usr/bin/soffice is.
    fs::create_symlink("/usr/lib/libreoffice/program/soffice", temp.path() / "soffice");
    const auto installed = InstalledProductVersion((temp.path() / "soffice").string());
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->full.rfind(installed->version + ".", 0), 0u) << installed->full;

    // An installation without a configuration: its launcher is asked.
    fs::create_directories(temp.path() / "other" / "program");
    const auto launcher = temp.path() / "other" / "program" / "soffice";
    // A launcher script that answers --version, in a folder with no configuration for the version
    // to be read from.
    std::ofstream(launcher)
        << "#!/bin/sh\n[ \"$1\" = --version ] && echo 'LibreOffice 6.4.7.2 40'\n";
    // owner_all makes the script executable, so it can be run as the launcher.
    fs::permissions(launcher, fs::perms::owner_all);
    EXPECT_EQ(Full(InstalledProductVersion(launcher.string())), "6.4 6.4.7.2");

    // One that never answers is given up.
    const auto silent = temp.path() / "other" / "program" / "silent";
    std::ofstream(silent) << "#!/bin/sh\nexec sleep 30\n";
    fs::permissions(silent, fs::perms::owner_all);
    const auto start = std::chrono::steady_clock::now();
    // With a 200 ms limit the call must give up well before the script's 30 s sleep ends; the 10 s
    // bound allows for a slow machine.
    EXPECT_EQ(Full(InstalledProductVersion(silent.string(), std::chrono::milliseconds(200))),
              std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // A launcher path that does not exist gives no version.
    EXPECT_EQ(Full(InstalledProductVersion((temp.path() / "none").string())), std::nullopt);
}

TEST(SeedProfile, IsSoundOnlyWithItsMarkerAndTheVersionValue) {
    testing::TempDir temp;
    const ProductVersion version{"7.4", "7.4.7.2"};
    // The seed folder is named "seed-" followed by the full version.
    const auto seed = SeedFolder(temp.path(), version);
    EXPECT_EQ(seed, temp.path() / "seed-7.4.7.2");
    EXPECT_TRUE(IsSeedFolderName("seed-7.4.7.2"));
    // An instance folder's name does not count as a seed.
    EXPECT_FALSE(IsSeedFolderName("123-1-abcdef"));

    const auto write = [&](const std::string& marker, const std::string& registry) {
        // The seed is rebuilt from nothing for each case, so no file is left over from the case
        // before.
        fs::remove_all(seed);
        fs::create_directories(seed / "user" / "user");
        std::ofstream(seed / "seed-version") << marker;
        std::ofstream(seed / "user" / "user" / "registrymodifications.xcu") << registry;
    };
    // The marker holds a header line, then the short and the full version, one to a line.
    const std::string marker = "zorv office seed 1\n7.4\n7.4.7.2\n";
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"x\">\n";
    // The short version as ooSetupLastVersion under the Setup Product node; the other string puts
    // the same property under the Office node.
    const std::string value =
        "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
        "oor:op=\"fuse\"><value>7.4</value></prop></item>\n";
    const std::string other =
        "<item oor:path=\"/org.openoffice.Setup/Office\"><prop oor:name=\"ooSetupLastVersion\" "
        "oor:op=\"fuse\"><value>7.4</value></prop></item>\n";
    struct Case {
        const char* name;
        std::string marker;
        std::string registry;
        bool sound;
    };
    // Only the whole seed is sound; each other case changes exactly one thing about it.
    const Case cases[] = {
        {"whole", marker, head + value + "</oor:items>\n", true},
        {"no marker", "", head + value + "</oor:items>\n", false},
        {"another version's marker", "zorv office seed 1\n7.3\n7.3.7.2\n",
         head + value + "</oor:items>\n", false},
        {"no version value", marker, head + "</oor:items>\n", false},
        {"another version's value", marker,
         head +
             "<item oor:path=\"/org.openoffice.Setup/Product\"><prop "
             "oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>7.3</value></prop></item>\n",
         false},
        {"the value under another node", marker, head + other, false},
        {"an empty registry", marker, "", false},
    };
    for (const auto& each : cases) {
        write(each.marker, each.registry);
        EXPECT_EQ(SeedIsSound(seed, version), each.sound) << each.name;
    }
}

}  // namespace
}  // namespace zorv::office
