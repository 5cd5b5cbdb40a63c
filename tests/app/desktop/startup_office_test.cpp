// Start-up's look at the word processor with the real LibreOffice layer: the
// installed office is named by its version without being started, a missing
// office gives the office-not-found message, and one older than 7.0 the
// version message with the version it reports.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/startup.h"
#include "reports/office/libreoffice_word.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_pointer.h"
#include "tests/support/temp_dir.h"

namespace zorv::desktop {
namespace {

namespace fs = std::filesystem;

// Thrown by the closing routine so that Main stops where the real program would end; Run catches
// it and lets the test inspect what was recorded up to that point.
struct ProgramEnded {};

struct StartupRun {
    std::vector<std::string> log;
    testing::RecordingMessageBoxes messages;
    testing::RecordingPointer pointer;
    StartupState state;
    bool closed = false;

    void Run(WordFactory& factory) {
        StartupDependencies dependencies{
            messages,
            pointer,
            [this](bool) {
                // The flag is set before the throw, so a test can tell that Main reached the
                // closing routine even though the throw cuts Main short.
                closed = true;
                throw ProgramEnded{};
            },
            factory,
            [] { return false; },
            [] { return QSize(1024, 768); },
            [] { return std::string("/opt/zorv"); },
            [](const std::string& path) { return std::optional<std::string>(path); },
            [](const std::string&) {},
            [this] { log.push_back("splash"); },
            [] {},
            [] {},
            [](const std::string&) {},
        };
        // Only ProgramEnded is swallowed; any other exception leaves Run and fails the test.
        try {
            Main(dependencies, state);
        } catch (const ProgramEnded&) {
        }
    }
};

// The exact text expected, with its \r\n pairs; the old-office case appends a blank line and the
// version found.
const std::string kNotFound =
    "LibreOffice Writer (version 7.0 or higher) was not found on this machine. The Vocarra® "
    "Aptivane Scoring Program requires LibreOffice Writer (version 7.0 or higher) to create the "
    "examinee score reports. Please install LibreOffice Writer (version 7.0 or higher) and restart "
    "this program.\r\n\r\n"
    "If LibreOffice Writer is installed on this machine, and yet this program is telling that it "
    "could not find it, its installation may be damaged.  The simplest way to correct this is to "
    "reinstall it (for example: apt install --reinstall libreoffice-writer).";

// Starting from the environment keeps the office it names, while moving profileRoot into the
// test's folder lets a test check whether an office instance folder was made.
LibreOfficeOptions OptionsIn(const fs::path& folder) {
    auto options = LibreOfficeOptions::FromEnvironment();
    options.profileRoot = folder / "offices";
    return options;
}

TEST(StartupWithLibreOffice, TheInstalledOfficeIsNamedWithoutStartingIt) {
    testing::TempDir temp;
    auto options = OptionsIn(temp.path());
    LibreOfficeWordFactory factory(options);
    StartupRun run;
    run.Run(factory);
    EXPECT_TRUE(run.messages.shown.empty());
    EXPECT_FALSE(run.closed);
    EXPECT_EQ(run.state.reportTemplateName, "Report.dotm");
    // Only the splash reached the log, so start-up went on past the office check without closing.
    EXPECT_EQ(run.log, std::vector<std::string>{"splash"});
    // An office would have had an instance folder under the root.
    EXPECT_FALSE(fs::exists(options.profileRoot));
}

TEST(StartupWithLibreOffice, AMissingOrOldOfficeIsRefused) {
    testing::TempDir temp;
    // A stand-in installation without a configuration of its own: its
    // launcher only tells its version.
    fs::create_directories(temp.path() / "old" / "program");
    const auto oldOffice = temp.path() / "old" / "program" / "soffice";
    std::ofstream(oldOffice) << "#!/bin/sh\necho 'LibreOffice 6.4.7.2 40(Build:2)'\n";
    fs::permissions(oldOffice, fs::perms::owner_all);

    struct Case {
        const char* name;
        fs::path soffice;
        std::string text;
    };
    // Both cases give the not-found text; only the old office adds the version that its launcher
    // printed, 6.4.7.2.
    const Case cases[] = {
        {"no office at that path", temp.path() / "no-office", kNotFound},
        {"LibreOffice 6.4", oldOffice,
         kNotFound + "\r\n\r\nThe version found on this machine was 6.4.7.2."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        auto options = OptionsIn(temp.path());
        // Pointing soffice at each case's path replaces the launcher taken from the environment.
        options.soffice = each.soffice.string();
        LibreOfficeWordFactory factory(options);
        StartupRun run;
        run.Run(factory);
        // Exactly one message, shown before the closing routine ended the run.
        ASSERT_EQ(run.messages.shown.size(), 1u);
        EXPECT_EQ(run.messages.shown[0].title, "LibreOffice Writer Not Found");
        EXPECT_EQ(run.messages.shown[0].text, each.text);
        EXPECT_TRUE(run.closed);
        EXPECT_TRUE(run.log.empty());  // no splash
    }
}

}  // namespace
}  // namespace zorv::desktop
