# The handset pictures of the real main window against the simulator.
if(TARGET nimbrel_mainwindow AND TARGET nimbrel_simlib)
    nimbrel_add_test(e2e_handset_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/HandsetE2ETest.cpp
        LIBS nimbrel_mainwindow nimbrel_simlib)
endif()
