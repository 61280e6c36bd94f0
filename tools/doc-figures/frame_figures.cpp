// The byte-level figures. Every packet shown is built by the editor's own frame code, and the
// receive figure runs the editor's own frame assembler, so the pictures cannot drift from what
// the program sends and accepts.

#include <QPen>
#include <QStringList>

#include <cmath>

#include "figures.h"
#include "protocol/commands.h"
#include "protocol/frame.h"

namespace orv::fig {

namespace {

constexpr int kLeft = 16;

QColor fieldColour(std::size_t i, std::size_t n) {
    if (i < 2 || i + 3 == n || i + 2 == n) return colour::kFraming;
    if (i < 4) return colour::kAddress;
    if (i == 4) return colour::kLength;
    if (i == 5) return colour::kCommand;
    if (i + 1 == n) return colour::kChecksum;
    return colour::kPayload;
}

// A packet from the unit: the editor's frame with the sender byte set. The checksum is a plain
// XOR, so putting the sender in changes it by the same XOR.
Bytes replyPacket(std::uint8_t sender, std::uint8_t code, const Bytes& payload) {
    LCmd cmd(0, code);
    cmd.payload = payload;
    Bytes out = cmd.ToBytes(1);
    out[2] = sender;
    out.back() ^= sender;
    return out;
}

void packetRow(FigureCanvas& c, const Bytes& bytes, int x, int y, int w) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        c.cell(QRect(x + int(i) * w, y, w, 30), hex(bytes[i]), fieldColour(i, bytes.size()));
}

}  // namespace

QImage frameLayout(Lang l) {
    FigureCanvas c(l);
    int y = c.title(pick(l, "Figure 1. Packet frame", "图 1. 数据包帧格式"));
    const char* offsets[] = {"0", "1", "2", "3", "4", "5", "6 ... 5+N", "6+N", "7+N", "8+N"};
    const char* texts[] = {"10", "02", "SND", "ADR", "LEN", "CMD", "", "10", "03", "CHK"};
    const QColor fills[] = {colour::kFraming, colour::kFraming, colour::kAddress,
                            colour::kAddress, colour::kLength,  colour::kCommand,
                            colour::kPayload, colour::kFraming, colour::kFraming,
                            colour::kChecksum};
    const int w = 52, payloadW = 100;
    int x = kLeft, xs[11];
    for (int i = 0; i < 10; ++i) {
        xs[i] = x;
        x += i == 6 ? payloadW : w;
    }
    xs[10] = x;
    for (int i = 0; i < 10; ++i) {
        const QRect cellBox(xs[i], y + 18, xs[i + 1] - xs[i], 34);
        c.label(QRect(xs[i] - 10, y, xs[i + 1] - xs[i] + 20, 16), offsets[i], c.sans(11),
                colour::kMuted);
        c.cell(cellBox, i == 6 ? pick(l, "payload", "数据") : QString(texts[i]), fills[i]);
    }
    y += 18 + 34 + 2;
    c.brace(xs[5], xs[7], y, true, pick(l, "LEN = N + 1 (command + payload)", "LEN = N + 1（命令 + 数据）"));
    c.brace(xs[0], xs[9], y + 34, true,
            pick(l, "CHK = XOR of bytes 0 ... 7+N", "CHK = 字节 0 ... 7+N 的异或"));
    y += 34 + 34 + 14;

    const QStringList legend = {
        pick(l, "10 02  start (DLE STX)", "10 02  帧头（DLE STX）"),
        pick(l, "10 03  end (DLE ETX)", "10 03  帧尾（DLE ETX）"),
        pick(l, "SND  sender: 00 from the controller, the unit's ID in replies",
             "SND  发送方：控制器发出为 00，回复中为设备 ID"),
        pick(l, "ADR  addressee: unit ID 1-254 (255: release)", "ADR  接收方：设备 ID 1-254（255：释放）"),
        pick(l, "LEN  N + 1;  CMD  command code;  N payload bytes, 16-bit values low byte first",
             "LEN  N + 1；CMD  命令码；N 个数据字节，16 位数值低字节在前"),
        pick(l, "No byte stuffing: a 10 inside the packet is sent as it is.",
             "无字节填充：包内的 10 按原样发送。"),
    };
    for (const QString& line : legend)
        y += c.paragraph(QRect(kLeft + 4, y, 560, 40), line, c.sans(13)) + 3;
    y += 12;

    c.label(QRect(kLeft, y, 560, 20), pick(l, "Example: identify (0x10) to unit 1, no payload",
                                           "示例：向设备 1 发送识别命令（0x10），无数据"),
            c.sans(13, true), colour::kInk, Qt::AlignLeft | Qt::AlignVCenter);
    y += 26;
    packetRow(c, CM_MCS_CMD(1, code::kIdentify).ToBytes(1), kLeft, y, 48);
    return c.finish(y + 30);
}

QImage checksumExample(Lang l) {
    FigureCanvas c(l);
    int y = c.title(pick(l, "Figure 2. Computing the checksum", "图 2. 校验和计算"));
    struct Panel {
        QString heading;
        Bytes packet;
    };
    const Panel panels[] = {
        {pick(l, "Identify, unit 1", "识别，设备 1"), CM_MCS_CMD(1, code::kIdentify).ToBytes(1)},
        {pick(l, "Out2 gain 0.0 dB, unit 1", "Out2 增益 0.0 dB，设备 1"),
         CM_MCS_GAIN(1, 3, 280).ToBytes(1)},
    };
    const QString names[] = {"DLE", "STX", pick(l, "sender", "发送方"), pick(l, "addressee", "接收方"),
                             pick(l, "length", "长度"), pick(l, "command", "命令")};
    int bottom = y;
    for (int p = 0; p < 2; ++p) {
        const int x0 = kLeft + p * 292;
        const Bytes& pk = panels[p].packet;
        int yy = y;
        c.label(QRect(x0, yy, 280, 20), panels[p].heading, c.sans(13, true), colour::kInk,
                Qt::AlignLeft | Qt::AlignVCenter);
        yy += 24;
        c.label(QRect(x0, yy, 44, 16), pick(l, "byte", "字节"), c.sans(11), colour::kMuted);
        c.label(QRect(x0 + 74, yy, 44, 16), pick(l, "XOR", "异或"), c.sans(11), colour::kMuted);
        yy += 18;
        std::uint8_t acc = 0;
        for (std::size_t i = 0; i + 1 < pk.size(); ++i) {
            acc ^= pk[i];
            c.cell(QRect(x0, yy, 44, 24), hex(pk[i]), fieldColour(i, pk.size()));
            c.arrow(QPointF(x0 + 48, yy + 12), QPointF(x0 + 70, yy + 12), colour::kMuted);
            c.cell(QRect(x0 + 74, yy, 44, 24), hex(acc), Qt::white);
            QString name;
            if (i < 6) name = names[i];
            else if (i + 3 < pk.size()) name = pick(l, "payload", "数据");
            else name = i + 3 == pk.size() ? "DLE" : "ETX";
            c.label(QRect(x0 + 126, yy, 150, 24), name, c.sans(12), colour::kMuted,
                    Qt::AlignLeft | Qt::AlignVCenter);
            yy += 26;
        }
        c.cell(QRect(x0 + 74, yy + 4, 44, 26), hex(pk.back()), colour::kChecksum);
        c.label(QRect(x0 + 126, yy + 4, 150, 26), pick(l, "= checksum", "= 校验和"),
                c.sans(12, true), colour::kInk, Qt::AlignLeft | Qt::AlignVCenter);
        yy += 34;
        c.label(QRect(x0, yy, 280, 20), hexRun(pk), c.mono(12), colour::kInk,
                Qt::AlignLeft | Qt::AlignVCenter);
        bottom = std::max(bottom, yy + 24);
    }
    y = bottom + 6;
    y += c.paragraph(QRect(kLeft, y, 568, 80),
                     pick(l, "Shortcut: 10 XOR 02 XOR 10 XOR 03 = 01, so the checksum is 01 XOR "
                             "sender XOR addressee XOR length XOR command XOR every payload byte.",
                          "简便算法：10 ⊕ 02 ⊕ 10 ⊕ 03 = 01，故校验和 = 01 ⊕ 发送方 ⊕ 接收方 ⊕ "
                          "长度 ⊕ 命令 ⊕ 全部数据字节。"),
                     c.sans(13));
    return c.finish(y);
}

QImage receiveAssembly(Lang l) {
    FigureCanvas c(l);
    int y = c.title(pick(l, "Figure 3. Cutting the byte stream into packets", "图 3. 接收字节流的分包"));
    // Noise, a doubled 10, then the current-preset reply for U16, whose payload byte is 10.
    Bytes stream{0x7F, 0x10, 0x10};
    const Bytes reply = replyPacket(1, code::kCurrentPreset, {0x10});
    stream.insert(stream.end(), reply.begin() + 1, reply.end());

    c.label(QRect(kLeft, y, 568, 20), pick(l, "Bytes as they arrive:", "按到达顺序的字节："),
            c.sans(13, true), colour::kInk, Qt::AlignLeft | Qt::AlignVCenter);
    y += 24;
    FrameAssembler assembler;
    BSTM packet;
    const int w = 44;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        const std::size_t before = assembler.pending();
        const bool done = assembler.push(stream[i], packet);
        const bool dropped = !done && assembler.pending() == before;
        const QRect box(kLeft + int(i) * w, y, w, 30);
        c.cell(box, hex(stream[i]), dropped ? colour::kDropped : fieldColour(kept, reply.size()),
               dropped);
        if (dropped)
            c.label(QRect(box.left() - 6, box.bottom() + 2, w + 12, 16),
                    pick(l, before == 0 ? "rule 1" : "rule 2", before == 0 ? "规则 1" : "规则 2"),
                    c.sans(11), colour::kMuted);
        else
            ++kept;
        if (done)
            c.label(QRect(box.left() - 20, box.bottom() + 2, w + 40, 16),
                    pick(l, "complete", "完成"), c.sans(11, true), colour::kReply);
    }
    y += 30 + 26;

    c.label(QRect(kLeft, y, 568, 20),
            pick(l, "Packet delivered (LEN = 02, so 02 + 8 = 10 bytes):",
                 "交付的数据包（LEN = 02，故 02 + 8 = 10 字节）："),
            c.sans(13, true), colour::kInk, Qt::AlignLeft | Qt::AlignVCenter);
    y += 24;
    packetRow(c, packet, kLeft, y, w);
    c.brace(kLeft + 6 * w, kLeft + 7 * w, y + 32, true,
            pick(l, "payload 10 = preset U16, not an end mark", "数据 10 = 预设 U16，不是帧尾"));
    y += 32 + 34;

    const QStringList rules = {
        pick(l, "1. Buffer empty: any byte other than 10 is dropped.",
             "1. 缓冲区为空：非 10 的字节丢弃。"),
        pick(l, "2. Buffer holds only 10: any byte other than 02 is dropped; the 10 stays.",
             "2. 缓冲区只有 10：非 02 的字节丢弃，保留该 10。"),
        pick(l, "3. Otherwise the byte is appended.", "3. 其他情况：追加该字节。"),
        pick(l, "4. From 5 bytes on, the packet is complete when its size equals LEN + 8.",
             "4. 收满 5 字节后，当长度等于 LEN + 8 时数据包完整。"),
    };
    for (const QString& line : rules)
        y += c.paragraph(QRect(kLeft + 4, y, 564, 40), line, c.sans(13)) + 4;
    return c.finish(y);
}

QImage levelReply(Lang l) {
    FigureCanvas c(l);
    int y = c.title(pick(l, "Figure 4. Decoding the level reply (0x40)", "图 4. 电平回复（0x40）的解码"));
    // Per channel: middle byte, high byte, low byte.
    const Bytes payload{0x40, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,
                        0x80, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x05};
    const char* names[] = {"InA", "InB", "Out1", "Out2", "Out3", "Out4", "Out5", "Out6"};
    const int w = 40, gap = 12;
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 4; ++k) {
            const int ch = row * 4 + k;
            const int x = kLeft + k * (3 * w + gap);
            c.label(QRect(x, y, 3 * w, 16), names[ch], c.sans(12, true));
            const char* roles[] = {"M", "H", "L"};
            for (int b = 0; b < 3; ++b) {
                const QRect box(x + b * w, y + 18, w, 28);
                c.cell(box, hex(payload[std::size_t(3 * ch + b)]), colour::kPayload);
                c.label(QRect(box.left(), box.bottom() + 1, w, 14),
                        QString::number(3 * ch + b) + " " + roles[b], c.sans(10), colour::kMuted);
            }
        }
        y += 18 + 28 + 20;
    }
    c.cell(QRect(kLeft, y, w, 28), hex(payload[24]), colour::kCommand);
    c.label(QRect(kLeft + w + 8, y, 520, 28),
            pick(l, "byte 24: limiter flags, bit k = Out(k+1); here 05 = Out1 and Out3",
                 "字节 24：限幅标志，位 k = Out(k+1)；此处 05 = Out1 与 Out3"),
            c.sans(12), colour::kInk, Qt::AlignLeft | Qt::AlignVCenter);
    y += 40;
    y += c.paragraph(QRect(kLeft, y, 568, 40),
                     pick(l, "M = middle byte, H = most significant byte, L = least significant "
                             "byte. FF FF FF means no signal (level value 0).",
                          "M = 中间字节，H = 最高字节，L = 最低字节。FF FF FF 表示无信号（电平值 0）。"),
                     c.sans(12), colour::kMuted) + 10;

    // Worked decoding of InA.
    const std::uint32_t raw = (std::uint32_t(payload[1]) << 16) | (std::uint32_t(payload[0]) << 8) |
                              payload[2];
    const double value = double(raw) * 256.0;
    const double db = 20.0 * std::log10((value + 0.000001) * std::pow(2.0, -27));
    // The input meter lights one segment per threshold (dB on this scale, less 38) the level
    // lies above.
    const int inputThresholds[] = {-25, -20, -15, -10, -5, 0, 5, 10, 20};
    int lit = 0;
    while (lit < 9 && inputThresholds[lit] - 38 < db) ++lit;
    const QString hml = hex(payload[1]) + " " + hex(payload[0]) + " " + hex(payload[2]);
    const QStringList lines = {
        pick(l, "InA:  H M L = %1  ->  0x%2 = %3", "InA：H M L = %1  ->  0x%2 = %3")
            .arg(hml, QString::asprintf("%06X", unsigned(raw)))
            .arg(raw),
        pick(l, "value = %1 x 256 = %2", "数值 = %1 x 256 = %2").arg(raw).arg(value, 0, 'f', 0),
        pick(l, "level = 20 log10((value + 0.000001) x 2^-27)", "电平 = 20 log10((数值 + 0.000001) x 2^-27)"),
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
    return c.finish(box.bottom() + 4);
}

}  // namespace orv::fig
