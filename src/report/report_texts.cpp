/*
 * Holds the printed report's wording as a fixed table of key, English and Chinese, and looks texts
 * up in it by key. The lookup walks the table from the top and returns a new QString, so callers
 * keep no pointer into it. Some texts carry %1 or %2, which the caller fills in with arg().
 */
#include "report/report_texts.h"

#include <cstring>

namespace orv::report {

namespace {

// The pointers refer to string literals, which live as long as the program, so a row owns nothing
// and needs no cleaning up.
struct Row {
    const char* key;
    // Where a text has placeholders, both languages need the same ones, since the caller applies
    // the same arg() calls whichever is chosen. The word order may differ.
    const char* english;
    // Decoded as UTF-8 in ReportText(), so the source has to be saved and compiled in that
    // encoding.
    const char* chinese;
};

// UTF-8.
const Row kRows[] = {
    // As the editor shows them.
    {"SID_PRESET", "Preset", "预设"},
    {"SID_PST_NAME", "Name", "预设名称"},
    {"SID_PST_NUM", "Number", "预设代码"},
    {"SID_CH_NAME", "Channel Name", "通道名称"},
    {"SID_GAIN", "Gain", "音量"},
    {"SID_PHASE_ON", "Inverse", "反相"},
    {"SID_PHASE_OFF", "Normal", "正相"},
    {"SID_MUTE", "Mute", "静音"},
    {"SID_EQ_PARAM", "PEQ Parameter", "均衡参数调整"},
    {"SID_EQ_FREQ", "Freq", "频率"},
    {"SID_EQ_BW", "Q", "Q值"},
    {"SID_EQ_GAIN", "Gain", "增益"},
    {"SID_HPF", "HighPass", "低切"},
    {"SID_LPF", "LowPass", "高切"},
    {"SID_HLP_SLOP", "Slope", "斜率"},
    {"SID_HLP_BYPASS", "Bypass", "旁路"},
    {"SID_BYPASS_EQ", "EQ Bypass", "EQ 旁路"},
    {"SID_IN", "Input", "输入"},
    {"SID_OUT", "Output", "输出"},
    {"SID_DELAY_UNIT", "Unit", "单位"},
    {"SID_OUT_DELAY", "Output Delay", "输出延迟"},
    {"SID_GATE", "Gate", "噪声门"},
    {"SID_GATE_HOLD", "Hold", "保持"},
    {"SID_COMP", "Compressor", "压缩器"},
    {"SID_COMP_THRESHOLD", "Threshold", "阀值"},
    {"SID_COMP_ATTACK", "Attack", "启动"},
    {"SID_COMP_RELEASE", "Release", "恢复"},
    {"SID_COMP_RATIO", "Ratio", "比例"},
    {"SID_COMP_KNEE", "Knee", "拐点"},
    {"SID_EQ_TYPE0", "Peak", "参量均衡"},
    {"SID_EQ_TYPE1", "Low Shelf", "低架滤波"},
    {"SID_EQ_TYPE2", "High Shelf", "高架滤波"},
    {"SID_EQ_TYPE3", "Low Pass", "高切滤波"},
    {"SID_EQ_TYPE4", "High Pass", "低切滤波"},
    {"SID_EQ_TYPE5", "Allpass1", "移相1阶"},
    {"SID_EQ_TYPE6", "Allpass2", "移相2阶"},
    {"SID_EQ_BYPASS", "Bypass", "旁路"},
    {"SID_LINK", "Link", "链结"},
    {"SID_UNDO_MATRIX", "routing", "路由"},
    // Only in the report.
    {"SID_REPORT_TITLE", "Handover Report", "交付报告"},
    {"SID_REPORT_DATE", "Date", "日期"},
    {"SID_REPORT_UNIT", "Unit", "设备"},
    {"SID_REPORT_SOURCE", "Parameters from", "参数来源"},
    {"SID_REPORT_VERSION", "Version", "版本"},
    {"SID_REPORT_UNIT_ID", "Unit ID", "设备ID"},
    {"SID_REPORT_STORED", "Stored presets", "已存预设"},
    {"SID_REPORT_NONE", "none", "无"},
    {"SID_REPORT_ROUTING", "Routing", "信号路由"},
    {"SID_REPORT_ON", "On", "开"},
    {"SID_REPORT_OFF", "Off", "关"},
    {"SID_REPORT_POLARITY", "Polarity", "相位"},
    {"SID_REPORT_SOURCE_IN", "Source", "信号源"},
    {"SID_REPORT_FOLLOWS", "Linked: follows %1", "链结：跟随 %1"},
    {"SID_REPORT_PAGE", "Page %1 of %2", "第 %1 页，共 %2 页"},
    {"SID_REPORT_RESPONSE", "Response", "频率响应"},
    {"SID_REPORT_CURVE_EQ", "EQ", "均衡"},
    {"SID_REPORT_CURVE_XOVER", "Crossover", "分频"},
    {"SID_REPORT_CURVE_SUM", "Sum", "总响应"},
    {"SID_REPORT_CURVE_MEASURED", "Measured", "测量曲线"},
    {"SID_REPORT_CURVE_TARGET", "Target", "目标曲线"},
    {"SID_REPORT_CURVE_PREDICTED", "Predicted", "预测结果"},
    {"SID_REPORT_BAND", "Band", "频段"},
    {"SID_REPORT_TYPE", "Type", "类型"},
    {"SID_REPORT_CROSSOVER", "Crossover", "分频器"},
    {"SID_REPORT_CHANNEL", "Channel", "通道"},
    {"SID_REPORT_UNKNOWN", "unknown", "未知"},
    {"SID_REPORT_OUT_OF_RANGE", "(out of range %1)", "(超出范围 %1)"},
};

}  // namespace

// Languages other than Chinese get the English text, so a third language needs its own column in
// Row and its own case here.
QString ReportText(ReportLanguage language, const char* key) {
    // The first row with an equal key wins, so a second row with the same key would have no
    // effect. The comparison is exact, including upper and lower case.
    for (const Row& r : kRows)
        if (std::strcmp(r.key, key) == 0)
            return QString::fromUtf8(language == ReportLanguage::Chinese ? r.chinese : r.english);
    return QString::fromLatin1(key);
}

}  // namespace orv::report
