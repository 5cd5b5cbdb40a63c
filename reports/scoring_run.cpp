#include "reports/scoring_run.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <utility>

#include "base/error.h"
#include "base/file_routines.h"
#include "base/folder_routines.h"
#include "base/general_utility.h"
#include "base/temporary_folder.h"
#include "examinee/codepage.h"
#include "examinee/examinee_text.h"
#include "examinee/scan_sheet.h"
#include "occupations/examinee_result.h"
#include "reports/report_contract.h"
#include "reports/report_file_name.h"
#include "reports/report_filling.h"
#include "reports/scoring_run_texts.h"

namespace zorv {

namespace {

namespace macros = report::macros;

// What the run does after a step.
enum class Flow {
    Next,         // the next step
    EndRun,       // leave the loop over the rows: the end of the run
    EndExaminee,  // the end of this examinee (its row keeps its mark)
    Redo,         // this examinee again, from a new instance and a new document
};

// Where an examinee's turn stands; it decides what the word processor going
// away means.
enum class Stage {
    Preparing,  // the report is being made or put out
    Viewing,    // the user is looking at the report
    PutOut,     // the output is over; only closing the report remains
    Ending,     // the end of the examinee
};

// One marked examinee's turn.
struct Turn {
    std::int32_t row = 0;
    ExamineeReport* report = nullptr;
    ReportOutput output = ReportOutput::View;
    double overallAtStart = 0;  // ProgressBar1 when the turn began
    int redos = 0;
    Stage stage = Stage::Preparing;
    std::string name;          // the trimmed full name, UTF-8
    std::string reportFolder;  // as read for this report
    // "ChangeDirectoryToSaveIn" made the report folder the one a bare file
    // name is saved in.
    bool folderHandedOver = false;
    bool saved = false;
    bool printed = false;
    bool shown = false;  // made visible for viewing
    bool viewed = false;
    bool mainWindowHidden = false;
    std::string fileName;
    // The report's file, made empty when its name was chosen; removed again
    // unless the report was saved into it.
    FileReservation reservedFile;
    // A PDF beside the saved report, under the same name.
    bool alsoPdf = false;
    bool pdfSaved = false;
    FileReservation reservedPdf;
    // The report's entry in the run's combined PDF, and its PDF once made.
    std::string outlineTitle;
    std::string combinedPart;
    std::size_t endIndex = 0;  // the first step of the end of the examinee

    bool PutOutAsAsked() const {
        const bool savedAsAsked = saved && (!alsoPdf || pdfSaved);
        switch (output) {
            case ReportOutput::View:
                return viewed;
            case ReportOutput::Print:
                return printed;
            case ReportOutput::Save:
                return savedAsAsked;
            case ReportOutput::PrintSave:
                return savedAsAsked && printed;
        }
        return false;
    }
};

using Step = std::function<Flow()>;

class Run {
  public:
    Run(const ScoringRunRoles& roles, MessageBoxes& messages, WordFactory& wordFactory,
        const ScoringRunSetup& setup)
        : progress_(roles.progress),
          list_(roles.list),
          choice_(roles.choice),
          windows_(roles.windows != nullptr ? *roles.windows : noWindows_),
          messages_(messages),
          wordFactory_(wordFactory),
          setup_(setup) {}
    // Whatever way the run ends, no instance begun ahead outlives it.
    ~Run() { wordFactory_.DropAhead(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    ScoringRunResult Go();
    std::string CountWithEstimate();

  private:
    bool StartOfRun();
    bool ExamineeTurn(std::int32_t row, ExamineeReport& report);
    std::vector<Step> ExamineeSteps(Turn& turn);
    void AddDocumentSteps(std::vector<Step>& steps, Turn& turn);
    void AddScoringSteps(std::vector<Step>& steps, Turn& turn);
    void AddFillingSteps(std::vector<Step>& steps, Turn& turn);
    void AddReportFolderSteps(std::vector<Step>& steps, Turn& turn);
    void AddViewingSteps(std::vector<Step>& steps, Turn& turn);
    void AddOutputSteps(std::vector<Step>& steps, Turn& turn);
    void AddClosingSteps(std::vector<Step>& steps, Turn& turn);
    void AddEndOfExamineeSteps(std::vector<Step>& steps, Turn& turn);
    void EndOfRun();

    // The handler every step runs under.
    Flow RunStep(const Step& step, Turn* turn);
    Flow HandleRunError(long number, const std::string& description, Turn* turn);
    Flow WordGone(long number, const std::string& description, Turn* turn);
    void ShowUnexpected(Turn* turn, long number, const std::string& description);

    // Steps.
    static Step Do(std::function<void()> action) {
        return [action = std::move(action)] {
            action();
            return Flow::Next;
        };
    }
    Step Yield() {
        return Do([this] { progress_.YieldToEvents(); });
    }
    Step CancellationCheck() {
        return [this] { return progress_.CancelRequested() ? Flow::EndRun : Flow::Next; };
    }
    // A step on the turn's instance.  Without one it fails as a call on no
    // object does, which brings a new instance; once the report is out there
    // is nothing left to do with an instance that went away.
    Step WithWord(Turn& turn, std::function<void(WordApplication&)> action) {
        return [this, &turn, action = std::move(action)] {
            if (!word_) {
                if (turn.stage != Stage::Preparing) {
                    return Flow::Next;
                }
                throw ZorvError(word_errors::kObjectNotSet,
                                StandardErrorText(errors::kObjectNotSet));
            }
            action(*word_);
            return Flow::Next;
        };
    }
    // A step that needs the report folder when the report is saved: when it
    // fails and the folder is gone or cannot be written, the run says so
    // once and ends, since every later save would fail the same way.
    Step InReportFolder(Turn& turn, Step step) {
        return [this, &turn, step = std::move(step)] {
            try {
                return step();
            } catch (const ZorvError&) {
                const bool saves =
                    turn.output == ReportOutput::Save || turn.output == ReportOutput::PrintSave;
                if (!saves) {
                    throw;
                }
                const auto reason = FolderUnwritableReason(turn.reportFolder);
                if (!reason) {
                    throw;
                }
                messages_.Show(run_texts::ReportFolderUnusableMessage(turn.reportFolder, *reason));
                return Flow::EndRun;
            }
        };
    }
    Step RunMacro(Turn& turn, std::string_view macro) {
        return WithWord(turn,
                        [name = std::string(macro)](WordApplication& word) { word.Run(name); });
    }
    Step Status(Turn& turn, std::string_view activity) {
        return Do([this, &turn, activity] {
            progress_.SetStatus(run_texts::ProcessingStatus(turn.name, activity));
        });
    }
    void Bars(double examineeValue, double overallAmount) {
        progress_.SetValue(ProgressBar::Examinee, examineeValue);
        progress_.SetValue(ProgressBar::Overall,
                           progress_.Value(ProgressBar::Overall) + overallAmount);
    }

    Flow StartInstance(Turn& turn);
    void StartNextInstanceAhead(const Turn& turn);
    Flow TakeExaminee(Turn& turn);
    Flow WaitUntilReportClosed(Turn& turn);
    void ChooseReportFileName(Turn& turn);
    Flow ChooseReportFileNameInTurn(Turn& turn);
    void SaveReport(WordApplication& word, Turn& turn);
    void SavePdf(WordApplication& word, Turn& turn);
    void MakeCombinedPart(WordApplication& word, Turn& turn);
    bool PrinterReady();
    bool ClaimCombinedPdf();
    void WriteCombinedPdf();
    void CloseEveryDocument();
    void AddQuitSteps(std::vector<Step>& steps);
    Flow CheckTemplate();
    void EndOfExamineeRow(Turn& turn);
    std::string TemplatePath() const;

    // What a face without windows has of them: nothing.
    RunWindows noWindows_;
    RunProgress& progress_;
    ExamineeList& list_;
    const ReportChoice& choice_;
    RunWindows& windows_;
    MessageBoxes& messages_;
    WordFactory& wordFactory_;
    const ScoringRunSetup& setup_;
    ScoringRunResult result_;

    std::int32_t markedCount_ = 0;  // N
    std::int32_t ordinal_ = 0;      // k
    std::chrono::steady_clock::time_point firstStarted_{};
    std::unique_ptr<WordApplication> word_;
    bool templateChecked_ = false;
    CFCScanSheet sheet_;
    // The current examinee's scores, and matching's working ranks, which its
    // report types the occupations from.
    ExamineeResult scores_;
    OccupationMatches ranks_{};
    PartItemCounts itemCounts_{};

    // The combined PDF: its file, claimed when the run starts; the folder
    // of the PDFs made for it alone; and the reports put out so far.
    bool combining_ = false;
    FileReservation combinedFile_;
    std::unique_ptr<TemporaryFolder> combinedParts_;
    std::vector<PdfPart> parts_;
};

ScoringRunResult Run::Go() {
    if (!StartOfRun()) {
        return std::move(result_);
    }
    if (!PrinterReady() || !ClaimCombinedPdf()) {
        result_.stoppedByFailure = true;
        EndOfRun();
        return std::move(result_);
    }
    // The rows as they stand when the loop starts; every row, marked or not,
    // shows that a new instance is on its way.
    const std::int32_t rowCount = list_.RowCount();
    for (std::int32_t row = 0; row < rowCount; ++row) {
        progress_.SetStatus(std::string(run_texts::kOpeningWordForRow));
        progress_.SetValue(ProgressBar::Examinee, 0);
        if (!IsMarked(list_.RowText(row))) {
            continue;
        }
        ++ordinal_;
        progress_.ShowCount(true);
        progress_.SetCountText(CountWithEstimate());
        const auto index = static_cast<std::size_t>(ordinal_ - 1);
        if (index >= result_.examinees.size()) {
            break;  // the list cannot gain marks while the window is disabled
        }
        if (!ExamineeTurn(row, result_.examinees[index])) {
            result_.stoppedByFailure = !progress_.CancelRequested();
            break;
        }
    }
    EndOfRun();
    return std::move(result_);
}

// "k of N", and once two examinees are done, the time the rest will take at
// the pace of those done so far.
std::string Run::CountWithEstimate() {
    const auto now = setup_.clock ? setup_.clock() : std::chrono::steady_clock::now();
    if (ordinal_ == 1) {
        firstStarted_ = now;
    }
    const std::int32_t done = ordinal_ - 1;
    if (done < 2) {
        return run_texts::CountText(ordinal_, markedCount_);
    }
    const auto perExaminee = (now - firstStarted_) / done;
    const auto left =
        std::chrono::duration_cast<std::chrono::seconds>(perExaminee * (markedCount_ - done));
    return run_texts::CountText(ordinal_, markedCount_, left);
}

bool Run::StartOfRun() {
    progress_.SetCancelRequested(false);
    windows_.EnableMainWindow(false);
    const std::int32_t rowCount = list_.RowCount();
    for (std::int32_t row = 0; row < rowCount; ++row) {
        const auto& text = list_.RowText(row);
        if (IsMarked(text)) {
            ++markedCount_;
            ExamineeReport report;
            report.row = row;
            report.uniqueId = RowUniqueID(text);
            result_.examinees.push_back(std::move(report));
        }
        list_.SetHighlight(row, false);
    }
    list_.Redraw();
    if (markedCount_ == 0) {
        messages_.Show(run_texts::NothingSelectedMessage());
        windows_.EnableScoreButton(false);
        windows_.UnloadCancelWindow();
        windows_.EnableMainWindow(true);
        return false;
    }
    progress_.SetStatus(std::string(run_texts::kOpeningWord));
    progress_.SetProgressMaximum(ProgressBar::Overall, kExamineeProgress * markedCount_);
    progress_.SetProgressMaximum(ProgressBar::Examinee, kExamineeProgress);
    progress_.ShowProgressBars(true);
    itemCounts_ = kReportPartItemCounts;
    ordinal_ = 0;
    progress_.SetValue(ProgressBar::Overall, 0);
    return true;
}

bool Run::ExamineeTurn(std::int32_t row, ExamineeReport& report) {
    Turn turn;
    turn.row = row;
    turn.report = &report;
    turn.output = choice_.Output();
    turn.alsoPdf = (turn.output == ReportOutput::Save || turn.output == ReportOutput::PrintSave) &&
                   choice_.AlsoSavePdf();
    turn.overallAtStart = progress_.Value(ProgressBar::Overall);
    report.reached = true;

    auto steps = ExamineeSteps(turn);
    std::size_t next = 0;
    while (next < steps.size()) {
        switch (RunStep(steps[next], &turn)) {
            case Flow::Next:
                ++next;
                break;
            case Flow::EndRun:
                return false;
            case Flow::EndExaminee:
                next = std::max(next + 1, turn.endIndex);
                break;
            case Flow::Redo:
                steps = ExamineeSteps(turn);
                next = 0;
                break;
        }
    }
    return true;
}

// The steps of one examinee, from the start of its instance to the end of
// its turn.  A step that fails is handled by RunStep, which usually goes on
// with the next one.  Built again for a redo: outputs already made (the file
// saved before printing failed) are not made twice.
std::vector<Step> Run::ExamineeSteps(Turn& turn) {
    std::vector<Step> steps;
    AddDocumentSteps(steps, turn);
    AddScoringSteps(steps, turn);
    AddFillingSteps(steps, turn);
    AddReportFolderSteps(steps, turn);
    if (turn.output == ReportOutput::View) {
        AddViewingSteps(steps, turn);
    } else {
        AddOutputSteps(steps, turn);
        AddClosingSteps(steps, turn);
    }
    turn.endIndex = steps.size();
    AddEndOfExamineeSteps(steps, turn);
    return steps;
}

// A new instance, invisible, its report document from the template, the
// cancel window, and the examinee of the row.
void Run::AddDocumentSteps(std::vector<Step>& steps, Turn& turn) {
    steps.insert(
        steps.end(),
        {
            [this, &turn] { return StartInstance(turn); },
            WithWord(turn, [](WordApplication& word) { word.SetVisible(false); }),
            Do([this] { Bars(2, kInstanceStartedProgress); }),

            Do([this] { progress_.SetStatus(std::string(run_texts::kOpeningTemplate)); }),
            WithWord(turn, [this](WordApplication& word) { word.AddDocument(TemplatePath()); }),
            [this] { return CheckTemplate(); },
            Do([this] { Bars(4, kDocumentCreatedProgress); }),

            Do([this] { windows_.ShowCancelWindow(); }),
            CancellationCheck(),

            [this, &turn] { return TakeExaminee(turn); },
        });
}

// Scoring, conversion and matching.
void Run::AddScoringSteps(std::vector<Step>& steps, Turn& turn) {
    steps.insert(steps.end(),
                 {
                     Status(turn, run_texts::kScoring),
                     CancellationCheck(),
                     Do([this] { scores_ = ScoringStep(sheet_.value()); }),
                     CancellationCheck(),
                     Do([this] {
                         Bars(5, kRawScoringProgress);
                         progress_.YieldToEvents();
                     }),
                     Do([this] { ConversionStep(scores_); }),
                     CancellationCheck(),
                     Do([this] {
                         Bars(30, kConversionProgress);
                         progress_.YieldToEvents();
                     }),
                     Status(turn, run_texts::kIdentifyingOccupations),
                     Do([this] { MatchingStep(scores_, setup_.occupations, progress_, ranks_); }),
                     CancellationCheck(),
                     Yield(),
                 });
}

// The report form, then the fillers, each between cancellation checks, and
// the document's fields brought up to date.
void Run::AddFillingSteps(std::vector<Step>& steps, Turn& turn) {
    steps.insert(
        steps.end(),
        {
            Do([this, &turn] {
                progress_.SetStatus(
                    run_texts::ProcessingStatus(turn.name, run_texts::kOpeningReportForm));
                Bars(55, kReportFormProgress);
                progress_.YieldToEvents();
            }),
            RunMacro(turn, macros::kOnOpen),
            WithWord(turn,
                     [](WordApplication& word) {
                         word.AddTextProperty(std::string(report::kTransferProperty));
                     }),
            RunMacro(turn, macros::kDontPrintInTheBackground),
            Do([this] {
                Bars(60, kReportOpenedProgress);
                progress_.YieldToEvents();
            }),

            Status(turn, run_texts::kInsertingIdInfo),
            CancellationCheck(),
            WithWord(turn,
                     [this](WordApplication& word) { InsertIdentification(word, sheet_.value()); }),
            CancellationCheck(),
            Do([this] {
                Bars(65, kIdentificationProgress);
                progress_.YieldToEvents();
            }),
            Status(turn, run_texts::kInsertingRawScores),
            CancellationCheck(),
            WithWord(turn,
                     [this](WordApplication& word) {
                         InsertRawScores(word, progress_, scores_.convertedRawScores, itemCounts_,
                                         scores_.uncorrected);
                     }),
            CancellationCheck(),
            Yield(),
            Status(turn, run_texts::kInsertingPercentiles),
            CancellationCheck(),
            WithWord(turn,
                     [this](WordApplication& word) {
                         InsertPercentiles(word, progress_, scores_.abilityScores);
                     }),
            CancellationCheck(),
            Yield(),
            WithWord(turn,
                     [this](WordApplication& word) {
                         InsertOccupations(word, progress_, ranks_, scores_.matchCounts,
                                           sheet_.fullname());
                     }),
            WithWord(turn,
                     [this](WordApplication& word) {
                         InsertNotes(word, scores_.convertedRawScores, scores_.uncorrected,
                                     scores_.partOmitted, scores_.abilityScores);
                     }),
            CancellationCheck(),
            RunMacro(turn, macros::kGoToEndOfDocument),
            RunMacro(turn, macros::kUpdateFields),
            RunMacro(turn, macros::kGoToStartOfDocument),
        });
}

// The report folder, read anew for each report and handed to the document.
void Run::AddReportFolderSteps(std::vector<Step>& steps, Turn& turn) {
    steps.insert(steps.end(),
                 {
                     Do([this, &turn] {
                         turn.reportFolder = std::string(TrimBlanks(choice_.ReportFolder()));
                     }),
                     WithWord(turn,
                              [&turn](WordApplication& word) {
                                  word.SetProperty(std::string(report::kTransferProperty),
                                                   turn.reportFolder);
                              }),
                     Yield(),
                     InReportFolder(turn, WithWord(turn,
                                                   [&turn](WordApplication& word) {
                                                       word.Run(std::string(
                                                           macros::kChangeDirectoryToSaveIn));
                                                       turn.folderHandedOver = true;
                                                   })),
                     RunMacro(turn, macros::kNoTemplateSave),
                     CancellationCheck(),
                 });
}

// Viewing: the report shown in the word processor, the main window hidden,
// until the user closes the report.
void Run::AddViewingSteps(std::vector<Step>& steps, Turn& turn) {
    steps.insert(steps.end(),
                 {
                     Do([this, &turn] {
                         windows_.HideCancelWindow();
                         progress_.SetStatus(run_texts::FinishedStatus(turn.name));
                         Bars(kExamineeProgress, kFinishedProgress);
                         progress_.YieldToEvents();
                     }),
                     WithWord(turn, [](WordApplication& word) { word.EnableFirstMenu(); }),
                     WithWord(turn,
                              [&turn](WordApplication& word) {
                                  word.SetVisible(true);
                                  turn.shown = true;
                              }),
                     Do([this, &turn] {
                         windows_.ShowMainWindow(false);
                         turn.mainWindowHidden = true;
                     }),
                     WithWord(turn, [](WordApplication& word) { word.Activate(); }),
                     WithWord(turn, [](WordApplication& word) { word.Maximize(); }),
                     [this, &turn] { return WaitUntilReportClosed(turn); },
                     WithWord(turn, [](WordApplication& word) { word.SetVisible(false); }),
                     Do([this, &turn] {
                         windows_.ShowMainWindow(true);
                         turn.mainWindowHidden = false;
                     }),
                 });
}

// Saving and printing as the output option says, each made once per turn.
// While this report is put out and its instance quits, the next examinee's
// instance starts.
void Run::AddOutputSteps(std::vector<Step>& steps, Turn& turn) {
    const bool save = turn.output == ReportOutput::Save || turn.output == ReportOutput::PrintSave;
    const bool print = turn.output == ReportOutput::Print || turn.output == ReportOutput::PrintSave;
    steps.push_back(Do([this, &turn] { StartNextInstanceAhead(turn); }));
    if (save && !turn.saved) {
        steps.insert(steps.end(),
                     {
                         WithWord(turn, [](WordApplication& word) { word.SetVisible(false); }),
                         [this, &turn] { return ChooseReportFileNameInTurn(turn); },
                         Status(turn, run_texts::kSavingFile),
                         CancellationCheck(),
                         InReportFolder(turn, WithWord(turn,
                                                       [this, &turn](WordApplication& word) {
                                                           SaveReport(word, turn);
                                                       })),
                         CancellationCheck(),
                     });
    }
    if (save && turn.alsoPdf && !turn.pdfSaved) {
        steps.insert(
            steps.end(),
            {
                Status(turn, run_texts::kSavingPdfFile),
                WithWord(turn, [this, &turn](WordApplication& word) { SavePdf(word, turn); }),
                CancellationCheck(),
            });
    }
    if (print && !turn.printed) {
        steps.insert(steps.end(), {
                                      Status(turn, run_texts::kPrintingFile),
                                      CancellationCheck(),
                                      WithWord(turn,
                                               [this, &turn](WordApplication& word) {
                                                   word.PrintOut(choice_.Printer());
                                                   turn.printed = true;
                                                   turn.report->printed = true;
                                               }),
                                  });
    }
    if (combining_ && turn.combinedPart.empty()) {
        steps.push_back(
            WithWord(turn, [this, &turn](WordApplication& word) { MakeCombinedPart(word, turn); }));
    }
    steps.push_back(Do([&turn] { turn.stage = Stage::PutOut; }));
}

// Closing the report once it was saved or printed.
void Run::AddClosingSteps(std::vector<Step>& steps, Turn& turn) {
    steps.insert(steps.end(),
                 {
                     Yield(),
                     RunMacro(turn, macros::kAllowClose),
                     RunMacro(turn, macros::kResetSettings),
                     RunMacro(turn, macros::kDontPromptForSaving),
                     WithWord(turn, [](WordApplication& word) { word.CloseActiveDocument(); }),
                     Do([this, &turn] {
                         progress_.SetStatus(run_texts::FinishedStatus(turn.name));
                         Bars(kExamineeProgress, kFinishedProgress);
                     }),
                 });
}

// The instance's documents closed without saving, and the instance quit.
void Run::AddQuitSteps(std::vector<Step>& steps) {
    steps.insert(steps.end(), {
                                  Do([this] { CloseEveryDocument(); }),
                                  Do([this] {
                                      if (word_) {
                                          word_->SetNormalTemplateSaved();
                                      }
                                  }),
                                  Do([this] {
                                      if (word_) {
                                          word_->Quit();
                                      }
                                  }),
                                  Do([this] { word_.reset(); }),
                              });
}

// The end of the examinee: whatever is still open closed, the instance quit,
// and the row's mark and highlight.
void Run::AddEndOfExamineeSteps(std::vector<Step>& steps, Turn& turn) {
    steps.push_back(Do([&turn] { turn.stage = Stage::Ending; }));
    AddQuitSteps(steps);
    steps.push_back(Do([this, &turn] { EndOfExamineeRow(turn); }));
}

// The report's file name in the report folder: the ID's, or the next free
// numbered one, its file made empty so that no other program takes it.  With
// a PDF beside the report, the name is free for both files.
void Run::ChooseReportFileName(Turn& turn) {
    turn.reservedFile.Release();
    turn.reservedPdf.Release();
    const auto taken = [](const std::string& path, FileReservation& reservation) {
        std::string lookedUp = path;
        if (FileExists(lookedUp)) {
            return true;
        }
        // Taken by another program since the look: the next number.  Any
        // other failure is left to the save, which tells what is wrong with
        // the folder.
        return reservation.Reserve(path) == EEXIST;
    };
    const std::string id = DisplayID(sheet_.ID());
    // Claiming the next name's .doc gives back the one of a name whose PDF
    // was taken.
    turn.fileName =
        FirstFreeName(turn.reportFolder, TrimBlanks(id),
                      [&](const std::string& path) {
                          return taken(path + std::string(kReportFileExtension),
                                       turn.reservedFile) ||
                                 (turn.alsoPdf &&
                                  taken(path + std::string(kPdfFileExtension), turn.reservedPdf));
                      }) +
        std::string(kReportFileExtension);
}

Flow Run::ChooseReportFileNameInTurn(Turn& turn) {
    if (!setup_.chooseNameInTurn) {
        ChooseReportFileName(turn);
        return Flow::Next;
    }
    bool chosen = false;
    setup_.chooseNameInTurn([&] {
        ChooseReportFileName(turn);
        chosen = true;
    });
    // Not chosen: the run was cancelled while the turn was awaited.
    return chosen ? Flow::Next : Flow::EndRun;
}

void Run::SaveReport(WordApplication& word, Turn& turn) {
    const std::string plainName =
        std::string(TrimBlanks(DisplayID(sheet_.ID()))) + std::string(kReportFileExtension);
    const std::string path = FilePathInFolder(turn.reportFolder, turn.fileName);
    // The plain name alone lands in the folder "ChangeDirectoryToSaveIn"
    // chose; without that folder the name goes with its folder, so the
    // report is never saved anywhere else.
    word.SaveAs(turn.fileName == plainName && turn.folderHandedOver ? turn.fileName : path);
    turn.reservedFile.Keep();
    turn.saved = true;
    turn.report->savedFiles.push_back(path);
}

void Run::SavePdf(WordApplication& word, Turn& turn) {
    if (!turn.saved) {
        return;  // its name goes with the saved report
    }
    const std::string base =
        turn.fileName.substr(0, turn.fileName.size() - kReportFileExtension.size());
    const std::string path =
        FilePathInFolder(turn.reportFolder, base + std::string(kPdfFileExtension));
    word.ExportPdf(path);
    turn.reservedPdf.Keep();
    turn.pdfSaved = true;
    turn.report->savedFiles.push_back(path);
}

// The report's pages for the combined PDF: the PDF saved beside it, or one
// made for the combined PDF alone.  Only a report put out goes in.
void Run::MakeCombinedPart(WordApplication& word, Turn& turn) {
    if (!turn.PutOutAsAsked()) {
        return;
    }
    if (turn.pdfSaved) {
        turn.combinedPart = turn.report->savedFiles.back();
        return;
    }
    progress_.SetStatus(run_texts::ProcessingStatus(turn.name, run_texts::kMakingPdfForCombined));
    const std::string path =
        (combinedParts_->path() / (std::to_string(ordinal_) + std::string(kPdfFileExtension)))
            .string();
    word.ExportPdf(path);
    turn.combinedPart = path;
}

// Without the printer a printing run would fill every report only to fail
// printing each one: one message instead, before any instance starts.
bool Run::PrinterReady() {
    const auto output = choice_.Output();
    if (setup_.printers == nullptr ||
        (output != ReportOutput::Print && output != ReportOutput::PrintSave)) {
        return true;
    }
    const auto printer = choice_.Printer();
    if (PrinterAvailable(*setup_.printers, printer)) {
        return true;
    }
    messages_.Show(run_texts::NoPrinterMessage(printer));
    return false;
}

// Claims the combined PDF's file before any report is made, so that a name
// that cannot be had stops the run before its work.
bool Run::ClaimCombinedPdf() {
    const auto& request = setup_.combinedPdf;
    if (!request || request->joiner == nullptr || choice_.Output() == ReportOutput::View) {
        return true;
    }
    int error = 0;
    const std::string path = ClaimCombinedPdfFile(*request, combinedFile_, error);
    result_.combinedPdf = CombinedPdfOutcome{path, 0, false};
    if (error != 0) {
        messages_.Show(run_texts::CombinedPdfNotPossibleMessage(path, error));
        return false;
    }
    try {
        combinedParts_ = std::make_unique<TemporaryFolder>("zorv-reports-");
    } catch (const ZorvError& e) {
        combinedFile_.Release();
        messages_.Show(run_texts::CombinedPdfNotPossibleMessage(path, e.description()));
        return false;
    }
    combining_ = true;
    return true;
}

// The reports put out so far, in one PDF; a run that did not put out every
// marked examinee's report says so.
void Run::WriteCombinedPdf() {
    if (!combining_) {
        return;
    }
    combining_ = false;
    WriteCombinedPdfFile(*setup_.combinedPdf, parts_, static_cast<std::size_t>(markedCount_),
                         combinedFile_, *result_.combinedPdf, progress_, messages_);
    combinedParts_.reset();
}

Flow Run::StartInstance(Turn& turn) {
    try {
        word_ = wordFactory_.Create();
    } catch (const ZorvError& error) {
        if (progress_.CancelRequested()) {
            return Flow::EndRun;  // the start was cut short by the cancel
        }
        // Without an instance nothing of this examinee's report can be made.
        ShowUnexpected(&turn, error.number(), error.description());
        return Flow::EndExaminee;
    } catch (const std::exception& error) {
        ShowUnexpected(&turn, errors::kCannotCreateObject, error.what());
        return Flow::EndExaminee;
    }
    return Flow::Next;
}

void Run::StartNextInstanceAhead(const Turn& turn) {
    const std::int32_t rowCount = list_.RowCount();
    for (std::int32_t row = turn.row + 1; row < rowCount; ++row) {
        if (IsMarked(list_.RowText(row))) {
            wordFactory_.StartAhead();
            return;
        }
    }
}

Flow Run::TakeExaminee(Turn& turn) {
    list_.SetHighlight(turn.row, true);
    list_.Redraw();
    const auto* examinee = setup_.examinees.Find(RowUniqueID(list_.RowText(turn.row)));
    if (examinee == nullptr) {
        // Never another examinee's data in this one's report.
        ShowUnexpected(&turn, errors::kInvalidProcedureCall,
                       StandardErrorText(errors::kInvalidProcedureCall));
        return Flow::EndExaminee;
    }
    sheet_.setValue(examinee->value());
    turn.name = Windows1252ToUtf8(TrimBlanks(sheet_.fullname()));
    turn.outlineTitle = ReportOutlineTitle(sheet_);
    return Flow::Next;
}

Flow Run::WaitUntilReportClosed(Turn& turn) {
    if (!turn.shown) {
        // A report that could not be shown cannot be closed by the user.
        return Flow::Next;
    }
    turn.stage = Stage::Viewing;
    if (!word_) {
        throw ZorvError(word_errors::kObjectNotSet, StandardErrorText(errors::kObjectNotSet));
    }
    do {
        progress_.YieldToEvents();
        progress_.Pause(kViewingPollInterval);
    } while (word_->DocumentCount() != 0);
    turn.viewed = true;
    turn.stage = Stage::PutOut;
    return Flow::Next;
}

// Once in a run, in the first examinee's document: whether the template holds
// everything the reports need.  One that falls short ends the run with one
// message naming what it lacks, before any report is made.
Flow Run::CheckTemplate() {
    if (templateChecked_ || !word_) {
        return Flow::Next;
    }
    templateChecked_ = true;
    const auto shortfalls = report::TemplateShortfalls(word_->Bookmarks());
    if (shortfalls.empty()) {
        return Flow::Next;
    }
    messages_.Show(run_texts::TemplateIncompleteMessage(TemplatePath(), shortfalls));
    return Flow::EndRun;
}

void Run::CloseEveryDocument() {
    if (!word_) {
        return;
    }
    for (int index = word_->DocumentCount(); index >= 1; --index) {
        word_->CloseDocument(index);
    }
}

void Run::EndOfExamineeRow(Turn& turn) {
    if (turn.PutOutAsAsked()) {
        const std::string text = list_.RowText(turn.row);
        if (IsMarked(text)) {
            list_.SetRowText(turn.row, text.substr(1));
        }
        turn.report->putOut = true;
        if (!turn.combinedPart.empty()) {
            parts_.push_back({turn.combinedPart, turn.outlineTitle});
        }
    }
    list_.SetHighlight(turn.row, false);
    list_.Redraw();
}

void Run::EndOfRun() {
    WriteCombinedPdf();
    progress_.ShowProgressBars(false);
    windows_.SetListPointerToDefault();
    progress_.ShowCount(false);
    progress_.SetStatus(setup_.examineeFilePath);
    progress_.SetStatusToolTip("");
    progress_.SetValue(ProgressBar::Overall, 0);
    progress_.SetValue(ProgressBar::Examinee, 0);
    progress_.YieldToEvents();
    windows_.UnloadCancelWindow();

    // An instance still open (after a cancellation or the end of the run on
    // an error) is closed without saving and quit.
    const bool cancelled = progress_.CancelRequested();
    std::vector<Step> closing = {
        [this, cancelled] {
            if (word_ && cancelled) {
                word_->Run(std::string(macros::kAllowClose));
            }
            return Flow::Next;
        },
        [this, cancelled] {
            if (word_ && cancelled) {
                word_->Run(std::string(macros::kDontPromptForSaving));
            }
            return Flow::Next;
        },
    };
    AddQuitSteps(closing);
    // An instance begun for an examinee the run did not reach.
    closing.push_back(Do([this] { wordFactory_.DropAhead(); }));
    for (const auto& step : closing) {
        RunStep(step, nullptr);
    }

    bool anyMarked = false;
    const std::int32_t rowCount = list_.RowCount();
    for (std::int32_t row = 0; row < rowCount; ++row) {
        anyMarked = anyMarked || IsMarked(list_.RowText(row));
        list_.SetHighlight(row, false);
    }
    list_.Redraw();
    windows_.EnableScoreButton(anyMarked);
    windows_.EnableMainWindow(true);
    windows_.ShowMainWindow(true);
}

Flow Run::RunStep(const Step& step, Turn* turn) {
    try {
        return step();
    } catch (const ZorvError& error) {
        return HandleRunError(error.number(), error.description(), turn);
    } catch (const std::bad_alloc&) {
        return HandleRunError(errors::kOutOfMemory, StandardErrorText(errors::kOutOfMemory), turn);
    } catch (const std::exception& error) {
        return HandleRunError(errors::kInternalError, error.what(), turn);
    }
}

Flow Run::HandleRunError(long number, const std::string& description, Turn* turn) {
    if (IsWordGone(number)) {
        return WordGone(number, description, turn);
    }
    Flow flow = Flow::Next;
    switch (number) {
        case word_errors::kTemplateNotOpened: {
            // A template that is there but cannot be read is told as such,
            // not as a missing file.
            std::error_code ec;
            const auto path = TemplatePath();
            messages_.Show(std::filesystem::is_regular_file(path, ec)
                               ? run_texts::TemplateUnusableMessage(
                                     path, TrimBlanks(setup_.reportTemplateName), description)
                               : run_texts::TemplateNotFoundMessage(
                                     TrimBlanks(setup_.reportTemplateName), setup_.appFolder));
            flow = Flow::EndRun;
            break;
        }
        case word_errors::kFileNameNotPossible:
            messages_.Show(run_texts::InvalidDriveMessage());
            progress_.SetCancelRequested(true);
            flow = Flow::EndRun;
            break;
        case word_errors::kRemoteServerUnavailable:
            break;
        default:
            ShowUnexpected(turn, number, description);
            break;
    }
    if (turn != nullptr && turn->stage == Stage::Viewing) {
        // Looking at the report failed: the wait is over, the user did not
        // close it.
        turn->stage = Stage::PutOut;
    }
    return turn == nullptr ? Flow::Next : flow;
}

Flow Run::WordGone(long number, const std::string& description, Turn* turn) {
    // The instance went away, and the report document with it.
    word_.reset();
    if (turn == nullptr) {
        return Flow::Next;
    }
    switch (turn->stage) {
        case Stage::Viewing:
            // The user quit the word processor with the report.
            turn->viewed = true;
            turn->stage = Stage::PutOut;
            return Flow::Next;
        case Stage::PutOut:
        case Stage::Ending:
            return Flow::Next;
        case Stage::Preparing:
            break;
    }
    if (progress_.CancelRequested()) {
        // Ended because the user cancelled while it was working (or gone
        // just then): nothing is made again.
        return Flow::EndRun;
    }
    if (turn->redos == kMaxRedosAfterWordGone) {
        ShowUnexpected(turn, number, description);
        return Flow::EndExaminee;
    }
    ++turn->redos;
    if (turn->mainWindowHidden) {
        windows_.ShowMainWindow(true);
        turn->mainWindowHidden = false;
    }
    turn->shown = false;
    turn->folderHandedOver = false;
    progress_.SetValue(ProgressBar::Examinee, 0);
    progress_.SetValue(ProgressBar::Overall, turn->overallAtStart);
    return Flow::Redo;
}

void Run::ShowUnexpected(Turn* turn, long number, const std::string& description) {
    messages_.Show(run_texts::UnexpectedErrorMessage(number, description));
    if (turn != nullptr) {
        turn->report->unexpectedError = true;
    }
}

std::string Run::TemplatePath() const {
    const std::string path =
        setup_.appFolder + "/" + std::string(TrimBlanks(setup_.reportTemplateName));
    // The program's files are found without regard to case.
    const auto found = FindPathIgnoringCase(path);
    return found ? found->string() : path;
}

}  // namespace

RunSummary SummarizeRun(const ScoringRunResult& result, ReportOutput output,
                        std::string reportFolder) {
    RunSummary summary;
    summary.output = output;
    summary.reportFolder = std::move(reportFolder);
    summary.marked = result.examinees.size();
    for (const auto& examinee : result.examinees) {
        summary.saved += examinee.savedFiles.empty() ? 0 : 1;
        summary.printed += examinee.printed ? 1 : 0;
        summary.viewed += output == ReportOutput::View && examinee.putOut ? 1 : 0;
        summary.unfinished += examinee.putOut ? 0 : 1;
    }
    if (result.combinedPdf && result.combinedPdf->written) {
        summary.combinedPdf = result.combinedPdf->path;
        summary.combinedReports = result.combinedPdf->reports;
    }
    return summary;
}

namespace {

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::vector<std::string> RunSummaryLines(const RunSummary& summary) {
    std::vector<std::string> lines;
    const bool saves =
        summary.output == ReportOutput::Save || summary.output == ReportOutput::PrintSave;
    const bool prints =
        summary.output == ReportOutput::Print || summary.output == ReportOutput::PrintSave;
    if (saves) {
        lines.push_back(Counted(summary.saved, "report", "reports") + " saved in " +
                        summary.reportFolder);
    }
    if (prints) {
        lines.push_back(Counted(summary.printed, "report", "reports") + " printed");
    }
    if (summary.output == ReportOutput::View) {
        lines.push_back(Counted(summary.viewed, "report", "reports") + " viewed");
    }
    if (!summary.combinedPdf.empty()) {
        lines.push_back(Counted(summary.combinedReports, "report", "reports") +
                        " in one PDF: " + summary.combinedPdf);
    }
    if (summary.unfinished > 0) {
        lines.push_back(Counted(summary.unfinished, "examinee", "examinees") + " of " +
                        std::to_string(summary.marked) + " not finished");
    }
    return lines;
}

bool ScoringRunResult::EveryExamineeFinished() const {
    return std::all_of(examinees.begin(), examinees.end(),
                       [](const ExamineeReport& report) { return report.Finished(); });
}

ScoringRunResult ScoringRun(const ScoringRunRoles& roles, MessageBoxes& messages,
                            WordFactory& wordFactory, const ScoringRunSetup& setup) {
    return Run(roles, messages, wordFactory, setup).Go();
}

void RunProgress::Pause(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

void WriteCombinedPdfFile(const CombinedPdfRequest& request, const std::vector<PdfPart>& parts,
                          std::size_t marked, FileReservation& file, CombinedPdfOutcome& outcome,
                          RunProgress& progress, MessageBoxes& messages) {
    outcome.reports = parts.size();
    const bool wholeRun = !request.partOfLargerRun;
    if (parts.empty()) {
        file.Release();
        if (wholeRun) {
            messages.Show(run_texts::NoCombinedPdfMessage());
        }
        return;
    }
    if (wholeRun) {
        progress.SetStatus(run_texts::WritingCombinedPdfStatus(parts.size()));
    }
    std::string failure;
    try {
        request.joiner->Join(parts, outcome.path);
        file.Keep();
        outcome.written = true;
    } catch (const ZorvError& e) {
        failure = e.description();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!outcome.written) {
        file.Release();
        messages.Show(run_texts::CombinedPdfFailedMessage(outcome.path, failure));
    } else if (wholeRun && parts.size() < marked) {
        messages.Show(run_texts::CombinedPdfPartialMessage(outcome.path, parts.size()));
    }
}

std::string ClaimCombinedPdfFile(const CombinedPdfRequest& request, FileReservation& reservation,
                                 int& error) {
    error = 0;
    if (!request.numbered) {
        error = reservation.Reserve(request.path);
        return request.path;
    }
    const std::filesystem::path file(request.path);
    const std::string folder = file.parent_path().string();
    const std::string extension = file.extension().string();
    return FilePathInFolder(
        folder, FirstFreeName(folder, file.stem().string(), [&](const std::string& base) {
                    std::string lookedUp = base + extension;
                    if (FileExists(lookedUp)) {
                        return true;
                    }
                    error = reservation.Reserve(base + extension);
                    return error == EEXIST;
                }) + extension);
}

std::string RowUniqueID(const std::string& rowText) {
    const auto colon = rowText.rfind(':');
    return colon == std::string::npos ? rowText : rowText.substr(colon + 1);
}

}  // namespace zorv
