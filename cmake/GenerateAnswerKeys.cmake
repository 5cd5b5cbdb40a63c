# Turns scoring/data/answer-keys.txt into constant C++ data.
#   cmake -DINPUT=<answer-keys.txt> -DOUTPUT=<answer_keys_data.cpp> -P GenerateAnswerKeys.cmake
# Each line is "<form> <part> <digits>"; blank lines and "#" lines are skipped.
# A malformed file stops the build with the line that is wrong.

cmake_minimum_required(VERSION 3.25)

file(STRINGS "${INPUT}" lines)
set(item_counts 18 19 20 40 90 42)
set(seen "")
set(entries "")
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(STRIP "${line}" stripped)
  if(stripped STREQUAL "" OR stripped MATCHES "^#")
    continue()
  endif()
  if(NOT stripped MATCHES "^([12]) ([1-6]) ([0-9]+)$")
    message(FATAL_ERROR "${INPUT}:${line_number}: expected '<form 1-2> <part 1-6> <digits>', got '${line}'")
  endif()
  set(form "${CMAKE_MATCH_1}")
  set(part "${CMAKE_MATCH_2}")
  set(digits "${CMAKE_MATCH_3}")
  math(EXPR index "${part} - 1")
  list(GET item_counts ${index} expected)
  string(LENGTH "${digits}" length)
  if(NOT length EQUAL expected)
    message(FATAL_ERROR "${INPUT}:${line_number}: the key of form ${form} part ${part} has ${length} digits; the part has ${expected} items")
  endif()
  if("${form}-${part}" IN_LIST seen)
    message(FATAL_ERROR "${INPUT}:${line_number}: a second key for form ${form} part ${part}")
  endif()
  list(APPEND seen "${form}-${part}")
  string(APPEND entries "    {${form}, ${part}, \"${digits}\"},\n")
endforeach()
list(LENGTH seen key_count)
if(NOT key_count EQUAL 12)
  message(FATAL_ERROR "${INPUT}: ${key_count} keys; every part of both forms needs one (12)")
endif()

set(content "// Generated from ${INPUT} by GenerateAnswerKeys.cmake; do not edit.
#include \"scoring/answer_keys_data.h\"

namespace zorv::generated {

const AnswerKeyEntry kAnswerKeyEntries[12] = {
${entries}};

}  // namespace zorv::generated
")
file(WRITE "${OUTPUT}.tmp" "${content}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
