#pragma once
// Which control of the main window shows which text: the list ApplyLanguage works through, by
// object name, in the order it sets them. Menu entries are QActions (or QMenus, for submenus)
// named after the entry ("File", "Open", ..., "Connected", "About").

#include <QString>
#include <vector>

namespace orv {

enum class CaptionKind {
    Key,           // the text of `key`
    ConnectEntry,  // "SID_DISCONNECT" while on line, else "SID_CONNECT"
    LinkButton,    // "SID_ONLINE" while on line, else "SID_OFFLINE"
    LinkStatus,    // the text of `key` while off line; on line the link's own words stay
    Polarity,      // "SID_PHASE_ON" while the button is down (checked), else "SID_PHASE_OFF"
    GateTitle,     // "In ", the shown input's letter, two blanks, the text of `key`
    CompTitle,     // "Out ", the shown output's number, two blanks, the text of `key`
    BandTable,     // the seven band type names and the bypass caption, then ChangeLanguage
};

struct CaptionRule {
    QString objectName;
    QString key;  // the key the text comes from; for ConnectEntry/LinkButton/Polarity the "on" key
    CaptionKind kind;
};

// Every captioned control of the main window, one rule per control, in application order.
const std::vector<CaptionRule>& CaptionRules();

}  // namespace orv
