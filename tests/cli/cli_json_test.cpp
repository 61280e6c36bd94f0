// Every command that takes --json, run as the program: its standard output must be one JSON
// object a parser takes, with texts of any length and content (quotes, control bytes, a long
// note) in it whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "cli_process.h"
#include "device/file_save.h"
#include "model/param_catalogue.h"

using namespace orv;
using namespace orv::test;

namespace {

// Writes the bytes unchanged and returns the path. The file object closes as the function returns,
// so a program started afterwards finds the content on disk. A failed open marks the test as
// failed but still returns the path.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A speaker measured from 100 Hz to 8 kHz only: the fit's range is narrowed, and says so.
QByteArray narrowMeasurement() {
    QByteArray text = "* measured by hand\n";
    for (int k = 0; k <= 60; ++k) {
        // 61 points spaced evenly on a log scale: k = 0 gives 100 Hz, k = 30 about 894 Hz and k =
        // 60 gives 100 * 80 = 8000 Hz.
        const double hz = 100 * std::pow(80.0, k / 60.0);
        // A level of 84 dB with a bump that reaches 89 dB at 300 Hz and is practically gone an
        // octave away, where the factor is exp(-10).
        const double db = 84 + 5 * std::exp(-std::pow(std::log2(hz / 300), 2) / 0.1);
        text += QByteArray::number(hz, 'f', 2) + " " + QByteArray::number(db, 'f', 2) + "\n";
    }
    return text;
}

}  // namespace

// The rows run in order against one simulated unit and one backup directory. The backup has to
// come before the set, whose changes verify then reports, and the restore reads that same backup.
// Moving a row changes what the later ones find.
TEST(JsonOutput, EveryCommandsJsonParses) {
    QTemporaryDir dir;
    SimProcess unit;
    ASSERT_TRUE(unit.start({"--slots", "2"})) << unit.errorText().toStdString();
    // The port is asked of the running simulator, so the site file can be written only after the
    // start.
    const QString site =
        writeFile(dir, "site.txt", QString("hall tcp:127.0.0.1:%1\n").arg(unit.tcpPort()).toUtf8());
    const QString backups = dir.filePath("backups");
    ASSERT_TRUE(QDir().mkpath(backups));

    // A name with quotes, a backslash and a control byte, and a value out of range.
    PresetRecord rec = FactoryDefaults();
    // The length 12 is eleven characters plus the literal's closing zero byte; the hex escape ends
    // at the x, which is no hex digit. The check below therefore compares only the start of the
    // name.
    rec.setPresetName(std::string("Hall \"A\"\\\x01x", 12));
    setFieldValue(rec.bytes.data(), *paramNamed("out2.gain"), 29000);
    const QString prs = dir.filePath("odd.prs");
    ASSERT_TRUE(saveFile(prs.toStdString(), buildPresetFile(rec)));
    const QString measurement = writeFile(dir, "m.txt", narrowMeasurement());

    using Check = std::function<void(const QJsonObject&)>;
    const struct {
        const char* name;
        QStringList args;
        int exitCode;
        Check check;
    } cases[] = {
        {"preset show",
         {"preset", "show", prs, "--json"},
         0,
         [](const QJsonObject& o) {
             EXPECT_TRUE(o["preset"].toString().startsWith("Hall \"A\"\\\x01x"));
             // A single entry has to meet all four conditions at once; the right step under
             // another field would not count.
             bool marked = false;
             for (const QJsonValue& f : o["fields"].toArray())
                 marked |= f["channel"] == "Out2" && f["field"] == "gain" &&
                           f["outOfRange"].toBool() && f["step"].toInt() == 29000;
             EXPECT_TRUE(marked);
         }},
        {"preset fit-eq",
         {"preset", "fit-eq", prs, "--output", "1", "--measurement", measurement, "--json", "-o",
          dir.filePath("fitted.prs")},
         0,
         [](const QJsonObject& o) {
             EXPECT_EQ(o["bands"].toArray().size(), kBandCount);
             // No --range is given, and 100 Hz to 8 kHz is less than the default 40 Hz to 16 kHz,
             // so the fit must report a narrowed range.
             EXPECT_TRUE(o["range_narrowed"].toBool());
             EXPECT_TRUE(o["note"].toString().startsWith("The measurement covers only"))
                 << o["note"].toString().toStdString();
             EXPECT_LT(o["after"]["rms_db"].toDouble(), o["before"]["rms_db"].toDouble());
         }},
        {"unit get", QStringList{"unit", "get", "out1", "--json"} + connectionArgs(unit, false), 0,
         [](const QJsonObject& o) {
             const QJsonArray p = o["parameters"].toArray();
             // Keeps p[0] from being read out of an empty list. An ASSERT inside a lambda leaves
             // only the lambda, so the loop goes on to the next row.
             ASSERT_FALSE(p.isEmpty());
             EXPECT_EQ(p[0]["name"], "out1.gain");
             // Still 0 dB because this row runs before the fleet set.
             EXPECT_EQ(p[0]["text"], "+0.0dB");
         }},
        {"fleet info",
         {"fleet", "info", site, "--json"},
         0,
         [](const QJsonObject& o) {
             EXPECT_EQ(o["command"], "fleet info");
             EXPECT_EQ(o["units"][0]["result"], "ok");
         }},
        {"fleet backup",
         {"fleet", "backup", site, "--out", backups, "--json"},
         0,
         [](const QJsonObject& o) { EXPECT_EQ(o["failed"], 0); }},
        {"fleet set",
         {"fleet", "set", site, "out1.gain=-3dB", "out2.mute=on", "--json"},
         0,
         [](const QJsonObject& o) { EXPECT_EQ(o["units"][0]["result"], "ok"); }},
        // Differences make a report of several lines, far longer than any one field.
        {"fleet verify",
         {"fleet", "verify", site, "--against", backups, "--json"},
         1,
         [](const QJsonObject& o) {
             // The set changed out1.gain after the backup was taken, which is also why this row
             // expects exit code 1 instead of 0.
             EXPECT_EQ(o["units"][0]["result"], "differs");
             EXPECT_TRUE(o["units"][0]["report"].toString().contains("Out1 gain"))
                 << o["units"][0]["report"].toString().toStdString();
         }},
        {"fleet restore",
         {"fleet", "restore", site, "--from", backups, "--json"},
         0,
         [](const QJsonObject& o) { EXPECT_EQ(o["units"][0]["result"], "ok"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = runCli(c.args);
        ASSERT_TRUE(r.finished);
        // Not fatal, so that a wrong exit code still lets the output be parsed and checked.
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        QJsonObject o;
        QString error;
        ASSERT_TRUE(jsonOutput(r, o, error)) << error.toStdString() << "\n" << r.out.toStdString();
        c.check(o);
    }
}
