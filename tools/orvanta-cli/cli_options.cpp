/*
 * Turns the command line into an options record or one error text. The first two words select a
 * subcommand rule; a walker then goes through the remaining words, storing options as it meets
 * them and collecting the rest as files, and finally checks the combination as a whole. Parsing
 * stops at the first error, which is left in the result while the functions return false. The
 * password from standard input or the environment is resolved in a separate call, and the finished
 * options can be turned into a link target, a readable connection name and an output path.
 */
#include "cli_options.h"

#include <QHostAddress>
#include <QString>
#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>

#include "model/file_codec.h"
#include "option_table.h"

namespace orv::cli {

namespace {

// Accepts a number only when it fills the whole text, so "3dB", " 3" and "+3" are refused. out
// keeps its old value on failure.
bool parseDouble(const std::string& text, double lo, double hi, double& out) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    // The range test is written as a negation so that NaN, for which both comparisons are false,
    // is refused as well.
    if (r.ec != std::errc() || r.ptr != end || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

// The integer counterpart of parseDouble: empty text, trailing characters and overflow all fail,
// and out is written only on success. Leading zeros are accepted, so "05" gives 5.
bool parseInt(const std::string& text, int lo, int hi, int& out) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// "5", "U05", "F00": the preset a recall names.
bool parsePreset(const std::string& text, int& preset) {
    // toupper is undefined for negative values, hence the cast. Empty text becomes '\0', matches
    // neither letter and then fails in parseInt.
    const char first =
        text.empty() ? '\0' : char(std::toupper(static_cast<unsigned char>(text[0])));
    // The lettered forms need exactly two digits: "u05" gives 5, while "U5" is refused. U starts
    // at 1, and F allows only 00, which is preset 0.
    if (first == 'U') return text.size() == 3 && parseInt(text.substr(1), 1, kSlotCount, preset);
    if (first == 'F') return text.size() == 3 && parseInt(text.substr(1), 0, 0, preset);
    return parseInt(text, 0, kSlotCount, preset);
}

// The unlock dialog takes upper case only.
bool takePassword(std::string v, Options& o, std::string& error, const std::string& from) {
    // Called for every source of a password, so the length rule and the upper-casing are the same
    // for all; `from` only names the source in the message. A refused password leaves the options
    // unchanged.
    if (v.empty() || v.size() > 4) {
        error = from + ": a password has 1 to 4 characters";
        return false;
    }
    std::transform(v.begin(), v.end(), v.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    o.password = v;
    return true;
}

bool isIpAddress(const std::string& text) {
    // QHostAddress parses literal IPv4 and IPv6 addresses and looks nothing up, so a host name,
    // like an empty text, comes out null and is refused.
    return !QHostAddress(QString::fromStdString(text)).isNull();
}

// These commands work on one output of a preset. They share the -o and --output handling in
// option(), and finish() insists that --output was given.
bool takesOutput(Command c) {
    return c == Command::PresetResponse || c == Command::PresetImportEq ||
           c == Command::PresetExportEq || c == Command::PresetFitEq;
}

// Walks the arguments after the subcommand.
class Walker {
  public:
    // Keeps references only, so the arguments, the rule and the result must outlive the walker. o_
    // is the options record inside the result, not a copy.
    Walker(const std::vector<std::string>& args, std::size_t first, const SubcommandSpec& rule,
           ParseResult& result)
        : args_(args), i_(first), rule_(rule), r_(result), o_(result.options) {}

    bool run() {
        // i_ is a member because value() moves it on when an option takes the following word; this
        // loop then skips that word.
        for (; i_ < args_.size(); ++i_) {
            const std::string& a = args_[i_];
            // A lone "-" counts as a file argument. A negative number after an option never gets
            // here, since value() has already consumed it.
            if (a.size() > 1 && a[0] == '-') {
                if (!option(a)) return false;
            } else {
                o_.files.push_back(a);
            }
        }
        return finish();
    }

  private:
    // Always returns false, so a caller can record the error and leave in one statement.
    bool fail(std::string text) {
        r_.error = std::move(text);
        return false;
    }

    // --timeout and --deadline, which the unit and the fleet commands share; nothing when `name`
    // is neither.
    std::optional<bool> timeOption(const std::string& name, const std::string& arg) {
        // The result has three states: no value means the option is not one of these, true means
        // it was stored, and false means the error is already recorded. Callers must test for a
        // value first and then pass it on.
        std::string v;
        if (name == "--timeout") {
            if (!value(name, arg, v)) return false;
            if (!parseInt(v, 1, 3600, o_.timeoutSeconds))
                return fail("--timeout: \"" + v + "\" is not a number of seconds 1..3600");
            return true;
        }
        if (name == "--deadline") {
            if (!value(name, arg, v)) return false;
            if (!parseInt(v, 1, 86400, o_.deadlineSeconds))
                return fail("--deadline: \"" + v + "\" is not a number of seconds 1..86400");
            return true;
        }
        return std::nullopt;
    }

    // The value of an option written "--name VALUE" or "--name=VALUE".
    bool value(const std::string& name, const std::string& arg, std::string& out) {
        // name is the part of arg before the first '=', so arg can be longer only in the "=" form.
        // "--id=" yields an empty value and still succeeds, which is why callers that need text
        // test for it.
        if (arg.size() > name.size()) {
            out = arg.substr(name.size() + 1);
            return true;
        }
        // The next word is taken whatever it looks like. That lets "--tilt -3" work, and it also
        // means "--id --json" reads "--json" as the ID, which the number check then refuses.
        if (i_ + 1 >= args_.size()) return fail(name + " needs a value");
        out = args_[++i_];
        return true;
    }

    bool setLink(LinkChoice link) {
        // Naming the same link twice is refused as well, because only the first choice finds None
        // here.
        if (o_.link != LinkChoice::None) return fail("give only one of --tcp, --serial and --usb");
        o_.link = link;
        return true;
    }

    // Returns true when the option was consumed and false when an error was recorded. Options with
    // a value are matched by name, plain switches by the whole arg: "--json=1" passes the table
    // under its name but matches no switch and ends at the last line as unknown.
    bool option(const std::string& arg) {
        const std::string name = arg.substr(0, arg.find('='));
        // A password on a fleet's command line is refused with where it goes instead.
        if (rule_.fleet() && (name == "--password" || name == "--password-stdin"))
            return fleetOption(name, arg);
        // The table says what a subcommand takes; the rest of this reads the value.
        if (!takesOption(rule_.name, name)) return fail("unknown option " + arg);
        std::string v;
        if (rule_.fleet()) return fleetOption(name, arg);
        // Report options are tried first. One that is not handled falls through to the unit
        // options below, so a report that reads from a unit can take both kinds.
        if (o_.isReport()) {
            bool handled = false;
            if (!reportOption(name, arg, handled)) return false;
            if (handled) return true;
        }
        if (rule_.unitOptions()) {
            if (name == "--tcp") {
                // setLink runs before the value is read, so a second link option is reported as
                // such even when its own value is missing or wrong.
                if (!setLink(LinkChoice::Tcp) || !value(name, arg, v)) return false;
                if (!parseHostPort(v, o_.host, o_.port))
                    return fail("--tcp: \"" + v +
                                "\" is not an IP address with an optional port (1..65535)");
                return true;
            }
            if (name == "--serial") {
                if (!setLink(LinkChoice::Serial) || !value(name, arg, v)) return false;
                if (v.empty()) return fail("--serial needs a device path");
                o_.device = v;
                return true;
            }
            if (arg == "--usb") return setLink(LinkChoice::Usb);
            if (name == "--usb-id") {
                if (!value(name, arg, v)) return false;
                const auto id = linkset::parseUsbId(v);
                if (!id) return fail("--usb-id: \"" + v + "\" is not VVVV:PPPP in hexadecimal");
                o_.usbId = *id;
                return true;
            }
            if (name == "--id") {
                if (!value(name, arg, v)) return false;
                if (!parseInt(v, 1, 254, o_.unitId))
                    return fail("--id: \"" + v + "\" is not a unit ID 1..254");
                return true;
            }
            if (name == "--password") {
                if (!value(name, arg, v)) return false;
                std::string error;
                // takePassword fills the local error text, and fail() copies it into the result
                // and supplies the false.
                return takePassword(v, o_, error, "--password") || fail(error);
            }
            // The assignment itself yields true, so storing the switch and reporting success are
            // one statement. The other switches do the same.
            if (arg == "--password-stdin") return o_.passwordFromStdin = true;
            if (const auto timed = timeOption(name, arg)) return *timed;
            if (arg == "--verbose") return o_.verbose = true;
        }
        // Which subcommand takes which switch the table has settled above.
        if (name == "--protect") {
            if (!value(name, arg, v)) return false;
            if (v.empty()) return fail("--protect needs a profile file");
            o_.protectFile = v;
            return true;
        }
        if (arg == "--override-protection") return o_.overrideProtection = true;
        if (arg == "--source-silenced") return o_.sourceSilenced = true;
        if (arg == "--mute-broken") return o_.muteBroken = true;
        if (arg == "--json") return o_.json = true;
        if (arg == "--clamp") return o_.clamp = true;
        if (arg == "--commands") return o_.commands = true;
        if (arg == "--phase") return o_.phase = true;
        if (arg == "--csv") return o_.csv = true;
        if (arg == "--fit") return o_.fit = true;
        if (takesOutput(o_.command)) {
            if (o_.command == Command::PresetFitEq) {
                bool handled = false;
                if (!fitOption(name, arg, handled)) return false;
                if (handled) return true;
            }
            if (name == "-o" || name == "--out") {
                if (!value(name, arg, v)) return false;
                if (v.empty()) return fail(name + " needs a file name");
                o_.outFile = v;
                return true;
            }
            if (name == "--output") {
                if (!value(name, arg, v)) return false;
                if (!parseInt(v, 1, 6, o_.output))
                    return fail("--output: \"" + v + "\" is not an output 1..6");
                return true;
            }
        }
        // Reached when the table allows the name but no branch took the argument, as with a switch
        // written with a value.
        return fail("unknown option " + arg);
    }

    // The directory option each fleet command takes, if any.
    const char* fleetDirOption() const {
        // Both fleetOption and finish use this name, so the option that is accepted and the one
        // asked for in the error cannot differ. nullptr means that the command needs no directory.
        switch (o_.command) {
            case Command::FleetBackup:
                return "--out";
            case Command::FleetVerify:
                return "--against";
            case Command::FleetRestore:
                return "--from";
            default:
                return nullptr;
        }
    }

    bool fleetOption(const std::string& name, const std::string& arg) {
        std::string v;
        if (const char* dir = fleetDirOption(); dir && name == dir) {
            if (!value(name, arg, v)) return false;
            if (v.empty()) return fail(name + " needs a directory");
            o_.fleetDir = v;
            return true;
        }
        if (name == "--jobs") {
            if (!value(name, arg, v)) return false;
            if (!parseInt(v, 1, 256, o_.jobs))
                return fail("--jobs: \"" + v + "\" is not a number of units 1..256");
            return true;
        }
        if (name == "--only") {
            if (!value(name, arg, v)) return false;
            std::size_t pos = 0;
            // With "a,b" the pieces start at 0 and 2, and pos ends at 4, past the size of 3. The
            // <= makes a trailing comma give one more, empty piece, which is refused just like an
            // empty value or a doubled comma.
            while (pos <= v.size()) {
                const std::size_t comma = std::min(v.find(',', pos), v.size());
                if (comma == pos) return fail("--only: give unit names separated by commas");
                // Names are appended, so a repeated --only adds to the list instead of replacing
                // it.
                o_.only.push_back(v.substr(pos, comma - pos));
                pos = comma + 1;
            }
            return true;
        }
        if (name == "--passwords") {
            if (!value(name, arg, v)) return false;
            if (v.empty()) return fail("--passwords needs a file name");
            o_.passwordsFile = v;
            return true;
        }
        // option() sends these two here before it asks the table, so the user learns where fleet
        // passwords belong instead of reading "unknown option".
        if (name == "--password" || name == "--password-stdin")
            return fail(name + ": a fleet takes its passwords from " + kFleetPasswordPrefix +
                        "NAME or from --passwords FILE, never from the command line");
        if (const auto timed = timeOption(name, arg)) return *timed;
        if (arg == "--json") return o_.json = true;
        if (arg == "--clamp") return o_.clamp = true;
        if (arg == "--override-protection") return o_.overrideProtection = true;
        if (arg == "--source-silenced") return o_.sourceSilenced = true;
        return fail("unknown option " + arg);
    }

    // The options of the two report commands; `handled` tells whether `arg` was one of them.
    bool reportOption(const std::string& name, const std::string& arg, bool& handled) {
        // Set before any test so that every early return, success or error, counts as handled.
        // Only the fall-through at the end clears it.
        handled = true;
        std::string v;
        if (name == "-o" || name == "--out") {
            if (!value(name, arg, v)) return false;
            if (v.empty()) return fail(name + " needs a file name");
            o_.outFile = v;
            return true;
        }
        if (name == "--lang") {
            if (!value(name, arg, v)) return false;
            if (v != "en" && v != "zh") return fail("--lang: \"" + v + "\" is not en or zh");
            o_.language = v;
            return true;
        }
        if (name == "--title") {
            if (!value(name, arg, v)) return false;
            // Unlike the file name and the language, a title may be empty.
            o_.title = v;
            return true;
        }
        handled = false;
        return true;
    }

    // The options of fit-eq; `handled` tells whether `arg` was one of them.
    bool fitOption(const std::string& name, const std::string& arg, bool& handled) {
        handled = true;
        std::string v;
        if (arg == "--json") return o_.json = true;
        if (arg == "--absolute-target") return o_.absoluteTarget = true;
        if (arg == "--apply-level") return o_.applyLevel = true;
        if (name == "--lock") {
            if (!value(name, arg, v)) return false;
            std::size_t pos = 0;
            // Splits at commas the way --only does, but here an empty piece is caught by parseInt.
            while (pos <= v.size()) {
                const std::size_t comma = std::min(v.find(',', pos), v.size());
                int band = 0;
                if (!parseInt(v.substr(pos, comma - pos), 1, 7, band))
                    return fail("--lock: \"" + v + "\" is not bands 1..7 separated by commas");
                // Band n sets bit n - 1: "1,3" gives binary 101, which is 5. Repeated bands and
                // repeated --lock options simply add to the mask.
                o_.lockMask = std::uint8_t(o_.lockMask | (1u << (band - 1)));
                pos = comma + 1;
            }
            return true;
        }
        if (name == "--measurement") {
            if (!value(name, arg, v)) return false;
            if (v.empty()) return fail("--measurement needs a file name");
            o_.measurementFile = v;
            return true;
        }
        if (name == "--target") {
            if (!value(name, arg, v)) return false;
            if (v.empty()) return fail("--target: give flat or a file name");
            o_.targetFile = v == "flat" ? "" : v;
            return true;
        }
        if (name == "--tilt") {
            if (!value(name, arg, v)) return false;
            if (!parseDouble(v, -6, 6, o_.tiltDbPerOctave))
                return fail("--tilt: \"" + v + "\" is not a tilt of -6 to +6 dB per octave");
            return true;
        }
        if (name == "--range") {
            if (!value(name, arg, v)) return false;
            // Splits at the first dash, so "100-8000" gives 100 and 8000. A leading minus leaves
            // an empty lower bound, which fails to parse. Equal bounds are refused too.
            const auto dash = v.find('-');
            if (dash == std::string::npos ||
                !parseDouble(v.substr(0, dash), 10, 40000, o_.rangeLoHz) ||
                !parseDouble(v.substr(dash + 1), 10, 40000, o_.rangeHiHz) ||
                !(o_.rangeHiHz > o_.rangeLoHz))
                return fail("--range: \"" + v +
                            "\" is not LOW-HIGH in Hz, rising, within 10 Hz to 40 kHz");
            return true;
        }
        if (name == "--max-boost" || name == "--max-cut") {
            if (!value(name, arg, v)) return false;
            double db = 0;
            // A cut is given as how far it may go: "-9" could mean a cut of 9 dB or a limit
            // below zero, so it is refused rather than guessed.
            if (!parseDouble(v, 0, 12, db))
                return fail(name + ": \"" + v + "\" is not a number of dB from 0 to 12" +
                            (name == "--max-cut" && !v.empty() && v[0] == '-'
                                 ? " (a cut is given as a positive number: --max-cut 9)"
                                 : ""));
            (name == "--max-boost" ? o_.maxBoostDb : o_.maxCutDb) = db;
            return true;
        }
        if (name == "--bands") {
            if (!value(name, arg, v)) return false;
            // No band at all would only make every free band flat.
            if (!parseInt(v, 1, 7, o_.bands)) return fail("--bands: \"" + v + "\" is not 1..7");
            return true;
        }
        handled = false;
        return true;
    }

    // Checks what a single option cannot decide. The first failing test supplies the message, so
    // the tests for particular commands come before the general ones on the file count.
    bool finish() {
        const int count = int(o_.files.size());
        if (count < rule_.files && o_.command == Command::FleetSet)
            return fail("give the site file and at least one setting NAME=VALUE");
        if (count < 1 && rule_.fleet()) return fail("give the site file");
        if (count < rule_.files && o_.command == Command::UnitSet)
            return fail("give at least one setting NAME=VALUE, e.g. out3.gain=-3.5dB");
        if (count < rule_.files && o_.command == Command::PresetImportEq)
            return fail("give the preset file and the filter list");
        if (count < rule_.files && o_.command == Command::UnitRecall)
            return fail("give the preset to recall: 0 .. 30, F00 or U01 .. U30");
        if (count < rule_.files) return fail(rule_.files == 2 ? "give two files" : "give a file");
        // Rules marked `many` take any number of extra arguments; for the others the message names
        // the last one given.
        if (count > rule_.files && !rule_.many)
            return fail("unexpected argument \"" + o_.files.back() + "\"");
        // The preset stays in the file list as text and is converted here, once the count check
        // has made sure that there is a first entry.
        if (o_.command == Command::UnitRecall && !parsePreset(o_.files.front(), o_.preset))
            return fail("\"" + o_.files.front() +
                        "\" is no preset: give 0 .. 30, F00 or U01 .. U30");
        if (rule_.unitOptions() && o_.link == LinkChoice::None)
            return fail("give the connection: --tcp HOST[:PORT], --serial DEVICE or --usb");
        if (rule_.fleet() && fleetDirOption() && o_.fleetDir.empty())
            return fail(std::string("give the directory: ") + fleetDirOption() + " DIR");
        if (takesOutput(o_.command) && o_.output == 0)
            return fail("give the output: --output N (1..6)");
        if (o_.command == Command::PresetFitEq && o_.measurementFile.empty())
            return fail("give the measurement: --measurement M.txt");
        // Each set bit is a locked band: --lock 1,3 leaves 5 free. Asking for 6 bands is then an
        // error, while a count of 7 is lowered to 5. With all seven locked nothing is left to fit,
        // and that is always refused.
        if (const int free = 7 - std::popcount(unsigned(o_.lockMask)); o_.bands > free) {
            // Only an explicit --bands asks for more than the bands left; by default the fit
            // takes all of them.
            if (o_.bands < 7 || free == 0)
                return fail(free == 0 ? std::string("--lock: every band is locked; nothing to fit")
                                      : "--bands " + std::to_string(o_.bands) + ": with " +
                                            std::to_string(7 - free) + " bands locked, " +
                                            std::to_string(free) + " are left to fit");
            o_.bands = free;
        }
        if (o_.absoluteTarget && o_.targetFile.empty())
            return fail("--absolute-target keeps a target file's levels: give --target T.txt");
        // These two commands must have a file to write. The response and the EQ export pass
        // without -o.
        if ((o_.command == Command::PresetImportEq || o_.command == Command::PresetFitEq) &&
            o_.outFile.empty())
            return fail("give the preset file to write: -o OUT.prs");
        if (o_.isReport() && o_.outFile.empty())
            return fail("give the report file to write: -o OUT.pdf");
        return true;
    }

    // args_ and rule_ are only read; i_ is the position shared by run() and value(); r_ receives
    // the error and o_ the values.
    const std::vector<std::string>& args_;
    std::size_t i_;
    const SubcommandSpec& rule_;
    ParseResult& r_;
    Options& o_;
};

// The bare word "help" counts only in the first two positions. Later on parseArguments looks for
// the two flags alone, so a file may be called "help".
bool isHelp(const std::string& a) {
    return a == "--help" || a == "-h" || a == "help";
}

}  // namespace

// Picks the password by precedence: --password, then standard input, then the environment.
// Returning true does not mean that there is one, since without any source options.password stays
// unset; false means that a source held an unusable password.
bool resolvePassword(Options& options, const char* fromEnvironment, std::istream& input,
                     std::string& error) {
    if (options.password) return true;
    if (options.passwordFromStdin) {
        std::string line;
        std::getline(input, line);
        // Input with CRLF line ends leaves a carriage return that would otherwise count as a
        // password character. An empty line or ended input is then refused by takePassword for its
        // length.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return takePassword(line, options, error, "--password-stdin");
    }
    // A variable that is set but empty counts as not given and raises no error.
    if (fromEnvironment && *fromEnvironment)
        return takePassword(fromEnvironment, options, error, kPasswordVariable);
    return true;
}

// Takes HOST, HOST:PORT, a bare IPv6 address, or an IPv6 address in brackets with an optional
// port. host and port are assigned only after every check has passed.
bool parseHostPort(const std::string& text, std::string& host, std::uint16_t& port) {
    std::string h = text, p;
    if (!text.empty() && text[0] == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos) return false;
        // Drops both brackets; whatever follows must be nothing at all or a colon with a port.
        h = text.substr(1, close - 1);
        const std::string rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            p = rest.substr(1);
            if (p.empty()) return false;
        }
    } else if (std::count(text.begin(), text.end(), ':') == 1) {
        // Exactly one colon separates a port. With more than one the text is taken whole as an
        // IPv6 address, which can carry a port only in the bracketed form.
        h = text.substr(0, text.find(':'));
        p = text.substr(text.find(':') + 1);
        if (p.empty()) return false;
    }
    // The default port stands when no port was written. "HOST:" with nothing after the colon was
    // already refused above.
    int number = linkset::kNetPort;
    if (!p.empty() && !parseInt(p, 1, 65535, number)) return false;
    if (!isIpAddress(h)) return false;
    host = h;
    port = std::uint16_t(number);
    return true;
}

// Returns ok for a valid command and for a request for help; otherwise error says what is wrong.
// The words are settled in order: group, subcommand, a help flag anywhere after it, and only then
// the options.
ParseResult parseArguments(const std::vector<std::string>& args) {
    ParseResult r;
    if (args.empty() || isHelp(args[0])) {
        r.ok = !args.empty();
        if (!r.ok) r.error = "give a command: unit, fleet or preset";
        return r;
    }
    const std::string group = args[0];
    if (group != "unit" && group != "preset" && group != "fleet") {
        r.error = "unknown command \"" + group + "\"";
        return r;
    }
    if (args.size() < 2 || isHelp(args[1])) {
        // The topic is filled in even when the subcommand is missing, so the caller can tell which
        // group the error belongs to.
        r.options.helpTopic = group;
        r.ok = args.size() >= 2;
        if (!r.ok) r.error = "give a " + group + " subcommand";
        return r;
    }
    // Rules are looked up by both words joined with a space, for example "unit set".
    const std::string topic = group + " " + args[1];
    const SubcommandSpec* rule = findSubcommand(topic);
    if (!rule) {
        r.error = "unknown subcommand \"" + topic + "\"";
        return r;
    }
    // --help anywhere after the subcommand asks for its help, whatever else is there.
    if (std::any_of(args.begin() + 2, args.end(),
                    [](const std::string& a) { return a == "--help" || a == "-h"; })) {
        r.options.helpTopic = topic;
        r.ok = true;
        return r;
    }
    // Has to be set before the walker runs, which chooses its options and final checks by
    // o_.command.
    r.options.command = rule->command;
    // Set for an ordinary run too, so a filled topic does not by itself mean that help was asked
    // for.
    r.options.helpTopic = topic;
    r.ok = Walker(args, 2, *rule, r).run();
    return r;
}

// Copies over only the fields that belong to the chosen link: host and port, device path, or USB
// ID. Without a link the result is a default target, whatever else the options hold.
LinkTarget linkTargetOf(const Options& o) {
    switch (o.link) {
        case LinkChoice::Tcp:
            return {LinkKindTag::Net, QString::fromStdString(o.host), o.port};
        case LinkChoice::Serial:
            return {LinkKindTag::Serial, QString::fromStdString(o.device), 0};
        case LinkChoice::Usb:
            return {LinkKindTag::Usb, {}, 0, o.usbId};
        default:
            return {};
    }
}

std::string connectionName(const LinkTarget& t) {
    switch (t.kind) {
        case LinkKindTag::Net: {
            const std::string host = t.name.toStdString();
            // A colon in the host marks an IPv6 address. It is put in brackets so that the port
            // after it stays distinguishable, in the same form that parseHostPort reads.
            const bool v6 = host.find(':') != std::string::npos;
            return "TCP " + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(t.port);
        }
        case LinkKindTag::Serial:
            return "serial " + t.name.toStdString();
        case LinkKindTag::Usb:
            return "USB";
        default:
            return "no connection";
    }
}

std::string connectionName(const Options& o) {
    return connectionName(linkTargetOf(o));
}

// Gives the path a command will write, with the file name formed for its extension. Backup and
// read take it from the first positional argument, while the EQ commands and the reports listed
// here take it from -o. The result is empty when that name is missing or the command is not
// listed.
std::string Options::outputPath() const {
    switch (command) {
        case Command::UnitBackup:
            return files.empty() ? "" : formFileName(files[0], "unt");
        case Command::UnitRead:
            return files.empty() ? "" : formFileName(files[0], "prs");
        case Command::PresetImportEq:
        case Command::PresetFitEq:
            return outFile.empty() ? "" : formFileName(outFile, "prs");
        case Command::PresetReport:
        case Command::UnitReport:
            return outFile.empty() ? "" : formFileName(outFile, "pdf");
        default:
            return "";
    }
}

}  // namespace orv::cli
