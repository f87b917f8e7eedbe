// Reads a document's elements with expat.

#include "Kybase/PropertyLists/XMLElements.h"
#include "Support/Ref.h"

#include <expat.h>

#include <climits>

namespace Kybase {

namespace {

struct Reading {
    static Reading& From(void* inReading) { return *static_cast<Reading*>(inReading); }

    void Refuse(const char* inReason)
    {
        refusal = inReason;
        XML_StopParser(parser, XML_FALSE);
    }

    const Owned<XML_Parser, XML_ParserFree> parser { XML_ParserCreate(nullptr) };
    XMLElementReader* reader = nullptr;
    size_t depth = 0;
    const char* refusal = nullptr;
    bool isRefusedByReader = false;
};

void OpenElement(void* ioReading, const char* inName, const char** inAttributes)
{
    Reading& reading = Reading::From(ioReading);
    // The root does not count.
    if (++reading.depth > kDeepestNesting + 1)
        return reading.Refuse("elements are nested too deeply");
    if (!reading.reader->Open(inName, inAttributes)) {
        reading.isRefusedByReader = true;
        XML_StopParser(reading.parser, XML_FALSE);
    }
}

void CloseElement(void* ioReading, const char*)
{
    Reading& reading = Reading::From(ioReading);
    --reading.depth;
    if (!reading.reader->Close()) {
        reading.isRefusedByReader = true;
        XML_StopParser(reading.parser, XML_FALSE);
    }
}

void AddText(void* ioReading, const char* inText, int inLength)
{
    Reading::From(ioReading).reader->AddText({ inText, static_cast<size_t>(inLength) });
}

void RefuseEntity(
    void* ioReading, const char*, int, const char*, int, const char*, const char*, const char*, const char*)
{
    Reading::From(ioReading).Refuse("entities may not be declared");
}

}

bool ReadXMLElements(std::span<const UInt8> inBytes, XMLElementReader& ioReader, std::string& outError)
{
    Reading reading;
    reading.reader = &ioReader;
    if (reading.parser == nullptr || inBytes.size() > INT_MAX) {
        outError = "the document is too large";
        return false;
    }
    XML_SetUserData(reading.parser, &reading);
    XML_SetElementHandler(reading.parser, OpenElement, CloseElement);
    XML_SetCharacterDataHandler(reading.parser, AddText);
    XML_SetEntityDeclHandler(reading.parser, RefuseEntity);
    if (XML_Parse(reading.parser, reinterpret_cast<const char*>(inBytes.data()), inBytes.size(), XML_TRUE)
        == XML_STATUS_OK)
        return true;
    if (reading.isRefusedByReader)
        return false;

    const char* reason =
        reading.refusal != nullptr ? reading.refusal : XML_ErrorString(XML_GetErrorCode(reading.parser));
    outError = "line " + std::to_string(XML_GetCurrentLineNumber(reading.parser)) + ": " + reason;
    return false;
}

}
