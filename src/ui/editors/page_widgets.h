#pragma once
// Small builders shared by the pages: named panels, labels, buttons and meters, placed at fixed
// design positions. Every per-channel control carries its channel number as the "Tag" property so
// that one handler serves all channels of a kind.

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QAbstractButton;
class QFrame;
class QLabel;
class QLineEdit;
class QObject;
class QSlider;
class QWidget;

namespace orv {

class LProgressBar;

// "InA", "InB", "Out1".."Out6" for channel 0..7; empty outside.
QString channelSuffix(int ch);
// The channel as a message names it: "Out3", followed by its stored name when it has one
// ("Out3 Sub L").
QString channelTitle(int ch, const std::string& storedName);

// A framed panel (the group panels and plain panels of the pages).
QFrame* makePanel(QWidget* parent, const QString& name, int x, int y, int w, int h);
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w,
                  int h = 18);
// A two-state (checkable) button with the unmistakable pressed look of controls/on_off_look.h.
// A label written upwards (turned a quarter left), for a vertical axis; it keeps QLabel's text.
QLabel* makeUpwardLabel(QWidget* parent, const QString& name, int x, int y, int w, int h);
QAbstractButton* makeToggle(QWidget* parent, const QString& name, const QString& text, int x, int y,
                            int w, int h = 22);
QLineEdit* makeValueBox(QWidget* parent, const QString& name, int x, int y, int w = 56);
// A horizontal slider over min..max, starting at `value`, with the fine mode of fineDrag.
QSlider* makeSlider(QWidget* parent, const QString& name, int min, int max, int value, int x, int y,
                    int w);
// Fine mode for a slider: dragging with Shift held moves it one step per pixel of mouse travel,
// from where Shift was first held, however coarse the slider is without it.
void fineDrag(QSlider* slider);
// The wheel on a slider moves it one step per notch (its single step; with Shift one position,
// the finest it takes); fineDrag installs this along with the fine drag.
void stepSlider(QSlider* slider, int notches, bool fine);
// The mouse and keys of a value field whose value belongs to a control. The wheel over the field
// calls `step` with the notches turned (up is more) and whether Shift is held. A double-click
// opens the field for typing: for a field that is read-only between edits, Enter hands the text
// to `typed` (which applies it through the control's own edit path, so the field shows the
// control's value afterwards), and Esc or leaving the field puts back what it showed. A field that
// takes typing anyway keeps its own Enter; Esc puts back what it showed before the double-click.
// While `live` says no (a band editor with no band chosen) the field takes neither.
void valueFieldInput(QLineEdit* box, std::function<void(int notches, bool fine)> step,
                     std::function<void(const QString&)> typed = {},
                     std::function<bool()> live = {});
// The same for a field that shows `slider`'s value.
void sliderField(QLineEdit* box, QSlider* slider, std::function<void(const QString&)> typed = {});
// Calls `pressed` whenever a mouse button goes down on `w` (the control still gets the press).
void onPress(QWidget* w, std::function<void()> pressed);
// The fixed scale texts beside a meter of `segments` segments, one centred on each segment from
// the top, right-aligned; they follow the widget's height. Place it level with the meter.
QWidget* makeMeterScale(QWidget* parent, const QString& name, const QStringList& texts,
                        int segments);
// A vertical level meter with `segments` segments.
LProgressBar* makeMeter(QWidget* parent, const QString& name, int segments, int x, int y, int w,
                        int h);

// An output's limiter lamp: a one-segment meter, dark brown (155, 78, 0) while the limiter rests
// and light orange (255, 163, 70) while it works (position 1).
LProgressBar* makeLimitLamp(QWidget* parent, const QString& name, int x, int y, int w, int h);
// The scale texts of the output pages' meters, top to bottom, the lamp's first.
QStringList outputMeterScale();

void setTag(QWidget* w, int tag);
int tagOf(const QObject* o);  // -1 without a Tag

}  // namespace orv
