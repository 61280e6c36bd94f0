#pragma once
// Channel names: the single-name dialog (TfmChannelName, from a name on the matrix page) and the
// list of all eight (TfmChNameList). A name is 8 GBK bytes, zero-padded, no terminator; each
// changed name goes to the unit as one channel-name edit through the session.

#include <QDialog>
#include <array>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class LDeviceSession;

// The 8 bytes the unit stores for typed `text`: cut to whole characters within 8 bytes,
// zero-padded. No name (empty, or blanks only) gives nothing: the old name stays.
std::optional<std::string> channelNameBytes(const QString& text);
// "InA :" / "Out2 :"
QString channelLabel(int ch);

class TfmChannelName : public QDialog {
    Q_OBJECT
  public:
    explicit TfmChannelName(LDeviceSession& session, QWidget* parent = nullptr);
    // Opens the dialog for channel ch (0..7) with its stored name.
    void ask(int ch);
    int channel() const { return ch_; }
    QLineEdit* nameEdit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void onOk();

    LDeviceSession& session_;
    int ch_ = 0;
    QLabel *title_, *channelLabel_;
    QLineEdit* edit_;
    QPushButton *ok_, *cancel_;
};

class TfmChNameList : public QDialog {
    Q_OBJECT
  public:
    explicit TfmChNameList(LDeviceSession& session, QWidget* parent = nullptr);
    QLineEdit* nameEdit(int ch) const { return edits_[std::size_t(ch)]; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void onOk();

    LDeviceSession& session_;
    std::array<QLineEdit*, 8> edits_{};
    QPushButton *ok_, *cancel_;
};

}  // namespace orv
