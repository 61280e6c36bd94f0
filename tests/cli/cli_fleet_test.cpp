// The fleet commands of the real program against simulated units on loopback: a site where some
// units fail while the others complete, and a verify that names each difference.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "cli_process.h"
#include "device/file_save.h"
#include "device/site_results.h"

using namespace orv;
using namespace orv::test;

namespace {

QString writeSite(const QTemporaryDir& dir, const QString& text) {
    const QString path = dir.filePath("site.txt");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
    return path;
}

QString tcpLine(const QString& name, quint16 port) {
    return QString("%1 tcp:127.0.0.1:%2\n").arg(name).arg(port);
}

// The table's row of a unit, its columns separated by runs of blanks.
QStringList row(const QString& out, const QString& unit) {
    for (const QString& line : out.split('\n'))
        if (line.startsWith(unit + " "))
            return line.split(QRegularExpression("\\s{2,}"), Qt::SkipEmptyParts);
    return {};
}

QJsonObject unitResult(const QJsonDocument& doc, const QString& unit) {
    for (const QJsonValue& v : doc.object()["units"].toArray())
        if (v.toObject()["unit"].toString() == unit) return v.toObject();
    return {};
}

std::size_t recordAt(int slotIndex) {
    return kSignatureSize + kUnitInfoSize + kUnitRecordStride * std::size_t(slotIndex);
}

}  // namespace

TEST(Fleet, SomeUnitsFailTheOthersCompleteAndTheTableSaysWhich) {
    QTemporaryDir dir;
    SimProcess pair, locked;
    ASSERT_TRUE(pair.start({"--units", "2", "--slots", "2,17"})) << pair.errorText().toStdString();
    ASSERT_EQ(pair.tcpPorts().size(), 2);
    ASSERT_TRUE(locked.start({"--lock", "AB12", "--slots", "3"}));
    const quint16 silent = deadPort();
    const QString site =
        writeSite(dir, "# the hall\n" + tcpLine("good", pair.tcpPorts()[0]) +
                           tcpLine("refusing", pair.tcpPorts()[1]) +
                           tcpLine("locked", locked.tcpPort()) + tcpLine("silent", silent));
    const QString out = dir.filePath("backup");
    ASSERT_TRUE(QDir().mkpath(out));

    CliResult r = runCli({"fleet", "backup", site, "--out", out, "--jobs", "2"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(r.err, "");  // not a terminal: no progress
    EXPECT_EQ(row(r.out, "good").mid(0, 3),
              (QStringList{"good", QString("tcp:127.0.0.1:%1").arg(pair.tcpPorts()[0]), "ok"}));
    EXPECT_EQ(row(r.out, "refusing").value(2), "ok");
    const QStringList lockedRow = row(r.out, "locked");
    EXPECT_EQ(lockedRow.value(2), "failed");
    EXPECT_TRUE(lockedRow.value(4).contains("locked") &&
                lockedRow.value(4).contains("ORVANTA_PASSWORD_LOCKED"))
        << lockedRow.join('|').toStdString();
    EXPECT_EQ(row(r.out, "silent").value(2), "failed");
    EXPECT_TRUE(row(r.out, "silent").value(4).contains("refused")) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith("2 of 4 units done; 2 failed\n")) << r.out.toStdString();
    // Whole files for the units that answered, none for the others.
    EXPECT_EQ(fileBytes(out + "/good.unt").size(), kUnitFileSize);
    EXPECT_EQ(fileBytes(out + "/refusing.unt").size(), kUnitFileSize);
    EXPECT_EQ(fileBytes(out + "/good.prs").size(), kPresetFileSize);
    EXPECT_FALSE(QFile::exists(out + "/locked.unt"));
    EXPECT_FALSE(QFile::exists(out + "/silent.unt"));
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 4);
    // Each unit's result is kept beside the site file, for the editor's site list.
    std::vector<SiteResult> kept = readSiteResults(site.toStdString());
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0].name, "good");
    EXPECT_EQ(kept[0].result, "ok");
    EXPECT_EQ(kept[3].result, "failed");
    EXPECT_NE(kept[3].cause.find("refused"), std::string::npos) << kept[3].cause;

    // A restore: the refusing unit's file is cut short and refused before that unit is reached.
    // The locked and the silent unit get whole files, so that only their links fail them.
    QFile::resize(out + "/refusing.unt", 100);
    ASSERT_TRUE(QFile::copy(out + "/good.unt", out + "/locked.unt"));
    ASSERT_TRUE(QFile::copy(out + "/good.unt", out + "/silent.unt"));
    r = runCli({"fleet", "restore", site, "--from", out, "--json"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8());
    ASSERT_TRUE(doc.isObject()) << r.out.toStdString();
    EXPECT_EQ(doc.object()["failed"].toInt(), 3) << r.out.toStdString();
    EXPECT_EQ(unitResult(doc, "good")["result"].toString(), "ok");
    EXPECT_TRUE(unitResult(doc, "good")["cause"].toString().startsWith("restored"));
    EXPECT_EQ(unitResult(doc, "refusing")["result"].toString(), "failed");
    EXPECT_TRUE(unitResult(doc, "refusing")["cause"].toString().contains("refusing.unt"));
    EXPECT_TRUE(unitResult(doc, "locked")["cause"].toString().contains("locked"));
    EXPECT_EQ(unitResult(doc, "silent")["result"].toString(), "failed");
    EXPECT_TRUE(unitResult(doc, "silent")["cause"].toString().contains("refused"));

    // The password from the environment opens the locked unit; --only leaves the others alone.
    QFile::remove(out + "/locked.unt");
    r = runCliWith({"ORVANTA_PASSWORD_LOCKED=ab12"},
                   {"fleet", "backup", site, "--out", out, "--only", "locked"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(fileBytes(out + "/locked.unt").size(), kUnitFileSize);
    EXPECT_TRUE(row(r.out, "good").isEmpty());
    // The run of one unit replaces that unit's result only.
    kept = readSiteResults(site.toStdString());
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[2].name, "locked");
    EXPECT_EQ(kept[2].result, "ok");
    EXPECT_EQ(kept[3].name, "silent");
    EXPECT_EQ(kept[3].result, "failed");
}

TEST(Fleet, VerifyNamesEachDifferenceByUnitSlotAndField) {
    QTemporaryDir dir;
    SimProcess units;
    ASSERT_TRUE(units.start({"--units", "2", "--slots", "2,17"}));
    const QString site =
        writeSite(dir, tcpLine("u1", units.tcpPorts()[0]) + tcpLine("u2", units.tcpPorts()[1]));
    const QString out = dir.path();
    CliResult r = runCli({"fleet", "backup", site, "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    r = runCli({"fleet", "verify", site, "--against", out});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(row(r.out, "u1").value(4), "no differences");

    // u2's live parameters change; u1's file gets U17's preset in U02 and an empty U17.
    r = runCli({"fleet", "set", site, "out1.mute=on", "--only", "u2"});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    Bytes file = fileBytes(out + "/u1.unt");
    ASSERT_EQ(file.size(), kUnitFileSize);
    std::copy_n(file.begin() + std::ptrdiff_t(recordAt(16) + 1), kUnitRecordSize - 1,
                file.begin() + std::ptrdiff_t(recordAt(1) + 1));
    std::fill_n(file.begin() + std::ptrdiff_t(recordAt(16)), kUnitRecordSize, kUnitFiller);
    ASSERT_TRUE(saveFile((out + "/u1.unt").toStdString(), file));

    r = runCli({"fleet", "verify", site, "--against", out});
    EXPECT_EQ(r.exitCode, 1);
    const QString& text = r.out;
    const qsizetype u1 = text.indexOf("== u1 "), u2 = text.indexOf("== u2 ");
    ASSERT_TRUE(u1 >= 0 && u2 > u1) << text.toStdString();
    const QString u1Part = text.mid(u1, u2 - u1), u2Part = text.mid(u2);
    EXPECT_TRUE(u1Part.contains("U02 (file -> unit):\n")) << text.toStdString();
    EXPECT_TRUE(u1Part.contains("Preset name: \"Sim Preset 17 \" -> \"Sim Preset 02 \"\n"))
        << text.toStdString();
    EXPECT_TRUE(u1Part.contains("Out1 delay: 17.000 ms (step 816) -> 2.000 ms (step 96)\n"));
    EXPECT_TRUE(u1Part.contains("U17: empty in the file, stored on the unit\n"));
    EXPECT_FALSE(u1Part.contains("live parameters"));
    EXPECT_TRUE(u2Part.contains("live parameters (file -> unit):\n"));
    EXPECT_TRUE(u2Part.contains(QRegularExpression("Out1 mute: off.* -> on")))
        << text.toStdString();
    EXPECT_FALSE(u2Part.contains("U02"));
    EXPECT_EQ(row(text, "u1").value(2), "differs");
    EXPECT_EQ(row(text, "u2").value(4), "1 difference");
}

// A site line's profile guards its unit alone: a change that would hurt its driver fails that
// unit and leaves it as it was, the others take it; overridden, every unit takes it.
TEST(Fleet, ASiteLinesProfileGuardsItsUnit) {
    QTemporaryDir dir;
    SimProcess units;
    ASSERT_TRUE(units.start({"--units", "2"}));
    QFile profile(dir.filePath("tweeter.protect"));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write("out5 hf max-gain=+0dB\n");
    profile.close();
    const QString site = writeSite(
        dir, tcpLine("u1", units.tcpPorts()[0]).replace("\n", " protect=tweeter.protect\n") +
                 tcpLine("u2", units.tcpPorts()[1]));
    CliResult r = runCli({"fleet", "set", site, "out5.gain=+3dB"});
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(row(r.out, "u1").value(2), "failed");
    EXPECT_TRUE(row(r.out, "u1")
                    .value(4)
                    .contains("refused to protect the speakers: Out5: the "
                              "gain is +3.0dB, above max-gain=+0.0dB"))
        << r.out.toStdString();
    EXPECT_EQ(row(r.out, "u2").value(2), "ok");
    const auto out5Gain = [&](quint16 port) {
        return runCli({"unit", "get", "--tcp", QString("127.0.0.1:%1").arg(port), "out5.gain"}).out;
    };
    EXPECT_EQ(out5Gain(units.tcpPorts()[0]), "out5.gain=+0.0dB\n");
    EXPECT_EQ(out5Gain(units.tcpPorts()[1]), "out5.gain=+3.0dB\n");

    r = runCli({"fleet", "set", site, "out5.gain=+3dB", "--override-protection"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(out5Gain(units.tcpPorts()[0]), "out5.gain=+3.0dB\n");
}

TEST(Fleet, NothingIsReachedWhenTheSiteOrPasswordsAreRefused) {
    QTemporaryDir dir;
    SimProcess unit;
    ASSERT_TRUE(unit.start({"--slots", "2"}));
    const QString good = tcpLine("a", unit.tcpPort());
    const QString passwords = dir.filePath("pw.txt");
    QFile pw(passwords);
    ASSERT_TRUE(pw.open(QIODevice::WriteOnly));
    pw.write("a AB\n");
    pw.close();
    pw.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const struct {
        QString site;
        QStringList extra;
        QString error;
    } cases[] = {
        {good + "b tcp:127.0.0.1:0\n", {}, "site.txt:2: \"0\" is not a port"},
        {good + "A usb\n", {}, "site.txt:2: the name \"A\" is used twice"},
        // A terminal gets the file's control bytes escaped, never raw.
        {good + "\x1B[2Jb usb\n", {}, "site.txt:2: \"\\x1B[2Jb\" is not a unit name"},
        {good + "b usb \x1B]0;x\x07\n", {}, "unexpected \"\\x1B]0;x\\x07\""},
        {good, {"--only", "b"}, "--only: no unit \"b\""},
        {good, {"--passwords", passwords}, "others may read it"},
        {good, {}, "out9.mute"},  // a setting checked once, before any unit
        {QString("a tcp:127.0.0.1:%1 protect=nothere.protect\n").arg(unit.tcpPort()),
         {},
         "site.txt:1: protect=: "},
    };
    for (const auto& c : cases) {
        const QString site = writeSite(dir, c.site);
        const QString setting = c.error == "out9.mute" ? "out9.mute=on" : "out1.mute=on";
        const CliResult r = runCli(QStringList{"fleet", "set", site, setting} + c.extra);
        EXPECT_EQ(r.exitCode, 2) << c.error.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QChar(0x1B)) || r.err.contains(QChar(0x07)));
        EXPECT_EQ(r.out, "");
    }
    // Nothing reached the unit: its output 1 is as it was.
    const CliResult r =
        runCli({"unit", "get", "--tcp", QString("127.0.0.1:%1").arg(unit.tcpPort()), "out1.mute"});
    EXPECT_EQ(r.out, "out1.mute=off\n");
}

namespace {

// Every unit would be read only to find that the backups have nowhere to go: checked first.
TEST(Fleet, BackupToAFolderThatCannotTakeItReachesNoUnit) {
    QTemporaryDir dir;
    SimProcess unit;
    ASSERT_TRUE(unit.start({"--slots", "2"}));
    const QString site = writeSite(dir, tcpLine("a", unit.tcpPort()));
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        QString out;
        const char* cause;
    } cases[] = {{dir.filePath("missing"), "no such folder"}, {plain.fileName(), "not a folder"}};
    for (const auto& c : cases) {
        const CliResult r = runCli({"fleet", "backup", site, "--out", c.out});
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_EQ(r.err,
                  "orvanta-cli: --out " + c.out + ": " + c.cause + "; no unit was reached\n");
        EXPECT_EQ(r.out, "");  // no table: no unit was read
    }
}

// Units behind one address and port take turns; each turn's connection is served, because the
// last one has ended before the next begins (a unit serves one editor at a time).
TEST(Fleet, UnitsSharingOneAddressAndPortEachGetTheirTurn) {
    QTemporaryDir dir;
    SimProcess unit;
    ASSERT_TRUE(unit.start({"--slots", "2"}));
    QString text;
    constexpr int kUnits = 16;
    for (int i = 0; i < kUnits; ++i) text += tcpLine(QString("u%1").arg(i), unit.tcpPort());
    const CliResult r = runCli({"fleet", "info", writeSite(dir, text)});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString("%1 of %1 units done").arg(kUnits))) << r.out.toStdString();
}

}  // namespace

// Site files saved by Windows editors: a byte-order mark or UTF-16 text reads as the units.
TEST(Fleet, ASiteFileWithAByteOrderMarkIsRead) {
    QTemporaryDir dir;
    SimProcess unit;
    ASSERT_TRUE(unit.start());
    const QString line = tcpLine("hall", unit.tcpPort());
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : line)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    for (const QByteArray& bytes : {QByteArray("\xEF\xBB\xBF") + line.toUtf8(), utf16}) {
        const QString site = dir.filePath("site.txt");
        QFile f(site);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const CliResult r = runCli({"fleet", "info", site});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(row(r.out, "hall").value(2), "ok") << r.out.toStdString();
    }
}
