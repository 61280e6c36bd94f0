/*
 * Lays an output's measurement, its fit target and the predicted result under the response curve
 * on that output's page. Button clicks and handle drags go straight to the shared
 * OutputMeasurements, and the view follows when refresh() reads that store back. Drawing has two
 * ways in: the page's loadCurve() calls draw() through the curveLoaded hook and updates the plot
 * itself, while redraw() runs draw() and then updates the plot.
 */
#include "ui/editors/output_measurement.h"

#include <QAbstractButton>
#include <QFrame>
#include <QSignalBlocker>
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

OutputMeasurement::OutputMeasurement(OutputPage& page, Plot& curve, OutputMeasurements& data)
    : page_(page), curve_(curve), data_(data) {
    // Channels 0 and 1 are the inputs, so outputs 0..5 are channels 2..7: Out1 takes the suffix of
    // channel 2.
    const QString sfx = channelSuffix(page.output() + 2);
    // The top row of the curve panel, right of the other outputs' overlay buttons.
    shownButton_ = makeToggle(page.curvePanel(), QStringLiteral("vrbMeasured") + sfx,
                              LookupText(QStringLiteral("SID_MEASURED")), 806, 2, 90, 18);
    shownButton_->setChecked(data_.measuredShown(output()));
    onoff::mark(shownButton_, QColor(kMeasuredColour.r, kMeasuredColour.g, kMeasuredColour.b));
    removeButton_ = makeToggle(page.curvePanel(), QStringLiteral("btnRemoveMeasurement") + sfx,
                               LookupText(QStringLiteral("SID_REMOVE")), 900, 2, 70, 18);
    removeButton_->setCheckable(false);
    QObject::connect(shownButton_, &QAbstractButton::toggled, page.curvePanel(),
                     [this](bool on) { data_.setMeasuredShown(output(), on); });
    QObject::connect(removeButton_, &QAbstractButton::clicked, page.curvePanel(),
                     [this] { data_.removeMeasurement(output()); });
    handles_ = new FitRangeHandles(page.plot());
    // Placed before rangeDragged is set, so showing the stored range cannot write it back.
    placeRange(data_.settings(output()).loHz, data_.settings(output()).hiHz);
    handles_->rangeDragged = [this](double lo, double hi) {
        data_.setRange(output(), ResponseGrid::hzAtIndex(lo), ResponseGrid::hzAtIndex(hi));
    };
    // No plot update here: loadCurve() makes it right after this hook.
    page.curveLoaded = [this] {
        if (page_.bound()) draw(page_.unit().live);
    };
    showControls();
}

OutputMeasurement::~OutputMeasurement() {
    // The hook captures this view, so it must not stay on the page once the view is gone.
    page_.curveLoaded = nullptr;
}

int OutputMeasurement::output() const {
    return page_.output();
}

void OutputMeasurement::refresh() {
    {
        // Without the blocker setChecked could emit toggled and write the flag just read back into
        // the store.
        const QSignalBlocker quiet(shownButton_);
        shownButton_->setChecked(data_.measuredShown(output()));
    }
    if (has()) shownButton_->setToolTip(QString::fromStdString(data_.name(output())));
    showControls();
    redraw();
}

std::pair<double, double> OutputMeasurement::placeRange(double loHz, double hiHz) {
    handles_->setRange(ResponseGrid::indexOfHz(loHz), ResponseGrid::indexOfHz(hiHz));
    // Read back from the handles, since they may have changed the range: the caller gets what is
    // shown, not what it asked for.
    return {ResponseGrid::hzAtIndex(handles_->loIndex()),
            ResponseGrid::hzAtIndex(handles_->hiIndex())};
}

void OutputMeasurement::showControls() {
    shownButton_->setVisible(has());
    removeButton_->setVisible(has());
    handles_->setShown(has() && !curve_.PhaseMode());
}

void OutputMeasurement::drawCurve(int plotNumber, const GridCurve& c, double offsetDb, bool shown,
                                  Rgb colour) {
    LMyFFTDrawPhase* plot = page_.plot();
    // Clipped to the grid; a curve with hi < lo, the empty state, is removed from the plot instead
    // of drawn.
    const int lo = std::max(c.lo, 0), hi = std::min(c.hi, ResponseGrid::kPoints - 1);
    if (!shown || hi < lo) {
        plot->RemovePlot(plotNumber);
        return;
    }
    // Outside the measured span the curve is not drawn at all.
    std::vector<double> y(ResponseGrid::kPoints, std::numeric_limits<double>::quiet_NaN());
    // A level of 85 dB with an offset of 80 is drawn at +5.
    for (int i = lo; i <= hi; ++i) y[std::size_t(i)] = c.db[std::size_t(i)] - offsetDb;
    plot->FFTDraw(y.data(), int(y.size()), plotNumber, colour, 0);
}

void OutputMeasurement::draw(const PresetRecord& rec) {
    // Cleared first so that predicted() and target() give empty curves when the early return below
    // is taken.
    predicted_ = {};
    target_ = {};
    // Levels have no place on the phase plot.
    const bool levels = has() && !curve_.PhaseMode();
    // The page's setPhaseMode() does not call showControls(), so each draw brings the handles in
    // step as well.
    if (handles_->shown() != levels) handles_->setShown(levels);
    if (!levels) {
        for (int n : {curve_layout::kMeasuredCurve, curve_layout::kTargetCurve,
                      curve_layout::kPredictedCurve})
            page_.plot()->RemovePlot(n);
        return;
    }
    const OutputMeasurements::Curves c = data_.curves(output(), rec);
    predicted_ = c.predicted;
    target_ = c.target;
    // Made in this order the measured curve lies lowest and the output's own curve on top.
    drawCurve(curve_layout::kPredictedCurve, c.predicted, c.offsetDb, true,
              channelColour(output() + 2));
    drawCurve(curve_layout::kTargetCurve, c.target.curve, c.offsetDb, c.target.ok, kTargetColour);
    drawCurve(curve_layout::kMeasuredCurve, c.measured, c.offsetDb, data_.measuredShown(output()),
              kMeasuredColour);
}

void OutputMeasurement::redraw() {
    if (!page_.bound()) return;
    draw(page_.unit().live);
    page_.plot()->UpdateCurvePage();
}

}  // namespace orv
