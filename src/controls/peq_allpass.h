#pragma once
// TMyPEQAllpass: the parametric EQ band table of one output. One row per band: a coloured band
// number, frequency, Q and gain fields (each with an optional spin button), a filter type list and
// a bypass button. The table keeps the band values itself as spin positions, applies the
// typed-entry rules of peq_entry.h, highlights the row being edited and reports every change
// through OnChange.

#include <QColor>
#include <QGroupBox>
#include <QPalette>
#include <QString>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace orv {

class TMyPEQAllpass : public QGroupBox {
    Q_OBJECT

  public:
    static constexpr int kRowCount = 50;  // rows that exist; ChannelNumber of them are shown
    static constexpr int kTypeCount = 7;
    enum class Field { Freq = 0, Q = 1, Gain = 2 };

    explicit TMyPEQAllpass(QWidget* parent = nullptr);
    ~TMyPEQAllpass() override;

    // The colour of band number r (14-colour cycle, shared with the band markers on the plot).
    static QColor bandColor(int band);
    // The colour the band number is written in: readable on the number cell's background.
    static QColor numberColor(int band);

    // Reading. A row outside 0..49 reads as a neutral band (1 kHz, Q position 20, 0 dB, Peak).
    double GetFreqValue(int row) const;  // Hz
    double GetQValue(int row) const;     // the Q table entry
    double GetGainValue(int row) const;  // dB
    int GetTypeValue(int row) const;
    bool GetBypassValue(int row) const;
    int GetNowIndex() const { return nowIndex_; }
    int GetChannelNumber() const { return channelNumber_; }
    int GetPosition(int row, Field field) const;  // the spin position

    // Writing; each ends with Change. Rows outside 0..49 are ignored, values are clamped.
    void SetFreqValue(int row, double hz);
    void SetQValue(int row, double qPosition);
    void SetGainValue(int row, double db);
    void SetTypeValue(int row, int type);
    void SetBypassValue(int row, bool bypass);
    void SetEqParamValue(int row, double hz, double qPosition, double db, int type, bool bypass);
    void SetChannelNumber(int count);

    void SetNowIndex(int row);
    void SetColor(int row, const QColor& color);

    // Display strings; ChangeLanguage puts them into every row, keeping each row's selection.
    void SetEqTypeString(const QString& text, int type);
    void SetBypassString(const QString& text);
    void ChangeLanguage();
    // Takes SID_EQ_TYPE0..SID_EQ_TYPE6 and SID_EQ_BYPASS from the lookup, then ChangeLanguage().
    void ChangeLanguage(const std::function<QString(const char* key)>& lookup);

    // Appearance properties.
    void SetUpdownVisable(bool visible);
    bool GetUpdownVisable() const { return updownVisable_; }
    void SetTitleVisable(bool visible);
    bool GetTitleVisable() const { return titleVisable_; }
    void SetTopBottomSpace(int pixels);
    int GetTopBottomSpace() const { return topBottomSpace_; }
    void SetLabelColor(const QColor& color);
    QColor GetLabelColor() const { return labelColor_; }
    void SetEditBackColor(const QColor& color);
    QColor GetEditBackColor() const { return editBackColor_; }
    void SetBypassBackColor(const QColor& color);
    QColor GetBypassBackColor() const { return bypassBackColor_; }

    static QColor bypassedColor() { return QColor(255, 128, 128); }
    static QColor highlightColor() { return QColor(0, 176, 0); }
    QColor normalTextColor() const { return normalColor_; }

    // The row widgets, for owners that place or inspect them (nullptr outside 0..49).
    QLabel* bandLabel(int row) const;
    QLineEdit* edit(int row, Field field) const;
    QToolButton* spinButton(int row, Field field, bool up) const;
    QComboBox* typeList(int row) const;
    QPushButton* bypassButton(int row) const;

  Q_SIGNALS:
    void OnChange(orv::TMyPEQAllpass* sender);
    // A mouse press in a field; the row has already become current. x, y are field coordinates.
    void OnEditMouseDown(orv::TMyPEQAllpass* sender, Qt::MouseButton button,
                         Qt::KeyboardModifiers shift, int x, int y);
    // A wheel over a type list; a receiver that sets *handled keeps the wheel from changing it.
    void OnPeqTypeMouseWheel(QComboBox* sender, Qt::KeyboardModifiers shift, int wheelDelta,
                             QPoint mousePos, bool* handled);

  protected:
    // Recolours the bypass buttons, then raises OnChange.
    virtual void Change();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // A row's widgets are made when the row is first laid out on screen or asked for: most
    // tables show seven of their fifty rows, and many tables are never shown at all.
    struct Row {
        QLabel* number = nullptr;  // nullptr: the widgets are not made yet
        std::array<QLineEdit*, 3> edits{};
        std::array<QWidget*, 3> spins{};
        std::array<QToolButton*, 3> ups{};
        std::array<QToolButton*, 3> downs{};
        QComboBox* type = nullptr;
        QPushButton* bypass = nullptr;
        std::array<int, 3> pos{};
        int typeIndex = 0;
        bool bypassed = false;
        std::array<QString, 3> text;  // what the fields show
        QColor textColor;             // of the fields; invalid: the normal colour
        bool built() const { return number != nullptr; }
    };

    static void setColorRole(QWidget* widget, QPalette::ColorRole role, const QColor& color);
    // The row with its widgets, made on first use (r must be valid).
    Row& builtRow(int r) const;
    void buildRow(int r);
    void setFieldText(int r, int field, const QString& text);
    QWidget* buildSpin(int r, int field);
    static bool validRow(int row) { return row >= 0 && row < kRowCount; }
    void setPosition(int r, int field, int pos);
    void showPosition(int r, int field);
    void setType(int r, int type);
    void fillTypeList(int r);
    void paintBypass(int r);
    void paintRowText(int r, const QColor& color);
    void makeCurrent(int r);
    // Paints every highlighted row but keep in the normal colour.
    void clearHighlights(int keep);
    void applyEntry(int r, int field);
    void spinClicked(int r, int field, int delta);
    void bypassClicked(int r);
    // Lays the rows out for the current size; without force only when the size has changed.
    void RePaint(bool force);
    void placeTitles(int cw, int th);
    void placeRow(int r, int cw, int th, int rh);
    void setRowVisible(int r, bool visible);

    std::array<Row, kRowCount> rows_{};
    std::array<QLabel*, 6> titles_{};
    std::array<QString, kTypeCount> typeNames_;
    QString bypassText_;
    int channelNumber_ = kRowCount;
    int nowIndex_ = 0;
    int prevIndex_ = 0;
    bool updownVisable_ = false;
    bool titleVisable_ = false;
    int topBottomSpace_ = 15;
    QColor labelColor_{Qt::black};
    QColor editBackColor_{Qt::black};
    QColor bypassBackColor_{Qt::black};
    QColor normalColor_;
    QSize laidOutSize_;
};

}  // namespace orv
