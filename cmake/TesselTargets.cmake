# Helpers that keep the build files small: every folder of code becomes one library made of the
# .cpp files it holds, so adding a class never needs a change here.

set(TESSEL_ROOT ${CMAKE_SOURCE_DIR})

function(tessel_compile_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  # GCC 12, when it optimises, raises false -Wrestrict warnings inside libstdc++'s own
  # std::string operator+ (a literal joined to a temporary string: the insert at position 0 is
  # taken to overlap). The flagged copies are the standard library's and correct; the warning
  # stays on in unoptimised builds and with every other compiler.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
  endif()
  if(TESSEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(TESSEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# tessel_library(<name> <folder> [DEPS <targets>...])
# A static library of every .cpp below <folder>; an interface library while the folder is empty.
function(tessel_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${TESSEL_ROOT}/${folder}/*.cpp)
  set_property(GLOBAL APPEND PROPERTY TESSEL_LIBRARIES ${name})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${TESSEL_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    tessel_compile_options(${name})
    if(TESSEL_FUZZ)
      # Coverage feedback from the code under test: the fuzz targets link libFuzzer itself.
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${TESSEL_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# tessel_tests(<name> <folder> LIBS <targets>...)
# One GoogleTest program of every .cpp below tests/<folder>; nothing while the folder is empty.
function(tessel_tests name folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${TESSEL_ROOT}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tessel_test_support GTest::gmock GTest::gtest_main)
  tessel_compile_options(${name})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${TESSEL_ROOT}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "TESSEL_SOURCE_DIR=${TESSEL_ROOT};LC_ALL=C.UTF-8")
endfunction()
