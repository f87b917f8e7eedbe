// Reading an XML document, element by element.

#include "Kybase/PropertyLists/XMLTree.h"
#include "Support/KyValues.h"

#include <Platform/KyXML.h>

#include <expat.h>

namespace {

struct Reading {
    struct Text {
        std::string characters;
        bool isBlank = true;
    };

    XML_Parser parser;
    const KyXMLCallBacks& callBacks;
    void* info;
    std::vector<Text> open {};
    bool isInCDATA = false;
};

Reading& ReadingOf(void* inUserData)
{
    return *static_cast<Reading*>(inUserData);
}

void BeginElement(void* inUserData, const XML_Char* inName, const XML_Char** inAttributes)
{
    Reading& reading = ReadingOf(inUserData);
    const auto attributes = MakeMutableDictionary();
    for (; *inAttributes != nullptr; inAttributes += 2)
        KyDictionarySetValue(attributes, MakeString(inAttributes[0]), MakeString(inAttributes[1]));
    reading.open.emplace_back();
    reading.callBacks.beginElement(MakeString(inName), attributes, reading.info);
    if (reading.open.size() > Kybase::kDeepestNesting)
        XML_StopParser(reading.parser, XML_FALSE);
}

void EndElement(void* inUserData, const XML_Char*)
{
    Reading& reading = ReadingOf(inUserData);
    const Reading::Text& text = reading.open.back();
    reading.callBacks.endElement(text.isBlank ? nullptr : MakeString(text.characters).Get(), reading.info);
    reading.open.pop_back();
}

void AddText(void* inUserData, const XML_Char* inCharacters, int inLength)
{
    Reading& reading = ReadingOf(inUserData);
    if (reading.isInCDATA || reading.open.empty())
        return;
    const std::string_view piece(inCharacters, static_cast<size_t>(inLength));
    const bool isReference = inLength == 1 && XML_GetCurrentByteCount(reading.parser) >= int { sizeof("&#9;") - 1 };
    reading.open.back().characters += piece;
    if (isReference || piece.find_first_not_of(" \t\r\n") != piece.npos)
        reading.open.back().isBlank = false;
}

}

Boolean KyXMLParseData(KyDataRef inData, const KyXMLCallBacks* inCallBacks, void* inInfo)
{
    const Owned<XML_Parser, XML_ParserFree> parser(XML_ParserCreate(nullptr));
    if (inData == nullptr || parser == nullptr)
        return false;
    Reading reading { parser, *inCallBacks, inInfo };
    XML_SetUserData(parser, &reading);
    XML_SetElementHandler(parser, BeginElement, EndElement);
    XML_SetCharacterDataHandler(parser, AddText);
    XML_SetCdataSectionHandler(
        parser, [](void* inUserData) { ReadingOf(inUserData).isInCDATA = true; },
        [](void* inUserData) { ReadingOf(inUserData).isInCDATA = false; });
    XML_SetEntityDeclHandler(
        parser, [](void* inUserData, auto...) { XML_StopParser(ReadingOf(inUserData).parser, XML_FALSE); });

    const auto* bytes = reinterpret_cast<const char*>(KyDataGetBytePtr(inData));
    const bool isWhole = XML_Parse(parser, bytes, static_cast<int>(KyDataGetLength(inData)), XML_TRUE) == XML_STATUS_OK;
    while (!reading.open.empty())
        EndElement(&reading, nullptr);
    return isWhole;
}
