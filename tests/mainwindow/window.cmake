# The program's window and its small cores: key map, keyboard operation,
# number paste.
nimbrel_add_test(mainwindow_core_tests
    SOURCES KeyMapTest.cpp NumberPasteTest.cpp ReconnectorTest.cpp
    LIBS nimbrel_mainwindow_core)
target_compile_definitions(mainwindow_core_tests PRIVATE
    NIMBREL_DEFAULT_KEYMAP="${PROJECT_SOURCE_DIR}/src/mainwindow/Nimbrel.ini")

nimbrel_add_test(mainwindow_tests
    SOURCES MainWindowTestFixture.h MainWindowStartTest.cpp MainWindowSessionTest.cpp
    LIBS nimbrel_mainwindow)
