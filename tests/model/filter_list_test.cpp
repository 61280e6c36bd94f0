// The filter-list text: what each kind of line reads as, and the refusals, each naming its line.
#include "model/filter_list.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Keywords may be in any case and blanks may vary. "k" before Hz multiplies by 1000, so 1.5 khz is
// 1500. A missing Q becomes kButterworthQ for the types that can do without one, and a type
// without gain reads as 0 dB.
TEST(FilterList, LinesReadAsWritten) {
    using T = ListFilterType;
    const struct {
        const char* line;
        ListFilter want;
    } cases[] = {
        {"Filter  1: ON  PK       Fc   1000 Hz  Gain  -3.0 dB  Q  1.41",
         {1, true, T::Peak, 1000, -3.0, 1.41}},
        {"Filter: ON PK Fc 1000 Hz Gain -3 dB Q 1.41", {1, true, T::Peak, 1000, -3.0, 1.41}},
        {"filter 12: on pk fc 1.5 khz gain +2 db q 4", {1, true, T::Peak, 1500, 2.0, 4}},
        {"Filter  2: OFF PK       Fc   63.5 Hz  Gain  -8.5 dB  Q  4.20",
         {1, false, T::Peak, 63.5, -8.5, 4.2}},
        {"Filter 3: ON LS Fc 120 Hz Gain 4.0 dB", {1, true, T::LowShelf, 120, 4.0, kButterworthQ}},
        {"Filter 3: ON LSC Fc 120 Hz Gain 4.0 dB Q 0.9", {1, true, T::LowShelf, 120, 4.0, 0.9}},
        {"Filter 4: ON HS Fc 8000 Hz Gain -2 dB", {1, true, T::HighShelf, 8000, -2, kButterworthQ}},
        {"Filter 4: ON HSC Fc 8000 Hz Gain -2 dB Q 1.2", {1, true, T::HighShelf, 8000, -2, 1.2}},
        {"Filter 5: ON HP Fc 80 Hz", {1, true, T::HighPass, 80, 0, kButterworthQ}},
        {"Filter 5: ON HPQ Fc 80 Hz Q 0.5", {1, true, T::HighPass, 80, 0, 0.5}},
        {"Filter 6: ON LP Fc 16000 Hz", {1, true, T::LowPass, 16000, 0, kButterworthQ}},
        {"Filter 6: ON LPQ Fc 16000 Hz Q 2", {1, true, T::LowPass, 16000, 0, 2}},
        {"Filter 7: ON AP Fc 700 Hz Q 0.7", {1, true, T::Allpass2, 700, 0, 0.7}},
        {"Filter 7: ON AP1 Fc 700 Hz", {1, true, T::Allpass1, 700, 0, kButterworthQ}},
        // Lists written where the decimal mark is a comma.
        {"Filter  1: ON  PK       Fc   64,0 Hz  Gain  -5,0 dB  Q  8,06",
         {1, true, T::Peak, 64.0, -5.0, 8.06}},
        {"Filter 2: ON LSC Fc 1,5 kHz Gain +2,5 dB Q 0,71",
         {1, true, T::LowShelf, 1500, 2.5, 0.71}},
    };
    for (const auto& c : cases) {
        const FilterListParse p = ParseFilterList(c.line);
        // These two checks must stop the test, because the first filter is read right after them.
        ASSERT_TRUE(p.ok) << c.line << ": " << p.error;
        ASSERT_EQ(p.list.filters.size(), 1u) << c.line;
        const ListFilter& f = p.list.filters[0];
        EXPECT_EQ(f.on, c.want.on) << c.line;
        EXPECT_EQ(f.type, c.want.type) << c.line;
        EXPECT_DOUBLE_EQ(f.freqHz, c.want.freqHz) << c.line;
        EXPECT_DOUBLE_EQ(f.gainDb, c.want.gainDb) << c.line;
        EXPECT_DOUBLE_EQ(f.q, c.want.q) << c.line;
    }
}

// A whole export of a measurement program: its header, notes and unused slots are no filters.
TEST(FilterList, HeadersAndUnusedSlotsAreSkipped) {
    const FilterListParse p = ParseFilterList(
        "Filter Settings file\r\n\r\nRoom EQ V5.20\nDated: 12-Mar-2024\nNotes:\n"
        "Equaliser: Generic\nAverage 1\nPreamp: -2.5 dB\n"
        "Filter  1: ON  PK       Fc   1000 Hz  Gain  -3.0 dB  Q  1.41\n"
        "Filter  2: OFF None\nFilter  3: ON  None\n"
        "  Filter  4: ON  HP       Fc   80.0 Hz\n");
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.list.filters.size(), 2u);
    EXPECT_EQ(p.list.filters[0].line, 9);
    EXPECT_EQ(p.list.filters[1].line, 12);
    // The preamp is optional, so its presence has to be settled before it is read.
    ASSERT_TRUE(p.list.preampDb);
    EXPECT_DOUBLE_EQ(*p.list.preampDb, -2.5);
    EXPECT_EQ(p.list.preampLine, 8);
}

TEST(FilterList, MalformedLinesAreRefusedByLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"\nFilter 1: ON BP Fc 1000 Hz Q 2",
         "line 2: unknown filter type \"BP\" (PK, LS, LSC, HS, HSC, LP, LPQ, HP, HPQ, AP, AP1 are "
         "known)"},
        {"Filter 1: MAYBE PK Fc 1000 Hz Gain 1 dB Q 1",
         "line 1: \"MAYBE\" where ON or OFF belongs"},
        {"Filter 1: ON PK Fc abc Hz Gain 1 dB Q 1", "line 1: \"abc\" is not a number (after Fc)"},
        {"Filter 1: ON PK Fc 1,500.5 Hz Gain 1 dB Q 1",
         "line 1: \"1,500.5\" is not a number (after Fc)"},
        {"Filter 1: ON PK Fc 1,5,0 Hz Gain 1 dB Q 1",
         "line 1: \"1,5,0\" is not a number (after Fc)"},
        {"Filter 1: ON PK Fc 1000 Hz Gain 1 dB", "line 1: PK needs a Q"},
        {"Filter 1: ON PK Fc 1000 Hz Q 1", "line 1: PK needs a Gain"},
        {"Filter 1: ON HP Fc 80 Hz Gain 3 dB", "line 1: HP takes no Gain"},
        {"Filter 1: ON PK Gain 1 dB Q 1", "line 1: no frequency (Fc)"},
        {"Filter 1: ON PK Fc 0 Hz Gain 1 dB Q 1", "line 1: the frequency must be above 0 Hz"},
        {"Filter 1: ON PK Fc 100 Hz Gain 1 dB Q -1", "line 1: the Q must be above 0"},
        {"Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1 BW 2", "line 1: unexpected \"BW\""},
        {"Filter 1: ON PK Fc 100 Hz Gain 1 dB Q", "line 1: \"Q\" without a value"},
        {"Filter 1: ON PK Fc 100 Hz Fc 200 Hz Gain 1 dB Q 1", "line 1: unexpected \"Fc\""},
        {"Filter 1: ON", "line 1: no filter type"},
        {"Filter 1:", "line 1: the filter line is empty after its colon"},
        {"Filter 1: OFF None Fc 100 Hz", "line 1: a filter of type None takes no values"},
        {"Preamp: loud", "line 1: \"loud\" is not a number of dB"},
        {"Preamp: -2 dB\nPreamp: -3 dB", "line 2: a second Preamp line (the first is line 1)"},
    };
    for (const auto& c : cases) {
        const FilterListParse p = ParseFilterList(c.text);
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_EQ(p.error, c.error) << c.text;
    }
}

// What a file holds besides 8-bit text: byte-order marks and UTF-16 are read; a file without a
// single filter line (empty, another text, binary data) is no filter list, and importing it
// would flatten the output.
TEST(FilterList, FileEncodingsAndFilesThatAreNoList) {
    const std::string list = "Preamp: -2 dB\r\nFilter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1.41\r\n";
    // Widens the ASCII text to UTF-16 by adding a zero byte to each character: before it in
    // big-endian order, after it in little-endian. "F" becomes 00 46 or 46 00. The mark can be
    // left out to test that little-endian text is recognised without it.
    auto utf16 = [&](bool bigEndian, bool mark) {
        std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (char c : list) {
            out += bigEndian ? '\0' : c;
            out += bigEndian ? c : '\0';
        }
        return out;
    };
    // An image, say: a signature, then bytes of every value.
    std::string binary = "\x89PNG\r\n\x1A\n";
    // The fill starts behind the 8 signature bytes. It is computed from the index, not random, so
    // each run tests the same bytes, NUL among them.
    binary.resize(64 * 1024);
    for (std::size_t i = 8; i < binary.size(); ++i) binary[i] = char((i * 2654435761u) >> 13);
    const struct {
        const char* name;
        std::string bytes;
        const char* error;  // nullptr: reads as the list; else what the error ends with
    } cases[] = {
        {"UTF-8", list, nullptr},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + list, nullptr},
        {"UTF-16 LE with BOM", utf16(false, true), nullptr},
        {"UTF-16 BE with BOM", utf16(true, true), nullptr},
        {"UTF-16 LE without BOM", utf16(false, false), nullptr},
        {"empty", "",
         "no filter line (such as \"Filter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1.41\"); "
         "not a filter list"},
        {"preamp only", "Preamp: -2 dB\n",
         "no filter line (such as \"Filter 1: ON PK Fc 1000 Hz "
         "Gain -3 dB Q 1.41\"); not a filter list"},
        {"other text", "Room EQ settings\nnothing to see\n",
         "no filter line (such as \"Filter 1: ON PK Fc 1000 Hz Gain -3 dB Q 1.41\"); not a filter "
         "list"},
        {"binary", binary, "a NUL byte; this is no text file"},
        {"NUL in text", list + std::string("x\0", 2), "line 3: a NUL byte; this is no text file"},
        {"odd UTF-16", utf16(false, true) + "F",
         "the file reads as UTF-16 but ends in half a character"},
    };
    for (const auto& c : cases) {
        // The encoding is worked out from the bytes alone; the parser gets no hint of it.
        const FilterListParse p = ParseFilterList(c.bytes);
        if (!c.error) {
            ASSERT_TRUE(p.ok) << c.name << ": " << p.error;
            ASSERT_EQ(p.list.filters.size(), 1u) << c.name;
            EXPECT_EQ(p.list.filters[0].line, 2) << c.name;
            EXPECT_DOUBLE_EQ(p.list.filters[0].gainDb, -3.0) << c.name;
            // The preamp stands on the first line, right behind any byte-order mark. A mark left
            // in place would stick to the word and the line would no longer read as a preamp.
            EXPECT_DOUBLE_EQ(*p.list.preampDb, -2.0) << c.name;
            continue;
        }
        EXPECT_FALSE(p.ok) << c.name;
        // Only the end is compared, since a message may begin with the number of the line.
        EXPECT_TRUE(p.error.ends_with(c.error)) << c.name << ": " << p.error;
    }
    // "None" lines hold no filter: a list of nothing else would flatten the output.
    for (const char* none :
         {"Filter 1: OFF None\nFilter 2: OFF None\n", "Preamp: -3 dB\nFilter 1: ON None\n"}) {
        // These files do have filter lines, so they get a message of their own, different from the
        // one for a text that is no list.
        const FilterListParse p = ParseFilterList(none);
        EXPECT_FALSE(p.ok) << none;
        EXPECT_EQ(p.error, "no filter: every filter line is of type None") << none;
    }
    // One real filter is enough; the unused slot beside it does no harm.
    const FilterListParse some =
        ParseFilterList("Filter 1: OFF None\nFilter 2: ON PK Fc 100 Hz Gain -2 dB Q 1\n");
    EXPECT_TRUE(some.ok) << some.error;
    EXPECT_EQ(some.list.filters.size(), 1u);
}

// Writing rounds, so the way back is tested against tolerances, while two lines and the preamp are
// checked exactly.
TEST(FilterList, WrittenLinesReadBack) {
    // The line member stays 0 because FormatListFilter gets the number to write as its own
    // argument.
    const ListFilter filters[] = {
        {0, true, ListFilterType::Peak, 1000, -3.0, 1.414},
        {0, false, ListFilterType::LowShelf, 119.3, 4.0, 0.71},
        {0, true, ListFilterType::HighPass, 80.6, 0, kButterworthQ},
        {0, true, ListFilterType::LowPass, 16000, 0, 0.5},
        {0, true, ListFilterType::Allpass1, 700, 0, kButterworthQ},
    };
    EXPECT_EQ(FormatListFilter(1, filters[0]),
              "Filter  1: ON  PK   Fc  1000.0 Hz  Gain  -3.0 dB  Q 1.414");
    // The high-pass line leaves out the gain, which the parser would refuse for HP, and the Q,
    // which it fills in again as kButterworthQ.
    EXPECT_EQ(FormatListFilter(3, filters[2]), "Filter  3: ON  HP   Fc   80.60 Hz");
    // Each piece gets its line end here, as the format functions return a line without one.
    std::string text = FormatPreamp(-2.5) + "\n";
    for (int i = 0; i < 5; ++i) text += FormatListFilter(i + 1, filters[i]) + "\n";
    const FilterListParse p = ParseFilterList(text);
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.list.filters.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const ListFilter& f = p.list.filters[std::size_t(i)];
        EXPECT_EQ(f.type, filters[i].type);
        EXPECT_EQ(f.on, filters[i].on);
        // Half a unit of the last written decimal: -3.0 dB has one decimal and allows 0.05, a Q of
        // 1.414 has three and allows 0.0005.
        EXPECT_NEAR(f.freqHz, filters[i].freqHz, 0.05);
        EXPECT_NEAR(f.gainDb, filters[i].gainDb, 0.05);
        EXPECT_NEAR(f.q, filters[i].q, 5e-4);
    }
    EXPECT_DOUBLE_EQ(*p.list.preampDb, -2.5);
}

}  // namespace
}  // namespace orv
