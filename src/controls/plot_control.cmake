# The frequency-response plot control (LMyFFTDrawPhase) and its geometry and drawing helpers.
orvanta_controls_sources(
    ${CMAKE_CURRENT_LIST_DIR}/fft_draw_phase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fft_draw_phase_setters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plot_axes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plot_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plot_painter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/param_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cardinal_spline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fit_range_handles.cpp)
target_link_libraries(controls PUBLIC dsp curve_layout)
