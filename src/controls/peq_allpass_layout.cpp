// TMyPEQAllpass: placing the rows, and the appearance properties that change the layout.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

#include "controls/peq_allpass.h"

namespace orv {

namespace {

// With rows numbered from 0, the three value fields start here and repeat every cw + 8 pixels; the
// type list and bypass button have offsets of their own in placeRow.
constexpr int kFieldLeft = 40;  // band number left 12, width 20, gap 8

}  // namespace

void TMyPEQAllpass::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    RePaint(false);
}

void TMyPEQAllpass::showEvent(QShowEvent* event) {
    QGroupBox::showEvent(event);
    RePaint(false);
}

void TMyPEQAllpass::RePaint(bool force) {
    // A hidden table is laid out (and its shown rows made) when it is shown.
    if (!isVisible()) {
        // An invalid size never equals a real one, so the next showEvent lays the table out even
        // at an unchanged size. That is how property changes made while hidden take effect.
        laidOutSize_ = QSize();
        return;
    }
    if (!force && size() == laidOutSize_) return;
    laidOutSize_ = size();
    // Five equal columns share what the fixed gaps leave: a width of 568 gives cw = 100, fields at
    // 40, 148 and 256, the type list at 364 and the bypass button at 478.
    const int cw = std::max(0, (width() - 68) / 5);
    const int th = titleVisable_ ? 13 : 0;
    // The height is split over the shown rows alone: 400 pixels with 7 rows, a space of 15 and no
    // titles give (400 - 15 - 16) / 7 = 52. The test keeps a count of 0 from dividing by zero.
    const int rh = channelNumber_ > 0
                       ? std::max(0, (height() - topBottomSpace_ - th - 16) / channelNumber_)
                       : 0;
    placeTitles(cw, th);
    for (int r = 0; r < kRowCount; ++r) {
        const bool shown = r < channelNumber_;
        // Rows beyond the count are not made just to be hidden, but those made earlier must go on
        // to setRowVisible, or they would stay on screen after the count shrinks.
        if (!shown && !rows_[r].built()) continue;
        if (shown) {
            // Has to come before placeRow, which uses the row's widgets without checking them.
            builtRow(r);
            placeRow(r, cw, th, rh);
        }
        rows_[r].bypass->setText(bypassText_);
        setRowVisible(r, shown);
    }
}

void TMyPEQAllpass::placeTitles(int cw, int th) {
    titles_[0]->setGeometry(12, topBottomSpace_, 20, th);
    for (int i = 1; i < 6; ++i)
        titles_[i]->setGeometry(8 * i + (i - 1) * cw + 33, topBottomSpace_, std::max(0, cw - 15),
                                th);
    for (QLabel* title : titles_) title->setVisible(titleVisable_);
}

void TMyPEQAllpass::placeRow(int r, int cw, int th, int rh) {
    Row& row = rows_[r];
    const int top = topBottomSpace_ + th + rh * r + 8;
    // The fields keep their natural height until the rows get tighter than that; the lower bound
    // of 1 holds even when rh is 0.
    const int editHeight = std::max(1, std::min(row.edits[0]->sizeHint().height(), rh));
    // The spin button takes the last 20 pixels of its column, so the field gives them up while
    // spin buttons are shown.
    const int fieldWidth = std::max(0, updownVisable_ ? cw - 20 : cw);
    row.number->setGeometry(12, top, 20, editHeight);
    for (int f = 0; f < 3; ++f) {
        const int left = kFieldLeft + f * (cw + 8);
        row.edits[f]->setGeometry(left, top - 1, fieldWidth, editHeight);
        row.spins[f]->setGeometry(left + cw - 20, top - 1, 20, editHeight);
    }
    const int listHeight = std::max(1, std::min(row.type->sizeHint().height(), rh));
    row.type->setGeometry(kFieldLeft + 3 * cw + 24, top - 1, cw + 8, listHeight);
    row.bypass->setGeometry(kFieldLeft + 4 * cw + 38, top - 1, std::max(0, cw - 14), editHeight);
}

void TMyPEQAllpass::setRowVisible(int r, bool visible) {
    Row& row = rows_[r];
    row.number->setVisible(visible);
    for (int f = 0; f < 3; ++f) {
        row.edits[f]->setVisible(visible);
        row.spins[f]->setVisible(visible && updownVisable_);
    }
    row.type->setVisible(visible);
    row.bypass->setVisible(visible);
}

// Appearance setters lay the table out again at once, whatever the size.

void TMyPEQAllpass::SetUpdownVisable(bool visible) {
    updownVisable_ = visible;
    RePaint(true);
}

void TMyPEQAllpass::SetTitleVisable(bool visible) {
    titleVisable_ = visible;
    RePaint(true);
}

void TMyPEQAllpass::SetTopBottomSpace(int pixels) {
    topBottomSpace_ = std::max(0, pixels);
    RePaint(true);
}

void TMyPEQAllpass::SetLabelColor(const QColor& color) {
    labelColor_ = color;
    for (Row& row : rows_)
        if (row.built()) setColorRole(row.number, QPalette::Window, color);
    for (QLabel* title : titles_) setColorRole(title, QPalette::Window, color);
    RePaint(true);
}

void TMyPEQAllpass::SetEditBackColor(const QColor& color) {
    editBackColor_ = color;
    for (Row& row : rows_)
        if (row.built())
            for (QLineEdit* e : row.edits) setColorRole(e, QPalette::Base, color);
    RePaint(true);
}

void TMyPEQAllpass::SetBypassBackColor(const QColor& color) {
    bypassBackColor_ = color;
    for (int r = 0; r < kRowCount; ++r) paintBypass(r);
    RePaint(true);
}

}  // namespace orv
