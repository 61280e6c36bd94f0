#pragma once
// The main() of every benchmark program: the Qt application the measured code needs (`App`),
// then Google Benchmark with the program's arguments.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

namespace orv::bench {

// `offscreen`: programs that draw or lay out text need the GUI side of Qt, never a window.
template <class App>
int runBenchmarks(int argc, char** argv, bool offscreen = false) {
    if (offscreen) qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace orv::bench
