# The target must fail to build, and fail because a warning was an error (not
# for some other reason, such as a missing header).
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} built although it has a warning:\n${output}")
endif()
# gcc says [-Werror=unused-variable], clang [-Werror,-Wunused-variable].
if(NOT output MATCHES "-Werror[=,]-?W?unused-variable")
  message(FATAL_ERROR "${TARGET} failed, but not on its warning:\n${output}")
endif()
