// The view of the link groups and names: page-button captions and hints, overlay buttons and the
// link window (ModelPresenter); and the main window's wiring of the link, copy, name and preset
// windows to their menu entries and buttons.
#include "ui/shell/link_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>

#include "device/unit_text.h"
#include "ui/dialogs/channel_name_dialog.h"
#include "ui/dialogs/copy_dialog.h"
#include "ui/dialogs/link_select_dialog.h"
#include "ui/dialogs/preset_dialogs.h"
#include "ui/editors/gain_page.h"
#include "ui/editors/matrix_page.h"
#include "ui/editors/output_page.h"
#include "ui/shell/function_bar.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/model_presenter.h"
#include "ui/shell/preset_bar.h"
#include "ui/shell/shell_dialogs.h"
#include "ui/shell/tfm_main.h"

namespace orv {

namespace {
QString channelNumber(int ch) {
    return isInput(ch) ? QString(QChar('A' + ch)) : QString::number(ch - 1);
}
}  // namespace

int leaderOf(const LUnitControl& model, int ch) {
    if (!isInput(ch) && !isOutput(ch)) return -1;
    if (model.linkMask(ch) != 0) return ch;
    const int first = isInput(ch) ? 0 : kInputCount;
    const int last = isInput(ch) ? kInputCount : kChannelCount;
    for (int k = first; k < last; ++k)
        if ((model.linkMask(k) >> (ch - first)) & 1) return k;
    return -1;
}

QString linkCaption(const LUnitControl& model, int ch) {
    const int leader = leaderOf(model, ch);
    if (leader >= 0 && leader != ch)
        return channelNumber(ch) + QLatin1Char('=') + channelNumber(leader);
    return (isInput(ch) ? QStringLiteral("In") : QStringLiteral("Out")) + channelNumber(ch);
}

void ModelPresenter::showLinks() {
    for (int out = 0; out < 6; ++out) {
        const int ch = out + 2;
        if (QAbstractButton* b = v_.functionBar->pageButton(ch)) {
            b->setText(linkCaption(model_, ch));
            b->setToolTip(fromUnitText(model_.channelName(ch)));
            // The page on screen names its output too.
            if (ch == currentPage_ && shownPage_ && page::isOutput(ch))
                if (const int owner = panelOwner(model_, out); owner >= 0)
                    v_.outputs[std::size_t(owner)]->setShownChannelName(b->toolTip());
        }
        // A follower's curve is its leader's: its copies would only cover the leader's.
        const int leader = leaderOf(model_, ch);
        const bool follows = leader >= 0 && leader != ch;
        for (int plot = 0; plot <= 6; ++plot) {
            QAbstractButton* b = plot == 6 ? v_.gain->showButton(out)
                                           : v_.outputs[std::size_t(plot)]->overlayButton(out);
            if (!b) continue;
            if (follows && b->isChecked()) {
                b->setChecked(false);
                showCopy(plot, out, false);
            }
            b->setHidden(follows);
            // The legend names each curve as the user named its output.
            b->setToolTip(fromUnitText(model_.channelName(ch)).trimmed());
        }
    }
    if (dialogs_ && dialogs_->linkSel) dialogs_->linkSel->showFromModel();
}

void TfmMain::wireLinks() {
    connect(menu_->link, &QAction::triggered, dialogs_->linkSel, &QDialog::open);
    connect(menu_->copy, &QAction::triggered, dialogs_->copy, &QDialog::open);
    connect(menu_->chNameList, &QAction::triggered, dialogs_->chNameList, &QDialog::open);
    matrix_->setNameClick([this](int ch) { dialogs_->channelName->ask(ch); });
    for (TfmPresetList* list : {dialogs_->storePreset, dialogs_->recallPreset})
        list->refuse = [this](const char* key) { messages_.ShowInformation(key, nullptr); };
    dialogs_->recallPreset->recall = [this](int preset) { RecallGuarded(preset); };
    connect(presetBar_->storeButton(), &QPushButton::clicked, dialogs_->storePreset,
            &QDialog::open);
    connect(presetBar_->recallButton(), &QPushButton::clicked, dialogs_->recallPreset,
            &QDialog::open);
    dialogs_->linkSel->linksSet = [this](bool changed) {
        if (changed) {
            // On line the unit's own state comes back through an upload, which refreshes.
            if (session_.identified())
                functionBar_->linkButton()->setFocus();
            else
                modelView_.RefreshFromModel();
        }
        modelView_.showLinks();
        if (QAbstractButton* b = functionBar_->pageButton(page::kGain)) b->click();
    };
}

}  // namespace orv
