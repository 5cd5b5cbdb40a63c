/*
 * Tests ApplicationCloser::CloseApplication with a recording pointer, a message-box recorder and
 * logging callbacks. The steps run in this order: hourglass, then closing the database (only with
 * the flag set and a callback given), then quitting help, then the default pointer, then ending
 * with the flag. Error 91 from quitting help is passed over. Any other error is shown and stops
 * the routine. EndProcessNow flushes the given settings and exits with the status.
 */
#include "base/close_application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/recording_message_boxes.h"

namespace zorv {
namespace {

using testing::RecordingMessageBoxes;

// Records every step of CloseApplication in order.
struct Steps : Pointer {
    // Each step appends its name, so a test can compare the whole order at once.
    std::vector<std::string> log;
    // A nonzero value makes that step throw ZorvError with this number, and zero lets it succeed.
    long failQuitHelp = 0;
    long failHourglass = 0;

    void ShowHourglass() override {
        log.push_back("hourglass");
        if (failHourglass != 0) {
            throw ZorvError(failHourglass, "failed");
        }
    }
    void RestorePointer() override { log.push_back("default pointer"); }
};

// Its quit-help step logs the help file name and returns 1, while the database and ending
// callbacks only log.
struct Closer {
    Closer() {
        closer.SetQuitHelp([this](const std::string& file) {
            steps.log.push_back("quit help " + file);
            if (steps.failQuitHelp != 0) {
                throw ZorvError(steps.failQuitHelp, "failed");
            }
            return 1;
        });
    }
    Steps steps;
    RecordingMessageBoxes boxes;
    // Declared after steps and boxes, so both exist when the closer is built from them.
    ApplicationCloser closer{
        steps, boxes, [this] { steps.log.push_back("close database"); },
        [this](bool flag) {
            steps.log.push_back(flag ? "end (database flag set)" : "end (database flag clear)");
        }};
};

TEST(CloseApplication, RunsItsStepsInOrder) {
    Closer set;
    set.closer.CloseApplication(true);
    EXPECT_EQ(set.steps.log,
              (std::vector<std::string>{"hourglass", "close database", "quit help Help.hlp",
                                        "default pointer", "end (database flag set)"}));
    // A clean run shows no message box.
    EXPECT_TRUE(set.boxes.shown.empty());

    Closer clear;
    clear.closer.CloseApplication(false);
    EXPECT_EQ(clear.steps.log,
              (std::vector<std::string>{"hourglass", "quit help Help.hlp", "default pointer",
                                        "end (database flag clear)"}));
}

TEST(CloseApplication, WithoutAHelpWindowTheProgramStillEnds) {
    Steps steps;
    RecordingMessageBoxes boxes;
    bool ended = false;
    // With no database callback and no quit-help set, only the pointer steps log, yet ending still
    // runs.
    ApplicationCloser closer(steps, boxes, nullptr, [&](bool) { ended = true; });
    closer.CloseApplication(true);
    EXPECT_TRUE(ended);
    EXPECT_EQ(steps.log, (std::vector<std::string>{"hourglass", "default pointer"}));
}

TEST(CloseApplication, ErrorNinetyOneIsPassedOver) {
    Closer c;
    // The routine carries on to the ending step and shows no message.
    c.steps.failQuitHelp = errors::kObjectNotSet;
    c.closer.CloseApplication(false);
    EXPECT_EQ(c.steps.log.back(), "end (database flag clear)");
    EXPECT_TRUE(c.boxes.shown.empty());
}

// Any other error is shown in the short form, and the routine returns to its
// caller without ending the program.
TEST(CloseApplication, OtherErrorIsShownAndTheProgramGoesOn) {
    Closer c;
    c.steps.failQuitHelp = errors::kInvalidProcedureCall;
    c.closer.CloseApplication(true);
    // After the error is shown, the pointer is not restored and ending is not called.
    EXPECT_EQ(c.steps.log,
              (std::vector<std::string>{"hourglass", "close database", "quit help Help.hlp"}));
    ASSERT_EQ(c.boxes.shown.size(), 1u);
    const auto& message = c.boxes.shown[0];
    EXPECT_EQ(message.text, "Error 5.\r\nError:  Invalid procedure call or argument.");
    EXPECT_EQ(message.title, "");  // the application's title
    EXPECT_EQ(message.icon, MessageIcon::None);
    EXPECT_EQ(message.buttons, MessageButtons::Ok);

    Closer early;
    // A failure in the very first step stops everything after it and is shown the same way.
    early.steps.failHourglass = errors::kOutOfMemory;
    early.closer.CloseApplication(true);
    EXPECT_EQ(early.steps.log, std::vector<std::string>{"hourglass"});
    EXPECT_EQ(early.boxes.shown.at(0).text, "Error 7.\r\nError:  Out of memory.");
}

TEST(CloseApplication, ThrowingEndingHandsBackTheFlag) {
    Steps steps;
    RecordingMessageBoxes boxes;
    // ThrowingEnding makes the ending throw ApplicationEnded, carrying the flag that was given to
    // CloseApplication.
    ApplicationCloser closer(steps, boxes, nullptr, ThrowingEnding());
    try {
        closer.CloseApplication(true);
        ADD_FAILURE() << "CloseApplication returned";
    } catch (const ApplicationEnded& ended) {
        EXPECT_TRUE(ended.databaseClosed);
    }
}

// The desktop program's ending writes out the settings and ends the process
// at once with the status given.
TEST(EndProcessNowDeathTest, FlushesTheSettingsAndEnds) {
    // Flush writes a marker to stderr, so EXPECT_EXIT can see that flushing happened before the
    // exit.
    class MarkingStore : public testing::MemorySettingsStore {
      public:
        void Flush() override { std::fputs("settings written\n", stderr); }
    };
    MarkingStore store;
    EXPECT_EXIT(EndProcessNow(&store, 3), ::testing::ExitedWithCode(3), "settings written");
    // A null store is allowed, and the process still exits with the status given.
    EXPECT_EXIT(EndProcessNow(nullptr, 0), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zorv
