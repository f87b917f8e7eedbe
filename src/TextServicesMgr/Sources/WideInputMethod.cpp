// The keyboard input method that comes with the system for the Japanese script: typed characters gather as raw
// input in their full-width forms, the space bar converts them into two clauses and moves between them, and the
// return key confirms. It speaks to documents as any input method does, through its inline input.

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Events/EventParameters.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Private/TextInputEventsPrivate.h>
#include <Plexa/TypeCodes.h>

#include <map>
#include <span>
#include <string>

namespace {

constexpr OSType kOwnManufacturer = 'plex';
constexpr UniChar kFirstPrintable = 0x21;
constexpr UniChar kLastPrintable = 0x7E;
constexpr UniChar kFullWidthOffset = 0xFEE0;
constexpr UniChar kReturn = 0x0D;
constexpr UniChar kEnter = 0x03;
constexpr UniChar kSpace = 0x20;
constexpr UniChar kBackspace = 0x08;
constexpr UniChar kEscape = 0x1B;
constexpr ComponentResult kTaken = 1;
constexpr ComponentResult kNotTaken = 0;

/// What an instance holds: the unconfirmed text, and its clauses once converted.
struct Composition {
    std::u16string text;
    bool converted = false;
    size_t selectedClause = 0;
};

std::map<ComponentInstance, Composition>& Compositions()
{
    static auto* sCompositions = new std::map<ComponentInstance, Composition>;
    return *sCompositions;
}

SInt32 Bytes(size_t inUnits)
{
    return static_cast<SInt32>(inUnits * sizeof(UniChar));
}

/// The converted text splits into two clauses at its middle; a single character is one clause.
std::vector<size_t> ClauseBoundaries(const Composition& inComposition)
{
    const size_t length = inComposition.text.size();
    if (length < 2)
        return { 0, length };
    return { 0, length / 2, length };
}

std::vector<UInt8> RangeArrayBytes(const std::vector<TextRange>& inRanges)
{
    std::vector<UInt8> bytes(offsetof(TextRangeArray, fRange) + inRanges.size() * sizeof(TextRange));
    auto* array = reinterpret_cast<TextRangeArray*>(bytes.data());
    array->fNumOfRanges = static_cast<SInt16>(inRanges.size());
    std::ranges::copy(inRanges, array->fRange);
    return bytes;
}

std::vector<UInt8> OffsetArrayBytes(const std::vector<size_t>& inBoundaries)
{
    std::vector<UInt8> bytes(offsetof(OffsetArray, fOffset) + inBoundaries.size() * sizeof(SInt32));
    auto* array = reinterpret_cast<OffsetArray*>(bytes.data());
    array->fNumOfOffsets = static_cast<SInt16>(inBoundaries.size());
    for (size_t index = 0; index < inBoundaries.size(); ++index)
        array->fOffset[index] = Bytes(inBoundaries[index]);
    return bytes;
}

std::vector<TextRange> HiliteOf(const Composition& inComposition)
{
    const SInt32 end = Bytes(inComposition.text.size());
    if (!inComposition.converted)
        return { { 0, end, kTSMHiliteRawText }, { end, end, kTSMHiliteCaretPosition } };
    std::vector<TextRange> ranges;
    const std::vector<size_t> boundaries = ClauseBoundaries(inComposition);
    for (size_t clause = 0; clause + 1 < boundaries.size(); ++clause) {
        const SInt16 style =
            clause == inComposition.selectedClause ? kTSMHiliteSelectedConvertedText : kTSMHiliteConvertedText;
        ranges.push_back({ Bytes(boundaries[clause]), Bytes(boundaries[clause + 1]), style });
    }
    ranges.push_back({ end, end, kTSMHiliteCaretPosition });
    return ranges;
}

/// Tells the document what the input area now holds; a fix length of -1 confirms all of it.
OSStatus SendUpdate(ComponentInstance inInstance, const Composition& inComposition, SInt32 inFixLength)
{
    Ref<EventRef> event;
    PX_PROPAGATE(CreateTextInputEvent(kEventTextInputUpdateActiveInputArea, 0, event.Out()));
    SetParam(event, kEventParamTextInputSendComponentInstance, typeComponentInstance, inInstance);
    const ScriptLanguageRecord script { smJapanese, langJapanese };
    SetEventParameter(event, kEventParamTextInputSendSLRec, typeIntlWritingCode, sizeof(script), &script);
    static constexpr UniChar kDummy = 0;
    const std::u16string& text = inComposition.text;
    SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, static_cast<UInt32>(Bytes(text.size())),
        text.empty() ? &kDummy : reinterpret_cast<const UniChar*>(text.data()));
    SetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, sizeof(inFixLength), &inFixLength);
    if (inFixLength == 0 && !text.empty()) {
        const std::vector<UInt8> hilite = RangeArrayBytes(HiliteOf(inComposition));
        SetEventParameter(event, kEventParamTextInputSendHiliteRng, typeTextRangeArray,
            static_cast<UInt32>(hilite.size()), hilite.data());
        if (inComposition.converted) {
            const std::vector<UInt8> clauses = OffsetArrayBytes(ClauseBoundaries(inComposition));
            SetEventParameter(event, kEventParamTextInputSendClauseRng, typeOffsetArray,
                static_cast<UInt32>(clauses.size()), clauses.data());
        }
    }
    return SendTextInputEvent(event);
}

void Confirm(ComponentInstance inInstance, Composition& ioComposition)
{
    if (ioComposition.text.empty())
        return;
    SendUpdate(inInstance, ioComposition, -1);
    ioComposition = {};
}

ComponentResult Compose(ComponentInstance inInstance, Composition& ioComposition, UniChar inCharacter)
{
    const bool composing = !ioComposition.text.empty();
    if (inCharacter >= kFirstPrintable && inCharacter <= kLastPrintable) {
        if (ioComposition.converted)
            Confirm(inInstance, ioComposition);
        ioComposition.text += static_cast<char16_t>(inCharacter + kFullWidthOffset);
        SendUpdate(inInstance, ioComposition, 0);
        return kTaken;
    }
    if (!composing)
        return kNotTaken;
    switch (inCharacter) {
    case kSpace:
        if (ioComposition.converted)
            ioComposition.selectedClause =
                (ioComposition.selectedClause + 1) % (ClauseBoundaries(ioComposition).size() - 1);
        ioComposition.converted = true;
        break;
    case kReturn:
    case kEnter: Confirm(inInstance, ioComposition); return kTaken;
    case kBackspace:
        ioComposition.text.pop_back();
        ioComposition.converted = false;
        break;
    case kEscape: ioComposition = {}; break;
    default: return kTaken;
    }
    SendUpdate(inInstance, ioComposition, 0);
    return kTaken;
}

ComponentResult TakeEvent(ComponentInstance inInstance, EventRef inEvent)
{
    const UInt32 kind = GetEventKind(inEvent);
    if (GetEventClass(inEvent) != kEventClassKeyboard || (kind != kEventRawKeyDown && kind != kEventRawKeyRepeat))
        return kNotTaken;
    if ((GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers) & (cmdKey | controlKey)) != 0)
        return kNotTaken;
    UniChar character = 0;
    UInt32 size = 0;
    if (GetKeyboardEventUnicodes(inEvent, sizeof(character), &size, &character) != noErr || size == 0)
        return kNotTaken;
    return Compose(inInstance, Compositions()[inInstance], character);
}

ComponentResult Entry(ComponentParameters* inParams, Handle)
{
    const ComponentInstance instance = GetComponentParametersInstance(inParams);
    switch (inParams->what) {
    case kComponentOpenSelect: Compositions()[instance] = {}; return noErr;
    case kComponentCloseSelect: Compositions().erase(instance); return noErr;
    case kComponentCanDoSelect:
        return inParams->params[0] >= kCMGetScriptLangSupport && inParams->params[0] <= kCMHidePaletteWindows;
    case kCMGetScriptLangSupport: {
        static constexpr ScriptLanguageRecord kSupported[] = { { smJapanese, langJapanese }, { smUnicodeScript, 0 } };
        return AnswerScriptLanguageSupport(inParams, kSupported);
    }
    case kCMTextServiceEvent: return TakeEvent(instance, reinterpret_cast<EventRef>(inParams->params[0]));
    case kCMDeactivateTextService:
    case kCMFixTextService: Confirm(instance, Compositions()[instance]); return noErr;
    case kCMGetTextServiceMenu: return tsmTSHasNoMenuErr;
    default: return noErr;
    }
}

}

ComponentResult AnswerScriptLanguageSupport(
    ComponentParameters* inParams, std::span<const ScriptLanguageRecord> inSupported)
{
    const Handle support = NewHandleClear(
        static_cast<Size>(offsetof(ScriptLanguageSupport, fScriptLanguageArray) + inSupported.size_bytes()));
    if (support == nullptr)
        return memFullErr;
    auto* block = reinterpret_cast<ScriptLanguageSupport*>(*support);
    block->fScriptLanguageCount = static_cast<SInt16>(inSupported.size());
    std::ranges::copy(inSupported, block->fScriptLanguageArray);
    *reinterpret_cast<ScriptLanguageSupportHandle*>(inParams->params[0]) =
        reinterpret_cast<ScriptLanguageSupportHandle>(support);
    return noErr;
}

void RegisterOwnTextServices()
{
    static const bool sRegistered = [] {
        const ComponentDescription description { kTextServiceComponentType, kKeyboardInputMethodClass, kOwnManufacturer,
            static_cast<UInt32>(smJapanese) << kTextServiceScriptShift | langJapanese, 0 };
        const bool registered =
            RegisterBundledTextService(description, Entry, "Full-Width Input", "orvel.FullWidthInputIM") != nullptr;
        RegisterOwnPaletteInputMethods();
        return registered;
    }();
    (void)sRegistered;
}
