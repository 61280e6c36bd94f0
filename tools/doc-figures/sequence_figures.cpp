// The exchange figures. Codes are written as 0x.. followed by the payload, as in the tables of
// the documents; requests are blue arrows to the unit, replies green dashed arrows back.

#include "figures.h"
#include "sequence_chart.h"

namespace orv::fig {

namespace {
// Every transfer ends with a poll; the unit acknowledges it.
void closingPoll(Lang l, std::vector<SeqStep>& s) {
    // Appended rather than listed with the other steps, so it has to be called after the loops of
    // the transfer are closed or the poll would be drawn inside a frame.
    s.push_back(req(pick(l, "0x12  poll", "0x12  轮询")));
    s.push_back(rep(pick(l, "0x01  acknowledge", "0x01  确认")));
}
}  // namespace

QImage connectSequence(Lang l) {
    std::vector<SeqStep> s{
        req(pick(l, "0x10  identify", "0x10  识别")),
        rep(pick(l, "0x10  answer (sender byte = unit ID)", "0x10  应答（发送方字节 = 设备 ID）")),
        req(pick(l, "0x13  version query", "0x13  版本查询")),
        rep(pick(l, "0x13  version text \"2*6 V010...\"", "0x13  版本文字 \"2*6 V010...\"")),
        note(pick(l,
                  "The text must begin with \"2*6\" (unit type) and \"2*6 V010\" (firmware). "
                  "Otherwise send 0x11 to address 255 and close the link.",
                  "文字须以 \"2*6\"（设备类型）及 \"2*6 V010\"（固件版本）开头；"
                  "否则向地址 255 发送 0x11 并关闭连接。")),
        req(pick(l, "0x2C  work-mode query", "0x2C  工作模式查询")),
        rep(pick(l, "0x2C  work mode (byte 5 = lock)", "0x2C  工作模式（字节 5 = 锁定）")),
        note(pick(l,
                  "Byte 5 nonzero: the unit is locked; unlock it with 0x2D first (figure 10). "
                  "Then read the unit's state (figure 6) and poll levels with 0x40 every 300 ms.",
                  "字节 5 非零：设备已锁定，须先用 0x2D 解锁（图 10）。"
                  "然后读取设备状态（图 6），并每 300 ms 用 0x40 查询电平。")),
    };
    // The notes refer to other charts by number, so renumbering the titles of parameterUpload or
    // lockUnlock means changing these texts in both languages too.
    return drawSequence(l, pick(l, "Figure 5. Connect handshake", "图 5. 连接握手"), s);
}

QImage parameterUpload(Lang l) {
    std::vector<SeqStep> s{
        req(pick(l, "0x22  slot-table query", "0x22  存储位表查询")),
        rep(pick(l, "0x22  30 bytes, 0xFF = slot in use", "0x22  30 字节，0xFF = 已占用")),
        req(pick(l, "0x14  current-preset query", "0x14  当前预设查询")),
        rep(pick(l, "0x14  p (0 = F00, 1-30 = U01-U30)", "0x14  p（0 = F00，1-30 = U01-U30）")),
        loop(pick(l, "n = 0 ... 29", "n = 0 ... 29")),
        req(pick(l, "0x29  n  (read preset name)", "0x29  n（读取预设名称）")),
        rep(pick(l, "0x29  n + 14 name bytes", "0x29  n + 14 个名称字节")),
        endLoop(),
        loop(pick(l, "c = 0 ... 10", "c = 0 ... 10")),
        req(pick(l, "0x27  c  (read live chunk)", "0x27  c（读取实时参数块）")),
        rep(pick(l, "0x24  c + 50 data bytes", "0x24  c + 50 个数据字节")),
        endLoop(),
    };
    // The chunk request 0x27 is answered with code 0x24, here and in recallStore alike. As a
    // request, 0x24 has another use: in unitUpload it selects a slot.
    closingPoll(l, s);
    // Eleven chunks of 50 bytes cover image bytes 0 to 549. The 528 byte record ends inside chunk
    // 10, which starts at 500, so only the first 28 bytes of that chunk belong to it.
    s.push_back(note(pick(l,
                          "Chunk c holds image bytes 50c to 50c + 49; bytes 0-527 are the "
                          "parameter record.",
                          "第 c 块为映像字节 50c 至 50c + 49；字节 0-527 即参数记录。")));
    return drawSequence(l, pick(l, "Figure 6. Reading the live parameters", "图 6. 读取实时参数"),
                        s);
}

QImage recallStore(Lang l) {
    std::vector<SeqStep> s{
        section(pick(l, "Recall preset p (0-30)", "调用预设 p（0-30）")),
        req(pick(l, "0x20  p", "0x20  p")),
        rep(pick(l, "0x01  acknowledge (allow 10 s)", "0x01  确认（最长 10 秒）")),
        loop(pick(l, "c = 0 ... 10", "c = 0 ... 10")),
        req(pick(l, "0x27  c", "0x27  c")),
        rep(pick(l, "0x24  c + 50 data bytes", "0x24  c + 50 个数据字节")),
        endLoop(),
    };
    // Ends the recall half. The store half is appended after it because the closing poll has to
    // stand between the two sections.
    closingPoll(l, s);
    // Recall accepts 0 to 30 but store only 1 to 30: preset 0 is F00, which is not a user preset.
    s.push_back(section(pick(l, "Store as user preset p (1-30)", "存储为用户预设 p（1-30）")));
    // The name goes out before the store command, and each of the two is acknowledged by itself.
    // The 0x21 step then carries just the preset number.
    s.push_back(req(pick(l, "0x26  14 name bytes", "0x26  14 个名称字节")));
    s.push_back(rep(pick(l, "0x01  acknowledge", "0x01  确认")));
    s.push_back(req(pick(l, "0x21  p", "0x21  p")));
    s.push_back(rep(pick(l, "0x01  acknowledge (allow 10 s)", "0x01  确认（最长 10 秒）")));
    closingPoll(l, s);
    return drawSequence(l, pick(l, "Figure 7. Recall and store", "图 7. 调用与存储预设"), s);
}

// Reads the information bytes, then every used slot chunk by chunk. The slot table that the outer
// loop refers to is the 0x22 reply shown in parameterUpload. Two loop ends follow each other in
// the list: the first closes the chunk loop, the second the slot loop. The count byte 0x12 in the
// first request is the 18 bytes named in its text.
QImage unitUpload(Lang l) {
    std::vector<SeqStep> s{
        req(pick(l, "0x19  00 00 12  (read 18 bytes at 0)",
                 "0x19  00 00 12（从地址 0 读 18 字节）")),
        rep(pick(l, "0x19  18 information bytes", "0x19  18 个信息字节")),
        loop(pick(l, "each slot s marked 0xFF in the slot table",
                  "存储位表中标记为 0xFF 的每个存储位 s")),
        req(pick(l, "0x24  s  (select slot, 1-30)", "0x24  s（选择存储位，1-30）")),
        rep(pick(l, "0x01  acknowledge", "0x01  确认")),
        loop(pick(l, "c = 0 ... 10", "c = 0 ... 10")),
        req(pick(l, "0x28  c  (read stored chunk)", "0x28  c（读取存储块）")),
        rep(pick(l, "0x28  c + 50 data bytes", "0x28  c + 50 个数据字节")),
        endLoop(),
        endLoop(),
    };
    closingPoll(l, s);
    return drawSequence(l, pick(l, "Figure 8. Whole-unit upload", "图 8. 整机上传"), s);
}

// Writes a whole unit after a factory reset. Ten full chunks carry image bytes 0 to 499 and a
// short chunk 10 carries the 19 bytes 500 to 518, so that last chunk stands after the inner loop
// but still inside the loop over presets. Slots are counted 0 to 29 here, whereas unitUpload
// selects them as 1 to 30. No closing poll is added, because the exchange ends with a restart that
// gets no reply.
QImage unitDownload(Lang l) {
    std::vector<SeqStep> s{
        req(pick(l, "0x23  factory reset", "0x23  恢复出厂设置")),
        rep(pick(l, "0x01  acknowledge (allow 10 s)", "0x01  确认（最长 10 秒）")),
        req(pick(l, "0x1A  01 00 11 + 17 information bytes", "0x1A  01 00 11 + 17 个信息字节")),
        rep(pick(l, "0x01  acknowledge", "0x01  确认")),
        loop(pick(l, "each stored preset, slot index i (0-29)",
                  "每个已存预设，存储位索引 i（0-29）")),
        loop(pick(l, "c = 0 ... 9", "c = 0 ... 9")),
        req(pick(l, "0x25  c, i + 50 image bytes", "0x25  c, i + 50 个映像字节")),
        rep(pick(l, "0x25  c  (send the next chunk)", "0x25  c（请求下一块）")),
        endLoop(),
        req(pick(l, "0x25  10, i + 19 image bytes (500-518)",
                 "0x25  10, i + 19 个映像字节（500-518）")),
        rep(pick(l, "0x25  10", "0x25  10")),
        endLoop(),
        noReply(pick(l, "0x04  restart (MCU reset)", "0x04  重启（MCU 复位）")),
        note(pick(l, "The unit restarts: close the link and connect again from 0x10.",
                  "设备重启：关闭连接，稍后从 0x10 重新连接。")),
    };
    return drawSequence(l, pick(l, "Figure 9. Whole-unit download", "图 9. 整机下载"), s);
}

// Two separate exchanges in one chart, split by section headings. The first leaves the unit
// locked; the second starts from the work-mode reply that reports this and shows the password
// being checked. The same reply appears in connectSequence, whose note sends the reader here, so
// the meaning given for byte 5 must agree in both.
QImage lockUnlock(Lang l) {
    std::vector<SeqStep> s{
        section(pick(l, "Lock with a new password", "用新密码锁定")),
        req(pick(l, "0x2F  4 password characters", "0x2F  4 个密码字符")),
        rep(pick(l, "reply (content not used)", "回复（内容不使用）")),
        note(pick(l,
                  "The editor closes the link after this. From then on the work-mode reply "
                  "reports the unit as locked.",
                  "编辑器随后关闭连接。此后工作模式回复会报告设备已锁定。")),
        section(pick(l, "Unlock while connecting", "连接时解锁")),
        req(pick(l, "0x2C  work-mode query", "0x2C  工作模式查询")),
        rep(pick(l, "0x2C  byte 5 nonzero: locked", "0x2C  字节 5 非零：已锁定")),
        req(pick(l, "0x2D  00 + 4 password characters", "0x2D  00 + 4 个密码字符")),
        rep(pick(l, "0x2D  00, verdict (1 accepted, 0 refused)",
                 "0x2D  00, 结果（1 接受，0 拒绝）")),
        note(pick(l, "Accepted: go on with 0x22 (figure 6). Refused: ask for the password again.",
                  "接受：继续发送 0x22（图 6）。拒绝：重新输入密码。")),
    };
    return drawSequence(l, pick(l, "Figure 10. Lock and unlock", "图 10. 锁定与解锁"), s);
}

}  // namespace orv::fig
