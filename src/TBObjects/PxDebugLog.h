// The indenting text writer that objects describe themselves into.
#pragma once

#include <Platform/KyBase.h>

#include <string_view>

class PxDebugLog {
public:
    /// Writes a title line, and indents what follows for as long as it lives.
    class [[nodiscard]] Section {
    public:
        Section(PxDebugLog& ioLog, const char* inTitle);
        Section(const Section&) = delete;
        ~Section() { fLog.DecrementIndent(); }

    private:
        PxDebugLog& fLog;
    };

    PxDebugLog() = default;

    /// Writes to an open file, which stays the caller's, in place of standard output.
    explicit PxDebugLog(SInt16 inRefNum)
        : fRefNum(inRefNum)
    {
    }

    [[gnu::format(printf, 2, 3)]] void Write(const char* inFormat, ...);
    void Write(KyStringRef inString);

    /// Writes a line with the name in a column of its own.
    [[gnu::format(printf, 3, 4)]] void WriteProperty(const char* inName, const char* inFormat, ...);

    void IncrementIndent() { ++fIndent; }
    void DecrementIndent() { --fIndent; }
    void WriteIndent();

    /// Writes the characters as they are, without indenting them.
    void WriteChars(std::string_view inChars);

private:
    static constexpr SInt16 kStandardOutput = -1;

    void WriteLines(std::string_view inText);

    UInt16 fIndent = 0;
    SInt16 fRefNum = kStandardOutput;
    bool fAtLineStart = true;
};
