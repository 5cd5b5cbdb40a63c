// Fixed columns of an examinee record (1-based, as the scanner writes them).
#pragma once

#include <cstddef>

namespace zorv::record {

struct Field {
    std::size_t start;
    std::size_t width;
};

inline constexpr Field kBooklet1{41, 8};
inline constexpr Field kLastName{49, 13};
inline constexpr Field kFirstName{62, 10};
inline constexpr Field kMiddleInitial{72, 1};
inline constexpr Field kTestForm{73, 1};
inline constexpr Field kId{79, 9};
inline constexpr Field kTestMonth{90, 2};
inline constexpr Field kTestDay{92, 2};
inline constexpr Field kYearTens{94, 1};
inline constexpr Field kYearUnits{95, 1};
inline constexpr Field kBooklet2{354, 8};

// The five psychomotor values, in `RawScores` order (entries 7 to 11).
inline constexpr Field kPsychomotor[5] = {{108, 3}, {111, 3}, {114, 3}, {117, 2}, {119, 2}};

// The responses of test parts 1 to 6, one character per item.
inline constexpr Field kPartResponses[6] = {{125, 18}, {143, 19}, {162, 20},
                                            {182, 40}, {222, 90}, {312, 42}};

// A record that holds every field is at least this long.
inline constexpr std::size_t kFullRecordLength = 361;

}  // namespace zorv::record
