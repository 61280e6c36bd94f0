# Band table, pressed look of two-state buttons, level meter and XY transfer plot, driven as
# real widgets on the offscreen platform.
orvanta_add_test(band_table_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/peq_allpass_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/on_off_look_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/progress_bar_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/xy_plot_test.cpp
    LIBS controls Qt6::Test
    LABELS controls
    QT_MAIN)
