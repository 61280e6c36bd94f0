#pragma once
// Every --json output is built as a QJsonObject and written by QJsonDocument: strings of any
// length and content come out escaped, numbers in a form every reader takes, and the whole is
// one object that parses.

#include <QJsonObject>
#include <QJsonValue>
#include <ostream>
#include <string>

#include "dsp/eq_fit.h"
#include "model/preset_record.h"

namespace orv::cli {

// UTF-8 text as a JSON string (bytes that are no UTF-8 become U+FFFD). Names are decoded from
// the unit's code page before they get here.
QJsonValue jsonText(const std::string& utf8);
// The object as indented JSON, ending with a line end.
void writeJson(std::ostream& out, const QJsonObject& object);

// preset fit-eq: the bands (locked, fitted or flat), the range used and the error before and
// after; the range asked for when the measurement narrowed it.
QJsonObject eqFitJson(const EqFit& fit);

}  // namespace orv::cli
