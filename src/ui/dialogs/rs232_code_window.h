#pragma once
// The RS-232 control code documents: one column of text and figures, taller than the window,
// scrolled with the keys and the wheel by fixed steps. TfmRs232Code shows the Chinese document,
// TfmRs232CodeEnglish the English one.

#include <QDialog>

class QTextBrowser;

namespace orv {

class LRs232CodeWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kDesignWidth = 755, kDesignHeight = 666;
    static constexpr int kColumnWidth = 630;
    static constexpr int kScrollStep = 30;  // arrow keys and one wheel notch, in pixels

    // Left edge of the document column: centred once the window is wider than 749 pixels,
    // otherwise 50.
    static int ColumnLeft(int windowWidth);

    QTextBrowser* browser() const { return browser_; }

  protected:
    LRs232CodeWindow(bool chinese, const QString& caption, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    bool scrollByKey(int key);
    void placeColumn();

    QTextBrowser* browser_ = nullptr;
};

class TfmRs232Code : public LRs232CodeWindow {
    Q_OBJECT
  public:
    explicit TfmRs232Code(QWidget* parent = nullptr);
};

class TfmRs232CodeEnglish : public LRs232CodeWindow {
    Q_OBJECT
  public:
    explicit TfmRs232CodeEnglish(QWidget* parent = nullptr);
};

}  // namespace orv
