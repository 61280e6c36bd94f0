/*
 * Builds the ordered table that ties object names to language keys, with a kind for captions that
 * depend on more than the key. Each helper appends one area of the window to the same list, and
 * the per-channel helpers expand a prefix into one rule per input or output. The list is built on
 * the first call and stays unchanged, so positions in it can serve as identifiers. Names should be
 * unique, because the lookup by name keeps a single rule for each.
 */
#include "ui/language/caption_rules.h"

#include <initializer_list>
#include <utility>

namespace orv {

namespace {

using Rules = std::vector<CaptionRule>;

// The name must equal the control's objectName exactly, including case; a name that matches no
// control has no effect.
void add(Rules& rules, const char* name, const char* key, CaptionKind kind = CaptionKind::Key) {
    rules.push_back({QString::fromLatin1(name), QString::fromLatin1(key), kind});
}

// `prefix` followed by "Out1" to "Out6".
void addOutputs(Rules& rules, const char* prefix, const char* key,
                CaptionKind kind = CaptionKind::Key) {
    // Outputs are numbered from 1 in names, so "lbGain" becomes "lbGainOut1" to "lbGainOut6". The
    // six rules share one key and kind, and so one translated text.
    for (int out = 1; out <= 6; ++out) {
        const QString name = QString::fromLatin1(prefix) + QStringLiteral("Out%1").arg(out);
        rules.push_back({name, QString::fromLatin1(key), kind});
    }
}

void addInputs(Rules& rules, const char* prefix, const char* key,
               CaptionKind kind = CaptionKind::Key) {
    // The suffixes match those channelSuffix gives for channels 0 and 1: "lbGateHold" becomes
    // "lbGateHoldInA" and "lbGateHoldInB".
    for (const char* in : {"InA", "InB"}) {
        const QString name = QString::fromLatin1(prefix) + QString::fromLatin1(in);
        rules.push_back({name, QString::fromLatin1(key), kind});
    }
}

void addMenu(Rules& rules) {
    const std::pair<const char*, const char*> entries[] = {
        {"File", "SID_FILE"},
        {"Open", "SID_OPEN"},
        {"Save", "SID_SAVE"},
        {"ImportEq", "SID_IMPORT_EQ"},
        {"ExportEq", "SID_EXPORT_EQ"},
        {"ExportReport", "SID_EXPORT_REPORT"},
        {"ImportMeasurement", "SID_IMPORT_MEASUREMENT"},
        {"RemoveMeasurement", "SID_REMOVE_MEASUREMENT"},
        {"EqMenu", "SID_EQ_MENU"},
        {"FitTarget", "SID_FIT_TARGET"},
        {"Upload", "SID_UPLOAD"},
        {"Download", "SID_DOWNLOAD"},
        {"FactoryDefault", "SID_RETRUN_FACTORY"},
        {"Exit", "SID_EXIT"},
        {"Link", "SID_LINK"},
        {"Copy", "SID_COPY"},
        {"Lock", "SID_LOCK"},
        {"Protection", "SID_PROTECTION"},
        {"SettingID", "SID_SET_ID"},
        {"NetworkSetup", "SID_SET_NETWORK"},
        {"TestTone", "SID_TEST_TONE"},
        {"ChNameList", "SID_CH_NAME_LIST"},
        {"LanguageSel", "SID_LANGUAGE"},
        {"ChineseSimplified", "SID_CHINESE_SIMPLIFIED"},
        {"ChineseTraditional", "SID_CHINESE_TRODITIONAL"},
        {"English", "SID_ENGLISH"},
        {"Help", "SID_HELP"},
        {"Rs232Code", "SID_RS232_CODE"},
        {"TrafficLog", "SID_TRAFFIC_LOG"},
        {"LockSetup", "SID_LOCK_SETUP"},
        {"BlockDiagram", "SID_BLOCK"},
        {"EqBypassShown", "SID_BYPASS_EQ"},
        {"PageMenu", "SID_PAGE"},
        {"NextPage", "SID_NEXT_PAGE"},
        {"PrevPage", "SID_PREV_PAGE"},
        {"Connect", "SID_CONNECT"},
    };
    // These entries take their text from the key alone; an entry that follows the connection state
    // needs its own kind, as below.
    for (const auto& [name, key] : entries) add(rules, name, key);
    // The key given is the online text. Offline, ApplyLanguage shows SID_CONNECT on this entry,
    // the same key the separate "Connect" entry has at all times.
    add(rules, "Connected", "SID_DISCONNECT", CaptionKind::ConnectEntry);
    add(rules, "ConnectHelp", "SID_CONNECT_HELP");
    add(rules, "About", "SID_ABOUT");
}

void addPresetBarAndStrips(Rules& rules) {
    // Again the key is the online text, and SID_OFFLINE replaces it while there is no connection.
    add(rules, "rzbMenuLink", "SID_ONLINE", CaptionKind::LinkButton);
    add(rules, "lPreset", "SID_PRESET");
    add(rules, "lbPstChanged", "SID_PRESET_CHANGED");
    add(rules, "lAddress", "SID_ADDRESS");
    // This key is the offline text and is written only while offline, so a language change during
    // a connection leaves the label alone.
    add(rules, "lbShowIp", "SID_DISCONNECTED", CaptionKind::LinkStatus);
    add(rules, "bStore", "SID_BT_STORE");
    add(rules, "bRecall", "SID_BT_RECALL");
    addInputs(rules, "rzbMuteBackup", "SID_MUTE");
    // The key is for the checked state; an unchecked button gets SID_PHASE_OFF. A caption is
    // chosen when ApplyLanguage runs, from the state the button has then.
    addInputs(rules, "rzbPhaseBackup", "SID_PHASE_ON", CaptionKind::Polarity);
    addOutputs(rules, "rzbMuteBackup", "SID_MUTE");
    addOutputs(rules, "rzbPhaseBackup", "SID_PHASE_ON", CaptionKind::Polarity);
    add(rules, "lbGainInput", "SID_IN");
    // A single label, not one per channel: "lbGainOutput" does not collide with the "lbGainOut1"
    // to "lbGainOut6" that addOutputPages makes from "lbGain".
    add(rules, "lbGainOutput", "SID_OUT");
    add(rules, "lbDelayOutput", "SID_OUT");
    add(rules, "lbDelayUnit", "SID_DELAY_UNIT");
    add(rules, "lbFftDelayOut", "SID_OUT_DELAY");
    add(rules, "rzbUnit0", "SID_UNIT_MS");
    add(rules, "rzbUnit1", "SID_UNIT_M");
    add(rules, "rzbUnit2", "SID_UNIT_FT");
    add(rules, "lbFftGainOut", "SID_OUT");
}

void addGatePage(Rules& rules) {
    // The title is put together from the displayed input and this key, for example "In B  "
    // followed by the translated word.
    add(rules, "lbGateName", "SID_GATE", CaptionKind::GateTitle);
    add(rules, "lbGateAxisX", "SID_AXIS_OUTPUT_LEVEL");
    add(rules, "lbGateAxisY", "SID_AXIS_INPUT_LEVEL");
    addInputs(rules, "lbGateThreshold", "SID_COMP_THRESHOLD");
    addInputs(rules, "lbGateAttack", "SID_COMP_ATTACK");
    addInputs(rules, "lbGateRelease", "SID_COMP_RELEASE");
    addInputs(rules, "lbGateHold", "SID_GATE_HOLD");
}

// Each line adds six rules, one for each output. Low cut and high cut controls have their own
// names but share the keys for slope and bypass, so a new translation of either changes both.
void addOutputPages(Rules& rules) {
    addOutputs(rules, "lbFftParam", "SID_PARAM_KEY");
    addOutputs(rules, "lbGain", "SID_GAIN");
    addOutputs(rules, "rzbMute", "SID_MUTE");
    addOutputs(rules, "rzbPhase", "SID_PHASE_ON", CaptionKind::Polarity);
    addOutputs(rules, "lbEqParam", "SID_EQ_PARAM");
    addOutputs(rules, "lbEqFreq", "SID_EQ_FREQ");
    addOutputs(rules, "lbEqBw", "SID_EQ_BW");
    addOutputs(rules, "lbEqGain", "SID_EQ_GAIN");
    // The short prefix is no wildcard: it yields "lbEqOut1" and so on, and leaves "lbEqFreqOut1"
    // to its own rule.
    addOutputs(rules, "lbEq", "SID_EQ_PARAM_TITLE");
    addOutputs(rules, "lbLowCutFreq", "SID_HPF");
    addOutputs(rules, "lbLowCutSlop", "SID_HLP_SLOP");
    addOutputs(rules, "lbHighCutSlop", "SID_HLP_SLOP");
    addOutputs(rules, "rzbLowCutBypass", "SID_HLP_BYPASS");
    addOutputs(rules, "rzbHighCutBypass", "SID_HLP_BYPASS");
    addOutputs(rules, "lbHighCutFreq", "SID_LPF");
    addOutputs(rules, "vrbEqShowAll", "SID_SHOW_ALL_EQ");
    addOutputs(rules, "vrbEqReset", "SID_RESET_EQ");
    addOutputs(rules, "vrbEqBypass", "SID_BYPASS_EQ");
    addOutputs(rules, "vrbMeasured", "SID_MEASURED");
    addOutputs(rules, "btnRemoveMeasurement", "SID_REMOVE");
}

void addCompPage(Rules& rules) {
    add(rules, "lbCompAxisX", "SID_AXIS_OUTPUT_LEVEL");
    add(rules, "lbCompAxisY", "SID_AXIS_INPUT_LEVEL");
    addOutputs(rules, "lbCompRatio", "SID_COMP_RATIO");
    addOutputs(rules, "lbCompThreshold", "SID_COMP_THRESHOLD");
    addOutputs(rules, "lbCompAttack", "SID_COMP_ATTACK");
    addOutputs(rules, "lbCompRelease", "SID_COMP_RELEASE");
    addOutputs(rules, "lbCompKnee", "SID_COMP_KNEE");
    // For this kind ApplyLanguage calls the table's ChangeLanguage, which asks for the texts by
    // its own keys, so no single caption is set from the key here.
    addOutputs(rules, "peqPeq", "SID_EQ_TYPE0", CaptionKind::BandTable);
    // The title carries the displayed output's number, so it has to be set again when the page
    // shows another channel.
    add(rules, "lbCompName", "SID_COMP", CaptionKind::CompTitle);
}

// The order of these calls, and of the lines within them, is the order in which ApplyLanguage sets
// the captions.
Rules build() {
    Rules rules;
    addMenu(rules);
    addPresetBarAndStrips(rules);
    addGatePage(rules);
    addOutputPages(rules);
    addCompPage(rules);
    return rules;
}

}  // namespace

const std::vector<CaptionRule>& CaptionRules() {
    // Initialised once, even if several threads make the first call together, and the returned
    // reference stays valid until the program ends.
    static const std::vector<CaptionRule> rules = build();
    return rules;
}

}  // namespace orv
