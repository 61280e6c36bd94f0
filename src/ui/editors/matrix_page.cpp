#include "ui/editors/matrix_page.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>

#include "ui/editors/page_widgets.h"

namespace orv {

MatrixPage::MatrixPage(QWidget* workArea)
    : Page(page::kMatrix, workArea, QStringLiteral("rzgFftMatrix"),
           QStringLiteral("rzgParamMatrix")) {
    QFrame* curve = curvePanel();
    drawing_ = new QWidget(curve);
    drawing_->setObjectName(QStringLiteral("pbMatrix"));
    for (int ch = 0; ch < 2; ++ch) {
        inputs_[std::size_t(ch)] =
            makePanel(curve, QStringLiteral("plMatrix") + channelSuffix(ch), 0, 0, 90, 30);
        setTag(inputs_[std::size_t(ch)], ch);
        makeLabel(inputs_[std::size_t(ch)], QString(), channelSuffix(ch), 4, 6, 80);
    }
    for (int out = 0; out < 6; ++out) {
        const QString sfx = channelSuffix(out + 2);
        outputs_[std::size_t(out)] =
            makePanel(curve, QStringLiteral("plMatrix") + sfx, 0, 0, 90, 30);
        setTag(outputs_[std::size_t(out)], out + 2);
        makeLabel(outputs_[std::size_t(out)], QString(), sfx, 4, 6, 80);
    }

    QFrame* param = paramPanel();
    for (int out = 0; out < 6; ++out) {
        const QString sfx = channelSuffix(out + 2);
        auto* group =
            makePanel(param, QStringLiteral("rzgMatrix") + sfx, 4 + 182 * out, 4, 178, 286);
        setTag(group, out + 2);
        makeLabel(group, QStringLiteral("lbMatrixName") + sfx, sfx, 6, 2, 100);
        for (int in = 0; in < 2; ++in)
            setTag(makeToggle(group,
                              QStringLiteral("rzb%1MatrixOut%2").arg(QChar(u'A' + in)).arg(out + 1),
                              channelSuffix(in), 10, 40 + 40 * in, 150, 30),
                   out + 2);
    }
}

void MatrixPage::layoutContent(const PageGeometry& g) {
    const int h = g.curvePanelHeight() - 30;
    const int w = g.curvePanelWidth() - 6;
    drawing_->setGeometry(120, 20, w - 240, h);
    // Inputs spread in fifths, outputs and the drawing in eighths of the height.
    for (int ch = 0; ch < 2; ++ch)
        inputs_[std::size_t(ch)]->setGeometry(20, 20 + h * (ch + 1) * 2 / 5 - h / 5, 90, 30);
    for (int out = 0; out < 6; ++out)
        outputs_[std::size_t(out)]->setGeometry(w - 110, 20 + h * (out + 1) / 8, 90, 30);
}

}  // namespace orv
