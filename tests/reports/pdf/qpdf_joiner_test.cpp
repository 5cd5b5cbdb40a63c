// The QPDF joiner on PDFs made here: every page of every part in order, the
// outline of one entry per part (qpdf's own reading of the file), and the
// failures a caller can meet.
#include "reports/pdf/qpdf_joiner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vector>

#include "base/error.h"
#include "tests/support/program_output.h"
#include "tests/support/temp_dir.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::TempDir;

// A PDF of `pages` pages, each showing `label` and its page number.
std::string MakePdf(const fs::path& path, const std::string& label, int pages) {
    // Builds a document from nothing with qpdf. One Helvetica font object is made indirect once,
    // so every page's resources point at that same object.
    QPDF pdf;
    pdf.emptyPDF();
    auto font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFPageDocumentHelper helper(pdf);
    // Each page gets its own content stream that draws "<label> page <n>" on a US Letter media
    // box. That text is what pdftotext must later find, in order.
    for (int page = 1; page <= pages; ++page) {
        const std::string text =
            "BT /F1 24 Tf 72 720 Td (" + label + " page " + std::to_string(page) + ") Tj ET";
        auto contents = QPDFObjectHandle::newStream(&pdf, text);
        auto resources = QPDFObjectHandle::parse("<< /Font << >> >>");
        // The key /F1 must match the font name used by the Tf operator in the content stream, or
        // the text has no font.
        resources.getKey("/Font").replaceKey("/F1", font);
        auto dictionary = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
        dictionary.replaceKey("/Contents", contents);
        dictionary.replaceKey("/Resources", resources);
        // The false argument appends the page at the end, so pages keep the loop order 1 to pages.
        helper.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(dictionary)), false);
    }
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
    return path.string();
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes. The failure tests compare the result with the empty string
    // the target was created with.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The parts have 1, 3 and 2 pages, so their bookmarks point at pages 1, 2 (1+1) and 5 (1+3+1), and
// the result has six pages.
TEST(QpdfJoiner, EveryPageInOrderAndOneBookmarkPerPart) {
    TempDir dir;
    const std::vector<PdfPart> parts = {
        {MakePdf(dir.path() / "a.pdf", "Anna", 1), "Anna Alpha (000000001)"},
        {MakePdf(dir.path() / "b.pdf", "Bert", 3), "Jos\xC3\xA9 Mu\xC3\xB1oz (000000002)"},
        {MakePdf(dir.path() / "c.pdf", "Cora", 2), "Cora Charlie (000000003)"},
    };
    // The target already exists and is empty, because the joiner is handed a file the caller made.
    const auto target = dir.Write("all.pdf", "");
    QpdfJoiner().Join(parts, target);

    const auto doc =
        json::parse(testing::ProgramOutput({"qpdf", "--json", "--json-key=outlines", target}));
    std::vector<std::pair<std::string, int>> outline;
    // Each top-level outline entry from qpdf's JSON must have no kids, so the outline is flat,
    // with one entry per part.
    for (const auto& entry : doc["outlines"]) {
        outline.emplace_back(entry["title"].get<std::string>(),
                             entry["destpageposfrom1"].get<int>());
        EXPECT_TRUE(entry["kids"].empty());
    }
    EXPECT_EQ(outline,
              (std::vector<std::pair<std::string, int>>{{"Anna Alpha (000000001)", 1},
                                                        {"Jos\xC3\xA9 Mu\xC3\xB1oz (000000002)", 2},
                                                        {"Cora Charlie (000000003)", 5}}));
    const auto text = testing::ProgramOutput({"pdftotext", target, "-"});
    // Each search starts where the previous label was found, so the labels must appear in this
    // order and not merely somewhere in the text.
    std::size_t at = 0;
    for (const char* page : {"Anna page 1", "Bert page 1", "Bert page 2", "Bert page 3",
                             "Cora page 1", "Cora page 2"}) {
        at = text.find(page, at);
        EXPECT_NE(at, std::string::npos) << page << "\n" << text;
    }
    EXPECT_EQ(testing::ProgramOutput({"qpdf", "--show-npages", target}), "6\n");
    // A viewer opens it with the bookmarks shown.
    EXPECT_NE(Read(target).find("/UseOutlines"), std::string::npos);
}

TEST(QpdfJoiner, APartThatIsNoPdfIsNamedAndNothingIsWritten) {
    TempDir dir;
    const auto good = MakePdf(dir.path() / "a.pdf", "Anna", 1);
    // The second part is plain text, so reading it fails after the first part was read without
    // trouble.
    const auto bad = dir.Write("b.pdf", "not a PDF at all");
    const auto target = dir.Write("all.pdf", "");
    try {
        QpdfJoiner().Join({{good, "Anna Alpha (1)"}, {bad, "Bert Bravo (2)"}}, target);
        ADD_FAILURE() << "joined a part that is no PDF";
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.number(), kPdfJoinFailed);
        // rfind with position 0 tests that the description starts with this prefix. The reader's
        // own message follows the prefix and is not checked.
        EXPECT_EQ(
            error.description().rfind(
                "The PDF of the report of Bert Bravo (2), '" + bad + "', cannot be read: ", 0),
            0u)
            << error.description();
    }
    // The target is still empty, so a failed join wrote nothing to it.
    EXPECT_EQ(Read(target), "");
}

// The target is the file the caller made; a link put in its place is not
// followed.
TEST(QpdfJoiner, ALinkInTheTargetsPlaceIsNotFollowed) {
    TempDir dir;
    const auto part = MakePdf(dir.path() / "a.pdf", "Anna", 1);
    const auto elsewhere = dir.Write("elsewhere.txt", "keep me");
    const auto target = (dir.path() / "all.pdf").string();
    // The target is now a symbolic link to another file. The join must throw, and that file must
    // keep its text.
    fs::create_symlink(elsewhere, target);
    EXPECT_THROW(QpdfJoiner().Join({{part, "Anna Alpha (1)"}}, target), ZorvError);
    EXPECT_EQ(Read(elsewhere), "keep me");
}

}  // namespace
}  // namespace zorv
