/*
 * Chooses the template from the leading number of the trimmed version text. A readable number
 * above 11 picks "Report.dotm", so "12.0" gives it. "11.0", an empty text and non-numeric text
 * give "Report.dot".
 */
#include "reports/report_template.h"

#include <charconv>

#include "base/general_utility.h"

namespace zorv {

std::string ReportTemplateForVersion(std::string_view version) {
    const auto text = TrimBlanks(version);
    double number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool readable = result.ec == std::errc() && result.ptr != text.data();
    return std::string(readable && number > kLastOldTemplateWordVersion ? kReportTemplateName
                                                                        : kOldReportTemplateName);
}

}  // namespace zorv
