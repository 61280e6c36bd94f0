// TfmMain: the Edit menu (undo, redo, A/B) and the history notices of the device session.
#include "ui/shell/edit_menu.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/tfm_main.h"

namespace orv {

void TfmMain::wireEditMenu() {
    editMenu_ = new EditMenu(*menu_, session_, this);
    connect(editMenu_, &EditMenu::saveFailed, this,
            [this] { messages_.ShowInformation("SID_INFO_ERROR_SAVE", nullptr); });
}

void TfmMain::HistoryChanged() {
    if (editMenu_) editMenu_->refresh();
}

void TfmMain::HistoryCleared() {
    messages_.ShowInformation("SID_INFO_UNDO_CLEARED", nullptr);
}

}  // namespace orv
