# Read by ctest after the helper's listed tests. A kill case is one whole run
# and a fixed number of rounds, each at most a start, a run and a tenth, and
# a recovery: well under ten minutes even under the sanitizers on a loaded
# machine.
foreach(name IN LISTS test_HostsHelper_TESTS)
  if(name MATCHES "KilledAtAnyMomentLeavesTheOldFileOrTheNew")
    set_tests_properties("${name}" PROPERTIES TIMEOUT 600)
  endif()
endforeach()
