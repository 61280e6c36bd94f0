#pragma once
// The pressed look of two-state buttons (bypass, mute, polarity, routing, view switches). A
// pressed button is filled dark in its "on" colour, framed and written in bold white with a dot
// before its upper-cased caption, so that on and off differ in brightness, shape and words, not
// in a hue that some readers cannot tell apart. Unpressed buttons keep the platform look.

#include <QColor>
#include <QString>

class QAbstractButton;

namespace orv {

namespace onoff {

// Fill colours of the pressed state: red for what silences or skips processing, blue otherwise.
QColor stopColor();
QColor selectColor();

// Gives `button` the pressed look in `onColor` (a button may be marked again to change it).
void mark(QAbstractButton* button, const QColor& onColor = selectColor());

// What a pressed button with `caption` shows: "● MUTE" for "Mute", "● 静音" for "静音".
QString pressedText(const QString& caption);

// The caption `button` shows now, the pressed form when it is checked; "" if not marked.
QString shownText(const QAbstractButton* button);

}  // namespace onoff

}  // namespace orv
