#pragma once
// One crossover filter of an output page: the low cut (a high-pass) or the high cut (a low-pass),
// with its frequency slider and value field, its slope list and its bypass button. Its controls
// hand their edits to the page; the page shows the model on them.

#include <QString>

class QAbstractButton;
class QComboBox;
class QFrame;
class QLineEdit;
class QSlider;
class QWidget;

namespace orv {

class LUnitControl;
class Page;

class CrossoverEditor {
  public:
    // `lowCut` true: the high-pass (names "LowCut"); false: the low-pass ("HighCut").
    CrossoverEditor(QWidget* parent, const Page& page, int ch, bool lowCut, int x, int y);
    QFrame* frame() const { return frame_; }
    QSlider* slider() const { return slider_; }
    QLineEdit* field() const { return field_; }
    QComboBox* slopeList() const { return list_; }
    QAbstractButton* bypassButton() const { return bypass_; }
    // The slope entry the controls stand for: 0 while bypassed, else the list's entry (or the
    // model's entry above 10, which the list shows without offering it).
    int slopeEntry() const;
    // Shows the filter's frequency and slope from the model.
    void show(const LUnitControl& model);

  private:
    void emitEdit() const;

    const Page& page_;
    int ch_;
    bool lowCut_;
    int heldEntry_ = 0;  // an entry above 10 from the unit or a file, while the list shows it
    QFrame* frame_;
    QSlider* slider_;
    QLineEdit* field_;
    QComboBox* list_;
    QAbstractButton* bypass_;
};

// The slope list's items: entries 1..10.
QString slopeListItem(int entry);

}  // namespace orv
