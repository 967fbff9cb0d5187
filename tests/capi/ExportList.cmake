# Compares the qmr names that a shared library exports with the functions that the C API header
# declares (QM_EXPORT ... name(...)): a declared function the library lacks, or an exported one
# the header does not declare, fails the check.
#   cmake -DHEADER=<header> -DLIBRARY=<library> -DNM=<nm> -P ExportList.cmake
#   cmake -DHEADER=<header> -DSYMBOLS=<file of nm -D lines> -P ExportList.cmake
if(DEFINED SYMBOLS)
  file(READ "${SYMBOLS}" listing)
else()
  execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}" OUTPUT_VARIABLE listing
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not list the exports of ${LIBRARY}: ${errors}")
  endif()
endif()
# "<address> <kind> <name>"; an undefined name has no address.
string(REGEX MATCHALL "[0-9a-fA-F]+ [A-Za-z] qmr[A-Za-z0-9_]*" exported "${listing}")
list(TRANSFORM exported REPLACE "^[0-9a-fA-F]+ [A-Za-z] " "")
list(REMOVE_DUPLICATES exported)

file(READ "${HEADER}" text)
# Comments and preprocessor lines name functions without declaring them.
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
string(REGEX REPLACE "//[^\n]*" "" text "${text}")
string(REGEX REPLACE "(^|\n)[ \t]*#[^\n]*" "\n" text "${text}")
string(REGEX MATCHALL "QM_EXPORT[^;(]*\\(" declarations "${text}")
set(declared "")
foreach(declaration IN LISTS declarations)
  if(declaration MATCHES "(qmr[A-Za-z0-9_]*)[ \t\r\n]*\\($")
    list(APPEND declared "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES declared)
if(NOT declared)
  message(FATAL_ERROR "no QM_EXPORT declaration found in ${HEADER}")
endif()

set(missing ${declared})
list(REMOVE_ITEM missing ${exported})
set(extra ${exported})
list(REMOVE_ITEM extra ${declared})
list(SORT missing)
list(SORT extra)
if(missing OR extra)
  list(JOIN missing " " missingText)
  list(JOIN extra " " extraText)
  # On one line, unwrapped, for the reader and the check's own test.
  message(NOTICE "export check: declared but not exported: [${missingText}], "
                 "exported but not declared: [${extraText}]")
  message(FATAL_ERROR "the library's qmr exports differ from ${HEADER}")
endif()
list(LENGTH declared count)
message(STATUS "export check: ${count} qmr functions declared and exported")
