#include "ui/editors/matrix_page.h"

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <utility>

#include "device/unit_text.h"
#include "model/unit_control.h"
#include "ui/editors/page_widgets.h"

namespace orv {

namespace {

// Heights on the drawing where the lines meet the chains, at the design size.
constexpr int kInputY[2] = {55, 155};
constexpr int kOutputY[6] = {0, 41, 82, 123, 164, 205};
constexpr int kDrawingWidth = 120, kDrawingHeight = 210;
constexpr int kBlockWidth = 58, kBlockStep = 62, kChainHeight = 26;

// A label of the diagram that reacts to a click; the hand cursor shows that it does.
class ClickLabel : public QLabel {
  public:
    ClickLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        setAlignment(Qt::AlignCenter);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick_)
            onClick_();
    }

  private:
    std::function<void()> onClick_;
};

// The area between the chains, drawn from the page's line list.
class RoutingDrawing : public QWidget {
  public:
    RoutingDrawing(QWidget* parent, std::function<std::vector<RoutingLine>()> lines)
        : QWidget(parent), lines_(std::move(lines)) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (const RoutingLine& l : lines_()) {
            p.setPen(QPen(routingColour(l.input), 2));
            p.drawLine(l.from, l.to);
        }
    }

  private:
    std::function<std::vector<RoutingLine>()> lines_;
};

const QString kBlockStyle = QStringLiteral(
    "QLabel { background: #2b3442; color: #e8edf3; border: 1px solid #7f8ea3; "
    "font-size: 8pt; font-weight: bold; }");

}  // namespace

std::vector<RoutingLine> routingLines(const std::array<std::uint16_t, 6>& masks, int width,
                                      int extraHeight) {
    std::vector<RoutingLine> lines;
    for (int in = 0; in < 2; ++in) {
        const int fromY = kInputY[in] + (in == 1 ? extraHeight / 2 : 0);
        for (int out = 0; out < 6; ++out)
            if ((masks[std::size_t(out)] >> in) & 1)
                lines.push_back({in, out, QPoint(0, fromY),
                                 QPoint(width, kOutputY[out] + out * extraHeight / 7)});
    }
    return lines;
}

QColor routingColour(int input) {
    return input == 0 ? QColor(128, 0, 128) : QColor(128, 128, 0);
}

MatrixPage::MatrixPage(QWidget* workArea)
    : Page(page::kMatrix, workArea, QStringLiteral("rzgFftMatrix"),
           QStringLiteral("rzgParamMatrix")) {
    buildDiagram();
    buildButtons();
}

void MatrixPage::buildDiagram() {
    drawing_ = new RoutingDrawing(curvePanel(), [this] { return lines(); });
    drawing_->setObjectName(QStringLiteral("pbMatrix"));
    drawing_->resize(kDrawingWidth, kDrawingHeight);
    // The input blocks lead to the Gain page, the gate to the Gate page; an output's blocks to
    // its own page, except the compressor and the delay, which have pages of their own.
    for (int ch = 0; ch < 2; ++ch)
        inputs_[std::size_t(ch)] = buildChain(ch, {{"GAIN", page::kGain},
                                                   {"GATE", page::kGate},
                                                   {"PHASE", page::kGain},
                                                   {"MUTE", page::kGain}});
    for (int out = 0; out < 6; ++out) {
        const int own = page::kOut1 + out;
        outputs_[std::size_t(out)] = buildChain(out + 2, {{"XOVER", own},
                                                          {"PEQ", own},
                                                          {"GAIN", own},
                                                          {"COMP", page::kComp},
                                                          {"PHASE", own},
                                                          {"DELAY", page::kDelay},
                                                          {"MUTE", own}});
    }
}

// An input chain reads name, channel name, blocks; an output chain blocks, name, channel name,
// so that both run towards and away from the drawing.
QFrame* MatrixPage::buildChain(int ch, const std::vector<std::pair<const char*, int>>& blocks) {
    const QString sfx = channelSuffix(ch);
    const bool input = isInput(ch);
    QFrame* chain =
        makePanel(curvePanel(), QStringLiteral("plMatrix") + sfx, 0, 0, 10, kChainHeight + 4);
    chain->setFrameShape(QFrame::NoFrame);
    setTag(chain, ch);
    const int blocksLeft = input ? 118 : 2;
    const int namesLeft = input ? 2 : 2 + kBlockStep * int(blocks.size());
    int x = blocksLeft;
    for (const auto& [text, target] : blocks) {
        auto* block = new ClickLabel(QString::fromLatin1(text), chain, [this, target = target] {
            if (goToPage_) goToPage_(target);
        });
        const QString word = QString::fromLatin1(text).toLower();
        block->setObjectName(
            QStringLiteral("lbMatrix%1%2").arg(word.left(1).toUpper() + word.mid(1), sfx));
        block->setProperty("Page", target);
        block->setStyleSheet(kBlockStyle);
        block->setGeometry(x, 2, kBlockWidth, kChainHeight);
        x += kBlockStep;
    }
    makeLabel(chain, QStringLiteral("lbMatrixName") + sfx, sfx, namesLeft, 6, 40);
    const QString shown =
        input ? QStringLiteral("Input%1").arg(ch + 1) : QStringLiteral("Output%1").arg(ch - 1);
    auto* name = new ClickLabel(shown, chain, [this, ch] {
        if (nameClicked_) nameClicked_(ch);
    });
    name->setObjectName(QStringLiteral("lbMatrixChName") + sfx);
    name->setGeometry(namesLeft + 40, 6, 72, 18);
    setTag(name, ch);
    names_[std::size_t(ch)] = name;
    chain->resize(std::max(x, namesLeft + 112) + 2, kChainHeight + 4);
    return chain;
}

void MatrixPage::buildButtons() {
    QFrame* param = paramPanel();
    for (int out = 0; out < 6; ++out) {
        const QString sfx = channelSuffix(out + 2);
        auto* group =
            makePanel(param, QStringLiteral("rzgMatrix") + sfx, 4 + 182 * out, 4, 178, 286);
        setTag(group, out + 2);
        makeLabel(group, QStringLiteral("lbMatrix") + sfx, sfx, 6, 2, 100);
        for (int in = 0; in < 2; ++in) {
            QAbstractButton* b = makeToggle(
                group, QStringLiteral("rzb%1MatrixOut%2").arg(QChar(u'A' + in)).arg(out + 1),
                channelSuffix(in), 10, 40 + 40 * in, 150, 30);
            // Tag: the input's bit; the output is the group's Tag, and also kept on the button.
            setTag(b, in);
            b->setProperty("Channel", out + 2);
            route_[std::size_t(out)][std::size_t(in)] = b;
            QObject::connect(b, &QAbstractButton::clicked, b, [this, b] { onRoute(b); });
        }
    }
}

// Routing is not shared between linked outputs: the edit is for this output alone.
void MatrixPage::onRoute(QAbstractButton* button) {
    if (!bound()) return;
    const int ch = tagOf(button->parentWidget());
    const int bit = tagOf(button);
    if (!isOutput(ch) || bit < 0 || bit > 1) return;
    std::uint16_t mask = unit().matrix(ch);
    if (button->isChecked())
        mask = std::uint16_t(mask | (1u << bit));
    else
        mask = std::uint16_t(mask & ~(1u << bit));
    emitEdit(ParamEdit::matrix(ch, mask));
}

void MatrixPage::show(ParamKind kind, int ch) {
    if (!bound()) return;
    if (kind == ParamKind::ChannelName && (isInput(ch) || isOutput(ch))) {
        names_[std::size_t(ch)]->setText(fromUnitText(unit().channelName(ch)));
        return;
    }
    if (kind != ParamKind::Matrix || !isOutput(ch)) return;
    const int out = ch - 2;
    const std::uint16_t mask = unit().matrix(ch);
    masks_[std::size_t(out)] = mask;
    for (int in = 0; in < 2; ++in) {
        QAbstractButton* b = route_[std::size_t(out)][std::size_t(in)];
        const QSignalBlocker quiet(b);
        b->setChecked((mask >> in) & 1);
    }
    drawing_->update();
}

std::vector<RoutingLine> MatrixPage::lines() const {
    return routingLines(masks_, drawing_->width(), extraHeight_);
}

// The chains sit where the lines meet them: the drawing moves down by an eighth of the extra
// height and widens with the window; the outputs' chains follow their lines' ends.
void MatrixPage::layoutContent(const PageGeometry& g) {
    extraHeight_ = g.extraHeight();
    const int e = extraHeight_;
    const int top = 37 + e / 8;
    const int left = 12 + inputs_[0]->width() + 6;
    drawing_->setGeometry(left, top, kDrawingWidth + g.extraWidth(), kDrawingHeight + e * 5 / 7);
    const int half = (kChainHeight + 4) / 2;
    inputs_[0]->move(12, top + kInputY[0] - half);
    inputs_[1]->move(12, top + kInputY[1] + e / 2 - half);
    const int outLeft = drawing_->geometry().right() + 7;
    for (int out = 0; out < 6; ++out)
        outputs_[std::size_t(out)]->move(outLeft, top + kOutputY[out] + out * e / 7 - half);
    drawing_->update();
}

}  // namespace orv
