/*
 * Lets the user choose which channel each channel follows, with one exclusive set of radio buttons
 * per channel. The constructor builds the grid once, and each show reloads it from the session's
 * model, so the buttons hold no more than a choice not yet sent. Clicks and the reload both go
 * through press, which keeps the rows consistent with each other. Set reads one leader per row and
 * passes them to ChangeLinks, while Exit drops the choice.
 */
#include "ui/dialogs/link_select_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "device/device_session.h"
#include "device/link_change.h"
#include "ui/language/language.h"

namespace orv {

namespace {

// "A", "B" for inputs, "1".."6" for outputs.
QString rowName(int ch) {
    // Channel numbers run through the inputs first, so outputs are shifted back to start at 1:
    // with two inputs, channel 2 gives 2 - 2 + 1 = 1 and channel 7 gives 6.
    return isInput(ch) ? QString(QChar('A' + ch)) : QString::number(ch - kInputCount + 1);
}
QString columnName(int ch) {
    return isInput(ch) ? QStringLiteral("In") + rowName(ch) : QStringLiteral("Out") + rowName(ch);
}

}  // namespace

TfmLinkSel::TfmLinkSel(LDeviceSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("fmLinkSel"));
    setModal(true);
    constexpr int kColumn = 64;
    // Each row is a frame whose title names the channel, with one button per possible leader in
    // the leaders' columns. The frames are as tall as their title and buttons ask for.
    std::array<QGroupBox*, kChannelCount> boxes{};
    int rowHeight = 0;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        auto* box = new QGroupBox(this);
        boxes[std::size_t(ch)] = box;
        box->setObjectName(QStringLiteral("rgLink") + columnName(ch));
        box->setTitle(columnName(ch));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(66, 2, 4, 2);
        row->setSpacing(4);
        auto* group = new QButtonGroup(box);
        group->setExclusive(true);
        for (int leader = firstOfKind(ch); leader <= ch; ++leader) {
            auto* b = new QRadioButton(columnName(leader), box);
            b->setObjectName(QStringLiteral("rzb%1Link%2").arg(rowName(ch), columnName(leader)));
            // A width of 60 plus the spacing of 4 makes a step of 64, which keeps a leader's
            // buttons in one column down the rows.
            b->setFixedWidth(kColumn - 4);
            row->addWidget(b);
            group->addButton(b);
            buttons_[std::size_t(ch)][std::size_t(leader)] = b;
            // setChecked does not emit clicked, so the nested calls in press and the reload in
            // showFromModel leave pressed_ alone.
            connect(b, &QRadioButton::clicked, this, [this, ch, leader] {
                pressed_ = true;
                press(ch, leader);
            });
        }
        row->addStretch(1);
        rowHeight = std::max(rowHeight, box->sizeHint().height());
    }
    const int kRowHeight = std::max(34, rowHeight + 2);
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const int row = ch < kInputCount ? ch : ch + 1;  // a blank row between the kinds
        boxes[std::size_t(ch)]->setGeometry(8, 8 + row * kRowHeight, 80 + kColumn * 6,
                                            kRowHeight - 2);
        boxes[std::size_t(ch)]->layout()->activate();
    }
    // Eight channels and the blank row make nine steps: at the minimum row height of 34 the
    // buttons start at 8 + 9 * 34 + 8 = 322.
    const int bottom = 8 + (kChannelCount + 1) * kRowHeight + 8;
    set_ = new QPushButton(this);
    set_->setObjectName(QStringLiteral("bnSet"));
    set_->setGeometry(150, bottom, 90, 28);
    exit_ = new QPushButton(this);
    exit_->setObjectName(QStringLiteral("bnExit"));
    exit_->setGeometry(260, bottom, 90, 28);
    connect(set_, &QPushButton::clicked, this, &TfmLinkSel::onSet);
    connect(exit_, &QPushButton::clicked, this, &TfmLinkSel::onExit);
    setFixedSize(100 + kColumn * 6, bottom + 40);
}

QAbstractButton* TfmLinkSel::button(int ch, int leader) const {
    if (ch < 0 || ch >= kChannelCount || leader < firstOfKind(ch) || leader > ch) return nullptr;
    return buttons_[std::size_t(ch)][std::size_t(leader)];
}

// Needs a valid channel, since the result of button is used untested. A row with nothing checked
// counts as independent.
int TfmLinkSel::pressedLeader(int ch) const {
    for (int leader = firstOfKind(ch); leader <= ch; ++leader)
        if (button(ch, leader)->isChecked()) return leader;
    return ch;
}

// A channel that follows cannot lead: its column goes dark in the rows below, and the rows that
// followed it become independent, which in turn frees their own columns.
void TfmLinkSel::press(int ch, int leader) {
    button(ch, leader)->setChecked(true);
    for (int k = ch + 1; k <= lastOfKind(ch); ++k) {
        button(k, ch)->setEnabled(leader == ch);
        // When channel 3 starts to follow 2, a row 5 that followed 3 is set back to 5. That inner
        // call has leader == ch, so the recursion ends there.
        if (leader != ch && pressedLeader(k) == ch) press(k, k);
    }
}

void TfmLinkSel::showFromModel() {
    const LUnitControl& model = session_.model();
    for (int ch = 0; ch < kChannelCount; ++ch) {
        for (int leader = firstOfKind(ch); leader <= ch; ++leader)
            button(ch, leader)->setEnabled(true);
        press(ch, ch);
    }
    // All rows are independent by now, so just the followers are pressed. Mask bits count from the
    // first channel of the kind: for m = 2 and first = 2, binary 101 has m's own bit 0 set, and
    // bit 2 makes channel 4 follow channel 2.
    for (int m = 0; m < kChannelCount; ++m) {
        const int first = firstOfKind(m);
        const std::uint16_t mask = model.linkMask(m);
        if (!((mask >> (m - first)) & 1)) continue;  // m follows another channel
        for (int k = m + 1; k <= lastOfKind(m); ++k)
            if ((mask >> (k - first)) & 1) press(k, m);
    }
    pressed_ = false;
}

void TfmLinkSel::showEvent(QShowEvent* event) {
    setWindowTitle(LookupText(QStringLiteral("SID_LINK_TITLE")));
    set_->setText(LookupText(QStringLiteral("SID_SET")));
    exit_->setText(LookupText(QStringLiteral("SID_EXIT")));
    showFromModel();
    QDialog::showEvent(event);
}

void TfmLinkSel::onSet() {
    LinkLeaders leaders{};
    for (int ch = 0; ch < kChannelCount; ++ch) leaders[std::size_t(ch)] = pressedLeader(ch);
    const bool changed = ChangeLinks(session_, leaders);
    pressed_ = false;
    // Runs while the dialog is still open; the test is needed because calling an empty
    // std::function throws.
    if (linksSet) linksSet(changed);
    accept();
}

void TfmLinkSel::onExit() {
    if (pressed_) showFromModel();
    reject();
}

}  // namespace orv
