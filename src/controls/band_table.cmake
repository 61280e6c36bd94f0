# The PEQ band table, the pressed look of two-state buttons, the level meter and the small XY transfer-curve plot.
orvanta_controls_sources(
    ${CMAKE_CURRENT_LIST_DIR}/peq_allpass.cpp
    ${CMAKE_CURRENT_LIST_DIR}/peq_allpass_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/on_off_look.cpp
    ${CMAKE_CURRENT_LIST_DIR}/progress_bar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xy_plot.cpp)
# The controls are QObjects with signals.
set_target_properties(controls PROPERTIES AUTOMOC ON)
