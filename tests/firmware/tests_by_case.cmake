# Writes one CTest test per case of the sample firmware's simulation. The tests of a case check
# one run of the simulated board that the test binary makes once per process, so a case's tests
# run together in one process rather than one process (and one run) per test.
#
# cmake -D BINARY=... -D PREFIX=... -D OUTPUT=... -D WORKING_DIRECTORY=... -P tests_by_case.cmake
execute_process(COMMAND "${BINARY}" --gtest_list_tests "--gtest_filter=${PREFIX}/*"
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${BINARY} --gtest_list_tests failed (${result}): ${listing}")
endif()

# The listing's test lines are indented: "  Behaviour/Case  # GetParam() = Case".
string(REGEX MATCHALL "\n  [^ \n]+/[^ \n/]+" tests "${listing}")
set(cases)
foreach(test IN LISTS tests)
    string(REGEX REPLACE ".*/" "" case "${test}")
    list(APPEND cases "${case}")
endforeach()
list(REMOVE_DUPLICATES cases)
if(NOT cases)
    message(FATAL_ERROR "${BINARY} lists no tests under ${PREFIX}/")
endif()

set(content "")
foreach(case IN LISTS cases)
    set(name "${PREFIX}.${case}")
    string(APPEND content
        "add_test([==[${name}]==] [==[${BINARY}]==] [==[--gtest_filter=${PREFIX}/*/${case}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES LABELS simulation TIMEOUT 120 "
        "WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==])\n")
endforeach()
file(WRITE "${OUTPUT}" "${content}")
