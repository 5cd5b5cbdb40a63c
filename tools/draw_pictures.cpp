// Draws the program's pictures as SVG files: the splash picture, the logo,
// the toolbar and button pictures and the program's icon, all in one style
// (deep teal and navy, white marks, soft shading).
//
//   draw_pictures <folder>
//
// Writes every picture into <folder>; the build runs it into the program's
// folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "base/version.h"
#include "ui/program_texts.h"

namespace {

// Colours shared by every picture, so all of them keep one palette.
constexpr const char* kTeal = "#007a7a";
constexpr const char* kDeepTeal = "#004f5c";
constexpr const char* kNavy = "#12235a";
constexpr const char* kPaper = "#f7f9fa";
constexpr const char* kLine = "#30465e";
constexpr const char* kAccent = "#e0b53c";
// A list of fallback fonts; a renderer uses the first one it has.
constexpr const char* kFonts = "Liberation Sans, DejaVu Sans, Arial, sans-serif";

// Wraps body in an SVG Tiny 1.2 root whose viewBox equals width and height, so one user unit in
// the body is one pixel of the picture.
std::string Svg(int width, int height, const std::string& body) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" width=\""
        << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << ' ' << height
        << "\">\n"
        << body << "</svg>\n";
    return out.str();
}

// Defines a two-stop linear gradient that shapes use as url(#id). A vertical gradient runs from
// top to bottom (x2 = 0, y2 = 1); otherwise it runs from left to right. The id has to be unique
// only within one picture, so ProgramIcon and Logo can both use "g".
std::string Gradient(const std::string& id, const char* from, const char* to,
                     bool vertical = true) {
    std::ostringstream out;
    out << "<defs><linearGradient id=\"" << id << "\" x1=\"0\" y1=\"0\" x2=\"" << (vertical ? 0 : 1)
        << "\" y2=\"" << (vertical ? 1 : 0) << "\"><stop offset=\"0\" stop-color=\"" << from
        << "\"/><stop offset=\"1\" stop-color=\"" << to << "\"/></linearGradient></defs>\n";
    return out.str();
}

// Nine ability bars, the program's mark: heights as a calm, uneven profile.
std::string AbilityBars(double left, double bottom, double width, double height, const char* colour,
                        double opacity = 1.0) {
    // Every factor is below 1, so no bar is taller than height.
    const double profile[9] = {0.55, 0.72, 0.64, 0.86, 0.5, 0.68, 0.92, 0.6, 0.78};
    // Each bar gets a slot width / 9 wide. The bar fills 70% of its slot and is offset by 15%, so
    // the gaps between bars are equal.
    const double step = width / 9;
    std::ostringstream out;
    for (int i = 0; i < 9; ++i) {
        const double barHeight = height * profile[i];
        // Bars stand on bottom and grow upward, hence y = bottom - barHeight. In ProgramIcon the
        // step is 44 / 9 ≈ 4.89, each bar is about 3.42 wide, and the tallest bar is 0.92 × 34 ≈
        // 31.3, with its top near y = 18.7.
        out << "<rect x=\"" << left + i * step + step * 0.15 << "\" y=\"" << bottom - barHeight
            << "\" width=\"" << step * 0.7 << "\" height=\"" << barHeight << "\" rx=\""
            << step * 0.12 << "\" fill=\"" << colour << "\" fill-opacity=\"" << opacity << "\"/>\n";
    }
    return out.str();
}

// A 64 x 64 rounded tile with white bars standing on y = 50. The accent strip starts at y = 52,
// leaving a two-unit gap under the bars.
std::string ProgramIcon() {
    return Svg(
        64, 64,
        Gradient("g", kTeal, kDeepTeal) +
            "<rect x=\"2\" y=\"2\" width=\"60\" height=\"60\" rx=\"12\" fill=\"url(#g)\"/>\n" +
            AbilityBars(10, 50, 44, 34, "#ffffff", 0.95) +
            "<rect x=\"10\" y=\"52\" width=\"44\" height=\"3\" rx=\"1.5\" fill=\"" + kAccent +
            "\"/>\n");
}

// A 540 x 438 picture. The tile spans 226 to 314, so its centre is x = 270, which is also the
// anchor of every centred text line.
std::string Splash() {
    std::ostringstream body;
    // The bottom bars are drawn at 10% opacity so that they stay behind the text.
    body << Gradient("sky", kDeepTeal, kNavy)
         << "<rect width=\"540\" height=\"438\" fill=\"url(#sky)\"/>\n"
         // A soft band of ability bars along the bottom.
         << AbilityBars(40, 400, 460, 150, "#ffffff", 0.10)
         << "<rect x=\"40\" y=\"400\" width=\"460\" height=\"2\" fill=\"#ffffff\" "
            "fill-opacity=\"0.35\"/>\n"
         // The mark.
         << "<rect x=\"226\" y=\"46\" width=\"88\" height=\"88\" rx=\"18\" fill=\"" << kTeal
         << "\" stroke=\"#ffffff\" stroke-opacity=\"0.6\" stroke-width=\"2\"/>\n"
         << AbilityBars(240, 118, 60, 50, "#ffffff")
         << "<rect x=\"240\" y=\"120\" width=\"60\" height=\"4\" fill=\"" << kAccent << "\"/>\n"
         << "<text x=\"270\" y=\"196\" text-anchor=\"middle\" font-family=\"" << kFonts
         << "\" font-size=\"40\" font-weight=\"bold\" fill=\"#ffffff\">Vocarra\xC2\xAE</text>\n"
         << "<text x=\"270\" y=\"238\" text-anchor=\"middle\" font-family=\"" << kFonts
         << "\" font-size=\"26\" fill=\"#ffffff\">Aptivane Scoring Program</text>\n"
         << "<rect x=\"170\" y=\"256\" width=\"200\" height=\"2\" fill=\"" << kAccent << "\"/>\n"
         << "<text x=\"270\" y=\"284\" text-anchor=\"middle\" font-family=\"" << kFonts
         << "\" font-size=\"15\" fill=\"#cfe3e6\">" << zorv::kVersionText << "</text>\n";
    // The non-ASCII text bytes are UTF-8, which matches the encoding that Svg declares.
    return Svg(540, 438, body.str());
}

// A 200 x 100 card with the mark tile on the left (x 12 to 84) and two lines of text centred on x
// = 142 in the space to its right.
std::string Logo() {
    std::ostringstream body;
    body << Gradient("g", kTeal, kDeepTeal)
         << "<rect x=\"2\" y=\"2\" width=\"196\" height=\"96\" rx=\"14\" fill=\"" << kPaper
         << "\" stroke=\"" << kNavy << "\" stroke-width=\"3\"/>\n"
         << "<rect x=\"12\" y=\"14\" width=\"72\" height=\"72\" rx=\"12\" fill=\"url(#g)\"/>\n"
         << AbilityBars(20, 74, 56, 48, "#ffffff")
         << "<rect x=\"20\" y=\"75\" width=\"56\" height=\"3\" fill=\"" << kAccent << "\"/>\n"
         << "<text x=\"142\" y=\"56\" text-anchor=\"middle\" font-family=\"" << kFonts
         << "\" font-size=\"21\" font-weight=\"bold\" fill=\"" << kNavy << "\">Vocarra</text>\n"
         << "<text x=\"142\" y=\"77\" text-anchor=\"middle\" font-family=\"" << kFonts
         << "\" font-size=\"13\" fill=\"" << kTeal << "\">Aptivane</text>\n";
    return Svg(200, 100, body.str());
}

// Toolbar and button pictures: 32 x 32, navy outlines on light shapes.
std::string Picture(const std::string& body) {
    return Svg(32, 32, body);
}

std::string ExitPicture() {
    return Picture(
        std::string("<rect x=\"5\" y=\"4\" width=\"14\" height=\"24\" rx=\"1.5\" fill=\"") +
        kPaper + "\" stroke=\"" + kNavy + "\" stroke-width=\"2\"/>\n" +
        "<circle cx=\"15\" cy=\"16\" r=\"1.5\" fill=\"" + kNavy + "\"/>\n" +
        "<path d=\"M17 16 H28 M24 11.5 L28.5 16 L24 20.5\" fill=\"none\" stroke=\"" + kTeal +
        "\" stroke-width=\"2.6\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n");
}

// A folder outline shared by the open and select-folder pictures. It is drawn first, so that
// shapes added after it paint over it.
std::string Folder(const char* fill) {
    return std::string("<path d=\"M3 8 H12 L15 11 H29 V26 H3 Z\" fill=\"") + fill + "\" stroke=\"" +
           kNavy + "\" stroke-width=\"2\" stroke-linejoin=\"round\"/>\n";
}

// The teal front flap is slanted and drawn over the folder, so the folder looks open.
std::string OpenPicture() {
    return Picture(Folder("#cfe3e6") + "<path d=\"M3 26 L7 15 H31 L27 26 Z\" fill=\"" +
                   std::string(kTeal) + "\" stroke=\"" + kNavy +
                   "\" stroke-width=\"2\" stroke-linejoin=\"round\"/>\n");
}

std::string HelpPicture() {
    return Picture(std::string("<circle cx=\"16\" cy=\"16\" r=\"13\" fill=\"") + kTeal +
                   "\" stroke=\"" + kNavy + "\" stroke-width=\"2\"/>\n" +
                   "<path d=\"M11.5 12.5 C11.5 6.5 20.5 6.5 20.5 12 C20.5 15.5 16 15.5 16 19.5\" "
                   "fill=\"none\" "
                   "stroke=\"#ffffff\" stroke-width=\"3\" stroke-linecap=\"round\"/>\n"
                   "<circle cx=\"16\" cy=\"24\" r=\"1.9\" fill=\"#ffffff\"/>\n");
}

std::string SelectFolderPicture() {
    return Picture(Folder("#cfe3e6") +
                   "<path d=\"M11 18.5 L15 22.5 L23 14\" fill=\"none\" stroke=\"" +
                   std::string(kTeal) +
                   "\" stroke-width=\"3\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n");
}

// A page with a folded corner. Small bars (left 9.5, width 14, standing on y = 25) and a short
// line at y = 12 stand for a report's contents.
std::string CreateReportsPicture() {
    std::ostringstream body;
    body << "<path d=\"M7 3 H20 L26 9 V29 H7 Z\" fill=\"" << kPaper << "\" stroke=\"" << kNavy
         << "\" stroke-width=\"2\" stroke-linejoin=\"round\"/>\n"
         << "<path d=\"M20 3 V9 H26\" fill=\"none\" stroke=\"" << kNavy
         << "\" stroke-width=\"1.6\"/>\n"
         << AbilityBars(9.5, 25, 14, 12, kTeal) << "<path d=\"M10 12 H17\" stroke=\"" << kLine
         << "\" stroke-width=\"1.6\"/>\n";
    return Picture(body.str());
}

std::string SystemInfoPicture() {
    return Picture(
        std::string("<rect x=\"3\" y=\"5\" width=\"26\" height=\"17\" rx=\"2\" fill=\"") + kPaper +
        "\" stroke=\"" + kNavy + "\" stroke-width=\"2\"/>\n" +
        "<path d=\"M11 28 H21 M16 22 V28\" stroke=\"" + kNavy + "\" stroke-width=\"2\"/>\n" +
        "<circle cx=\"16\" cy=\"9.5\" r=\"1.6\" fill=\"" + kTeal + "\"/>\n" +
        "<path d=\"M16 13 V19\" stroke=\"" + kTeal +
        "\" stroke-width=\"2.6\" stroke-linecap=\"round\"/>\n");
}

std::string OkPicture() {
    return Picture(std::string("<circle cx=\"16\" cy=\"16\" r=\"13\" fill=\"") + kTeal +
                   "\" stroke=\"" + kNavy + "\" stroke-width=\"2\"/>\n" +
                   "<path d=\"M9.5 16.5 L14 21 L22.5 11.5\" fill=\"none\" stroke=\"#ffffff\" "
                   "stroke-width=\"3.2\" "
                   "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n");
}

// A red disc with a white cross. It is the only picture whose fill is a literal colour rather than
// one of the named palette colours.
std::string CancelScoringPicture() {
    return Picture(
        std::string("<circle cx=\"16\" cy=\"16\" r=\"13\" fill=\"#9c2f2f\" stroke=\"") + kNavy +
        "\" stroke-width=\"2\"/>\n" +
        "<path d=\"M11 11 L21 21 M21 11 L11 21\" stroke=\"#ffffff\" stroke-width=\"3.2\" "
        "stroke-linecap=\"round\"/>\n");
}

}  // namespace

// Takes exactly one argument, the target folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: draw_pictures <folder>\n";
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    // Creates the folder and any missing parents, does nothing if it already exists, and throws if
    // it cannot be created.
    std::filesystem::create_directories(folder);
    namespace names = zorv::ui::pictures;
    // Pairs each file name from program_texts.h with its SVG text. All pictures are built before
    // the first file is written.
    const struct {
        const char* name;
        std::string svg;
    } pictures[] = {
        {names::kProgramIcon, ProgramIcon()},
        {names::kSplash, Splash()},
        {names::kLogo, Logo()},
        {names::kToolbarExit, ExitPicture()},
        {names::kToolbarOpen, OpenPicture()},
        {names::kToolbarHelp, HelpPicture()},
        {names::kSelectFolder, SelectFolderPicture()},
        {names::kCreateReports, CreateReportsPicture()},
        {names::kSystemInfo, SystemInfoPicture()},
        {names::kOk, OkPicture()},
        {names::kCancelScoring, CancelScoringPicture()},
    };
    for (const auto& picture : pictures) {
        // Binary mode keeps the "\n" line ends unchanged on every platform.
        std::ofstream out(folder / picture.name, std::ios::binary);
        out << picture.svg;
        // The stream is checked after writing, so a failed open and a failed write both stop the
        // program. Files already written stay in place.
        if (!out) {
            std::cerr << "draw_pictures: cannot write " << (folder / picture.name).string() << '\n';
            return 1;
        }
    }
    return 0;
}
