/*
 * Keeps the edit menu's captions and enabled states in step with the session's undo history and
 * the two A/B snapshots, and carries out its entries. Undo and redo go to the session, while set,
 * switch and save go through the A/B object. What the menu shows is recomputed by refresh, which
 * runs at construction, when the menu is about to open, after a language change and after A/B is
 * set or toggled. Step names come from nameOf, which prefers a note left by nameLastStep over the
 * general name from stepName.
 */
#include "ui/shell/edit_menu.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

#include "device/device_session.h"
#include "ui/dialogs/file_dialog_room.h"
#include "ui/editors/page_widgets.h"
#include "ui/language/language.h"
#include "ui/language/language_menu.h"
#include "ui/language/mnemonics.h"
#include "ui/shell/main_menu.h"

namespace orv {

namespace {

QString text(const char* key) {
    return LookupText(QString::fromLatin1(key));
}

// There is no default case, so compilers that check enum switches can point out a new kind without
// a key; at run time it would read as gain.
const char* kindKey(ParamKind k) {
    switch (k) {
        case ParamKind::Gain:
            return "SID_UNDO_GAIN";
        case ParamKind::Mute:
            return "SID_UNDO_MUTE";
        case ParamKind::Polarity:
            return "SID_UNDO_POLARITY";
        case ParamKind::Gate:
            return "SID_UNDO_GATE";
        case ParamKind::Comp:
            return "SID_UNDO_COMP";
        case ParamKind::Delay:
            return "SID_UNDO_DELAY";
        case ParamKind::DelayUnit:
            return "SID_UNDO_DELAY_UNIT";
        case ParamKind::Matrix:
            return "SID_UNDO_MATRIX";
        case ParamKind::HighPass:
            return "SID_UNDO_HIGH_PASS";
        case ParamKind::LowPass:
            return "SID_UNDO_LOW_PASS";
        case ParamKind::Band:
            return "SID_UNDO_BAND";
        case ParamKind::EqBypass:
            return "SID_UNDO_EQ_BYPASS";
        case ParamKind::ChannelName:
            return "SID_UNDO_NAME";
        case ParamKind::LinkMask:
            return "SID_UNDO_LINK_MASK";
        case ParamKind::PresetName:
            return "SID_UNDO_PRESET_NAME";
        case ParamKind::TestTone:
            break;  // never recorded
    }
    return "SID_UNDO_GAIN";
}

const char* wholeKey(UndoStep::Whole w) {
    switch (w) {
        case UndoStep::Whole::File:
            return "SID_UNDO_FILE";
        case UndoStep::Whole::Recall:
            return "SID_UNDO_RECALL";
        case UndoStep::Whole::Copy:
            return "SID_UNDO_COPY";
        case UndoStep::Whole::Link:
            return "SID_UNDO_LINKING";
        case UndoStep::Whole::AB:
            return "SID_UNDO_AB";
        case UndoStep::Whole::EqReset:
            return "SID_RESET_EQ";
        case UndoStep::Whole::None:
            break;
    }
    return "SID_UNDO_FILE";
}

QString withStep(const char* key, const UndoStep* s, const EditMenu& menu) {
    return s ? text(key) + QLatin1Char(' ') + menu.nameOf(*s) : text(key);
}

// More named steps than this are far down the history; the oldest name goes.
constexpr std::size_t kNoteLimit = 32;

}  // namespace

EditMenu::EditMenu(MainMenu& menu, LDeviceSession& session, QWidget* window)
    : QObject(window), menu_(menu), session_(session), window_(window), ab_(session) {
    // The shortcuts work while the menu is closed: the actions live on the window too.
    for (QAction* a : {menu_.undo, menu_.redo}) window_->addAction(a);
    connect(menu_.undo, &QAction::triggered, this, [this] { session_.Undo(); });
    connect(menu_.redo, &QAction::triggered, this, [this] { session_.Redo(); });
    connect(menu_.abSetA, &QAction::triggered, this, [this] {
        ab_.set(LAbCompare::A);
        refresh();
    });
    connect(menu_.abSetB, &QAction::triggered, this, [this] {
        ab_.set(LAbCompare::B);
        refresh();
    });
    connect(menu_.abSwitch, &QAction::triggered, this, [this] {
        // Picks the snapshot that is not active; with none active the comparison is false and A is
        // picked.
        const auto& other =
            ab_.snapshot(ab_.active() == LAbCompare::A ? LAbCompare::B : LAbCompare::A);
        const auto send = [this] {
            ab_.toggle();
            refresh();
        };
        // The guard gets the snapshot and the send callback, and the toggle waits until it calls
        // send; without a guard or a snapshot the toggle runs at once.
        if (other && guardLoad)
            guardLoad(*other, send);
        else
            send();
    });
    connect(menu_.abSave, &QAction::triggered, this, &EditMenu::saveAb);
    connect(menu_.edit, &QMenu::aboutToShow, this, &EditMenu::refresh);
    connect(menu_.language, &LanguageMenu::languageChanged, this, &EditMenu::refresh);
    refresh();
}

QString EditMenu::stepName(const UndoStep& s) {
    if (s.whole == UndoStep::Whole::EqReset)
        return channelSuffix(s.channel) + QLatin1Char(' ') + text(wholeKey(s.whole));
    if (s.whole != UndoStep::Whole::None) return text(wholeKey(s.whole));
    const QString what = text(kindKey(s.kind));
    if (s.kind == ParamKind::DelayUnit || s.kind == ParamKind::PresetName) return what;
    QString name = channelSuffix(s.channel) + QLatin1Char(' ') + what;
    // Bands count from 0 in the step and from 1 on screen: band 0 reads as 1.
    if (s.kind == ParamKind::Band) name += QStringLiteral(" %1").arg(s.band + 1);
    return name;
}

// Call it right after the step is recorded, since it names whatever undo would take back next. A
// single-parameter step or an empty history leaves the notes alone, as nameOf consults them only
// for whole steps.
void EditMenu::nameLastStep(int ch, const char* key) {
    const UndoStep* s = session_.history().nextUndo();
    if (!s || s->whole == UndoStep::Whole::None) return;
    // Notes are appended in order, so the front is the oldest: with 32 held, the 33rd pushes out
    // the first.
    if (notes_.size() == kNoteLimit) notes_.erase(notes_.begin());
    notes_.push_back({s->after, ch, key});
    refresh();
}

// Goes from the newest note back, so of two notes with the same after value the later one wins.
// The note's text is looked up by key on each call, which lets the name follow the language.
QString EditMenu::nameOf(const UndoStep& s) const {
    if (s.whole != UndoStep::Whole::None)
        for (auto n = notes_.rbegin(); n != notes_.rend(); ++n)
            if (n->after == s.after)
                return channelSuffix(n->channel) + QLatin1Char(' ') + text(n->key);
    return stepName(s);
}

void EditMenu::refresh() {
    // Written here rather than by the caption rules, so the access keys are added here too.
    const auto caption = [](QAction* entry, const QString& text) {
        entry->setText(MenuCaption(entry->objectName(), text));
    };
    menu_.edit->setTitle(MenuCaption(menu_.edit->objectName(), text("SID_EDIT")));
    const LEditHistory& h = session_.history();
    caption(menu_.undo, withStep("SID_UNDO", h.nextUndo(), *this));
    caption(menu_.redo, withStep("SID_REDO", h.nextRedo(), *this));
    menu_.undo->setEnabled(session_.CanUndo());
    menu_.redo->setEnabled(session_.CanRedo());

    caption(menu_.abSetA, text("SID_AB_SET_A"));
    caption(menu_.abSetB, text("SID_AB_SET_B"));
    QString state;
    // With A active and drifted this builds two blanks, "(A ", the active text, ", ", the drifted
    // text and ")"; with neither active the caption has no suffix.
    if (const auto active = ab_.active()) {
        state = QStringLiteral("  (%1 %2")
                    .arg(*active == LAbCompare::A ? "A" : "B", text("SID_AB_ACTIVE"));
        if (ab_.drifted()) state += QStringLiteral(", ") + text("SID_AB_DRIFTED");
        state += QLatin1Char(')');
    }
    caption(menu_.abSwitch, text("SID_AB_SWITCH") + state);
    // Switching and saving need both snapshots; switching also has to wait until the session's
    // transfer step is None.
    const bool both = ab_.has(LAbCompare::A) && ab_.has(LAbCompare::B);
    menu_.abSwitch->setEnabled(both && session_.transferStep() == TransferStep::None);
    caption(menu_.abSave, text("SID_AB_SAVE"));
    menu_.abSave->setEnabled(both);
}

void EditMenu::saveAb() {
    // Built on first use and kept, so the finished handler is connected once; connecting on each
    // call would save the file several times.
    if (!saveDialog_) {
        saveDialog_ = new QFileDialog(window_);
        saveDialog_->setObjectName(QStringLiteral("sdSaveAb"));
        saveDialog_->setNameFilter(QStringLiteral("Preset (*.prs)"));
        saveDialog_->setOption(QFileDialog::DontUseNativeDialog);
        saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
        saveDialog_->setFileMode(QFileDialog::AnyFile);
        saveDialog_->setModal(true);
        giveFileDialogRoom(saveDialog_);
        // open() returns at once, so the saving happens here, after the dialog closes; a cancelled
        // dialog writes nothing.
        connect(saveDialog_, &QDialog::finished, this, [this](int result) {
            const QStringList files = saveDialog_->selectedFiles();
            if (result != QDialog::Accepted || files.isEmpty()) return;
            if (!ab_.save(files.first().toStdString())) Q_EMIT saveFailed();
        });
    }
    saveDialog_->open();
}

}  // namespace orv
