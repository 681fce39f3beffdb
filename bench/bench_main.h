#pragma once
// The main of a benchmark program: benchmarks that build windows or
// pictures need a Qt application object (drawn off screen).
#include <QtGlobal>
#include <benchmark/benchmark.h>

#define SL_BENCHMARK_MAIN(AppType)                                                                 \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
        AppType app(argc, argv);                                                                   \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
