/*
 * Builds the row of page buttons from one table and shows which page is current. A button's tag is
 * at once its id in the exclusive group, its index in buttons_ and the number callers pass, so the
 * three have to agree. Nothing here is held by a layout: the page buttons get fixed places in the
 * constructor, and the link button and status label are placed again at each resize.
 */
#include "ui/shell/function_bar.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "ui/editors/page.h"
#include "ui/editors/page_widgets.h"

namespace orv {

namespace {

struct PageButton {
    const char* name;
    const char* caption;
    int tag;
};

// The order is the order on screen. Tags must be distinct and lie in 2..12, because they index
// buttons_, and pageTags() reads exactly eleven rows.
constexpr PageButton kButtons[] = {
    {"rzbMenuGain", "Gain", page::kGain},
    {"rzbMenuGate", "Gate", page::kGate},
    {"rzbMenuComp", "Comp", page::kComp},
    {"rzbMenuDelay", "Delay", page::kDelay},
    {"rzbMenuMatrix", "Matrix", page::kMatrix},
    {"rzbMenuOut1", "Out1", 2},
    {"rzbMenuOut2", "Out2", 3},
    {"rzbMenuOut3", "Out3", 4},
    {"rzbMenuOut4", "Out4", 5},
    {"rzbMenuOut5", "Out5", 6},
    {"rzbMenuOut6", "Out6", 7},
};

// The bar is dark: the platform's light hover and pressed panels would swallow the white caption,
// so hover and the current page get dark panels of their own, framed.
QString captionStyle(bool current) {
    if (current)
        return QStringLiteral(
            "QToolButton { color: lime; font-weight: bold; background: rgb(16,20,26); "
            "border: 2px solid lime; border-radius: 3px; }");
    // The transparent border takes the same one pixel as the hover frame, so the caption does not
    // shift when the pointer enters.
    return QStringLiteral(
        "QToolButton { color: white; font-weight: bold; border: 1px solid transparent; }"
        "QToolButton:hover, QToolButton:pressed { background: rgb(78,86,102); "
        "border: 1px solid rgb(170,180,196); border-radius: 3px; }");
}

}  // namespace

FunctionBar::FunctionBar(QWidget* parent) : QFrame(parent), group_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("rzgFunction"));
    // Without this a child widget does not paint its palette's window colour, and the dark
    // background would be missing.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(40, 44, 52));
    setPalette(pal);
    group_->setExclusive(true);
    int x = 4;
    for (const PageButton& b : kButtons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromLatin1(b.caption));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setStyleSheet(captionStyle(false));
        button->setGeometry(x, 4, 80, 26);
        setTag(button, b.tag);
        group_->addButton(button, b.tag);
        buttons_[std::size_t(b.tag)] = button;
        // A step of 84 leaves 4 pixels between buttons 80 wide; the eleventh starts at 844 and
        // ends at 924.
        x += 84;
    }
    link_ = new QPushButton(this);
    link_->setObjectName(QStringLiteral("rzbMenuLink"));
    link_->setCheckable(true);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lbStatus"));
    status_->hide();
    placeLinkButton();
}

const std::array<int, 11>& FunctionBar::pageTags() {
    static const std::array<int, 11> tags = [] {
        // Filled once from the table on the first call, so the order has a single source.
        std::array<int, 11> t{};
        for (std::size_t k = 0; k < t.size(); ++k) t[k] = kButtons[k].tag;
        return t;
    }();
    return tags;
}

QAbstractButton* FunctionBar::pageButton(int tag) const {
    // Entries 0 and 1 hold no button, and 13 is past the end of the array.
    if (tag < 2 || tag >= int(buttons_.size())) return nullptr;
    return buttons_[std::size_t(tag)];
}

// Restyles all the buttons, so the previous page loses its lime without being remembered. An
// unknown tag turns every caption white and leaves the checked button alone. setChecked() does not
// emit clicked().
void FunctionBar::markCurrent(int tag) {
    for (int t = 2; t < int(buttons_.size()); ++t)
        buttons_[std::size_t(t)]->setStyleSheet(captionStyle(t == tag));
    if (QAbstractButton* b = pageButton(tag)) b->setChecked(true);
}

void FunctionBar::placeLinkButton() {
    // In a bar 1000 wide the button spans 922 to 996 and the label 762 to 912.
    link_->setGeometry(width() - 78, 4, 74, 26);
    status_->setGeometry(link_->x() - 160, 8, 150, 18);
}

void FunctionBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeLinkButton();
}

}  // namespace orv
