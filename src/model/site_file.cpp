/*
 * Reads and writes the line-based text of site files and of the results kept for their units.
 * parseSiteFile decodes the bytes, walks the lines and hands those that hold words to parseLine,
 * which gives the link word to parseLink and so to the TCP or USB reader. These readers return
 * false with a message in `error`; parseSiteFile adds the line number and carries on, so one pass
 * collects the bad lines. The result functions stand apart: parseSiteResults folds its rows
 * together through mergeSiteResults, and formatSiteResults turns them back into text.
 */
#include "model/site_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <set>

#include "model/text_words.h"

namespace orv {

namespace {

// In bytes. The error text in parseLine spells out the same limit, so the two change together.
constexpr std::size_t kMaxNameLength = 32;

// The whole of `s` must be one number within lo..hi: from_chars skips no white space and takes no
// "+" or "0x", and r.ptr short of the end means that other characters follow. `out` is written on
// success only, so a caller's default survives a failure.
bool parseNumber(std::string_view s, int base, int lo, int hi, int& out) {
    int v = 0;
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v, base);
    if (s.empty() || r.ec != std::errc() || r.ptr != end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Four decimal parts of 0..255. A leading, doubled or trailing dot leaves an empty part, which
// parseNumber refuses: "1.2.3." fails at its fourth part.
bool isIpv4(std::string_view s) {
    int parts = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t dot = std::min(s.find('.', pos), s.size());
        const std::string_view part = s.substr(pos, dot - pos);
        int v = 0;
        // No leading zeros: "010" reads as octal to some tools and decimal to others.
        if (part.size() > 3 || (part.size() > 1 && part[0] == '0') ||
            !parseNumber(part, 10, 0, 255, v))
            return false;
        ++parts;
        if (dot == s.size()) break;
        pos = dot + 1;
    }
    return parts == 4;
}

// The shape of an IPv6 address: hexadecimal groups of up to four digits, at most one "::",
// eight groups without it (an IPv4 tail counting as two).
bool isIpv6(std::string_view s) {
    if (s.size() < 2 || s.size() > 45) return false;
    // The second search starts one character on, so ":::" counts as two gaps and is refused as
    // well.
    const std::size_t gap = s.find("::");
    if (gap != std::string_view::npos && s.find("::", gap + 1) != std::string_view::npos)
        return false;
    int groups = 0;
    std::size_t pos = 0;
    while (pos <= s.size()) {
        std::size_t colon = s.find(':', pos);
        if (colon == std::string_view::npos) colon = s.size();
        const std::string_view group = s.substr(pos, colon - pos);
        // In "::1" the gap is at 0: the parts at positions 0 and 1 are empty and allowed, and "1"
        // at position 2 is the only group counted. In "1:2:" there is no gap, so the empty part at
        // the end is refused.
        if (group.empty()) {
            // Only the ends of "::" (or of a leading or trailing "::") are empty.
            const bool inGap = gap != std::string_view::npos && pos >= gap && pos <= gap + 2;
            if (!inGap) return false;
        } else if (colon == s.size() && group.find('.') != std::string_view::npos) {
            if (!isIpv4(group)) return false;
            groups += 2;
        } else {
            if (group.size() > 4) return false;
            for (char c : group)
                if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
            ++groups;
        }
        if (colon == s.size()) break;
        pos = colon + 1;
    }
    // A "::" has to stand for at least one group, so with it no more than seven may be written
    // out.
    return gap == std::string_view::npos ? groups == 8 : groups < 8;
}

// isalnum needs the cast, because a negative char is outside the values it accepts.
bool validName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// Splits what follows "tcp:" into host and port, and writes to `u` only after both have passed.
// "[::1]:9761" gives the host "::1" and the port 9761; without a port, u.port becomes 0.
bool parseTcp(std::string_view rest, SiteUnit& u, std::string& error) {
    std::string_view host = rest, port;
    if (!rest.empty() && rest[0] == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            error = "an IPv6 address is written [ADDRESS] or [ADDRESS]:PORT";
            return false;
        }
        host = rest.substr(1, close - 1);
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') {
                error = "an IPv6 address is written [ADDRESS] or [ADDRESS]:PORT";
                return false;
            }
            // A colon with nothing behind it is refused here, since further down an empty `port`
            // means that none was given.
            port = after.substr(1);
            if (port.empty()) {
                error = "a port is 1..65535";
                return false;
            }
        }
        if (!isIpv6(host)) {
            error = "\"" + std::string(host) + "\" is not an IPv6 address";
            return false;
        }
    } else {
        // An unbracketed IPv6 address shows itself by a second colon: "::1" splits into an empty
        // host and the port ":1", and gets the message about brackets instead of one about a bad
        // port.
        const std::size_t colon = rest.find(':');
        if (colon != std::string_view::npos) {
            host = rest.substr(0, colon);
            port = rest.substr(colon + 1);
            if (port.empty() || port.find(':') != std::string_view::npos) {
                error = port.empty() ? "a port is 1..65535"
                                     : "an IPv6 address is written in brackets: [ADDRESS]:PORT";
                return false;
            }
        }
        if (!isIpv4(host)) {
            error = "\"" + std::string(host) + "\" is not an IP address";
            return false;
        }
    }
    // Stays 0 when no port is given. A typed 0 is refused by the lower bound, so 0 keeps that one
    // meaning.
    int p = 0;
    if (!port.empty() && !parseNumber(port, 10, 1, 65535, p)) {
        error = "\"" + std::string(port) + "\" is not a port 1..65535";
        return false;
    }
    u.kind = SiteLinkKind::Tcp;
    u.host = std::string(host);
    u.port = std::uint16_t(p);
    return true;
}

// An empty `rest` comes from "usb" or "usb:" and leaves usbIdGiven false. Otherwise the length of
// 9 and the colon at index 4 force four digits on both sides: "1A2B:00FF" gives vendor 0x1A2B and
// product 0x00FF.
bool parseUsb(std::string_view rest, SiteUnit& u, std::string& error) {
    u.kind = SiteLinkKind::Usb;
    if (rest.empty()) return true;
    int vendor = 0, product = 0;
    const std::size_t colon = rest.find(':');
    if (colon != 4 || rest.size() != 9 || !parseNumber(rest.substr(0, 4), 16, 0, 0xFFFF, vendor) ||
        !parseNumber(rest.substr(5), 16, 0, 0xFFFF, product)) {
        error = "a USB ID is usb:VVVV:PPPP in hexadecimal";
        return false;
    }
    u.usbIdGiven = true;
    u.usbVendor = std::uint16_t(vendor);
    u.usbProduct = std::uint16_t(product);
    return true;
}

// rfind with position 0 can match only at the front, so it serves as a test for the prefix. The
// prefixes are compared with their case, unlike unit names.
bool parseLink(std::string_view link, SiteUnit& u, std::string& error) {
    if (link.rfind("tcp:", 0) == 0) return parseTcp(link.substr(4), u, error);
    if (link.rfind("serial:", 0) == 0) {
        u.kind = SiteLinkKind::Serial;
        u.device = std::string(link.substr(7));
        if (u.device.empty()) error = "serial: needs a device path";
        return !u.device.empty();
    }
    if (link == "usb") return parseUsb({}, u, error);
    if (link.rfind("usb:", 0) == 0) return parseUsb(link.substr(4), u, error);
    error = "\"" + std::string(link) + "\" is not a link (tcp:HOST[:PORT], serial:DEVICE or usb)";
    return false;
}

// Name and link have fixed places; the options may follow in either order. As the line is split at
// white space, neither a device path nor a profile file can contain a blank.
bool parseLine(std::string_view line, SiteUnit& u, std::string& error) {
    const auto w = words(line);
    if (w.size() < 2) {
        error = "a unit line is NAME LINK [id=N] [protect=FILE]";
        return false;
    }
    if (!validName(w[0])) {
        error =
            "\"" + std::string(w[0]) + "\" is not a unit name (1..32 letters, digits, '_' or '-')";
        return false;
    }
    u.name = std::string(w[0]);
    if (!parseLink(w[1], u, error)) return false;
    // u.id starts at 1, so its value cannot tell "id=1" from no id at all; the flag is what
    // catches a second id=.
    bool idGiven = false;
    for (std::size_t i = 2; i < w.size(); ++i) {
        if (w[i].rfind("protect=", 0) == 0) {
            // An empty protectFile means "not yet given", which holds because a bare "protect=" (8
            // characters) is refused here.
            if (!u.protectFile.empty() || w[i].size() == 8) {
                error = u.protectFile.empty() ? "protect= needs a profile file"
                                              : "protect= given twice";
                return false;
            }
            u.protectFile = std::string(w[i].substr(8));
            continue;
        }
        if (w[i].rfind("id=", 0) != 0) {
            error = "unexpected \"" + std::string(w[i]) +
                    "\" (only id=N and protect=FILE may follow the link)";
            return false;
        }
        if (idGiven || !parseNumber(w[i].substr(3), 10, 1, 254, u.id)) {
            error = idGiven ? "id= given twice" : "\"" + std::string(w[i]) + "\" is not id=1..254";
            return false;
        }
        idGiven = true;
    }
    return true;
}

}  // namespace

SiteFile parseSiteFile(std::string_view fileBytes) {
    SiteFile site;
    // Editors on Windows start a file with a byte-order mark, or save it as UTF-16.
    std::string decoded, decodeError;
    if (!decodeText(fileBytes, decoded, decodeError)) {
        site.errors.push_back({0, controlsEscaped(decodeError)});
        return site;
    }
    // A view into `decoded`, which therefore has to outlive the loop.
    std::string_view text = decoded;
    std::set<std::string> names;
    int number = 0;
    while (!text.empty()) {
        std::string_view line = takeLine(text);
        // Counted before blank and comment lines are skipped, so that the number matches what an
        // editor shows.
        ++number;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        if (words(line).empty()) continue;
        SiteUnit u;
        u.line = number;
        std::string error;
        // The errors quote the file's words: its control bytes must not reach a terminal raw.
        if (!parseLine(line, u, error)) {
            site.errors.push_back({number, controlsEscaped(error)});
            continue;
        }
        // Reached only by lines that parsed, so a bad line does not reserve its name. The set
        // holds the names in capitals: "Hall" and "HALL" collide. The message needs no escaping,
        // as validName has let through nothing but letters, digits, '_' and '-'.
        if (!names.insert(upperCase(u.name)).second) {
            site.errors.push_back({number, "the name \"" + u.name + "\" is used twice"});
            continue;
        }
        site.units.push_back(std::move(u));
    }
    return site;
}

// The reverse of parseLink. A colon in the host can only mean IPv6 and brings the brackets back,
// and port 0 is left out as it was in the line.
std::string siteLinkText(const SiteUnit& u) {
    switch (u.kind) {
        case SiteLinkKind::Tcp: {
            std::string host = u.host.find(':') != std::string::npos ? "[" + u.host + "]" : u.host;
            return "tcp:" + host + (u.port ? ":" + std::to_string(u.port) : "");
        }
        case SiteLinkKind::Serial:
            return "serial:" + u.device;
        case SiteLinkKind::Usb: {
            if (!u.usbIdGiven) return "usb";
            // Four characters of "usb:", two groups of four digits, a colon and the closing NUL
            // take 14 bytes.
            char id[16];
            std::snprintf(id, sizeof id, "usb:%04X:%04X", unsigned(u.usbVendor),
                          unsigned(u.usbProduct));
            return id;
        }
    }
    return "";
}

namespace {
// The next blank-separated word of `s`, taken off its front.
std::string_view nextWord(std::string_view& s) {
    s = spaceTrimmed(s);
    const std::size_t end = std::min(s.find_first_of(" \t"), s.size());
    const std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

// A field written into one line: line breaks and tabs become blanks, and an empty word a dash.
std::string oneLine(std::string text, bool word) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t' || (word && c == ' ')) c = word ? '_' : ' ';
    if (word && text.empty()) text = "-";
    return std::string(spaceTrimmed(text));
}
}  // namespace

std::vector<SiteResult> parseSiteResults(std::string_view text) {
    std::vector<SiteResult> results;
    while (!text.empty()) {
        std::string_view line = takeLine(text);
        SiteResult r;
        r.name = nextWord(line);
        r.time = nextWord(line);
        r.result = nextWord(line);
        r.cause = spaceTrimmed(line);
        // The words are taken in order, so a result that is present implies a time. A '#' in front
        // makes the line a comment.
        if (r.name.empty() || r.name[0] == '#' || r.result.empty()) continue;
        // Merging row by row lets a later line replace an earlier one of the same name while
        // keeping the earlier one's place.
        results = mergeSiteResults(std::move(results), {r});
    }
    return results;
}

std::string formatSiteResults(const std::vector<SiteResult>& results) {
    std::string text;
    for (const SiteResult& r : results) {
        text += oneLine(r.name, true) + ' ' + oneLine(r.time, true) + ' ' + oneLine(r.result, true);
        // An empty cause adds nothing, not even the blank that would separate it.
        const std::string cause = oneLine(r.cause, false);
        if (!cause.empty()) text += ' ' + cause;
        text += '\n';
    }
    return text;
}

// A match is replaced whole, including the spelling of its name: A, B merged with b, C gives A, b,
// C. The search also sees entries just added, so of two equal names in `newer` the last one stays.
std::vector<SiteResult> mergeSiteResults(std::vector<SiteResult> older,
                                         const std::vector<SiteResult>& newer) {
    for (const SiteResult& r : newer) {
        const auto same = std::find_if(older.begin(), older.end(), [&](const SiteResult& o) {
            return upperCase(o.name) == upperCase(r.name);
        });
        if (same != older.end())
            *same = r;
        else
            older.push_back(r);
    }
    return older;
}

}  // namespace orv
