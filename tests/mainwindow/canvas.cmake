nimbrel_add_test(ScreenCanvasTest
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScreenCanvasTest.cpp
    LIBS nimbrel_canvas)
nimbrel_add_test(ScreenshotTest
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScreenshotTest.cpp
    LIBS nimbrel_canvas)
