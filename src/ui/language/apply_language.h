#pragma once
// Re-captions the main window in the current language.

#include <QWidget>

namespace orv {

// The window state that some captions depend on.
struct LanguageScreenState {
    bool online = false;         // the link button and the Connected menu entry follow it
    int gateDisplayChannel = 0;  // input whose gate the Gate page shows: 0 = InA, 1 = InB
    int compDisplayChannel = 4;  // output channel the Comp page shows: 2..7 = Out1..Out6
};

// Sets the text of every captioned control under `root` (see caption_rules.h) from the current
// language, in the order of the caption rules. Controls are found by object name in one walk of the
// object tree; names that no control carries are skipped, so the window may be built in stages.
// Separate windows under `root` (dialogs) are not entered: each dialog looks its own texts up when
// it is shown. Menus are entered.
//
// How a control takes its text: its "text" property (labels, buttons, actions), else its "title"
// property (menus, group boxes). A polarity button's text follows its "checked" property. A band
// table (TMyPEQAllpass "peqPeqOut1".."peqPeqOut6") gets its seven type names and its bypass
// caption, then ChangeLanguage.
void ApplyLanguage(QWidget* root, const LanguageScreenState& state);

}  // namespace orv
