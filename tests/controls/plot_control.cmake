# The response plot control, as a real widget on the offscreen platform.
orvanta_add_test(plot_control_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/fft_draw_phase_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/plot_geometry_test.cpp
    LIBS controls dsp Qt6::Test
    LABELS controls
    QT_MAIN)
