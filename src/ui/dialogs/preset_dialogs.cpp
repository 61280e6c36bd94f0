/*
 * Two modal steps store or recall a preset: a list to choose the slot, then a name dialog to
 * confirm it. The same list class serves both directions, with store_ deciding its rows, names and
 * action. Choosing a row hands the name dialog a callback and opens it over the list; cancelling
 * there returns to the list, while OK closes both and starts the transfer through the session or
 * the recall handler. A refusal comes back as a text key and goes to the refuse handler.
 */
#include "ui/dialogs/preset_dialogs.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "device/device_session.h"
#include "device/unit_text.h"
#include "ui/dialogs/dialog_button.h"
#include "ui/language/language.h"

namespace orv {

namespace {

constexpr std::size_t kPresetNameBytes = 14;

// Preset 0 is "F00"; the others get two digits, so 5 is "U05".
QString presetNumber(int preset) {
    return preset == 0 ? QStringLiteral("F00")
                       : QStringLiteral("U%1").arg(preset, 2, 10, QLatin1Char('0'));
}

}  // namespace

// Blank text keeps the previous name. The result is exactly 14 bytes, filled with spaces or cut:
// "Bass" gets ten spaces.
std::string presetNameBytes(const QString& text, const std::string& previous) {
    std::string bytes = text.trimmed().isEmpty() ? previous : toUnitText(text, kPresetNameBytes);
    bytes.resize(kPresetNameBytes, ' ');
    return bytes;
}

// ---------------------------------------------------------------- the name dialog

TfmStoreName::TfmStoreName(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmStoreName"));
    setModal(true);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lblPresetName"));
    label_->setGeometry(12, 10, 200, 20);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("lTitle"));
    title_->setGeometry(12, 40, 60, 22);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edName"));
    edit_->setMaxLength(int(kPresetNameBytes));
    edit_->setGeometry(76, 40, 170, 22);
    ok_ = makeDialogButton(this, "btnOK", 40, 76);
    cancel_ = makeDialogButton(this, "bnCancel", 144, 76);
    ok_->setDefault(true);
    // Return in the edit emits returnPressed and then also presses the default button. The second
    // call finds the dialog hidden and stops, so the callback runs once per answer.
    auto onOk = [this] {
        if (!isVisible()) return;
        accept();
        if (accepted) accepted();
    };
    connect(edit_, &QLineEdit::returnPressed, this, onOk);
    connect(ok_, &QPushButton::clicked, this, onOk);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(260, 114);
}

void TfmStoreName::ask(bool store, int preset, const QString& name) {
    // Set before open(), because showEvent reads store_ to decide whether the name gets the focus.
    store_ = store;
    preset_ = preset;
    title_->setText(presetNumber(preset) + QStringLiteral(" : "));
    edit_->setText(name.trimmed());
    // A recall only shows the name for confirmation; it can be changed only when storing.
    edit_->setEnabled(store);
    open();
}

void TfmStoreName::showEvent(QShowEvent* event) {
    setWindowTitle(LookupText(QStringLiteral("SID_PST_NAME")));
    label_->setText(LookupText(QStringLiteral("SID_PST_NAME")));
    ok_->setText(LookupText(QStringLiteral("SID_EXIT_OK")));
    cancel_->setText(LookupText(QStringLiteral("SID_EXIT_CANCEL")));
    if (store_) {
        edit_->setFocus();
        edit_->selectAll();
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------- the two lists

TfmPresetList::TfmPresetList(bool store, LDeviceSession& session, TfmStoreName& nameDialog,
                             QWidget* parent)
    : QDialog(parent), store_(store), session_(session), name_(nameDialog) {
    setObjectName(store ? QStringLiteral("fmStorePreset") : QStringLiteral("fmRecallPreset"));
    setModal(true);
    select_ = new QLabel(this);
    select_->setObjectName(QStringLiteral("lPresetSelect"));
    select_->setGeometry(12, 8, 260, 20);
    // The recall list has one row more, for F00, which cannot be stored to.
    list_ = new QTableWidget(store ? kSlotCount : kSlotCount + 1, 2, this);
    list_->setObjectName(QStringLiteral("vledPresetName"));
    list_->setGeometry(12, 32, 300, 360);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    cancel_ = makeDialogButton(this, "bCancel", 116, 400);
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) { choose(row); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(324, 438);
}

void TfmPresetList::fill() {
    const PresetLists& lists = session_.presetLists();
    for (int row = 0; row < list_->rowCount(); ++row) {
        // Row 0 is U01 in the store list and F00 in the recall list. The store names are asked for
        // by row, counted from 0, the recall names by preset number.
        const int preset = store_ ? row + 1 : row;
        const std::string& name = store_ ? lists.storeName(row) : lists.recallName(preset);
        auto* number = new QTableWidgetItem(presetNumber(preset));
        auto* shown = new QTableWidgetItem(fromUnitText(name));
        // A slot that holds nothing reads differently from a used one (grey, italic, and its
        // tooltip says so), so that nobody recalls an empty slot or overwrites a used one unaware.
        const bool empty = preset >= 1 && preset <= kSlotCount &&
                           !session_.model().slotUsed[std::size_t(preset - 1)];
        if (empty) {
            for (QTableWidgetItem* item : {number, shown}) {
                QFont italic = list_->font();
                italic.setItalic(true);
                item->setFont(italic);
                item->setForeground(QColor(128, 128, 128));
                item->setToolTip(LookupText(QStringLiteral("SID_PST_EMPTY")));
            }
        }
        // The table owns its items and deletes the one it replaces, so filling again on each show
        // leaks nothing.
        list_->setItem(row, 0, number);
        list_->setItem(row, 1, shown);
    }
}

void TfmPresetList::showEvent(QShowEvent* event) {
    const QString caption = LookupText(store_ ? QStringLiteral("SID_SAVE_PRESET")
                                              : QStringLiteral("SID_RECALL_PRESET"));
    setWindowTitle(caption);
    select_->setText(caption);
    list_->setHorizontalHeaderLabels(
        {LookupText(QStringLiteral("SID_PST_NUM")), LookupText(QStringLiteral("SID_PST_NAME"))});
    cancel_->setText(LookupText(QStringLiteral("SID_CANCEL")));
    // Filled on each show, so names and used slots changed since the last time appear. The rows
    // must be there before one is made current below.
    fill();
    // The arrow keys start from the preset in use (the store list has no F00 row).
    const int row = session_.currentPreset() - (store_ ? 1 : 0);
    // With F00 in use the store list gets row -1, which the clamp turns into the first row.
    list_->setCurrentCell(std::clamp(row, 0, list_->rowCount() - 1), 0);
    list_->setFocus();
    QDialog::showEvent(event);
}

void TfmPresetList::keyPressEvent(QKeyEvent* event) {
    // The list leaves Return to the dialog, whose default button would be Cancel.
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only with the focus in the list does Return choose a row; otherwise the dialog handles the
    // key as usual.
    if (confirm && list_->hasFocus() && list_->currentRow() >= 0) {
        choose(list_->currentRow());
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmPresetList::choose(int row) {
    if (row < 0 || row >= list_->rowCount()) return;
    const int preset = store_ ? row + 1 : row;
    // Set before each ask, so the answer goes to the list that asked and not to one that used the
    // name dialog earlier.
    name_.accepted = [this] { onNameAccepted(); };
    name_.ask(store_, preset, list_->item(row, 1) ? list_->item(row, 1)->text() : QString());
}

// While a transfer runs the unit is busy with it: nothing more is started.
void TfmPresetList::onNameAccepted() {
    // Both dialogs are gone before the transfer starts, so neither covers what it or a refusal
    // shows.
    hide();
    accept();
    if (session_.transferStep() != TransferStep::None) return;
    const int preset = name_.preset();
    const char* refusal = nullptr;
    if (store_) {
        // The slot's present name is the fallback for a blank edit; U05 is found at index 4.
        const std::string name =
            presetNameBytes(name_.nameEdit()->text(), session_.presetLists().storeName(preset - 1));
        // A null result means the session took the request; otherwise it is the key of the text
        // that says why not.
        refusal = session_.Store(preset, name);
        // Off line the lists keep the new name, but nothing reaches the unit.
        if (!refusal && !session_.identified()) refusal = "SID_INFO_CON_FIRST";
    } else if (recall) {
        // A set recall handler takes over completely: the session is not called here and no
        // refusal is reported.
        return recall(preset);
    } else {
        refusal = session_.Recall(preset);
    }
    if (refusal && refuse) refuse(refusal);
}

}  // namespace orv
