# Shared build settings: warnings as errors everywhere, sanitizers when asked.
function(vesk_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
                                           -Wno-missing-field-initializers)
  # GCC 12 reports std::string copies inlined at -O3 as overlapping (-Wrestrict) where they
  # cannot overlap; a known false positive in its libstdc++, so keep it from failing builds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(VESK_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer
                                            -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
  if(VESK_TSAN)
    target_compile_options(${target} PUBLIC -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=thread)
  endif()
endfunction()

# A platform stand-in library: a shared library of its own (one copy of its state for the
# system, the hosts and the tests), headers under include/.
function(vesk_platform_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  vesk_target_defaults(${target})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  if(ARG_DEPENDS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

# Adds the sources of one subsystem folder to the system library.
function(vesk_system_sources)
  target_sources(vesk PRIVATE ${ARGN})
endfunction()

# One test program from one file: vesk_add_test(tests/core/HeySetStringTest.cpp [LIBS ...]).
# The test name is the file name without extension.
function(vesk_add_test source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  vesk_target_defaults(${name})
  target_link_libraries(${name} PRIVATE vesk_test_support GTest::gtest GTest::gmock
                                        GTest::gtest_main ${ARG_LIBS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VESK_SHARE_DIR=${VESK_SHARE_DIR}")
endfunction()
