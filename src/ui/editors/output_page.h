#pragma once
// The page of one output (used six times): its response plot with the EQ buttons and the
// magnitude/phase choice, the PEQ band table, the crossover controls and the output's gain strip.

#include <array>
#include <functional>
#include <memory>

#include "model/preset_record.h"
#include "ui/editors/page.h"

class QAbstractButton;
class QLabel;

namespace orv {

class BandEditor;
class CrossoverEditor;
class CurveMouse;
class GainStrip;
class Plot;
class LMyFFTDrawPhase;
class TMyPEQAllpass;

class OutputPage : public Page {
  public:
    // `out` is 0..5 for Out1..Out6.
    OutputPage(int out, QWidget* workArea);
    ~OutputPage() override;
    GainStrip& strip() const { return *strip_; }
    BandEditor& bands() const { return *bands_; }
    CrossoverEditor& lowCut() const { return *lowCut_; }
    CrossoverEditor& highCut() const { return *highCut_; }
    CurveMouse& mouse() const { return *mouse_; }
    void show(ParamKind kind, int ch) override;
    // The button that lays output k's (0..5) curve over this one; nullptr for the page's own.
    QAbstractButton* overlayButton(int k) const { return overlays_[std::size_t(k)]; }
    QLabel* hintLabel() const { return hint_; }
    // The curve holder of this page's plot (owned by the main window).
    void setPlot(Plot* plot);
    // Recomputes the curve from the model and draws it with the selected band's box.
    void loadCurve();
    // Magnitude (false) or phase (true); nothing when the plot already shows it.
    void setPhaseMode(bool phase);
    // The seven bands back to their factory values, each sent, band 7 first.
    void resetEq();
    // Set by the main window: ask before an EQ reset; the curve must be drawn again.
    std::function<void(int ch)> askEqReset;
    std::function<void(int out)> curveChanged;
    // Set by whoever draws more curves with the output's own (a measurement): called by
    // loadCurve after the output's curve and before the plot is shown.
    std::function<void()> curveLoaded;
    int output() const { return out_; }
    LMyFFTDrawPhase* plot() const { return plot_; }
    TMyPEQAllpass* bandTable() const { return table_; }
    QAbstractButton* eqBypassButton() const { return eqButtons_[kBypass]; }
    // The channel label and the gain strip title show the output being edited, which differs from
    // this page's own output while it stands in for an output that follows it.
    void setShownName(const QString& name);
    // The user's name of the output shown, beside its "OutN" title (empty: none).
    void setShownChannelName(const QString& name);
    QLabel* channelNameLabel() const { return channelName_; }
    // "BYPASS" written over the curves while the output's whole EQ is bypassed.
    void showEqBypass(bool bypassed);
    QLabel* channelLabel() const { return channel_; }
    QLabel* gainTitle() const { return gainTitle_; }

  protected:
    void layoutContent(const PageGeometry& g) override;

  private:
    void markBand(int b);
    void showBandBox(int b);
    // The box on the curve: the selected band's, or a crossover's while it is (last) dragged.
    void showBox();
    void showCrossoverBox(int slot);
    int boxed_ = -1;  // the band 0..6 or crossover slot 10/11 the box belongs to
    enum { kShowAll = 0, kReset = 1, kBypass = 2 };
    // Wide enough for the longest caption of either language ("显示所有EQ参数").
    static constexpr int kButtonPanelWidth = 124;
    static constexpr int kStripWidth = 160;
    int out_;
    LMyFFTDrawPhase* plot_;
    TMyPEQAllpass* table_;
    QLabel* channel_;
    QLabel* gainTitle_;
    QLabel* channelName_;
    QFrame* buttons_;
    std::unique_ptr<GainStrip> strip_;
    std::array<QAbstractButton*, 3> eqButtons_{};
    std::array<QAbstractButton*, 6> overlays_{};
    QLabel* hint_ = nullptr;
    BandEditor* bands_ = nullptr;
    std::unique_ptr<CrossoverEditor> lowCut_, highCut_;
    CurveMouse* mouse_ = nullptr;
    Plot* curve_ = nullptr;
};

}  // namespace orv
