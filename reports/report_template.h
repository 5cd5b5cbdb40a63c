// Which report template suits the word processor: "Report.dot" for Word 97 to
// 2003 (version 11 and lower in Word's numbering), "Report.dotm" for later
// versions.  The template lies in the program's folder.
#pragma once

#include <string>
#include <string_view>

namespace zorv {

inline constexpr std::string_view kOldReportTemplateName = "Report.dot";
inline constexpr std::string_view kReportTemplateName = "Report.dotm";
inline constexpr double kLastOldTemplateWordVersion = 11;

// The template for a word processor whose Version is `version` (a text whose
// leading number is the major version); a text without a leading number
// gives the old template.
std::string ReportTemplateForVersion(std::string_view version);

}  // namespace zorv
