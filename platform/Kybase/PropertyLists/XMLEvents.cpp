// Reading an XML document, element by element.

#include "Kybase/Objects.h"
#include "Kybase/PropertyLists/XMLElements.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"

#include <Platform/KyXML.h>

// The parser is built to read document-type declarations; the calls that limit their entities are declared only where
// that is said.
#define XML_DTD 1
#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>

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
    /// What a handler threw. It stopped the parser, and the reading throws it once the parser has returned.
    std::exception_ptr failure {};
};

// The parser refuses references to the control characters that XML 1.0 leaves out, which the toolbox's own files
// write (the escape character among them). Before parsing they become references to private-use characters, which
// the text then turns back.
constexpr char32_t kControlStandIn = 0xF0000;
constexpr std::string_view kStandInLead = "\xF3\xB0\x80"; ///< The first bytes of the stand-ins in UTF-8.
constexpr UInt8 kStandInTrail = 0x80;
/// The bytes handed to the parser first, and the most at a time. Each piece is twice the one before: the parser scans
/// a token that runs on past a piece again from its start when the next one comes, so a token as long as the whole
/// document is scanned a few times over in all, not once for each piece.
constexpr size_t kFirstPieceBytes = 64 * 1024;
constexpr size_t kLargestPieceBytes = 1 << 30;
/// How many times its own size a document may become with its entities replaced, once it has become this many bytes.
constexpr float kLargestEntityAmplification = 100;
constexpr unsigned long long kBytesBeforeAmplificationCounts = 8 << 20;

bool IsRefusedControl(unsigned long inCharacter)
{
    return inCharacter >= 1 && inCharacter < 0x20 && inCharacter != '\t' && inCharacter != '\n' && inCharacter != '\r';
}

/// The text with those references stood in, or nothing when it holds none, so that a document is copied only then.
std::optional<std::string> WithControlsStoodIn(std::string_view inText)
{
    std::optional<std::string> text;
    size_t done = 0;
    for (size_t at = inText.find("&#"); at != inText.npos; at = inText.find("&#", at + 2)) {
        const bool isHex = at + 2 < inText.size() && inText[at + 2] == 'x';
        const size_t digits = at + 2 + (isHex ? 1 : 0);
        const size_t end = inText.find(';', digits);
        if (end == inText.npos || end == digits || end - digits > 8)
            continue;
        const std::string number(inText.substr(digits, end - digits));
        if (number.find_first_not_of(isHex ? "0123456789abcdefABCDEF" : "0123456789") != number.npos)
            continue;
        const unsigned long character = std::stoul(number, nullptr, isHex ? 16 : 10);
        if (!IsRefusedControl(character))
            continue;
        if (!text)
            text.emplace().reserve(inText.size());
        text->append(inText.substr(done, at - done));
        *text += "&#" + std::to_string(kControlStandIn + character) + ";";
        done = end + 1;
    }
    if (text)
        text->append(inText.substr(done));
    return text;
}

void ControlsBack(std::string& ioText)
{
    for (size_t at = ioText.find(kStandInLead); at != ioText.npos; at = ioText.find(kStandInLead, at + 1)) {
        const size_t trail = at + kStandInLead.size();
        if (trail < ioText.size() && IsRefusedControl(static_cast<UInt8>(ioText[trail]) - kStandInTrail))
            ioText.replace(
                at, kStandInLead.size() + 1, 1, static_cast<char>(static_cast<UInt8>(ioText[trail]) - kStandInTrail));
    }
}

/// The text as a string, or a throw: a name or a text that memory was too short for must not reach a callback as none.
Ref<KyStringRef> StringOf(std::string_view inText)
{
    return Kybase::Made(MakeString(inText).Leak());
}

Reading& ReadingOf(void* inUserData)
{
    return *static_cast<Reading*>(inUserData);
}

/// Runs a handler's work, which no exception may leave through the parser: the first stops the parser and is kept,
/// and a handler that the parser still calls after that does nothing.
template<typename Work>
void Handle(void* inUserData, Work inWork)
{
    Reading& reading = ReadingOf(inUserData);
    if (reading.failure != nullptr)
        return;
    try {
        inWork(reading);
    } catch (...) {
        reading.failure = std::current_exception();
        XML_StopParser(reading.parser, XML_FALSE);
    }
}

void CloseElement(Reading& ioReading)
{
    Reading::Text& text = ioReading.open.back();
    ControlsBack(text.characters);
    ioReading.callBacks.endElement(text.isBlank ? nullptr : StringOf(text.characters).Get(), ioReading.info);
    ioReading.open.pop_back();
}

void BeginElement(void* inUserData, const XML_Char* inName, const XML_Char** inAttributes)
{
    Handle(inUserData, [&](Reading& ioReading) {
        const auto attributes = Kybase::Made(MakeMutableDictionary().Leak());
        for (; *inAttributes != nullptr; inAttributes += 2)
            Kybase::SetOrThrow(attributes, StringOf(inAttributes[0]), StringOf(inAttributes[1]));
        ioReading.open.emplace_back();
        ioReading.callBacks.beginElement(StringOf(inName), attributes, ioReading.info);
        if (ioReading.open.size() > Kybase::kDeepestNesting)
            XML_StopParser(ioReading.parser, XML_FALSE);
    });
}

void EndElement(void* inUserData, const XML_Char*)
{
    Handle(inUserData, CloseElement);
}

void AddText(void* inUserData, const XML_Char* inCharacters, int inLength)
{
    Handle(inUserData, [&](Reading& ioReading) {
        if (ioReading.isInCDATA || ioReading.open.empty())
            return;
        const std::string_view piece(inCharacters, static_cast<size_t>(inLength));
        const bool isReference =
            inLength == 1 && XML_GetCurrentByteCount(ioReading.parser) >= int { sizeof("&#9;") - 1 };
        ioReading.open.back().characters += piece;
        if (isReference || piece.find_first_not_of(" \t\r\n") != piece.npos)
            ioReading.open.back().isBlank = false;
    });
}

}

Boolean KyXMLParseData(KyDataRef inData, const KyXMLCallBacks* inCallBacks, void* inInfo)
try {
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
    // Declared entities are replaced by their text, but a document may not grow by them far beyond its own size.
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, kLargestEntityAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, kBytesBeforeAmplificationCounts);

    const std::string_view document(
        reinterpret_cast<const char*>(KyDataGetBytePtr(inData)), static_cast<size_t>(KyDataGetLength(inData)));
    if (Kybase::IsUTF16WithUnpairedSurrogate({ KyDataGetBytePtr(inData), document.size() }))
        return false;
    const std::optional<std::string> stoodIn = WithControlsStoodIn(document);
    const std::string_view bytes = stoodIn ? std::string_view(*stoodIn) : document;
    // Fed in pieces, the parser keeps no copy of the whole document, and a piece's length always fits its count.
    bool isWhole = true;
    for (size_t at = 0, piece = kFirstPieceBytes; isWhole; piece = std::min(piece * 2, kLargestPieceBytes)) {
        const size_t length = std::min(piece, bytes.size() - at);
        const bool isFinal = at + length == bytes.size();
        isWhole = XML_Parse(parser, bytes.data() + at, static_cast<int>(length), isFinal) == XML_STATUS_OK;
        if (isFinal)
            break;
        at += length;
    }
    if (reading.failure != nullptr)
        std::rethrow_exception(reading.failure);
    // The open elements are closed after bad data, whose beginning is read; not where memory ran out, or would have
    // for the entities.
    if (!isWhole
        && (XML_GetErrorCode(parser) == XML_ERROR_NO_MEMORY
            || XML_GetErrorCode(parser) == XML_ERROR_AMPLIFICATION_LIMIT_BREACH))
        throw std::bad_alloc();
    while (!reading.open.empty())
        CloseElement(reading);
    return isWhole;
} catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
}
PX_CATCH(false)
