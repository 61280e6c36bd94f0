// Random sessions on a protected unit, run against the simulator's own parameter core: edits,
// preset loads, links, undos (back to an earlier state) and links that drop in the middle of a
// load. Everything the editor would send is judged as the editor judges it and sent in the order
// it sends it; after every command the unit holds, no protected output may be heard breaking a
// rule worse than it was heard before that change began, or than an override chose. The seed is
// fixed; ORVANTA_PROTECTION_SEQUENCES runs more sequences (scripts/protection-property).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "model/protection_order.h"
#include "model/record_diff.h"
#include "model/scales.h"
#include "model/unit_control.h"
#include "protocol/preset_apply.h"
#include "unit-sim/parameter_apply.h"

using namespace orv;

namespace {

constexpr int kOperations = 24;

int sequencesToRun() {
    const char* env = std::getenv("ORVANTA_PROTECTION_SEQUENCES");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 1000;
}

class Session {
  public:
    explicit Session(std::uint32_t seed) : rng_(seed) {}

    // One sequence; the breaches heard beyond what was allowed, as text.
    std::vector<std::string> run() {
        profile_ = randomProfile();
        unit_ = randomRecord(FactoryDefaults(), 12);
        history_ = {unit_};
        for (int i = 0; i < kOperations && problems_.empty(); ++i) step();
        return problems_;
    }

  private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool coin(int percent) { return pick(1, 100) <= percent; }

    ProtectionProfile randomProfile() {
        ProtectionProfile p;
        for (OutputProtection& o : p.outputs) {
            if (!coin(50)) continue;
            o.listed = true;
            if (coin(70)) o.minHighPassHz = scales::stepToHz(pick(60, 200));
            if (coin(40)) o.minSlopeDb = 6 * pick(1, 6);
            if (coin(30)) o.maxLowPassHz = scales::stepToHz(pick(100, 250));
            if (coin(50)) o.maxGainDb = pick(-12, 6);
            if (coin(40)) o.maxLimitDb = pick(-20, 6);
            o.highPassRequired = coin(30);
        }
        return p;
    }

    // One random change of a value a rule looks at, or of what decides who hears it.
    ParamEdit randomEdit(const PresetRecord& rec) {
        const int out = pick(0, kOutputCount - 1), ch = kInputCount + out;
        const CrossoverSettings x = rec.output(out).crossover();
        switch (pick(0, 6)) {
            case 0:
                return ParamEdit::highPass(ch, std::uint16_t(pick(0, 300)),
                                           std::uint8_t(coin(20) ? 0 : pick(1, 20)));
            case 1:
                return ParamEdit::lowPass(ch, std::uint16_t(pick(0, 300)),
                                          std::uint8_t(coin(20) ? 0 : pick(1, 20)));
            case 2:
                return ParamEdit::gain(ch, std::uint16_t(pick(200, 400)));
            case 3: {
                CompSettings c = rec.output(out).comp();
                c.threshold = std::uint16_t(pick(120, 200));
                return ParamEdit::compOf(ch, c);
            }
            case 4:
                return ParamEdit::mute(ch, coin(50));
            case 5: {
                // Link with a neighbour, or stand alone.
                const int other = out == kOutputCount - 1 ? out - 1 : out + 1;
                const auto mask = std::uint16_t(coin(50) ? (1 << out) | (1 << other) : 1 << out);
                return ParamEdit::linkMask(ch, mask);
            }
            default:
                return ParamEdit::highPass(ch, x.lowCutFreq, x.lowCutSlope);
        }
    }

    PresetRecord randomRecord(PresetRecord rec, int changes) {
        for (int i = 0; i < changes; ++i) rec = recordAfter(rec, randomEdit(rec));
        return rec;
    }

    // Judges `edits` from the unit's state as the editor does, then sends them in its order,
    // cut short when the link drops.
    void load(const std::vector<ParamEdit>& edits, bool ordered, const PresetRecord& target) {
        const bool overridden = coin(25);
        if (!protectionWorsened(profile_, unit_, target).empty() && !overridden) return;
        std::vector<ProtectionBreach> tolerated = audibleBreaches(profile_, unit_);
        if (overridden)
            for (const ProtectionBreach& b : audibleBreaches(profile_, target))
                tolerated.push_back(b);
        const std::vector<ParamEdit> order =
            ordered ? protectedOrder(profile_, unit_, edits, target).edits : edits;
        const std::vector<LCmd> commands = editCommands(1, order);
        const std::size_t cut =
            coin(15) ? std::size_t(pick(0, int(commands.size()))) : commands.size();
        for (std::size_t i = 0; i < cut; ++i) {
            sim::applyParameter(unit_, commands[i]);
            for (const ProtectionBreach& b : audibleBreaches(profile_, unit_)) {
                double allowed = 0;
                for (const ProtectionBreach& t : tolerated)
                    if (t.output == b.output && t.rule == b.rule && t.amount > allowed)
                        allowed = t.amount;
                if (b.amount > allowed + 1e-9) problems_.push_back(b.text);
            }
        }
        // A completed load leaves the unit where it was meant to; a dropped one is read back.
        if (cut == commands.size() && !(unit_ == target))
            problems_.push_back("the load did not end where it was meant to");
        history_.push_back(unit_);
    }

    void step() {
        switch (pick(0, 3)) {
            case 0: {  // one edit from a control: judged, and sent alone
                const ParamEdit e = randomEdit(unit_);
                load({e}, false, recordAfter(unit_, e));
                break;
            }
            case 1: {  // a preset file: every value, in the safe order
                const PresetRecord file = randomRecord(unit_, pick(1, 10));
                load(recordEdits(file), true, file);
                break;
            }
            case 2: {  // an A/B switch or several settings at once: what differs
                const PresetRecord to = randomRecord(unit_, pick(1, 6));
                load(recordDiff(unit_, to), true, to);
                break;
            }
            default: {  // undo or redo a whole step: back to an earlier state
                const PresetRecord to = history_[std::size_t(pick(0, int(history_.size()) - 1))];
                load(recordDiff(unit_, to), true, to);
                break;
            }
        }
    }

    std::mt19937 rng_;
    ProtectionProfile profile_;
    PresetRecord unit_;
    std::vector<PresetRecord> history_;
    std::vector<std::string> problems_;
};

}  // namespace

TEST(ProtectionProperty, NoRandomSessionLetsADriverHearWhatItCannotStand) {
    const int sequences = sequencesToRun();
    int failed = 0;
    for (int s = 0; s < sequences; ++s) {
        const std::vector<std::string> problems = Session(std::uint32_t(20261218 + s)).run();
        if (problems.empty()) continue;
        if (++failed <= 5) ADD_FAILURE() << "sequence " << s << ": " << problems.front();
    }
    EXPECT_EQ(failed, 0) << "of " << sequences << " sequences";
    std::printf("%d sequences of %d operations, %d with a driver exposed\n", sequences, kOperations,
                failed);
}
