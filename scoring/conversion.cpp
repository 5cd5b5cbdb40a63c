#include "scoring/conversion.h"

#include <algorithm>

#include "base/general_utility.h"
#include "scoring/norm_tables.h"

namespace zorv {
namespace {

// AR and CO table entries v are intermediate values: b = slope x v +
// intercept, and (b - mean) / deviation is the ability score in standard
// deviations.
struct Rescaling {
    double slope;
    double intercept;
    double mean;
    double deviation;
};
constexpr Rescaling kARRescaling{0.465692, 2.344963, 11.426, 3.511};
constexpr Rescaling kCORescaling{0.467361, -15.135831, 23.092, 6.725};

double Rescale(const Rescaling& r, double v) {
    const double b = r.slope * v + r.intercept;
    return (b - r.mean) / r.deviation * kAbilityScoreDeviation + kAbilityScoreMean;
}

// The table of `testForm` among a test part's two, or nullptr for any other form.
const NormTable* FormTable(std::string_view testForm, NormTableId form1, NormTableId form2) {
    if (testForm == "1") {
        return &GetNormTable(form1);
    }
    if (testForm == "2") {
        return &GetNormTable(form2);
    }
    return nullptr;
}

// Parts 1-3 (AR, VA, SA): a rounded score above the table is set to its last
// index; one below the first index (1) is set to 0 and read at the first
// index.  Both forms share the range, so any form's raw value is clamped alike;
// other forms read 0.
double LookUpNumberRight(std::string_view testForm, double& raw, NormTableId form1,
                         NormTableId form2) {
    const NormTable* table = FormTable(testForm, form1, form2);
    const NormTable& range = GetNormTable(form1);
    int index = RoundHalfUp(raw);
    if (index > range.lastIndex()) {
        index = range.lastIndex();
        raw = index;
    } else if (index < range.firstIndex) {
        index = range.firstIndex;
        raw = 0.0;
    } else {
        raw = index;
    }
    return table != nullptr ? table->at(index) : 0.0;
}

// Parts 4-6 (CO, CP, FP) and MC: a rounded score above the table is set to its
// last index, which both forms share; one below the form's first index keeps
// its rounded value and is read at the first index.
double LookUpCorrected(const NormTable* table, const NormTable& range, double& raw) {
    const int rounded = RoundHalfUp(raw);
    raw = std::min(rounded, range.lastIndex());
    if (table == nullptr) {
        return 0.0;
    }
    return table->at(std::clamp(rounded, table->firstIndex, table->lastIndex()));
}

// MD and FD inputs: rounded, clamped into the table and written back.
int ClampInto(const NormTable& table, double& raw) {
    const int index = std::clamp<int>(RoundHalfUp(raw), table.firstIndex, table.lastIndex());
    raw = index;
    return index;
}

double SumOfTwo(NormTableId firstId, NormTableId secondId, double& first, double& second) {
    const NormTable& firstTable = GetNormTable(firstId);
    const NormTable& secondTable = GetNormTable(secondId);
    const int firstIndex = ClampInto(firstTable, first);
    const int secondIndex = ClampInto(secondTable, second);
    return firstTable.at(firstIndex) + secondTable.at(secondIndex);
}

}  // namespace

double ConvertAR(std::string_view testForm, double& raw) {
    return Rescale(kARRescaling,
                   LookUpNumberRight(testForm, raw, NormTableId::AR1, NormTableId::AR2));
}

double ConvertCO(std::string_view testForm, double& raw) {
    const NormTable* table = FormTable(testForm, NormTableId::CO1, NormTableId::CO2);
    return Rescale(kCORescaling, LookUpCorrected(table, GetNormTable(NormTableId::CO1), raw));
}

double ConvertVA(std::string_view testForm, double& raw) {
    return LookUpNumberRight(testForm, raw, NormTableId::VA1, NormTableId::VA2);
}

double ConvertSA(std::string_view testForm, double& raw) {
    return LookUpNumberRight(testForm, raw, NormTableId::SA1, NormTableId::SA2);
}

double ConvertCP(std::string_view testForm, double& raw) {
    const NormTable* table = FormTable(testForm, NormTableId::CP1, NormTableId::CP2);
    return LookUpCorrected(table, GetNormTable(NormTableId::CP1), raw);
}

double ConvertFP(std::string_view testForm, double& raw) {
    const NormTable* table = FormTable(testForm, NormTableId::FP1, NormTableId::FP2);
    return LookUpCorrected(table, GetNormTable(NormTableId::FP1), raw);
}

double ConvertMC(std::string_view /*testForm*/, double& raw) {
    const NormTable& table = GetNormTable(NormTableId::MC);
    return LookUpCorrected(&table, table, raw);
}

double ConvertMD(std::string_view /*testForm*/, double& first, double& second) {
    return SumOfTwo(NormTableId::MDFirst, NormTableId::MDSecond, first, second);
}

double ConvertFD(std::string_view /*testForm*/, double& first, double& second) {
    return SumOfTwo(NormTableId::FDFirst, NormTableId::FDSecond, first, second);
}

void ConvertRawScores(std::string_view testForm, RawScores& rawScores,
                      AbilityScores& abilityScores) {
    // Raw entries (0-based here): parts 1-6 at 0-5, psychomotor values at 6-10.
    abilityScores[0] = ConvertAR(testForm, rawScores[0]);
    abilityScores[1] = ConvertCO(testForm, rawScores[3]);
    abilityScores[2] = ConvertVA(testForm, rawScores[1]);
    abilityScores[3] = ConvertSA(testForm, rawScores[2]);
    abilityScores[4] = ConvertCP(testForm, rawScores[4]);
    abilityScores[5] = ConvertFP(testForm, rawScores[5]);
    abilityScores[6] =
        rawScores[6] != MissingScore ? ConvertMC(testForm, rawScores[6]) : MissingScore;
    abilityScores[7] = rawScores[7] != MissingScore && rawScores[8] != MissingScore
                           ? ConvertMD(testForm, rawScores[7], rawScores[8])
                           : MissingScore;
    abilityScores[8] = rawScores[9] != MissingScore && rawScores[10] != MissingScore
                           ? ConvertFD(testForm, rawScores[9], rawScores[10])
                           : MissingScore;
}

}  // namespace zorv
