# The main window and its widget-free cores.
add_library(nimbrel_mainwindow_core STATIC
    ${CMAKE_CURRENT_LIST_DIR}/KeyMap.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyMap.h
    ${CMAKE_CURRENT_LIST_DIR}/KeyMapKeyboard.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyMapKeyboard.h
    ${CMAKE_CURRENT_LIST_DIR}/NumberPaste.cpp ${CMAKE_CURRENT_LIST_DIR}/NumberPaste.h
    ${CMAKE_CURRENT_LIST_DIR}/Reconnector.cpp ${CMAKE_CURRENT_LIST_DIR}/Reconnector.h)
target_include_directories(nimbrel_mainwindow_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(nimbrel_mainwindow_core PUBLIC nimbrel_platform nimbrel_socket Qt6::Core)

# The default key map lives beside the executable, where the program reads it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Nimbrel.ini
               ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Nimbrel.ini COPYONLY)

# The main window itself, over the session, the picture, the handset, the
# profiles and the auto-connector.
add_library(nimbrel_mainwindow STATIC
    ${CMAKE_CURRENT_LIST_DIR}/NimbrelUnit1.cpp ${CMAKE_CURRENT_LIST_DIR}/NimbrelUnit1.h
    ${CMAKE_CURRENT_LIST_DIR}/DirectModePanel.cpp ${CMAKE_CURRENT_LIST_DIR}/DirectModePanel.h
    ${CMAKE_CURRENT_LIST_DIR}/TrafficPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/TrafficPanel.h
    ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp ${CMAKE_CURRENT_LIST_DIR}/CommandLine.h
    ${CMAKE_CURRENT_LIST_DIR}/ScriptRun.cpp ${CMAKE_CURRENT_LIST_DIR}/ScriptRun.h
    ${CMAKE_CURRENT_LIST_DIR}/resources/icon.qrc)
target_include_directories(nimbrel_mainwindow PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(nimbrel_mainwindow PUBLIC
    nimbrel_mainwindow_core nimbrel_session nimbrel_decoder nimbrel_canvas nimbrel_handset
    nimbrel_profiles nimbrel_profiles_ui nimbrel_autoconnect_ui Qt6::Widgets)

# The program.
add_executable(nimbrel ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(nimbrel PRIVATE nimbrel_mainwindow)
target_compile_definitions(nimbrel PRIVATE NIMBREL_VERSION="${PROJECT_VERSION}")
install(TARGETS nimbrel)
