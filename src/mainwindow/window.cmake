# The main window and its widget-free cores.
add_library(nimbrel_mainwindow_core STATIC
    KeyMap.cpp KeyMap.h
    KeyMapKeyboard.cpp KeyMapKeyboard.h
    NumberPaste.cpp NumberPaste.h)
target_include_directories(nimbrel_mainwindow_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(nimbrel_mainwindow_core PUBLIC nimbrel_platform nimbrel_socket Qt6::Core)

# The default key map lives beside the executable, where the program reads it.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/Nimbrel.ini
               ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Nimbrel.ini COPYONLY)
