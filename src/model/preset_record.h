/*
 * Defines the record as one byte array with typed access on top. PresetRecord finds the place of
 * an input or output and hands out a view, a pointer with named getters and setters; the view goes
 * through the read and write functions for the setting groups, and those through readWord and
 * writeWord. Nothing is cached, so a value set through one view is seen at once by the others on
 * the same record. Fields hold raw steps and masks, and no setter checks their range.
 */
#pragma once
// The 528-byte parameter record of the unit. It is at once the live parameters, the layout of a
// stored preset image on the unit and the body of a preset file, so it is kept as raw bytes and
// every field is read and written little-endian at its fixed offset.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace orv {

using Byte = std::uint8_t;

// The offsets further down are written as plain numbers that assume these counts and sizes, so
// changing one here does not move the fields behind it.
constexpr int kInputCount = 2;
constexpr int kOutputCount = 6;
constexpr int kChannelCount = kInputCount + kOutputCount;
constexpr int kBandCount = 7;
constexpr int kChannelNameSize = 8;
// Name sizes are full field widths in bytes; a name may use them all, with no terminating zero.
constexpr int kPresetNameSize = 14;

inline std::uint16_t readWord(const Byte* p) {
    // Low byte first: F3 01 reads as 0x01F3 = 499. Going byte by byte makes the result independent
    // of the host's byte order and of the pointer's alignment.
    return std::uint16_t(p[0] | (p[1] << 8));
}
inline void writeWord(Byte* p, std::uint16_t v) {
    p[0] = Byte(v & 0xFF);
    p[1] = Byte(v >> 8);
}

// Fixed-width 8-bit text: a reader takes at most `width` bytes and stops at the first zero byte.
std::string readFixedText(const Byte* p, std::size_t width);
// Writes at most `width` bytes of `text` and fills the rest with `pad`.
void writeFixedText(Byte* p, std::size_t width, std::string_view text, Byte pad);

// Four words, 8 bytes in the record. Values are built by position in readGate and in the defaults,
// so the order of the members matters.
struct GateSettings {
    std::uint16_t attack = 0;
    std::uint16_t release = 0;
    std::uint16_t hold = 0;
    std::uint16_t threshold = 0;
    bool operator==(const GateSettings&) const = default;
};

// Also 8 bytes, but ratio and knee take one byte each ahead of the three words.
struct CompSettings {
    std::uint8_t ratio = 0;
    std::uint8_t knee = 0;
    std::uint16_t attack = 0;
    std::uint16_t release = 0;
    std::uint16_t threshold = 0;
    bool operator==(const CompSettings&) const = default;
};

// Stored as two words followed by two bytes, 6 in all; the structs are never copied over the
// record as a block, so their padding does not matter.
struct CrossoverSettings {
    std::uint16_t lowCutFreq = 0;   // high-pass corner step
    std::uint16_t highCutFreq = 0;  // low-pass corner step
    std::uint8_t lowCutSlope = 0;   // 0 bypassed, 1..20 slope list entry
    std::uint8_t highCutSlope = 0;
    bool operator==(const CrossoverSettings&) const = default;
};

// Takes 6 bytes, the spacing between bands in an output record.
struct PeqBand {
    std::uint16_t gain = 0;
    std::uint16_t freq = 0;
    std::uint8_t q = 0;
    std::uint8_t type = 0;
    bool operator==(const PeqBand&) const = default;
};

GateSettings readGate(const Byte* p);
void writeGate(Byte* p, const GateSettings& g);
CompSettings readComp(const Byte* p);
void writeComp(Byte* p, const CompSettings& c);
CrossoverSettings readCrossover(const Byte* p);
void writeCrossover(Byte* p, const CrossoverSettings& x);
PeqBand readBand(const Byte* p);
void writeBand(Byte* p, const PeqBand& b);

// A view of a 22-byte input record inside a PresetRecord. B is Byte or const Byte; the setters
// exist only on the mutable view.
template <typename B>
class InputRecordT {
  public:
    static constexpr std::size_t kSize = 22;
    // Name 8 bytes, gate 8, then three words: 8 + 8 + 6 = 22, with no gaps.
    static constexpr std::size_t kName = 0, kGate = 8, kGain = 16, kPhase = 18, kLinkMask = 20;
    // The requires clauses test this, so calling a setter on a view of const bytes does not
    // compile.
    static constexpr bool kMutable = !std::is_const_v<B>;

    // The view owns nothing and checks nothing: p must point at 22 bytes that outlive it.
    explicit InputRecordT(B* p) : p_(p) {}
    B* data() const { return p_; }

    std::string name() const { return readFixedText(p_ + kName, kChannelNameSize); }
    GateSettings gate() const { return readGate(p_ + kGate); }
    std::uint16_t gain() const { return readWord(p_ + kGain); }
    std::uint16_t phase() const { return readWord(p_ + kPhase); }
    std::uint16_t linkMask() const { return readWord(p_ + kLinkMask); }

    // The setters are const because they change the bytes pointed at, not the view, so they also
    // work on a temporary such as record.input(0).
    void setName(std::string_view n) const requires kMutable {
        writeFixedText(p_ + kName, kChannelNameSize, n, 0);
    }
    void setGate(const GateSettings& g) const requires kMutable { writeGate(p_ + kGate, g); }
    void setGain(std::uint16_t v) const requires kMutable { writeWord(p_ + kGain, v); }
    void setPhase(std::uint16_t v) const requires kMutable { writeWord(p_ + kPhase, v); }
    void setLinkMask(std::uint16_t v) const requires kMutable { writeWord(p_ + kLinkMask, v); }

  private:
    B* p_;
};

// A view of a 74-byte output record inside a PresetRecord.
template <typename B>
class OutputRecordT {
  public:
    static constexpr std::size_t kSize = 74;
    // Seven bands of 6 bytes fill 16 to 57, so the compressor starts at 58; the link mask at 72
    // ends the 74 bytes.
    static constexpr std::size_t kName = 0, kMatrix = 8, kCrossover = 10, kBands = 16,
                                 kBandSize = 6, kComp = 58, kGain = 66, kPhase = 68, kDelay = 70,
                                 kLinkMask = 72;
    static constexpr bool kMutable = !std::is_const_v<B>;

    explicit OutputRecordT(B* p) : p_(p) {}
    B* data() const { return p_; }

    std::string name() const { return readFixedText(p_ + kName, kChannelNameSize); }
    std::uint16_t matrix() const { return readWord(p_ + kMatrix); }
    CrossoverSettings crossover() const { return readCrossover(p_ + kCrossover); }
    // Band b starts at 16 + 6 x b, so band 6 is at 52. The index is not checked, and 7 would read
    // the compressor's bytes.
    PeqBand band(int b) const { return readBand(p_ + kBands + kBandSize * std::size_t(b)); }
    CompSettings comp() const { return readComp(p_ + kComp); }
    std::uint16_t gain() const { return readWord(p_ + kGain); }
    std::uint16_t phase() const { return readWord(p_ + kPhase); }
    std::uint16_t delay() const { return readWord(p_ + kDelay); }
    std::uint16_t linkMask() const { return readWord(p_ + kLinkMask); }

    void setName(std::string_view n) const requires kMutable {
        writeFixedText(p_ + kName, kChannelNameSize, n, 0);
    }
    void setMatrix(std::uint16_t v) const requires kMutable { writeWord(p_ + kMatrix, v); }
    void setCrossover(const CrossoverSettings& x) const requires kMutable {
        writeCrossover(p_ + kCrossover, x);
    }
    // Replaces the whole band; to change one value, read the band, alter it and write it back.
    void setBand(int b, const PeqBand& band) const requires kMutable {
        writeBand(p_ + kBands + kBandSize * std::size_t(b), band);
    }
    void setComp(const CompSettings& c) const requires kMutable { writeComp(p_ + kComp, c); }
    void setGain(std::uint16_t v) const requires kMutable { writeWord(p_ + kGain, v); }
    void setPhase(std::uint16_t v) const requires kMutable { writeWord(p_ + kPhase, v); }
    void setDelay(std::uint16_t v) const requires kMutable { writeWord(p_ + kDelay, v); }
    void setLinkMask(std::uint16_t v) const requires kMutable { writeWord(p_ + kLinkMask, v); }

  private:
    B* p_;
};

using InputRecord = InputRecordT<Byte>;
using ConstInputRecord = InputRecordT<const Byte>;
using OutputRecord = OutputRecordT<Byte>;
using ConstOutputRecord = OutputRecordT<const Byte>;

// Holds its state in the byte array alone, so copying a record copies everything, while views
// taken earlier still point into the source. Equality compares all 528 bytes, including the
// reserved word and whatever follows the zero in a name.
class PresetRecord {
  public:
    static constexpr std::size_t kSize = 528;
    // The parts join without gaps: two inputs of 22 bytes fill 16 to 59, six outputs of 74 fill 60
    // to 503, and six band bypass words fill 508 to 519.
    static constexpr std::size_t kReserved0 = 0, kPresetName = 2, kInputs = 16, kOutputs = 60,
                                 kInputMuteMask = 504, kOutputMuteMask = 506, kBandBypassMask = 508,
                                 kTestToneMode = 520, kTestToneFreq = 522, kDelayUnit = 524,
                                 kEqBypassMask = 526;

    // A new record is all zero bytes, not the default parameters; those come from
    // FactoryDefaults().
    std::array<Byte, kSize> bytes{};

    bool operator==(const PresetRecord&) const = default;

    // The offset counts bytes, not words, and is not checked; the last valid one is 526.
    std::uint16_t word(std::size_t offset) const { return readWord(bytes.data() + offset); }
    void setWord(std::size_t offset, std::uint16_t v) { writeWord(bytes.data() + offset, v); }

    // Stops at a zero byte but keeps the padding, so a short name comes back with its trailing
    // spaces.
    std::string presetName() const {
        return readFixedText(bytes.data() + kPresetName, kPresetNameSize);
    }
    // Preset names are padded with spaces.
    void setPresetName(std::string_view n) {
        writeFixedText(bytes.data() + kPresetName, kPresetNameSize, n, ' ');
    }

    // The 22 here, like the 74 for outputs, has to equal the view's kSize. Input 1 starts at 16 +
    // 22 = 38.
    InputRecord input(int k) { return InputRecord(bytes.data() + kInputs + 22 * std::size_t(k)); }
    ConstInputRecord input(int k) const {
        return ConstInputRecord(bytes.data() + kInputs + 22 * std::size_t(k));
    }
    // Output k counts from 0 among the outputs, not among all channels; output 5 starts at 60 +
    // 370 = 430 and ends just before the input mute mask.
    OutputRecord output(int k) {
        return OutputRecord(bytes.data() + kOutputs + 74 * std::size_t(k));
    }
    ConstOutputRecord output(int k) const {
        return ConstOutputRecord(bytes.data() + kOutputs + 74 * std::size_t(k));
    }

    std::uint16_t inputMuteMask() const { return word(kInputMuteMask); }
    void setInputMuteMask(std::uint16_t v) { setWord(kInputMuteMask, v); }
    std::uint16_t outputMuteMask() const { return word(kOutputMuteMask); }
    void setOutputMuteMask(std::uint16_t v) { setWord(kOutputMuteMask, v); }
    // One word for each output, so output 5 is at 508 + 10 = 518.
    std::uint16_t bandBypassMask(int k) const { return word(kBandBypassMask + 2 * std::size_t(k)); }
    // Band b (0..6) of output k (0..5) is bypassed.
    bool bandBypassed(int k, int b) const { return (bandBypassMask(k) >> b) & 1; }
    // Overwrites the bits of all bands of output k; to switch one band, start from
    // bandBypassMask(k).
    void setBandBypassMask(int k, std::uint16_t v) {
        setWord(kBandBypassMask + 2 * std::size_t(k), v);
    }
    std::uint16_t testToneMode() const { return word(kTestToneMode); }
    void setTestToneMode(std::uint16_t v) { setWord(kTestToneMode, v); }
    std::uint16_t testToneFreq() const { return word(kTestToneFreq); }
    void setTestToneFreq(std::uint16_t v) { setWord(kTestToneFreq, v); }
    std::uint16_t delayUnit() const { return word(kDelayUnit); }
    void setDelayUnit(std::uint16_t v) { setWord(kDelayUnit, v); }
    std::uint16_t eqBypassMask() const { return word(kEqBypassMask); }
    void setEqBypassMask(std::uint16_t v) { setWord(kEqBypassMask, v); }
};

// The built-in default parameters.
const PresetRecord& FactoryDefaults();

}  // namespace orv
