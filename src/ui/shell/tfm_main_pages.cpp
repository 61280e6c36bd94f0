// The page switch and the layout rule of the main window.
#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "controls/fft_draw_phase.h"
#include "dsp/colours.h"
#include "dsp/plot.h"
#include "ui/editors/delay_page.h"
#include "ui/editors/output_page.h"
#include "ui/editors/page_widgets.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/link_view.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/preset_bar.h"
#include "ui/shell/tfm_main.h"

namespace orv {

void TfmMain::rzbMenuOut1Click(QAbstractButton* button) {
    const int tag = tagOf(button);
    if (tag == currentPage_) return;
    // An unknown Tag or an output without panels leaves the current page as it is.
    int shownOut = -1;
    if (page::isOutput(tag)) shownOut = panelOwner(model_, tag - page::kOut1);
    if (!page(tag) || (page::isOutput(tag) && shownOut < 0)) {
        functionBar_->markCurrent(currentPage_);
        return;
    }
    session_.PageSwitched();
    showPage(tag, shownOut);
}

void TfmMain::showPage(int tag, int shownOut) {
    Page* next = page::isOutput(tag) ? outputs_[std::size_t(shownOut)] : page(tag);
    if (page::isOutput(tag)) {
        const int clicked = tag - page::kOut1;
        outputs_[std::size_t(shownOut)]->setShownName(QStringLiteral("Out%1").arg(clicked + 1));
        outputs_[std::size_t(shownOut)]->setShownChannelName(
            functionBar_->pageButton(tag)->toolTip());
        modelView_.showOutputCurve(shownOut, clicked);
    }
    functionBar_->markCurrent(tag);
    if (shownPage_ && shownPage_ != next) shownPage_->setShown(false);
    next->setShown(true);
    shownPage_ = next;
    currentPage_ = tag;
    modelView_.pageShown(tag, next);
    // The EQ import and export work on the output page shown.
    if (menu_) {
        menu_->importEq->setEnabled(page::isOutput(tag));
        menu_->exportEq->setEnabled(page::isOutput(tag));
        menu_->eqBypass->setEnabled(page::isOutput(tag));
    }
}

void TfmMain::stepPage(int delta) {
    const auto& tags = FunctionBar::pageTags();
    const int count = int(tags.size());
    int at = int(std::find(tags.begin(), tags.end(), currentPage_) - tags.begin());
    // An output whose page cannot be shown on its own is passed over, as its button would be.
    for (int tries = 1; tries < count; ++tries) {
        at = ((at + delta) % count + count) % count;
        QAbstractButton* b = functionBar_->pageButton(tags[std::size_t(at)]);
        if (!b) continue;
        const int before = currentPage_;
        b->click();
        if (currentPage_ != before) return;
    }
}

int TfmMain::shownOutput() const {
    for (int k = 0; k < kOutputCount; ++k)
        if (shownPage_ && shownPage_ == outputs_[std::size_t(k)]) return k;
    return -1;
}

void TfmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    applyLayoutRule();
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
    if (scroll_ && watched == scroll_ && event->type() == QEvent::Resize) applyLayoutRule();
    return QMainWindow::eventFilter(watched, event);
}

// Below the design size the canvas keeps its design extent in that direction and the scroll area
// shows a scroll bar; at or above it the canvas fills the window and everything follows.
void TfmMain::applyLayoutRule() {
    if (!scroll_) return;
    PageGeometry g;
    g.width = std::max(width(), PageGeometry::kDesignWidth);
    g.height = std::max(height(), PageGeometry::kDesignHeight);
    ExtraHeight = g.extraHeight();
    // The scroll area has no frame: without scroll bars its whole size is room for the canvas.
    // The canvas keeps its design extent; a bar needed in one direction takes room from the other.
    const QSize room = scroll_->size();
    const int chrome = height() - room.height();
    const int designW = PageGeometry::kDesignWidth - (width() - room.width());
    const int designH = PageGeometry::kDesignHeight - chrome;
    const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    int availW = room.width(), availH = room.height();
    if (availW < designW) availH -= bar;
    if (availH < designH) {
        availW -= bar;
        if (availW < designW && room.width() >= designW) availH -= bar;
    }
    const int wantW = std::max(availW, designW);
    const int wantH = std::max(availH, designH);
    canvas_->resize(wantW, wantH);
    placeCanvas(g);
}

void TfmMain::placeCanvas(const PageGeometry& g) {
    functionBar_->setGeometry(0, 0, g.width - 3, PageGeometry::kWorkAreaTop);
    functionBar_->placeLinkButton();
    workArea_->setGeometry(0, PageGeometry::kWorkAreaTop, g.width - 6, g.workAreaHeight());
    presetBar_->setGeometry(3 + g.extraWidth() / 2, g.presetBarTop(), 1100, 40);
    for (auto& p : pages_) p->applyGeometry(g);
    // Hidden and shown once so that the whole work area repaints at its new size.
    workArea_->hide();
    workArea_->show();
}

}  // namespace orv
