// The LibreOffice word processor for real: every test starts its own office
// (its own profile and pipe under ZORV_OFFICE_PROFILES, which CTest sets), so
// the tests run in parallel.
#include "reports/office/libreoffice_word.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

#include "base/error.h"
#include "reports/office/office_errors.h"
#include "reports/office/office_process.h"
#include "reports/office/office_profile.h"
#include "reports/office/report_layout.h"
#include "reports/report_contract.h"
#include "reports/report_filling.h"
#include "tests/support/program_output.h"
#include "tests/support/recording_progress.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_report.h"

// The process environment, handed to posix_spawn in the orphan test so that /bin/true starts with
// the same variables as the tests.
extern char** environ;

namespace zorv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Joins ZORV_PROGRAM_DIR, given at build time, and a bare template file name such as "Report.dotm"
// with a slash, as plain text with no check that the file exists.
std::string TemplatePath(const char* name) {
    return std::string(ZORV_PROGRAM_DIR) + "/" + name;
}

// Reads the whole file byte for byte into a string. A file that is missing or cannot be opened
// gives an empty string rather than an error, so prefix checks such as "%PDF-" on it simply fail
// their comparison.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets (or with nullptr removes) an environment variable for one scope.
class ScopedEnvironment {
  public:
    // Saves the old value before changing anything, so the destructor can put back exactly what
    // was there: the old text, or no variable at all.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // The getenv pointer may no longer be valid after setenv or unsetenv, so its text is
        // copied into old_ at once.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Runs at the end of the scope even when an assertion has ended the test, so a test that drops
    // DISPLAY or points CUPS_SERVER elsewhere leaves the process environment as it found it for
    // the tests after it.
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

  private:
    std::string name_;
    // Empty when the variable did not exist; a variable that existed but was empty is kept as an
    // empty string and set back as one.
    std::optional<std::string> old_;
};

// Hands the argument list by move to testing::ProgramOutput and returns the text that the program
// printed.
std::string Output(std::vector<std::string> arguments) {
    return testing::ProgramOutput(std::move(arguments));
}

// Passes only if operation throws ZorvError with both the given number and this exact description.
// If operation returns normally, one failure is added. An exception of another type is not caught
// here, so it leaves the helper and gtest reports it against the test.
void ExpectError(const std::function<void()>& operation, long number,
                 const std::string& description) {
    try {
        operation();
        ADD_FAILURE() << "expected error " << number;
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.number(), number) << error.description();
        EXPECT_EQ(error.description(), description);
    }
}

// Reads the kernel's short command name from /proc, which ends in a newline; the rfind at position
// 0 is a prefix test, so the newline does not matter. A pid that no longer exists gives empty text
// and so false.
bool IsOfficeProcess(pid_t pid) {
    std::string name = ReadFile("/proc/" + std::to_string(pid) + "/comm");
    return name.rfind("soffice.bin", 0) == 0;
}

// Covers the whole life of one office: its profile folder and two sockets exist while it runs, and
// Quit must end every office process and remove the instance folder and both sockets.
TEST(LibreOfficeWord, StartsTellsItsVersionAndQuitsWithoutATrace) {
    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    const auto folder = word.InstanceFolder();
    EXPECT_TRUE(fs::is_directory(folder / "user"));
    EXPECT_FALSE(word.OfficeProcesses().empty());
    const auto sockets =
        office::OfficeSocketFiles(folder / "user", "zorv-" + folder.filename().string());
    EXPECT_TRUE(fs::is_socket(sockets[0]));  // the pipe the program talks through
    EXPECT_TRUE(fs::is_socket(sockets[1]));
    EXPECT_EQ(word.Version(), "16.0");
    EXPECT_EQ(word.DocumentCount(), 0);
    word.SetVisible(false);
    word.SetNormalTemplateSaved();
    word.Quit();
    EXPECT_TRUE(word.OfficeProcesses().empty());
    EXPECT_FALSE(fs::exists(folder));
    for (const auto& socket : sockets) {
        EXPECT_FALSE(fs::exists(socket)) << socket;
    }
    // After Quit the object still answers calls, but only with this error number and text, never
    // by starting a new office.
    ExpectError([&] { word.Version(); }, word_errors::kRemoteServerUnavailable,
                "The remote server machine does not exist or is unavailable.  This LibreOffice "
                "instance has been quit.");
}

// What a new private office must not do: its first-start work (the graphics
// render self-test, which writes its log into the profile, and the restart
// on a new profile).
void ExpectNoFirstStartWork(LibreOfficeWord& word, const fs::path& root) {
    // The version is read from the default soffice and not from the environment's options, so the
    // callers' offices and this check must run the same installed program.
    const auto version = office::InstalledProductVersion(LibreOfficeOptions().soffice);
    ASSERT_TRUE(version);
    const auto profile = word.InstanceFolder() / "user";
    // The seed is looked up under the given profile root and that exact version, so a test that
    // moves profileRoot must pass the same root here.
    EXPECT_TRUE(office::ProfileHoldsVersion(profile, version->version));
    EXPECT_FALSE(fs::exists(profile / "user" / "GraphicsRenderTests.log"));
    EXPECT_TRUE(office::SeedIsSound(office::SeedFolder(root, *version), *version));
}

TEST(LibreOfficeWord, ANewOfficeStartsFromTheSeedProfile) {
    const auto options = LibreOfficeOptions::FromEnvironment();
    LibreOfficeWord word(options);
    // The self-test would have run before the office took calls.
    word.AddDocument(TemplatePath("Report.dotm"));
    ExpectNoFirstStartWork(word, options.profileRoot);
    word.Quit();
}

// Each damage is done to the seed left by the previous office, in turn, and each new office must
// make a sound seed again before it starts.
TEST(LibreOfficeWord, ADamagedSeedProfileIsMadeAgain) {
    TempDir temp;
    auto options = LibreOfficeOptions::FromEnvironment();
    options.profileRoot = temp.path() / "offices";
    const auto version = office::InstalledProductVersion(options.soffice);
    ASSERT_TRUE(version);
    const auto seed = office::SeedFolder(options.profileRoot, *version);
    // The order matters. "no seed yet" changes nothing and must come first, because in a fresh
    // temporary root it is the first office that creates the seed the later damages act on. The
    // configuration is then cut to 40 bytes, after that the marker file is removed, and finally
    // the whole profile.
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"no seed yet", [] {}},
        {"a half-written configuration",
         [&] { fs::resize_file(seed / "user" / "user" / "registrymodifications.xcu", 40); }},
        {"no marker", [&] { fs::remove(seed / "seed-version"); }},
        {"no profile", [&] { fs::remove_all(seed / "user"); }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        damage();
        LibreOfficeWord word(options);
        ExpectNoFirstStartWork(word, options.profileRoot);
        word.Quit();
    }
    // Nothing but the seed is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(options.profileRoot), fs::directory_iterator()),
              1);
}

// soffice names a file that does not exist under the temporary folder. Create through the factory
// must then fail with kCannotCreateObject, and the message must carry that path followed by the
// system's error text.
TEST(LibreOfficeWord, AnOfficeThatCannotStartGives429) {
    TempDir temp;
    auto options = LibreOfficeOptions::FromEnvironment();
    options.soffice = (temp.path() / "no-office").string();
    ExpectError([&] { LibreOfficeWordFactory(options).Create(); }, word_errors::kCannotCreateObject,
                "LibreOffice could not be started: " + options.soffice +
                    ": No such file or directory.  Check that LibreOffice Writer is installed "
                    "(package libreoffice-writer).");
}

// Every contract bookmark plus a text and a bar bookmark for each ability code must be present and
// empty in both templates. TextAfterBookmark returning "" rather than throwing kBookmarkMissing
// shows that a bookmark exists.
TEST(LibreOfficeWord, EachTemplateHoldsEveryBookmarkAndChartPlace) {
    auto names = report::ContractBookmarkNames();
    // Fixes the contract at 391 names, so adding or removing a contract bookmark fails here until
    // this count is changed as well.
    ASSERT_EQ(names.size(), 391u);
    for (const auto code : report::kAbilityCodes) {
        names.push_back(report_layout::PercentileTextBookmark(std::string(code)));
        names.push_back(report_layout::PercentileBarBookmark(std::string(code)));
    }
    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    for (const char* name : {"Report.dot", "Report.dotm"}) {
        SCOPED_TRACE(name);
        word.AddDocument(TemplatePath(name));
        EXPECT_EQ(word.DocumentCount(), 1);
        for (const auto& bookmark : names) {
            EXPECT_EQ(word.TextAfterBookmark(bookmark), "") << bookmark;
        }
        EXPECT_EQ(report::TemplateShortfalls(word.Bookmarks()), std::vector<std::string>());
        // Closing the first template brings the count back to 0, so the second template is checked
        // as the only open document and its count of 1 means something.
        word.CloseActiveDocument();
        EXPECT_EQ(word.DocumentCount(), 0);
    }
    word.Quit();
}

// The bars follow the width of the template's chart column.
TEST(LibreOfficeWord, ABarsLengthFollowsTheChartColumnOfTheTemplate) {
    // The template's chart column is narrower than in the shipped templates, so this shows that
    // bar lengths are taken from the open document and not from a fixed length.
    TempDir temp;
    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    word.AddDocument(ZORV_NARROW_CHART_TEMPLATE);
    NoProgress progress;
    tools::FillReport(word, progress, tools::MakeSampleExaminee(), temp.path().string());
    // The column is 6.9 cm wide, its cell's text area 6.6 cm.
    const auto bars = word.NamedShapeWidths();
    // A bar is the text-area width times the percentile over 100: 6600 × 72 / 100 = 4752 for AR,
    // in hundredths of a millimetre, within 3.
    EXPECT_NEAR(bars.at("ARBar"), 6600 * 72 / 100, 3);
    EXPECT_NEAR(bars.at("VABar"), 6600 * 85 / 100, 3);
    word.Quit();
}

// The incomplete template lacks one score bookmark and one chart place, and the shortfalls are
// expected in this order with exactly this wording.
TEST(LibreOfficeWord, ATemplateWithoutABookmarkAndAChartPlaceFallsShortOfBoth) {
    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    word.AddDocument(ZORV_INCOMPLETE_TEMPLATE);
    EXPECT_EQ(report::TemplateShortfalls(word.Bookmarks()),
              (std::vector<std::string>{"the bookmark 'VAscore' is missing",
                                        "the bookmark 'ARBar' is missing"}));
    word.Quit();
}

// The template path is first missing and then a folder. After that, three wrong contents are
// written in turn at the same path, and each must give kTemplateNotOpened with its own reason.
TEST(LibreOfficeWord, AMissingOrDamagedTemplateGives5151) {
    TempDir temp;
    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    const auto missing = (temp.path() / "Report.dotm").string();
    ExpectError([&] { word.AddDocument(missing); }, word_errors::kTemplateNotOpened,
                "The template '" + missing + "' could not be opened: there is no such file.");
    ExpectError([&] { word.AddDocument(temp.path().string()); }, word_errors::kTemplateNotOpened,
                "The template '" + temp.path().string() +
                    "' could not be opened: it is not a "
                    "file.");
    // A file in its place that is no template: empty, cut short, noise.
    const auto real = ReadFile(TemplatePath("Report.dotm"));
    // 4096 bytes from a fixed formula, with every value in 0..250, so each run feeds the office
    // the same noise.
    std::string noise(4096, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    }
    const std::pair<std::string, std::string> damaged[] = {
        {"", "it is empty"},
        {real.substr(0, real.size() / 2), "LibreOffice cannot read it as a report template"},
        {noise, "LibreOffice cannot read it as a report template"},
    };
    for (const auto& [content, reason] : damaged) {
        // The contents are binary, so the trace names each case by its size instead: 0 bytes, half
        // of the real template, or 4096 bytes.
        SCOPED_TRACE(content.size());
        // The temporary stream writes, truncates and closes within this one statement, so the file
        // is complete before AddDocument opens it.
        std::ofstream(missing, std::ios::binary | std::ios::trunc) << content;
        ExpectError([&] { word.AddDocument(missing); }, word_errors::kTemplateNotOpened,
                    "The template '" + missing + "' could not be opened: " + reason + ".");
    }
    // None of the failed opens left a document behind. Commands that need one, typing and running
    // macros alike, must therefore give kNoDocumentOpen.
    EXPECT_EQ(word.DocumentCount(), 0);
    ExpectError([&] { word.TypeText("x"); }, word_errors::kNoDocumentOpen,
                "This command is not available because no document is open.");
    ExpectError([&] { word.Run("OnOpen"); }, word_errors::kNoDocumentOpen,
                "This command is not available because no document is open.");
}

// Today as the report's date shows it: "December 13, 2026".
std::string LongDateToday() {
    // localtime_r fills a caller-owned struct, and tm_mon runs 0..11, so it indexes kMonths
    // directly. tm_year counts years from 1900, and the day is written without a leading zero.
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    return std::string(kMonths[local.tm_mon]) + " " + std::to_string(local.tm_mday) + ", " +
           std::to_string(local.tm_year + 1900);
}

TEST(LibreOfficeWord, FillsAWholeReportSavesItAsDocAndReadsItBack) {
    TempDir temp;
    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    word.AddDocument(TemplatePath("Report.dotm"));
    testing::RecordingProgress progress;
    tools::FillReport(word, progress, tools::MakeSampleExaminee(), temp.path().string());
    // The progress the filling reports for one examinee must add up to exactly 15 + 50 + 500 =
    // 565.
    EXPECT_DOUBLE_EQ(progress.examinee, 15 + 50 + 500);

    // The bars, before the document leaves the office.
    const auto bars = word.NamedShapeWidths();
    // The office keeps sizes in twips: a hundredth of a millimetre either way.
    EXPECT_NEAR(bars.at("ARBar"), report_layout::kBarLength * 72 / 100, 2);
    EXPECT_NEAR(bars.at("VABar"), report_layout::kBarLength * 85 / 100, 2);
    // FD has no score (see "No score" below), and a part without a score draws no bar, as the
    // InsertSA test with -1 shows. That leaves 8 named bars in all.
    EXPECT_EQ(bars.count("FDBar"), 0u);
    EXPECT_EQ(bars.size(), 8u);

    // A bare name: the file lands in the folder that was handed to FillReport, which here is the
    // temporary folder.
    word.SaveAs("000482913.doc");
    const auto saved = temp.path() / "000482913.doc";
    ASSERT_TRUE(fs::is_regular_file(saved));
    EXPECT_EQ(ReadFile(saved).substr(0, 4), "\xD0\xCF\x11\xE0");  // a Word 97-2003 file
    word.CloseActiveDocument();

    // Opening the saved .doc again checks what survived the Word 97-2003 format, not just what the
    // live document held.
    word.AddDocument(saved.string());
    const std::pair<const char*, std::string> expected[] = {
        {"Name",
         "Jos\xC3\xA9 A. Pe\xC3\xB1"
         "a (000482913)"},
        {"TestDate", "4/15/2024"},
        {"ARscore", " 14 / 18 "},
        {"VAscore", " 15 / 19 "},
        {"Cscore", " 31 / 40 "},
        {"FPscore", " 28 / 42 "},  // the number right of part 6
        {"MCscore", " 88 / 130 "},
        {"ARPercentile", "72"},
        {"SAPercentile", "40"},
        {"MCPercentile", "24"},
        {"FDPercentile", "No score"},
        {"z1title1", ""},
        {"z1title2", std::string(report::kNoOccupationsText)},
        {"z2match1", "Very Strong"},
        {"z2match3", "Strong +"},
        {"z2no3", "31-9095.00"},
        {"z2title3", "Pharmacy Aides"},
        {"z2title5", ""},
        {"z2title6", std::string(report::kFewOccupationsText)},
        {"z2Footnote", std::string(report::kFootnoteText)},
        {"z3match9", "Good"},
        {"z3title9", "Electrical and Electronics Repairers, Commercial and Industrial Equipment"},
        {"z3Footnote", ""},
        {"z4title6", "Graphic Designers"},
        {"z5title2", "Architects, Except Landscape and Naval"},
        {"z5title4", std::string(report::kFewOccupationsText)},
    };
    // Each expected text must match exactly, including the spaces around the score fractions and
    // the empty texts of rows that stay blank.
    for (const auto& [bookmark, text] : expected) {
        EXPECT_EQ(word.TextAfterBookmark(bookmark), text) << bookmark;
    }
    // "UpdateFields" dropped the rows that stayed empty at the end of a zone.
    ExpectError([&] { word.TextAfterBookmark("z3title10"); }, word_errors::kBookmarkMissing,
                "This bookmark does not exist.");
    // Nothing of the user's folders, and no custom property but an empty
    // "Transfer" (which the Word 97 filter may leave out).
    for (const auto& [name, value] : word.UserProperties()) {
        // The only property that may be left is "Transfer", and only with an empty value. Anything
        // else fails and shows its name and value.
        EXPECT_TRUE(name == "Transfer" && value.empty()) << name << " = " << value;
    }
    EXPECT_EQ(word.Title(),
              "Score Report — Jos\xC3\xA9 A. Pe\xC3\xB1"
              "a (000482913)");
    word.Quit();

    // What another reader of Word files finds in it.
    const auto text = Output({"antiword", "-m", "UTF-8.txt", saved.string()});
    EXPECT_NE(text.find("Jos\xC3\xA9 A. Pe\xC3\xB1"
                        "a (000482913)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Receptionists and Information Clerks"), std::string::npos);
    EXPECT_NE(text.find("No score"), std::string::npos);
    // The report shows the day it was made, not the record's TestDate, so the check compares it
    // with today's date in long form.
    EXPECT_NE(text.find(LongDateToday()), std::string::npos) << text;
    // The folder the report was saved in must not appear anywhere in the document's text.
    EXPECT_EQ(text.find(temp.path().string()), std::string::npos);
}

TEST(LibreOfficeWord, PrintsTheReportIntoAFile) {
    TempDir temp;
    auto options = LibreOfficeOptions::FromEnvironment();
    // printToFile names a base file that is itself never written. Each print gets the examinee
    // number added to that name, and a second print of the same report adds " - 1" instead of
    // replacing the first.
    options.printToFile = (temp.path() / "printed.pdf").string();
    LibreOfficeWord word(options);
    word.AddDocument(TemplatePath("Report.dot"));
    NoProgress progress;
    tools::FillReport(word, progress, tools::MakeSampleExaminee(), temp.path().string());
    // The same report twice: a file of its own each time, none replaced; a
    // printer named (one the office does not know) still prints into the file.
    word.PrintOut("");
    word.PrintOut("Zorv Test Printer");
    const auto first = temp.path() / "printed - 000482913.pdf";
    const auto second = temp.path() / "printed - 000482913 - 1.pdf";
    EXPECT_FALSE(fs::exists(options.printToFile));
    ASSERT_EQ(ReadFile(first).substr(0, 5), "%PDF-");
    ASSERT_EQ(ReadFile(second).substr(0, 5), "%PDF-");
    const auto text = Output({"pdftotext", first.string(), "-"});
    EXPECT_NE(text.find("Jos\xC3\xA9 A. Pe\xC3\xB1"
                        "a (000482913)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Tellers"), std::string::npos);
    EXPECT_NE(text.find(LongDateToday()), std::string::npos) << text;
    word.Quit();
}

TEST(LibreOfficeWord, PrintingWithoutAPrinterFails) {
    // No print server to ask: LibreOffice offers only its placeholder.
    const ScopedEnvironment noServer("CUPS_SERVER", "/nonexistent/zorv-test-cups.sock");
    auto options = LibreOfficeOptions::FromEnvironment();
    options.printToFile.clear();
    LibreOfficeWord word(options);
    word.AddDocument(TemplatePath("Report.dot"));
    for (const std::string printer : {"", "Zorv Test Printer"}) {
        SCOPED_TRACE(printer);
        ExpectError([&] { word.PrintOut(printer); }, office_errors::kPrinterError,
                    "There is no printer to print the report on.  Set up a printer for this "
                    "computer, or choose an output option without printing.");
    }
}

TEST(LibreOfficeWord, KillingTheOfficeWhileFillingGivesAWordIsGoneNumber) {
    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    // Writing to the pipe of an office that has gone must fail, not end the
    // program with SIGPIPE.
    struct sigaction pipeAction {};
    // Checked after the constructor has run, so by this point SIGPIPE must already be set to be
    // ignored in this process.
    ASSERT_EQ(sigaction(SIGPIPE, nullptr, &pipeAction), 0);
    EXPECT_EQ(pipeAction.sa_handler, SIG_IGN);
    word.AddDocument(TemplatePath("Report.dotm"));
    const auto sample = tools::MakeSampleExaminee();
    InsertIdentification(word, sample.record);
    bool killed = false;
    // Only the soffice.bin processes are killed; any other listed process is left for Quit to end.
    // killed keeps the result of the last kill attempt.
    for (const pid_t pid : word.OfficeProcesses()) {
        if (IsOfficeProcess(pid)) {
            killed = kill(pid, SIGKILL) == 0;
        }
    }
    ASSERT_TRUE(killed);
    NoProgress progress;
    try {
        InsertRawScores(word, progress, sample.raw, kReportPartItemCounts, sample.uncorrected);
        // Texts typed at bookmarks go to the office with the next operation.
        word.Run("UpdateFields");
        FAIL() << "expected the office to be gone";
    } catch (const ZorvError& error) {
        // Any number for which IsWordGone is true is accepted, since which call first notices the
        // dead office can vary.
        EXPECT_TRUE(IsWordGone(error.number())) << error.number() << " " << error.description();
    }
    try {
        word.DocumentCount();
        FAIL() << "expected the office to be gone";
    } catch (const ZorvError& error) {
        EXPECT_TRUE(IsWordGone(error.number())) << error.number();
    }
    const auto folder = word.InstanceFolder();
    // The folder is read before Quit, which throws because the office is gone but must still leave
    // no process and no instance folder behind.
    EXPECT_THROW(word.Quit(), ZorvError);
    EXPECT_TRUE(word.OfficeProcesses().empty());
    EXPECT_FALSE(fs::exists(folder));
}

TEST(LibreOfficeWord, MacrosAndDocumentOperationsFailAsWordDoes) {
    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    word.AddDocument(TemplatePath("Report.dotm"));
    ExpectError([&] { word.Run("NoSuchMacro"); }, word_errors::kMacroMissing,
                "Unable to run the specified macro");
    // InsertAR runs here without its variable ever having been set with SetVariable, and that is
    // what gives kVariableMissing.
    ExpectError([&] { word.Run("InsertAR"); }, office_errors::kVariableMissing,
                "Object has been deleted.");
    ExpectError([&] { word.GoToBookmark("NoSuchBookmark"); }, word_errors::kBookmarkMissing,
                "This bookmark does not exist.");
    word.AddTextProperty("Transfer");
    // A second property of the same name is refused. Setting a property that was never added is
    // refused as well, and closing document 2 fails while only one is open.
    ExpectError([&] { word.AddTextProperty("Transfer"); }, office_errors::kInvalidArgument,
                "The report already has a custom property named 'Transfer'.");
    ExpectError([&] { word.SetProperty("Missing", "x"); }, office_errors::kInvalidArgument,
                "The report has no custom property named 'Missing'.");
    ExpectError([&] { word.CloseDocument(2); }, office_errors::kNoSuchDocument,
                "The requested member of the collection does not exist.");
}

TEST(LibreOfficeWord, InsertMacrosWriteThePercentileAndDrawItsBar) {
    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    word.AddDocument(TemplatePath("Report.dot"));
    // -1 stands for no score: the text becomes "No score" and no bar is drawn. 50 gives half of
    // kBarLength, and 99 gives 99/100 of it.
    word.SetVariable("InsertSA", -1);
    word.Run("insertsa");  // macro names ignore case, as Word's do
    EXPECT_EQ(word.TextAfterBookmark("SAPercentile"), "No score");
    EXPECT_EQ(word.NamedShapeWidths().count("SABar"), 0u);

    word.SetVariable("InsertSA", 50);
    word.Run("InsertSA");
    EXPECT_EQ(word.TextAfterBookmark("SAPercentile"), "50");
    EXPECT_NEAR(word.NamedShapeWidths().at("SABar"), report_layout::kBarLength / 2, 2);

    // Run again: the number and the bar are replaced, not added.
    word.SetVariable("InsertSA", 99);
    word.Run("InsertSA");
    EXPECT_EQ(word.TextAfterBookmark("SAPercentile"), "99");
    const auto bars = word.NamedShapeWidths();
    // Exactly one bar after three runs shows that each run replaced the previous bar rather than
    // adding another.
    EXPECT_EQ(bars.size(), 1u);
    EXPECT_NEAR(bars.at("SABar"), report_layout::kBarLength * 99 / 100, 2);
}

TEST(LibreOfficeWord, TypingGoesAtTheBookmarkAndTheSelectionEndsAtTheLineStart) {
    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    word.AddDocument(TemplatePath("Report.dotm"));
    // TypeAtBookmark leaves the selection at the start of the line, so the ">" typed next goes in
    // front of "First". Plain TypeText calls after GoToBookmark add text in order, giving "AB".
    TypeAtBookmark(word, "z1title1", "First");
    // What is typed next lands at the start of that line.
    word.TypeText(">");
    EXPECT_EQ(word.TextAfterBookmark("z1title1"), ">First");
    word.GoToBookmark("z1title2");
    word.TypeText("A");
    word.TypeText("B");
    EXPECT_EQ(word.TextAfterBookmark("z1title2"), "AB");
}

TEST(LibreOfficeWord, TextsTypedTogetherArriveWhole) {
    // Texts typed at bookmarks reach the office together: every character,
    // the empty text and a long one arrive as typed, in order.
    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    word.AddDocument(TemplatePath("Report.dotm"));
    // These cover characters that need escaping in many text formats, non-ASCII UTF-8, an empty
    // text, a tab and 70000 characters. All are typed before anything is read back, so they reach
    // the office as one batch.
    const std::string longText(70000, 'x');
    const std::pair<const char*, std::string> texts[] = {
        {"z1title1", "\"Quoted\" & 'single' <b>"},
        {"z1title2", "Caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80 \xE6\xBC\xA2"},
        {"z1title3", ""},
        {"z1title4", "Tab\there"},
        {"z1title5", longText},
    };
    for (const auto& [bookmark, text] : texts) {
        TypeAtBookmark(word, bookmark, text);
    }
    for (const auto& [bookmark, text] : texts) {
        EXPECT_EQ(word.TextAfterBookmark(bookmark), text) << bookmark;
    }
}

TEST(LibreOfficeWord, ABareFileNameIsSavedInTheFolderHandedOverThroughTransfer) {
    TempDir temp;
    const auto reports = temp.path() / "Reports 3b";
    const auto working = temp.path() / "working";
    fs::create_directories(reports);
    fs::create_directories(working);
    const auto previous = fs::current_path();
    // The working folder is changed so that a bare name with no Transfer folder in force ends up
    // in a known place. It is set back after Quit, because the current folder is shared by the
    // whole process.
    fs::current_path(working);

    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    word.AddDocument(TemplatePath("Report.dotm"));
    // OnOpen records the current folder, and ResetSettings later returns to it. The Transfer value
    // ends in a slash, and before ChangeDirectoryToSaveIn runs, the Save As folder must not yet be
    // the reports folder.
    word.Run("OnOpen");
    word.AddTextProperty("Transfer");
    word.SetProperty("Transfer", reports.string() + "/");
    EXPECT_NE(word.SaveAsFolderUrl(), office::FileUrl(reports));
    word.Run("ChangeDirectoryToSaveIn");
    // The office's Save As dialog, as a user who saves a viewed report meets
    // it, starts in the report folder too.
    EXPECT_EQ(word.SaveAsFolderUrl(), office::FileUrl(reports));
    word.SaveAs("a.doc");
    // A full path ignores the Transfer folder. After ResetSettings, a bare name goes to the
    // working folder again, as the checks on a.doc, b.doc and c.doc at the end show.
    word.SaveAs((temp.path() / "b.doc").string());
    // "ResetSettings" puts back the folder that was current at "OnOpen".
    word.Run("ResetSettings");
    word.SaveAs("c.doc");
    word.SetProperty("Transfer", (temp.path() / "gone").string());
    ExpectError([&] { word.Run("ChangeDirectoryToSaveIn"); }, errors::kPathNotFound,
                "The folder '" + (temp.path() / "gone").string() +
                    "' for the reports does not exist.  Choose another folder for the reports.");
    // Both macros run before the close, so the document can be closed without a save prompt or
    // refusal and the office quit cleanly.
    word.Run("DontPromptForSaving");
    word.Run("AllowClose");
    word.CloseActiveDocument();
    word.Quit();
    fs::current_path(previous);

    EXPECT_TRUE(fs::is_regular_file(reports / "a.doc"));
    EXPECT_TRUE(fs::is_regular_file(temp.path() / "b.doc"));
    EXPECT_TRUE(fs::is_regular_file(working / "c.doc"));
}

TEST(LibreOfficeWord, SavingWhereTheFileSystemRefusesGivesNumbersAndAdvice) {
    TempDir temp;
    fs::create_directories(temp.path() / "folder.doc");
    const auto file = temp.Write("file.txt", "a plain file");
    // A 300-character name is longer than Linux file systems commonly allow for one name, so it
    // gives kFileNameNotPossible. A missing parent folder, or a parent that is a plain file, gives
    // kPathNotFound, and a folder in the target's place gives kPathFileAccessError.
    const std::string longName(300, 'x');
    const auto tooLong = temp.path() / (longName + ".doc");
    const auto gone = temp.path() / "gone" / "r.doc";
    const auto throughFile = fs::path(file) / "r.doc";

    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    word.AddDocument(TemplatePath("Report.dot"));
    ExpectError([&] { word.SaveAs(tooLong.string()); }, word_errors::kFileNameNotPossible,
                "The file name '" + longName + ".doc' cannot be used in the folder '" +
                    temp.path().string() +
                    "': it is too long or holds characters the drive does not accept.  Choose "
                    "another folder for the reports.");
    ExpectError([&] { word.SaveAs(gone.string()); }, errors::kPathNotFound,
                "The report could not be saved as '" + gone.string() + "': the folder '" +
                    (temp.path() / "gone").string() +
                    "' does not exist.  Choose another folder for the reports.");
    ExpectError([&] { word.SaveAs(throughFile.string()); }, errors::kPathNotFound,
                "The report could not be saved as '" + throughFile.string() + "': the folder '" +
                    file + "' does not exist.  Choose another folder for the reports.");
    ExpectError([&] { word.SaveAs((temp.path() / "folder.doc").string()); },
                errors::kPathFileAccessError,
                "The report could not be saved as '" + (temp.path() / "folder.doc").string() +
                    "': a folder of that name is in the way.  Choose another folder for the "
                    "reports.");
    // None of the failed saves may have written into or replaced the plain file.
    EXPECT_EQ(ReadFile(file), "a plain file");
}

TEST(LibreOfficeWord, AnOfficeWhoseClientDiedIsEndedByTheNextStart) {
    TempDir temp;
    auto options = LibreOfficeOptions::FromEnvironment();
    options.profileRoot = temp.path() / "profiles";
    LibreOfficeWord orphan(options);
    const auto folder = orphan.InstanceFolder();
    ASSERT_FALSE(orphan.OfficeProcesses().empty());

    // Its client has died: the folder names a process that has ended.
    pid_t dead = -1;
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    // /bin/true is started and waited for, so the pid written into "client" belongs to a process
    // that has ended and been reaped.
    ASSERT_EQ(posix_spawn(&dead, program, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    waitpid(dead, &status, 0);
    std::ofstream(folder / "client") << dead << " 1\n";

    // Starting the next office must find the orphan through its client file, end its processes and
    // remove its folder, while keeping its own folder.
    LibreOfficeWord next(options);
    EXPECT_TRUE(orphan.OfficeProcesses().empty());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(next.InstanceFolder()));
    next.Quit();
}

TEST(LibreOfficeWord, WithoutADisplayTheReportCannotBeShown) {
    // Both display variables are removed before the office starts, so it runs headless. Calls that
    // keep the report hidden still work, while showing, activating and maximizing the window give
    // kNoDisplay.
    const ScopedEnvironment noX("DISPLAY", nullptr);
    const ScopedEnvironment noWayland("WAYLAND_DISPLAY", nullptr);
    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    EXPECT_TRUE(word.Headless());
    word.AddDocument(TemplatePath("Report.dotm"));
    word.SetVisible(false);
    word.EnableFirstMenu();
    const std::string noDisplay =
        "The report cannot be shown: there is no display.  Run the program on a desktop, or "
        "choose an output option that does not show the report.";
    ExpectError([&] { word.SetVisible(true); }, office_errors::kNoDisplay, noDisplay);
    ExpectError([&] { word.Activate(); }, office_errors::kNoDisplay, noDisplay);
    ExpectError([&] { word.Maximize(); }, office_errors::kNoDisplay, noDisplay);
}

TEST(LibreOfficeWord, WithADisplayTheReportIsShownInFront) {
    if (std::getenv("DISPLAY") == nullptr) {
        // With ZORV_TEST_REQUIRE_DISPLAY set, a missing display fails the test instead of skipping
        // it. FAIL returns at once, so the skip is not reached.
        if (std::getenv("ZORV_TEST_REQUIRE_DISPLAY") != nullptr) {
            FAIL() << "no display: run the tests under xvfb-run";
        }
        GTEST_SKIP() << "needs a display (xvfb-run)";
    }
    LibreOfficeWord word(LibreOfficeOptions::FromEnvironment());
    EXPECT_FALSE(word.Headless());
    word.AddDocument(TemplatePath("Report.dotm"));
    // A document just opened is not yet visible; the window is shown only by the calls that
    // follow.
    EXPECT_FALSE(word.ActiveWindowState().visible);
    word.SetTitle("Score Report — Ann Example (000000001)");
    word.EnableFirstMenu();
    word.SetVisible(true);
    word.Activate();
    word.Maximize();
    const auto shown = word.ActiveWindowState();
    EXPECT_TRUE(shown.visible);
    EXPECT_TRUE(shown.maximized);
    // Only the start of the window title is compared, since the office may add more text after it.
    EXPECT_EQ(shown.title.rfind("Score Report — Ann Example (000000001)", 0), 0u) << shown.title;
    // What the user's closing of the report looks like to the program.
    word.CloseDocument(1);
    EXPECT_EQ(word.DocumentCount(), 0);
    word.Quit();
}

}  // namespace
}  // namespace zorv
