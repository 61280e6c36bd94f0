#pragma once
// Pressing, hovering and dragging on an output's response plot: the seven band markers move a
// band's frequency and gain, the "HPF" and "LPF" markers move the crossover frequencies. The hit
// test works in the plot's own curve area, so it stays right at any font size or window size.
// With Shift held a drag is fine: one frequency step per pixel across and one gain step per
// pixel up or down, from where Shift was first held.

#include <QObject>
#include <QPoint>
#include <functional>

#include "curve_layout/curve_layout.h"

namespace orv {

class BandEditor;
class CrossoverEditor;
class LMyFFTDrawPhase;
class Page;

class CurveMouse : public QObject {
  public:
    static constexpr int kNone = -1;

    CurveMouse(LMyFFTDrawPhase* plot, const Page& page, int ch, BandEditor& bands,
               CrossoverEditor& lowCut, CrossoverEditor& highCut);
    int draggedBlock() const { return dragged_; }
    // The marker under a point of the plot control (band 0..6, or the crossover slots of
    // curve_layout), or kNone. Several bands under the point: the lowest band wins; a crossover
    // marker wins over the bands.
    int hitTest(QPoint at);
    // Called with the crossover's slot when a press takes a crossover marker.
    std::function<void(int slot)> crossoverPressed;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void press(QPoint at);
    void move(QPoint at, bool fine);
    void release();
    double gridIndexAt(int x);
    double valueAt(int y);
    static int freqStepOfGridIndex(double x);

    LMyFFTDrawPhase* plot_;
    const Page& page_;
    int ch_;
    BandEditor& bands_;
    CrossoverEditor& lowCut_;
    CrossoverEditor& highCut_;
    int dragged_ = kNone;
    QPoint last_{-1, -1};
    // The fine drag: where it began, and the marker's steps there.
    bool fine_ = false;
    QPoint fineFrom_;
    int fineFreq_ = 0, fineGain_ = 0;
};

}  // namespace orv
