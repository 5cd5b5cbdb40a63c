// The reports' PDFs joined with QPDF (libqpdf): the pages copied as they are,
// and an outline built of one entry per report.
#pragma once

#include <string>
#include <vector>

#include "reports/pdf_joiner.h"

namespace zorv {

class QpdfJoiner : public PdfJoiner {
  public:
    // Each part's file is opened only while its pages are read and while the
    // joined document is written, so a run of any length stays within the
    // number of files a process may hold open.  QPDF's own warnings about a
    // file it had to repair are not shown.
    void Join(const std::vector<PdfPart>& parts, const std::string& target) override;
};

}  // namespace zorv
