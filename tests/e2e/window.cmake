# The whole main window against the simulator on loopback.
nimbrel_add_test(e2e_window_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowE2ETest.cpp
    LIBS nimbrel_mainwindow nimbrel_simlib)
