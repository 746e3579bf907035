# The client's session, decoder and auto-connector against the simulator, in
# process and as the child process the demo starts.
if(TARGET nimbrel_session AND TARGET nimbrel_decoder AND TARGET nimbrel_autoconnect AND TARGET nimbrel-sim)
    nimbrel_add_test(e2e_sim_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/SimE2ETest.cpp
        LIBS nimbrel_session nimbrel_decoder nimbrel_autoconnect nimbrel_profiles nimbrel_simlib)
    target_compile_definitions(e2e_sim_tests PRIVATE NIMBREL_SIM_PROGRAM="$<TARGET_FILE:nimbrel-sim>")
    add_dependencies(e2e_sim_tests nimbrel-sim)
endif()
