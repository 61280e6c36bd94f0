#pragma once
// The function bar above the work area: the eleven page buttons in one exclusive group, the link
// button at the right edge and the (hidden) status label of the USB link.

#include <QFrame>
#include <array>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;

namespace orv {

class FunctionBar : public QFrame {
    Q_OBJECT
  public:
    explicit FunctionBar(QWidget* parent = nullptr);

    // The page button with Tag `tag` (2..12), nullptr for any other number.
    QAbstractButton* pageButton(int tag) const;
    // The pages' Tags in the bar's order, left to right.
    static const std::array<int, 11>& pageTags();
    QButtonGroup* pageGroup() const { return group_; }
    QPushButton* linkButton() const { return link_; }
    QLabel* statusLabel() const { return status_; }

    // The current page's caption is lime, the others white; its button is down.
    void markCurrent(int tag);
    // The link button keeps 78 pixels from the right edge.
    void placeLinkButton();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QButtonGroup* group_;
    std::array<QAbstractButton*, 13> buttons_{};  // by Tag; 0 and 1 unused
    QPushButton* link_;
    QLabel* status_;
};

}  // namespace orv
