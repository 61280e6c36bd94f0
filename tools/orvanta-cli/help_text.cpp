/*
 * Returns the command-line tool's help as finished text, one page per topic, without reading files
 * or printing anything. Text blocks shared by several pages are constants, and a table joins them
 * to the page bodies when the first lookup happens, so a shared rule is worded once and reads the
 * same wherever it appears. A lookup takes the topic as typed words, such as a group name or a
 * group and subcommand, and hands back a copy of that page. A topic without a page gets the
 * general usage text. The constants are fixed at compile time and the table never changes once
 * built, so calls may come in any order.
 */
#include "help_text.h"

#include <map>

namespace orv::cli {

namespace {

// Closes the page of the "unit" group and of its subcommands; fleet pages take their links from a
// site file and end with a block of their own. The newline right after the opening parenthesis
// belongs to the text: a page body ends in a newline too, so the two leave one blank line between
// them. The two time limits are easily confused: with --timeout 30, a unit that moves on every 20
// seconds is waited for without end, while --deadline 300 stops the same command after five
// minutes. The default port and the ID range are repeated in kFleet, so change both together.
constexpr const char* kConnection = R"(
Connection (one of):
  --tcp HOST[:PORT]     the unit's IP address; port 9761 unless given ([::1]:PORT for IPv6)
  --serial DEVICE       a serial port such as /dev/ttyUSB0 or COM3
  --usb                 the first USB unit found (--usb-id VVVV:PPPP for other IDs)
Options:
  --id N                unit ID 1..254 (default 1)
  --password PASS       the unit's lock password (1..4 characters) when the unit is locked;
                        visible to other users in the process list, so prefer one of:
  --password-stdin      read the password from the first line of standard input
                        (or set the environment variable ORVANTA_PASSWORD)
  --timeout SECONDS     give up when nothing moves on for this long (default 30); it counts
                        time without progress, so a slow unit that keeps answering is
                        waited for however long the whole command takes
  --deadline SECONDS    give up when the whole command has taken this long (default: no
                        limit); nothing half-written is left (a backup file is written only
                        when complete)
  --verbose             print the traffic log on standard error
Exit codes: 0 done; 1 the unit refused, did not answer or the connection failed, or a file
could not be saved (the old one stays); 2 bad arguments or files (a refused file sends nothing).
)";

// The fallback page. It has no key in the table, and helpText returns it when a lookup finds
// nothing. It starts with text instead of a newline because no page body comes before it, and it
// carries its own short exit-code summary because no shared block is joined to it. A subcommand is
// described in three places that must agree: its usage line here, its line in the page of its
// group, and its own page under "group subcommand". The raw literal lets the quoted commands near
// the end stand without escapes, but a closing parenthesis directly followed by a double quote
// would end the text early.
constexpr const char* kTool =
    R"(orvanta-cli: back up, restore and inspect Orvanta loudspeaker processors.

Usage:
  orvanta-cli unit backup   CONNECTION [--id N] OUT.unt   the whole unit to a unit file
  orvanta-cli unit restore  CONNECTION [--id N] IN.unt    a unit file back onto a unit
  orvanta-cli unit read     CONNECTION [--id N] OUT.prs   the live parameters to a preset file
  orvanta-cli unit apply    CONNECTION [--id N] IN.prs    a preset file onto the live parameters
  orvanta-cli unit info     CONNECTION [--id N]           version, lock, stored presets
  orvanta-cli unit get      CONNECTION [--json] [NAME...] live parameters (out3, out3.gain, ...)
  orvanta-cli unit set      CONNECTION NAME=VALUE...      live parameters, e.g. out3.gain=-3.5dB
  orvanta-cli unit recall   CONNECTION [--id N] PRESET    a stored preset (U01 .. U30, F00) made live
  orvanta-cli unit resume   CONNECTION [--mute-broken]    finish a protected load the link cut short
  orvanta-cli fleet info    SITE                          every unit of a site file at once
  orvanta-cli fleet backup  SITE --out DIR                one NAME.unt (and NAME.prs) per unit
  orvanta-cli fleet verify  SITE --against DIR            each unit against its backup
  orvanta-cli fleet restore SITE --from DIR               each unit from its NAME.unt
  orvanta-cli fleet set     SITE NAME=VALUE... [--only NAMES]   the same settings on many units
  orvanta-cli unit report   CONNECTION -o OUT.pdf [--lang en|zh] [--title TEXT]
                                                          the handover report of the live unit
  orvanta-cli preset show     FILE.prs [--json]           every field with its step and value
  orvanta-cli preset diff     A.prs B.prs [--commands]    the fields that differ
  orvanta-cli preset response FILE.prs --output N [--phase] [--csv]   an output's curve
  orvanta-cli preset import-eq IN.prs --output N FILTERS.txt -o OUT.prs [--clamp] [--fit]
                                                          a measurement program's filter list
  orvanta-cli preset export-eq IN.prs --output N          an output's EQ as a filter list
  orvanta-cli preset fit-eq IN.prs --output N --measurement M.txt -o OUT.prs [options]
                                                          the seven bands fitted to a measurement
  orvanta-cli preset report IN.prs -o OUT.pdf [--lang en|zh] [--title TEXT]
                                                          the handover report of a preset file

CONNECTION is --tcp HOST[:PORT], --serial DEVICE or --usb.
"orvanta-cli unit --help", "orvanta-cli fleet --help", "orvanta-cli preset --help" or "--help"
after a subcommand tell more;
"orvanta-cli --version" prints the tool's version.
Exit codes: 0 done; 1 the unit refused, did not answer or the connection failed, or a file
could not be saved (the old one stays); 2 bad arguments or files.
)";

// Closes the "fleet" page and its subcommand pages in place of kConnection. Exit codes are given
// again because they mean something else here: 1 covers a single failed unit among many, and for
// verify also a mere difference. Taking turns limits the work besides --jobs: with the default of
// 16, twenty units at separate addresses run at most sixteen at a time, but five units on one
// serial device still go one by one. Names must differ in more than case because the password
// variable upper-cases them, so "amp1" and "AMP1" would read the same one. The default timeout is
// left to kConnection, to keep that number in one place.
constexpr const char* kFleet = R"(
A site file lists the units, one a line ('#' starts a comment):
  NAME tcp:HOST[:PORT] [id=N]     HOST an IP address ([ADDRESS] for IPv6), port 9761 if not given
  NAME serial:DEVICE [id=N]       units on one serial device share a bus and are told apart by ID
  NAME usb[:VVVV:PPPP] [id=N]
NAME is 1..32 letters, digits, '_' or '-', unique whatever its case; ID 1..254 (default 1).
A line may end with protect=FILE, the unit's protection profile (a path relative to the site
file); without it, set and restore use the profile the editor keeps for the unit, if any.
A bad line, or a profile that cannot be read, is refused with its number (exit code 2) before
any unit is reached.
Options:
  --jobs N              units at work at the same time (default 16); units on one serial
                        device (or one USB ID, or one address and port) take turns, lowest ID
                        first
  --only NAME,NAME      these units of the site alone
  --passwords FILE      "NAME PASSWORD" lines for locked units; refused unless only its owner
                        may read it (chmod 600). The environment variable
                        ORVANTA_PASSWORD_NAME (NAME in upper case, '-' as '_') wins over it.
                        Passwords are never taken from the command line.
  --timeout SECONDS, --deadline SECONDS   for each unit, as for the unit commands
  --json                the results as one JSON object instead of the table
A unit that fails (no answer, locked, a refused file) does not stop the others. The run ends
with a table: unit, link, result, time and cause. Progress, unit by unit, goes to standard
error when it is a terminal.
Exit codes: 0 every unit done; 1 any unit failed (or, for verify, differs); 2 bad arguments,
site file or password file (no unit was reached).
)";

// Goes between the body and kConnection on the pages of unit commands that can change live
// parameters or stored presets: restore, resume, recall, apply and set. Pages that merely read a
// unit leave it out, and fleet pages do too, because there the profile is named by protect= in the
// site file. Like kConnection it begins with a newline, so it stands apart from the text above it.
// Reading the sample rules: for out5 a high-pass moved to 1000 Hz falls below 1200 Hz and is
// refused, as is a 12 dB slope where 24 is the minimum; for out1 a low-pass at 120 Hz passes and
// one at 200 Hz does not.
constexpr const char* kProtect = R"(
Speaker protection:
  --protect FILE        the unit's protection profile, one output a line, e.g.
                          out5 hf min-hpf=1200Hz min-slope=24 max-gain=+0dB max-limit=-3dB
                          out1 sub max-lpf=150Hz
                        a change that lowers a high-pass below its minimum, bypasses it or
                        makes it shallower, raises a gain above its maximum, a limiter above
                        its ceiling or a low-pass above its maximum is refused (exit code 2)
                        and nothing is sent
  --override-protection sends it anyway, and says which rules it broke
)";

// Shared by "unit report" and "preset report", so its wording has to hold both for a live unit and
// for a file. What applies to one source alone, such as the running preset on the cover, stays in
// that page's body. It states no exit codes, because the two pages need different ones: the unit
// page adds kConnection, which brings its own, while the preset page adds a single line without
// any connection failure in it. That line has no leading newline and follows directly below
// --title, so this block must keep its final newline or the two would run together.
constexpr const char* kReport = R"(
The report is a PDF of A4 pages: a cover (title, date, unit, preset number and name, channel
names), the routing with the inputs' gain, polarity, mute and gate, then one page per output
with its response plot (EQ, crossover and their sum), the band table, crossover, gain,
polarity, mute, delay in the preset's delay unit and compressor. Linked channels say which
channel they follow. Values are printed as the editor shows them.
  -o, --out OUT.pdf     the file to write (".pdf" is added to a name without it); it is written
                        whole or not at all
  --lang en|zh          English (default) or Simplified Chinese
  --title TEXT          the title on the cover and every page instead of "Handover Report"
)";

// Gives access to the pages by topic. A key is the group alone ("unit", "fleet", "preset") or the
// group, one space and the subcommand, as in "unit backup". Matching is exact, so "Unit backup" or
// a key with two spaces finds nothing. The map is returned by reference so that a lookup copies
// one page rather than the whole table, and so that repeated calls see the same object, which
// helpText depends on when it compares iterators.
const std::map<std::string, std::string>& helpTexts() {
    // Built on the first call and kept until the program ends, so a run that asks for no help does
    // not assemble the pages, and C++ guarantees a single construction even if threads arrive
    // together. Pages with a shared tail wrap their first literal in std::string: the + operators
    // work from left to right, and two plain character pointers cannot be added. Pages without a
    // tail pass the literal as it is. The map sorts by key, so entries may be written in any
    // order, but a key given twice compiles and silently keeps the first page. A new page needs a
    // newline at its end before a tail is joined to it.
    static const std::map<std::string, std::string> table{
        {"unit", std::string(R"(orvanta-cli unit SUBCOMMAND CONNECTION [options] [FILE]

Subcommands:
  backup OUT.unt   reads the information block and every stored preset into a unit file;
                   nothing is written unless the whole backup arrived
  restore IN.unt   resets the unit, writes the file's presets and restarts the unit
  read OUT.prs     writes the live parameters as a preset file
  apply IN.prs     sends every value of a preset file, as the editor's Open does
  info             prints the version, the lock state, the running preset and the stored presets
  get [NAME...]    prints live parameters as NAME=VALUE (--json: as JSON)
  set NAME=VALUE...  changes live parameters, as the editor's controls do
  recall PRESET    makes a stored preset (U01 .. U30, or F00) the live parameters
  resume           finishes a protected load that a dropped link cut short
  report -o OUT.pdf  writes the handover report of the live parameters (see "unit report --help")
)") + kConnection},
        {"unit backup", std::string(R"(orvanta-cli unit backup CONNECTION [--id N] OUT.unt

Reads the unit's information block and every stored preset and writes them as a unit file.
The file is written only when the whole backup has arrived. A name without ".unt" gets it.
A unit without stored presets has nothing to back up and is refused.
)") + kConnection},
        {"unit restore",
         std::string(
             R"(orvanta-cli unit restore CONNECTION [--id N] [--clamp] [--protect FILE [--override-protection]] [--source-silenced] IN.unt

Resets the unit to its factory state, writes the information block and every preset stored in
the unit file, then restarts the unit (the connection closes). A failed restore says how many
presets were written. The whole file is checked before the unit is reached: anything but a
unit file exactly as a backup writes it (15994 bytes, its signature, every record marked as a
stored preset or an empty slot, each stored record numbered for its own place, CR LF after each)
and stored presets with values beyond the unit's range (a polarity other than 0 or 1, a mute
bit beyond the channels, ...) are refused, naming the record, field and value (exit code 2),
and nothing is sent. --clamp brings such values into range instead and names them.
With a protection profile (--protect FILE, or the one the editor keeps for the unit), every
stored preset of the file is judged against it before anything is sent, and because the reset
bypasses every crossover until the presets are written, the restore goes ahead only with
--source-silenced: silence the source first.
)") + kProtect +
             kConnection},
        {"unit resume",
         std::string(
             R"(orvanta-cli unit resume CONNECTION [--id N] [--protect FILE [--override-protection]] [--mute-broken]

A load onto a unit with a protection profile (unit apply, unit set) is written down in
~/.config/orvanta/journal/ until the unit has answered all of it. When the link drops in
between, the unit may hold part of the old values and part of the new, and outputs the load had
muted for a while stay muted; every command that reaches the unit then says so. Resume sends
what still differs from where the load was going, in the same safe order, and clears the
journal; --mute-broken instead mutes every output whose rules are broken and clears it. Without
an unfinished load, resume says so and changes nothing.
)") + kProtect +
             kConnection},
        {"unit recall",
         std::string(
             R"(orvanta-cli unit recall CONNECTION [--id N] [--protect FILE [--override-protection]] PRESET

Makes a stored preset the unit's live parameters, as the editor's Recall does: PRESET is 1 .. 30
or U01 .. U30, or 0 or F00 for the factory preset. An empty slot is refused. With a protection
profile (--protect FILE, or the one the editor keeps for the unit) the preset is read from the
unit and judged first: a preset that would break a rule is not recalled.
)") + kProtect +
             kConnection},
        {"unit read", std::string(R"(orvanta-cli unit read CONNECTION [--id N] OUT.prs

Reads the unit's live parameters and writes them as a preset file. A name without ".prs"
gets it.
)") + kConnection},
        {"unit apply",
         std::string(
             R"(orvanta-cli unit apply CONNECTION [--id N] [--clamp] [--protect FILE [--override-protection]] IN.prs

Sends every value of a preset file to the unit's live parameters, in the order the editor's
Open sends them, and waits until the unit has answered them all. A failed apply says how many
commands were sent. A file with values beyond the unit's range is refused, naming each field
and value (exit code 2), and nothing is sent; --clamp brings them into range instead and names
them.
)") + kProtect +
             kConnection},
        {"unit info", std::string(R"(orvanta-cli unit info CONNECTION [--id N]

Prints the unit's version, ID, lock state, running preset and the names of its stored presets.
)") + kConnection},
        {"unit report",
         std::string(
             R"(orvanta-cli unit report CONNECTION [--id N] -o OUT.pdf [--lang en|zh] [--title TEXT]

Reads the unit's live parameters, version, ID and the names of its stored presets and writes
the handover report; the cover also names the running preset. Nothing is changed on the unit.
)") + kReport +
             kConnection},
        {"unit get", std::string(R"(orvanta-cli unit get CONNECTION [--id N] [--json] [NAME...]

Reads the unit's live parameters and prints each as NAME=VALUE, in the form "unit set" takes.
A NAME is a channel (ina, inb, out1 .. out6: all its parameters) or one parameter of it:
  every channel   gain (-60dB .. +12dB), mute (on/off), polarity (normal/inverted)
  ina, inb        gate.threshold (dB), gate.attack, gate.release, gate.hold (ms)
  out1 .. out6    delay (ms, m or ft), comp.threshold (dB), comp.ratio (1:2.0 .. Limit),
                  comp.knee (dB), comp.attack, comp.release (ms), hpf and lpf (slope and
                  frequency, e.g. "LINK/R-24dB 80.6Hz", or "off 80.6Hz"), eq.bypass (on/off),
                  eq1 .. eq7 (type, frequency, gain, Q and "bypass", e.g. "PK 1.00KHz -3.0dB Q1.70")
Without a NAME every parameter of every channel. --json prints {"parameters": [{"name",
"text", "step"}]}, the step where the parameter is a single one.
)") + kConnection},
        {"unit set",
         std::string(
             R"(orvanta-cli unit set CONNECTION [--id N] [--clamp] [--protect FILE [--override-protection]] NAME=VALUE...

Changes live parameters through the editor's own edit path: each setting is one command to the
unit, and channels linked to the named one follow it as they do in the editor. Values are
written as the editor shows and takes them, e.g.
  out3.gain=-3.5dB out3.mute=on ina.gate.threshold=-40dB out5.comp.ratio=1:4
  out1.eq2="PK 1000Hz -3dB Q1.41" out1.eq3=bypass out2.hpf="LINK/R-24dB 80Hz" out2.lpf=off
Band types: PK, LS, HS, LP (Low Cut), HP (High Cut), AP1, AP2; what a band or crossover value
leaves out stays as it is. See "unit get --help" for every name. Every setting is checked
before the unit is reached: a bad name or value, or a value beyond the unit's range, is refused
(exit code 2) and nothing is sent; --clamp brings values beyond the range into it instead.
)") + kProtect +
             kConnection},
        {"fleet", std::string(R"(orvanta-cli fleet SUBCOMMAND SITE [options]

Subcommands:
  info                 each unit's version, lock state, running preset and stored presets
  backup --out DIR     each unit's memory to DIR/NAME.unt and its live parameters to
                       DIR/NAME.prs; each file is written only when complete
  verify --against DIR each unit's live parameters and stored presets against its backup:
                       the differences by name, as "preset diff" prints them
  restore --from DIR   each unit from DIR/NAME.unt
  set NAME=VALUE...    the same settings on every unit (see "unit set --help")
)") + kFleet},
        {"fleet info", std::string(R"(orvanta-cli fleet info SITE [options]

Prints, unit by unit, what "unit info" prints, then the table.
)") + kFleet},
        {"fleet backup", std::string(R"(orvanta-cli fleet backup SITE --out DIR [options]

Backs up every unit as "unit backup" does into DIR/NAME.unt, and writes its live parameters to
DIR/NAME.prs. Each file is written only when it is complete: a unit that fails leaves its old
files as they were.
)") + kFleet},
        {"fleet verify", std::string(R"(orvanta-cli fleet verify SITE --against DIR [options]

Reads each unit's stored presets (as a backup does, writing nothing) and live parameters and
prints what differs from DIR/NAME.unt and DIR/NAME.prs, slot by slot, field by field, the
file's value first. A unit without DIR/NAME.prs is compared by its stored presets alone. A unit
that differs counts as failed.
)") + kFleet},
        {"fleet restore",
         std::string(
             R"(orvanta-cli fleet restore SITE --from DIR [--clamp] [--override-protection] [--source-silenced] [options]

Restores every unit as "unit restore" does from DIR/NAME.unt. Each file is checked before its
unit is reached; a refused file fails that unit alone. A unit with a protection profile has
every preset of its file judged, and is restored only with --source-silenced (see "unit
restore --help"); --override-protection restores presets that break a rule, and says so.
)") + kFleet},
        {"fleet set",
         std::string(
             R"(orvanta-cli fleet set SITE NAME=VALUE... [--only NAMES] [--clamp] [--override-protection] [options]

Changes the same live parameters on every unit (or on those of --only) as "unit set" does.
The settings are checked before any unit is reached, and on each unit with a protection
profile against its rules: a unit they would break is not changed and fails, unless
--override-protection is given.
)") + kFleet},
        {"preset", R"(orvanta-cli preset SUBCOMMAND FILE... [options]

Subcommands:
  show FILE.prs [--json]            every field: its step and its value with the unit
  diff A.prs B.prs [--commands]     the fields that differ, by channel and name
  response FILE.prs --output N [--phase] [--csv]
                                    output N's curve (1..6) on the 4096-point grid
  import-eq IN.prs --output N FILTERS.txt -o OUT.prs [--clamp]
                                    a measurement program's filter list onto output N
  export-eq IN.prs --output N       output N's EQ as a filter list on standard output
  fit-eq IN.prs --output N --measurement M.txt -o OUT.prs [--target flat|T.txt]
         [--absolute-target] [--tilt DB] [--range LOW-HIGH] [--max-boost DB] [--max-cut DB]
         [--bands N] [--lock B,B] [--apply-level] [--json]
                                    output N's bands fitted to a measurement
  report IN.prs -o OUT.pdf [--lang en|zh] [--title TEXT]
                                    the handover report of the file as a PDF
Exit codes: 0 done; 1 a file could not be saved (the old one stays); 2 bad arguments or files.
)"},
        {"preset fit-eq",
         R"(orvanta-cli preset fit-eq IN.prs --output N --measurement M.txt -o OUT.prs
         [--target flat|T.txt] [--absolute-target] [--tilt DB_PER_OCTAVE] [--range 40-16000]
         [--max-boost 6] [--max-cut 12] [--bands 7] [--lock 3,5] [--apply-level] [--json]

Sets the seven EQ bands of output N (1..6) so that the predicted curve - the measurement plus
the output's EQ, crossover and gain, as the editor draws it - comes closest to the target over
the range, both smoothed to 1/6 octave, the target's level left free. The bands stay on the
unit's grids (1/30-octave frequencies, 0.1 dB gain steps, its Q table) as peaks and shelves.
The boost and cut limits (both given as positive dB) hold for each band and for the combined EQ
of all seven everywhere from 20 Hz to 20 kHz; nothing is boosted outside the usable range,
where the measurement lies within 10 dB of its median level in the range and above the
output's high-pass. The crossover and the gain stay.
--lock 3,5 keeps bands 3 and 5 as they are (they count in the combined EQ); --bands N is how
many of the other bands the fit may use (unused ones become flat).
--apply-level lets the output gain take the level offset, counted with the bands against the
limits; without it the offset is only reported.
The measurement is the text measurement programs export: lines of frequency, level in dB and
optionally phase, separated by blanks, tabs, commas or semicolons, with comment lines (*, #, "
or //), a header row and decimal commas allowed. The target is flat at the measurement's mean
level in the range (raised by the output's gain), or a file of the same form: a shape, moved
so that its mean in the range lies at that same level (--absolute-target keeps its own levels);
--tilt tilts it by so many dB per octave about the middle of the range.
Prints the bands, the RMS and largest error in the range before and after (each after its best
level offset), the level offset or the gain change made, the usable range when it is narrower
than the range, and each stretch where the limits keep the curve more than 1 dB from the
target; says so when the measurement covers only part of the range (--json: as one JSON
object), and writes OUT.prs.
Refused, and nothing written (exit code 2): a measurement with fewer than 10 points,
frequencies that do not rise, values that are not finite or levels beyond -300 to +300 dB (the
line is named), or one that does not cover the range.
)"},
        {"preset import-eq",
         R"(orvanta-cli preset import-eq IN.prs --output N FILTERS.txt -o OUT.prs [--clamp] [--fit]

Reads the filter list a room or speaker measurement program exports, one filter a line:
  Filter  1: ON  PK       Fc   1000 Hz  Gain  -3.0 dB  Q  1.41
  Filter: ON LSC Fc 120 Hz Gain 4 dB Q 0.71
  Preamp: -2.5 dB
(types PK, LS, LSC, HS, HSC, LP, LPQ, HP, HPQ, AP), puts it onto output N (1..6) of IN.prs and
writes the result to OUT.prs. Each filter is matched by its response, not its nominal
numbers: the unit's band that draws the closest curve on the 1/30-octave frequency grid, in
0.1 dB gain steps and the unit's Q table. The first high-pass and low-pass go onto the
crossover when a 12 dB slope draws them as well; the preamp sets the output gain. Bands the
list does not use become flat. Linked outputs take the same settings.
Prints where each filter went and the quantisation: the largest and the RMS difference, 20 Hz
to 20 kHz, between the list's filters as written and the unit's settings, and which filter
contributes most.
Refused, naming the line, and nothing written (exit code 2): more than seven bands, an
unknown type, a malformed line, or a value beyond the unit's range; --clamp brings such values
to the nearest the unit holds instead.
--fit takes a list of any length (AutoEQ publishes ten filters) and sets the seven bands that
draw its summed response best from 20 Hz to 20 kHz, on the unit's grids; the preamp sets the
gain as above. Prints the bands and the largest and RMS difference from the list's response.
Decimal commas ("Fc 64,0 Hz Q 8,06") are read as the lists of such locales write them.
)"},
        {"preset export-eq", R"(orvanta-cli preset export-eq IN.prs --output N

Prints output N (1..6) of IN.prs as a filter list that measurement programs and "import-eq"
read: the output gain as the preamp, the crossover sides, then the seven bands in order (a
bypassed band OFF). Importing the list again gives the same settings. A crossover slope that
no single filter draws (6 dB, 18 dB and steeper) is left out, with a note on standard error.
)"},
        {"preset report",
         std::string(R"(orvanta-cli preset report IN.prs -o OUT.pdf [--lang en|zh] [--title TEXT]

Writes the handover report of a preset file. A file that is not a preset file is refused (exit
code 2) and nothing is written.
)") + kReport +
             "Exit codes: 0 done; 1 the report could not be saved; 2 bad arguments or files.\n"},
        {"preset show", R"(orvanta-cli preset show FILE.prs [--json]

Prints every field of a preset file by channel: the stored step and the value it stands for,
with its unit. --json prints the same as one JSON object. Names are stored in the GBK code
page and printed as UTF-8.
)"},
        {"preset diff", R"(orvanta-cli preset diff A.prs B.prs [--commands]

Prints each field whose value differs between the two files: channel, field, and the value
in A and in B. Prints "no differences" when there are none. The exit code is 0 either way.
--commands prints instead the commands that take a unit holding A to B, as the editor's undo
and A/B switch send them: only what differs, one command for a linked group, in the order the
unit takes a whole preset. One line each: what it sets, then the packet for unit ID 1.
)"},
        {"preset response", R"(orvanta-cli preset response FILE.prs --output N [--phase] [--csv]

Prints the response of output N (1..6) as the editor draws it: the seven EQ bands (bypassed
bands flat) and both crossover filters, on the 4096-point grid from 1 Hz to 48 kHz.
One line per point: frequency in Hz and magnitude in dB (--phase: phase in degrees).
--csv prints a header line and comma-separated values.
)"},
    };
    // The reference stays valid after the return because the table has static storage. Dropping
    // "static" above would leave it pointing at a destroyed map, and returning by value instead
    // would give each call its own map.
    return table;
}

}  // namespace

// Returns the page for `topic`, or the general usage text when there is none. The fallback does
// not go through the group: "unit get" gives its own page with the connection block, "unit" gives
// the list of unit subcommands, but a misspelt "unit gett" gives the general text and not the
// "unit" page. Nothing in the result tells a fallback from a hit, so a caller that wants to report
// an unknown topic has to find that out by itself. Options must be taken off beforehand, since
// "unit get --help" as a whole is not a key.
std::string helpText(const std::string& topic) {
    // Uses find because the table is const, where operator[] does not compile; on a mutable map it
    // would also add an empty page for each unknown topic. The iterator outlives this statement
    // because it points into the static table, not into a temporary.
    const auto it = helpTexts().find(topic);
    // The end test must come before `it` is dereferenced, since end() refers to no entry.
    // Comparing with the end() of a second helpTexts() call is valid because both calls return the
    // same map; iterators of two different maps must not be compared. The two arms differ in type,
    // so kTool is converted to a std::string and the stored page is copied: either way the caller
    // gets a string of its own and may append to it without touching the table.
    return it == helpTexts().end() ? kTool : it->second;
}

}  // namespace orv::cli
