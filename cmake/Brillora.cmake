# Shared build settings and helpers.

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

# Warnings for our own code only (targets call brillora_warnings). -Wshadow
# catches a local or parameter hiding a member; clang's -Wshadow-field also
# catches a field hiding a base class's field of the same name (gcc has no
# such warning).
function(brillora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wshadow-field)
  endif()
endfunction()

# Never -ffast-math: signed zeros and NaN handling are behaviour in the model.
if(BRILLORA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
elseif(BRILLORA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT BRILLORA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "BRILLORA_SANITIZE must be empty, address or thread")
endif()

# Aggregate targets that the sanitizer builds compile: only the tests meant for them.
add_custom_target(asan_tests)
add_custom_target(tsan_tests)

# brillora_test(name SOURCES ... LIBS ... [ASAN] [TSAN] [ENV var=value ...])
#   A GoogleTest executable registered with CTest. ASAN / TSAN add it to the
#   tests that the sanitizer builds run (labels asan / tsan).
function(brillora_test name)
  cmake_parse_arguments(T "ASAN;TSAN" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  brillora_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  # Tests that render only to drive a protocol use small pictures under a
  # sanitizer (tests/base/TestBuild.h).
  if(NOT BRILLORA_SANITIZE STREQUAL "")
    target_compile_definitions(${name} PRIVATE BRILLORA_SANITIZED_BUILD=1)
  endif()
  # One label word (gtest_discover_tests splits a label list apart); the
  # sanitizer passes select by regular expression: ctest -L asan / -L tsan.
  set(labels unit)
  if(T_ASAN)
    string(APPEND labels "-asan")
    add_dependencies(asan_tests ${name})
  endif()
  if(T_TSAN)
    string(APPEND labels "-tsan")
    add_dependencies(tsan_tests ${name})
  endif()
  set(props LABELS "${labels}")
  if(T_ENV)
    list(APPEND props ENVIRONMENT "${T_ENV}")
  endif()
  gtest_discover_tests(${name} PROPERTIES ${props} DISCOVERY_TIMEOUT 120)
endfunction()

# brillora_library(name DIRS dir... [LIBS lib...] [PRIVATE_LIBS lib...])
#   A static library of every .cpp in the given folders (relative to the
#   current source dir), found at configure time, so adding a file needs no
#   CMake edit. Headers are included from the repository root: "model/Tier.h".
function(brillora_library name)
  cmake_parse_arguments(L "" "" "DIRS;LIBS;PRIVATE_LIBS" ${ARGN})
  set(sources)
  foreach(d ${L_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    brillora_warnings(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${L_LIBS} Threads::Threads)
    if(L_PRIVATE_LIBS)
      target_link_libraries(${name} PRIVATE ${L_PRIVATE_LIBS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${L_LIBS} Threads::Threads)
  endif()
  brillora_layer_library(${name})
endfunction()

# The layer checks: the link graph at configure time, the includes on every
# build that changed a source file (target layer_includes, part of all).
function(brillora_check_layers)
  brillora_check_library_links()
  set(globs)
  foreach(entry ${BRILLORA_LAYERS})
    string(REGEX REPLACE "=.*" "" layer ${entry})
    list(APPEND globs ${PROJECT_SOURCE_DIR}/${layer}/*.h ${PROJECT_SOURCE_DIR}/${layer}/*.cpp)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  set(stamp ${PROJECT_BINARY_DIR}/layer-includes.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake ${PROJECT_SOURCE_DIR}/cmake/Layers.cmake
    COMMENT "Checking that includes point down the layers"
    VERBATIM)
  add_custom_target(layer_includes ALL DEPENDS ${stamp})
endfunction()

# brillora_test_dir(name [ASAN] [TSAN] LIBS ... [PATTERN glob])
#   One test executable of every *_test.cpp in the current folder.
function(brillora_test_dir name)
  cmake_parse_arguments(T "ASAN;TSAN" "PATTERN" "LIBS;ENV" ${ARGN})
  if(NOT T_PATTERN)
    set(T_PATTERN "*_test.cpp")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${T_PATTERN})
  if(NOT sources)
    return()
  endif()
  set(flags)
  if(T_ASAN)
    list(APPEND flags ASAN)
  endif()
  if(T_TSAN)
    list(APPEND flags TSAN)
  endif()
  brillora_test(${name} ${flags} SOURCES ${sources} LIBS ${T_LIBS} ENV ${T_ENV})
endfunction()
