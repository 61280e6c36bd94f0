/*
 * Stands in for a screen in the plot tests by storing the arguments of each drawing call in public
 * fields. Curves and blocks are kept by number and a later call for the same number overwrites the
 * earlier one, so a test sees the latest state and not the sequence of calls.
 */
#pragma once
// A PlotCanvas that remembers what it was asked to draw.

#include <map>
#include <vector>

#include "dsp/plot_canvas.h"

namespace orv::test {

struct RecordingCanvas : PlotCanvas {
    struct Curve {
        std::vector<double> y;
        Rgb colour;
    };
    struct Block {
        double y = 0, x = 0;
        Rgb colour;
        int kind = -1;
        double freqHz = 0, gainDb = 0, q = 0;
        int code = -1;
    };
    struct Param {
        int kind = -1;
        double y = 0, x = 0;
        float freqHz = 0;
        double q = 0;
        Rgb colour;
    };

    std::map<int, Curve> curves;
    std::map<int, Block> blocks;
    Param param;
    std::vector<double> fill;
    int fillKind = -1;
    bool curveDisplay = false;

    void FFTDraw(const double* y, int count, int plotNumber, Rgb colour, int) override {
        // Copies the samples, because y points into memory the caller may reuse.
        curves[plotNumber] = {std::vector<double>(y, y + count), colour};
    }
    bool RemovePlot(int plotNumber) override { return curves.erase(plotNumber) > 0; }
    void DrawBlock(double y, double x, Rgb colour, int slot, bool, int kind) override {
        // DrawBlock and SetBlockParameter fill different fields of one entry. Whichever comes
        // first creates it, and code or kind stays -1 until its call arrives.
        Block& b = blocks[slot];
        b.y = y;
        b.x = x;
        b.colour = colour;
        b.kind = kind;
    }
    void SetBlockParameter(int slot, double freqHz, double gainDb, double q, int code) override {
        Block& b = blocks[slot];
        b.freqHz = freqHz;
        b.gainDb = gainDb;
        b.q = q;
        b.code = code;
    }
    void DrawParam(int kind, double y, double x, float freqHz, double q, Rgb colour) override {
        param = {kind, y, x, freqHz, q, colour};
    }
    void DrawCurveFill(int kind, const double* values, int count) override {
        fillKind = kind;
        fill.assign(values, values + count);
    }
    void SetCurveDisplay(bool on) override { curveDisplay = on; }
};

}  // namespace orv::test
