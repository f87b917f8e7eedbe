// Collects the debug assertion's reports for as long as it lives.
#pragma once

#include <Platform/Debug.h>

#include <algorithm>
#include <string>
#include <vector>

class ReportLog {
public:
    struct Report {
        std::string text;
        std::string label;
        std::string file;
        OSStatus status;
        std::string message;
    };

    ReportLog() { InstallDebugAssertOutputHandler(Record, this); }
    ReportLog(const ReportLog&) = delete;
    ~ReportLog() { InstallDebugAssertOutputHandler(nullptr, nullptr); }

    const std::vector<Report>& Reports() const { return fReports; }
    bool HasLabel(const std::string& inLabel) const
    {
        return std::ranges::count(fReports, inLabel, &Report::label) > 0;
    }

private:
    static void Record(const DebugAssertInfo* inInfo, void* inLog)
    {
        static_cast<ReportLog*>(inLog)->fReports.push_back({ inInfo->text, inInfo->label ? inInfo->label : "",
            inInfo->file, inInfo->status, inInfo->message ? inInfo->message : "" });
    }

    std::vector<Report> fReports;
};
