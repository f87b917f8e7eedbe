// Style attributes and runs through the interface: the offsets every range-taking call resolves, attributes applied
// to a range as undoable style changes, the attributes a selection shares, the runs of a range with their
// attributes, and the object's default fonts.

#include "Dozazirudu/Attributes/HyperLink.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Document/FontMenuObject.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Storage/RunsRanges.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/Fonts.h>
#include <Platform/Scripts.h>
#include <Plexa/ThemeText.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

// RunaEntryOfRun reads a client's feature or variation record through TAttrArrayRecord, so the
// layouts must agree: a differing size or field position would send the tags, values or counts to
// the wrong place. These stop the build in that case.
static_assert(sizeof(RUVRunaiFeatures) == sizeof(TAttrArrayRecord));
static_assert(offsetof(RUVRunaiFeatures, featureTypes) == offsetof(TAttrArrayRecord, first));
static_assert(offsetof(RUVRunaiVariations, variationValues) == offsetof(TAttrArrayRecord, second));

namespace {

bool IsValid(RUVObject inObject)
{
    return inObject != nullptr && inObject->fDozazirudu != nullptr;
}

UInt32 TextLength(RUVObject inObject)
{
    return static_cast<UInt32>(inObject->fDozazirudu->CountCharsBytes());
}

// Both are reserved numbers and not positions, so VerifyOffsets must not cut them at the text's
// end; SwapMetaOffset replaces them with real offsets.
bool IsMetaOffset(RUVOffset inOffset)
{
    return inOffset == kRUVEndOffset || inOffset == kRUVUseCurrentSelection;
}

}

// Offsets.

void SwapMetaOffset(RUVObject inObject, RUVOffset* ioStart, RUVOffset* ioEnd)
{
    // The two are replaced one by one, so a start of 10 may go with the selection's end. The
    // selection is read just when one of them needs it.
    if (*ioStart == kRUVUseCurrentSelection || *ioEnd == kRUVUseCurrentSelection) {
        TCharOffsetRange selection {};
        inObject->fDozazirudu->GetSelectionRange(&selection);
        if (*ioStart == kRUVUseCurrentSelection)
            *ioStart = static_cast<RUVOffset>(selection.Start());
        if (*ioEnd == kRUVUseCurrentSelection)
            *ioEnd = static_cast<RUVOffset>(selection.End());
    }
    // Either offset may stand for the end: in a text of 50, 10 and kRUVEndOffset become 10 and 50,
    // and kRUVEndOffset twice gives the empty range at 50. The order of the two and offsets past
    // the text are not looked at here.
    for (RUVOffset* offset : { ioStart, ioEnd })
        if (*offset == kRUVEndOffset)
            *offset = TextLength(inObject);
}

OSStatus AdjustOffsets(RUVObject inObject, RUVOffset* ioStart, RUVOffset* ioEnd)
{
    SwapMetaOffset(inObject, ioStart, ioEnd);
    return noErr;
}

OSStatus VerifyOffsets(RUVObject inObject, RUVOffset* ioStart, RUVOffset* ioEnd)
{
    // A reversed range is refused, except when the start is kRUVUseCurrentSelection, whose number
    // says nothing about where the selection begins.
    PX_REQUIRE_AS(!(*ioStart > *ioEnd && *ioStart != kRUVUseCurrentSelection), "status == 0 ", "verifyOffsets_paramErr",
        OSStatus { paramErr });
    const UInt32 length = TextLength(inObject);
    // With a length of 50, 60 to 80 becomes the empty range at 50, and 40 to 80 becomes 40 to 50.
    if (*ioStart > length && !IsMetaOffset(*ioStart))
        *ioStart = *ioEnd = length;
    if (*ioEnd > length && !IsMetaOffset(*ioEnd))
        *ioEnd = length;
    return noErr;
}

bool IsTextDataType(RUVDataType inType)
{
    return inType == 'TEXT' || inType == 'utxt';
}

Boolean DataTypeMatchesRunClass(RUVDataType inDataType, OSType inClassID)
{
    switch (inDataType) {
    case 'PICT': return inClassID == kGraphicImportRunClassID;
    case 'moov': return inClassID == kMovieRunClassID;
    case 'snd ': return IsSoundClassID(inClassID);
    default: return false;
    }
}

namespace {

/// A theme font (0 to 3) or the script's application font (5); script -1 is the system script.
OSStatus TemporaryGetThemeFont(
    ThemeFontID inFontID, ScriptCode inScript, Str255 outName, SInt16* outSize, Style* outStyle)
{
    constexpr ThemeFontID kLastThemeFont = 3;
    constexpr ThemeFontID kApplicationFont = 5;
    const auto script = inScript == -1 ? static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript)) : inScript;
    Str255 name {};
    SInt16 size = 0;
    Style style = 0;
    if (static_cast<UInt16>(inFontID) <= kLastThemeFont) {
        PX_TRY(GetThemeFont(inFontID, script, name, &size, &style), "temporaryGetThemeFont_getThemeFont");
    } else if (inFontID == kApplicationFont) {
        // The script's variable packs two numbers: the font in the high 16 bits and the size in
        // the low 16, so 0x0003000C is font 3 at size 12. The style stays plain in this case.
        const auto fontAndSize = static_cast<UInt32>(GetScriptVariable(script, smScriptAppFondSize));
        GetFontName(HighHalf(fontAndSize), name);
        size = LowHalf(fontAndSize);
    } else {
        return paramErr;
    }
    // A Pascal string: the length byte and the characters it counts are copied, not all 256 bytes.
    // Each output may be null.
    if (outName != nullptr)
        std::memcpy(outName, name, static_cast<size_t>(name[0]) + 1);
    if (outSize != nullptr)
        *outSize = size;
    if (outStyle != nullptr)
        *outStyle = style;
    return noErr;
}

// Message bits say how the command is to take the value: as a size step, a face to toggle or a
// colour. ApplyStyleChange joins them with the explicit range bit; a plain value has none.
constexpr SInt32 kRelativeSizeMessage = 2;
constexpr SInt32 kToggleStyleMessage = 4;
constexpr SInt32 kColorMessage = 64;
// The two step values are a Fixed's smallest positive and its lowest number, neither of them a
// useful size. MakeSizeChange tests for them before it rounds.
constexpr UInt32 kOnePointLarger = 1;
constexpr UInt32 kOnePointSmaller = 0x80000000;
constexpr Fixed kHalfPoint = 0x8000;
constexpr ByteCount kColorSize = 6;
constexpr ThemeFontID kSystemClientThemeFont = 0;
constexpr ThemeFontID kApplicationThemeFont = 3;

/// The theme font that stands for font number 0 or 1 and size 0.
OSStatus ObjectThemeFont(RUVObject inObject, SInt16* outFont, SInt16* outSize)
{
    Str255 name {};
    const ThemeFontID id = inObject->fDozazirudu->IsSystemClient() ? kSystemClientThemeFont : kApplicationThemeFont;
    PX_PROPAGATE(TemporaryGetThemeFont(id, -1, name, outSize, nullptr));
    if (outFont != nullptr)
        GetFNum(name, outFont);
    return noErr;
}

/// The tags whose value is an address: the whole data word travels.
bool CarriesAddress(RUVTypeRunAttributes inTag)
{
    return inTag == kAttrFontFeatures || inTag == kAttrFontVariations || inTag == kAttrRunaAttribute
        || inTag == kAttrRunaStyle || inTag == kRunaPriorityJustOverrideTag;
}

/// The style change one entry makes: its tag, value and message bits. The size step's bit is its own.
struct TStyleChange {
    UInt32 tag = 0;
    TAttrValueBuffer value {};
    UInt32 size = 0;
    SInt32 message = 0;
};

template<typename T>
void SetChangeValue(TStyleChange* ioChange, const T& inValue)
{
    // The size is taken from the argument's type, so each caller must pass the exact width the
    // attribute has: SInt16 for a font or a size in points, SInt32 for a face.
    SetAttrBufferValue(ioChange->value.data(), inValue);
    ioChange->size = sizeof(T);
}

OSStatus MakeSizeChange(RUVObject inObject, UInt32 inValue, TStyleChange* ioChange)
{
    SInt16 points = 0;
    // Tested ahead of the rounding, which would turn the one step into 0 points and the other into
    // -32768.
    if (inValue == kOnePointLarger || inValue == kOnePointSmaller) {
        points = inValue == kOnePointLarger ? 1 : -1;
        ioChange->message = kRelativeSizeMessage;
    } else if (inValue == 0) {
        PX_PROPAGATE(ObjectThemeFont(inObject, nullptr, &points));
    } else {
        // Rounded in 64 bits and held to the sizes a run holds: the largest sizes would wrap round to negative ones.
        const SInt64 rounded = (SInt64 { static_cast<SInt32>(inValue) } + kHalfPoint) >> 16;
        // 12.5 points is 0x000C8000; half a point more, shifted down, gives 13. The largest value,
        // 0x7FFFFFFF, comes to 32768 and is held at 32767.
        points = static_cast<SInt16>(std::clamp<SInt64>(rounded, INT16_MIN, INT16_MAX));
    }
    SetChangeValue(ioChange, points);
    return noErr;
}

/// The change of one entry; paramErr for a font name that cannot be one.
OSStatus MakeStyleChange(RUVObject inObject, const RUVTypeAttributes& inEntry, TStyleChange* outChange)
{
    outChange->tag = inEntry.tag;
    switch (inEntry.tag) {
    case kRUVFontAttribute: {
        // The number is in the low 16 bits. 0 and 1 stand for no fixed font but for the theme's
        // font for this object, so they are looked up before the change is made.
        SInt16 font = static_cast<SInt16>(inEntry.data.dataValue & 0xFFFF);
        if (font == 0 || font == 1)
            PX_PROPAGATE(ObjectThemeFont(inObject, &font, nullptr));
        SetChangeValue(outChange, font);
        return noErr;
    }
    case kRUVFontNameAttribute: {
        PX_REQUIRE_AS(inEntry.size > sizeof(UInt32) && inEntry.data.dataPtr != nullptr,
            "attrPtr->size > sizeof(UInt32)", "ruvSetTypeAttributes_paramErr", OSStatus { paramErr });
        SInt16 font = 0;
        GetFNum(static_cast<ConstStr255Param>(inEntry.data.dataPtr), &font);
        // The runs keep a font number, so the name is turned into one and the tag becomes that of
        // a font.
        outChange->tag = kAttrFont;
        SetChangeValue(outChange, font);
        return noErr;
    }
    case kRUVSizeAttribute: return MakeSizeChange(inObject, inEntry.data.dataValue, outChange);
    case kRUVStyleAttribute:
        // The face goes as a toggle; DecideToggleByChosenText may later turn it into a plain add
        // or remove.
        SetChangeValue(outChange, static_cast<SInt32>(inEntry.data.dataValue));
        outChange->message = kToggleStyleMessage;
        return noErr;
    case kRUVColorAttribute: {
        PX_REQUIRE(inEntry.data.dataPtr != nullptr, "ruvSetTypeAttributes_paramErr", OSStatus { paramErr });
        RGBColor color {};
        // Copied as bytes, since the client's pointer need not be aligned for an RGBColor.
        std::memcpy(&color, inEntry.data.dataPtr, kColorSize);
        SetChangeValue(outChange, color);
        outChange->message = kColorMessage;
        return noErr;
    }
    case kRunaColorTag:
        // The layout's colour is the run's own.
        outChange->tag = kAttrColor;
        SetChangeValue(outChange, AttrBufferValue<RGBColor>(inEntry.data.dataPtr));
        outChange->message = kColorMessage;
        return inEntry.data.dataPtr != nullptr ? OSStatus { noErr } : OSStatus { paramErr };
    default:
        // SetChangeValue takes its size from the type: an address goes as a whole pointer, 8 bytes
        // on a 64-bit system, other values as the 4 bytes of dataValue. Sent as dataValue, such a
        // pointer would lose its upper half.
        if (CarriesAddress(inEntry.tag))
            SetChangeValue(outChange, inEntry.data.dataPtr);
        else
            SetChangeValue(outChange, inEntry.data.dataValue);
        return noErr;
    }
}

/// One entry as one command over the range.
OSStatus ApplyStyleChange(
    RUVObject inObject, const TStyleChange& inChange, SInt16 inCommand, RUVOffset inStart, RUVOffset inEnd)
{
    AttrObjModifier modifier;
    modifier.Set(inChange.tag, inChange.value.data(), inChange.size, kExplicitRangeMessage | inChange.message);
    // The range travels in the modifier's own value buffer, along with the attribute's value;
    // kExplicitRangeMessage, set above, goes with it.
    SetAttrBufferSpan(modifier.fAttrValue.data(), static_cast<SInt32>(inStart), static_cast<SInt32>(inEnd));
    return inObject->NewCommand(inCommand, &modifier, nullptr, nullptr);
}

/// A link is kept by the object as long as its commands may apply it again.
OSStatus ApplyLink(RUVObject inObject, KyURLRef inURL, RUVOffset inStart, RUVOffset inEnd)
{
    CHyperLink* link = CDozazirudu::CreateHyperLink(inURL);
    // A null URL is allowed and gives a null link, which is applied like any other; a null link
    // for a real URL is answered as a shortage of memory.
    PX_REQUIRE(inURL == nullptr || link != nullptr, "ruvSetTypeAttributes_runCommand", OSStatus { memFullErr });
    // Listed before the command runs, because the command carries the bare pointer as its value
    // and may apply it again later.
    if (link != nullptr)
        inObject->KeepStyleLink(link);
    TStyleChange change;
    change.tag = kAttrHyperLink;
    SetChangeValue(&change, link);
    return ApplyStyleChange(inObject, change, kAttachDataAction, inStart, inEnd);
}

/// A toggled style over a range that took the paragraph mark after it goes the way that the chosen text says: off
/// where that text has all of it, on where it does not. Decided over the whole range, a mark of another style would
/// turn every toggle on, so that a bold word at a paragraph's end could never be made plain.
void DecideToggleByChosenText(CDozazirudu* inEngine, RUVOffset inStart, RUVOffset inChosenEnd, TStyleChange* ioChange)
{
    // Leaves the message as it is for other kinds of change, and when no text was chosen, as then
    // the mark is all there is to decide by.
    if (ioChange->message != kToggleStyleMessage || inChosenEnd <= inStart)
        return;
    CRunsRanges* runs = inEngine->GetRunsRanges();
    if (runs == nullptr)
        return;
    const CAttrObject* continuous =
        runs->GetContinuousObj(static_cast<SInt32>(inStart), static_cast<SInt32>(inChosenEnd - inStart));
    SInt32 shared = 0;
    // The runs must agree on the face for it to be shared. Where they differ, the toggle adds: of
    // two words, one bold and one plain, both become bold.
    const bool hasFace = continuous != nullptr && continuous->GetAttributeValue(kAttrFace, &shared);
    // The run table keeps the last continuous range it was asked; the change itself asks another.
    runs->InvalLastContinuousStart();
    const SInt32 face = AttrBufferValue<SInt32>(ioChange->value.data());
    ioChange->message = hasFace && ToggledFaceComesOff(face, shared) ? kUpdateRemoveFace : kUpdateAddFace;
}

bool IsLegacyTag(RUVTypeRunAttributes inTag)
{
    switch (inTag) {
    case kRUVFontAttribute:
    case kRUVFontNameAttribute:
    case kRUVSizeAttribute:
    case kRUVStyleAttribute:
    case kRUVColorAttribute: return true;
    default: return false;
    }
}

}

void OpaqueRUVObject::KeepStyleLink(CHyperLink* inLink)
{
    // A link that cannot be listed goes at once, with the failure.
    inLink->Reference();
    ScopeExit unkept([&] { inLink->DeReference(); });
    fStyleLinks.push_back(inLink);
    unkept.Dismiss();
}

void OpaqueRUVObject::ReleaseStyleLinks()
{
    for (CHyperLink* link : fStyleLinks)
        link->DeReference();
    // Emptied, so that calling this again does not give the same references back twice.
    fStyleLinks.clear();
}

OSStatus RUVSetTypeAttributes(RUVObject iRUVObject, ItemCount iAttrCount, const RUVTypeAttributes iAttributes[],
    RUVOffset iStartOffset, RUVOffset iEndOffset)
try {
    PX_REQUIRE(IsValid(iRUVObject) && iAttrCount > 0 && iAttributes != nullptr, "ruvSetTypeAttributes_paramErr",
        OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->ClientCanModify() && !iRUVObject->SetViaRUVNewObject(false),
        "iRUVObject->ClientCanModify()", "ruvSetTypeAttributes_readOnly", OSStatus { kRUVErrReadOnlyText });
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    RUVOffset start = iStartOffset;
    RUVOffset end = iEndOffset;
    // A text of one style takes the change as a whole, whatever range was passed.
    if (engine->GetMonostyledTextState()) {
        start = 0;
        end = kRUVEndOffset;
    }
    // The reserved offsets are replaced before the check, so VerifyOffsets sees plain positions
    // and can refuse or cut them.
    AdjustOffsets(iRUVObject, &start, &end);
    // A range past the text would reach no run and be taken for a shortage of memory: it is cut at the text's end,
    // and a reversed one is refused.
    PX_TRY_AS(VerifyOffsets(iRUVObject, &start, &end), "status == 0 ", "ruvSetTypeAttributes_paramErr");
    // For a word at 0 to 4 with a return at 4, end becomes 5 below while chosenEnd stays 4. The
    // difference later tells that the mark was added.
    const RUVOffset chosenEnd = end;
    // The paragraph mark right after the range takes the style too.
    if (engine->GetFormatter()->IsLineFeed(static_cast<SInt32>(end)))
        ++end;
    OSStatus status = noErr;
    // Stops at the first failure. Each entry is a command of its own, so those before it stay
    // applied.
    for (ItemCount index = 0; index < iAttrCount && status == noErr; ++index) {
        const RUVTypeAttributes& entry = iAttributes[index];
        if (entry.tag == kRUVURLAttribute) {
            status = ApplyLink(iRUVObject, entry.data.urlReference, start, end);
            PX_CHECK_AS(status == noErr, "status == 0 ", "ruvSetTypeAttributes_runCommand");
            continue;
        }
        TStyleChange change;
        if (entry.tag == kRUVFontNameAttribute && entry.size <= sizeof(UInt32))
            // Refused at once: what was applied stays, and so does the font-matching status.
            return MakeStyleChange(iRUVObject, entry, &change);
        status = MakeStyleChange(iRUVObject, entry, &change);
        if (status == noErr && end != chosenEnd)
            DecideToggleByChosenText(engine, start, chosenEnd, &change);
        if (status == noErr)
            status = ApplyStyleChange(iRUVObject, change, kStyleChangeAction, start, end);
        PX_CHECK_AS(status == noErr, "status == 0 ",
            IsLegacyTag(entry.tag) ? "ruvSetTypeAttributes_runCommand" : "ruvSetTypeAttributes_runaiTag");
    }
    // The commands can succeed and still leave a note in the engine that the font is not
    // supported. That note becomes the result, though the attributes have been applied.
    if (status == noErr && engine->IsSelectedFontSupported() != 0) {
        status = engine->IsSelectedFontSupported();
        PX_REPORT("status == 0 ", "ruvSetTypeAttributes_fontNotSupported", status);
    }
    // Cleared at the end, so that the next call does not return this one's font status.
    engine->SetSelectedFontSupportedTag(0);
    return status;
}
PX_CATCH(memFullErr)

// Reading attributes.

namespace {

constexpr ByteCount kFontNameBufferSize = sizeof(Str255);
constexpr UInt32 kUnicodeDefaultEncoding = 256;
constexpr SInt16 kNoFontInstance = -1;
constexpr SInt16 kMixedFontInstances = -2;
constexpr ByteCount kLargestComparedValue = 12;

Boolean GetFontNameFromRunObject(const CAttrObject* inRun, Str255 outName)
{
    SInt16 font = 0;
    // Leaves the name untouched when the run has no font, so a caller that ignores the result must
    // clear the name first, as EntryOfRun does.
    if (!inRun->GetAttributeValue(kAttrFont, &font))
        return false;
    GetFontName(font, outName);
    return true;
}

/// The named instance of its font that the style's variations select.
SInt16 StyleFontInstance(RunaStyle inStyle)
{
    RunaFontID font = 0;
    ByteCount actual = 0;
    if (RunaGetAttributeWrapper(inStyle, kRunaFontTag, sizeof(font), &font, &actual) != noErr)
        return kNoFontInstance;
    SInt16 instance = kNoFontInstance;
    runaGetStyleFontInstance(inStyle, font, &instance);
    return instance;
}

/// The tags and sizes of the attributes the style sets; none for an empty style.
OSStatus GetRunaiAttributes(RunaStyle inStyle, std::vector<RunaAttributeInfo>* outAttributes)
{
    ItemCount count = 0;
    // Asked twice: first with no array, for the count, then for that many entries.
    PX_PROPAGATE(RunaGetAllAttributesWrapper(inStyle, nullptr, 0, &count));
    // The vector may throw when it grows; the guard turns that into memFullErr, so the callers
    // deal with a status alone.
    PX_PROPAGATE(CallGuarded(
        __func__,
        [&] {
            outAttributes->resize(count);
            return OSStatus { noErr };
        },
        OSStatus { memFullErr }));
    if (count == 0)
        return noErr;
    return RunaGetAllAttributesWrapper(inStyle, outAttributes->data(), count, &count);
}

/// Clears from the continuous style what the run sets otherwise, and follows the font instances.
OSStatus MergeRunIntoStyle(RunaStyle ioStyle, RunaStyle inRunStyle, SInt16* ioInstance)
{
    RunaStyleComparison comparison = kRunaStyleUnequal;
    PX_TRY_AS(RunaCompareStylesWrapper(ioStyle, inRunStyle, &comparison), "status == 0 ",
        "extractContinuousUnicodeStyleInfo_compareStyles");
    // Both tests are needed before the run can be passed over: styles that compare equal may still
    // differ in their font variations.
    if (comparison == kRunaStyleEquals && CompareVariations(ioStyle, inRunStyle))
        return noErr;
    // A run whose attributes cannot be listed cannot be compared: the computation ends, rather than take the run for
    // one that shares what the runs before it share.
    std::vector<RunaAttributeInfo> attributes;
    PX_PROPAGATE(GetRunaiAttributes(inRunStyle, &attributes));
    for (const RunaAttributeInfo& info : attributes) {
        // The two buffers below hold 12 bytes each; a longer value is reported and passed over.
        if (info.fValueSize > kLargestComparedValue) {
            PX_CHECK_AS(false, "attrPtr->fValueSize <= sizeof(newAttrData)");
            continue;
        }
        std::array<UInt8, kLargestComparedValue> ours {}, theirs {};
        const OSStatus status = RunaGetAttributeWrapper(ioStyle, info.fTag, info.fValueSize, ours.data(), nullptr);
        PX_REQUIRE_AS(status == noErr || status == kRunaNotSetErr, "status == 0 ",
            "extractContinuousUnicodeStyleInfo_getAttribute", status);
        if (status == kRunaNotSetErr)
            continue;
        PX_TRY_AS(RunaGetAttributeWrapper(inRunStyle, info.fTag, info.fValueSize, theirs.data(), nullptr),
            "status == 0 ", "RunaGetAttribute_2_Failed");
        // After a first run of 12 points in red, a second of 12 points in blue leaves the size set
        // and clears the colour.
        if (std::memcmp(ours.data(), theirs.data(), info.fValueSize) != 0) {
            PX_TRY_AS(RunaClearAttributesWrapper(ioStyle, 1, &info.fTag), "status == 0 ", "RunaClearAttributes_Failed");
        } else if (info.fTag == kRunaFontTag) {
            // The font is the same, but its named instance may differ from run to run. The first
            // instance met is kept; a run that matches neither it nor the continuous style marks
            // the selection as mixed.
            const SInt16 own = StyleFontInstance(ioStyle);
            const SInt16 run = StyleFontInstance(inRunStyle);
            if (*ioInstance == kNoFontInstance) {
                *ioInstance = run;
            } else if (run != own && run != *ioInstance) {
                *ioInstance = kMixedFontInstances;
                // With the font cleared, later runs compared here find it unset and skip this
                // branch, so it does not overwrite the mixed mark.
                PX_TRY_AS(
                    RunaClearAttributesWrapper(ioStyle, 1, &info.fTag), "status == 0 ", "RunaClearAttributes_Failed");
            }
        }
    }
    return noErr;
}

/// Folds one text run's style into the continuous style.
OSStatus FoldRunStyle(RunaStyle ioStyle, RunaStyle inRunStyle, SInt16* ioInstance)
{
    // The first run is copied whole into the still empty style, and its instance taken; later runs
    // can then just remove what they do not share.
    Boolean empty = false;
    PX_TRY_AS(
        RunaStyleIsEmptyWrapper(ioStyle, &empty), "status == 0 ", "extractContinuousUnicodeStyleInfo_styleIsEmpty");
    if (!empty)
        return MergeRunIntoStyle(ioStyle, inRunStyle, ioInstance);
    PX_TRY_AS(RunaCopyAttributesWrapper(inRunStyle, ioStyle), "status == 0 ",
        "extractContinuousUnicodeStyleInfo_copyAttribute");
    *ioInstance = StyleFontInstance(ioStyle);
    return noErr;
}

}

OSStatus ExtractContinuousUnicodeStyleInfo(
    RunaStyle* oContinuousStyle, SInt16* oContinuousInstance, CUnicodeDozazirudu* inEngine)
{
    PX_REQUIRE_AS(oContinuousStyle != nullptr && oContinuousInstance != nullptr && inEngine != nullptr, "status == 0 ",
        "extractContinuousUnicodeStyleInfo_paramErr", OSStatus { paramErr });
    *oContinuousInstance = kNoFontInstance;
    *oContinuousStyle = nullptr;
    RunaStyle style = nullptr;
    PX_TRY_AS(RunaCreateStyleWrapper(&style), "status == 0 ", "extractContinuousUnicodeStyleInfo_createStyle");
    // Frees the style on each early return and on a failure in the loop, until Dismiss below hands
    // it to the caller, who then has to dispose of it.
    ScopeExit disposed([&] { RunaDisposeStyleWrapper(style); });
    TCharOffsetRange selection {};
    inEngine->GetSelectionRange(&selection);
    OSStatus status = noErr;
    SInt32 offset = selection.Start();
    // The body runs once even for an empty selection, where the pending run stands in. The length
    // stays 0 there, so the loop ends after it.
    do {
        SInt32 length = 0;
        CRunObject* run = selection.IsEmpty() ? inEngine->UpdatePendingRun() : inEngine->GetNextRun(offset, &length);
        // Within a selection, a run of no length would leave offset where it is and the loop would
        // never end.
        if (run == nullptr || (!selection.IsEmpty() && length <= 0))
            break;
        // Runs that are not Unicode text, such as pictures, are stepped over and do not affect the
        // result.
        if (const auto* text = dynamic_cast<const CUnicodeTextRun*>(run); text != nullptr && run->IsTextRun())
            status = FoldRunStyle(style, text->GetRunaiStyle(), oContinuousInstance);
        offset += length;
    } while (status == noErr && offset < selection.End());
    if (status != noErr)
        return status;
    disposed.Dismiss();
    *oContinuousStyle = style;
    return noErr;
}

namespace {

/// One Runa-level entry from the selection's continuous style.
void ContinuousRunaEntry(CUnicodeDozazirudu* inEngine, RUVTypeAttributes* ioEntry, RUVContinuousFlags* ioFlags)
{
    RunaStyle style = nullptr;
    SInt16 instance = kNoFontInstance;
    // On failure the entry and the flags stay as they are, so the client sees the attribute as not
    // continuous.
    if (ExtractContinuousUnicodeStyleInfo(&style, &instance, inEngine) != noErr || style == nullptr)
        return;
    // A selection within one run has the instance of that run's style.
    if (instance == kNoFontInstance)
        instance = StyleFontInstance(style);
    if (ioEntry->tag == kAttrRunaStyle) {
        // The style itself goes to the client, who must dispose of it; hence no dispose on this
        // path, while the others below free it.
        if (ioEntry->size > 3) {
            ioEntry->data.dataPtr = style;
            ioEntry->size = sizeof(RunaStyle);
            *ioFlags |= kRUVRunaStyleContinuousMask;
            return;
        }
        RunaDisposeStyleWrapper(style);
        return;
    }
    OSStatus status = noErr;
    if (ioEntry->tag != kAttrFontVariations) {
        // An entry of exactly four bytes receives the value in itself; one of another size
        // receives it where its pointer leads, and a null pointer there is refused.
        void* destination = ioEntry->size == sizeof(UInt32) ? &ioEntry->data.dataValue : ioEntry->data.dataPtr;
        status = destination != nullptr
            ? RunaGetAttributeWrapper(style, ioEntry->tag, ioEntry->size, destination, nullptr)
            : OSStatus { paramErr };
    }
    // For variations the answer is the instance number, sign extended, so that no instance comes
    // out as 0xFFFFFFFF. A mixed selection leaves the entry's value alone.
    if (status == noErr) {
        if (ioEntry->tag == kRunaFontTag)
            *ioFlags |= kRUVFontContinuousMask;
        else if (ioEntry->tag == kRunaSizeTag)
            *ioFlags |= kRUVSizeContinuousMask;
        else if (ioEntry->tag == kRunaColorTag)
            *ioFlags |= kRUVColorContinuousMask;
        else if (ioEntry->tag == kAttrFontVariations && instance != kMixedFontInstances)
            ioEntry->data.dataValue = static_cast<UInt32>(static_cast<SInt32>(instance));
    }
    RunaDisposeStyleWrapper(style);
}

OSStatus AttributesFromRun(const CAttrObject* inRun, ItemCount inCount, RUVTypeAttributes* ioEntries,
    RUVContinuousFlags* ioFlags, RUVObject inObject)
{
    PX_REQUIRE(inCount == 0 || ioEntries != nullptr, "attributesFromRun_paramErr", OSStatus { paramErr });
    // Null for an engine that is not the Unicode one; the tags of the default branch are then left
    // unanswered.
    auto* unicode = dynamic_cast<CUnicodeDozazirudu*>(inObject->fDozazirudu);
    for (ItemCount index = 0; index < inCount; ++index) {
        RUVTypeAttributes& entry = ioEntries[index];
        switch (entry.tag) {
        case kRUVFontNameAttribute: {
            Str255 name {};
            if (GetFontNameFromRunObject(inRun, name)) {
                // The name is copied when all of it fits: Geneva takes 7 bytes, the length and six
                // letters. The size is set to what is needed in either case, so a client can come
                // back with a larger buffer.
                if (entry.size >= static_cast<ByteCount>(name[0]) + 1 && entry.data.dataPtr != nullptr)
                    std::memcpy(entry.data.dataPtr, name, static_cast<size_t>(name[0]) + 1);
                entry.size = static_cast<ByteCount>(name[0]) + 1;
                *ioFlags |= kRUVFontContinuousMask;
            }
            break;
        }
        case kRUVFontAttribute: {
            SInt16 font = 0;
            if (inRun->GetAttributeValue(kAttrFont, &font)) {
                entry.data.dataValue = static_cast<UInt32>(static_cast<SInt32>(font));
                entry.size = sizeof(SInt16);
                *ioFlags |= kRUVFontContinuousMask;
            } else {
                // Besides the missing flag, a size of 0 tells the client that the selection has no
                // single font.
                entry.size = 0;
            }
            break;
        }
        case kRUVEncodingAttribute:
            entry.data.dataValue = kUnicodeDefaultEncoding;
            entry.size = sizeof(UInt32);
            break;
        case kRUVSizeAttribute: {
            SInt16 size = 0;
            if (inRun->GetAttributeValue(kAttrSize, &size)) {
                entry.data.dataValue = static_cast<UInt32>(static_cast<SInt32>(size) << 16);
                entry.size = sizeof(Fixed);
                *ioFlags |= kRUVSizeContinuousMask;
            }
            break;
        }
        case kRUVStyleAttribute: {
            SInt32 face = 0;
            if (inRun->GetAttributeValue(kAttrFace, &face)) {
                entry.data.dataValue = static_cast<UInt32>(face);
                entry.size = sizeof(Style);
                *ioFlags |= kRUVStyleContinuousMask;
            }
            break;
        }
        case kRUVColorAttribute: {
            RGBColor color {};
            if (entry.size >= kColorSize && entry.data.dataPtr != nullptr) {
                if (inRun->GetAttributeValue(kAttrColor, &color)) {
                    std::memcpy(entry.data.dataPtr, &color, kColorSize);
                    *ioFlags |= kRUVColorContinuousMask;
                }
            } else {
                // Too small a buffer gets no colour: the pointer is cleared and the size set to
                // the 6 bytes that are needed.
                entry.data.dataPtr = nullptr;
            }
            entry.size = kColorSize;
            break;
        }
        default:
            if (unicode != nullptr)
                ContinuousRunaEntry(unicode, &entry, ioFlags);
            break;
        }
    }
    return noErr;
}

}

OSStatus RUVGetContinuousTypeAttributes(
    RUVObject iRUVObject, RUVContinuousFlags* oContinuousFlags, ItemCount iCount, RUVTypeAttributes ioTypeAttributes[])
try {
    PX_REQUIRE(IsValid(iRUVObject) && oContinuousFlags != nullptr, "ruvGetContinuousTypeAttributes_paramErr",
        OSStatus { paramErr });
    *oContinuousFlags = 0;
    const auto* run = dynamic_cast<const CRunObject*>(iRUVObject->fDozazirudu->GetContinuousRun());
    // A selection without a continuous text run is no error: the call succeeds with all flags 0
    // and the entries untouched.
    if (run == nullptr || !run->IsTextRun())
        return noErr;
    RUVContinuousFlags flags = 0;
    PX_PROPAGATE(AttributesFromRun(run, iCount, ioTypeAttributes, &flags, iRUVObject));
    *oContinuousFlags = flags;
    return noErr;
}
PX_CATCH(memFullErr)

// Runs.

namespace {

bool RangeIsOrdered(RUVOffset inStart, RUVOffset inEnd)
{
    // Asked before the reserved offsets are replaced. A start of kRUVUseCurrentSelection is
    // therefore let through, whatever its number.
    return !(inStart > inEnd && inStart != kRUVUseCurrentSelection);
}

/// The run numbered by the index among those of the range, and its index in the run table.
CRunObject* GetIndexedRun(
    CDozazirudu* inEngine, RUVOffset inStart, RUVOffset inEnd, SInt16 inIndex, SInt32* outRunIndex)
{
    PX_REQUIRE(inEngine != nullptr && outRunIndex != nullptr, "getIndexedRun_paramErr", nullptr);
    const auto start = static_cast<SInt32>(inStart);
    const auto end = static_cast<SInt32>(inEnd);
    CRunsRanges* runs = inEngine->GetRunsRanges();
    SInt32 length = 0;
    // An empty range has one run, number 0. Where the selection is the same insertion point, that
    // is the pending run; elsewhere it is the run found at the offset.
    if (inIndex == 0 && start == end) {
        TCharOffsetRange selection {};
        inEngine->GetSelectionRange(&selection);
        *outRunIndex = runs != nullptr ? runs->OffsetToRangeIndex(TCharOffset(start, false)) : -1;
        if (selection.Start() == start && selection.End() == end)
            return inEngine->UpdatePendingRun();
        return inEngine->GetNextRun(start, &length);
    }
    SInt16 number = 0;
    // The first test lets the body run once for an empty range. With runs of 10 and 15 characters
    // and the range 0 to 20, the walk visits offsets 0 and 10 and ends at 25; index 2 finds
    // nothing and gives null.
    for (SInt32 offset = start; offset == start || offset < end; offset += length) {
        CRunObject* run = inEngine->GetNextRun(offset, &length);
        if (run == nullptr || length <= 0)
            return nullptr;
        if (number++ == inIndex) {
            *outRunIndex = runs != nullptr ? runs->OffsetToRangeIndex(TCharOffset(offset, false)) : -1;
            return run;
        }
    }
    return nullptr;
}

OSStatus GetActualRunRange(RUVObject inObject, SInt32 inRunIndex, RUVOffset* outStart, RUVOffset* outEnd)
{
    PX_REQUIRE(outStart != nullptr || outEnd != nullptr, "getActualRunRange_paramErr", OSStatus { paramErr });
    const CRunsRanges* runs = inObject->fDozazirudu->GetRunsRanges();
    RUVOffset start = 0;
    RUVOffset end = 0;
    // Without a table or a valid index the range is 0 to 0. Otherwise it is the whole run's, which
    // may begin before the range the client asked about and end after it.
    if (runs != nullptr && inRunIndex >= 0) {
        start = static_cast<RUVOffset>(runs->GetRangeStart(inRunIndex));
        end = static_cast<RUVOffset>(runs->GetRangeEnd(inRunIndex));
    }
    AdjustOffsets(inObject, &start, &end);
    if (outStart != nullptr)
        *outStart = start;
    if (outEnd != nullptr)
        *outEnd = end;
    return noErr;
}

/// One Runa-level entry of a Unicode text run; whether it fits the run. A failed copy of the style ends the walk.
bool RunaEntryOfRun(const CUnicodeTextRun& inRun, RUVTypeAttributes* ioEntry, OSStatus* outFatal)
{
    RunaStyle style = inRun.GetRunaiStyle();
    // An attribute that is not set still belongs to this kind of run, so it does not make the
    // entry unfit.
    const auto answered = [](OSStatus inStatus) { return inStatus == noErr || inStatus == kRunaNotSetErr; };
    switch (ioEntry->tag) {
    case kAttrRunaStyle: {
        // The client receives a copy that it has to dispose of, so changing it does not alter the
        // run. A failed copy returns true as well: the status in outFatal ends the walk.
        RunaStyle copy = nullptr;
        *outFatal = RunaCreateAndCopyStyleWrapper(style, &copy);
        PX_CHECK_AS(*outFatal == noErr, "status == 0 ", "GetRunAttributes_CreateAndCopyStyleFailed");
        ioEntry->data.dataPtr = copy;
        ioEntry->size = sizeof(RunaStyle);
        return true;
    }
    case kAttrFontFeatures:
    case kAttrFontVariations: {
        auto* record = static_cast<TAttrArrayRecord*>(ioEntry->data.dataPtr);
        if (record == nullptr)
            return false;
        ItemCount count = 0;
        // A count of 0 asks for the number alone, and the arrays are not looked at; a client can
        // then allocate them and ask again. The count found replaces the one passed in.
        const ItemCount wanted = record->count;
        const OSStatus status = ioEntry->tag == kAttrFontFeatures
            ? RunaGetAllFontFeaturesWrapper(style, wanted,
                wanted != 0 ? static_cast<RunaFontFeatureType*>(record->first) : nullptr,
                wanted != 0 ? static_cast<RunaFontFeatureSelector*>(record->second) : nullptr, &count)
            : RunaGetAllFontVariationsWrapper(style, wanted,
                wanted != 0 ? static_cast<RunaFontVariationAxis*>(record->first) : nullptr,
                wanted != 0 ? static_cast<RunaFontVariationValue*>(record->second) : nullptr, &count);
        record->count = static_cast<UInt32>(count);
        return answered(status);
    }
    case kRunaColorTag: {
        ByteCount actual = 0;
        const OSStatus status = ioEntry->data.dataPtr != nullptr
            ? RunaGetAttributeWrapper(style, ioEntry->tag, ioEntry->size, ioEntry->data.dataPtr, &actual)
            : OSStatus { paramErr };
        ioEntry->size = actual;
        return answered(status);
    }
    default: {
        ByteCount actual = 0;
        // The value goes into the entry itself, at most four bytes, whatever size the client gave;
        // the size then tells what was found.
        const OSStatus status =
            RunaGetAttributeWrapper(style, ioEntry->tag, sizeof(UInt32), &ioEntry->data.dataValue, &actual);
        ioEntry->size = actual;
        return answered(status);
    }
    }
}

/// One entry of a run; whether it fits the run.
bool EntryOfRun(const CRunObject* inRun, RUVDataType inType, RUVTypeAttributes* ioEntry, OSStatus* outFatal)
{
    const bool text = IsTextDataType(inType);
    switch (ioEntry->tag) {
    case kRUVFontNameAttribute: {
        // Here the buffer must hold a full 256-byte name before anything is written, where
        // AttributesFromRun accepts one that just fits.
        if (ioEntry->size < kFontNameBufferSize || ioEntry->data.dataPtr == nullptr || !text)
            return false;
        // Cleared first: a run without a font then gives an empty name, one byte with size 1.
        Str255 name {};
        GetFontNameFromRunObject(inRun, name);
        std::memcpy(ioEntry->data.dataPtr, name, static_cast<size_t>(name[0]) + 1);
        ioEntry->size = static_cast<ByteCount>(name[0]) + 1;
        return true;
    }
    case kRUVEncodingAttribute: {
        if (!text)
            return false;
        SInt16 font = 0;
        inRun->GetAttributeValue(kAttrFont, &font);
        ioEntry->data.dataValue = inType == 'TEXT' ? static_cast<UInt32>(static_cast<UInt16>(GetScriptFromFont(font)))
                                                   : kUnicodeDefaultEncoding;
        ioEntry->size = sizeof(UInt32);
        return true;
    }
    case kRUVFontAttribute:
    case kRUVSizeAttribute:
    case kRUVStyleAttribute: {
        if (!text)
            return false;
        // GetAttributeValue writes the width of the attribute: 32 bits for a face, 16 for a font
        // or size. Hence the two variables, both 0 so that an unset attribute reads as 0.
        SInt32 value = 0;
        SInt16 shortValue = 0;
        if (ioEntry->tag == kRUVStyleAttribute) {
            inRun->GetAttributeValue(kAttrFace, &value);
            ioEntry->size = sizeof(Style);
        } else {
            inRun->GetAttributeValue(ioEntry->tag, &shortValue);
            value = ioEntry->tag == kRUVSizeAttribute ? static_cast<SInt32>(shortValue) << 16 : shortValue;
            ioEntry->size = ioEntry->tag == kRUVSizeAttribute ? sizeof(Fixed) : sizeof(SInt16);
        }
        ioEntry->data.dataValue = static_cast<UInt32>(value);
        return true;
    }
    case kRUVColorAttribute: {
        if (ioEntry->size < kColorSize || ioEntry->data.dataPtr == nullptr || !text)
            return false;
        RGBColor color {};
        inRun->GetAttributeValue(kAttrColor, &color);
        std::memcpy(ioEntry->data.dataPtr, &color, kColorSize);
        ioEntry->size = kColorSize;
        return true;
    }
    default: {
        const auto* unicode = dynamic_cast<const CUnicodeTextRun*>(inRun);
        return inType == 'utxt' && unicode != nullptr && RunaEntryOfRun(*unicode, ioEntry, outFatal);
    }
    }
}

OSStatus GetRunAttributes(const CRunObject* inRun, ItemCount inCount, RUVTypeAttributes* ioEntries, RUVDataType inType)
{
    OSStatus result = noErr;
    for (ItemCount index = 0; index < inCount; ++index) {
        OSStatus fatal = noErr;
        if (!EntryOfRun(inRun, inType, &ioEntries[index], &fatal)) {
            // An entry that does not suit the run is marked and the walk goes on, so one wrong tag
            // does not cost the client the others; the error comes back at the end.
            ioEntries[index].data.dataValue = static_cast<UInt32>(kRUVTagNotForRunValue);
            PX_CHECK_AS(false, "status == 0 ", "dontExit_finishRemainingAttributes");
            result = kRUVTagInvalidForRunErr;
        }
        if (fatal != noErr)
            return fatal;
    }
    return result;
}

}

OSStatus RUVCountRunsInRange(RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset, ItemCount* oRunCount)
try {
    PX_REQUIRE(IsValid(iRUVObject) && RangeIsOrdered(iStartOffset, iEndOffset) && oRunCount != nullptr,
        "ruvCountRunsInRange_paramErr", OSStatus { paramErr });
    RUVOffset start = iStartOffset;
    RUVOffset end = iEndOffset;
    AdjustOffsets(iRUVObject, &start, &end);
    *oRunCount = 0;
    const CRunsRanges* runs = iRUVObject->fDozazirudu->GetRunsRanges();
    if (runs == nullptr)
        return noErr;
    const SInt32 first = runs->OffsetToRangeIndex(TCharOffset(static_cast<SInt32>(start), false));
    const RUVOffset lastOffset = end == start + 1 ? start : end;
    // The last run is not allowed to lie before the first, so an empty range still counts one run.
    const SInt32 last = std::max(first, runs->OffsetToRangeIndex(TCharOffset(static_cast<SInt32>(lastOffset), true)));
    *oRunCount = static_cast<ItemCount>(last - first + 1);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVGetIndexedRunInfoFromRange(RUVObject iRUVObject, ItemCount iIndex, RUVOffset iStartOffset,
    RUVOffset iEndOffset, RUVOffset* oRunStartOffset, RUVOffset* oRunEndOffset, RUVDataType* oRunDataType,
    ItemCount iTypeAttributeCount, RUVTypeAttributes ioTypeAttributes[])
try {
    PX_REQUIRE(IsValid(iRUVObject) && RangeIsOrdered(iStartOffset, iEndOffset)
            && !(iTypeAttributeCount != 0 && ioTypeAttributes == nullptr),
        "ruvGetIndexedRunInfoFromRange_paramErr", OSStatus { paramErr });
    RUVOffset start = iStartOffset;
    RUVOffset end = iEndOffset;
    AdjustOffsets(iRUVObject, &start, &end);
    SInt32 runIndex = -1;
    const CRunObject* run =
        GetIndexedRun(iRUVObject->fDozazirudu, start, end, static_cast<SInt16>(iIndex & 0xFFFF), &runIndex);
    PX_REQUIRE(run != nullptr, "ruvGetIndexedRunInfoFromRange_noRun", OSStatus { kRUVNoSuchRunErr });
    if (oRunStartOffset != nullptr || oRunEndOffset != nullptr)
        PX_PROPAGATE(GetActualRunRange(iRUVObject, runIndex, oRunStartOffset, oRunEndOffset));
    const RUVDataType type = run->GetPublicType();
    if (oRunDataType != nullptr)
        *oRunDataType = type;
    // The range and the type are filled in by now, so they hold even when some attribute did not
    // fit and that error is returned.
    PX_TRY_AS(GetRunAttributes(run, iTypeAttributeCount, ioTypeAttributes, type), "status == 0 ",
        "ruvGetIndexedRunInfoFromRange_getRunAttributes");
    return noErr;
}
PX_CATCH(memFullErr)

// Default fonts.

OSStatus RUVSetFontDefaults(
    RUVObject iRUVObject, ItemCount iCount, const RUVKivOSPreferredFontDescription iFontDefaults[])
try {
    PX_REQUIRE(IsValid(iRUVObject) && iCount > 0 && iFontDefaults != nullptr, "ruvSetFontDefaults_paramErr",
        OSStatus { paramErr });
    CScriptFontMappingArray* table = iRUVObject->fDozazirudu->GetFontDefaults();
    // An engine without a table of default fonts is no failure for the client: the call reports it
    // and returns noErr.
    PX_REQUIRE_AS(table != nullptr, "fontDefaults != NULL", "ruvSetFontDefaults_getFontDefaults", OSStatus { noErr });
    PX_TRY_AS(
        table->AddFontDescriptions(iFontDefaults, iCount), "status == 0 ", "ruvSetFontDefaults_addFontDescriptions");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVGetFontDefaults(RUVObject iRUVObject, ItemCount* ioCount, RUVKivOSPreferredFontDescription ioFontDefaults[])
try {
    PX_REQUIRE(IsValid(iRUVObject) && ioCount != nullptr, "ruvGetFontDefaults_paramErr", OSStatus { paramErr });
    CScriptFontMappingArray* table = iRUVObject->fDozazirudu->GetFontDefaults();
    *ioCount = table != nullptr ? static_cast<ItemCount>(table->CountElements()) : 0;
    // A null array asks for the count alone, so a client can first learn how much room it needs.
    if (table != nullptr && ioFontDefaults != nullptr)
        table->CopyFontDescriptions(ioFontDefaults, *ioCount);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVSetSmallSystemDefaultFontSize(RUVObject iRUVObject)
try {
    PX_REQUIRE(IsValid(iRUVObject), "ruvSetSmallSystemDefaultFontSize_paramErr", OSStatus { paramErr });
    // As in RUVSetFontDefaults, a missing table counts as success.
    if (CScriptFontMappingArray* table = iRUVObject->fDozazirudu->GetFontDefaults(); table != nullptr)
        return table->SetSmallSystemFontDescriptionsSize();
    return noErr;
}
PX_CATCH(memFullErr)
