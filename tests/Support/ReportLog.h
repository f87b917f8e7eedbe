// Collects the debug assertion's reports for as long as it lives.
#pragma once

#include <Platform/Debug.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>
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

    /// Fails the test for every report whose text, message or label is none of these. A text that many places
    /// report is named with its file: "src/Folder/File.cpp: text".
    void ExpectOnly(std::span<const char* const> inExpected) const
    {
        ExpectOnly(inExpected, [](std::size_t) { return false; });
    }

    /// As above, and a report is also expected where the test's judge, given its place among the reports, says so:
    /// a report that is expected only in the company of others.
    void ExpectOnly(std::span<const char* const> inExpected, const std::function<bool(std::size_t)>& inJudge) const
    {
        for (std::size_t index = 0; index < fReports.size(); ++index) {
            const Report& report = fReports[index];
            const auto names = [&](const char* inName) {
                return report.text == inName || report.message == inName || report.label == inName
                    || report.file + ": " + report.text == inName;
            };
            if (std::ranges::none_of(inExpected, names) && !inJudge(index))
                ADD_FAILURE() << report.label << ": " << report.text << " " << report.message << " (" << report.file
                              << ")";
        }
    }

private:
    static void Record(const DebugAssertInfo* inInfo, void* inLog)
    {
        static_cast<ReportLog*>(inLog)->fReports.push_back({ inInfo->text ? inInfo->text : "",
            inInfo->label ? inInfo->label : "", inInfo->file, inInfo->status, inInfo->message ? inInfo->message : "" });
    }

    std::vector<Report> fReports;
};
