// TfmMain: the Edit menu (undo, redo, A/B) and the EQ reset as one undo step.
#include "ui/editors/output_page.h"
#include "ui/editors/page_widgets.h"
#include "ui/language/language.h"
#include "ui/shell/edit_menu.h"
#include "ui/shell/main_menu.h"
#include "ui/shell/preset_bar.h"
#include "ui/shell/tfm_main.h"

namespace orv {

void TfmMain::wireEditMenu() {
    editMenu_ = new EditMenu(*menu_, session_, this);
    editMenu_->guardLoad = [this](const PresetRecord& after, std::function<void()> send) {
        GuardLoad(after, std::move(send));
    };
    modelView_.setEditMenu(editMenu_);
    connect(editMenu_, &EditMenu::saveFailed, this,
            [this] { messages_.ShowInformation("SID_INFO_ERROR_SAVE", nullptr); });
}

void TfmMain::resetEq(int ch) {
    if (!page::isOutput(ch)) return;
    // Seven band edits, one undo step, named after its kind and output.
    session_.BeginStep(UndoStep::Whole::EqReset, ch);
    outputs_[std::size_t(ch - page::kOut1)]->resetEq();
    session_.EndStep(false);
}

}  // namespace orv
