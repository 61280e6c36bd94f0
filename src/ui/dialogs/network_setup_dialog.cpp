/*
 * Lets the user edit the unit ID and the four address octets kept in the session. Each show
 * reloads them from the session, so text left by a cancelled edit does not come back. An edit is
 * brought into its range when it is left or Enter is pressed; Set then writes the ID and, while no
 * unit is identified, the address to the session and signals what was taken. NetworkSetup is the
 * way in, because it sets what can be edited before the dialog opens.
 */
#include "ui/dialogs/network_setup_dialog.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "device/device_session.h"
#include "ui/dialogs/information_dialog.h"
#include "ui/language/language.h"

namespace orv {

TfmNetworkSetup::TfmNetworkSetup(LDeviceSession& session, TfmInformation& information,
                                 QWidget* parent)
    : QDialog(parent), session_(session), information_(information) {
    setObjectName("fmNetworkSetup");
    setModal(true);
    // The connections below need the edits and buttons, so the controls are built first.
    buildControls();
    connect(bnSet_, &QPushButton::clicked, this, &TfmNetworkSetup::onSet);
    connect(bnExit_, &QPushButton::clicked, this, &TfmNetworkSetup::onExit);
    connect(edId_, &QLineEdit::editingFinished, this, [this] { clampEdit(edId_, &ClampId); });
    for (QLineEdit* edit : edIp_)
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit] { clampEdit(edit, &ClampOctet); });
    showValues();
}

QLineEdit* TfmNetworkSetup::numberEdit(const QString& name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaxLength(3);
    // The pattern also matches no digits: editingFinished is emitted only for acceptable input, so
    // an emptied edit still gets its limits applied. Three digits also keep toInt from
    // overflowing.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,3}"), edit));
    edit->setFixedWidth(48);
    edit->installEventFilter(this);
    return edit;
}

void TfmNetworkSetup::buildControls() {
    gbIdSetting_ = new QGroupBox(this);
    gbIdSetting_->setObjectName("gbIdSetting");
    lbMessage_ = new QLabel(gbIdSetting_);
    lbMessage_->setObjectName("lbMessage");
    edId_ = numberEdit("edId");
    auto* idRow = new QHBoxLayout(gbIdSetting_);
    idRow->addWidget(lbMessage_);
    idRow->addWidget(edId_);
    idRow->addStretch();

    gbIpSetting_ = new QGroupBox(this);
    gbIpSetting_->setObjectName("gbIpSetting");
    auto* ipRow = new QHBoxLayout(gbIpSetting_);
    for (int i = 0; i < 4; ++i) {
        edIp_[i] = numberEdit(QString("edIp%1").arg(i + 1));
        ipRow->addWidget(edIp_[i]);
        if (i < 3) ipRow->addWidget(new QLabel(".", gbIpSetting_));
    }
    ipRow->addStretch();

    rbManualSetting_ = new QRadioButton(this);
    rbManualSetting_->setObjectName("rbManualSetting");
    rbAutoSetting_ = new QRadioButton(this);
    rbAutoSetting_->setObjectName("rbAutoSetting");
    rbManualSetting_->setChecked(true);
    // Hidden and in no layout, the two buttons still count: the checked one decides in
    // NetworkSetup and onSet whether values can be edited and the address applied.
    rbManualSetting_->hide();
    rbAutoSetting_->hide();

    bnSet_ = new QPushButton(this);
    bnSet_->setObjectName("bnSet");
    bnExit_ = new QPushButton(this);
    bnExit_->setObjectName("bnExit");
    // Enter in an edit applies its limits; it must not also press a button.
    for (QPushButton* b : {bnSet_, bnExit_}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bnSet_);
    buttons->addWidget(bnExit_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbIdSetting_);
    layout->addWidget(gbIpSetting_);
    layout->addLayout(buttons);
    // The size follows the layout, so longer captions set in showEvent widen the dialog while the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmNetworkSetup::showValues() {
    edId_->setText(QString::number(session_.unitId()));
    // The first edit holds the top byte: 0xC0A80005 is shifted by 24, 16, 8 and 0 and shows 192,
    // 168, 0 and 5.
    for (int i = 0; i < 4; ++i)
        edIp_[i]->setText(QString::number((session_.unitAddress() >> (24 - 8 * i)) & 0xFF));
}

void TfmNetworkSetup::showEvent(QShowEvent* event) {
    setWindowTitle(LookupText("SID_SET_NETWORK"));
    gbIdSetting_->setTitle(LookupText("SID_INPUT_ID"));
    lbMessage_->setText(LookupText("SID_NUMBER"));
    gbIpSetting_->setTitle(LookupText("SID_IP_ADDRESS"));
    rbManualSetting_->setText(LookupText("SID_MANU_NETWORK"));
    rbAutoSetting_->setText(LookupText("SID_AUTO_NETWORK"));
    bnSet_->setText(LookupText("SID_SET"));
    bnExit_->setText(LookupText("SID_EXIT"));
    showValues();
    QDialog::showEvent(event);
}

bool TfmNetworkSetup::eventFilter(QObject* watched, QEvent* event) {
    // Entering an edit or clicking into it selects its whole text, so a new value replaces it.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease) {
        // The edit handles the event after this filter and would then place its own cursor, so the
        // selection waits for the next turn of the event loop.
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

// Empty text reads as 0, so an empty ID becomes 1 and an empty octet 0; 300 becomes 250 as an ID
// and 255 as an octet. Leading zeros go too: "007" becomes "7".
void TfmNetworkSetup::clampEdit(QLineEdit* edit, int (*clamp)(int)) {
    edit->setText(QString::number(clamp(edit->text().toInt())));
    edit->selectAll();
}

void TfmNetworkSetup::NetworkSetup() {
    const bool online = session_.online();
    gbIpSetting_->setEnabled(!online);
    rbManualSetting_->setEnabled(!online);
    rbAutoSetting_->setEnabled(!online);
    // The ID cannot change while on line: the unit answers to the ID it was found with.
    const bool editable = rbManualSetting_->isChecked() && !online;
    QPalette palette;  // window colour while editable, silver otherwise
    if (!editable) palette.setColor(QPalette::Base, QColor(192, 192, 192));
    for (QLineEdit* edit : {edId_, edIp_[0], edIp_[1], edIp_[2], edIp_[3]}) {
        edit->setEnabled(editable);
        edit->setPalette(palette);
    }
    // Returns at once; what the user sets arrives later through the two signals.
    open();
}

// Reverse of showValues: 10, 0, 0 and 5 give 0x0A000005. Each octet is clamped again so that none
// can run into its neighbour's bits.
quint32 TfmNetworkSetup::enteredAddress() const {
    quint32 address = 0;
    for (QLineEdit* edit : edIp_)
        address = (address << 8) | quint32(ClampOctet(edit->text().toInt()));
    return address;
}

void TfmNetworkSetup::onSet() {
    const int id = edId_->text().toInt();  // empty or not a number: 0
    const bool idAccepted = id >= kMinId && id <= kMaxId;
    if (idAccepted) {
        session_.SetUnitId(id);
        Q_EMIT UnitIdChanged(id);
    } else {
        information_.ShowMessage("SID_ID_NUMBER_ERROR");
        edId_->setText(QString::number(session_.unitId()));
    }
    bool addressApplied = false;
    if (rbManualSetting_->isChecked() && !session_.identified()) {
        session_.SetUnitAddress(enteredAddress());
        // The text is made from the session's address, after it was set, not from the edits.
        Q_EMIT AddressChanged("IP : " + LDeviceSession::AddressText(session_.unitAddress()));
        addressApplied = true;
    }
    // With nothing taken the dialog stays open, the session's ID back in its edit, for another
    // try.
    if (idAccepted || addressApplied) {
        autoAddress_ = rbAutoSetting_->isChecked();
        accept();
    }
}

void TfmNetworkSetup::onExit() {
    edId_->setText(QString::number(session_.unitId()));
    reject();
}

}  // namespace orv
