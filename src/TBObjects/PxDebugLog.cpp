// The indenting text writer that objects describe themselves into.

#include "TBObjects/PxDebugLog.h"

#include "Support/KyValues.h"

#include <Platform/Files.h>

#include <cstdarg>
#include <cstdio>

namespace {

std::string Formatted(const char* inFormat, va_list inArguments)
{
    va_list again;
    // The first pass consumes inArguments just to measure the text, so the second pass needs its
    // own copy.
    va_copy(again, inArguments);
    // A formatting error gives a negative length, which becomes an empty string.
    std::string text(std::max(std::vsnprintf(nullptr, 0, inFormat, inArguments), 0), '\0');
    // The extra byte is the string's own terminator, which vsnprintf overwrites with another null.
    std::vsnprintf(text.data(), text.size() + 1, inFormat, again);
    va_end(again);
    return text;
}

}

PxDebugLog::Section::Section(PxDebugLog& ioLog, const char* inTitle)
    : fLog(ioLog)
{
    fLog.Write("%s\n", inTitle);
    // Raised only after the title is written, so the title stays at the outer level.
    fLog.IncrementIndent();
}

void PxDebugLog::Write(const char* inFormat, ...)
{
    va_list arguments;
    va_start(arguments, inFormat);
    WriteLines(Formatted(inFormat, arguments));
    va_end(arguments);
}

void PxDebugLog::Write(KyStringRef inString)
{
    WriteLines(ToStdString(inString, kKyStringEncodingRoman));
}

void PxDebugLog::WriteProperty(const char* inName, const char* inFormat, ...)
{
    va_list arguments;
    va_start(arguments, inFormat);
    // Names over 20 characters aren't cut; they push the colon right.
    Write("%-20s: %s\n", inName, Formatted(inFormat, arguments).c_str());
    va_end(arguments);
}

void PxDebugLog::WriteIndent()
{
    for (UInt16 level = 0; level < fIndent; ++level)
        WriteChars("    ");
}

void PxDebugLog::WriteChars(std::string_view inChars)
{
    if (fRefNum == kStandardOutput) {
        std::fwrite(inChars.data(), 1, inChars.size(), stdout);
        return;
    }
    auto count = static_cast<SInt32>(inChars.size());
    FSWrite(fRefNum, &count, inChars.data());
}

// At indent 1, "a\n\nb" comes out as "    a", an empty line without spaces, then "    b" left
// open, so the next call continues that line unindented.
void PxDebugLog::WriteLines(std::string_view inText)
{
    while (!inText.empty()) {
        const size_t end = inText.find('\n');
        // Without a newline, npos takes all the remaining text.
        const std::string_view line = inText.substr(0, end != std::string_view::npos ? end + 1 : end);
        if (fAtLineStart && end != 0)
            WriteIndent();
        WriteChars(line);
        fAtLineStart = line.back() == '\n';
        inText.remove_prefix(line.size());
    }
}
