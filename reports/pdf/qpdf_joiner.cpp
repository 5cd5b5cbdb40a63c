/*
 * Joins report PDFs into one document with QPDF. Join opens each part through a
 * ClosedFileInputSource, appends its pages to an empty document and records where each part's
 * first page landed. It then builds an outline whose entries point at those first pages, and
 * writes the result to the caller's target at the highest PDF version any part used. Each part's
 * source stays in a vector until the write, because QPDF copies page streams only then. Every
 * failure becomes a ZorvError kPdfJoinFailed naming the part or the target.
 */
#include "reports/pdf/qpdf_joiner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <qpdf/ClosedFileInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "base/error.h"

namespace zorv {

namespace {

// The parts' documents: QPDF copies a page's streams only when the joined
// document is written, so each source lives until then.
struct Source {
    std::shared_ptr<ClosedFileInputSource> input;
    std::unique_ptr<QPDF> pdf;
};

// Opens `target`, the file the caller made, for writing from its start.
FILE* OpenTarget(const std::string& target) {
    // Without O_CREAT the file must already exist. O_NOFOLLOW refuses a symbolic link at `target`,
    // and O_TRUNC empties whatever the file held.
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw ZorvError(kPdfJoinFailed, "The combined PDF cannot be written as '" + target +
                                            "': " + std::strerror(error) + ".");
    }
    FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        // errno is saved before close so that close cannot change the error the message reports;
        // the descriptor is closed here because fdopen did not take it.
        const int error = errno;
        ::close(fd);
        throw ZorvError(kPdfJoinFailed, "The combined PDF cannot be written as '" + target +
                                            "': " + std::strerror(error) + ".");
    }
    return file;
}

// One outline entry: the title, and the page it opens, shown whole.
QPDFObjectHandle OutlineItem(QPDF& pdf, const QPDFObjectHandle& outlines, const std::string& title,
                             const QPDFObjectHandle& page) {
    // The item is an indirect object because the outline root and its neighbouring items refer to
    // it by /First, /Last, /Prev and /Next.
    auto item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
    item.replaceKey("/Parent", outlines);
    auto destination = QPDFObjectHandle::newArray();
    destination.appendItem(page);
    destination.appendItem(QPDFObjectHandle::newName("/Fit"));
    item.replaceKey("/Dest", destination);
    return item;
}

}  // namespace

void QpdfJoiner::Join(const std::vector<PdfPart>& parts, const std::string& target) {
    QPDF joined;
    joined.setSuppressWarnings(true);
    joined.emptyPDF();
    QPDFPageDocumentHelper pages(joined);
    std::vector<Source> sources;
    std::vector<QPDFObjectHandle> firstPages;
    // The version starts at 1.4 and only rises. A part at 1.7 lifts the written minimum to 1.7,
    // while parts at 1.3 leave it at 1.4.
    PDFVersion version(1, 4);
    for (const auto& part : parts) {
        try {
            Source source;
            source.input = std::make_shared<ClosedFileInputSource>(part.file.c_str());
            // The file stays open while the part is parsed and its pages are appended;
            // stayOpen(false) below closes it again, so this loop holds one part's file at a time.
            source.input->stayOpen(true);
            source.pdf = std::make_unique<QPDF>();
            source.pdf->setSuppressWarnings(true);
            source.pdf->processInputSource(source.input);
            const auto partPages = QPDFPageDocumentHelper(*source.pdf).getAllPages();
            if (partPages.empty()) {
                throw std::runtime_error("it has no pages");
            }
            // The page count is taken before appending, so index `before` is this part's first
            // page in the joined document. With 3 pages from earlier parts, index 3 is it.
            // firstPages thus keeps one entry per part, in parts order.
            const auto before = joined.getAllPages().size();
            for (const auto& page : partPages) {
                pages.addPage(page, false);
            }
            firstPages.push_back(joined.getAllPages().at(before));
            if (const auto partVersion = source.pdf->getVersionAsPDFVersion();
                version < partVersion) {
                version = partVersion;
            }
            source.input->stayOpen(false);
            sources.push_back(std::move(source));
        } catch (const ZorvError&) {
            throw;
        } catch (const std::exception& e) {
            throw ZorvError(kPdfJoinFailed, "The PDF of the report of " + part.title + ", '" +
                                                part.file + "', cannot be read: " + e.what());
        }
    }

    try {
        auto outlines = joined.makeIndirectObject(QPDFObjectHandle::newDictionary());
        outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
        std::vector<QPDFObjectHandle> items;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            items.push_back(OutlineItem(joined, outlines, parts[i].title, firstPages[i]));
        }
        // Each item links to its neighbours, so a single item gets neither /Prev nor /Next.
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) {
                items[i].replaceKey("/Prev", items[i - 1]);
            }
            if (i + 1 < items.size()) {
                items[i].replaceKey("/Next", items[i + 1]);
            }
        }
        // With no parts there are no items, and the outline root keeps only /Type.
        if (!items.empty()) {
            outlines.replaceKey("/First", items.front());
            outlines.replaceKey("/Last", items.back());
            outlines.replaceKey("/Count",
                                QPDFObjectHandle::newInteger(static_cast<long long>(items.size())));
        }
        auto root = joined.getRoot();
        root.replaceKey("/Outlines", outlines);
        root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
    } catch (const std::exception& e) {
        throw ZorvError(kPdfJoinFailed,
                        std::string("The outline of the combined PDF cannot be made: ") + e.what());
    }

    try {
        QPDFWriter writer(joined);
        // Passing true hands the FILE to the writer to close. A ZorvError from OpenTarget reaches
        // the first catch and is rethrown as it is.
        writer.setOutputFile(target.c_str(), OpenTarget(target), true);
        writer.setMinimumPDFVersion(version);
        writer.write();
    } catch (const ZorvError&) {
        throw;
    } catch (const std::exception& e) {
        throw ZorvError(kPdfJoinFailed,
                        "The combined PDF cannot be written as '" + target + "': " + e.what());
    }
}

}  // namespace zorv
