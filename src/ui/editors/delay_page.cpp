#include "ui/editors/delay_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "ui/editors/page_widgets.h"

namespace orv {

DelayPage::DelayPage(QWidget* workArea)
    : Page(page::kDelay, workArea, QStringLiteral("rzgFftDelay"), QStringLiteral("rzgParamDelay")) {
    QFrame* curve = curvePanel();
    makeLabel(curve, QStringLiteral("lbFftDelayOut"), QStringLiteral("Output Delay"), 8, 4, 300);
    lines_ = makePanel(curve, QStringLiteral("plFftDelayOut"), 8, 26, 1000, 200);
    for (int out = 0; out < 6; ++out) {
        const QString sfx = channelSuffix(out + 2);
        line_[std::size_t(out)] =
            makePanel(lines_, QStringLiteral("plDelayLine") + sfx, 0, 0, 10, 4);
        setTag(line_[std::size_t(out)], out + 2);
    }

    QFrame* param = paramPanel();
    auto* unit = makePanel(param, QStringLiteral("rzgUint"), 4, 4, 120, 286);
    makeLabel(unit, QStringLiteral("lbDelayUnit"), QStringLiteral("Unit"), 6, 2, 100);
    auto* units = new QButtonGroup(unit);
    for (int k = 0; k < 3; ++k) {
        auto* b =
            makeToggle(unit, QStringLiteral("rzbUnit%1").arg(k), QString(), 10, 30 + 34 * k, 90);
        setTag(b, k);
        units->addButton(b, k);
    }
    units->button(0)->setChecked(true);
    auto* outputs = makePanel(param, QStringLiteral("rzgDelayOutput"), 130, 4, 960, 286);
    makeLabel(outputs, QStringLiteral("lbDelayOutput"), QStringLiteral("OUT"), 6, 2, 100);
    for (int out = 0; out < 6; ++out) {
        const QString sfx = channelSuffix(out + 2);
        makeLabel(outputs, QStringLiteral("lbDelayName") + sfx, sfx, 8 + 158 * out, 26, 150);
        setTag(makeValueBox(outputs, QStringLiteral("cvdDelay") + sfx, 8 + 158 * out, 50, 110),
               out + 2);
    }
}

void DelayPage::layoutContent(const PageGeometry& g) {
    const int h = g.delayPanelHeight();
    const int w = g.curvePanelWidth() - 30;
    lines_->setGeometry(8, 26, w, h);
    // The six lines share the height in sixths.
    for (int out = 0; out < 6; ++out)
        line_[std::size_t(out)]->setGeometry(10, h * (2 * out + 1) / 12, w - 20, 4);
}

}  // namespace orv
