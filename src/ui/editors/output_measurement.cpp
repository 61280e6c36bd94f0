#include "ui/editors/output_measurement.h"

#include <QAbstractButton>
#include <QFrame>
#include <cmath>
#include <limits>
#include <vector>

#include "controls/fft_draw_phase.h"
#include "controls/fit_range_handles.h"
#include "controls/on_off_look.h"
#include "curve_layout/curve_layout.h"
#include "dsp/colours.h"
#include "dsp/plot.h"
#include "dsp/response_grid.h"
#include "model/unit_control.h"
#include "ui/editors/output_page.h"
#include "ui/editors/page_widgets.h"
#include "ui/language/language.h"

namespace orv {

namespace {
const Rgb kMeasuredColour = colour::kGray;
const Rgb kTargetColour = colour::kWhite;
}  // namespace

OutputMeasurement::OutputMeasurement(OutputPage& page, Plot& curve) : page_(page), curve_(curve) {
    const QString sfx = channelSuffix(page.output() + 2);
    // The top row of the curve panel, right of the other outputs' overlay buttons.
    shownButton_ = makeToggle(page.curvePanel(), QStringLiteral("vrbMeasured") + sfx,
                              LookupText(QStringLiteral("SID_MEASURED")), 806, 2, 90, 18);
    shownButton_->setChecked(true);
    onoff::mark(shownButton_, QColor(kMeasuredColour.r, kMeasuredColour.g, kMeasuredColour.b));
    removeButton_ = makeToggle(page.curvePanel(), QStringLiteral("btnRemoveMeasurement") + sfx,
                               LookupText(QStringLiteral("SID_REMOVE")), 900, 2, 70, 18);
    removeButton_->setCheckable(false);
    QObject::connect(shownButton_, &QAbstractButton::toggled, page.curvePanel(),
                     [this](bool on) { setMeasuredShown(on); });
    QObject::connect(removeButton_, &QAbstractButton::clicked, page.curvePanel(),
                     [this] { remove(); });
    handles_ = new FitRangeHandles(page.plot());
    handles_->rangeDragged = [this](double lo, double hi) {
        loHz_ = ResponseGrid::hzAtIndex(lo);
        hiHz_ = ResponseGrid::hzAtIndex(hi);
        redraw();
    };
    page.curveLoaded = [this] {
        if (page_.bound()) draw(page_.unit().live);
    };
    showControls();
}

OutputMeasurement::~OutputMeasurement() {
    page_.curveLoaded = nullptr;
}

void OutputMeasurement::set(Measurement m, const QString& name) {
    grid_ = MeasurementOnGrid(m);
    measurement_ = std::move(m);
    name_ = name;
    shownButton_->setToolTip(name);
    showControls();
    redraw();
}

void OutputMeasurement::remove() {
    measurement_.reset();
    name_.clear();
    showControls();
    redraw();
}

void OutputMeasurement::setTargetCurve(std::optional<Measurement> curve, const QString& name) {
    targetCurve_ = std::move(curve);
    targetName_ = targetCurve_ ? name : QString();
    redraw();
}

void OutputMeasurement::setTilt(double dbPerOctave) {
    tiltDbPerOctave_ = dbPerOctave;
    redraw();
}

void OutputMeasurement::setRange(double loHz, double hiHz) {
    handles_->setRange(ResponseGrid::indexOfHz(loHz), ResponseGrid::indexOfHz(hiHz));
    // What the handles can show: within the plot and half an octave apart.
    loHz_ = ResponseGrid::hzAtIndex(handles_->loIndex());
    hiHz_ = ResponseGrid::hzAtIndex(handles_->hiIndex());
    redraw();
}

void OutputMeasurement::setMeasuredShown(bool shown) {
    measuredShown_ = shown;
    if (shownButton_->isChecked() != shown) shownButton_->setChecked(shown);
    redraw();
}

EqFitTarget OutputMeasurement::fitTarget() const {
    EqFitTarget t;
    t.curve = targetCurve_;
    t.tiltDbPerOctave = tiltDbPerOctave_;
    return t;
}

EqFitOptions OutputMeasurement::fitOptions() const {
    EqFitOptions o;
    o.output = page_.output();
    o.loHz = loHz_;
    o.hiHz = hiHz_;
    return o;
}

void OutputMeasurement::showControls() {
    shownButton_->setVisible(has());
    removeButton_->setVisible(has());
    handles_->setShown(has() && !curve_.PhaseMode());
}

void OutputMeasurement::drawCurve(int plotNumber, const GridCurve& c, double offsetDb, bool shown,
                                  Rgb colour) {
    LMyFFTDrawPhase* plot = page_.plot();
    const int lo = std::max(c.lo, 0), hi = std::min(c.hi, ResponseGrid::kPoints - 1);
    if (!shown || hi < lo) {
        plot->RemovePlot(plotNumber);
        return;
    }
    // Outside the measured span the curve is not drawn at all.
    std::vector<double> y(ResponseGrid::kPoints, std::numeric_limits<double>::quiet_NaN());
    for (int i = lo; i <= hi; ++i) y[std::size_t(i)] = c.db[std::size_t(i)] - offsetDb;
    plot->FFTDraw(y.data(), int(y.size()), plotNumber, colour, 0);
}

OutputMeasurement::Curves OutputMeasurement::curves(const PresetRecord& rec) const {
    Curves c;
    if (!has()) return c;
    c.measured = grid_;
    c.target = FitTarget(rec, *measurement_, fitTarget(), fitOptions());
    c.predicted = PredictedCurve(rec, page_.output(), grid_);
    c.offsetDb = c.target.meanDb;
    if (!c.target.ok) {  // no range inside the measurement: its own mean level instead
        double sum = 0;
        for (int i = grid_.lo; i <= grid_.hi; ++i) sum += grid_.db[std::size_t(i)];
        c.offsetDb = sum / std::max(1, grid_.hi - grid_.lo + 1);
    }
    return c;
}

void OutputMeasurement::draw(const PresetRecord& rec) {
    predicted_ = {};
    target_ = {};
    // Levels have no place on the phase plot.
    const bool levels = has() && !curve_.PhaseMode();
    if (handles_->shown() != levels) handles_->setShown(levels);
    if (!levels) {
        for (int n : {curve_layout::kMeasuredCurve, curve_layout::kTargetCurve,
                      curve_layout::kPredictedCurve})
            page_.plot()->RemovePlot(n);
        return;
    }
    const Curves c = curves(rec);
    predicted_ = c.predicted;
    target_ = c.target;
    // Made in this order the measured curve lies lowest and the output's own curve on top.
    drawCurve(curve_layout::kPredictedCurve, c.predicted, c.offsetDb, true,
              channelColour(page_.output() + 2));
    drawCurve(curve_layout::kTargetCurve, c.target.curve, c.offsetDb, c.target.ok, kTargetColour);
    drawCurve(curve_layout::kMeasuredCurve, c.measured, c.offsetDb, measuredShown_,
              kMeasuredColour);
}

void OutputMeasurement::redraw() {
    if (!page_.bound()) return;
    draw(page_.unit().live);
    page_.plot()->UpdateCurvePage();
}

}  // namespace orv
