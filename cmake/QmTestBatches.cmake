# Run by CTest before the tests (through the TEST_INCLUDE_FILES that qm_test_batches sets): lists
# a GoogleTest program's tests and writes one CTest test per test suite, each a run of the
# program over that suite alone. A process per suite instead of per test: the program's start
# (a wx application, a V8 platform) is paid once a suite, and a failing test is still named by
# GoogleTest's "[  FAILED  ]" lines in the test's output.

# qm_write_test_batches(PROGRAM EXECUTABLE WORKING_DIR OUT PROPERTIES...): OUT holds the
# add_test calls for the suites of EXECUTABLE, named "PROGRAM.Suite", each with PROPERTIES and a
# time limit that grows with the suite's number of tests.
function(qm_write_test_batches program executable working_dir out)
  execute_process(COMMAND "${executable}" --gtest_list_tests
                  WORKING_DIRECTORY "${working_dir}" TIMEOUT 60
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${executable} --gtest_list_tests failed (${result}):\n${listing}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" listing "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS listing)
    if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_")
        set(suite "")
      endif()
    elseif(suite AND line MATCHES "^  ([^ ]+)" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
      if(NOT DEFINED count_${suite})
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
      endif()
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endforeach()
  set(script "")
  foreach(suite IN LISTS suites)
    # A bound against a hang only: every test's own waits are bounded well below it.
    math(EXPR limit "600 + 120 * ${count_${suite}}")
    set(name "${program}.${suite}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${executable}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==]"
      " TIMEOUT ${limit} LABELS [==[${program}]==]")
    set(properties ${ARGN})
    while(properties)
      list(POP_FRONT properties key value)
      string(APPEND script " ${key} [==[${value}]==]")
    endwhile()
    string(APPEND script ")\n")
  endforeach()
  file(WRITE "${out}" "${script}")
endfunction()
