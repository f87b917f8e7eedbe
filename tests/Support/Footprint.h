// Measures how much memory work takes at its peak, for the checks that a reader's memory grows no faster than its
// input. The sanitizers keep freed memory aside, so under them the figures say nothing and the checks skip.
#pragma once

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace footprint_detail {

/// A line of the process's status, in kilobytes ("VmRSS", "VmHWM"); 0 when there is none.
inline size_t StatusKilobytes(const char* inField)
{
    std::ifstream status("/proc/self/status");
    const size_t length = std::strlen(inField);
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, length, inField) == 0 && line.size() > length && line[length] == ':')
            return std::stoul(line.substr(length + 1));
    }
    return 0;
}

inline bool ResetPeak()
{
    std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (file == nullptr)
        return false;
    const bool written = std::fputs("5", file) >= 0;
    return std::fclose(file) == 0 && written;
}

}

/// The bytes by which the process's resident memory rose at its highest while the work ran.
template<typename Work>
size_t PeakBytesOf(Work&& ioWork)
{
    using namespace footprint_detail;
    ResetPeak();
    const size_t before = StatusKilobytes("VmRSS");
    ioWork();
    const size_t peak = StatusKilobytes("VmHWM");
    return peak > before ? (peak - before) * 1024 : 0;
}

/// Whether peak memory can be measured here: the kernel lets a process reset its peak, and no sanitizer's allocator
/// stands in for the system's.
inline bool CanMeasureFootprint()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#else
    return footprint_detail::ResetPeak();
#endif
}
