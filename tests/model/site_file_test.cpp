// Site files: which lines name a unit (and what they name), and which are refused with their line
// number before anything is reached.
#include "model/site_file.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

struct GoodLine {
    const char* line;
    SiteLinkKind kind;
    const char* where;  // host, device or "" for USB
    int port, id;
    const char* written;  // siteLinkText
};

TEST(SiteFile, ReadsEachKindOfLink) {
    const GoodLine cases[] = {
        {"hall tcp:127.0.0.1", SiteLinkKind::Tcp, "127.0.0.1", 0, 1, "tcp:127.0.0.1"},
        {"hall tcp:127.0.0.1:9000 id=7", SiteLinkKind::Tcp, "127.0.0.1", 9000, 7,
         "tcp:127.0.0.1:9000"},
        {"v6 tcp:[::1]:9761", SiteLinkKind::Tcp, "::1", 9761, 1, "tcp:[::1]:9761"},
        {"v6 tcp:[0:0:0:0:0:0:0:1]", SiteLinkKind::Tcp, "0:0:0:0:0:0:0:1", 0, 1,
         "tcp:[0:0:0:0:0:0:0:1]"},
        {"v6 tcp:[::ffff:127.0.0.1]", SiteLinkKind::Tcp, "::ffff:127.0.0.1", 0, 1,
         "tcp:[::ffff:127.0.0.1]"},
        {"bus-1 serial:/dev/ttyUSB0 id=254", SiteLinkKind::Serial, "/dev/ttyUSB0", 0, 254,
         "serial:/dev/ttyUSB0"},
        {"  rack-A\tusb   id=3  # front of house", SiteLinkKind::Usb, "", 0, 3, "usb"},
        {"rack_B usb:0483:5750", SiteLinkKind::Usb, "", 0, 1, "usb:0483:5750"},
        {"crlf tcp:127.0.0.1:1\r", SiteLinkKind::Tcp, "127.0.0.1", 1, 1, "tcp:127.0.0.1:1"},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.line);
        const SiteFile site = parseSiteFile(c.line);
        ASSERT_TRUE(site.ok()) << site.errors[0].text;
        ASSERT_EQ(site.units.size(), 1u);
        const SiteUnit& u = site.units[0];
        EXPECT_EQ(u.kind, c.kind);
        EXPECT_EQ(u.kind == SiteLinkKind::Serial ? u.device : u.host, c.where);
        EXPECT_EQ(u.port, c.port);
        EXPECT_EQ(u.id, c.id);
        EXPECT_EQ(siteLinkText(u), c.written);
    }
}

TEST(SiteFile, RefusesBadLinesWithTheirNumber) {
    const char* const bad[] = {
        "lonely",                                 // no link
        "bad/name tcp:127.0.0.1",                 // a name that would leave its folder
        "hall.1 tcp:127.0.0.1",                   // a dot would start the file's extension
        "n tcp:localhost",                        // names are not looked up
        "n tcp:256.1.1.1",                        // octet out of range
        "n tcp:1.2.3",                            // too few octets
        "n tcp:01.2.3.4",                         // leading zero
        "n tcp:127.0.0.1:0",                      // port 0
        "n tcp:127.0.0.1:65536",                  // port too large
        "n tcp:127.0.0.1:",                       // empty port
        "n tcp:::1",                              // IPv6 without brackets
        "n tcp:[::1",                             // unclosed bracket
        "n tcp:[1::2::3]",                        // two gaps
        "n tcp:[12345::1]",                       // group too long
        "n serial:",                              // no device
        "n usb:483:5750",                         // short vendor
        "n usb:0483:57500",                       // long product
        "n usb:04G3:5750",                        // not hexadecimal
        "n ftp:1.2.3.4",                          // unknown link
        "n tcp:127.0.0.1 id=0",                   // ID out of range
        "n tcp:127.0.0.1 id=255",                 // ID out of range
        "n tcp:127.0.0.1 id=2 id=3",              // ID twice
        "n tcp:127.0.0.1 port=1",                 // unknown word
        "averyveryveryverylongunitnameof33 usb",  // 33 characters
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        const std::string text = std::string("# site\n\nok tcp:127.0.0.1\n") + line + "\n";
        const SiteFile site = parseSiteFile(text);
        ASSERT_EQ(site.errors.size(), 1u);
        EXPECT_EQ(site.errors[0].line, 4);
        EXPECT_FALSE(site.errors[0].text.empty());
    }
}

// Editors on Windows save with a byte-order mark or as UTF-16: the same units are read.
TEST(SiteFile, AByteOrderMarkOrUtf16IsReadAsText) {
    const std::string lines = "hall tcp:127.0.0.1:9000\nbus serial:/dev/ttyS0 id=2\n";
    const auto utf16 = [&lines](bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : lines) {
            out += bigEndian ? '\0' : c;
            out += bigEndian ? c : '\0';
        }
        return out;
    };
    for (const std::string& file : {"\xEF\xBB\xBF" + lines, utf16(false), utf16(true), lines}) {
        const SiteFile site = parseSiteFile(file);
        ASSERT_TRUE(site.ok()) << site.errors[0].text;
        ASSERT_EQ(site.units.size(), 2u);
        EXPECT_EQ(site.units[0].name, "hall");
        EXPECT_EQ(site.units[1].id, 2);
    }
}

// An error quotes the file's words; a terminal must get none of its control bytes raw.
TEST(SiteFile, ControlBytesInAnErrorAreEscaped) {
    const struct {
        std::string line;
        const char* shown;
    } cases[] = {
        {"\x1B[2Jhall tcp:127.0.0.1", "\"\\x1B[2Jhall\" is not a unit name"},
        {"hall tcp:127.0.0.\x07", "\"127.0.0.\\x07\" is not an IP address"},
        {"hall usb id=\x7F", "\"id=\\x7F\" is not id=1..254"},
        {"hall usb \x1B]0;title\x07", "unexpected \"\\x1B]0;title\\x07\""},
    };
    for (const auto& c : cases) {
        const SiteFile site = parseSiteFile(c.line);
        ASSERT_EQ(site.errors.size(), 1u) << c.shown;
        EXPECT_NE(site.errors[0].text.find(c.shown), std::string::npos) << site.errors[0].text;
        for (char ch : site.errors[0].text)
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
                << site.errors[0].text;
    }
}

TEST(SiteFile, NamesAreUniqueWhateverTheirCaseAndEveryBadLineIsNamed) {
    const SiteFile site = parseSiteFile(
        "# two halls\n"
        "Hall1 tcp:127.0.0.1:9761\n"
        "   \n"
        "hall1 tcp:127.0.0.1:9762   # same file name on a case-blind disk\n"
        "hall2 serial:/dev/ttyS0 id=2\n"
        "hall3 serial:/dev/ttyS0 id=x\n"
        "hall4 serial:/dev/ttyS0 id=1");
    ASSERT_EQ(site.errors.size(), 2u);
    EXPECT_EQ(site.errors[0].line, 4);
    EXPECT_NE(site.errors[0].text.find("twice"), std::string::npos);
    EXPECT_EQ(site.errors[1].line, 6);
    ASSERT_EQ(site.units.size(), 3u);
    EXPECT_EQ(site.units[2].name, "hall4");
    EXPECT_EQ(site.units[2].line, 7);
}

}  // namespace

TEST(SiteResults, ReadWhatIsWrittenAndSkipLinesWithoutAResult) {
    const std::vector<SiteResult> written{
        {"hall-a", "2026-12-16T20:05:00Z", "ok", ""},
        // A cause of several lines stays on its unit's line; a blank in a word cannot split it.
        {"hall-b", "2026-12-16T20:06:00Z", "no answer", "127.0.0.1:9761: refused\nagain"},
    };
    const std::string text = formatSiteResults(written);
    EXPECT_EQ(text,
              "hall-a 2026-12-16T20:05:00Z ok\n"
              "hall-b 2026-12-16T20:06:00Z no_answer 127.0.0.1:9761: refused again\n");
    const std::vector<SiteResult> read =
        parseSiteResults(text + "# a note\n\nlonely\nhalf 2026-12-16T20:07:00Z\n");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "hall-a");
    EXPECT_EQ(read[0].cause, "");
    EXPECT_EQ(read[1].result, "no_answer");
    EXPECT_EQ(read[1].cause, "127.0.0.1:9761: refused again");
}

TEST(SiteResults, ANewerResultReplacesTheUnitsLineWhateverTheCase) {
    const std::vector<SiteResult> merged =
        mergeSiteResults({{"a", "t1", "ok", ""}, {"B", "t1", "failed", "x"}},
                         {{"b", "t2", "ok", ""}, {"c", "t2", "failed", "y"}});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].time, "t1");
    EXPECT_EQ(merged[1].name, "b");
    EXPECT_EQ(merged[1].result, "ok");
    EXPECT_EQ(merged[2].name, "c");
    // A file with a unit twice: its last line counts.
    const auto read = parseSiteResults("a t1 failed\na t2 ok\n");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].time, "t2");
}
