/*
 * Turns mouse events on the response plot into edits of the marker being dragged. press() finds
 * the marker and keeps its slot in dragged_, move() changes that band or crossover, and release()
 * ends the drag. A band is emitted as a whole-band edit from here, while a crossover is moved
 * through its editor's slider. Normal moves convert the pointer through the plot's axes; with
 * Shift held, each pixel counts as one step from an anchor.
 */
#include "ui/editors/curve_mouse.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <cmath>

#include "controls/fft_draw_phase.h"
#include "controls/peq_allpass.h"
#include "dsp/band_section.h"
#include "dsp/response_grid.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "ui/editors/band_editor.h"
#include "ui/editors/crossover_editor.h"
#include "ui/editors/page.h"

namespace orv {

namespace {
constexpr int kHitPixels = 5;   // across: a marker is hit within 4 pixels of its centre
constexpr double kHitDb = 2.0;  // up and down: within 2 dB of the marker's level
constexpr double kBandGainLimitDb = 12.0;
}  // namespace

CurveMouse::CurveMouse(LMyFFTDrawPhase* plot, const Page& page, int ch, BandEditor& bands,
                       CrossoverEditor& lowCut, CrossoverEditor& highCut)
    : QObject(plot),
      plot_(plot),
      page_(page),
      ch_(ch),
      bands_(bands),
      lowCut_(lowCut),
      highCut_(highCut) {
    // Without tracking, Qt reports moves only while a button is down, and the cursor could not
    // change over a marker.
    plot_->setMouseTracking(true);
    plot_->installEventFilter(this);
}

// Maps the curve area linearly onto XMin to XMax, so a pointer halfway across gives the midpoint.
// The lower bound of 1 avoids dividing by zero while the area has no width.
double CurveMouse::gridIndexAt(int x) {
    const QRect area = plot_->CurveArea();
    const PlotProperties& p = plot_->Properties();
    return p.XMin + double(x - area.left()) / std::max(1, area.width()) * (p.XMax - p.XMin);
}

// Pixel rows grow downwards, so the value falls from YMax as y rises.
double CurveMouse::valueAt(int y) {
    const QRect area = plot_->CurveArea();
    const PlotProperties& p = plot_->Properties();
    return p.YMax - double(y - area.top()) / std::max(1, area.height()) * (p.YMax - p.YMin);
}

// The grid is logarithmic from 1 Hz at index 0 to 48000 Hz at kPoints; half way is the square root
// of 48000, about 219 Hz.
int CurveMouse::freqStepOfGridIndex(double x) {
    const double hz = std::pow(10.0, std::log10(48000.0) * x / ResponseGrid::kPoints);
    return scales::clampStep(scales::hzToStep(hz), 0, scales::kFreqStepMax);
}

// Where markers overlap the first match wins: low-pass, high-pass, then the lowest band number.
// Crossover markers are tested at 0 dB, bands at their marker gain.
int CurveMouse::hitTest(QPoint at) {
    if (!page_.bound()) return kNone;
    const QRect area = plot_->CurveArea();
    const double value = valueAt(at.y());
    auto hit = [&](int slot, double level) {
        const QPoint centre = plot_->GetBlockPos(slot);
        return std::abs(at.x() - area.left() - centre.x()) < kHitPixels &&
               std::abs(value - level) < kHitDb;
    };
    if (hit(curve_layout::kLowPassSlot, 0.0)) return curve_layout::kLowPassSlot;
    if (hit(curve_layout::kHighPassSlot, 0.0)) return curve_layout::kHighPassSlot;
    for (int b = 0; b < 7; ++b)
        if (hit(b, BandMarkerGainDb(page_.unit().band(ch_, b)))) return b;
    return kNone;
}

void CurveMouse::press(QPoint at) {
    dragged_ = hitTest(at);
    if (dragged_ == kNone) return;
    // Slots 0 to 6 are bands; the remaining hits are the two crossovers.
    if (dragged_ < 7) {
        bands_.selectBand(dragged_);
        bands_.setDragging(true);
    } else {
        // No band is selected while a crossover is dragged.
        bands_.clearSelection();
        CrossoverEditor& x = dragged_ == curve_layout::kHighPassSlot ? lowCut_ : highCut_;
        QPalette green = x.field()->palette();
        green.setColor(QPalette::Text, QColor(0, 160, 0));
        x.field()->setPalette(green);
        if (crossoverPressed) crossoverPressed(dragged_);
    }
}

void CurveMouse::move(QPoint at, bool fine) {
    if (dragged_ == kNone) {
        plot_->setCursor(hitTest(at) == kNone ? Qt::ArrowCursor : Qt::CrossCursor);
        return;
    }
    QSlider* crossover =
        dragged_ >= curve_layout::kHighPassSlot
            ? (dragged_ == curve_layout::kHighPassSlot ? lowCut_ : highCut_).slider()
            : nullptr;
    // The anchor is taken when Shift goes down, even in mid-drag, so the marker does not jump.
    // From step 100 at x 300, a pointer at x 304 gives step 104.
    if (fine && !fine_) {
        fineFrom_ = at;
        fineFreq_ = crossover ? crossover->value() : page_.unit().band(ch_, dragged_).freq;
        fineGain_ = crossover ? 0 : page_.unit().band(ch_, dragged_).gain;
    }
    fine_ = fine;
    const int freqStep =
        fine ? scales::clampStep(fineFreq_ + at.x() - fineFrom_.x(), 0, scales::kFreqStepMax)
             : freqStepOfGridIndex(gridIndexAt(at.x()));
    // A slider signals only a new value, so moves within one step send nothing.
    if (crossover) {
        // The slider's own handler sends the filter and updates its field.
        crossover->setValue(freqStep);
        return;
    }
    const int b = dragged_;
    PeqBand band = page_.unit().band(ch_, b);
    const PeqBand before = band;
    band.freq = std::uint16_t(freqStep);
    const int limit = scales::bandGainToStep(kBandGainLimitDb);
    const int lowest = scales::bandGainToStep(-kBandGainLimitDb);
    if (fine) {
        // Moving up lowers y and so raises the gain, one step per pixel within the same 12 dB
        // limits.
        band.gain = std::uint16_t(std::clamp(fineGain_ + fineFrom_.y() - at.y(), lowest, limit));
    } else {
        // Gain is cut towards zero to tenths of a dB: 3.47 becomes 3.4 and -3.47 becomes -3.4.
        const double db = std::clamp(valueAt(at.y()), -kBandGainLimitDb, kBandGainLimitDb);
        band.gain = std::uint16_t(scales::clampStep(
            scales::bandGainToStep(std::trunc(db * 10) / 10), 0, scales::kBandGainStepMax));
    }
    if (band == before) return;  // one command per move that changes the band
    ParamEdit e = ParamEdit::bandOf(ch_, b, band, page_.unit().bandBypassed(ch_, b));
    e.dragged = true;
    page_.emitEdit(e);
}

void CurveMouse::release() {
    // Cleared so that the next drag with Shift takes a fresh anchor.
    fine_ = false;
    if (dragged_ == kNone) return;
    dragged_ = kNone;
    bands_.setDragging(false);
    // An empty palette lets the field inherit its normal colours again, undoing the green from
    // press().
    for (CrossoverEditor* x : {&lowCut_, &highCut_}) x->field()->setPalette(QPalette());
}

bool CurveMouse::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plot_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton) press(m->position().toPoint());
            break;
        }
        case QEvent::MouseMove: {
            const auto* m = static_cast<QMouseEvent*>(event);
            const QPoint at = m->position().toPoint();
            // A move event that repeats the last position is skipped.
            if (at != last_) move(at, m->modifiers() & Qt::ShiftModifier);
            last_ = at;
            break;
        }
        case QEvent::MouseButtonRelease:
            release();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orv
