// The property setters of LMyFFTDrawPhase: store, repair the ranges, redraw with AutoRedraw.
#include <algorithm>

#include "controls/fft_draw_phase.h"

namespace orv {

void LMyFFTDrawPhase::afterPropertyChanged(bool relayout) {
    // Passing false never withdraws an earlier invalidation: a precision change followed by a
    // colour change, both made with AutoRedraw off, still leaves the layout marked invalid.
    if (relayout) layoutValid_ = false;
    plotsStale_ = true;
    gridStale_ = true;
    // Comes last because it draws at once, and the flags above must be set by then. With
    // AutoRedraw off they just stay set, so several properties can be changed before one drawing.
    if (props_.AutoRedraw) DrawPlotsAndLabels();
}

void LMyFFTDrawPhase::SetColor(QColor c) {
    props_.Color = c;
    afterPropertyChanged(true);
}

void LMyFFTDrawPhase::SetAxisColor(QColor c) {
    props_.AxisColor = c;
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetGridColor(QColor c) {
    props_.GridColor = c;
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetYAutoScale(bool on) {
    props_.YAutoScale = on;
    // Must run before afterPropertyChanged, which may draw immediately and would otherwise use the
    // ranges of the previous mode.
    findRanges();
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetXAutoScale(bool on) {
    props_.XAutoScale = on;
    findRanges();
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetYLabelScale(double scale) {
    props_.YLabelScale = scale;
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetYMax(double v) {
    props_.YMax = v;
    // Both ends go in whichever one was set, since a range can only be judged as a pair. The
    // repair precedes the redraw for the same reason as in the auto-scale setters.
    RepairRange(props_.YMin, props_.YMax);
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetYMin(double v) {
    props_.YMin = v;
    RepairRange(props_.YMin, props_.YMax);
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetXMax(double v) {
    props_.XMax = v;
    RepairRange(props_.XMin, props_.XMax);
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetXMin(double v) {
    props_.XMin = v;
    RepairRange(props_.XMin, props_.XMax);
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetYLabelPrecision(int digits) {
    props_.YLabelPrecision = digits;
    afterPropertyChanged(true);
}

void LMyFFTDrawPhase::SetHorzTickLength(int px) {
    props_.HorzTickLength = px;
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetVertTickLength(int px) {
    props_.VertTickLength = px;
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetNumHorzGrid(int n) {
    // A negative count is stored as 0, so -3 gives 0. Tick lengths and label precision, by
    // contrast, are stored as given.
    props_.NumHorzGrid = std::max(n, 0);
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetNumVertGrid(int n) {
    props_.NumVertGrid = std::max(n, 0);
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetYLabel(const QString& text) {
    props_.YLabel = text;
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetAxisLabelFont(const QFont& font, QColor colour) {
    props_.AxisLabelFont = font;
    props_.AxisLabelColor = colour;
    // Font and colour are stored together first, so the pair costs at most one redraw.
    afterPropertyChanged(true);
}

void LMyFFTDrawPhase::SetFFTNuimber(TFFTNumber n) {
    props_.FFTNuimber = n;
    afterPropertyChanged(false);
}

void LMyFFTDrawPhase::SetSampleRate(TSampleRate r) {
    props_.SampleRate = r;
    afterPropertyChanged(false);
}

}  // namespace orv
