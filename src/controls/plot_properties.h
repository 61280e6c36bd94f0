#pragma once
// The settings of the response plot control, with the values a freshly constructed control has.
// The main window's response plots change some of them (see LMyFFTDrawPhase::SetUpAsResponsePlot).

#include <QColor>
#include <QFont>
#include <QString>

namespace orv {

enum class TMyAxisStyle { Box, Centered, CenteredBox, LB, None };
enum class TFFTNumber { n256, n512, n1024, n2048, n4096 };
enum class TSampleRate { n48000, n96000, n192000 };

// Curve styles: 0 line, 1 and 2 point marks, 3 and 4 line with point marks.
constexpr int kPlotStyleLine = 0;

struct PlotProperties {
    bool AutoRedraw = true;
    QColor Color = Qt::black;
    QColor AxisColor = QColor(0x00, 0x8C, 0x00);
    TMyAxisStyle AxisStyle = TMyAxisStyle::CenteredBox;
    bool ShowXLabel = true, ShowYLabel = true;
    bool YAutoScale = true, XAutoScale = true;
    double YLabelScale = 1.0;
    double YMax = 18.0, YMin = -18.0;
    double XMax = 4130.0, XMin = 1030.0;
    int YLabelPrecision = 5, XLabelPrecision = 4;
    int YLabelDigits = 4, XLabelDigits = 4;
    int PointSize = 2;
    bool ShowVertGrid = true, ShowHorzGrid = true;
    bool ShowVertTicks = true, ShowHorzTicks = true;
    int VertTickLength = 0, HorzTickLength = 0;
    int NumVertGrid = 10, NumHorzGrid = 11;
    QColor GridColor = QColor(0x00, 0x48, 0x00);
    QString YLabel = QStringLiteral("dB");
    QFont AxisLabelFont;
    QColor AxisLabelColor = Qt::yellow;
    TFFTNumber FFTNuimber = TFFTNumber::n4096;
    TSampleRate SampleRate = TSampleRate::n48000;
};

}  // namespace orv
