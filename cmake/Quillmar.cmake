# Folder conventions. Each folder of the SDK is one OBJECT library (every .cpp that is not a
# *_test.cpp), compiled once: the shared QuillmarLib takes all of them, and the test program of
# a folder links the objects of that folder and of the folders below it, so tests reach
# internal classes and a folder's tests build without the layers above it. The *_test.cpp
# files of a folder make one GoogleTest program.

set_property(GLOBAL PROPERTY QM_SDK_PARTS "")

# qm_sdk_part(NAME DIR [DEPS...]): the library NAME from DIR's sources, linking DEPS.
function(qm_sdk_part name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  # *Registration.cpp files register the folder's services when the shared library loads:
  # they go into QuillmarLib only, so test programs keep registering their own doubles.
  set(registrations ${srcs})
  list(FILTER registrations INCLUDE REGEX "Registration\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "Registration\\.cpp$")
  set_property(GLOBAL APPEND PROPERTY QM_LIBRARY_SOURCES ${registrations})
  if(NOT srcs)
    # A folder whose subsystem has no code yet still takes part in the link.
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PUBLIC QM_BUILDING_SDK)
  target_link_libraries(${name} PUBLIC qm::deps)
  set_property(TARGET ${name} PROPERTY QM_DEPS ${ARGN})
  set_property(GLOBAL APPEND PROPERTY QM_SDK_PARTS ${name})
endfunction()

# qm_sdk_depend(NAME DEPS...): NAME also calls into DEPS, each below it (a second line where the
# reason for one dependency needs saying).
function(qm_sdk_depend name)
  set_property(TARGET ${name} APPEND PROPERTY QM_DEPS ${ARGN})
endfunction()

# qm_sdk_test_links(NAME DEPS...): NAME's test program also links DEPS (layers above NAME that
# its tests drive it in); NAME's own code still may not call them.
function(qm_sdk_test_links name)
  set_property(TARGET ${name} APPEND PROPERTY QM_TEST_LINKS ${ARGN})
endfunction()

# qm_part_closure(OUT NAMES...): NAMES with every part they depend on, each once.
function(qm_part_closure out)
  set(todo ${ARGN})
  set(done "")
  while(todo)
    list(POP_FRONT todo item)
    if(item IN_LIST done)
      continue()
    endif()
    list(APPEND done ${item})
    if(TARGET ${item})
      get_property(deps TARGET ${item} PROPERTY QM_DEPS)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${done} PARENT_SCOPE)
endfunction()

# qm_link_parts(TARGET NAMES...): links the objects of NAMES and of everything below them.
function(qm_link_parts target)
  qm_part_closure(parts ${ARGN})
  foreach(part ${parts})
    if(TARGET ${part})
      get_target_property(type ${part} TYPE)
      if(type STREQUAL "OBJECT_LIBRARY")
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${part}>)
        target_link_libraries(${target} PRIVATE ${part})
        continue()
      endif()
    endif()
    target_link_libraries(${target} PRIVATE ${part})
  endforeach()
endfunction()

# qm_test_program(NAME DIR [WINDOWS] [EXCLUDE regex] [LIBS...]): one test program from DIR's
# *_test.cpp files, less those EXCLUDE matches (another program's tests in the same folder).
# WINDOWS: a window-test program (tests/support/WindowTestSupport.h): its main runs one wx
# application, and each of its tests takes one X display of the pool that scripts/test starts
# (a CTest resource; without a resource spec they share $DISPLAY).
function(qm_test_program name dir)
  if(NOT QM_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 arg "WINDOWS" "EXCLUDE" "")
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
  if(arg_EXCLUDE)
    list(FILTER tests EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  if(NOT tests)
    return()
  endif()
  add_executable(${name} ${tests})
  qm_link_parts(${name} ${arg_UNPARSED_ARGUMENTS})
  set(properties "")
  if(arg_WINDOWS)
    target_link_libraries(${name} PRIVATE qm_window_test_main GTest::gtest GTest::gmock)
    set(properties RESOURCE_GROUPS display:1)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  qm_test_batches(${name} ${properties})
endfunction()

# qm_test_batches(PROGRAM [PROPERTIES...]): PROGRAM's tests in CTest, one test per test suite
# (cmake/QmTestBatches.cmake), listed when CTest starts so that a rebuilt program's new tests
# are seen; each with the leak suppressions and PROPERTIES (key value pairs).
function(qm_test_batches program)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${program}_batches.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${program}_batches_include.cmake")
  set(properties "")
  foreach(item ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp" ${ARGN})
    string(APPEND properties " [==[${item}]==]")
  endforeach()
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS \"$<TARGET_FILE:${program}>\")
  if(NOT EXISTS \"${list_file}\" OR
     NOT \"${list_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${program}>\" OR
     NOT \"${list_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/QmTestBatches.cmake\")
    qm_write_test_batches(${program} \"$<TARGET_FILE:${program}>\"
      \"${CMAKE_CURRENT_BINARY_DIR}\" \"${list_file}\"${properties})
  endif()
  include(\"${list_file}\")
else()
  add_test(${program}_NOT_BUILT ${program}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
