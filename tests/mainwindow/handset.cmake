nimbrel_add_test(HandsetTableTest
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HandsetTableTest.cpp
    LIBS nimbrel_handset)
nimbrel_add_test(HandsetPanelTest
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/HandsetPanelTest.cpp
    LIBS nimbrel_handset)
