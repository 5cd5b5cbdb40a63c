/*
 * Checks the occupation table's value rules and counts without a database. It checks how a field
 * value turns into text, which texts count as a job zone, and how OccupationTable counts rows per
 * zone. It also checks that the constructor throws ZorvError on the rows that the database load
 * refuses. Rows are built in memory by Row, and records are numbered from 1.
 */
#include "occupations/occupation_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/error.h"

namespace zorv {
namespace {

TEST(FieldText, TextAsItStandsNumberAsItsShortestDecimal) {
    const struct {
        FieldValue value;
        const char* text;
    } cases[] = {
        {1.0, "1"},
        {1.5, "1.5"},
        {-0.25, "-0.25"},
        {5.0000000000000009, "5.000000000000001"},
        {0.1 + 0.2, "0.30000000000000004"},
        {std::string(" 1"), " 1"},
        {std::string(""), ""},
        {std::monostate{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FieldText(c.value), c.text);
    }
}

TEST(JobZoneText, OnlyTheTextsOneToFive) {
    for (const char* good : {"1", "2", "3", "4", "5"}) {
        EXPECT_TRUE(IsJobZoneText(good)) << good;
    }
    // Only the single characters 1 to 5 pass. A leading zero, padding, a decimal point or a second
    // digit each fail.
    for (const char* bad : {"0", "6", "1.5", " 1", "1 ", "01", "A", "", "10"}) {
        EXPECT_FALSE(IsJobZoneText(bad)) << bad;
    }
}

// Every cell starts at 100.0, which is non-null. Column 0 gets the zone and columns 1 and 2 get
// code and title, so only the zone decides whether the row is accepted.
OccupationRow Row(FieldValue zone) {
    OccupationRow row;
    row.fill(FieldValue(100.0));
    row[0] = std::move(zone);
    row[1] = std::string("11-1011.00");
    row[2] = std::string("Chief Executives");
    return row;
}

TEST(OccupationTable, CountsOccupationsPerZone) {
    const OccupationTable table({Row(1.0), Row(std::string("5")), Row(5.0), Row(2.0)});
    EXPECT_EQ(table.OccupationCount(), 4);
    // A text "5" and a number 5.0 both count as zone 5, giving {zone1: 1, zone2: 1, zone5: 2}.
    EXPECT_EQ(table.ZoneCounts(), (JobZoneCounts{1, 1, 0, 0, 2}));
    // Record 2 is the second row, whose zone is the text "5".
    EXPECT_EQ(table.JobZone(2), 5);
    EXPECT_EQ(table.Cell(4, kTitleColumn), FieldValue(std::string("Chief Executives")));
    EXPECT_EQ(OccupationTable().OccupationCount(), 0);
}

TEST(OccupationTable, RefusesRowsTheLoadWouldRefuse) {
    auto withNull = Row(3.0);
    withNull[11] = std::monostate{};
    // The rows tried are zone 0, zone 1.5, zone text " 1", and a null in column 11 with a good
    // zone. Each one throws at construction.
    for (const auto& row : {Row(0.0), Row(1.5), Row(std::string(" 1")), withNull}) {
        EXPECT_THROW(OccupationTable({row}), ZorvError);
    }
}

}  // namespace
}  // namespace zorv
