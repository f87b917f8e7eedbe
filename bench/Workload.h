// What the workloads share. Each lives in a file of its own and registers itself:
//
//     static const Workload sWorkload("name", Run);
#pragma once

#include <Plexa/Plexa.h>

#include <functional>
#include <string>

struct Workload {
    Workload(const char* inName, void (*inRun)());
};

/// Does the work once to warm up and five times for the record, and prints the median in microseconds per unit.
void Report(int inUnits, const std::function<void()>& inWork);

/// How many times Report does the work.
constexpr int kRuns = 6;

/// Ends the process with a failure unless the work was really done.
void Require(bool inHolds, const char* inWhat);

/// Draws what the window needs and waits until the display shows it.
void Present(WindowRef inWindow);

/// A count, times the number that follows the workload's name on the command line: to see how the cost grows.
int Scaled(int inCount);

/// A word and a number, for as long as the expression lasts.
class NumberedTitle {
public:
    NumberedTitle(const std::string& inWord, int inNumber)
        : fString(KyStringCreateWithCString(
            nullptr, (inWord + ' ' + std::to_string(inNumber)).c_str(), kKyStringEncodingUTF8))
    {
    }
    NumberedTitle(const NumberedTitle&) = delete;
    ~NumberedTitle() { KyRelease(fString); }

    operator KyStringRef() const { return fString; }

private:
    KyStringRef fString;
};
