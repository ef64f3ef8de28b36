# The tests of the Windows build: the engine's unit and world tests, each run under Wine in a
# prefix of its own (scripts/wine-run, CMake's emulator for this build). The tests that drive
# the real program under Wine run from the Linux build (THRIMBLE_WINDOWS_BUILD there).
find_package(GTest REQUIRED)
set(THRIMBLE_TEST_ROOT ${PROJECT_BINARY_DIR}/testrun)
foreach(name LogManagerTest ClockTest PlatformFilesTest ObjectTest WorldManagerTest WorldDifferentialTest EventTest)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE thrimble_game GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    THRIMBLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" THRIMBLE_RUN_DIR="${THRIMBLE_RUN_DIR}"
    THRIMBLE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(workdir ${THRIMBLE_TEST_ROOT}/${name})
  file(MAKE_DIRECTORY ${workdir})
  set(arguments)
  if(name STREQUAL LogManagerTest)
    # These two need Linux itself: its text for EISDIR and its /dev/full.
    set(arguments --gtest_filter=-*AnUnopenableFile*:*AFullDisk*)
  endif()
  add_test(NAME ${name} COMMAND ${name} ${arguments} WORKING_DIRECTORY ${workdir})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "THRIMBLE_NO_MESSAGE_BOX=1")
endforeach()

# Run by the Linux build's Wine pacing test, from the game's unpacked folder.
add_executable(PassSpacingProbe PassSpacingProbe.cpp)
target_link_libraries(PassSpacingProbe PRIVATE thrimble_game)

# The work of a game's passes, against bench/'s Linux build of the same program: run by hand
# from the game's unpacked folder (docs/windows.md, "Figures").
add_executable(GamePassProbe ${PROJECT_SOURCE_DIR}/bench/GamePassProbe.cpp)
target_link_libraries(GamePassProbe PRIVATE thrimble_game thrimble_warnings)

# Run by the Linux build's OpenAL test (THRIMBLE_OPENAL_WINE_SCENARIO there): its scenarios of
# OpenAL calls played on the OpenAL32.dll of the libraries' prefix, under Wine.
find_library(THRIMBLE_OPENAL_IMPORT NAMES libOpenAL32.dll.a REQUIRED)
find_path(THRIMBLE_OPENAL_INCLUDE AL/al.h REQUIRED)
add_executable(OpenAlScenario openal/OpenAlScenario.cpp)
target_include_directories(OpenAlScenario PRIVATE ${THRIMBLE_OPENAL_INCLUDE})
target_link_libraries(OpenAlScenario PRIVATE ${THRIMBLE_OPENAL_IMPORT} thrimble_warnings)

# Run by the Linux build's Wine test of the command line: starts thrimble.exe as cmd.exe starts
# a program of the desktop, without standard handles.
add_executable(ConsoleParent ConsoleParent.cpp)
target_link_options(ConsoleParent PRIVATE -municode)
target_link_libraries(ConsoleParent PRIVATE thrimble_warnings)
