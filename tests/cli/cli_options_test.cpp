// The command line: accepted forms and the refusals, each with what it names.
#include "cli_options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "help_text.h"

using namespace orv::cli;

namespace {

// Turns a command line into arguments by cutting at spaces. There is no quoting, so an argument
// with a space in it, or an empty one, cannot be written in these tables. An empty line gives an
// empty vector, which is the program called without arguments.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    for (char c : line) {
        if (c == ' ') {
            // Pushing only non-empty words lets a run of spaces count as one separator: "a  b"
            // gives two words, not three.
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no space after it, so the loop has not pushed it yet.
    if (!word.empty()) out.push_back(word);
    return out;
}

}  // namespace

// Each block parses one line and looks at the fields that line sets. The ASSERT on ok comes first
// because the options of a refused line would only produce misleading follow-up failures.
TEST(CliOptions, AcceptedCommandLines) {
    {
        // The file stands between two options, which shows that plain arguments are collected
        // wherever they occur.
        const ParseResult r = parseArguments(split("unit backup --tcp 127.0.0.1 out.unt --id 7"));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.command, Command::UnitBackup);
        EXPECT_EQ(r.options.link, LinkChoice::Tcp);
        EXPECT_EQ(r.options.host, "127.0.0.1");
        // No port was typed, so the default is filled in, and connectionName prints it as well.
        EXPECT_EQ(r.options.port, 9761);
        EXPECT_EQ(r.options.unitId, 7);
        EXPECT_EQ(r.options.files, std::vector<std::string>{"out.unt"});
        EXPECT_EQ(connectionName(r.options), "TCP 127.0.0.1:9761");
    }
    {
        // An option's value may follow an equals sign or be the next argument; this line uses both
        // forms.
        const ParseResult r =
            parseArguments(split("unit info --serial=/dev/pts/4 --password ab1 --verbose"));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.device, "/dev/pts/4");
        EXPECT_EQ(r.options.password, "AB1");  // typed as the unlock dialog takes it
        EXPECT_TRUE(r.options.verbose);
        EXPECT_EQ(connectionName(r.options), "serial /dev/pts/4");
    }
    {
        const ParseResult r = parseArguments(split("unit apply --usb --usb-id 1234:ab in.prs"));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.link, LinkChoice::Usb);
        // Both halves of the ID are read as hexadecimal, and fewer than four digits will do: "ab"
        // becomes 0x00AB.
        EXPECT_EQ(r.options.usbId.vendorId, 0x1234);
        EXPECT_EQ(r.options.usbId.productId, 0xAB);
    }
    {
        const ParseResult r =
            parseArguments(split("preset response a.prs --output 6 --phase --csv"));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.command, Command::PresetResponse);
        // The output is kept as typed, counted from 1. Code that indexes a record's outputs, which
        // count from 0, has to subtract one.
        EXPECT_EQ(r.options.output, 6);
        EXPECT_TRUE(r.options.phase && r.options.csv);
    }
    {
        const ParseResult r =
            parseArguments(split("preset import-eq in.prs --output 2 room.txt -o out.prs --clamp"));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.command, Command::PresetImportEq);
        EXPECT_EQ(r.options.output, 2);
        // The value of -o goes to outFile and is not listed here. The other two keep their typed
        // order, which is what tells the preset from the filter list.
        EXPECT_EQ(r.options.files, (std::vector<std::string>{"in.prs", "room.txt"}));
        EXPECT_EQ(r.options.outFile, "out.prs");
        EXPECT_TRUE(r.options.clamp);
    }
    {
        // The literals are joined into one line, so each piece but the last needs its trailing
        // space. The value after --tilt begins with a minus sign and must still be taken as a
        // value, not as an option.
        const ParseResult r = parseArguments(
            split("preset fit-eq in.prs --output 3 --measurement m.txt --target t.txt --tilt -0.5 "
                  "--range 60-12000 --max-boost 3 --max-cut=9 --bands 5 --json --absolute-target "
                  "--lock 3,5 --apply-level -o out.prs"));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.command, Command::PresetFitEq);
        EXPECT_EQ(r.options.files, (std::vector<std::string>{"in.prs"}));
        EXPECT_EQ(r.options.measurementFile, "m.txt");
        EXPECT_EQ(r.options.targetFile, "t.txt");
        // An exact comparison works here because -0.5 has an exact binary form.
        EXPECT_EQ(r.options.tiltDbPerOctave, -0.5);
        EXPECT_EQ(r.options.rangeLoHz, 60);
        EXPECT_EQ(r.options.rangeHiHz, 12000);
        EXPECT_EQ(r.options.maxBoostDb, 3);
        EXPECT_EQ(r.options.maxCutDb, 9);
        EXPECT_EQ(r.options.bands, 5);
        EXPECT_TRUE(r.options.json);
        EXPECT_TRUE(r.options.absoluteTarget);
        // Band n sets bit n - 1, so "3,5" sets bits 2 and 4 and the mask is 4 + 16 = 20.
        EXPECT_EQ(r.options.lockMask, (1 << 2) | (1 << 4));
        EXPECT_TRUE(r.options.applyLevel);
        // The defaults: a flat target over 40 Hz to 16 kHz, +6/-12 dB, seven bands.
        const ParseResult d = parseArguments(
            split("preset fit-eq in.prs --output 1 --measurement m.txt --target flat -o o.prs"));
        ASSERT_TRUE(d.ok) << d.error;
        // The word "flat" is not treated as a file name; it leaves the target file empty.
        EXPECT_EQ(d.options.targetFile, "");
        EXPECT_EQ(d.options.rangeLoHz, 40);
        EXPECT_EQ(d.options.rangeHiHz, 16000);
        EXPECT_EQ(d.options.maxBoostDb, 6);
        EXPECT_EQ(d.options.maxCutDb, 12);
        EXPECT_EQ(d.options.bands, 7);
        EXPECT_TRUE(parseArguments(split("preset import-eq in.prs --output 1 l.txt -o o.prs --fit"))
                        .options.fit);
    }
    {
        const ParseResult r = parseArguments(
            split("unit report --tcp 127.0.0.1 -o hall.pdf --lang zh --title=Hall --id 3"));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.command, Command::UnitReport);
        // A unit report counts as both a unit command and a report, so it takes a connection as
        // well as report options such as --lang and --title.
        EXPECT_TRUE(r.options.isUnitCommand() && r.options.isReport());
        EXPECT_EQ(r.options.outFile, "hall.pdf");
        EXPECT_EQ(r.options.language, "zh");
        EXPECT_EQ(r.options.title, "Hall");
        EXPECT_EQ(r.options.unitId, 3);
        // --out is the long form of -o here. A preset report needs no connection, and its language
        // falls back to English.
        const ParseResult p = parseArguments(split("preset report in.prs --out=r.pdf"));
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_FALSE(p.options.isUnitCommand());
        EXPECT_EQ(p.options.language, "en");
    }
    {
        const ParseResult r = parseArguments(
            split("unit set --tcp 127.0.0.1:9761 out3.gain=-3.5dB out3.mute=on ina.gate.hold=5ms"));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.command, Command::UnitSet);
        // The settings stay in files as unparsed text. Their equals signs do not make them
        // options, since they do not start with a dash.
        EXPECT_EQ(r.options.files.size(), 3u);
        EXPECT_TRUE(r.options.isUnitCommand());
    }
    {
        const ParseResult r = parseArguments(
            split("fleet set site.txt out1.mute=on --only hall1,hall2 --jobs 4 --json "
                  "--passwords pw.txt"));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.command, Command::FleetSet);
        // The site file comes first and the settings follow it in the same list, so a reader of
        // files must treat the first entry differently for this command.
        EXPECT_EQ(r.options.files, (std::vector<std::string>{"site.txt", "out1.mute=on"}));
        EXPECT_EQ(r.options.only, (std::vector<std::string>{"hall1", "hall2"}));
        EXPECT_EQ(r.options.jobs, 4);
        EXPECT_EQ(r.options.passwordsFile, "pw.txt");
        EXPECT_TRUE(r.options.json && r.options.isFleetCommand() && !r.options.isUnitCommand());
        const ParseResult b = parseArguments(split("fleet backup site.txt --out=dir"));
        ASSERT_TRUE(b.ok) << b.error;
        // For a fleet backup --out names a directory and lands in fleetDir, while for a report the
        // same option fills outFile.
        EXPECT_EQ(b.options.fleetDir, "dir");
        EXPECT_EQ(b.options.jobs, kDefaultJobs);
    }
    {
        const ParseResult r = parseArguments(split("unit get --usb --json"));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.command, Command::UnitGet);
        // A get without names is accepted and leaves the list empty, unlike a set, which is
        // refused without at least one setting.
        EXPECT_TRUE(r.options.files.empty() && r.options.json);
    }
}

// A help request parses as a success with the command Help, and the command words typed before it
// become the topic. This holds even for lines that would otherwise be refused: "unit" alone is an
// error, while "unit --help" is not.
TEST(CliOptions, HelpTopics) {
    const struct {
        const char* line;
        const char* topic;
    } cases[] = {
        {"--help", ""},
        {"unit --help", "unit"},
        {"preset -h", "preset"},
        {"unit restore --help", "unit restore"},
        {"preset diff a.prs --help --bogus", "preset diff"},  // help wins over the rest
    };
    for (const auto& c : cases) {
        const ParseResult r = parseArguments(split(c.line));
        ASSERT_TRUE(r.ok) << c.line << ": " << r.error;
        EXPECT_EQ(r.options.command, Command::Help) << c.line;
        EXPECT_EQ(r.options.helpTopic, c.topic) << c.line;
    }
}

// Every command that takes --timeout says what it counts, and offers the cap on the whole run.
TEST(CliOptions, UnitHelpExplainsTimeoutAndDeadline) {
    // The bare "unit" topic is in the list too, so the group's own help has to carry the same
    // explanation as its subcommands.
    for (const char* topic : {"unit", "unit backup", "unit restore", "unit read", "unit apply",
                              "unit info", "unit get", "unit set", "unit report"}) {
        const std::string text = helpText(topic);
        EXPECT_NE(text.find("--timeout SECONDS"), std::string::npos) << topic;
        EXPECT_NE(text.find("time without progress"), std::string::npos) << topic;
        EXPECT_NE(text.find("--deadline SECONDS"), std::string::npos) << topic;
    }
}

// Several rows sit right at a limit: unit IDs 0 and 255 lie just outside 1..254, and --bands 8 is
// one more than an output has. With --lock 1,2 only 7 - 2 = 5 bands are left, so --bands 6 is
// refused although 6 is a valid number by itself.
TEST(CliOptions, RefusalsSayWhatIsWrong) {
    const struct {
        const char* line;
        // A fragment that must occur somewhere in the message, so the wording around it can change
        // without touching the table.
        const char* error;
    } cases[] = {
        {"", "give a command"},
        {"box backup", "unknown command \"box\""},
        {"unit", "give a unit subcommand"},
        {"unit erase --usb", "unknown subcommand \"unit erase\""},
        {"unit backup out.unt", "give the connection"},
        {"unit backup --usb --tcp 127.0.0.1 out.unt", "only one of"},
        {"unit backup --usb", "give a file"},
        {"unit info --usb extra", "unexpected argument \"extra\""},
        {"unit info --tcp", "--tcp needs a value"},
        {"unit info --tcp unit.example", "not an IP address"},
        {"unit info --tcp 127.0.0.1:0", "not an IP address"},
        {"unit info --tcp 127.0.0.1:70000", "not an IP address"},
        {"unit info --usb --id 0", "not a unit ID 1..254"},
        {"unit info --usb --id 255", "not a unit ID 1..254"},
        {"unit info --usb --id 3x", "not a unit ID 1..254"},
        {"unit info --usb --password ABCDE", "1 to 4 characters"},
        {"unit info --usb --timeout 0", "not a number of seconds 1..3600"},
        {"unit info --usb --timeout 5s", "not a number of seconds 1..3600"},
        {"unit info --usb --deadline 0", "not a number of seconds 1..86400"},
        {"unit info --usb --deadline", "--deadline needs a value"},
        {"preset show a.prs --deadline 5", "unknown option --deadline"},
        {"unit info --usb --usb-id 12345:1", "VVVV:PPPP"},
        {"unit info --usb --json", "unknown option --json"},
        {"preset show a.prs --tcp 127.0.0.1", "unknown option --tcp"},
        {"preset diff a.prs", "give two files"},
        {"preset show a.prs --commands", "unknown option --commands"},
        {"preset response a.prs", "--output N"},
        {"preset response a.prs --output 7", "not an output 1..6"},
        {"preset response a.prs --output 0", "not an output 1..6"},
        {"preset import-eq in.prs room.txt -o out.prs", "--output N"},
        {"preset import-eq in.prs --output 1 room.txt", "-o OUT.prs"},
        {"preset import-eq in.prs --output 1 -o out.prs", "the preset file and the filter list"},
        {"preset export-eq in.prs --output 1 --clamp", "unknown option --clamp"},
        {"preset export-eq in.prs", "--output N"},
        {"preset export-eq in.prs --output 1 --fit", "unknown option --fit"},
        {"preset fit-eq in.prs --output 1 -o out.prs", "--measurement M.txt"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt", "-o OUT.prs"},
        {"preset fit-eq in.prs --measurement m.txt -o out.prs", "--output N"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --range 16000-40", "rising"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --max-cut 15",
         "from 0 to 12"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --bands 8", "1..7"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --bands 0", "1..7"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --lock 3,8",
         "bands 1..7 separated by commas"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --lock 3,", "1..7"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --lock 1,2 --bands 6",
         "--bands 6: with 2 bands locked, 5 are left to fit"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --lock 1,2,3,4,5,6,7",
         "every band is locked"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --apply-level=yes",
         "--apply-level"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --absolute-target",
         "give --target T.txt"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --max-cut -9",
         "a cut is given as a positive number"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --max-cut=-0.5",
         "from 0 to 12"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --max-boost -3",
         "from 0 to 12"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --tilt steep", "tilt"},
        {"preset fit-eq in.prs --output 1 --measurement m.txt -o o.prs --clamp",
         "unknown option --clamp"},
        {"unit set --usb", "give at least one setting NAME=VALUE"},
        {"fleet", "give a fleet subcommand"},
        {"fleet backup site.txt", "--out DIR"},
        {"fleet verify site.txt --out dir", "unknown option --out"},
        {"fleet restore site.txt --against dir", "unknown option --against"},
        {"fleet info", "give the site file"},
        {"fleet set site.txt", "at least one setting"},
        {"fleet info site.txt --password AB", "never from the command line"},
        {"fleet info site.txt --password-stdin", "never from the command line"},
        {"fleet info site.txt --tcp 127.0.0.1", "unknown option --tcp"},
        {"fleet info site.txt --jobs 0", "1..256"},
        {"fleet info site.txt --only a,,b", "separated by commas"},
        {"fleet info site.txt --clamp", "unknown option --clamp"},
        {"preset report in.prs", "-o OUT.pdf"},
        {"preset report -o r.pdf", "give a file"},
        {"preset report in.prs -o r.pdf --lang de", "not en or zh"},
        {"preset report in.prs -o r.pdf --output 2", "unknown option --output"},
        {"preset report in.prs -o r.pdf --tcp 127.0.0.1", "unknown option --tcp"},
        {"unit report --usb -o r.pdf --json", "unknown option --json"},
        {"unit report -o r.pdf", "give the connection"},
        {"unit set --usb --json out1.mute=on", "unknown option --json"},
    };
    for (const auto& c : cases) {
        const ParseResult r = parseArguments(split(c.line));
        // Not fatal, so one run lists all the rows that fail, each with its command line.
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.line << ": " << r.error;
    }
}

// The password need not be on the command line, where every user sees it in the process list.
TEST(CliOptions, PasswordFromStandardInputOrTheEnvironment) {
    // The rows fix the order of precedence: --password beats standard input, which beats the
    // environment. With "gh" typed, "ij" piped in and "zz" in the environment the result is GH;
    // without the typed one, the piped "cd34" wins over "zz".
    const struct {
        const char* line;
        // A null pointer means the variable is not set.
        const char* environment;
        const char* input;
        std::optional<std::string> password;  // nullopt: none
        const char* error;                    // nullptr: accepted
    } cases[] = {
        {"unit info --usb", nullptr, "", std::nullopt, nullptr},
        {"unit info --usb", "ab12", "", "AB12", nullptr},
        {"unit info --usb --password-stdin", "zz", "cd34\nrest\n", "CD34", nullptr},
        {"unit info --usb --password-stdin", nullptr, "ef\r\n", "EF", nullptr},
        {"unit info --usb --password gh --password-stdin", "zz", "ij\n", "GH", nullptr},
        {"unit info --usb --password-stdin", nullptr, "", std::nullopt,
         "--password-stdin: a password has 1 to 4"},
        {"unit info --usb", "ABCDE", "", std::nullopt, "ORVANTA_PASSWORD: a password has 1 to 4"},
    };
    for (const auto& c : cases) {
        // Not const, because resolvePassword stores its result in these options.
        ParseResult r = parseArguments(split(c.line));
        // Parsing succeeds in every row, including those that end in an error: a password from
        // outside the command line is looked at only by resolvePassword.
        ASSERT_TRUE(r.ok) << c.line << ": " << r.error;
        // Stands in for standard input. One line is taken from it, so "rest" is ignored, and the
        // carriage return in "ef\r\n" does not become part of the password.
        std::istringstream input(c.input);
        std::string error;
        const bool ok = resolvePassword(r.options, c.environment, input, error);
        EXPECT_EQ(ok, c.error == nullptr) << c.line;
        // rfind with start position 0 can match only at the very beginning, so this checks that
        // the message starts with the source of the bad password, the option or the variable.
        if (c.error)
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        else
            EXPECT_EQ(r.options.password, c.password) << c.line;
    }
    const ParseResult t =
        parseArguments(split("unit backup --usb --timeout 5 --deadline=600 a.unt"));
    ASSERT_TRUE(t.ok) << t.error;
    EXPECT_EQ(t.options.timeoutSeconds, 5);
    EXPECT_EQ(t.options.deadlineSeconds, 600);
    // A typed --deadline 0 is refused, so a stored 0 can only mean that no deadline was given.
    EXPECT_EQ(parseArguments(split("unit info --usb")).options.deadlineSeconds, 0);
    EXPECT_EQ(parseArguments(split("unit info --usb")).options.timeoutSeconds,
              kDefaultTimeoutSeconds);
}

// An IPv6 address contains colons itself, so it needs brackets before a port can follow: "::1" is
// an address with the default port, "[::1]:65535" has both parts. A colon with nothing after it is
// refused, and so is a host name, since only numeric addresses are accepted.
TEST(CliOptions, HostAndPort) {
    const struct {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"127.0.0.1", true, "127.0.0.1", 9761},
        {"127.0.0.1:1", true, "127.0.0.1", 1},
        {"::1", true, "::1", 9761},
        {"[::1]:65535", true, "::1", 65535},
        {"[::1]", true, "::1", 9761},
        {"[::1]:", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"[::1", false, "", 0},
        {"localhost:9761", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        // Starts with a text that no row expects, so a call that succeeds without setting the host
        // is caught.
        std::string host = "unchanged";
        std::uint16_t port = 0;
        EXPECT_EQ(parseHostPort(c.text, host, port), c.ok) << c.text;
        // The host and port in a refused row are only fillers and are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
    // Built by hand to test the opposite direction: the brackets dropped by the parser must come
    // back when the name is printed, or the port would read as part of the address.
    Options o;
    o.link = LinkChoice::Tcp;
    o.host = "::1";
    o.port = 9000;
    EXPECT_EQ(connectionName(o), "TCP [::1]:9000");
}
