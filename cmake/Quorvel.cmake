# Helpers shared by the folders' CMakeLists.

# qv_library(NAME SOURCES ... [QT]) : one static library per subsystem folder.
function(qv_library name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# qv_test(NAME SOURCES ... LINKS ...) : one test program per tested folder, run through CTest.
# Every test runs headless; the shared test main installs the strict dialog hooks. The test list
# is read when the tests run, and a program of Qt's size, loaded beside other work (or under the
# sanitizers), can take longer to list its tests than CMake's default of 5 s.
function(qv_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qv_test_main ${ARG_LINKS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# qv_fuzzer(NAME SOURCE LINKS ...) : a libFuzzer target, built only with QV_FUZZ. Name it
# fuzz_<what>; its seed corpus is the folder fuzz/corpus/<what>/ beside the source. test.sh runs
# every fuzz_* program over its corpus and a bounded number of fresh inputs.
function(qv_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE" "LINKS" ${ARGN})
  if(NOT QV_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCE})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
endfunction()

# qv_embed_bytes(FILE OUT) : a file's bytes as the items of a C array ("0x3c,0x21,...") into the
# variable OUT, to be compiled in through configure_file; a change of the file configures again.
function(qv_embed_bytes file out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()
