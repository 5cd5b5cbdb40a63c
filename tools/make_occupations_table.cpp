// make_occupations_table OUTPUT.tsv: writes the bundled sample of
// occupations (data/occupations.tsv), from which the build makes OccData.mdb.
//
// The occupations are made up but shaped like real ones: families with codes
// in the style "GG-NNNN.SS", titles built from a family's base occupations and
// their specialities, a job zone per base occupation (assistants a zone lower,
// senior posts a zone higher), and estimates of the nine abilities on the
// scale of the ability scores (mean 100, standard deviation 20).  Each family
// has a profile of its own (verbal, numerical, spatial, clerical, motor), so
// occupations differ in the shape of their profiles and not only in their
// level.  The output depends on nothing but this file: the random numbers
// come from a fixed SplitMix64 sequence, and every estimate is rounded to one
// decimal.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/table_text.h"

namespace {

// The nine estimate columns added at 784 and each family's shape array use this same order; the
// shape entry at index a feeds column a.
constexpr int kAbilities = 9;  // AR, CO, VA, SA, CP, FP, MC, MD, FD
// The last three of the nine estimates (indices 6, 7 and 8) are built on the motor level at 806
// instead of the zone-driven level at 805.
constexpr int kMotorAbilities = 3;
// Seeds the single generator at 788. Changing it changes every estimate but no title, code or
// zone, which use no random numbers.
constexpr std::uint64_t kSeed = 20090307;

// One base occupation. Its zone is moved by a speciality and then clamped to 1..5 at 802.
struct Base {
    const char* title;
    int zone;
};

// One family's occupations share an ability profile and a code prefix. They are also given each of
// the family's specialities as title prefixes.
struct Family {
    // Printed as the code's first field. It also sets where the family's middle code numbers start
    // (790).
    int group;                             // the first two digits of the codes
    // Multiplied by 14 at 812, so an entry of 1.0 lifts that estimate 14 points above the row's
    // level and -0.5 lowers it 7.
    std::array<double, kAbilities> shape;  // in standard deviations
    std::vector<Base> bases;
    // A base gets its bare title plus one title per speciality. With four specialities,
    // even-indexed bases get all four and odd-indexed bases only the first three (795).
    std::vector<const char*> specialities;  // put before a base title
};

// A speciality named here moves the job zone.
int ZoneShift(const std::string& speciality) {
    // Matching is on the whole string and is case-sensitive. So "Head" and "Junior", which are
    // listed here in neither array, leave the zone as it is.
    static const char* const kLower[] = {"Assistant", "Helper", "Apprentice", "Trainee"};
    static const char* const kHigher[] = {"Senior", "Lead", "Chief", "Master", "Principal"};
    for (const char* word : kLower) {
        if (speciality == word) {
            return -1;
        }
    }
    for (const char* word : kHigher) {
        if (speciality == word) {
            return 1;
        }
    }
    // Any other speciality, such as "Regional" or "Pediatric", keeps the base zone.
    return 0;
}

// The order of families and bases fixes the order of rows and also which random draws each row
// gets. Inserting a base therefore changes the estimates of every later row.
const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {11,
         {0.5, 0.3, 0.9, 0.0, 0.4, 0.0, -0.3, -0.3, -0.3},
         {{"Chief Executives", 5},
          {"General and Operations Managers", 4},
          {"Marketing Managers", 4},
          {"Financial Managers", 5},
          {"Construction Managers", 4},
          {"Food Service Managers", 3},
          {"Lodging Managers", 3},
          {"Property Managers", 3},
          {"Purchasing Managers", 4},
          {"Training Managers", 4},
          {"Transportation Managers", 4},
          {"Emergency Management Directors", 4}},
         {"Assistant", "Regional", "Senior", "Project"}},
        {13,
         {0.9, 0.9, 0.6, -0.2, 0.7, 0.0, -0.2, -0.4, -0.3},
         {{"Accountants", 4},
          {"Auditors", 4},
          {"Budget Analysts", 4},
          {"Claims Adjusters", 3},
          {"Cost Estimators", 3},
          {"Credit Analysts", 4},
          {"Loan Officers", 3},
          {"Tax Examiners", 3},
          {"Compensation Specialists", 4},
          {"Logisticians", 4},
          {"Buyers and Purchasing Agents", 3},
          {"Meeting and Event Planners", 3}},
         {"Assistant", "Senior", "Government", "Corporate"}},
        {15,
         {1.2, 0.8, 0.5, 0.6, 0.4, 0.3, 0.1, -0.4, -0.2},
         {{"Software Developers", 4},
          {"C++ Software Developers", 4},
          {"Database Administrators", 4},
          {"Network Administrators", 3},
          {"Computer User Support Specialists", 3},
          {"Web Developers", 3},
          {"Information Security Analysts", 4},
          {"Statisticians", 5},
          {"Actuaries", 5},
          {"Operations Research Analysts", 5},
          {"Computer Systems Analysts", 4}},
         {"Junior", "Senior", "Lead", "Embedded"}},
        {17,
         {1.0, 0.7, 0.3, 1.1, 0.2, 0.8, 0.3, 0.1, 0.1},
         {{"Civil Engineers", 4},
          {"Mechanical Engineers", 4},
          {"Electrical Engineers", 4},
          {"Chemical Engineers", 5},
          {"Surveyors", 3},
          {"Drafters", 3},
          {"Engineering Technicians", 3},
          {"Architects", 4},
          {"Cartographers", 4},
          {"Landscape Architects", 4},
          {"Materials Engineers", 5}},
         {"Assistant", "Senior", "Marine", "Industrial"}},
        {19,
         {0.9, 0.5, 0.9, 0.5, 0.3, 0.5, 0.2, 0.0, 0.2},
         {{"Chemists", 5},
          {"Biologists", 5},
          {"Geologists", 4},
          {"Hydrologists", 4},
          {"Economists", 5},
          {"Psychologists", 5},
          {"Laboratory Technicians", 3},
          {"Food Scientists", 4},
          {"Foresters", 4},
          {"Environmental Scientists", 4},
          {"Survey Researchers", 4}},
         {"Assistant", "Senior", "Field", "Research"}},
        {21,
         {-0.1, -0.2, 1.1, -0.4, 0.2, -0.2, -0.4, -0.4, -0.4},
         {{"Social Workers", 4},
          {"Rehabilitation Counselors", 4},
          {"Clergy", 4},
          {"Probation Officers", 4},
          {"Social and Human Service Assistants", 2},
          {"Community Health Workers", 3},
          {"Marriage and Family Therapists", 5},
          {"Substance Abuse Counselors", 4},
          {"Career Counselors", 4}},
         {"Assistant", "Senior", "School", "Youth"}},
        {23,
         {0.4, 0.1, 1.4, -0.4, 0.6, -0.1, -0.5, -0.5, -0.5},
         {{"Lawyers", 5},
          {"Judges", 5},
          {"Paralegals", 3},
          {"Court Reporters", 3},
          {"Title Examiners", 3},
          {"Arbitrators and Mediators", 4},
          {"Law Clerks", 4}},
         {"Assistant", "Senior", "Corporate", "Federal"}},
        {25,
         {0.3, 0.2, 1.1, -0.1, 0.2, 0.0, -0.2, -0.2, -0.1},
         {{"Elementary School Teachers", 4},
          {"Secondary School Teachers", 4},
          {"Preschool Teachers", 3},
          {"Special Education Teachers", 4},
          {"Librarians", 5},
          {"Library Technicians", 3},
          {"Teacher Assistants", 2},
          {"Tutors", 3},
          {"Adult Literacy Instructors", 4},
          {"Curators", 5}},
         {"Assistant", "Senior", "Rural", "Evening"}},
        {27,
         {-0.1, -0.3, 0.6, 0.9, -0.1, 1.0, 0.5, 0.3, 0.8},
         {{"Graphic Designers", 3},
          {"Interior Designers", 3},
          {"Photographers", 3},
          {"Editors", 4},
          {"Technical Writers", 4},
          {"Camera Operators", 3},
          {"Sound Engineering Technicians", 3},
          {"Floral Designers", 2},
          {"Set and Exhibit Designers", 4},
          {"Reporters", 4},
          {"Musicians", 3}},
         {"Assistant", "Senior", "Freelance", "Studio"}},
        {29,
         {0.7, 0.5, 0.8, 0.4, 0.5, 0.6, 0.7, 0.4, 0.7},
         {{"Registered Nurses", 3},
          {"Pharmacists", 5},
          {"Physicians", 5},
          {"Dental Hygienists", 3},
          {"Radiologic Technologists", 3},
          {"Paramedics", 3},
          {"Physical Therapists", 5},
          {"Dietitians", 4},
          {"Opticians", 3},
          {"Respiratory Therapists", 3},
          {"Veterinarians", 5}},
         {"Assistant", "Senior", "Pediatric", "Emergency"}},
        {31,
         {-0.3, -0.2, 0.1, -0.2, 0.2, 0.1, 0.3, 0.3, 0.4},
         {{"Nursing Assistants", 2},
          {"Home Health Aides", 2},
          {"Medical Assistants", 3},
          {"Pharmacy Aides", 2},
          {"Dental Assistants", 3},
          {"Massage Therapists", 3},
          {"Phlebotomists", 3},
          {"Veterinary Assistants", 2},
          {"Orderlies", 2}},
         {"Trainee", "Senior", "Hospital", "Clinic"}},
        {33,
         {-0.1, -0.2, 0.3, 0.2, 0.3, 0.2, 0.5, 0.4, 0.1},
         {{"Police Officers", 3},
          {"Firefighters", 3},
          {"Detectives", 4},
          {"Security Guards", 2},
          {"Correctional Officers", 3},
          {"Lifeguards", 2},
          {"Crossing Guards", 1},
          {"Fish and Game Wardens", 3},
          {"Transit Police", 3}},
         {"Trainee", "Senior", "Airport", "Harbor"}},
        {35,
         {-0.5, -0.3, -0.4, -0.2, 0.0, 0.0, 0.6, 0.7, 0.4},
         {{"Cooks", 2},
          {"Bakers", 2},
          {"Chefs", 3},
          {"Food Preparation Workers", 1},
          {"Dishwashers", 1},
          {"Bartenders", 2},
          {"Waiters and Waitresses", 1},
          {"Hosts and Hostesses", 1},
          {"Butchers", 2},
          {"Baristas", 1}},
         {"Assistant", "Head", "Banquet", "Short Order"}},
        {37,
         {-0.6, -0.5, -0.6, 0.1, -0.3, -0.1, 0.5, 0.6, 0.2},
         {{"Janitors", 1},
          {"Groundskeepers", 1},
          {"Tree Trimmers", 2},
          {"Pest Control Workers", 2},
          {"Housekeeping Cleaners", 1},
          {"Pesticide Applicators", 2},
          {"Window Cleaners", 1}},
         {"Helper", "Lead", "Commercial", "Residential"}},
        {39,
         {-0.4, -0.4, 0.2, 0.0, -0.1, 0.2, 0.4, 0.3, 0.7},
         {{"Hairdressers", 3},
          {"Manicurists", 2},
          {"Childcare Workers", 2},
          {"Fitness Trainers", 3},
          {"Tour Guides", 2},
          {"Animal Caretakers", 2},
          {"Funeral Attendants", 2},
          {"Recreation Workers", 2},
          {"Ushers", 1}},
         {"Assistant", "Senior", "Resort", "Mobile"}},
        {41,
         {0.1, 0.4, 0.6, -0.4, 0.4, -0.3, -0.1, -0.2, -0.3},
         {{"Cashiers", 1},
          {"Retail Salespersons", 2},
          {"Real Estate Agents", 3},
          {"Insurance Sales Agents", 3},
          {"Sales Engineers", 4},
          {"Travel Agents", 3},
          {"Telemarketers", 1},
          {"Counter and Rental Clerks", 1},
          {"Advertising Sales Agents", 3},
          {"Parts Salespersons", 2}},
         {"Trainee", "Senior", "Wholesale", "Technical"}},
        {43,
         {0.0, 0.6, 0.3, -0.5, 1.1, -0.2, 0.4, -0.1, 0.3},
         {{"Bookkeeping Clerks", 3},
          {"Receptionists", 2},
          {"Data Entry Keyers", 2},
          {"Payroll Clerks", 3},
          {"Mail Clerks", 1},
          {"File Clerks", 1},
          {"Order Clerks", 2},
          {"Dispatchers", 2},
          {"Secretaries", 3},
          {"Bank Tellers", 2},
          {"Proofreaders", 3}},
         {"Assistant", "Senior", "Medical", "Legal"}},
        {45,
         {-0.5, -0.5, -0.6, 0.3, -0.4, 0.2, 0.3, 0.8, 0.2},
         {{"Farmworkers", 1},
          {"Nursery Workers", 1},
          {"Fishers", 2},
          {"Logging Equipment Operators", 2},
          {"Agricultural Inspectors", 3},
          {"Animal Breeders", 3},
          {"Graders and Sorters", 1},
          {"Fallers", 2}},
         {"Helper", "Lead", "Dairy", "Orchard"}},
        {47,
         {-0.1, -0.1, -0.5, 0.8, -0.3, 0.4, 0.5, 0.8, 0.3},
         {{"Carpenters", 2},
          {"Electricians", 3},
          {"Plumbers", 3},
          {"Bricklayers", 2},
          {"Roofers", 2},
          {"Painters", 2},
          {"Glaziers", 2},
          {"Ironworkers", 2},
          {"Drywall Installers", 2},
          {"Construction Laborers", 1},
          {"Pipelayers", 2},
          {"Building Inspectors", 3}},
         {"Apprentice", "Master", "Commercial", "Residential"}},
        {49,
         {0.1, 0.0, -0.3, 0.9, 0.0, 0.7, 0.6, 0.6, 0.7},
         {{"Automotive Mechanics", 3},
          {"Aircraft Mechanics", 3},
          {"HVAC Mechanics", 3},
          {"Electronics Repairers", 3},
          {"Locksmiths", 2},
          {"Millwrights", 3},
          {"Bicycle Repairers", 2},
          {"Elevator Installers", 3},
          {"Watch Repairers", 3},
          {"Wind Turbine Technicians", 3},
          {"Maintenance Workers", 2}},
         {"Apprentice", "Master", "Industrial", "Marine"}},
        {51,
         {-0.3, -0.2, -0.6, 0.4, 0.1, 0.6, 0.8, 0.7, 0.8},
         {{"Machinists", 3},
          {"Welders", 2},
          {"Assemblers", 1},
          {"Printing Press Operators", 2},
          {"Sewing Machine Operators", 1},
          {"Inspectors and Testers", 2},
          {"Tool and Die Makers", 3},
          {"Jewelers", 3},
          {"Woodworkers", 2},
          {"Packaging Machine Operators", 1},
          {"Dental Laboratory Technicians", 3}},
         {"Helper", "Lead", "Precision", "Production"}},
        {53,
         {-0.3, -0.3, -0.4, 0.6, 0.1, 0.3, 0.9, 0.4, 0.0},
         {{"Truck Drivers", 2},
          {"Bus Drivers", 2},
          {"Forklift Operators", 1},
          {"Airline Pilots", 4},
          {"Air Traffic Controllers", 4},
          {"Crane Operators", 2},
          {"Ship Captains", 4},
          {"Locomotive Engineers", 3},
          {"Taxi Drivers", 1},
          {"Material Movers", 1},
          {"Parking Attendants", 1}},
         {"Trainee", "Senior", "Long Haul", "Hazardous Materials"}},
    };
    // Built once on first call and shared by every later call.
    return families;
}

// SplitMix64: a fixed sequence on every machine.
class Random {
  public:
    // The seed is the starting state, so equal seeds give identical sequences.
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // Each call advances the state by the SplitMix64 increment and mixes it. The top 53 bits (z >>
    // 11) plus 0.5, divided by 2^53, give a value strictly between 0 and 1, so the log at 757
    // never gets 0.
    double Uniform() {  // in (0, 1)
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;
    }
    // Only the cosine half of the pair is returned and the sine half is discarded. Each call
    // therefore uses exactly two Uniform draws. A row makes 11 Normal calls, which is 22 draws.
    double Normal() {  // Box-Muller, the two draws in a fixed order
        const double radius = std::sqrt(-2.0 * std::log(Uniform()));
        // 2π: the angle is uniform over a full turn.
        const double angle = 6.283185307179586 * Uniform();
        return radius * std::cos(angle);
    }

  private:
    // The whole generator state; the sequence of draws depends on nothing else.
    std::uint64_t state_;
};

// Scales, rounds to a whole number and scales back, with halves rounded away from zero. For
// example, 103.46 becomes 1034.6, then 1035, then 103.5.
double RoundToTenth(double value) {
    return std::round(value * 10.0) / 10.0;
}

// Formats group 15, minor 1061 and speciality 2 as "15-1061.02". The modulos keep each field to
// its width, so the longest result is 10 characters plus the terminator and fits in 16.
std::string Code(int group, int minor, int speciality) {
    char code[16];
    std::snprintf(code, sizeof code, "%02d-%04d.%02d", group % 100, minor % 10000,
                  speciality % 100);
    return code;
}

// Builds one row per title, holding the zone, the code, the title and then the nine estimates, in
// the column order set below.
zorv::tools::JetTableSpec Occupations() {
    using zorv::tools::JetColumnKind;
    zorv::tools::JetTableSpec table;
    table.name = "TAXO Occupations";
    // Each row built at 807 must list its first three values in this order.
    table.columns = {{"Jobzone", JetColumnKind::Double},
                     {"TAXOCode", JetColumnKind::Text},
                     {"TAXOTitle", JetColumnKind::Text}};
    // Nine estimate columns, in the same order as Family::shape.
    for (const char* name :
         {"ARest", "CMPest", "Vest", "Sest", "Qest", "Pest", "Kest", "Mest", "Fest"}) {
        table.columns.push_back({name, JetColumnKind::Double});
    }
    // A single generator serves the whole table, and its draws are consumed in row order.
    Random random(kSeed);
    for (const auto& family : Families()) {
        // Parsed as ((group * 7) % 100) * 10. For group 15 that is 105 % 100 = 5, times 10 is 50,
        // so the count starts at 1050. Even with twelve bases it stays below 10000, so it always
        // prints as four digits.
        int minor = 1000 + family.group * 7 % 100 * 10;
        for (std::size_t b = 0; b < family.bases.size(); ++b) {
            const Base& base = family.bases[b];
            // Incremented before use, so group 15's first base gets 1061 and its second gets 1072.
            // All titles of one base share this number and differ only in the last field.
            minor += 11;
            // Every second base occupation has one speciality fewer.
            const std::size_t specialities = family.specialities.size() - b % 2;
            std::vector<std::string> titles = {base.title};
            for (std::size_t s = 0; s < specialities; ++s) {
                titles.push_back(std::string(family.specialities[s]) + " " + base.title);
            }
            for (std::size_t s = 0; s < titles.size(); ++s) {
                // Title 0 is the bare base title. Title s carries speciality s - 1, so its zone
                // shift comes from that speciality. The last code field is s, giving .00 for the
                // bare title.
                const int shift = s == 0 ? 0 : ZoneShift(family.specialities[s - 1]);
                // For example, "Food Service Managers" (zone 3) gives "Assistant …" zone 2 and
                // "Senior …" zone 4. "Senior Chief Executives" would be 6, which the clamp brings
                // back to 5.
                const int zone = std::clamp(base.zone + shift, 1, 5);
                // The level of the six measured abilities rises with the job
                // zone; the motor abilities hardly do.
                const double level = 72.0 + 9.0 * zone + 4.0 * random.Normal();
                // The mean is 104 at zone 1, 100 at zone 3 and 96 at zone 5. This is drawn after
                // level, and swapping the two draws would change every row.
                const double motorLevel = 100.0 - 2.0 * (zone - 3) + 3.0 * random.Normal();
                // The zone is stored as a double because its column is Double. The code's last
                // field is the title index s.
                std::vector<zorv::FieldValue> row = {static_cast<double>(zone),
                                                     Code(family.group, minor, static_cast<int>(s)),
                                                     titles[s]};
                for (int a = 0; a < kAbilities; ++a) {
                    // True for a = 6, 7 and 8.
                    const bool motor = a >= kAbilities - kMotorAbilities;
                    // Each estimate is its level plus 14 times the family's shape entry plus noise
                    // of standard deviation 6. For example, a zone-5 row with shape 1.4 and zero
                    // noise on both draws gives 117 + 19.6 = 136.6.
                    const double estimate = (motor ? motorLevel : level) +
                                            14.0 * family.shape[static_cast<std::size_t>(a)] +
                                            6.0 * random.Normal();
                    // Clamping comes before rounding, so out-of-range values land exactly on 40.0
                    // or 160.0.
                    row.push_back(RoundToTenth(std::clamp(estimate, 40.0, 160.0)));
                }
                table.rows.push_back(std::move(row));
            }
        }
    }
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    // Takes exactly one argument, the output path; anything else prints the usage and fails.
    if (argc != 2) {
        std::cerr << "usage: make_occupations_table OUTPUT.tsv\n";
        return 1;
    }
    // Binary mode writes FormatTableText's line ends unchanged, and trunc replaces any earlier
    // file.
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << zorv::tools::FormatTableText(Occupations());
    // Flushing before the check lets a failed write show in the stream state. A file that could
    // not be opened also leaves the stream failed, so the check below reports both cases.
    out.flush();
    if (!out) {
        std::cerr << "make_occupations_table: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
