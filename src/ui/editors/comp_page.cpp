#include "ui/editors/comp_page.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "controls/progress_bar.h"
#include "controls/xy_plot.h"
#include "ui/editors/page_widgets.h"

namespace orv {

namespace {
constexpr const char* kRows[] = {"Ratio", "Threshold", "Attack", "Release", "Knee"};
}

CompPage::CompPage(QWidget* workArea)
    : Page(page::kComp, workArea, QStringLiteral("rzgFftComp"), QStringLiteral("rzgParamComp")) {
    QFrame* curve = curvePanel();
    makeLabel(curve, QStringLiteral("lbCompName"), QStringLiteral("Out 3  Comp"), 8, 4, 300);
    plot_ = new LMyXYPlot(curve);
    plot_->setObjectName(QStringLiteral("ipComp"));
    for (int out = 0; out < 6; ++out) {
        const QString sfx = channelSuffix(out + 2);
        meters_[std::size_t(out)] =
            makeMeter(curve, QStringLiteral("pbLevelComp") + sfx, 8, 0, 0, 24, 100);
        lamps_[std::size_t(out)] =
            makePanel(curve, QStringLiteral("pbLimitComp") + sfx, 0, 0, 14, 14);
        setTag(meters_[std::size_t(out)], out + 2);
        setTag(lamps_[std::size_t(out)], out + 2);
    }

    QFrame* param = paramPanel();
    for (int out = 0; out < 6; ++out) {
        const QString sfx = channelSuffix(out + 2);
        auto* group = makePanel(param, QStringLiteral("rzgComp") + sfx, 4 + 182 * out, 4, 178, 286);
        setTag(group, out + 2);
        makeLabel(group, QStringLiteral("lbCompChannel") + sfx, sfx, 6, 2, 100);
        for (int row = 0; row < 5; ++row) {
            const QString role = QString::fromLatin1(kRows[row]);
            makeLabel(group, QStringLiteral("lbComp") + role + sfx, role, 8, 28 + 50 * row, 160);
            setTag(
                makeValueBox(group, QStringLiteral("cvdComp") + role + sfx, 8, 48 + 50 * row, 90),
                out + 2);
        }
    }
}

void CompPage::layoutContent(const PageGeometry& g) {
    const int plotHeight = g.transferPlotHeight();
    plot_->setGeometry(8, 26, plotHeight + 40, plotHeight);
    for (int out = 0; out < 6; ++out) {
        const int x = plotHeight + 80 + 44 * out;
        lamps_[std::size_t(out)]->setGeometry(x + 5, 26, 14, 14);
        meters_[std::size_t(out)]->setGeometry(x, 44, 24, g.meterPanelHeight() - 28);
    }
}

}  // namespace orv
