// The level reply figure: the 25 payload bytes of an example reply, then the decoding of one
// channel worked through step by step.

#include <QStringList>
#include <cmath>

#include "figures.h"
#include "protocol/frame.h"

namespace orv::fig {

namespace {

// Per channel: middle byte, high byte, low byte; then the limiter flags.
const Bytes kPayload{0x40, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x80,
                     0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05};

// Draws the 24 level bytes as two rows of four channels with the flag byte below them, and returns
// the y at which the next block may start.
int payloadGrid(FigureCanvas& c, int y) {
    const Lang l = c.lang();
    const char* names[] = {"InA", "InB", "Out1", "Out2", "Out3", "Out4", "Out5", "Out6"};
    const char* roles[] = {"M", "H", "L"};
    const int w = 40, gap = 12;
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 4; ++k) {
            const int ch = row * 4 + k;
            const int x = kLeft + k * (3 * w + gap);
            c.label(QRect(x, y, 3 * w, 16), names[ch], c.sans(12, true));
            for (int b = 0; b < 3; ++b) {
                const QRect box(x + b * w, y + 18, w, 28);
                // Three bytes per channel put channel ch at 3 * ch: Out1 is ch 2 and takes bytes 6
                // to 8 (00 02 00). The last level byte is 3 * 7 + 2 = 23, which leaves byte 24 for
                // the flags.
                c.cell(box, hex(kPayload[std::size_t(3 * ch + b)]), colour::kPayload);
                c.label(QRect(box.left(), box.bottom() + 1, w, 14),
                        QString::number(3 * ch + b) + " " + roles[b], c.sans(10), colour::kMuted);
            }
        }
        y += 18 + 28 + 20;
    }
    c.cell(QRect(kLeft, y, w, 28), hex(kPayload[24]), colour::kCommand);
    c.label(QRect(kLeft + w + 8, y, 520, 28),
            pick(l, "byte 24: limiter flags, bit k = Out(k+1); here 05 = Out1 and Out3",
                 "字节 24：限幅标志，位 k = Out(k+1)；此处 05 = Out1 与 Out3"),
            c.sans(12), colour::kInk, Qt::AlignLeft | Qt::AlignVCenter);
    y += 40;
    y += c.paragraph(
        QRect(kLeft, y, 568, 40),
        pick(l,
             "M = middle byte, H = most significant byte, L = least significant "
             "byte. FF FF FF means no signal (level value 0).",
             "M = 中间字节，H = 最高字节，L = 最低字节。FF FF FF 表示无信号（电平值 0）。"),
        c.sans(12), colour::kMuted);
    return y + 10;
}

// Worked decoding of InA; returns the bottom of the box.
int decodeBox(FigureCanvas& c, int y) {
    const Lang l = c.lang();
    // The bytes arrive middle, high, low, so byte 1 is shifted highest: 40 00 00 gives 0x004000 =
    // 16384. FF FF FF has no special case here, so the example's InA bytes have to be a real
    // level.
    const std::uint32_t raw =
        (std::uint32_t(kPayload[1]) << 16) | (std::uint32_t(kPayload[0]) << 8) | kPayload[2];
    const double value = double(raw) * 256.0;
    // The small addend keeps log10 away from zero when raw is 0. Here the value is 16384 x 256 =
    // 2^22, so the level is 20 log10(2^-5), about -30.1 dB.
    const double db = 20.0 * std::log10((value + 0.000001) * std::pow(2.0, -27));
    // The input meter lights one segment per threshold (dB on this scale, less 38) the level
    // lies above.
    const int inputThresholds[] = {-25, -20, -15, -10, -5, 0, 5, 10, 20};
    // Counts the thresholds below the level, which works only because they ascend. Less 38 they
    // run from -63 to -18; -33 lies below -30.1 and -28 does not, so 7 segments are lit.
    int lit = 0;
    while (lit < 9 && inputThresholds[lit] - 38 < db) ++lit;
    const QString hml = hex(kPayload[1]) + " " + hex(kPayload[0]) + " " + hex(kPayload[2]);
    // The two-argument arg() fills %1 and %2 in one pass and the next arg() takes the lowest
    // marker left, %3, so both languages must keep the same numbering.
    const QStringList lines = {
        pick(l, "InA:  H M L = %1  ->  0x%2 = %3", "InA：H M L = %1  ->  0x%2 = %3")
            .arg(hml, QString::asprintf("%06X", unsigned(raw)))
            .arg(raw),
        pick(l, "value = %1 x 256 = %2", "数值 = %1 x 256 = %2").arg(raw).arg(value, 0, 'f', 0),
        pick(l, "level = 20 log10((value + 0.000001) x 2^-27)",
             "电平 = 20 log10((数值 + 0.000001) x 2^-27)"),
        pick(l, "      = %1 dB  ->  input meter: %2 of 9 segments lit",
             "     = %1 dB  ->  输入电平表：9 段中亮 %2 段")
            .arg(db, 0, 'f', 1)
            .arg(lit),
    };
    const QRect box(kLeft, y, 568, 22 * int(lines.size()) + 16);
    c.roundedBox(box, QColor(0xF4, 0xF8, 0xFC), colour::kAccent);
    int ly = y + 8;
    for (const QString& line : lines) {
        c.label(QRect(kLeft + 12, ly, 548, 22), line, c.mono(13), colour::kInk,
                Qt::AlignLeft | Qt::AlignVCenter);
        ly += 22;
    }
    return box.bottom();
}

}  // namespace

QImage levelReply(Lang l) {
    FigureCanvas c(l);
    const int y = c.title(
        pick(l, "Figure 4. Decoding the level reply (0x40)", "图 4. 电平回复（0x40）的解码"));
    return c.finish(decodeBox(c, payloadGrid(c, y)) + 4);
}

}  // namespace orv::fig
