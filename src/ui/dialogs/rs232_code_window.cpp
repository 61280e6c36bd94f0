/*
 * Shows a document in a text browser as a column of fixed width, whose left margin follows the
 * window's width. The event filter sees keys and wheel turns before the browser does and replaces
 * its scrolling with fixed steps. The two classes at the end only choose the document and the
 * caption.
 */
#include "ui/dialogs/rs232_code_window.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextFrame>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "rs232_documents.h"

namespace orv {

int LRs232CodeWindow::ColumnLeft(int windowWidth) {
    // At the design width of 755 this gives 5 / 2 + 50 = 52, and at 950 it gives 150. At 750 the
    // first branch also gives 50, so the column does not jump where the branches meet.
    return windowWidth > 749 ? (windowWidth - 750) / 2 + 50 : 50;
}

LRs232CodeWindow::LRs232CodeWindow(bool chinese, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Window) {
    setWindowTitle(caption);
    setModal(true);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("RTFLabel");
    browser_->setOpenLinks(false);
    browser_->setLineWrapMode(QTextEdit::FixedPixelWidth);
    browser_->setSource(rs232DocumentUrl(chinese));
    // Keys arrive at the browser, which has the focus, and wheel turns at its viewport, so both
    // need the filter.
    browser_->installEventFilter(this);
    browser_->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(kDesignWidth, kDesignHeight);
    // Must follow setSource: the margin belongs to the root frame of the loaded document.
    placeColumn();
}

void LRs232CodeWindow::placeColumn() {
    const int left = ColumnLeft(width());
    QTextFrameFormat format = browser_->document()->rootFrame()->frameFormat();
    format.setLeftMargin(left);
    browser_->document()->rootFrame()->setFrameFormat(format);
    // The wrap width is measured from the left edge and includes the margin, so it grows with it:
    // a margin of 52 gives 682.
    browser_->setLineWrapColumnOrWidth(left + kColumnWidth);
}

void LRs232CodeWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeColumn();
}

bool LRs232CodeWindow::scrollByKey(int key) {
    QScrollBar* v = browser_->verticalScrollBar();
    QScrollBar* h = browser_->horizontalScrollBar();
    switch (key) {
        case Qt::Key_PageUp:
            // The scroll bar limits the value to its range, so no step needs a check at either
            // end.
            v->setValue(v->value() - height());
            return true;
        case Qt::Key_PageDown:
            v->setValue(v->value() + height());
            return true;
        case Qt::Key_Up:
            v->setValue(v->value() - kScrollStep);
            return true;
        case Qt::Key_Down:
            v->setValue(v->value() + kScrollStep);
            return true;
        case Qt::Key_Left:
            h->setValue(h->value() - kScrollStep);
            return true;
        case Qt::Key_Right:
            h->setValue(h->value() + kScrollStep);
            return true;
        default:
            return false;
    }
}

bool LRs232CodeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && scrollByKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    if (event->type() == QEvent::Wheel && watched == browser_->viewport()) {
        // Qt reports 120 for one notch, positive when turned away from the user: 240 is two
        // notches and scrolls 60 pixels up.
        const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        QScrollBar* v = browser_->verticalScrollBar();
        v->setValue(v->value() - notches * kScrollStep);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void LRs232CodeWindow::hideEvent(QHideEvent* event) {
    // Closed (not minimised): the next opening starts again at the design size, never
    // maximised.
    if (!event->spontaneous()) {
        setWindowState(Qt::WindowNoState);
        resize(kDesignWidth, kDesignHeight);
    }
    QDialog::hideEvent(event);
}

TfmRs232Code::TfmRs232Code(QWidget* parent)
    : LRs232CodeWindow(true, QString::fromUtf8("232通讯协议控制代码"), parent) {
    setObjectName("fmRs232Code");
}

TfmRs232CodeEnglish::TfmRs232CodeEnglish(QWidget* parent)
    : LRs232CodeWindow(false, "RS232 Protocal Code", parent) {
    setObjectName("fmRs232CodeEnglish");
}

}  // namespace orv
