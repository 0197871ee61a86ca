# Read by ctest after the unit tests are discovered (core_tests_TESTS lists
# them): the cases that time how soon Ctrl-C stops a computation also carry
# the latency label, which the runs under valgrind leave out.
foreach(test IN LISTS core_tests_TESTS)
  if(test MATCHES "\\.StopsARunningComputationPromptly/")
    set_tests_properties("${test}" PROPERTIES LABELS "unit;latency")
  endif()
endforeach()
