// Conversion of an examinee's raw scores into the nine ability scores through
// the norm tables of the test form.  Every conversion rounds its raw values
// (RoundHalfUp) and clamps them into the table's range, and writes what it
// used back into the raw values, which is what the report shows.
#pragma once

#include <string_view>

#include "scoring/score_arrays.h"

namespace zorv {

// Writes all nine `abilityScores` from `rawScores`, whose entries are rounded
// and clamped in place.  MC, MD and FD are MissingScore when one of their raw
// inputs is missing; those raw entries are then left as they were.
void ConvertRawScores(std::string_view testForm, RawScores& rawScores,
                      AbilityScores& abilityScores);

// The conversions of one ability.  Each rounds and clamps its raw value(s) in
// place and returns the ability score.  For a form other than "1" and "2",
// VA, SA, CP and FP give 0 and AR and CO rescale a table entry of 0; MC, MD
// and FD take the same tables for every form.
double ConvertAR(std::string_view testForm, double& raw);
double ConvertCO(std::string_view testForm, double& raw);
double ConvertVA(std::string_view testForm, double& raw);
double ConvertSA(std::string_view testForm, double& raw);
double ConvertCP(std::string_view testForm, double& raw);
double ConvertFP(std::string_view testForm, double& raw);
double ConvertMC(std::string_view testForm, double& raw);
double ConvertMD(std::string_view testForm, double& first, double& second);
double ConvertFD(std::string_view testForm, double& first, double& second);

}  // namespace zorv
