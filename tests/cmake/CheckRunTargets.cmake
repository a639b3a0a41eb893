# The targets scripts/run.sh builds compile nothing of the tests, benchmarks
# or fuzzers. The targets are read from the script, so the two cannot drift.
file(STRINGS ${RUN_SCRIPT} build_lines REGEX "cmake --build .* --target ")
list(LENGTH build_lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${RUN_SCRIPT} should build with one 'cmake --build ... --target ...' line, "
                      "found ${count}")
endif()
string(REGEX REPLACE ".*--target +" "" targets "${build_lines}")
separate_arguments(targets UNIX_COMMAND "${targets}")
execute_process(
  COMMAND ${NINJA} -C ${BUILD} -t commands ${targets}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE commands
  ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ninja cannot list the commands of ${targets}: ${error}")
endif()
# Objects of the targets defined in those folders land in the same folders
# of the build tree.
string(REGEX MATCHALL "-o (tests|bench|fuzz)/[^ ]+" extra "${commands}")
if(extra)
  list(JOIN extra "\n" extra)
  message(FATAL_ERROR "building ${targets} also builds:\n${extra}")
endif()
if(NOT commands MATCHES "-o vantrel ")
  message(FATAL_ERROR "ninja listed no link of the window for ${targets}:\n${commands}")
endif()
