// An input method's update of its active input area, made of outside bytes, sent to a Unicode document and to one of
// legacy text: its fix length, text, update and hilite ranges, clause offsets and pin range.

#include "FuzzTarget.h"

#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Private/TextInputEventsPrivate.h>

#include <array>
#include <cstring>

namespace {

constexpr size_t kPartCount = 6;

ComponentResult ServiceEntry(ComponentParameters* inParams, Handle)
{
    if (inParams->what != kCMGetScriptLangSupport)
        return noErr;
    const Handle support = NewHandleClear(static_cast<Size>(sizeof(ScriptLanguageSupport)));
    auto* block = reinterpret_cast<ScriptLanguageSupport*>(*support);
    block->fScriptLanguageCount = 1;
    block->fScriptLanguageArray[0] = { smUnicodeScript, 0 };
    *reinterpret_cast<ScriptLanguageSupportHandle*>(inParams->params[0]) =
        reinterpret_cast<ScriptLanguageSupportHandle>(support);
    return noErr;
}

/// An instance of a Unicode text service opened in a document of each kind, made once; the documents stay open.
ComponentInstance ServiceIn(bool inUnicodeDocument)
{
    static std::array<TSMDocumentID, 2> sDocuments {};
    static const auto sInstances = [] {
        const ComponentDescription description { kTextServiceComponentType, 'fuzz', 'fuzz', 0, 0 };
        const Component component = RegisterComponent(&description, ServiceEntry, 0, nullptr, nullptr, nullptr);
        std::array<ComponentInstance, 2> instances {};
        for (const bool unicode : { false, true }) {
            OSType type = unicode ? kTSMDocumentUnicodePropertyTag : kTextServiceDocumentInterfaceType;
            TSMDocumentID& document = sDocuments[unicode];
            NewTSMDocument(1, &type, &document, 0);
            OpenTextService(document, component, &instances[unicode]);
        }
        return instances;
    }();
    return sInstances[inUnicodeDocument];
}

SInt32 ReadSInt32(ByteSpan inBytes)
{
    SInt32 value = 0;
    CopyBytes(&value, inBytes.data(), std::min(inBytes.size(), sizeof(value)));
    return value;
}

void PutBytes(EventRef inEvent, EventParamName inName, EventParamType inType, ByteSpan inBytes)
{
    if (!inBytes.empty())
        SetEventParameter(inEvent, inName, inType, static_cast<UInt32>(inBytes.size()), inBytes.data());
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, kPartCount);
    const bool unicodeDocument = !parts[0].empty() && (parts[0][0] & 1) != 0;
    const ComponentInstance instance = ServiceIn(unicodeDocument);
    EventRef event = nullptr;
    if (CreateTextInputEvent(kEventTextInputUpdateActiveInputArea, 0, &event) != noErr)
        return;
    SetEventParameter(
        event, kEventParamTextInputSendComponentInstance, typeComponentInstance, sizeof(instance), &instance);
    const SInt32 fixLength = ReadSInt32(parts[0].subspan(std::min<size_t>(parts[0].size(), 1)));
    SetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(fixLength), &fixLength);
    SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, static_cast<UInt32>(parts[1].size() & ~1u),
        parts[1].data());
    PutBytes(event, kEventParamTextInputSendUpdateRng, typeTextRangeArray, parts[2]);
    PutBytes(event, kEventParamTextInputSendHiliteRng, typeTextRangeArray, parts[3]);
    PutBytes(event, kEventParamTextInputSendClauseRng, typeOffsetArray, parts[4]);
    if (parts[5].size() >= sizeof(TextRange))
        SetEventParameter(event, kEventParamTextInputSendPinRng, typeTextRange, sizeof(TextRange), parts[5].data());
    SendTextInputEvent(event);
    ReleaseEvent(event);
}

std::vector<UInt8> Bytes(const void* inData, size_t inSize)
{
    const auto* bytes = static_cast<const UInt8*>(inData);
    return { bytes, bytes + inSize };
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::u16string text = u"\u3042\u3044\u3046";
    const std::vector<UInt8> textBytes = Bytes(text.data(), text.size() * sizeof(char16_t));
    const auto header = [](bool inUnicode, SInt32 inFix) {
        std::vector<UInt8> bytes { static_cast<UInt8>(inUnicode) };
        const std::vector<UInt8> fix = Bytes(&inFix, sizeof(inFix));
        bytes.insert(bytes.end(), fix.begin(), fix.end());
        return bytes;
    };
    const std::vector<UInt8> hilite = TextRangeArrayBytes({ { 0, 4, kTSMHiliteSelectedConvertedText },
        { 4, 6, kTSMHiliteConvertedText }, { 6, 6, kTSMHiliteCaretPosition } });
    const std::vector<UInt8> update = TextRangeArrayBytes({ { 0, 0, 0 }, { 0, 6, 0 } });
    const SInt16 clauseCount = 3;
    std::vector<UInt8> clauses(offsetof(OffsetArray, fOffset) + clauseCount * sizeof(SInt32));
    auto* offsets = reinterpret_cast<OffsetArray*>(clauses.data());
    offsets->fNumOfOffsets = clauseCount;
    offsets->fOffset[0] = 0;
    offsets->fOffset[1] = 4;
    offsets->fOffset[2] = 6;
    const TextRange pin { 0, 6, 0 };
    return {
        JoinParts({ header(true, 0), textBytes, update, hilite, clauses, Bytes(&pin, sizeof(pin)) }),
        JoinParts({ header(false, 2), textBytes, update, hilite, clauses, {} }),
        JoinParts({ header(true, -1), textBytes, {}, {}, {}, {} }),
    };
}

}

PLEXA_FUZZ_TARGET(InlineUpdate, Run, Seeds);
