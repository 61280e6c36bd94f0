#include "ui/editors/gate_page.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "controls/progress_bar.h"
#include "controls/xy_plot.h"
#include "ui/editors/page_widgets.h"

namespace orv {

namespace {
constexpr const char* kRows[] = {"Threshold", "Attack", "Release", "Hold"};
}

GatePage::GatePage(QWidget* workArea)
    : Page(page::kGate, workArea, QStringLiteral("rzgFftGate"), QStringLiteral("rzgParamGate")) {
    QFrame* curve = curvePanel();
    makeLabel(curve, QStringLiteral("lbGateName"), QStringLiteral("In A  Gate"), 8, 4, 300);
    plot_ = new LMyXYPlot(curve);
    plot_->setObjectName(QStringLiteral("ipGate"));
    for (int ch = 0; ch < 2; ++ch) {
        meters_[std::size_t(ch)] =
            makeMeter(curve, QStringLiteral("pbLevelGate") + channelSuffix(ch), 9, 0, 0, 24, 100);
        setTag(meters_[std::size_t(ch)], ch);
    }

    QFrame* param = paramPanel();
    for (int ch = 0; ch < 2; ++ch) {
        const QString sfx = channelSuffix(ch);
        auto* group = makePanel(param, QStringLiteral("rzgGate") + sfx, 4 + 546 * ch, 4, 540, 286);
        setTag(group, ch);
        makeLabel(group, QStringLiteral("lbGateChannel") + sfx, sfx, 6, 2, 100);
        for (int row = 0; row < 4; ++row) {
            const QString role = QString::fromLatin1(kRows[row]);
            makeLabel(group, QStringLiteral("lbGate") + role + sfx, role, 8 + 130 * row, 30, 120);
            setTag(
                makeValueBox(group, QStringLiteral("cvdGate") + role + sfx, 8 + 130 * row, 54, 80),
                ch);
        }
    }
}

void GatePage::layoutContent(const PageGeometry& g) {
    const int plotHeight = g.transferPlotHeight();
    plot_->setGeometry(8, 26, plotHeight + 40, plotHeight);
    // The meters grow with the extra height.
    for (int ch = 0; ch < 2; ++ch)
        meters_[std::size_t(ch)]->setGeometry(plotHeight + 80 + 40 * ch, 26, 24,
                                              g.meterPanelHeight() - 10);
}

}  // namespace orv
