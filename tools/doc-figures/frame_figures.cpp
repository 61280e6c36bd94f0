// The byte-level figures. Every packet shown is built by the editor's own frame code, and the
// receive figure runs the editor's own frame assembler, so the pictures cannot drift from what
// the program sends and accepts.

#include <QPen>
#include <QStringList>

#include "figures.h"
#include "protocol/commands.h"
#include "protocol/frame.h"

namespace orv::fig {

namespace {

// Colours byte i of an n-byte packet by position, not by value, so a payload byte of 10 is not
// taken for framing. The last three bytes are counted from the end because the payload length
// varies: with n = 9 there is no payload, 6 and 7 are the end mark and 8 is the checksum. Adding
// to i instead of subtracting from n avoids unsigned wrap-around.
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
    // The one XOR below is enough only because this byte was 00, the controller's sender value;
    // replacing another value would need that value XORed out as well.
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
    const QColor fills[] = {colour::kFraming, colour::kFraming, colour::kAddress, colour::kAddress,
                            colour::kLength,  colour::kCommand, colour::kPayload, colour::kFraming,
                            colour::kFraming, colour::kChecksum};
    const int w = 52, payloadW = 100;
    // Ten left edges plus the right end of the last cell, so that xs[i + 1] - xs[i] is the width
    // of every cell, the wider payload included. The row takes 9 * 52 + 100 = 568 px and ends at
    // 584, leaving the same 16 px on the right as on the left.
    int x = kLeft, xs[11];
    for (int i = 0; i < 10; ++i) {
        xs[i] = x;
        x += i == 6 ? payloadW : w;
    }
    xs[10] = x;
    for (int i = 0; i < 10; ++i) {
        const QRect cellBox(xs[i], y + 18, xs[i + 1] - xs[i], 34);
        // The offset's box reaches 10 px past the cell on both sides, to give the longer texts
        // room.
        c.label(QRect(xs[i] - 10, y, xs[i + 1] - xs[i] + 20, 16), offsets[i], c.sans(11),
                colour::kMuted);
        c.cell(cellBox, i == 6 ? pick(l, "payload", "数据") : QString(texts[i]), fills[i]);
    }
    y += 18 + 34 + 2;
    // From the left edge of CMD to the right edge of the payload, the bytes that LEN counts.
    c.brace(xs[5], xs[7], y, true,
            pick(l, "LEN = N + 1 (command + payload)", "LEN = N + 1（命令 + 数据）"));
    // Ends at the left edge of CHK, which is not part of its own XOR. The 34 px step clears the
    // first bracket and its caption, which reach 30 px down.
    c.brace(xs[0], xs[9], y + 34, true,
            pick(l, "CHK = XOR of bytes 0 ... 7+N", "CHK = 字节 0 ... 7+N 的异或"));
    y += 34 + 34 + 14;

    const QStringList legend = {
        pick(l, "10 02  start (DLE STX)", "10 02  帧头（DLE STX）"),
        pick(l, "10 03  end (DLE ETX)", "10 03  帧尾（DLE ETX）"),
        pick(l, "SND  sender: 00 from the controller, the unit's ID in replies",
             "SND  发送方：控制器发出为 00，回复中为设备 ID"),
        pick(l, "ADR  addressee: unit ID 1-254 (255: release)",
             "ADR  接收方：设备 ID 1-254（255：释放）"),
        pick(l, "LEN  N + 1;  CMD  command code;  N payload bytes, 16-bit values low byte first",
             "LEN  N + 1；CMD  命令码；N 个数据字节，16 位数值低字节在前"),
        pick(l, "No byte stuffing: a 10 inside the packet is sent as it is.",
             "无字节填充：包内的 10 按原样发送。"),
    };
    // Each line moves y by its measured height, so a text that wraps in one language pushes the
    // rest down.
    for (const QString& line : legend)
        y += c.paragraph(QRect(kLeft + 4, y, 560, 40), line, c.sans(13)) + 3;
    y += 12;

    c.label(QRect(kLeft, y, 560, 20),
            pick(l, "Example: identify (0x10) to unit 1, no payload",
                 "示例：向设备 1 发送识别命令（0x10），无数据"),
            c.sans(13, true), colour::kInk, Qt::AlignLeft | Qt::AlignVCenter);
    y += 26;
    packetRow(c, CM_MCS_CMD(1, code::kIdentify).ToBytes(1), kLeft, y, 48);
    return c.finish(y + 30);
}

namespace {

// Names a byte by its position, as fieldColour() colours it, but has no name for the checksum:
// index n - 1 would come out as "ETX". Callers must stop before the last byte, as the loop in
// checksumPanel() does.
QString fieldName(Lang l, std::size_t i, std::size_t n) {
    switch (i) {
        case 0:
            return "DLE";
        case 1:
            return "STX";
        case 2:
            return pick(l, "sender", "发送方");
        case 3:
            return pick(l, "addressee", "接收方");
        case 4:
            return pick(l, "length", "长度");
        case 5:
            return pick(l, "command", "命令");
        default:
            break;
    }
    if (i + 3 < n) return pick(l, "payload", "数据");
    return i + 3 == n ? "DLE" : "ETX";
}

// One packet's checksum worked byte by byte, in a column at x0; returns the bottom.
int checksumPanel(FigureCanvas& c, int x0, int y, const QString& heading, const Bytes& pk) {
    const Lang l = c.lang();
    c.label(QRect(x0, y, 280, 20), heading, c.sans(13, true), colour::kInk,
            Qt::AlignLeft | Qt::AlignVCenter);
    y += 24;
    c.label(QRect(x0, y, 44, 16), pick(l, "byte", "字节"), c.sans(11), colour::kMuted);
    c.label(QRect(x0 + 74, y, 44, 16), pick(l, "XOR", "异或"), c.sans(11), colour::kMuted);
    y += 18;
    std::uint8_t acc = 0;
    // Leaves out the last byte, the checksum itself. For identify to unit 1 the bytes 10 02 00 01
    // 01 10 10 03 give the running values 10, 12, 12, 13, 12, 02, 12, 11, and 11 is the checksum.
    for (std::size_t i = 0; i + 1 < pk.size(); ++i) {
        acc ^= pk[i];
        c.cell(QRect(x0, y, 44, 24), hex(pk[i]), fieldColour(i, pk.size()));
        c.arrow(QPointF(x0 + 48, y + 12), QPointF(x0 + 70, y + 12), colour::kMuted);
        c.cell(QRect(x0 + 74, y, 44, 24), hex(acc), Qt::white);
        c.label(QRect(x0 + 126, y, 150, 24), fieldName(l, i, pk.size()), c.sans(12), colour::kMuted,
                Qt::AlignLeft | Qt::AlignVCenter);
        y += 26;
    }
    // Taken from the packet rather than from acc, so the figure shows the byte that the frame code
    // produced beneath the last running value.
    c.cell(QRect(x0 + 74, y + 4, 44, 26), hex(pk.back()), colour::kChecksum);
    c.label(QRect(x0 + 126, y + 4, 150, 26), pick(l, "= checksum", "= 校验和"), c.sans(12, true),
            colour::kInk, Qt::AlignLeft | Qt::AlignVCenter);
    y += 34;
    c.label(QRect(x0, y, 280, 20), hexRun(pk), c.mono(12), colour::kInk,
            Qt::AlignLeft | Qt::AlignVCenter);
    return y + 24;
}

}  // namespace

QImage checksumExample(Lang l) {
    FigureCanvas c(l);
    const int top = c.title(pick(l, "Figure 2. Computing the checksum", "图 2. 校验和计算"));
    const int left = checksumPanel(c, kLeft, top, pick(l, "Identify, unit 1", "识别，设备 1"),
                                   CM_MCS_CMD(1, code::kIdentify).ToBytes(1));
    // Gain is held in tenths of a dB with 280 as 0.0 dB, and channel 3 is Out2. The panel starts
    // at 308 and is 280 wide, so it stays inside the 600 px page.
    const int right = checksumPanel(c, kLeft + 292, top,
                                    pick(l, "Out2 gain 0.0 dB, unit 1", "Out2 增益 0.0 dB，设备 1"),
                                    CM_MCS_GAIN(1, 3, 280).ToBytes(1));
    // A panel grows by one row per byte, so the longer packet decides where the text below can
    // start.
    int y = std::max(left, right) + 6;
    y += c.paragraph(
        QRect(kLeft, y, 568, 80),
        pick(l,
             "Shortcut: 10 XOR 02 XOR 10 XOR 03 = 01, so the checksum is 01 XOR "
             "sender XOR addressee XOR length XOR command XOR every payload byte.",
             "简便算法：10 XOR 02 XOR 10 XOR 03 = 01，故校验和 = 01 XOR 发送方 XOR 接收方 XOR "
             "长度 XOR 命令 XOR 全部数据字节。"),
        c.sans(13));
    return c.finish(y);
}

QImage receiveAssembly(Lang l) {
    FigureCanvas c(l);
    int y = c.title(
        pick(l, "Figure 3. Cutting the byte stream into packets", "图 3. 接收字节流的分包"));
    // Noise, a doubled 10, then the current-preset reply for U16, whose payload byte is 10.
    Bytes stream{0x7F, 0x10, 0x10};
    const Bytes reply = replyPacket(1, code::kCurrentPreset, {0x10});
    // The reply's own first 10 is left out, because the 10 already in the stream takes its place:
    // the second 10 is dropped and the first one waits for the 02. The stream is thus 3 + 9 = 12
    // bytes, of which 10 are kept.
    stream.insert(stream.end(), reply.begin() + 1, reply.end());

    c.label(QRect(kLeft, y, 568, 20), pick(l, "Bytes as they arrive:", "按到达顺序的字节："),
            c.sans(13, true), colour::kInk, Qt::AlignLeft | Qt::AlignVCenter);
    y += 24;
    FrameAssembler assembler;
    BSTM packet;
    const int w = 44;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        // Read before the push, since the comparison below and the choice of rule both need the
        // count from before this byte.
        const std::size_t before = assembler.pending();
        const bool done = assembler.push(stream[i], packet);
        // A byte counts as dropped when the assembler holds no more than before. The completing
        // byte is excluded first, so the test does not depend on what pending() gives once a
        // packet has been delivered.
        const bool dropped = !done && assembler.pending() == before;
        const QRect box(kLeft + int(i) * w, y, w, 30);
        // kept, not i, is the byte's place in the packet. The 02 is at i = 3 in the stream but is
        // packet byte 1, so it gets the framing colour.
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
    // Draws what the assembler delivered, not the reply built above, so the row shows the result
    // of the loop.
    packetRow(c, packet, kLeft, y, w);
    // Byte 6 is the only payload byte here, as LEN = 2 counts the command and one more. The
    // bracket uses the row's cell width w and must change with it.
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

}  // namespace orv::fig
