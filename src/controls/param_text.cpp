/*
 * Builds the text block beside a marker: the kind selects the lines, the sign of y selects the
 * side, and the lines are stacked from a common top.
 */
#include "controls/param_text.h"

namespace orv {

namespace {

QString freqText(double hz) {
    // 440 gives "440.0Hz" and 1500 gives "1.50KHz".
    return hz < 1000 ? QString::asprintf("%4.1fHz", hz) : QString::asprintf("%4.2fKHz", hz / 1000);
}

}  // namespace

std::vector<TextLine> ParamTextLines(int kind, int sx, int sy, double y, double freqHz, double q) {
    const QString qText = QString::asprintf("Q:%4.2f", q);
    const QString fText = freqText(freqHz);
    std::vector<QString> lines;
    switch (kind) {
        case 0:
        case 1:
        case 2:
            lines = {qText, fText, QString::asprintf("%4.1fdB", y)};
            break;
        case 3:
        case 4:
        case 6:
            lines = {qText, fText};
            break;
        case 5:
        case 10:
        case 11:
            lines = {fText};
            break;
        default:
            return {};
    }
    // Below: first line 20 pixels under the marker. Above: the three-line block ends 43 pixels
    // over it; shorter texts start at the same place.
    const int top = y > 0 ? sy + 20 : (lines.size() == 1 ? sy - 43 : sy - 69);
    std::vector<TextLine> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines are 13 pixels apart. With sy = 200, three lines start at 220, 233 and 246 for a
        // positive y, and at 131, 144 and 157 otherwise; a single line above starts at 157.
        out.push_back({QPoint(sx - 20, top + 13 * int(i)), lines[i]});
    }
    return out;
}

int ShowAllTextKind(int sectionCode) {
    // Codes 7 and 17 are exceptions; others shift down by one, so 3 gives kind 2.
    if (sectionCode == 7) return 5;
    if (sectionCode == 17) return 6;
    return sectionCode - 1;
}

}  // namespace orv
