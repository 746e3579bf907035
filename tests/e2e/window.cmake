# The whole main window against the simulator on loopback.
nimbrel_add_test(e2e_window_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowE2ETest.cpp ${CMAKE_CURRENT_LIST_DIR}/ReconnectE2ETest.cpp
    LIBS nimbrel_mainwindow nimbrel_simlib)

# The program's command line: the real executable against the simulator.
nimbrel_add_test(e2e_command_line_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommandLineE2ETest.cpp
    LIBS nimbrel_profiles nimbrel_simlib)
target_compile_definitions(e2e_command_line_tests PRIVATE
    NIMBREL_PROGRAM="$<TARGET_FILE:nimbrel>"
    NIMBREL_VERSION="${PROJECT_VERSION}"
    NIMBREL_DEFAULT_KEYMAP="${PROJECT_SOURCE_DIR}/src/mainwindow/Nimbrel.ini")
add_dependencies(e2e_command_line_tests nimbrel)
