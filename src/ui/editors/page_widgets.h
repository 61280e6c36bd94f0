#pragma once
// Small builders shared by the pages: named panels, labels, buttons and meters, placed at fixed
// design positions. Every per-channel control carries its channel number as the "Tag" property so
// that one handler serves all channels of a kind.

#include <QString>
#include <QStringList>
#include <functional>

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

// A framed panel (the group panels and plain panels of the pages).
QFrame* makePanel(QWidget* parent, const QString& name, int x, int y, int w, int h);
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w,
                  int h = 18);
// A two-state (checkable) button with the unmistakable pressed look of controls/on_off_look.h.
QAbstractButton* makeToggle(QWidget* parent, const QString& name, const QString& text, int x, int y,
                            int w, int h = 22);
QLineEdit* makeValueBox(QWidget* parent, const QString& name, int x, int y, int w = 56);
// A horizontal slider over min..max, starting at `value`, with the fine mode of fineDrag.
QSlider* makeSlider(QWidget* parent, const QString& name, int min, int max, int value, int x, int y,
                    int w);
// Fine mode for a slider: dragging with Shift held moves it one step per pixel of mouse travel,
// from where Shift was first held, however coarse the slider is without it.
void fineDrag(QSlider* slider);
// Calls `pressed` whenever a mouse button goes down on `w` (the control still gets the press).
void onPress(QWidget* w, std::function<void()> pressed);
// The fixed scale texts beside a meter of `segments` segments, one centred on each segment from
// the top, right-aligned; they follow the widget's height. Place it level with the meter.
QWidget* makeMeterScale(QWidget* parent, const QString& name, const QStringList& texts,
                        int segments);
// A vertical level meter with `segments` segments.
LProgressBar* makeMeter(QWidget* parent, const QString& name, int segments, int x, int y, int w,
                        int h);

void setTag(QWidget* w, int tag);
int tagOf(const QObject* o);  // -1 without a Tag

}  // namespace orv
