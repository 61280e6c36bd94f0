/*
 * Keeps a table of equaliser bands as plain values per row and shows them through widgets that are
 * built only on request. Setters, typed entries and spin buttons all store integer positions
 * through one clamping step, then rewrite the field text from the result. User edits also make
 * their row the current one. Each path ends in Change(), which refreshes the bypass colours and
 * emits OnChange without saying which row changed. Language strings are stored first and reach
 * existing widgets through ChangeLanguage().
 */
#include "controls/peq_allpass.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "controls/on_off_look.h"
#include "model/peq_entry.h"
#include "model/scales.h"

namespace orv {

namespace {

// These tags let the one event filter find out which row and field an edit belongs to.
const char* const kRowProperty = "peqRow";
const char* const kFieldProperty = "peqField";
// The field index is 0 for frequency, 1 for Q and 2 for gain, in these tables and in every
// per-field array of a row.
constexpr int kPosMin[3] = {peq::kFreqPosMin, peq::kQPosMin, peq::kGainPosMin};
constexpr int kPosMax[3] = {peq::kFreqPosMax, peq::kQPosMax, peq::kGainPosMax};
constexpr int kEditMaxChars = 7;
const char* const kTitles[6] = {"EQ", "Frequency", "Q", "Gain", "Type", "Bypass"};

// Non-integral setter arguments come from other code and may be anything; truncate safely.
int truncToInt(double v) {
    // NaN needs its own test because it passes through std::clamp unchanged, and converting it to
    // int is undefined. Infinities are caught by the clamp; 3.9 gives 3 and -3.9 gives -3.
    if (std::isnan(v)) return 0;
    return int(std::trunc(std::clamp(v, -1e6, 1e6)));
}

std::string fieldText(int field, int pos) {
    switch (field) {
        case 0:
            return peq::freqPosText(pos);
        case 1:
            return peq::qPosText(pos);
        default:
            return peq::gainPosText(pos);
    }
}

}  // namespace

// Palettes are copied only when the colour really changes: most refreshes change nothing.
void TMyPEQAllpass::setColorRole(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    if (widget->palette().color(role) == color) return;
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

QColor TMyPEQAllpass::bandColor(int band) {
    static const QColor kCycle[14] = {
        QColor(255, 0, 0),     QColor(255, 255, 0), QColor(255, 0, 255),   QColor(0, 255, 255),
        QColor(0, 255, 0),     QColor(0, 0, 255),   QColor(166, 202, 240), QColor(128, 0, 128),
        QColor(0, 128, 128),   QColor(128, 0, 0),   QColor(255, 251, 240), QColor(128, 128, 0),
        QColor(128, 128, 128), QColor(0, 0, 128)};
    // The second modulo handles negative bands: 14 wraps to 0 and -1 to 13.
    return kCycle[((band % 14) + 14) % 14];
}

// The band's colour, lifted toward white where it is too dark to read on the black number cell
// (blue, navy, maroon); the hue stays so that the number still matches its marker on the curve.
QColor TMyPEQAllpass::numberColor(int band) {
    const QColor c = bandColor(band);
    const double luminance = 0.2126 * c.red() + 0.7152 * c.green() + 0.0722 * c.blue();
    // Navy (0, 0, 128) has a luminance of about 9 and becomes (102, 102, 178). Pure red, at about
    // 54, is returned as it is.
    if (luminance >= 30.0) return c;
    auto lift = [](int v) { return int(v * 0.6 + 255 * 0.4); };
    return QColor(lift(c.red()), lift(c.green()), lift(c.blue()));
}

TMyPEQAllpass::TMyPEQAllpass(QWidget* parent) : QGroupBox(parent) {
    for (int i = 0; i < kTypeCount; ++i)
        typeNames_[i] = QString::fromStdString(scales::peqTypeText(i, false));
    bypassText_ = QString::fromLatin1(scales::kBypassText);
    for (int i = 0; i < 6; ++i) {
        titles_[i] = new QLabel(QString::fromLatin1(kTitles[i]), this);
        titles_[i]->setAutoFillBackground(true);
        titles_[i]->setAlignment(Qt::AlignCenter);
        titles_[i]->hide();
    }
    const std::array<int, 3> startPos = {0, peq::kQPosStart, 0};
    std::array<QString, 3> startText;
    for (int f = 0; f < 3; ++f) startText[f] = QString::fromStdString(fieldText(f, startPos[f]));
    for (Row& row : rows_) {
        row.pos = startPos;
        row.text = startText;
    }
    // Kept as the colour to return to when a row loses its highlight.
    normalColor_ = QApplication::palette("QLineEdit").color(QPalette::Text);
    SetLabelColor(labelColor_);
    SetEditBackColor(editBackColor_);
    SetBypassBackColor(bypassBackColor_);
    resize(490, 420);
    RePaint(true);
}

TMyPEQAllpass::~TMyPEQAllpass() {
    // Children are deleted after this object has stopped being a table; a focused field losing
    // its focus then must not run an entry rule against it.
    for (Row& row : rows_)
        if (row.built())
            for (QLineEdit* e : row.edits) e->removeEventFilter(this);
}

TMyPEQAllpass::Row& TMyPEQAllpass::builtRow(int r) const {
    // The widgets are a cache of the row's values: making them changes nothing a reader sees.
    auto* self = const_cast<TMyPEQAllpass*>(this);
    // The row number is not checked here, so callers test it with validRow() first. Going through
    // this function lets the const accessors build a row on first use.
    if (!rows_[r].built()) self->buildRow(r);
    return self->rows_[r];
}

// Turns the stored values of one row into widgets. Whatever was set before the row was built
// (texts, text colour, type, bypass) is picked up here, so setters need not build anything.
void TMyPEQAllpass::buildRow(int r) {
    Row& row = rows_[r];
    row.number = new QLabel(QString::number(r + 1), this);
    QFont font = row.number->font();
    font.setPointSize(12);
    row.number->setFont(font);
    row.number->setAlignment(Qt::AlignCenter);
    row.number->setAutoFillBackground(true);
    setColorRole(row.number, QPalette::WindowText, numberColor(r));
    setColorRole(row.number, QPalette::Window, labelColor_);
    for (int f = 0; f < 3; ++f) {
        auto* e = new QLineEdit(this);
        e->setAlignment(Qt::AlignCenter);
        // A limit on typing only: the frequency texts from 10 kHz up are eight characters long.
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral(".{0,%1}").arg(kEditMaxChars)), e));
        e->setProperty(kRowProperty, r);
        e->setProperty(kFieldProperty, f);
        e->installEventFilter(this);
        row.edits[f] = e;
        row.spins[f] = buildSpin(r, f);
        e->setText(row.text[f]);
        setColorRole(e, QPalette::Base, editBackColor_);
        // The colour stays invalid until something has painted the row; the edit then keeps its
        // default text colour.
        if (row.textColor.isValid()) setColorRole(e, QPalette::Text, row.textColor);
    }
    row.type = new QComboBox(this);
    row.type->installEventFilter(this);
    fillTypeList(r);
    // activated fires for a choice by the user only, so setCurrentIndex() from setType() or
    // fillTypeList() does not come back through this slot.
    connect(row.type, &QComboBox::activated, this, [this, r](int index) {
        makeCurrent(r);
        if (index >= 0 && index < kTypeCount) rows_[r].typeIndex = index;
        Change();
    });
    row.bypass = new QPushButton(bypassText_, this);
    row.bypass->setCheckable(true);
    row.bypass->setChecked(row.bypassed);
    onoff::mark(row.bypass, onoff::stopColor());
    // clicked, unlike toggled, is not emitted by setChecked(), so setting the bypass from code
    // does not flip it again.
    connect(row.bypass, &QPushButton::clicked, this, [this, r] { bypassClicked(r); });
    paintBypass(r);
    // Shown only by the layout, which places it first.
    setRowVisible(r, false);
}

void TMyPEQAllpass::setFieldText(int r, int field, const QString& text) {
    // The row's own copy is always updated; a row without widgets gets its text from it when it is
    // built.
    rows_[r].text[field] = text;
    if (rows_[r].built()) rows_[r].edits[field]->setText(text);
}

QWidget* TMyPEQAllpass::buildSpin(int r, int field) {
    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::Box);
    box->setLineWidth(1);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const bool up : {true, false}) {
        auto* button = new QToolButton(box);
        button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        // Holding a button down repeats clicked, so each repeat is a full step with its own change
        // report.
        button->setAutoRepeat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        (up ? rows_[r].ups : rows_[r].downs)[field] = button;
        connect(button, &QToolButton::clicked, this,
                [this, r, field, up] { spinClicked(r, field, up ? 1 : -1); });
    }
    box->hide();
    return box;
}

// ---- reading ----

double TMyPEQAllpass::GetFreqValue(int row) const {
    // A row that is not valid reads as the start position instead of failing; the other getters
    // fall back in the same way.
    return peq::freqPosHz(validRow(row) ? rows_[row].pos[0] : 0);
}

double TMyPEQAllpass::GetQValue(int row) const {
    return peq::qPosValue(validRow(row) ? rows_[row].pos[1] : peq::kQPosStart);
}

double TMyPEQAllpass::GetGainValue(int row) const {
    // Gain positions count tenths of a decibel: 35 reads as 3.5 dB.
    return validRow(row) ? rows_[row].pos[2] * 0.1 : 0.0;
}

int TMyPEQAllpass::GetTypeValue(int row) const {
    return validRow(row) ? rows_[row].typeIndex : 0;
}

bool TMyPEQAllpass::GetBypassValue(int row) const {
    return validRow(row) && rows_[row].bypassed;
}

int TMyPEQAllpass::GetPosition(int row, Field field) const {
    const int f = int(field);
    if (!validRow(row)) return f == 1 ? peq::kQPosStart : 0;
    return rows_[row].pos[f];
}

// ---- writing ----

void TMyPEQAllpass::setPosition(int r, int field, int pos) {
    // Setters, spin buttons and typed entries all store through here, so the limits of a field
    // hold whichever way a value arrives.
    rows_[r].pos[field] = std::clamp(pos, kPosMin[field], kPosMax[field]);
}

void TMyPEQAllpass::showPosition(int r, int field) {
    setFieldText(r, field, QString::fromStdString(fieldText(field, rows_[r].pos[field])));
}

// A gain given to a setter is shown as given when the table holds it; a value beyond ±12 dB
// shows the clamped value that is actually stored.
static QString gainSetterText(double db, int pos) {
    // NaN and infinities fail this test too and show the text of the stored position.
    if (std::isfinite(db) && std::fabs(db) <= 12.0)
        return QString::fromStdString(peq::shortestDbText(db));
    return QString::fromStdString(peq::gainPosText(pos));
}

void TMyPEQAllpass::SetFreqValue(int row, double hz) {
    if (!validRow(row)) return;
    // Stored first and shown second: the text is made from the clamped position, not from the
    // argument.
    setPosition(row, 0, peq::freqPosFromHz(hz));
    showPosition(row, 0);
    Change();
}

void TMyPEQAllpass::SetQValue(int row, double qPosition) {
    if (!validRow(row)) return;
    // The argument is a position on the Q scale, not a Q value, and loses its fraction: 12.7
    // stores 12.
    setPosition(row, 1, truncToInt(qPosition));
    showPosition(row, 1);
    Change();
}

void TMyPEQAllpass::SetGainValue(int row, double db) {
    if (!validRow(row)) return;
    setPosition(row, 2, peq::gainPosFromDb(db));
    // Does not use showPosition(), because the text may come from the given value and not from the
    // position.
    setFieldText(row, 2, gainSetterText(db, rows_[row].pos[2]));
    Change();
}

void TMyPEQAllpass::SetTypeValue(int row, int type) {
    if (!validRow(row)) return;
    setType(row, type);
    Change();
}

void TMyPEQAllpass::SetBypassValue(int row, bool bypass) {
    if (!validRow(row)) return;
    rows_[row].bypassed = bypass;
    if (rows_[row].built()) rows_[row].bypass->setChecked(bypass);
    Change();
}

// Stores all five values and reports once at the end, so a listener does not see a half-updated
// band, as it would with five separate setters.
void TMyPEQAllpass::SetEqParamValue(int row, double hz, double qPosition, double db, int type,
                                    bool bypass) {
    if (!validRow(row)) return;
    setPosition(row, 0, peq::freqPosFromHz(hz));
    showPosition(row, 0);
    // This conversion differs from the one in SetGainValue(), so the two must not be swapped or
    // merged unchecked.
    setPosition(row, 2, peq::gainPosRoundedFromDb(db));
    setFieldText(row, 2, gainSetterText(db, rows_[row].pos[2]));
    setType(row, type);
    rows_[row].bypassed = bypass;
    if (rows_[row].built()) rows_[row].bypass->setChecked(bypass);
    setPosition(row, 1, truncToInt(qPosition));
    showPosition(row, 1);
    Change();
}

void TMyPEQAllpass::SetChannelNumber(int count) {
    count = std::clamp(count, 0, int(kRowCount));
    // An unchanged count skips the repaint but is still reported below.
    if (count != channelNumber_) {
        channelNumber_ = count;
        RePaint(true);
    }
    Change();
}

// Types from the model or a file may be anything; the list only holds 0..6.
void TMyPEQAllpass::setType(int r, int type) {
    rows_[r].typeIndex = std::clamp(type, 0, kTypeCount - 1);
    if (!rows_[r].built()) return;
    // Keeps the list from announcing an index change that did not come from the user.
    const QSignalBlocker block(rows_[r].type);
    rows_[r].type->setCurrentIndex(rows_[r].typeIndex);
}

// ---- highlighting ----

void TMyPEQAllpass::paintRowText(int r, const QColor& color) {
    if (!validRow(r)) return;
    // Remembered even for a row without widgets: buildRow() applies it later and clearHighlights()
    // compares against it.
    rows_[r].textColor = color;
    if (!rows_[r].built()) return;
    for (QLineEdit* e : rows_[r].edits) setColorRole(e, QPalette::Text, color);
}

void TMyPEQAllpass::SetColor(int row, const QColor& color) {
    if (row < 0 || row >= channelNumber_) return;
    paintRowText(row, color);
}

void TMyPEQAllpass::SetNowIndex(int row) {
    // -1 removes the highlight but leaves nowIndex_ as it is.
    if (row == -1) {
        paintRowText(nowIndex_, normalColor_);
        clearHighlights(-1);
        return;
    }
    if (!validRow(row)) return;
    if (row == nowIndex_) {
        // The current row can be known but not yet painted. If an entry moved it from 1 to 4,
        // prevIndex_ is 1, so this call with 4 restores row 1 and goes on to highlight row 4. Once
        // prevIndex_ is 4 as well, a repeated call returns here.
        if (prevIndex_ == row) return;
        paintRowText(prevIndex_, normalColor_);
        prevIndex_ = row;
    } else {
        paintRowText(nowIndex_, normalColor_);
        nowIndex_ = row;
    }
    // A typed entry moves the current row without repainting, so the green one may be any
    // earlier row: only the row being edited stays green.
    clearHighlights(row);
    paintRowText(row, highlightColor());
}

void TMyPEQAllpass::clearHighlights(int keep) {
    // Covers all rows, not just the channels in use, and touches only those in the highlight
    // colour, so other colours given through SetColor() survive.
    for (int r = 0; r < kRowCount; ++r)
        if (r != keep && rows_[r].textColor == highlightColor()) paintRowText(r, normalColor_);
}

void TMyPEQAllpass::makeCurrent(int r) {
    // Moves the indices without painting; SetNowIndex() compares the two to see that the highlight
    // still has to follow.
    prevIndex_ = nowIndex_;
    nowIndex_ = r;
}

// ---- change reporting and user edits ----

void TMyPEQAllpass::paintBypass(int r) {
    if (!rows_[r].built()) return;
    setColorRole(rows_[r].bypass, QPalette::Button,
                 rows_[r].bypassed ? bypassedColor() : bypassBackColor_);
}

void TMyPEQAllpass::Change() {
    // SetBypassValue() and SetEqParamValue() do not paint the button themselves and rely on this
    // loop for its colour.
    for (int r = 0; r < kRowCount; ++r) paintBypass(r);
    // Emitted for calls from code as well as for user edits, even when the value stayed the same.
    // A slot that calls a value setter directly therefore gets the signal again.
    Q_EMIT OnChange(this);
}

void TMyPEQAllpass::applyEntry(int r, int field) {
    const std::string text = rows_[r].edits[field]->text().toStdString();
    std::optional<int> pos;
    switch (field) {
        case 0:
            // The parser yields an index, which the offset turns into a position. If it yields
            // nothing, pos stays empty and the stored value is kept.
            if (const auto index = peq::freqEntryIndex(text)) pos = *index - peq::kFreqIndexOffset;
            break;
        case 1:
            pos = peq::qEntryPos(text);
            break;
        default:
            pos = peq::gainEntryPos(text);
            break;
    }
    if (pos) setPosition(r, field, *pos);
    showPosition(r, field);  // a refused text is replaced by the stored value
    makeCurrent(r);
    Change();
}

void TMyPEQAllpass::spinClicked(int r, int field, int delta) {
    // A step past either end is clamped back to the limit, but the row still becomes current and
    // the change is still reported.
    setPosition(r, field, rows_[r].pos[field] + delta);
    showPosition(r, field);
    makeCurrent(r);
    Change();
    // Done last because a field that loses the focus applies its text; the stepped field already
    // shows its new value by then.
    if (updownVisable_) rows_[r].spins[field]->setFocus();
}

void TMyPEQAllpass::bypassClicked(int r) {
    makeCurrent(r);
    // The stored flag decides. The button has toggled itself before clicked arrives, and
    // setChecked() below brings it in line with the flag.
    rows_[r].bypassed = !rows_[r].bypassed;
    rows_[r].bypass->setChecked(rows_[r].bypassed);
    paintBypass(r);
    Change();
}

bool TMyPEQAllpass::eventFilter(QObject* watched, QEvent* event) {
    if (auto* combo = qobject_cast<QComboBox*>(watched); combo && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        bool handled = false;
        // handled points to a local variable, so a slot must be connected directly and write to it
        // before returning. If it stays false, the list processes the wheel itself.
        Q_EMIT OnPeqTypeMouseWheel(combo, wheel->modifiers(), wheel->angleDelta().y(),
                                   wheel->position().toPoint(), &handled);
        return handled;
    }
    const QVariant rowProperty = watched->property(kRowProperty);
    if (!qobject_cast<QLineEdit*>(watched) || !rowProperty.isValid())
        return QGroupBox::eventFilter(watched, event);
    const int r = rowProperty.toInt();
    const int field = watched->property(kFieldProperty).toInt();
    if (!validRow(r) || field < 0 || field > 2) return QGroupBox::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The key is not consumed. When the field later loses the focus its entry is applied
            // again, this time from the text rewritten here.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) applyEntry(r, field);
            break;
        }
        case QEvent::FocusOut: {
            // Leaving the field applies it; switching windows or opening a menu does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                applyEntry(r, field);
            break;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Set before the signal, so that a slot already works with the clicked row as the
            // current one.
            makeCurrent(r);
            const QPoint at = mouse->position().toPoint();
            Q_EMIT OnEditMouseDown(this, mouse->button(), mouse->modifiers(), at.x(), at.y());
            break;
        }
        default:
            break;
    }
    return QGroupBox::eventFilter(watched, event);
}

// ---- language ----

void TMyPEQAllpass::SetEqTypeString(const QString& text, int type) {
    // Only stores the name; lists that already exist change with the next ChangeLanguage(). A type
    // outside the range is ignored.
    if (type >= 0 && type < kTypeCount) typeNames_[type] = text;
}

void TMyPEQAllpass::SetBypassString(const QString& text) {
    bypassText_ = text;
}

void TMyPEQAllpass::fillTypeList(int r) {
    QComboBox* list = rows_[r].type;
    // Clearing and refilling would otherwise announce index changes. The clear also drops the
    // selection, which is restored from the stored type.
    const QSignalBlocker block(list);
    list->clear();
    for (const QString& name : typeNames_) list->addItem(name);
    list->setCurrentIndex(rows_[r].typeIndex);
}

void TMyPEQAllpass::ChangeLanguage() {
    for (int r = 0; r < kRowCount; ++r) {
        if (!rows_[r].built()) continue;  // made with the current names
        fillTypeList(r);
        rows_[r].bypass->setText(bypassText_);
    }
}

void TMyPEQAllpass::ChangeLanguage(const std::function<QString(const char* key)>& lookup) {
    if (!lookup) return;
    static const char* const kTypeKeys[kTypeCount] = {
        "SID_EQ_TYPE0", "SID_EQ_TYPE1", "SID_EQ_TYPE2", "SID_EQ_TYPE3",
        "SID_EQ_TYPE4", "SID_EQ_TYPE5", "SID_EQ_TYPE6"};
    for (int i = 0; i < kTypeCount; ++i) SetEqTypeString(lookup(kTypeKeys[i]), i);
    SetBypassString(lookup("SID_EQ_BYPASS"));
    // Called once all strings are stored, so each built row is refilled only once.
    ChangeLanguage();
}

// ---- widget access ----

QLabel* TMyPEQAllpass::bandLabel(int row) const {
    // Like the other accessors below, this builds the whole row if needed and returns null for a
    // row that is not valid. To read values, the getters do without any widgets.
    return validRow(row) ? builtRow(row).number : nullptr;
}

QLineEdit* TMyPEQAllpass::edit(int row, Field field) const {
    return validRow(row) ? builtRow(row).edits[int(field)] : nullptr;
}

QToolButton* TMyPEQAllpass::spinButton(int row, Field field, bool up) const {
    if (!validRow(row)) return nullptr;
    // The row must be built before the arrays are read, since buildSpin() is what fills ups and
    // downs.
    const Row& r = builtRow(row);
    return (up ? r.ups : r.downs)[int(field)];
}

QComboBox* TMyPEQAllpass::typeList(int row) const {
    return validRow(row) ? builtRow(row).type : nullptr;
}

QPushButton* TMyPEQAllpass::bypassButton(int row) const {
    return validRow(row) ? builtRow(row).bypass : nullptr;
}

}  // namespace orv
