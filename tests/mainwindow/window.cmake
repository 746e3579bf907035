# The program's window and its small cores: key map, keyboard operation,
# number paste.
nimbrel_add_test(mainwindow_core_tests
    SOURCES KeyMapTest.cpp NumberPasteTest.cpp
    LIBS nimbrel_mainwindow_core)
target_compile_definitions(mainwindow_core_tests PRIVATE
    NIMBREL_DEFAULT_KEYMAP="${PROJECT_SOURCE_DIR}/src/mainwindow/Nimbrel.ini")

nimbrel_add_test(mainwindow_tests
    SOURCES MainWindowTestFixture.h MainWindowStartTest.cpp MainWindowSessionTest.cpp
    LIBS nimbrel_mainwindow)

# The windows' texts at this machine's fonts, at scale factor 1 and 2.
nimbrel_add_test(text_fit_tests
    SOURCES TextFitTest.cpp MainWindowTestFixture.h
    LIBS nimbrel_mainwindow)
add_test(NAME text_fit_tests_scale2 COMMAND text_fit_tests)
set_tests_properties(text_fit_tests_scale2 PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2")
