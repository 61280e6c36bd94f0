#pragma once
// The EQ side of an output page's parameter panel: the band table, the seven band buttons and
// the editor of the selected band (frequency, Q and gain sliders with their value fields, driven
// also from the keyboard in the frequency field). Every change of a band becomes one edit of the
// whole band; the page shows the model back on the table and the editor.

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>

#include "model/peq_entry.h"

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QSlider;
class QWidget;

namespace orv {

class LUnitControl;
struct PeqBand;
class Page;
class TMyPEQAllpass;

class BandEditor : public QObject {
  public:
    enum Field { kFreq = 0, kQ = 1, kGain = 2 };
    // The Q position of 3.0: the highest a shelf or cut band takes.
    static constexpr int kShelfQMax = peq::kShelfQPosMax;
    // A value moved on a control waits for its timer before it becomes an edit.
    bool editPending() const { return tmEqCurve_.isActive(); }
    // The Q position of 0.71: what a band gets when it becomes a shelf or cut.
    static constexpr int kShelfQStart = peq::kShelfQPosStart;
    static constexpr int kNoBand = -1;

    // `panel` receives the band buttons and the editor; `table` is the page's band table.
    BandEditor(QWidget* panel, TMyPEQAllpass* table, const Page& page, int ch);

    int currentBand() const { return current_; }
    QAbstractButton* bandButton(int b) const { return buttons_[std::size_t(b)]; }
    QSlider* slider(Field f) const { return sliders_[f]; }
    QLineEdit* field(Field f) const { return fields_[f]; }

    // Shows the model's seven bands on the table and the current band in the editor.
    void show(const LUnitControl& model);
    // Makes band b current: its button down, its row current, the editor on it. Then runs the
    // selection callback (the page marks the band on its curve).
    void selectBand(int b);
    // No band selected: buttons up, editor disabled.
    void clearSelection();
    // While a band is dragged on the curve the table's change event is the drag's own doing.
    void setDragging(bool dragging) { dragging_ = dragging; }
    std::function<void(int band)> onSelected;

  private:
    void tableChanged();
    bool rowShows(int b, const PeqBand& band, bool bypassed) const;
    // The band's row in the table as the unit's steps.
    PeqBand rowBand(int b) const;
    void sliderMoved(Field f, int position);
    void applyPending();
    void showEditor(int b);
    bool keyInFrequencyField(int key);
    bool eventFilter(QObject* watched, QEvent* event) override;

    const Page& page_;
    int ch_;
    TMyPEQAllpass* table_;
    int current_ = kNoBand;
    bool dragging_ = false;
    std::array<QAbstractButton*, 7> buttons_{};
    QButtonGroup* group_;
    std::array<QSlider*, 3> sliders_{};
    std::array<QLineEdit*, 3> fields_{};
    // The editor slider move waiting for the 1 ms timer: a burst of moves writes the table once.
    Field pendingField_ = kFreq;
    int pendingPosition_ = 0;
    QTimer tmEqCurve_;
};

}  // namespace orv
