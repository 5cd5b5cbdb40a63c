# Turns scoring/data/norm-tables.txt into constant C++ data.
#   cmake -DINPUT=<norm-tables.txt> -DOUTPUT=<norm_tables_data.cpp> -P GenerateNormTables.cmake
# Each line is "<name> <first-index> <value> ..." with one value per index of
# the table's range; blank lines and "#" lines are skipped.  Every table must
# be there once, cover its range exactly, hold 16-bit whole numbers and never
# fall.  A malformed file stops the build with the line that is wrong.

cmake_minimum_required(VERSION 3.25)

# Name, first index and last index of every table, in the order of the
# generated array (the order of NormTableId).
set(tables
  "AR.1 1 18" "AR.2 1 18"
  "CO.1 -4 40" "CO.2 -2 40"
  "VA.1 1 19" "VA.2 1 19"
  "SA.1 1 20" "SA.2 1 20"
  "CP.1 -8 90" "CP.2 -10 90"
  "FP.1 -2 42" "FP.2 -5 42"
  "MC 18 130"
  "MD.first 1 144" "MD.second 1 144"
  "FD.first 1 50" "FD.second 1 50")
set(names "")
foreach(table IN LISTS tables)
  separate_arguments(fields UNIX_COMMAND "${table}")
  list(GET fields 0 name)
  list(GET fields 1 first)
  list(GET fields 2 last)
  list(APPEND names "${name}")
  set(first_${name} ${first})
  set(last_${name} ${last})
endforeach()

file(STRINGS "${INPUT}" lines)
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(STRIP "${line}" stripped)
  if(stripped STREQUAL "" OR stripped MATCHES "^#")
    continue()
  endif()
  set(where "${INPUT}:${line_number}")
  string(REGEX MATCHALL "[^ \t]+" tokens "${stripped}")
  list(LENGTH tokens token_count)
  if(token_count LESS 3)
    message(FATAL_ERROR "${where}: expected '<name> <first-index> <value> ...', got '${line}'")
  endif()
  list(POP_FRONT tokens name first)
  if(NOT name IN_LIST names)
    string(REPLACE ";" " " known "${names}")
    message(FATAL_ERROR "${where}: unknown table '${name}'; the tables are ${known}")
  endif()
  if(DEFINED values_${name})
    message(FATAL_ERROR "${where}: a second table ${name}")
  endif()
  if(NOT first STREQUAL "${first_${name}}")
    message(FATAL_ERROR "${where}: table ${name} starts at index '${first}'; it starts at ${first_${name}}")
  endif()
  math(EXPR expected "${last_${name}} - ${first_${name}} + 1")
  list(LENGTH tokens count)
  if(NOT count EQUAL expected)
    message(FATAL_ERROR "${where}: table ${name} has ${count} values; indices ${first_${name}} to ${last_${name}} need ${expected}")
  endif()
  set(index ${first})
  set(previous "")
  set(values "")
  foreach(value IN LISTS tokens)
    if(NOT value MATCHES "^-?[0-9]+$")
      message(FATAL_ERROR "${where}: the value '${value}' at index ${index} of ${name} is not a whole number")
    endif()
    # Leading zeros removed and the length bounded before any arithmetic.
    string(REGEX REPLACE "^(-?)0+([0-9])" "\\1\\2" value "${value}")
    string(LENGTH "${value}" length)
    if(length GREATER 6 OR value LESS -32768 OR value GREATER 32767)
      message(FATAL_ERROR "${where}: the value ${value} at index ${index} of ${name} is outside -32768 to 32767")
    endif()
    if(NOT previous STREQUAL "" AND value LESS previous)
      message(FATAL_ERROR "${where}: table ${name} falls from ${previous} to ${value} at index ${index}")
    endif()
    set(previous ${value})
    list(APPEND values ${value})
    math(EXPR index "${index} + 1")
  endforeach()
  set(values_${name} "${values}")
endforeach()

set(arrays "")
set(entries "")
set(number 0)
foreach(name IN LISTS names)
  if(NOT DEFINED values_${name})
    message(FATAL_ERROR "${INPUT}: the table ${name} is missing")
  endif()
  string(REPLACE ";" ", " list "${values_${name}}")
  list(LENGTH values_${name} count)
  string(APPEND arrays "constexpr std::int16_t kValues${number}[${count}] = {${list}};\n")
  string(APPEND entries "    {\"${name}\", ${first_${name}}, kValues${number}},\n")
  math(EXPR number "${number} + 1")
endforeach()

set(content "// Generated from ${INPUT} by GenerateNormTables.cmake; do not edit.
#include \"scoring/norm_tables.h\"

namespace zorv::generated {
namespace {

${arrays}
}  // namespace

constinit const NormTable kNormTables[kNormTableCount] = {
${entries}};

}  // namespace zorv::generated
")
file(WRITE "${OUTPUT}.tmp" "${content}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
