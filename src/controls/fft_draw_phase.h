#pragma once
// LMyFFTDrawPhase: the frequency-response plot. Curves are numbered and use the grid index as x;
// markers (blocks), the selected band's parameter box with its shaded fill, and one free text
// line are drawn over them.
//
// Everything is drawn into off-screen pages. What the user sees changes only when a page is
// copied to the screen: by UpdateCurvePage, DrawPlotsAndLabels (and the property setters, which
// end with it), or a repaint after a resize. Callers batch curve and marker changes and finish
// with one UpdateCurvePage.

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <array>
#include <deque>
#include <vector>

#include "controls/plot_axes.h"
#include "controls/plot_layout.h"
#include "controls/plot_properties.h"
#include "dsp/plot_canvas.h"

namespace orv {

class LMyFFTDrawPhase : public QWidget, public PlotCanvas {
  public:
    static constexpr int kBlockCount = 50;

    explicit LMyFFTDrawPhase(QWidget* parent = nullptr);

    // The settings all response plots of the main window share (range 966..3840 on the 4096
    // point grid at 96 kHz, +-18 with 11 grid lines, no auto scale, no ticks, dB labels).
    void SetUpAsResponsePlot();

    // PlotCanvas.
    void FFTDraw(const double* y, int count, int plotNumber, Rgb colour, int style) override;
    bool RemovePlot(int plotNumber) override;
    void DrawBlock(double y, double x, Rgb colour, int slot, bool hidden, int kind) override;
    void SetBlockParameter(int slot, double freqHz, double gainDb, double q, int code) override;
    void DrawParam(int kind, double y, double x, float freqHz, double q, Rgb colour) override;
    void DrawCurveFill(int kind, const double* values, int count) override;
    void SetCurveDisplay(bool on) override;

    // A block's place on the curve page in whole pixels (far off the page for slots outside
    // 0..49).
    QPoint GetBlockPos(int slot);
    void SetParameterDisplay(bool on);
    // The free text line, transparent over the curves ("BYPASS" on a bypassed EQ).
    void DrawTextA(int x, int y, int fontSize, QColor colour, const QString& fontName,
                   const QString& text);
    const QString& TextA() const { return text_.text; }
    // The box of a crossover marker (slot 10 high-pass, 11 low-pass) in place of a band's: its
    // lines (frequency, slope) beside the marker, without a fill. A band's box replaces it.
    void DrawMarkerBox(int slot, const QStringList& lines, QColor colour);
    // The box shown now: whether there is one, and a crossover box's lines (none for a band's).
    bool BoxShown() const { return box_.show; }
    const QStringList& BoxLines() const { return box_.lines; }
    // Where the shown markers' labels ("1".."7", "HPF", "LPF") stand on the curve page, and the
    // free text line's place ("BYPASS"); for the layout checks.
    struct PlacedLabel {
        int slot;
        QRect rect;
    };
    std::vector<PlacedLabel> MarkerLabels();
    QRect TextARect();

    void UpdateCurvePage();
    void DrawPlotsAndLabels();
    // Everything again, as after a resize.
    void Redraw();

    // Property setters; each ends with DrawPlotsAndLabels while AutoRedraw is on.
    const PlotProperties& Properties() const { return props_; }
    void SetColor(QColor c);
    void SetAxisColor(QColor c);
    void SetGridColor(QColor c);
    void SetYAutoScale(bool on);
    void SetXAutoScale(bool on);
    void SetYLabelScale(double scale);
    void SetYMax(double v);
    void SetYMin(double v);
    void SetXMax(double v);
    void SetXMin(double v);
    void SetYLabelPrecision(int digits);
    void SetHorzTickLength(int px);
    void SetVertTickLength(int px);
    void SetNumHorzGrid(int n);  // negative counts become 0
    void SetNumVertGrid(int n);
    void SetYLabel(const QString& text);
    void SetAxisLabelFont(const QFont& font, QColor colour);
    void SetFFTNuimber(TFFTNumber n);
    void SetSampleRate(TSampleRate r);

    // The current layout: the curve page (whose top-left is the origin of block positions) and
    // the label strips, and the label texts as drawn.
    const PlotLayout& Layout();
    QRect CurveArea() { return Layout().curve; }
    std::vector<AxisLabel> XLabels();
    std::vector<AxisLabel> YLabels();
    // Curves that take turns where they lie on each other: each of these plot numbers is drawn
    // whole and then again as dashes, its place in the list giving its turn in the pattern, so
    // that curves on the same line (outputs all at 0 dB) all stay visible. Apart, a curve's dashes
    // fall on its own line and change nothing.
    void SetInterleavedPlots(std::vector<int> plotNumbers);
    // Whether a plot number is drawn, and its colour.
    bool HasPlot(int plotNumber) const;
    QColor PlotColour(int plotNumber) const;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    struct PlotMember {
        int number;
        std::vector<double> y;
        QColor colour;
        int style;
    };
    struct Block {
        double x = 0, y = 0;
        QColor colour;
        int kind = 0;
        bool hidden = false;
        double freqHz = 0, gainDb = 0, q = 0;
        int code = 0;
    };
    struct SelectedBox {
        int kind = 0;
        double y = 0, x = 0;
        float freqHz = 0;
        double q = 0;
        QColor colour;
        bool show = false;
        std::vector<double> fill;
        QStringList lines;  // a crossover's box: its own lines instead of the band's
    };
    struct TextItem {
        QPoint at;
        QFont font;
        QColor colour;
        QString text;
    };

    PlotAxes axes() const;
    bool ensureLayout();
    void findRanges();
    void afterPlotsChanged();
    void afterPropertyChanged(bool relayout);
    void drawPlotsAndLabelsNoUpdate();
    void drawAllPlots();
    void drawXAxisLabels();
    void drawYAxisLabels();
    void composeCurvePage();
    void paintBlocks(QPainter& p, const PlotAxes& a);
    void paintMarkerLabels(QPainter& p, const PlotAxes& a);
    void paintSelectedBox(QPainter& p, const PlotAxes& a);
    void copyToScreen(const QRect& where, const QImage& page);
    bool painting_ = false;  // inside paintEvent: the screen image is shown right after
    PlotMember* findPlot(int number);

    PlotProperties props_;
    std::deque<PlotMember> plots_;  // newest first
    std::vector<int> interleaved_;
    std::array<Block, kBlockCount> blocks_{};
    SelectedBox box_;
    TextItem text_;
    bool showAllParams_ = false;

    PlotLayout layout_;
    bool layoutValid_ = false;
    bool plotsStale_ = true;   // the curve area was not drawn while hidden
    bool screenStale_ = true;  // laid out anew: the next paint draws everything
    QImage screen_;            // what the widget shows
    bool gridStale_ = true;
    QImage gridPage_;   // background, grid and axes
    QImage plotsPage_;  // grid and curves; the curve page is this with the overlays
    QImage xLabelPage_, yLabelPage_;
};

}  // namespace orv
