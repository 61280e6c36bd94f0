// Under ThreadSanitizer: Qt Gui's pooled helper threads (image scaling, font loading) are not
// instrumented, so memory they free after the main thread used it shows up as a race that
// belongs to Qt. The dialogs themselves touch widgets only on the main thread.
extern "C" const char* __tsan_default_suppressions() { return "race:libQt6Gui\n"; }
