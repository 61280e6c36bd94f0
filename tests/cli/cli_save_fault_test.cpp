// Every file the tool writes, written on a disk that fails the write on the way: the command fails
// with the system's reason, the file that was there stays as it was, and nothing else is left.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "cli_process.h"
#include "device/file_save.h"
#include "model/file_codec.h"
#include "model/preset_record.h"
#include "support/sim_process.h"

using namespace orv;
using namespace orv::test;

namespace {

QString writeTextFile(const QTemporaryDir& dir, const char* name, const QString& text) {
    const QString path = dir.filePath(name);
    const QByteArray bytes = text.toUtf8();
    EXPECT_TRUE(saveFile(path.toStdString(), Bytes(bytes.begin(), bytes.end())));
    return path;
}

// A speaker with a room mode at 120 Hz, as a measurement program exports it.
QString savedMeasurement() {
    QString text = "* Freq(Hz) SPL(dB)\n";
    for (int k = 0; k <= 240; ++k) {
        const double hz = 20 * std::pow(2.0, k / 24.0);
        text += QString("%1 %2\n")
                    .arg(hz, 0, 'f', 3)
                    .arg(85 + 6 * std::exp(-std::pow(std::log2(hz / 120), 2) / 0.05), 0, 'f', 3);
    }
    return text;
}

int entriesIn(const QTemporaryDir& dir) {
    return int(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size());
}

}  // namespace

TEST(SaveFaults, AFailedWriteExitsWithTheReasonAndKeepsTheOldFile) {
    QTemporaryDir dir;
    SimProcess unit;
    ASSERT_TRUE(unit.start({"--slots", "1,2"}));
    const QString preset = dir.filePath("in.prs");
    ASSERT_TRUE(saveFile(preset.toStdString(), buildPresetFile(FactoryDefaults())));
    const QString list =
        writeTextFile(dir, "room.txt", "Filter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1.41\n");
    const QString measurement = writeTextFile(dir, "m.txt", savedMeasurement());
    const QStringList tcp = connectionArgs(unit, false);
    const struct {
        QStringList args;
        const char* out;
    } cases[] = {
        {QStringList{"unit", "backup"} + tcp + QStringList{"old.unt"}, "old.unt"},
        {QStringList{"unit", "read"} + tcp + QStringList{"old.prs"}, "old.prs"},
        {QStringList{"unit", "report"} + tcp + QStringList{"-o", "old.pdf"}, "old.pdf"},
        {{"preset", "import-eq", preset, "--output", "2", list, "-o", "old.prs"}, "old.prs"},
        {{"preset", "fit-eq", preset, "--output", "2", "--measurement", measurement, "-o",
          "old.prs"},
         "old.prs"},
        {{"preset", "report", preset, "-o", "old.pdf"}, "old.pdf"},
    };
    for (const auto& c : cases) {
        const QString out = dir.filePath(c.out);
        ASSERT_TRUE(saveFile(out.toStdString(), Bytes{'o', 'l', 'd'}));
        const int before = entriesIn(dir);
        QStringList args = c.args;
        args.replace(args.indexOf(c.out), out);
        // Every file the tool writes is larger than this; what it reads is not affected.
        const CliResult r = runCliLimited(200, args);
        const std::string what = args.join(' ').toStdString();
        ASSERT_TRUE(r.finished) << what;
        EXPECT_EQ(r.exitCode, 1) << what;
        EXPECT_TRUE(r.err.contains(out + ": cannot be written (File too large)"))
            << what << "\n"
            << r.err.toStdString();
        EXPECT_EQ(fileBytes(out), (Bytes{'o', 'l', 'd'})) << what;
        EXPECT_EQ(entriesIn(dir), before) << what;
        QFile::remove(out);
    }
}
