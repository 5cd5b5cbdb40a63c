// Texts that several windows share.  UTF-8.
#pragma once

namespace zorv::ui {

// The application's title: message boxes without a title of their own and
// the main window's caption.
inline constexpr char kApplicationTitle[] = "Vocarra® Aptivane Scoring Program";

// The name under which the main window asks for the help file in the
// program's folder (its own name, kHelpFileName, is the closing routine's).
inline constexpr char kHelpFileNameForCommands[] = "help.hlp";

// Help keywords the help file must carry.
inline constexpr char kHelpContentsKeyword[] = "Contents";
inline constexpr char kGettingStartedKeyword[] = "Getting Started";

// The program's pictures, in its folder.
namespace pictures {
inline constexpr char kProgramIcon[] = "Zorv.svg";
inline constexpr char kSplash[] = "Splash.svg";
inline constexpr char kLogo[] = "Logo.svg";
inline constexpr char kToolbarExit[] = "Exit.svg";
inline constexpr char kToolbarOpen[] = "Open.svg";
inline constexpr char kToolbarHelp[] = "Help.svg";
inline constexpr char kSelectFolder[] = "Select Folder.svg";
inline constexpr char kCreateReports[] = "Create Reports.svg";
inline constexpr char kSystemInfo[] = "System Info.svg";
inline constexpr char kOk[] = "Ok.svg";
inline constexpr char kCancelScoring[] = "Cancel Scoring.svg";
}  // namespace pictures

}  // namespace zorv::ui
