#pragma once
// How link groups show on the main window: the captions of the page buttons and the overlay
// buttons of following channels.

#include <QString>

namespace orv {

class LUnitControl;

// The channel whose settings channel `ch` shows: ch itself while its link mask is not empty,
// else the first channel of its kind whose mask holds it; -1 when there is none.
int leaderOf(const LUnitControl& model, int ch);
// The output (0..5) whose panels output `out`'s page shows, -1 when there is none.
inline int panelOwner(const LUnitControl& model, int out) {
    const int leader = leaderOf(model, out + 2);
    return leader < 0 ? -1 : leader - 2;
}
// "Out3" / "InB" for a channel that leads or stands alone, "3=1" / "B=A" for a follower.
QString linkCaption(const LUnitControl& model, int ch);

}  // namespace orv
