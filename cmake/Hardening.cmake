# Debian's build flags (dpkg-buildflags with every hardening feature on): fortified libc calls,
# the stack protector, format checks, read-only relocations bound at start. The program parses
# what comes from the network, and the package is built this way. The build type keeps choosing
# the optimisation and the debugging information. Debug builds go without (at -O0 the libc calls
# cannot be fortified), and so do the fuzz builds (the sanitizers check more, and fortified calls
# would hide faults from them).
if(QV_FUZZ OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()
find_program(QV_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QV_DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags (Debian: dpkg-dev) is missing: the build is not hardened")
  return()
endif()
# The flags as dpkg-buildflags gives them for this tree (it maps the source folder to "." in the
# debugging information), less -g and -O.
function(qv_debian_flags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${QV_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g|O.?)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()
qv_debian_flags(CPPFLAGS qv_cppflags)
qv_debian_flags(CFLAGS qv_cflags)
qv_debian_flags(CXXFLAGS qv_cxxflags)
qv_debian_flags(LDFLAGS qv_ldflags)
add_compile_options(${qv_cppflags} "$<$<COMPILE_LANGUAGE:C>:${qv_cflags}>" "$<$<COMPILE_LANGUAGE:CXX>:${qv_cxxflags}>")
add_link_options(${qv_ldflags})
