#pragma once
// The curves of one channel: 27 filter sections, the channel sum, and the markers, parameter
// box and overlay curves it places on its plot control. Which slot holds what, and the marker
// kinds, are curve_layout's table; this class only computes and hands the curves on.

#include <array>
#include <memory>

#include "curve_layout/curve_layout.h"
#include "dsp/filter_section.h"
#include "dsp/plot_canvas.h"

namespace orv {

class Plot {
  public:
    // Every section starts as a 0 dB high shelf at 1 kHz, Q 0.4: flat in either mode.
    explicit Plot(PlotCanvas& drawer);

    // Stores the mode in the plot and every section; the caller re-evaluates what it shows.
    void SetPhaseMode(bool phase);
    bool PhaseMode() const { return phaseMode_; }

    // Store, design and evaluate. SetSection leaves ProtoA/ProtoB as they are.
    // A slot outside 0..26 is ignored.
    void SetSection(int slot, double gainDb, double freqHz, double q, int code);
    void SetPrototypeSection(int slot, double gainDb, double freqHz, double q, int code,
                             float protoA, float protoB);

    // The whole high-pass (slot 10) or low-pass (slot 11) filter for slope entry 0..20 at fcHz,
    // and its marker at 0 dB. Entries outside 0..20 are drawn as bypassed.
    void BuildCrossover(bool highPass, int slopeEntry, double fcHz);

    // Slot 12 = sum of slots 0..11 (phase wrapped into -18..18), drawn as plot 12 in the
    // channel's colour (0 InA, 1 InB, 2..7 Out1..Out6).
    void SumChannel(int channel);

    // Marker of a slot at value y, with the slot's parameters for the show-all texts.
    void ShowBlock(int slot, double y, int kind);
    // Parameter box and fill of a slot, or (show false) no box and fill at all.
    void ShowBlockParameters(int typeIndex, int slot, double gainDb, double q, bool show);

    void ShowOverlay(int slot, Rgb colour);
    void HideOverlay(int slot);
    // Copies another plot's slot response (the overlay and overview copies of a channel sum).
    void CopyResponse(int slot, const Plot& source, int sourceSlot);

    // Slots outside 0..26 answer slot 0.
    const FilterSection& Section(int slot) const;
    PlotCanvas& Drawer() const { return drawer_; }

  private:
    static constexpr int kCount = curve_layout::kSlotCount;
    static bool validSlot(int slot) { return slot >= 0 && slot < kCount; }
    // The slot's own section, made (flat, in the plot's mode) when first written.
    FilterSection& writable(int slot);
    // False when the code has no design of its own.
    bool designAndEvaluate(FilterSection& s);
    void buildWorkSections(bool highPass, int row, double fcHz);

    PlotCanvas& drawer_;
    bool phaseMode_ = false;
    // Slots whose response already belongs to their stored parameters in the current mode.
    std::array<bool, kCount> fresh_{};
    // What each crossover (0 high-pass, 1 low-pass) was last built from.
    struct CrossoverKey {
        bool valid = false;
        int row = 0;
        double fcHz = 0.0;
    };
    std::array<CrossoverKey, 2> crossovers_{};
    // A slot nobody has written holds no section of its own and reads as the flat start
    // section: most slots of most plots stay flat, and each section carries a whole response.
    std::array<std::unique_ptr<FilterSection>, kCount> sections_;
    // The last successful design: a section with an unknown code is evaluated with it.
    Biquad scratch_;
};

// Phase sum wrap of the channel sum: at most two turns back into -18..18.
double WrapPhaseSum(double s);

}  // namespace orv
