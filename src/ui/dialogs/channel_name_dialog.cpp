/*
 * Two modal dialogs for channel names, one for a single channel and one for the whole list. Both
 * load the session's stored names when shown and hand the edited text to applyName() on OK. That
 * function turns the text into a fixed-length byte field and sends an edit if the bytes differ
 * from the stored ones. Cancelling sends nothing, and the next showing loads the stored names
 * again.
 */
#include "ui/dialogs/channel_name_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "device/device_session.h"
#include "device/unit_text.h"
#include "ui/dialogs/dialog_button.h"
#include "ui/language/language.h"

namespace orv {

namespace {

// The length of a name field in bytes, not characters. The line edits use the same figure as their
// character limit, but the cut that counts is made on the converted bytes.
constexpr std::size_t kNameBytes = 8;

// The fixed label, not the stored name: ch 0 gives "InA", ch 1 "InB" and ch 2 "Out1".
QString channelName(int ch) {
    return isInput(ch) ? QStringLiteral("In%1").arg(QChar('A' + ch))
                       : QStringLiteral("Out%1").arg(ch - 1);
}

QString storedName(LDeviceSession& session, int ch) {
    return fromUnitText(session.model().channelName(ch));
}

// Sends the name when it differs from the stored one; the field shows what the unit stores.
void applyName(LDeviceSession& session, int ch, QLineEdit* edit) {
    const std::optional<std::string> bytes = channelNameBytes(edit->text());
    // An empty or blank field is not sent; the stored name goes back into the field instead.
    if (!bytes) {
        edit->setText(storedName(session, ch));
        return;
    }
    // Shows the bytes as they will be stored, up to the first padding zero. A name that fills the
    // field has no zero; find() then returns npos and substr() takes the whole of it.
    edit->setText(fromUnitText(bytes->substr(0, bytes->find('\0'))));
    std::string stored = session.model().channelName(ch);
    // Brings the stored name to the same 8 bytes before comparing. Otherwise a stored "AB" would
    // differ from "AB" plus six zeros, and an unchanged name would be sent again.
    stored.resize(kNameBytes, '\0');
    if (*bytes != stored) session.Edit(ParamEdit::channelName(ch, *bytes));
}

}  // namespace

std::optional<std::string> channelNameBytes(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    std::string bytes = toUnitText(text, kNameBytes);
    // Pads with zeros, so a shorter new name also overwrites the tail of a longer old one.
    bytes.resize(kNameBytes, '\0');
    return bytes;
}

QString channelLabel(int ch) {
    return channelName(ch) + QStringLiteral(" :");
}

// ---------------------------------------------------------------- one name

TfmChannelName::TfmChannelName(LDeviceSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("fmChannelName"));
    setModal(true);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("lbChannelName"));
    title_->setGeometry(12, 10, 200, 20);
    channelLabel_ = new QLabel(this);
    channelLabel_->setObjectName(QStringLiteral("lbChannel"));
    channelLabel_->setGeometry(12, 40, 60, 22);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edName"));
    edit_->setMaxLength(int(kNameBytes));
    edit_->setGeometry(76, 40, 130, 22);
    ok_ = makeDialogButton(this, "btnOK", 12, 76);
    cancel_ = makeDialogButton(this, "bnCancel", 116, 76);
    ok_->setDefault(true);
    connect(edit_, &QLineEdit::returnPressed, this, &TfmChannelName::onOk);
    connect(ok_, &QPushButton::clicked, this, &TfmChannelName::onOk);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(220, 114);
}

void TfmChannelName::ask(int ch) {
    if (!isInput(ch) && !isOutput(ch)) return;
    // Has to be set before open(), because showEvent() uses it to pick the label and the name.
    // open() returns at once; the answer arrives in onOk().
    ch_ = ch;
    open();
}

void TfmChannelName::showEvent(QShowEvent* event) {
    setWindowTitle(LookupText(QStringLiteral("SID_CH_NAME")));
    title_->setText(LookupText(QStringLiteral("SID_CH_NAME")));
    ok_->setText(LookupText(QStringLiteral("SID_EXIT_OK")));
    cancel_->setText(LookupText(QStringLiteral("SID_EXIT_CANCEL")));
    channelLabel_->setText(channelLabel(ch_));
    edit_->setText(storedName(session_, ch_));
    edit_->setFocus();
    edit_->selectAll();
    QDialog::showEvent(event);
}

void TfmChannelName::onOk() {
    // Return in the field and the default OK button both lead here. The first call hides the
    // dialog before it applies the name, so a further call for the same key press stops at this
    // check.
    if (!isVisible()) return;
    hide();
    applyName(session_, ch_, edit_);
    // Still needed after hide(), which by itself neither sets the result nor emits accepted().
    accept();
}

// ---------------------------------------------------------------- all names

TfmChNameList::TfmChNameList(LDeviceSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("fmChNameList"));
    setModal(true);
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const int y = 10 + 30 * ch;
        auto* label = new QLabel(channelLabel(ch), this);
        label->setGeometry(12, y, 60, 22);
        auto* edit = new QLineEdit(this);
        // Gives names such as "edMatrixChNameInA" and "edMatrixChNameOut1".
        edit->setObjectName((isInput(ch) ? QStringLiteral("edMatrixChNameIn")
                                         : QStringLiteral("edMatrixChNameOut")) +
                            (isInput(ch) ? QString(QChar('A' + ch)) : QString::number(ch - 1)));
        edit->setMaxLength(int(kNameBytes));
        edit->setGeometry(76, y, 130, 22);
        edits_[std::size_t(ch)] = edit;
    }
    ok_ = makeDialogButton(this, "btnOK", 12, 10 + 30 * kChannelCount);
    cancel_ = makeDialogButton(this, "bnCancel", 116, 10 + 30 * kChannelCount);
    connect(ok_, &QPushButton::clicked, this, &TfmChNameList::onOk);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(220, 50 + 30 * kChannelCount);
}

void TfmChNameList::showEvent(QShowEvent* event) {
    setWindowTitle(LookupText(QStringLiteral("SID_CH_NAME_LIST")));
    ok_->setText(LookupText(QStringLiteral("SID_SET")));
    cancel_->setText(LookupText(QStringLiteral("SID_EXIT")));
    for (int ch = 0; ch < kChannelCount; ++ch)
        edits_[std::size_t(ch)]->setText(storedName(session_, ch));
    QDialog::showEvent(event);
}

void TfmChNameList::onOk() {
    // Goes through the channels in order. Unchanged names send nothing and blank fields fall back
    // to the stored name, so OK without changes sends no edit.
    for (int ch = 0; ch < kChannelCount; ++ch) applyName(session_, ch, edits_[std::size_t(ch)]);
    accept();
}

}  // namespace orv
