// Reads a document's elements with expat.

#include "Kybase/PropertyLists/XMLElements.h"
#include "Support/Ref.h"

#include <expat.h>

#include <climits>
#include <new>

namespace Kybase {

namespace {

// The state of one parse, which expat hands back to each handler as its user data. Handlers cannot
// return a failure to expat, so they record it here and stop the parser, and ReadXMLElements sorts
// out the flags afterwards.
struct Reading {
    static Reading& From(void* inReading) { return *static_cast<Reading*>(inReading); }

    void Refuse(const char* inReason)
    {
        // Only the pointer is kept, so the reason must outlive the parse, as the literals passed
        // here do.
        refusal = inReason;
        Stop();
    }

    void Stop()
    {
        isStopped = true;
        // XML_FALSE makes the stop final: XML_Parse then returns an error rather than a suspended
        // parse.
        XML_StopParser(parser, XML_FALSE);
    }

    /// Tells the reader of the document, unless it is already stopped: expat may still call after a stop, as with the
    /// end of an empty element. Nothing is thrown through expat; running out of memory stops it, and is thrown once it
    /// has returned.
    template<typename Tell>
    void TellReader(Tell inTell)
    {
        if (isStopped)
            return;
        try {
            if (!inTell(*reader)) {
                isRefusedByReader = true;
                Stop();
            }
        } catch (const std::bad_alloc&) {
            isOutOfMemory = true;
            Stop();
        }
    }

    const Owned<XML_Parser, XML_ParserFree> parser { XML_ParserCreate(nullptr) };
    XMLElementReader* reader = nullptr;
    size_t depth = 0;
    const char* refusal = nullptr;
    bool isStopped = false;
    bool isRefusedByReader = false;
    bool isOutOfMemory = false;
};

void OpenElement(void* ioReading, const char* inName, const char** inAttributes)
{
    Reading& reading = Reading::From(ioReading);
    // The root does not count.
    if (++reading.depth > kDeepestNesting + 1)
        return reading.Refuse("elements are nested too deeply");
    reading.TellReader([&](XMLElementReader& ioReader) { return ioReader.Open(inName, inAttributes); });
}

void CloseElement(void* ioReading, const char*)
{
    Reading& reading = Reading::From(ioReading);
    // Matches the increment in OpenElement, which comes before its depth check, so the count stays
    // balanced even for an empty element that was refused.
    --reading.depth;
    reading.TellReader([](XMLElementReader& ioReader) { return ioReader.Close(); });
}

// Expat's text has no terminating null, and one run of text may be split over several calls.
void AddText(void* ioReading, const char* inText, int inLength)
{
    Reading::From(ioReading).TellReader([&](XMLElementReader& ioReader) {
        ioReader.AddText({ inText, static_cast<size_t>(inLength) });
        return true;
    });
}

// Declarations come before the root element, so stopping here means that no declared entity is
// expanded in the content. Predefined ones such as &amp; need no declaration and still work.
void RefuseEntity(
    void* ioReading, const char*, int, const char*, int, const char*, const char*, const char*, const char*)
{
    Reading::From(ioReading).Refuse("entities may not be declared");
}

enum class ByteOrder {
    kNone,
    kBigEndian,
    kLittleEndian
};

/// The byte order of a UTF-16 document, as expat finds it: a byte-order mark, or a first character in two bytes one of
/// which is zero.
ByteOrder UTF16OrderOf(std::span<const UInt8> inBytes)
{
    if (inBytes.size() < 2)
        return ByteOrder::kNone;
    // Without a mark, a leading "<" shows the order: 00 3C is big-endian, 3C 00 little-endian.
    if ((inBytes[0] == 0xFE && inBytes[1] == 0xFF) || (inBytes[0] == 0 && inBytes[1] != 0))
        return ByteOrder::kBigEndian;
    if ((inBytes[0] == 0xFF && inBytes[1] == 0xFE) || (inBytes[0] != 0 && inBytes[1] == 0))
        return ByteOrder::kLittleEndian;
    return ByteOrder::kNone;
}

// The top six bits tell the kind of unit: 0xD83D masks to 0xD800, a high surrogate, and 0xDE00 to
// 0xDC00, a low one.
constexpr UInt16 kSurrogateMask = 0xFC00;
constexpr UInt16 kHighSurrogate = 0xD800;
constexpr UInt16 kLowSurrogate = 0xDC00;

}

bool IsUTF16WithUnpairedSurrogate(std::span<const UInt8> inBytes)
{
    const ByteOrder order = UTF16OrderOf(inBytes);
    if (order == ByteOrder::kNone)
        return false;
    const auto unitAt = [&](size_t inAt) {
        return order == ByteOrder::kBigEndian ? UInt16(inBytes[inAt] << 8 | inBytes[inAt + 1])
                                              : UInt16(inBytes[inAt + 1] << 8 | inBytes[inAt]);
    };
    bool isAfterHigh = false;
    for (size_t at = 0; at + 1 < inBytes.size(); at += 2) {
        const UInt16 kind = unitAt(at) & kSurrogateMask;
        // A low surrogate must come exactly when the unit before it was a high one. D83D DE00
        // passes; D83D 0041 fails at the second unit, and a low surrogate on its own fails at
        // once.
        if (isAfterHigh != (kind == kLowSurrogate))
            return true;
        isAfterHigh = kind == kHighSurrogate;
    }
    // A high surrogate as the last unit has nothing to pair with.
    return isAfterHigh;
}

bool ReadXMLElements(std::span<const UInt8> inBytes, XMLElementReader& ioReader, std::string& outError)
{
    Reading reading;
    reading.reader = &ioReader;
    if (reading.parser == nullptr)
        throw std::bad_alloc();
    // XML_Parse takes the length as an int.
    if (inBytes.size() > INT_MAX) {
        outError = "the document is too large";
        return false;
    }
    if (IsUTF16WithUnpairedSurrogate(inBytes)) {
        outError = "a surrogate in UTF-16 text is not one of a pair";
        return false;
    }
    XML_SetUserData(reading.parser, &reading);
    XML_SetElementHandler(reading.parser, OpenElement, CloseElement);
    XML_SetCharacterDataHandler(reading.parser, AddText);
    XML_SetEntityDeclHandler(reading.parser, RefuseEntity);
    const bool isWhole =
        XML_Parse(reading.parser, reinterpret_cast<const char*>(inBytes.data()), inBytes.size(), XML_TRUE)
        == XML_STATUS_OK;
    // Tested before the result, because a shortage also makes the parse fail and would otherwise
    // be reported as a fault in the document.
    if (reading.isOutOfMemory || XML_GetErrorCode(reading.parser) == XML_ERROR_NO_MEMORY)
        throw std::bad_alloc();
    if (isWhole)
        return true;
    // The reason stays empty, which is how the caller tells the reader's refusal from an error in
    // the XML.
    if (reading.isRefusedByReader)
        return false;

    // After a stop, expat's own error says only that parsing was aborted, so a recorded refusal
    // comes first.
    const char* reason =
        reading.refusal != nullptr ? reading.refusal : XML_ErrorString(XML_GetErrorCode(reading.parser));
    outError = "line " + std::to_string(XML_GetCurrentLineNumber(reading.parser)) + ": " + reason;
    return false;
}

}
