# The tests of the Windows build (cmake/mingw-w64.cmake): the Qt-free tests
# that do not need POSIX devices, files or pseudo-terminals, and the Win32
# tests of the platform layer. Each program is one ctest entry, run through
# CMAKE_CROSSCOMPILING_EMULATOR (Wine), so that Wine starts once a program.

# GoogleTest from its sources, with the cross compiler and without the
# project's warning options (they are for the project's code).
if(NOT TARGET gtest_main)
  get_directory_property(project_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VANTREL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${project_options}")
endif()

include_directories(${CMAKE_SOURCE_DIR})

# Tests of the core that reach POSIX devices, files, folders or
# pseudo-terminals: the Win32 tests stand in for them.
set(posix_only_tests
  platform/CrashSafeWriteTest.cpp
  platform/DeviceWatcherTest.cpp
  platform/PortMapTest.cpp
  platform/PosixSerialLineTest.cpp
  platform/PtyWritesTest.cpp
  platform/SettingsStoreTest.cpp
  platform/TextFileTest.cpp
  serial/ListSerialPortsTest.cpp
  serial/PtyServerDeadClientTest.cpp
  serial/SimulatorTest.cpp
)
file(GLOB core_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/serial/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/*.cpp)
foreach(test ${posix_only_tests})
  list(REMOVE_ITEM core_sources ${CMAKE_CURRENT_SOURCE_DIR}/${test})
endforeach()
file(GLOB win_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/win/*.cpp)

add_executable(core_tests ${core_sources} ${win_sources})
target_link_libraries(core_tests PRIVATE vantrel_core gtest_main)
add_test(NAME win.core_tests COMMAND core_tests)

# The drivers, the building-network codecs and the model bindings against
# their simulators: the same tests as on Linux, but for the journal's and
# those that point the settings file elsewhere (POSIX files and folders).
file(GLOB device_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/devices/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/netproto/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/models/*.cpp)
list(REMOVE_ITEM device_sources ${CMAKE_CURRENT_SOURCE_DIR}/models/EskarBindingsTest.cpp)
add_executable(device_tests ${device_sources})
target_link_libraries(device_tests PRIVATE vantrel_core gtest_main)
add_test(NAME win.device_tests COMMAND device_tests)
