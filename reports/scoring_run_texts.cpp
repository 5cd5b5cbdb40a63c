/*
 * Builds the texts the scoring run shows: its status lines, the examinee count with an estimate of
 * the time left, and the message boxes for its failures and its end. Each message is a Message
 * value made through one of two local helpers that set an error or information icon, with the
 * title taken from the run_texts constants; only the nothing-selected message has no icon. Counts
 * of reports agree in number through Reports, and message text breaks its lines with "\r\n". The
 * functions keep no state, so they may be called in any order.
 */
#include "reports/scoring_run_texts.h"

#include <cerrno>
#include <cstring>

namespace zorv::run_texts {

namespace {

// Every failure message goes through here so that all of them carry the error icon.
Message ErrorMessage(std::string_view title, std::string text) {
    Message message;
    message.icon = MessageIcon::Error;
    message.title = std::string(title);
    message.text = std::move(text);
    return message;
}

// "1 report", "3 reports".
std::string Reports(std::size_t count) {
    // A count of 0 takes the plural: "0 reports".
    return std::to_string(count) + (count == 1 ? " report" : " reports");
}

// Used for messages that report an outcome rather than a failure, such as a combined PDF that
// holds only some reports.
Message InformationMessage(std::string_view title, std::string text) {
    Message message;
    message.icon = MessageIcon::Information;
    message.title = std::string(title);
    message.text = std::move(text);
    return message;
}

}  // namespace

// The three pieces are joined with nothing added between them, so kProcessing and the activity
// must bring their own spacing.
std::string ProcessingStatus(std::string_view name, std::string_view activity) {
    std::string status(kProcessing);
    status += name;
    status += activity;
    return status;
}

// For example, 3 gives "Writing the combined PDF of 3 reports".
std::string WritingCombinedPdfStatus(std::size_t reports) {
    return "Writing the combined PDF of " + Reports(reports);
}

std::string FinishedStatus(std::string_view name) {
    return std::string(kFinishedProcessing) + std::string(name);
}

// For example, CountText(3, 10) gives "3 of 10".
std::string CountText(std::int32_t k, std::int32_t n) {
    return std::to_string(k) + " of " + std::to_string(n);
}

std::string TimeLeftText(std::chrono::seconds left) {
    // Rounded to whole minutes; under an hour as minutes, else as hours and
    // minutes.
    const long long minutes = (left.count() + 30) / 60;
    // Adding 30 before dividing rounds to the nearest minute: 29 s gives 59 / 60 = 0, so this text
    // is used, while 90 s gives 2 minutes. A negative estimate above -30 s also lands here.
    if (minutes < 1) {
        return "less than a minute left";
    }
    const auto unit = [](long long count, const char* one, const char* many) {
        return std::to_string(count) + " " + (count == 1 ? one : many);
    };
    if (minutes < 60) {
        return "about " + unit(minutes, "minute", "minutes") + " left";
    }
    std::string text = "about " + unit(minutes / 60, "hour", "hours");
    // A whole number of hours drops the minutes: 7170 s rounds to 120 minutes and gives "about 2
    // hours left", while 3630 s gives 61 minutes, "about 1 hour 1 minute left".
    if (minutes % 60 != 0) {
        text += " " + unit(minutes % 60, "minute", "minutes");
    }
    return text + " left";
}

// The time left follows the count after a comma, as in "3 of 10, about 2 minutes left".
std::string CountText(std::int32_t k, std::int32_t n, std::chrono::seconds left) {
    return CountText(k, n) + ", " + TimeLeftText(left);
}

Message NothingSelectedMessage() {
    Message message;
    message.icon = MessageIcon::None;
    message.title = std::string(kNothingSelectedTitle);
    message.text = std::string(kNothingSelectedText);
    return message;
}

Message TemplateNotFoundMessage(std::string_view reportTemplateName, std::string_view appFolder) {
    const std::string name(reportTemplateName);
    // An empty folder would leave an empty pair of quotes in the text, so it is shown as "/".
    const std::string folder = appFolder.empty() ? std::string("/") : std::string(appFolder);
    return ErrorMessage(kTemplateNotFoundTitle,
                        "The template '" + name + "' was not found in path '" + folder +
                            "'.  Check to see that the file exists there.  If you renamed it, "
                            "please rename it back to '" +
                            name +
                            "'.  If you don't know where this file is, please reinstall the "
                            "application.");
}

// The loader's description comes last, after a blank line, so the fixed advice stays readable
// above it.
Message TemplateUnusableMessage(std::string_view templatePath, std::string_view reportTemplateName,
                                std::string_view description) {
    const std::string name(reportTemplateName);
    return ErrorMessage(kTemplateUnusableTitle,
                        "The template '" + std::string(templatePath) +
                            "' is there, but it cannot be used: it may be empty, cut short or "
                            "damaged.  No report was made.  Put back an undamaged copy of '" +
                            name + "', or reinstall the application.\r\n\r\n" +
                            std::string(description));
}

Message TemplateIncompleteMessage(std::string_view templatePath,
                                  const std::vector<std::string>& shortfalls) {
    std::string list;
    // At most kShortfallsShown shortfalls are listed, each on its own "- " line, so a badly broken
    // template does not make a message taller than the screen.
    for (std::size_t i = 0; i < shortfalls.size() && i < kShortfallsShown; ++i) {
        list += "\r\n- " + shortfalls[i];
    }
    // The rest are only counted. For example, with two more shortfalls than are shown, the last
    // line is "- and 2 more".
    if (shortfalls.size() > kShortfallsShown) {
        list += "\r\n- and " + std::to_string(shortfalls.size() - kShortfallsShown) + " more";
    }
    return ErrorMessage(kTemplateUnusableTitle,
                        "The template '" + std::string(templatePath) +
                            "' lacks what the score reports need, so no report was made:\r\n" +
                            list +
                            "\r\n\r\nPut back the template that came with the program, or add "
                            "what is missing to this one.");
}

Message ReportFolderUnusableMessage(std::string_view folder, std::string_view reason) {
    return ErrorMessage(kReportFolderUnusableTitle,
                        "The score reports cannot be saved in the report folder\r\n\r\n" +
                            std::string(folder) + "\r\n\r\nbecause " + std::string(reason) +
                            ".  The run has ended; the examinees whose reports were not saved "
                            "stay marked.  Choose another report folder and run again.");
}

Message InvalidDriveMessage() {
    return ErrorMessage(kInvalidDriveTitle, std::string(kInvalidDriveText));
}

// The number and the description each get a line of their own below the lead, so the number that
// HandleRunError acted on can be read off the box.
Message UnexpectedErrorMessage(long number, std::string_view description) {
    return ErrorMessage(kUnexpectedErrorTitle,
                        std::string(kUnexpectedErrorLead) +
                            "\r\n\r\nError number:  " + std::to_string(number) +
                            "\r\nError Description:  " + std::string(description));
}

// "was" or "were" follows the same count as Reports, as in "the 1 report that was finished".
Message CombinedPdfPartialMessage(std::string_view path, std::size_t reports) {
    return InformationMessage(kCombinedPdfPartialTitle,
                              "Not every report was finished, so the combined PDF '" +
                                  std::string(path) + "' holds only the " + Reports(reports) +
                                  (reports == 1 ? " that was" : " that were") + " finished.");
}

Message NoCombinedPdfMessage() {
    return InformationMessage(kNoCombinedPdfTitle, std::string(kNoCombinedPdfText));
}

// Turns the errno left by ClaimCombinedPdfFile into a reason. The common cases get plain wording;
// any other code falls back to strerror.
Message CombinedPdfNotPossibleMessage(std::string_view path, int error) {
    std::string why;
    switch (error) {
        case EEXIST:
            why = "a file of that name is there already, and no file is ever replaced";
            break;
        case ENOENT:
        case ENOTDIR:
            why = "its folder does not exist";
            break;
        case EACCES:
        case EPERM:
            why = "there is no permission to write in its folder";
            break;
        case EROFS:
            why = "its folder is on a drive that cannot be written to";
            break;
        default:
            why = std::strerror(error);
            break;
    }
    // The trailing period is added here because the other overload puts two spaces after the
    // reason before its closing sentence.
    return CombinedPdfNotPossibleMessage(path, why + ".");
}

Message CombinedPdfNotPossibleMessage(std::string_view path, std::string_view why) {
    return ErrorMessage(kCombinedPdfNotPossibleTitle,
                        "The combined PDF cannot be written as '" + std::string(path) +
                            "': " + std::string(why) + "  No report was made.");
}

Message NoPrinterMessage(std::string_view printer) {
    // An empty printer name means no printer was found at all, rather than a named one that is
    // missing.
    const std::string what = printer.empty()
                                 ? "There is no printer to print the score reports on."
                                 : "The printer '" + std::string(printer) + "' is not available.";
    return ErrorMessage(kNoPrinterTitle,
                        what +
                            "  Set up a printer for this computer or choose another one, "
                            "or choose an output option without printing.  No report was "
                            "made.");
}

// This is shown only after the reports themselves were put out, so its text says they are
// unaffected and adds the joiner's description after a blank line.
Message CombinedPdfFailedMessage(std::string_view path, std::string_view description) {
    return ErrorMessage(kCombinedPdfFailedTitle,
                        "The combined PDF '" + std::string(path) +
                            "' could not be written.  The reports themselves were put out as "
                            "asked.\r\n\r\n" +
                            std::string(description));
}

}  // namespace zorv::run_texts
