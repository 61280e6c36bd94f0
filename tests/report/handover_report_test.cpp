// The handover report as a client gets it: its text read back with pdftotext, its pages drawn
// with pdftoppm.
#include "report/handover_report.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "controls/fft_draw_phase.h"
#include "device/unit_text.h"
#include "dsp/band_section.h"
#include "dsp/plot.h"
#include "dsp/response_grid.h"
#include "model/scales.h"
#include "report/report_canvas.h"

using namespace orv;
using namespace orv::report;
using namespace orv::scales;

namespace {

bool haveTool(const char* name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

#define SKIP_WITHOUT_POPPLER()                           \
    if (!haveTool("pdftotext") || !haveTool("pdftoppm")) \
    GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) are not installed"

// A preset in which every field differs from the factory defaults and from the same field of
// every other channel, so that each value can be found on its own page.
PresetRecord busyPreset() {
    PresetRecord rec = FactoryDefaults();
    rec.setPresetName("Hall A");
    for (int k = 0; k < kInputCount; ++k) {
        InputRecord in = rec.input(k);
        in.setName(k == 0 ? "Mic" : "Line");
        in.setGain(std::uint16_t(300 + 7 * k));
        in.setPhase(1);
        in.setGate({std::uint16_t(11 + k), std::uint16_t(211 + k), std::uint16_t(31 + k),
                    std::uint16_t(101 + 3 * k)});
    }
    rec.setInputMuteMask(0b01);
    for (int k = 0; k < kOutputCount; ++k) {
        OutputRecord out = rec.output(k);
        // One name in Chinese: names are GBK bytes in the record.
        out.setName(k == 5 ? toUnitText(QString::fromUtf8("低音炮"), kChannelNameSize)
                           : "Spk" + std::to_string(k + 1));
        out.setMatrix(std::uint16_t(1 + k % 3));
        out.setCrossover({std::uint16_t(60 + k), std::uint16_t(250 + k), std::uint8_t(2 + k),
                          std::uint8_t(8 + k)});
        for (int b = 0; b < kBandCount; ++b)
            out.setBand(b, {std::uint16_t(60 + 10 * b + k), std::uint16_t(40 + 30 * b + k),
                            std::uint8_t(10 + 10 * b + k), std::uint8_t(b)});
        out.setComp({std::uint8_t(2 + k), std::uint8_t(1 + k), std::uint16_t(20 + k),
                     std::uint16_t(400 + k), std::uint16_t(150 + k)});
        out.setGain(std::uint16_t(200 + 11 * k));
        out.setPhase(k % 2);
        out.setDelay(std::uint16_t(1000 + 97 * k));
        out.setLinkMask(0);
    }
    // Out2 follows Out1.
    rec.output(0).setLinkMask(0b11);
    rec.setOutputMuteMask(0b100100);
    rec.setBandBypassMask(3, 0b1010);
    rec.setEqBypassMask(0b010000);
    rec.setDelayUnit(1);
    return rec;
}

struct Pdf {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
};

std::unique_ptr<Pdf> render(const ReportRequest& request) {
    auto pdf = std::make_unique<Pdf>();
    pdf->path = pdf->dir.filePath("report.pdf");
    std::string reason;
    EXPECT_TRUE(WriteReport(request, pdf->path.toStdString(), &reason)) << reason;
    QFile f(pdf->path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    pdf->bytes = f.readAll();
    return pdf;
}

// The text of one page (1-based), or of all pages with page 0.
QString pageText(const Pdf& pdf, int page = 0) {
    QStringList args;
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    QProcess p;
    p.start("pdftotext", args << "-enc"
                              << "UTF-8" << pdf.path << "-");
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString q(const std::string& s) {
    return QString::fromStdString(s).trimmed();
}

ReportRequest busyRequest(ReportLanguage language) {
    ReportRequest r;
    r.record = busyPreset();
    r.language = language;
    r.source = "hall-a.prs";
    r.presetNumber = 7;
    return r;
}

}  // namespace

TEST(HandoverReport, EveryValueOfTheRecordIsOnItsPage) {
    SKIP_WITHOUT_POPPLER();
    const ReportRequest request = busyRequest(ReportLanguage::English);
    const PresetRecord& rec = request.record;
    const auto pdf = render(request);

    const QString cover = pageText(*pdf, 1);
    for (const char* s : {"Handover Report", "Hall A", "U07", "hall-a.prs", "Mic", "Line", "Spk1",
                          "Spk5", "低音炮"})
        EXPECT_TRUE(cover.contains(QString::fromUtf8(s))) << s;

    const QString routing = pageText(*pdf, 2);
    for (int k = 0; k < kInputCount; ++k) {
        const ConstInputRecord in = rec.input(k);
        const GateSettings g = in.gate();
        for (const std::string& s :
             {channelGainText(in.gain()), thresholdText(g.threshold), gateTimeText(g.attack),
              gateTimeText(g.hold), gateTimeText(g.release)})
            EXPECT_TRUE(routing.contains(q(s))) << "In" << k << " " << s;
    }
    EXPECT_EQ(routing.count("Inverse"), 2);
    EXPECT_EQ(routing.count(QRegularExpression("\\bOn\\b")), 1);  // InA's mute
    EXPECT_TRUE(routing.contains("InA+InB"));

    for (int k = 0; k < kOutputCount; ++k) {
        SCOPED_TRACE("Out" + std::to_string(k + 1));
        const QString page = pageText(*pdf, 3 + k);
        const ConstOutputRecord out = rec.output(k);
        std::vector<std::string> values{channelGainText(out.gain()),
                                        delayText(out.delay(), 1),
                                        freqText(FreqStepHz(out.crossover().lowCutFreq)),
                                        freqText(FreqStepHz(out.crossover().highCutFreq)),
                                        slopeName(out.crossover().lowCutSlope),
                                        slopeName(out.crossover().highCutSlope),
                                        thresholdText(out.comp().threshold),
                                        ratioText(out.comp().ratio),
                                        kneeText(out.comp().knee),
                                        compTimeText(out.comp().attack),
                                        compTimeText(out.comp().release)};
        for (int b = 0; b < kBandCount; ++b) {
            const PeqBand band = out.band(b);
            values.push_back(freqText(FreqStepHz(band.freq)));
            values.push_back(eqPageGainText(bandGainDb(band.gain)));
            values.push_back(format("%3.2f", qFromStep(band.q)));
        }
        for (const std::string& v : values) EXPECT_TRUE(page.contains(q(v))) << v;
        for (const char* type :
             {"Peak", "Low Shelf", "High Shelf", "Low Pass", "High Pass", "Allpass1", "Allpass2"})
            EXPECT_TRUE(page.contains(type)) << type;
        EXPECT_EQ(page.contains("Inverse"), k % 2 == 1);
        // Mute, the two bypassed bands of Out4 and the EQ bypass of Out5: "On" only where set.
        const int on = int((rec.outputMuteMask() >> k) & 1) + (k == 3 ? 2 : 0) + (k == 4 ? 1 : 0);
        EXPECT_EQ(page.count(QRegularExpression("\\bOn\\b")), on);
        EXPECT_EQ(page.contains("follows Out1"), k == 1);
    }
}

TEST(HandoverReport, UnitFactsAndTitleAreOnTheCover) {
    SKIP_WITHOUT_POPPLER();
    ReportRequest request = busyRequest(ReportLanguage::English);
    request.title = "Hall A main system";
    request.unit = UnitFacts{"V2.31", 17, {{3, "Speech"}, {30, "Concert"}}};
    const auto pdf = render(request);
    const QString cover = pageText(*pdf, 1);
    for (const char* s : {"Hall A main system", "V2.31", "17", "U03", "Speech", "U30", "Concert"})
        EXPECT_TRUE(cover.contains(s)) << s;
    EXPECT_FALSE(cover.contains("Handover Report"));
    EXPECT_TRUE(pageText(*pdf, 8).contains("Hall A main system"));
}

// A file may hold values the unit does not take: the report shows them as they are, marked as
// "preset show" marks them, and marks nothing else.
TEST(HandoverReport, ValuesBeyondTheUnitsRangeAreMarked) {
    SKIP_WITHOUT_POPPLER();
    const auto clean = render(busyRequest(ReportLanguage::English));
    EXPECT_FALSE(pageText(*clean).contains("out of range"));

    ReportRequest request = busyRequest(ReportLanguage::English);
    request.record.input(1).setPhase(223);
    request.record.output(1).setGain(29000);
    PeqBand band = request.record.output(1).band(2);
    band.type = 191;
    request.record.output(1).setBand(2, band);
    request.record.setOutputMuteMask(0xFF);
    const auto pdf = render(request);
    const QString routing = pageText(*pdf, 2), out2 = pageText(*pdf, 4);
    EXPECT_TRUE(routing.contains("Inverse (out of range 0..1)")) << routing.toStdString();
    for (const QString& s :
         {q(channelGainText(29000)) + " (out of range 0..400)",
          QString("unknown (191) (out of range 0..6)"), QString("(out of range bits 0x3F)")})
        EXPECT_TRUE(out2.contains(s)) << s.toStdString() << "\n" << out2.toStdString();
    EXPECT_EQ(pageText(*pdf, 3).count("out of range"), 1);  // Out1: only its mute
}

// A title of any length stays in its place: wrapped on the cover, cut with an ellipsis there
// and in every footer, where the page number keeps its room.
TEST(HandoverReport, ALongTitleIsWrappedAndCut) {
    SKIP_WITHOUT_POPPLER();
    ReportRequest request = busyRequest(ReportLanguage::English);
    for (int i = 0; request.title.size() < 10000; ++i) request.title += QString("Hall%1 ").arg(i);
    const auto pdf = render(request);
    const QString cover = pageText(*pdf, 1);
    EXPECT_TRUE(cover.contains("Hall0 Hall1 Hall2"));
    EXPECT_TRUE(cover.contains(QChar(0x2026))) << "no ellipsis";
    EXPECT_LT(cover.size(), 3000) << "the whole title was drawn";
    for (int page = 1; page <= 8; ++page) {
        const QString text = pageText(*pdf, page);
        EXPECT_TRUE(text.contains(QString("Page %1 of 8").arg(page))) << page;
        const QStringList lines = text.split('\n');
        const auto footer = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
            return l.startsWith("Hall0 Hall1") && l.contains(QChar(0x2026));
        });
        EXPECT_NE(footer, lines.end()) << "page " << page << ": no cut title in the footer";
    }
}

TEST(HandoverReport, ChineseReportHoldsTheChineseTexts) {
    SKIP_WITHOUT_POPPLER();
    // With only Noto's CJK faces the page looks right, but its text reads back as radicals.
    if (!QFontDatabase::families().contains("WenQuanYi Micro Hei"))
        GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    const auto pdf = render(busyRequest(ReportLanguage::Chinese));
    const QString text = pageText(*pdf);
    for (const char* s : {"交付报告", "通道名称", "噪声门", "压缩器", "参量均衡", "低架滤波",
                          "反相", "频率响应", "低音炮", "链结：跟随 Out1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(text.contains("Compressor"));
    EXPECT_LT(pdf->bytes.size(), 1 << 20);
}

// Eight A4 pages, each with something drawn on it; an output page carries its curve in colour.
TEST(HandoverReport, PagesRenderAndStayUnderOneMegabyte) {
    SKIP_WITHOUT_POPPLER();
    const auto pdf = render(busyRequest(ReportLanguage::English));
    EXPECT_LT(pdf->bytes.size(), 1 << 20);
    QProcess p;
    p.start("pdftoppm", {"-r", "40", "-png", pdf->path, pdf->dir.filePath("page")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList pages =
        QDir(pdf->dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(pages.size(), 8);
    for (const QString& name : pages) {
        const QImage image(pdf->dir.filePath(name));
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        // A4 portrait at 40 dpi.
        EXPECT_NEAR(image.width(), 331, 2);
        EXPECT_NEAR(image.height(), 468, 2);
        int ink = 0, coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.lightness() < 200) ++ink;
                if (c.saturation() > 120 && c.value() > 60) ++coloured;
            }
        EXPECT_GT(ink, 500) << name.toStdString();
        if (name != pages[0] && name != pages[1]) {
            EXPECT_GT(coloured, 100) << name.toStdString();
        }
    }
}

// An output with a measurement in the editor has its measured, target and predicted curves on its
// plot, named in the legend in the report's language; the other outputs have none.
TEST(HandoverReport, AMeasurementIsDrawnOnItsOutputsPageOnly) {
    SKIP_WITHOUT_POPPLER();
    MeasuredCurves curves;
    for (int i = 0; i < ResponseGrid::kPoints; ++i) {
        const double hz = ResponseGrid::instance().freqHz(i);
        const bool inside = hz > 20 && hz < 20000;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        curves.measured.push_back(inside ? 4 * std::sin(std::log2(hz)) : nan);
        curves.target.push_back(inside ? 0.0 : nan);
        curves.predicted.push_back(inside ? std::sin(std::log2(hz)) : nan);
    }
    const struct {
        ReportLanguage language;
        const char* names[3];
    } cases[] = {
        {ReportLanguage::English, {"Measured", "Target", "Predicted"}},
        {ReportLanguage::Chinese, {"测量曲线", "目标曲线", "预测结果"}},
    };
    for (const auto& c : cases) {
        ReportRequest request = busyRequest(c.language);
        request.measured[2] = curves;  // Out3
        const auto pdf = render(request);
        for (const char* name : c.names) {
            EXPECT_TRUE(pageText(*pdf, 5).contains(QString::fromUtf8(name))) << name;
            EXPECT_FALSE(pageText(*pdf, 3).contains(QString::fromUtf8(name))) << name;
        }
    }
}

TEST(HandoverReport, AFileThatCannotBeWrittenIsNotWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("missing-folder/report.pdf");
    std::string reason;
    EXPECT_FALSE(WriteReport(busyRequest(ReportLanguage::English), path.toStdString(), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(QFile::exists(path));
}

// The response plot on an output page is the picture the editor's plot control draws for the
// same output: the channel's sum curve, read back from both pictures at frequencies across the
// band, lies at the same level. Steep places and the markers' surroundings are left out, since a
// pixel column there cuts the line over a height rather than at a point.
namespace {

struct Trace {
    // Level in dB read from the picture at `hz`, or NaN where the curve is not found there.
    std::function<double(double hz)> levelAt;
};

// The middle of the pixels that `match` in the columns x-5 .. x+5 between `top` and `bottom`. The
// report draws the EQ dashed over the sum where the two are one curve: the dashes' gaps show it.
double medianRow(const QImage& img, int x, int top, int bottom,
                 const std::function<bool(QColor)>& match) {
    std::vector<int> rows;
    for (int cx = std::max(x - 5, 0); cx <= std::min(x + 5, img.width() - 1); ++cx)
        for (int y = std::max(top, 0); y <= std::min(bottom, img.height() - 1); ++y)
            if (match(img.pixelColor(cx, y))) rows.push_back(y);
    if (rows.empty()) return std::nan("");
    std::nth_element(rows.begin(), rows.begin() + long(rows.size() / 2), rows.end());
    return rows[rows.size() / 2];
}

// The plot's frame on a rendered page: its sides are the outermost tall dark vertical lines
// (the decade lines of the grid lie between them).
QRect findFrame(const QImage& page) {
    std::vector<QRect> sides;
    for (int x = 0; x < page.width(); ++x) {
        int run = 0, best = 0, bestEnd = 0;
        for (int y = 0; y < page.height(); ++y) {
            run = page.pixelColor(x, y).lightness() < 170 ? run + 1 : 0;
            if (run > best) best = run, bestEnd = y;
        }
        if (best > page.height() / 6) sides.emplace_back(x, bestEnd - best + 1, 1, best);
    }
    if (sides.size() < 2) return {};
    return QRect(QPoint(sides.front().left(), sides.front().top()),
                 QPoint(sides.back().left(), sides.front().bottom()));
}

}  // namespace

TEST(HandoverReport, OutputPlotMatchesTheEditorsPlot) {
    SKIP_WITHOUT_POPPLER();
    // A curve that stays inside both plots' ranges and has flat stretches between its bands:
    // a boost at 99 Hz, a cut at 794 Hz and a shelf up from 6.35 kHz on Out1 (drawn in red).
    ReportRequest request;
    request.record = FactoryDefaults();
    const int output = 0;
    OutputRecord out = request.record.output(output);
    out.setBand(0, {180, 70, 10, 0});
    out.setBand(1, {60, 160, 10, 0});
    out.setBand(2, {160, 250, 10, 2});

    // The editor's plot control, as the output page sets it up and loads it.
    LMyFFTDrawPhase screen;
    screen.resize(1070, 420);
    screen.SetUpAsResponsePlot();
    screen.show();
    Plot plot(screen);
    LoadOutputCurve(plot, request.record, output);
    screen.UpdateCurvePage();
    const QImage shot = screen.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area = screen.CurveArea();
    const PlotAxes axes(screen.Properties(), area.size());
    const double topRow = axes.screenY(18.0), bottomRow = axes.screenY(-18.0);
    const Trace onScreen{[&](double hz) {
        const int x = area.left() + int(std::lround(axes.screenX(axes.gridIndexOfHz(hz))));
        const double row = medianRow(shot, x, area.top(), area.bottom(), [](QColor c) {
            return c.red() > 150 && c.green() < 60 && c.blue() < 60;
        });
        return 18.0 - (row - area.top() - topRow) / (bottomRow - topRow) * 36.0;
    }};

    // The report's page for the same output, drawn by poppler.
    const auto pdf = render(request);
    QProcess p;
    p.start("pdftoppm",
            {"-r", "150", "-png", "-f", "3", "-l", "3", pdf->path, pdf->dir.filePath("out")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList pages = QDir(pdf->dir.path()).entryList({"out*.png"}, QDir::Files);
    ASSERT_EQ(pages.size(), 1);
    const QImage page = QImage(pdf->dir.filePath(pages[0])).convertToFormat(QImage::Format_RGB32);
    const QRect frame = findFrame(page);
    ASSERT_TRUE(frame.isValid());
    ASSERT_GT(frame.width(), page.width() / 2);
    const Trace onPaper{[&](double hz) {
        const double share = std::log10(hz / 20.0) / 3.0;  // the page spans 20 Hz .. 20 kHz
        const int x = frame.left() + int(std::lround(share * frame.width()));
        const double row = medianRow(page, x, frame.top() + 2, frame.bottom() - 2, [](QColor c) {
            return c.red() > 180 && c.green() < 110 && c.blue() < 110;
        });
        return ReportCanvas::kTopDb - (row - frame.top()) / frame.height() *
                                          (ReportCanvas::kTopDb - ReportCanvas::kBottomDb);
    }};

    // Where to look: not beside a marker (band or crossover) and not where the curve is steep.
    const auto& sum = plot.Section(curve_layout::kSumSlot).Response;
    auto level = [&sum](double hz) {
        return sum[std::size_t(std::lround(ResponseGrid::indexOfHz(hz)))];
    };
    std::vector<double> markers;
    for (int slot = 0; slot < curve_layout::kSumSlot; ++slot)
        markers.push_back(plot.Section(slot).Freq);
    int compared = 0;
    for (double hz = 25.0; hz < 16000.0; hz *= std::pow(2.0, 1.0 / 6)) {
        const bool nearMarker = std::any_of(markers.begin(), markers.end(), [hz](double f) {
            return f > 0 && std::abs(std::log2(hz / f)) < 0.2;
        });
        const bool steep = std::abs(level(hz * 1.03) - level(hz / 1.03)) > 0.8;
        if (nearMarker || steep || std::abs(level(hz)) > 16.0) continue;
        const double a = onScreen.levelAt(hz), b = onPaper.levelAt(hz);
        ASSERT_TRUE(std::isfinite(a)) << hz << " Hz is not on the screen plot";
        ASSERT_TRUE(std::isfinite(b)) << hz << " Hz is not on the report's plot";
        EXPECT_NEAR(a, b, 0.6) << "at " << hz << " Hz";
        ++compared;
    }
    EXPECT_GE(compared, 12);
}
