#pragma once
// The parameter texts beside a marker: which lines a text kind shows and where they go. Texts go
// below the marker for a positive value and above it otherwise, so a boost and a cut both keep
// their text clear of the curve.

#include <QPoint>
#include <QString>
#include <vector>

namespace orv {

struct TextLine {
    QPoint topLeft;
    QString text;
};

// Kinds: 0..2 Q, frequency and gain; 3, 4 and 6 Q and frequency; 5, 10 and 11 frequency only;
// anything else no text. (sx, sy) is the marker's place on the curve page.
std::vector<TextLine> ParamTextLines(int kind, int sx, int sy, double y, double freqHz, double q);

// The text kind of a marker's own parameter text, from its section code.
int ShowAllTextKind(int sectionCode);

}  // namespace orv
