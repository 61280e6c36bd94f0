#pragma once
// The page of one output (used six times): its response plot with the EQ buttons and the
// magnitude/phase choice, the PEQ band table, the crossover controls and the output's gain strip.

#include <memory>

#include "model/preset_record.h"
#include "ui/editors/page.h"

class QAbstractButton;
class QLabel;

namespace orv {

class GainStrip;
class LMyFFTDrawPhase;
class TMyPEQAllpass;

class OutputPage : public Page {
  public:
    // `out` is 0..5 for Out1..Out6.
    OutputPage(int out, QWidget* workArea);
    ~OutputPage() override;
    GainStrip& strip() const { return *strip_; }
    void show(ParamKind kind, int ch) override;
    int output() const { return out_; }
    LMyFFTDrawPhase* plot() const { return plot_; }
    TMyPEQAllpass* bandTable() const { return table_; }
    // The channel label and the gain strip title show the output being edited, which differs from
    // this page's own output while it stands in for an output that follows it.
    void setShownName(const QString& name);
    // The band table shows this output's seven bands of `rec` (values only: the current row and
    // its highlight stay as they are).
    void showBands(const PresetRecord& rec);
    // "BYPASS" written over the curves while the output's whole EQ is bypassed.
    void showEqBypass(bool bypassed);
    QLabel* channelLabel() const { return channel_; }
    QLabel* gainTitle() const { return gainTitle_; }

  protected:
    void layoutContent(const PageGeometry& g) override;

  private:
    // Wide enough for the longest caption of either language ("显示所有EQ参数").
    static constexpr int kButtonPanelWidth = 124;
    int out_;
    LMyFFTDrawPhase* plot_;
    TMyPEQAllpass* table_;
    QLabel* channel_;
    QLabel* gainTitle_;
    QFrame* buttons_;
    std::unique_ptr<GainStrip> strip_;
};

}  // namespace orv
