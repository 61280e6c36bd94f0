// The RS-232 protocol documents as the Help menu will show them: embedded, with all ten figures
// of their language resolvable, and with every example packet a packet the editor would build.

#include "rs232_documents.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>

#include "protocol/frame.h"

namespace orv {
namespace {

QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QString embedded(bool chinese) {
    return readAll(QStringLiteral(":") + rs232DocumentUrl(chinese).path());
}

QStringList matches(const QString& text, const QString& pattern) {
    QStringList out;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext()) out << it.next().captured(1);
    return out;
}

QStringList expectedFigures(const char* lang) {
    const char* stems[] = {"fig01_frame",        "fig02_checksum",    "fig03_receive",
                           "fig04_levels",       "fig05_connect",     "fig06_parameters",
                           "fig07_recall_store", "fig08_unit_upload", "fig09_unit_download",
                           "fig10_lock"};
    QStringList out;
    for (const char* s : stems) out << QString("%1_%2.png").arg(s, lang);
    return out;
}

QImage asImage(const QVariant& v) {
    if (v.userType() == QMetaType::QImage) return v.value<QImage>();
    if (v.userType() == QMetaType::QPixmap) return v.value<QPixmap>().toImage();
    return QImage::fromData(v.toByteArray());
}

struct Language {
    bool chinese;
    const char* suffix;
};

class Rs232Document : public ::testing::TestWithParam<Language> {};

// Shown the way the Help window shows it: figures resolve relative to the document's URL.
TEST_P(Rs232Document, ShowsItsTenFiguresFromTheEmbeddedResources) {
    const Language lang = GetParam();
    const QString html = embedded(lang.chinese);
    ASSERT_FALSE(html.isEmpty());
    const QStringList sources = matches(html, R"re(<img src="([^"]+)")re");
    EXPECT_EQ(sources.join(' ').toStdString(),
              expectedFigures(lang.suffix).join(' ').toStdString());

    QTextBrowser browser;
    browser.setSource(rs232DocumentUrl(lang.chinese));
    EXPECT_FALSE(browser.document()->isEmpty());
    for (const QString& name : sources) {
        const QImage img = asImage(browser.loadResource(QTextDocument::ImageResource, QUrl(name)));
        ASSERT_FALSE(img.isNull()) << name.toStdString();
        EXPECT_EQ(img.width(), 600) << name.toStdString();
        EXPECT_GT(img.height(), 200) << name.toStdString();
    }
}

TEST_P(Rs232Document, EveryContentsLinkHasItsAnchor) {
    const QString html = embedded(GetParam().chinese);
    const QStringList targets = matches(html, R"re(<a href="#([^"]+)")re");
    EXPECT_EQ(targets.size(), 10);
    for (const QString& t : targets)
        EXPECT_TRUE(html.contains(QString("<a name=\"%1\">").arg(t))) << t.toStdString();
}

// Integrators copy these bytes into their controllers, so each one must be a correct packet:
// its length byte gives its size, it ends in 10 03 and the XOR checksum, and a packet from the
// controller is exactly what the editor's own frame code builds for that command.
TEST_P(Rs232Document, EveryExamplePacketIsWellFormed) {
    const QStringList packets =
        matches(embedded(GetParam().chinese), R"re(<code>(10 02(?: [0-9A-F]{2})+)</code>)re");
    ASSERT_GE(packets.size(), 40);
    for (const QString& text : packets) {
        SCOPED_TRACE(text.toStdString());
        Bytes b;
        for (const QString& h : text.split(' ')) b.push_back(std::uint8_t(h.toUInt(nullptr, 16)));
        ASSERT_GE(b.size(), kMinPacketSize);
        ASSERT_EQ(b.size(), std::size_t(b[4]) + kFrameOverhead);
        EXPECT_EQ(b[b.size() - 3], kDLE);
        EXPECT_EQ(b[b.size() - 2], kETX);
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i + 1 < b.size(); ++i) sum ^= b[i];
        EXPECT_EQ(b.back(), sum);
        if (b[2] == 0x00) {
            LCmd cmd(b[3], b[5]);
            cmd.payload.assign(b.begin() + 6, b.end() - 3);
            EXPECT_EQ(cmd.ToBytes(1), b);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Rs232Document,
                         ::testing::Values(Language{false, "en"}, Language{true, "zh"}),
                         [](const auto& param) { return std::string(param.param.suffix); });

TEST(Rs232Documents, TranslationShowsTheSameExamplePackets) {
    const QString pattern = R"re(<code>(10 02(?: [0-9A-F]{2})+)</code>)re";
    QStringList en = matches(embedded(false), pattern), zh = matches(embedded(true), pattern);
    en.sort();
    zh.sort();
    EXPECT_EQ(en.join('\n').toStdString(), zh.join('\n').toStdString());
}

// The build tree holds what the resource file beside it lists, and nothing it lists is missing.
TEST(Rs232Documents, BuildOutputMatchesItsResourceFile) {
    const QDir out(ORVANTA_RS232_OUT);
    const QStringList listed = matches(readAll(out.filePath("rs232.qrc")), "<file>([^<]+)</file>");
    QStringList expected{"rs232_en.html", "rs232_zh.html"};
    for (const char* lang : {"en", "zh"}) expected << expectedFigures(lang);
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()),
              QSet<QString>(expected.begin(), expected.end()));
    for (const QString& name : listed) {
        if (!name.endsWith(".png")) continue;
        const QImage img(out.filePath(name));
        EXPECT_EQ(img.width(), 600) << name.toStdString();
    }
}

}  // namespace
}  // namespace orv
