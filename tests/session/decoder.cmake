nimbrel_add_test(OsdDecoderTest
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/OsdDecoderTest.cpp
    LIBS nimbrel_decoder)
