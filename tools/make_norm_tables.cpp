// Writes scoring/data/norm-tables.txt: the norm table of every ability and
// test form, one table a line.
//
//   make_norm_tables              the file's text on standard output
//   make_norm_tables FILE         writes FILE
//   make_norm_tables --check FILE exit status 1 when FILE differs from the output
//
// Each table rises through a few fixed points (its ends and the entries the
// norms fix inside it) along a monotone cubic curve, rounded to whole numbers.
// Only +, -, * and / are used, so every machine makes the same file.  The
// first-input tables of MD and FD and the second-input tables are near linear:
// the two tables are summands of one score, which then grows evenly with both
// inputs, crossing 0 where the first input's table does.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Point {
    double x;
    double y;
};

struct TableShape {
    const char* name;
    std::vector<Point> points;  // ascending x; the first and last are the table's ends
};

// The shapes, in the order of the file.  The inner points other than the fixed
// entries place the middle of each scale (100) near the usual raw score.
const std::vector<TableShape>& Shapes() {
    static const std::vector<TableShape> shapes = {
        {"AR.1", {{1, 2}, {9, 14}, {18, 31}}},
        {"AR.2", {{1, 2}, {9, 13}, {18, 31}}},
        {"CO.1", {{-4, 37}, {0, 44}, {20, 80}, {40, 114}}},
        {"CO.2", {{-2, 38}, {0, 41}, {20, 79}, {40, 114}}},
        {"VA.1", {{1, 64}, {13, 100}, {19, 134}}},
        {"VA.2", {{1, 63}, {13, 99}, {19, 131}}},
        {"SA.1", {{1, 51}, {12, 100}, {20, 134}}},
        {"SA.2", {{1, 51}, {12, 99}, {20, 135}}},
        {"CP.1", {{-8, 53}, {45, 100}, {90, 162}}},
        {"CP.2", {{-10, 53}, {45, 99}, {90, 162}}},
        {"FP.1", {{-2, 33}, {24, 100}, {42, 148}}},
        {"FP.2", {{-5, 27}, {24, 99}, {42, 148}}},
        {"MC", {{18, 0}, {130, 217}}},
        {"MD.first", {{1, -134}, {77, 0}, {144, 119}}},
        {"MD.second", {{1, 1}, {144, 110}}},
        {"FD.first", {{1, -49}, {16, 0}, {50, 111}}},
        {"FD.second", {{1, 2}, {50, 102}}},
    };
    return shapes;
}

// The slopes at the points of a monotone piecewise cubic through `points`
// (Fritsch and Carlson): the weighted harmonic mean of the neighbouring
// secants inside, a one-sided estimate kept within the monotone region at
// the ends.
std::vector<double> Slopes(const std::vector<Point>& points) {
    const std::size_t n = points.size();
    std::vector<double> h(n - 1);
    std::vector<double> secant(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        h[k] = points[k + 1].x - points[k].x;
        secant[k] = (points[k + 1].y - points[k].y) / h[k];
    }
    std::vector<double> d(n);
    if (n == 2) {
        d[0] = d[1] = secant[0];
        return d;
    }
    for (std::size_t k = 1; k + 1 < n; ++k) {
        if (secant[k - 1] * secant[k] <= 0.0) {
            d[k] = 0.0;
            continue;
        }
        const double w1 = 2.0 * h[k] + h[k - 1];
        const double w2 = h[k] + 2.0 * h[k - 1];
        d[k] = (w1 + w2) / (w1 / secant[k - 1] + w2 / secant[k]);
    }
    auto endSlope = [](double h0, double h1, double s0, double s1) {
        double slope = ((2.0 * h0 + h1) * s0 - h0 * s1) / (h0 + h1);
        if (slope * s0 <= 0.0) {
            slope = 0.0;
        } else if (s0 * s1 <= 0.0 && std::fabs(slope) > std::fabs(3.0 * s0)) {
            slope = 3.0 * s0;
        }
        return slope;
    };
    d[0] = endSlope(h[0], h[1], secant[0], secant[1]);
    d[n - 1] = endSlope(h[n - 2], h[n - 3], secant[n - 2], secant[n - 3]);
    return d;
}

double Evaluate(const std::vector<Point>& points, const std::vector<double>& slopes, double x) {
    std::size_t k = 0;
    while (k + 2 < points.size() && x > points[k + 1].x) {
        ++k;
    }
    const double h = points[k + 1].x - points[k].x;
    const double t = (x - points[k].x) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (2.0 * t3 - 3.0 * t2 + 1.0) * points[k].y + (t3 - 2.0 * t2 + t) * h * slopes[k] +
           (-2.0 * t3 + 3.0 * t2) * points[k + 1].y + (t3 - t2) * h * slopes[k + 1];
}

std::string TablesText() {
    std::ostringstream out;
    out << "# Norm tables of the Vocarra Aptivane battery, made by tools/make_norm_tables.\n"
           "# One table a line: <name> <first-index> <value> <value> ..., one value per\n"
           "# consecutive raw score from the first index to the last. Blank lines and\n"
           "# lines starting with # are ignored. Read by the build and by other tools:\n"
           "# keep the format.\n"
           "#\n"
           "# <ability>.<form> for the six test parts; MC for both forms; <ability>.first\n"
           "# and <ability>.second for the two inputs of MD and FD, whose entries add up\n"
           "# to the ability score. AR and CO entries are rescaled into the score.\n";
    for (const auto& shape : Shapes()) {
        const auto slopes = Slopes(shape.points);
        const auto first = static_cast<int>(shape.points.front().x);
        const auto last = static_cast<int>(shape.points.back().x);
        out << '\n' << shape.name << ' ' << first;
        for (int index = first; index <= last; ++index) {
            const double value = Evaluate(shape.points, slopes, index);
            out << ' ' << static_cast<long>(std::floor(value + 0.5));
        }
        out << '\n';
    }
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    const auto text = TablesText();
    if (argc == 1) {
        std::cout << text;
        return std::cout ? 0 : 1;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--check") {
        std::ifstream in(argv[2], std::ios::binary);
        const std::string current{std::istreambuf_iterator<char>(in), {}};
        if (!in.eof() && !in) {
            std::cerr << "make_norm_tables: " << argv[2] << " cannot be read\n";
            return 1;
        }
        if (current != text) {
            std::cerr << "make_norm_tables: " << argv[2]
                      << " is not what tools/make_norm_tables makes; run it to rewrite the file\n";
            return 1;
        }
        return 0;
    }
    if (argc == 2) {
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            std::cerr << "make_norm_tables: " << argv[1] << " cannot be written\n";
            return 1;
        }
        return 0;
    }
    std::cerr << "usage: make_norm_tables [FILE | --check FILE]\n";
    return 2;
}
