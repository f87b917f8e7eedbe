// plexa-bench WORKLOAD [SCALE]: times one workload through the public interface.

#include "Workload.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Workloads register themselves by name while static objects are constructed, before main looks up
// the name on the command line. main sets the scale first, since workloads read it through Scaled,
// and the workload then hands its work to Report, which prints the median time per unit in
// microseconds. A failed Require ends the process with EXIT_FAILURE, whereas an unknown name lists
// the choices and returns 3.
constexpr int kNotOffered = 3;

double gScale = 1;

std::map<std::string, void (*)()>& Workloads()
{
    // Constructed on first use, because a workload in another source file may register before this
    // file's own statics are ready.
    static std::map<std::string, void (*)()> sWorkloads;
    return sWorkloads;
}

}

Workload::Workload(const char* inName, void (*inRun)())
{
    Workloads()[inName] = inRun;
}

void Report(int inUnits, const std::function<void()>& inWork)
{
    // An untimed pass first, so the work runs kRuns times and kRuns - 1 of them are timed.
    inWork();
    std::vector<double> times;
    for (int run = 1; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        inWork();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count() / inUnits);
    }
    std::ranges::sort(times);
    std::printf("%.4f\n", times[times.size() / 2]);
}

void Present(WindowRef inWindow)
{
    PxViewRender(PxViewGetRoot(inWindow));
    PxWindowFlush(inWindow);
    DwSSynchronizeDisplay();
}

int Scaled(int inCount)
{
    return static_cast<int>(inCount * gScale);
}

void Require(bool inHolds, const char* inWhat)
{
    if (inHolds)
        return;
    std::fprintf(stderr, "the workload did not do its work: %s\n", inWhat);
    std::exit(EXIT_FAILURE);
}

int main(int argc, char** argv)
{
    const auto workload = Workloads().find(argc > 1 ? argv[1] : "");
    if (workload != Workloads().end()) {
        gScale = argc > 2 ? std::atof(argv[2]) : 1;
        workload->second();
        return EXIT_SUCCESS;
    }
    std::fprintf(stderr, "usage: plexa-bench WORKLOAD [SCALE], one of:");
    for (const auto& [name, run] : Workloads())
        std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return kNotOffered;
}
