// The real main window with scripted message boxes and file dialogs, settings
// in memory, examinee files in a folder of the test's own, and recording
// word processors and PDF joiner for the scoring run (the word processors'
// calls go to `wordLog`).
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "tests/support/find_file_stand_in.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_pdf_joiner.h"
#include "tests/support/recording_run_window.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/temp_dir.h"
#include "tools/examinee_generator.h"
#include "ui/main_window.h"
#include "ui/run_summary_dialog.h"

namespace zorv::testing {

inline constexpr char kTestAppFolder[] = "/opt/zorv";
inline constexpr char kTestReportTemplate[] = "Report.dotm";

// A valid record (form 1, matching booklets, no middle initial unless given).
inline std::string ValidRecord(const std::string& id, const std::string& first,
                               const std::string& last, const std::string& midinit = "") {
    tools::ExamineeFields fields;
    fields.id = id;
    fields.firstname = first;
    fields.lastname = last;
    fields.midinit = midinit;
    return tools::MakeRecord(fields);
}

// A record that fails the test-form check.
inline std::string BadFormRecord(const std::string& id, const std::string& first,
                                 const std::string& last) {
    tools::ExamineeFields fields;
    fields.id = id;
    fields.firstname = first;
    fields.lastname = last;
    fields.midinit = "";
    fields.form = "9";
    return tools::MakeRecord(fields);
}

class MainWindowFixture : public ::testing::Test {
  protected:
    MainWindowFixture()
        : window(messages, help,
                 ui::MainWindow::Calls{
                     [](bool) {},
                     [this](QWidget& owner, const RunSummary& summary) {
                         runSummaries.push_back(summary);
                         return realSummaryDialog ? ui::ShowRunSummaryDialog(owner, summary)
                                                  : false;
                     },
                     [this](const std::string& shown) { openedFolders.push_back(shown); }},
                 ui::MainWindow::OpenParts{settings, fileDialogs, kTestAppFolder},
                 ui::MainWindow::ScoringParts{words, occupations, kTestReportTemplate, &joiner,
                                              &printers},
                 QString::fromLatin1(ZORV_PROGRAM_DIR)) {}

    // Writes the lines as an examinee file in the test's folder and returns
    // its path.
    std::string WriteFile(const std::string& name, const std::vector<std::string>& lines) {
        return folder.Write(name, tools::JoinLines(lines));
    }

    // Runs the Open command from the File menu, the dialog answering `path`.
    void Open(const std::string& path) {
        fileDialogs.answers.push_back(QString::fromStdString(path));
        window.OpenMenuItem().trigger();
    }

    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (std::int32_t row = 0; row < window.examineeList().RowCount(); ++row) {
            rows.push_back(window.examineeList().RowText(row));
        }
        return rows;
    }

    std::vector<std::int32_t> HighlightedRows() {
        std::vector<std::int32_t> rows;
        for (std::int32_t row = 0; row < window.examineeList().RowCount(); ++row) {
            if (window.examineeList().Highlighted(row)) {
                rows.push_back(row);
            }
        }
        return rows;
    }

    std::string InitialDataDirectory() const {
        return settings.ReadText("Startup", "Initial Data Directory", "<absent>");
    }

    // The summaries shown at the end of each run; the real dialog shows
    // them only when a test asks for it.
    std::vector<RunSummary> runSummaries;
    bool realSummaryDialog = false;
    // The folders "Open Folder" asked to show.
    std::vector<std::string> openedFolders;
    TempDir folder;
    RecordingMessageBoxes messages;
    ui::HelpViewer help{FindFileIgnoringCase};
    MemorySettingsStore settings;
    ScriptedFileDialogs fileDialogs;
    std::vector<std::string> wordLog;
    RecordingWordFactory words{wordLog};
    RecordingPdfJoiner joiner;
    // What the "Printer" choice lists when the window is made; the run checks
    // the printer against it as it stands then.
    FixedPrinterList printers{{"Office Printer", "Hall Printer"}, "Hall Printer"};
    // Empty unless a test fills it; the window reads it when a run starts.
    OccupationTable occupations;
    ui::MainWindow window;
};

}  // namespace zorv::testing
