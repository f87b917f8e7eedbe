// What the workloads share. Each lives in a file of its own and registers itself:
//
//     static const Workload sWorkload("name", Run);
#pragma once

#include <Plexa/Plexa.h>

#include <functional>

struct Workload {
    Workload(const char* inName, void (*inRun)());
};

/// Does the work once to warm up and five times for the record, and prints the median in microseconds per unit.
void Report(int inUnits, const std::function<void()>& inWork);

/// How many times Report does the work.
constexpr int kRuns = 6;

/// Ends the process with a failure unless the work was really done.
void Require(bool inHolds, const char* inWhat);
