#include "sim_options.h"

namespace orv::sim {

// Returns a pointer to a string literal, which lasts as long as the program, so the caller must
// neither free nor modify it. The parser only sets SimOptions::help; printing this text is left to
// the caller. The text starts directly after the opening parenthesis, so there is no blank first
// line, and it ends with a newline of its own. Inside the raw string, quotes and backslashes stand
// for themselves and line breaks are printed as typed. A closing parenthesis directly followed by
// a double quote would end the literal early, so the wording must avoid that pair.
const char* simHelpText() {
    // Some numbers in the text follow from others and must change together. A 12-byte reply split
    // in two gives 6 + 6, each over the 5-byte limit. Leaving out both DLE pairs changes the
    // checksum by 0x10 ^ 0x02 ^ 0x10 ^ 0x03 = 0x01. Eight channels of three level bytes fill bytes
    // 0..23, so the limiter flags are byte 24 of 25. Chunks 0..9 cover bytes 0..499, and chunk 10
    // the last 30. The fault order matches SimSession::answer(): the acknowledge is swapped in
    // first, and noise is added before copying, so each duplicate carries it.
    return R"(unit-sim: a simulated loudspeaker processor (2 inputs, 6 outputs) for the editor.

Usage: unit-sim [options]

On start it prints, one per line: "TCP <address>:<port>", "PTY <device>" (with --pty) and
"READY". It runs until it receives SIGTERM/SIGINT or, with --exit-on-stdin-eof, until standard
input closes.

Where it listens:
  --listen HOST:PORT     TCP address (default 127.0.0.1:9761); loopback addresses only
                         (127.0.0.0/8, ::1 written as [::1], localhost). Port 0 = any free port.
  --port N               the TCP port alone (0 = any free port)
  --pty                  also serve a pseudo-terminal; the editor opens it as a serial port
  --exit-on-stdin-eof    end when standard input reaches its end

The unit:
  --id N                 unit ID 1..254 (default 1); packets addressed to another ID get no reply
  --units N              serve N units (1..254), each with its own memory, on N consecutive TCP
                         ports from --port (with port 0 each takes any free port); one "TCP"
                         line each. Every other option applies to each unit. With --pty the
                         one pseudo-terminal is a bus to all of them: each unit answers only
                         packets for its ID. Not with --dump-unit-file.
  --ids LIST             the unit IDs of the units, in order (default: --id for all); alone it
                         gives their number, e.g. --pty --ids 1,2,3
  --version TEXT         version text of reply 19 (default "2*6 V010"); "--version" alone
                         prints the simulator's own version and ends
  --lock PASS            start locked with this password (1..4 characters, zero-padded)
  --slots LIST           store recognisable presets in these user slots, e.g. 2,17: the name is
                         "Sim Preset nn"; InA gain, Out1 delay, Out1 band 1 gain and Out1 ratio
                         depend on nn
  --unit-file FILE       start with the information block and presets of a unit file (.unt)
  --dump-unit-file FILE  write the unit memory as a unit file when the simulator ends

Faults:
  --sender N             reply with sender byte N instead of the unit ID
  --silent CODES         never answer these request codes (comma list, decimal or 0x..); the
                         request is still carried out
  --drop-every N         do not send every Nth reply
  --garble N             corrupt every Nth reply: its closing ETX byte is inverted, so the frame
                         test fails but the stream stays in step
  --split                send each reply of 12 bytes or more in two writes, 20 ms apart (each
                         write over 5 bytes: a shorter read asks the editor for a repeat)
  --split-bytes          send each reply one byte per write, 2 ms apart (over the network the
                         editor takes such reads for requests to repeat)
  --pieces MIN-MAX       send each reply in pieces of MIN to MAX bytes (lengths pseudo-random,
                         the same on every run; the last piece holds what is left), 2 ms apart
  --flood                once the faults start (until they end), send frames nobody asked for
                         (level readings) without pause, as fast as the editor takes them,
                         besides the replies; over the network only
  --latency MS           delay every reply by MS milliseconds
  --close-after N        close the connection after N replies (per connection); a pseudo-
                         terminal is closed for good and its device disappears
  --duplicate-replies    send every reply twice, one right after the other
  --flip-bit-every N     flip one data bit (0x04 of the middle payload byte; of the command
                         byte when there is no payload) in every Nth reply; the checksum stays
                         as it was, so only a checksum test on receipt finds it
  --ack-only CODES       answer these request codes (comma list, or "all") with a plain
                         acknowledge (code 1) instead of their reply; the request is still
                         carried out
  --random-code N        give every Nth reply a wrong command byte (pseudo-random, the same on
                         every run) with a checksum that fits it
  --odd-checksum         compute every checksum without the DLE STX and DLE ETX pairs (the
                         right value XOR 0x01), as a unit that does it its own way would
  --own-checksum         make every checksum the sum of the bytes before it, a rule the editor
                         does not know
  --short-every N        drop the last payload byte of every Nth reply (length and checksum
                         made to fit), so the reply lacks part of what its request asks for
  --junk-before N        send N bytes of line noise (never 0x10) ahead of every reply
  --faults-from CODE     the faults above (--sender included) start with the first request of
                         this code in a connection; until then the unit answers as it should
  --faults-until CODE    once started, the faults end with the first request of this code
Counts of --drop-every, --garble, --flip-bit-every, --random-code and --close-after start again
with every connection. Faults apply in this order: --ack-only, --silent, --drop-every,
--short-every, --odd-checksum, --own-checksum, --random-code, --flip-bit-every, --garble,
--junk-before, --duplicate-replies.

Behaviour where the protocol leaves the unit open:
  - Every reply carries the unit ID as sender; replies are addressed to 0.
  - Acknowledge (code 1) carries one byte: the code of the request it answers.
  - Reply 16 (identify) has no payload. Reply 44 (work mode) has six bytes: test-tone source,
    sine index, delay unit, running preset, unit ID, lock (1 locked, 0 not).
  - Reply 36 / 40 carry the chunk index and image bytes 50c..50c+49 of the live image or the
    selected slot; chunk 10 carries the last 30 bytes (500..529). Reply 41 carries the index and
    the slot's 14 name bytes (image bytes 2..15, "Default Preset" for an empty slot).
  - Reply 25 carries only the bytes read; the EEPROM has 256 bytes, the first 18 are the
    information block; a read is cut at its end.
  - Reply 64 has 25 bytes: per channel InA, InB, Out1..Out6 the middle, high and low byte of a
    24-bit level, FF FF FF when silent; byte 24 the limiter flags. Levels move with every query
    (not with the clock): each input follows a slow wave, outputs follow their routed inputs plus
    gains, muted or unrouted channels are silent, a test tone gives a steady level.
  - Parameter commands change only the channel they name; link groups are the editor's business.
    The routing command sets the low byte of the routing word and keeps its high byte.
  - Channel copy (42) copies onto every channel of the destination's link group, as the editor's
    own off-line copy does.
  - Recall of F00 loads the factory parameters; recall of an empty user slot changes nothing.
    Store copies the live image (with the name last sent by 38) and marks the slot stored.
  - Factory reset (35): factory live parameters, F00 running and every user slot empty; the
    information block, the lock and the identity stay.
  - Download chunks (37) write into the slot image at 50 x chunk; the stored mark comes with
    image byte 0 in chunk 0. Reply 37 carries the chunk number.
  - MCU reset (4) and release (17) get no reply and change nothing.
  - Locked: queries and the password are answered; anything that would change the unit gets its
    usual reply but changes nothing. Password kind 0 with the right password unlocks for good
    (reply 45: 0, 1); a wrong one gives 0, 0; an unlocked unit accepts any password; other kinds
    give verdict 0. Set lock (47) locks with the new password and answers 47 without payload.
  - Requests that are too short, or name a slot, chunk, channel, band or address the unit does
    not have, get a plain acknowledge and change nothing. Unknown codes are acknowledged.
  - Packets that fail the frame test are ignored.
)";
}

}  // namespace orv::sim
