#pragma once
// A drawing surface for the protocol document figures: a white image of fixed width, one house
// style (fonts, colours, byte cells, arrows) and a crop to the height actually used, so that each
// figure only has to say what goes where.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv::fig {

enum class Lang { En, Zh };

// The English or the Chinese text, by the figure set being drawn.
inline QString pick(Lang lang, const char* en, const char* zh) {
    return lang == Lang::En ? QString::fromUtf8(en) : QString::fromUtf8(zh);
}

// Fill colours of the byte kinds, the same in every figure.
namespace colour {
inline const QColor kFraming{0xD6, 0xE4, 0xF0};   // 10 02 / 10 03
inline const QColor kAddress{0xDD, 0xF0, 0xD8};   // sender, addressee
inline const QColor kLength{0xFC, 0xE8, 0xCF};    // length byte
inline const QColor kCommand{0xE6, 0xDC, 0xF2};   // command code
inline const QColor kPayload{0xFF, 0xF6, 0xC8};   // payload bytes
inline const QColor kChecksum{0xF6, 0xD5, 0xD5};  // checksum
inline const QColor kDropped{0xEE, 0xEE, 0xEE};   // bytes the receiver throws away
inline const QColor kInk{0x22, 0x2B, 0x36};       // text and lines
inline const QColor kMuted{0x6B, 0x75, 0x80};     // secondary text
inline const QColor kAccent{0x1F, 0x5F, 0x9E};    // titles, requests
inline const QColor kReply{0x2E, 0x7D, 0x32};     // replies
}  // namespace colour

class FigureCanvas {
  public:
    static constexpr int kWidth = 600;

    explicit FigureCanvas(Lang lang, int maxHeight = 2400);
    ~FigureCanvas();

    QPainter& painter() { return *painter_; }
    Lang lang() const { return lang_; }

    // Fonts in pixel sizes, so the pictures do not depend on the screen's resolution.
    QFont sans(int px, bool bold = false) const;
    QFont mono(int px, bool bold = false) const;

    // Draws the figure title at the top and returns the y below it.
    int title(const QString& text);
    // Wrapped text in the box; returns the height used.
    int paragraph(const QRect& box, const QString& text, const QFont& font,
                  const QColor& ink = colour::kInk, int flags = Qt::AlignLeft);
    void label(const QRect& box, const QString& text, const QFont& font,
               const QColor& ink = colour::kInk, int flags = Qt::AlignCenter);
    // A byte cell: framed rectangle with centred text (usually two hex digits).
    void cell(const QRect& box, const QString& text, const QColor& fill, bool strike = false);
    void arrow(QPointF from, QPointF to, const QColor& ink, bool dashed = false);
    // A bracket under (or over) a run of cells with a caption beside it.
    void brace(int x0, int x1, int y, bool below, const QString& caption);
    void roundedBox(const QRect& box, const QColor& fill, const QColor& border);

    // Ends drawing and returns the picture cut to `usedHeight` plus a margin.
    QImage finish(int usedHeight);

  private:
    Lang lang_;
    QImage image_;
    std::unique_ptr<QPainter> painter_;
};

// Two hex digits, upper case, as every byte is written in the documents.
QString hex(std::uint8_t b);
QString hexRun(const std::vector<std::uint8_t>& bytes);

}  // namespace orv::fig
