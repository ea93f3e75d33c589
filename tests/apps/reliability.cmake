# Reliability under faults and hostile input: starts run side by side or killed, failing writes,
# hostile names and input, memory over long runs. Some tests mount file systems in a private
# mount namespace and trace their children, which needs root; they skip where refused.
vintaro_test(reliability_test vintaro_driver vintaro_stats_driver)
vintaro_add_gtest(reliability_test PROPERTIES TIMEOUT 600)

# The memory soak at full length: 100,000 optimal solves.
add_test(NAME reliability_soak_long COMMAND reliability_test --gtest_filter=Memory.*)
set_tests_properties(reliability_soak_long PROPERTIES ENVIRONMENT "VINTARO_SOAK_SOLVES=100000"
                     LABELS long TIMEOUT 7200)
