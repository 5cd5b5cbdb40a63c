# Builds Report.dot and Report.dotm from the flat ODF source in this folder.
#   cmake -DSOURCE_DIR=<this folder> -DWORK_DIR=<scratch folder> -DOUTPUT_DIR=<program folder>
#         -DSOFFICE=<soffice> -P BuildReportTemplates.cmake
#
# The rows of the job-zone tables are filled in from zone_row.xml, then
# LibreOffice converts the document to a Word 97-2003 template (.dot) and to a
# Word 2007 template (.dotx).  LibreOffice writes no macro-enabled template,
# so the .dotx is repackaged as .dotm: the same parts, with the main part's
# content type changed to that of a macro-enabled template.
cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE_DIR WORK_DIR OUTPUT_DIR SOFFICE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "BuildReportTemplates.cmake needs -D${variable}=...")
  endif()
endforeach()

file(READ "${SOURCE_DIR}/zone_row.xml" row_template)
file(READ "${SOURCE_DIR}/zone_columns.xml" ZONE_COLUMNS)
foreach(zone RANGE 1 5)
  set(rows "")
  foreach(rank RANGE 1 25)
    string(REPLACE "@ZONE@" "${zone}" row "${row_template}")
    string(REPLACE "@RANK@" "${rank}" row "${row}")
    string(APPEND rows "    ${row}")
  endforeach()
  set(ZONE_ROWS_${zone} "${rows}")
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}/out" "${WORK_DIR}/dotm")
file(MAKE_DIRECTORY "${WORK_DIR}/out" "${WORK_DIR}/dotm" "${OUTPUT_DIR}")
configure_file("${SOURCE_DIR}/Report.fodt.in" "${WORK_DIR}/Report.fodt" @ONLY)

# A profile of its own, so that a running office of the user's is never asked
# to do the conversion.
set(profile "${WORK_DIR}/office-profile")
string(REPLACE "%" "%25" profile_url "${profile}")
string(REPLACE " " "%20" profile_url "${profile_url}")
foreach(conversion "dot:MS Word 97 Vorlage" "dotx:MS Word 2007 XML Template")
  execute_process(
    COMMAND "${SOFFICE}" "-env:UserInstallation=file://${profile_url}" --headless --norestore
            --nologo --nolockcheck --convert-to "${conversion}" --outdir "${WORK_DIR}/out"
            "${WORK_DIR}/Report.fodt"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  string(REGEX REPLACE ":.*" "" extension "${conversion}")
  if(NOT result EQUAL 0 OR NOT EXISTS "${WORK_DIR}/out/Report.${extension}")
    message(FATAL_ERROR "LibreOffice could not convert the report template to .${extension} "
                        "(exit status ${result}):\n${output}")
  endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${WORK_DIR}/out/Report.dotx"
                WORKING_DIRECTORY "${WORK_DIR}/dotm" RESULT_VARIABLE result)
set(content_types "${WORK_DIR}/dotm/[Content_Types].xml")
if(NOT result EQUAL 0 OR NOT EXISTS "${content_types}")
  message(FATAL_ERROR "Cannot unpack ${WORK_DIR}/out/Report.dotx")
endif()
file(READ "${content_types}" types)
set(template_type "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml")
set(macro_template_type "application/vnd.ms-word.template.macroEnabledTemplate.main+xml")
string(FIND "${types}" "${template_type}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "Report.dotx does not declare a Word template part:\n${types}")
endif()
string(REPLACE "${template_type}" "${macro_template_type}" types "${types}")
file(WRITE "${content_types}" "${types}")
file(GLOB parts RELATIVE "${WORK_DIR}/dotm" "${WORK_DIR}/dotm/*")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E tar cf "${WORK_DIR}/out/Report.dotm" --format=zip ${parts}
  WORKING_DIRECTORY "${WORK_DIR}/dotm" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Cannot pack ${WORK_DIR}/out/Report.dotm")
endif()

file(COPY_FILE "${WORK_DIR}/out/Report.dot" "${OUTPUT_DIR}/Report.dot")
file(COPY_FILE "${WORK_DIR}/out/Report.dotm" "${OUTPUT_DIR}/Report.dotm")
