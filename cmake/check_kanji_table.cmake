# Fails when the Kanji table is not exactly what its generator writes:
# cmake -DPYTHON=<python3> -DSCRIPT=<generate_kanji_table.py> -DTABLE=<kanji_table.cpp>
#       -DWRITTEN=<a file to write> -P check_kanji_table.cmake
# The table is written once and kept in the sources; a hand edit or a changed generator shows here.
if(NOT PYTHON)
  message(FATAL_ERROR "python3 was not found; it writes the Kanji table to compare with")
endif()
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${WRITTEN} RESULT_VARIABLE Result OUTPUT_QUIET)
if(NOT Result EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed: ${Result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${TABLE} ${WRITTEN} RESULT_VARIABLE Different)
if(NOT Different EQUAL 0)
  message(FATAL_ERROR "${TABLE} differs from what ${SCRIPT} writes (${WRITTEN}); run the script")
endif()
