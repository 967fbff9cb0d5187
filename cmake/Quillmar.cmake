# Folder conventions: every .cpp of a folder that is not a *_test.cpp belongs to the SDK
# objects; the *_test.cpp files of a folder make one GoogleTest program.

# qm_sdk_sources(DIR): adds DIR's sources (relative to the calling folder) to QmSdkObjects.
function(qm_sdk_sources dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  if(srcs)
    target_sources(QmSdkObjects PRIVATE ${srcs})
  endif()
endfunction()

# qm_test_program(NAME DIR [LIBS...]): one test program from DIR's *_test.cpp files.
function(qm_test_program name dir)
  if(NOT QM_BUILD_TESTS)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name} ${tests})
  target_link_libraries(${name} PRIVATE QmSdkObjects ${ARGN} GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QM_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    QM_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
               TIMEOUT 300)
endfunction()
