/*
 * Turns the argument list into a SimOptions or an error text. parseSimOptions() walks the
 * arguments once: plain switches set a flag directly, while options with a value are looked up in
 * the valueOptions() table, whose setters check the text with the small number and list parsers
 * and store the result. Rules that involve several options are tested after the walk, so they do
 * not depend on the order of the arguments. Nothing is carried out here: files are not opened and
 * ports are not bound.
 */
#include "sim_options.h"

#include <charconv>
#include <functional>
#include <map>

namespace orv::sim {

namespace {

// Decimal, or hexadecimal with a 0x prefix.
std::optional<int> toInt(const std::string& s) {
    int base = 10;
    std::size_t start = 0;
    // The prefix needs at least one character after it. A bare "0x" stays decimal and then fails
    // at the x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) base = 16, start = 2;
    int v = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data() + start, end, v, base);
    // The whole text must be one number. "12a" stops before the end, an empty text has no digits
    // and 99999999999 overflows, so each gives nullopt. "0x1F" gives 31, and "010" gives 10, not
    // an octal value.
    if (ec != std::errc() || ptr != end || start == s.size()) return std::nullopt;
    return v;
}

std::optional<int> toIntIn(const std::string& s, int lo, int hi) {
    const auto v = toInt(s);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

// One bad or out-of-range item refuses the whole list. Order and duplicates are kept, which
// matters for --ids, where the position picks the unit.
std::optional<std::vector<int>> toIntList(const std::string& s, int lo, int hi) {
    std::vector<int> out;
    std::size_t pos = 0;
    // The <= makes an empty last item visible: for "2," pos becomes 2, equal to the size, and the
    // empty piece is refused. For "2,17" the missing second comma counts as position 4, pos
    // becomes 5 and the loop ends. An empty string is refused in the first round.
    while (pos <= s.size()) {
        const std::size_t comma = std::min(s.find(',', pos), s.size());
        const auto v = toIntIn(s.substr(pos, comma - pos), lo, hi);
        if (!v) return std::nullopt;
        out.push_back(*v);
        pos = comma + 1;
    }
    return out;
}

bool splitHostPort(const std::string& s, std::string& host, int& port) {
    // The last colon separates the port, so the colons of an IPv6 address in brackets stay in the
    // host: "[::1]:9761" gives host "::1" and port 9761.
    const std::size_t colon = s.rfind(':');
    if (colon == std::string::npos) return false;
    host = s.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const auto p = toIntIn(s.substr(colon + 1), 0, 65535);
    // host may already be overwritten when this returns false, while port is set only on success.
    // The parser drops the whole SimOptions on failure, so the partial result goes no further.
    if (host.empty() || !p) return false;
    port = *p;
    return true;
}

using Setter = std::function<bool(SimOptions&, const std::string&)>;

// Leaves field alone when the text is refused; lo and hi are both accepted values.
bool setInt(int& field, const std::string& v, int lo, int hi) {
    const auto n = toIntIn(v, lo, hi);
    if (n) field = *n;
    return n.has_value();
}

// Maps each option that takes a value to its setter, which returns false to refuse the text. The
// table is built on the first call and returned by reference, so the iterator from find() and the
// end() of a second call belong to the same map.
const std::map<std::string, Setter>& valueOptions() {
    static const std::map<std::string, Setter> table = {
        {"--listen",
         [](SimOptions& o, const std::string& v) {
             return splitHostPort(v, o.listenHost, o.listenPort);
         }},
        {"--port",
         [](SimOptions& o, const std::string& v) { return setInt(o.listenPort, v, 0, 65535); }},
        {"--id", [](SimOptions& o, const std::string& v) { return setInt(o.unitId, v, 1, 254); }},
        {"--units", [](SimOptions& o, const std::string& v) { return setInt(o.units, v, 1, 254); }},
        {"--ids",
         [](SimOptions& o, const std::string& v) {
             const auto ids = toIntList(v, 1, 254);
             if (ids) o.ids = *ids;
             return ids.has_value();
         }},
        {"--version",
         [](SimOptions& o, const std::string& v) {
             // Stored before the length check, which is enough because a false result discards all
             // options. An empty text is accepted.
             o.version = v;
             return v.size() <= 254;
         }},
        {"--sender",
         [](SimOptions& o, const std::string& v) {
             int s = 0;
             if (!setInt(s, v, 0, 255)) return false;
             // The range 0..255 was checked on the int, so the narrowing loses nothing.
             o.faults.sender = std::uint8_t(s);
             return true;
         }},
        {"--faults-from",
         [](SimOptions& o, const std::string& v) {
             const auto codes = toIntList(v, 0, 255);
             // Exactly one code is wanted: a list such as "16,19" parses but is refused here.
             if (!codes || codes->size() != 1) return false;
             o.faults.faultsFrom = std::uint8_t(codes->front());
             return true;
         }},
        {"--faults-until",
         [](SimOptions& o, const std::string& v) {
             const auto codes = toIntList(v, 0, 255);
             if (!codes || codes->size() != 1) return false;
             o.faults.faultsUntil = std::uint8_t(codes->front());
             return true;
         }},
        {"--lock",
         [](SimOptions& o, const std::string& v) {
             o.lockPassword = v;
             return !v.empty() && v.size() <= 4;
         }},
        {"--silent",
         [](SimOptions& o, const std::string& v) {
             const auto codes = toIntList(v, 0, 255);
             // Repeating the option adds codes, whereas a repeated --ids or --slots replaces the
             // earlier list.
             if (codes) o.faults.silentCodes.insert(codes->begin(), codes->end());
             return codes.has_value();
         }},
        {"--drop-every",
         [](SimOptions& o, const std::string& v) {
             return setInt(o.faults.dropEvery, v, 1, 1 << 30);
         }},
        {"--garble",
         [](SimOptions& o, const std::string& v) {
             return setInt(o.faults.garbleEvery, v, 1, 1 << 30);
         }},
        {"--latency", [](SimOptions& o,
                         const std::string& v) { return setInt(o.faults.latencyMs, v, 0, 60000); }},
        {"--flip-bit-every",
         [](SimOptions& o, const std::string& v) {
             return setInt(o.faults.flipBitEvery, v, 1, 1 << 30);
         }},
        {"--short-every",
         [](SimOptions& o, const std::string& v) {
             return setInt(o.faults.shortEvery, v, 1, 1 << 30);
         }},
        {"--junk-before",
         [](SimOptions& o, const std::string& v) {
             return setInt(o.faults.junkBefore, v, 1, 4096);
         }},
        {"--ack-only",
         [](SimOptions& o, const std::string& v) {
             // The assignment is also the return value, so "all" sets the flag and reports
             // success.
             if (v == "all") return o.faults.ackOnlyAll = true;
             const auto codes = toIntList(v, 0, 255);
             if (codes) o.faults.ackOnlyCodes.insert(codes->begin(), codes->end());
             return codes.has_value();
         }},
        {"--random-code",
         [](SimOptions& o, const std::string& v) {
             return setInt(o.faults.randomCodeEvery, v, 1, 1 << 30);
         }},
        {"--pieces",
         [](SimOptions& o, const std::string& v) {
             const std::size_t dash = v.find('-');
             int lo = 0, hi = 0;
             // The minimum just read is the lower limit for the maximum: "8-20" passes and "20-8"
             // is refused. SimSession takes a remainder by max - min + 1, which therefore stays at
             // least 1.
             if (dash == std::string::npos || !setInt(lo, v.substr(0, dash), 1, 4096) ||
                 !setInt(hi, v.substr(dash + 1), lo, 4096))
                 return false;
             o.faults.piecesMin = lo;
             o.faults.piecesMax = hi;
             return true;
         }},
        {"--close-after",
         [](SimOptions& o, const std::string& v) {
             return setInt(o.faults.closeAfter, v, 1, 1 << 30);
         }},
        {"--slots",
         [](SimOptions& o, const std::string& v) {
             const auto slots = toIntList(v, 1, 30);
             if (slots) o.seededSlots = *slots;
             return slots.has_value();
         }},
        {"--unit-file",
         [](SimOptions& o, const std::string& v) {
             o.unitFile = v;
             return !v.empty();
         }},
        {"--dump-unit-file",
         [](SimOptions& o, const std::string& v) {
             o.dumpUnitFile = v;
             return !v.empty();
         }},
    };
    return table;
}

}  // namespace

// Stops at the first problem and drops what was collected so far. --help only sets a flag, so a
// wrong option after it still fails. When an option with a single value is repeated, the last one
// counts.
std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args,
                                          std::string& error) {
    SimOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--pty")
            o.pty = true;
        else if (a == "--split")
            o.faults.split = true;
        else if (a == "--split-bytes")
            o.faults.splitBytes = true;
        else if (a == "--duplicate-replies")
            o.faults.duplicate = true;
        else if (a == "--odd-checksum")
            o.faults.oddChecksum = true;
        else if (a == "--own-checksum")
            o.faults.ownChecksum = true;
        else if (a == "--flood")
            o.faults.flood = true;
        else if (a == "--exit-on-stdin-eof")
            o.exitOnStdinEof = true;
        else if (const auto it = valueOptions().find(a); it != valueOptions().end()) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            // ++i consumes the value, so the loop does not read it as an option and args[i] in the
            // message is the value itself. The next argument is taken whatever it looks like:
            // "--port --pty" reports --pty as an invalid value for --port.
            if (!it->second(o, args[++i])) {
                error = "invalid value for " + a + ": " + args[i];
                return std::nullopt;
            }
        } else {
            error = "unknown option: " + a;
            return std::nullopt;
        }
    }
    // --ids alone gives the number of units.
    if (o.units == 1 && o.ids.size() > 1) o.units = int(o.ids.size());
    // Each unit needs exactly one ID once a list is given. "--ids 1,2,3" alone has just raised
    // units to 3 and passes; with "--units 2" it is an error.
    if (!o.ids.empty() && int(o.ids.size()) != o.units) {
        error = "--ids gives " + std::to_string(o.ids.size()) + " IDs for " +
                std::to_string(o.units) + " units (--units)";
        return std::nullopt;
    }
    // The last unit listens on listenPort + units - 1. From port 65530, six units end at 65535 and
    // pass, while seven would need 65536. Port 0 is left out because each unit then takes any free
    // port.
    if (o.units > 1 && o.listenPort > 0 && o.listenPort + o.units - 1 > 65535) {
        error = "--units " + std::to_string(o.units) + " from port " +
                std::to_string(o.listenPort) + " runs past port 65535";
        return std::nullopt;
    }
    // Has to follow the adjustment of units above, so that "--ids 1,2" without --units is refused
    // here too.
    if (o.units > 1 && !o.dumpUnitFile.empty()) {
        error = "--dump-unit-file writes one unit's memory: not with several units";
        return std::nullopt;
    }
    return o;
}

}  // namespace orv::sim
