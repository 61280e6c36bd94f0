// preset report and unit report, run as the real program.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "cli_process.h"
#include "device/file_save.h"

using namespace orv;
using namespace orv::test;

namespace {

// Compares just the five-byte signature, so a PDF cut short after it still passes. A file that
// cannot be opened gives false.
bool isPdf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

// The final "-" makes pdftotext print to standard output instead of writing a file. The check is
// EXPECT because ASSERT cannot be used in a function that returns a value; after a failure the
// caller still gets whatever was printed.
QString pdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", path, "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(PresetReport, WritesThePdfAndAddsTheExtension) {
    QTemporaryDir dir;
    PresetRecord rec = FactoryDefaults();
    rec.setPresetName("Stage Left");
    const QString file = dir.filePath("show.prs");
    ASSERT_TRUE(saveFile(file.toStdString(), buildPresetFile(rec)));
    // The output name has no extension, and the checks below look for client.pdf. The title and
    // preset name must appear unchanged even though the report language is Chinese.
    const CliResult r = runCli({"preset", "report", file, "-o", dir.filePath("client"), "--lang",
                                "zh", "--title", "Hall A"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "wrote " + dir.filePath("client.pdf") + "\n");
    EXPECT_TRUE(isPdf(dir.filePath("client.pdf")));
    // Without pdftotext the test ends here as passed, having checked the exit code, the message
    // and the signature but not the text.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) return;
    const QString text = pdfText(dir.filePath("client.pdf"));
    EXPECT_TRUE(text.contains("Hall A"));
    EXPECT_TRUE(text.contains("Stage Left"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("通道名称")));
}

TEST(PresetReport, BadInputWritesNothing) {
    QTemporaryDir dir;
    const QString good = dir.filePath("show.prs"), bad = dir.filePath("notes.prs");
    ASSERT_TRUE(saveFile(good.toStdString(), buildPresetFile(FactoryDefaults())));
    ASSERT_TRUE(saveFile(bad.toStdString(), Bytes{'h', 'e', 'l', 'l', 'o'}));
    const QString out = dir.filePath("out.pdf");
    // Each row pairs one bad command with a fragment that must appear in its error output. No
    // simulator is started, so the unit report row has to fail on its missing output file, not on
    // a connection.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"preset", "report", bad, "-o", out}, "notes.prs: "},
        {{"preset", "report", dir.filePath("missing.prs"), "-o", out}, "missing.prs"},
        {{"preset", "report", good, "-o", out, "--lang", "fr"}, "--lang: \"fr\" is not en or zh"},
        {{"preset", "report", good}, "give the report file to write: -o OUT.pdf"},
        {{"preset", "report", good, "-o", dir.filePath("no-folder/out.pdf")}, "cannot be written"},
        {{"unit", "report", "--tcp", "127.0.0.1"}, "give the report file to write"},
    };
    for (const auto& c : cases) {
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

// Asks the simulator for its version through unit info first, then looks for the same text in the
// report, so the test holds no fixed version.
TEST(UnitReport, TheLiveUnitsVersionAndParametersAreInTheReport) {
    QTemporaryDir dir;
    SimProcess unit;
    ASSERT_TRUE(unit.start());
    const CliResult info = runCli(QStringList{"unit", "info"} + connectionArgs(unit, false));
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    // From "Version: 1.2\nNext", the first section keeps "1.2\nNext" and the second keeps "1.2".
    // Without the label the result is empty.
    const QString version = info.out.section("Version: ", 1).section('\n', 0, 0).trimmed();
    const QString out = dir.filePath("live.pdf");
    const CliResult r = runCli(QStringList{"unit", "report"} + connectionArgs(unit, false) +
                               QStringList{"-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "wrote " + out + "\n");
    ASSERT_TRUE(isPdf(out));
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) return;
    const QString text = pdfText(out);
    // Every string contains the empty string, so the next check would pass on a version that was
    // not found; this one catches that.
    EXPECT_FALSE(version.isEmpty());
    EXPECT_TRUE(text.contains(version)) << version.toStdString();
    EXPECT_TRUE(text.contains("Stored presets"));
    EXPECT_TRUE(text.contains("127.0.0.1"));
}
