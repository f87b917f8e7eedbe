// The Unicode engine: its start-up and creation over a character array that stays locked, the global style, the
// engine-wide line settings pushed onto every layout, font matching, keyboard input with glyph information,
// caret steps for deletion, the override characters a deletion keeps balanced, and the spelling underline.

#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"

#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Unicode/GlyphInfo.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Plexa/Application.h>

#include <Platform/DwColor.h>
#include <Platform/KyArray.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyString.h>
#include <Platform/OvEvents.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaPorts.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <string_view>

namespace {

// Passed to IArray beside the unit size when the character array is made, so the array is set up
// in UniChar units rather than bytes.
constexpr SInt16 kCharsGrowth = 128;
constexpr UInt32 kControlKeyBit = 0x1000;
constexpr SInt32 kChangesNone = 0;
constexpr SInt16 kChangesReformat = 1;
constexpr SInt16 kChangesRedraw = 3;
constexpr SInt16 kChangesInvalidate = 8;
// This bit is ORed into fLineOptions whenever the options are pushed to a built layout.
// SetLayoutOptions adds it to the caller's value before comparing, so a caller that passes 0
// matches a stored 2 and causes no reformat.
constexpr UInt32 kLineOptionsAlwaysSet = 2;
constexpr UInt8 kBackspaceKey = 8;
constexpr ByteCount kColorComponents = 3;
constexpr const char kMinimalHeightFont[] = "Orvel Sans";
constexpr size_t kStringUnitsOnStack = 64;

// Decides how much one deletion step takes. The two ranges run from Armenian up to Georgian and
// from Ethiopic up to Limbu; there AdvanceOffset steps by character. The gap 0x1100 to 0x11FF, the
// Hangul Jamo, is left out on purpose of the test, so jamo are stepped over by whole cluster like
// Latin text.
bool ByCharacter(UniChar inCharacter)
{
    return (inCharacter >= 0x0531 && inCharacter <= 0x10FF) || (inCharacter >= 0x1200 && inCharacter <= 0x194F);
}

// True for the two directional marks that AdjustRangeForOverrideCharacters keeps in pairs: the
// right-to-left override that opens a span and the pop that closes it. Other directional controls
// count as ordinary text here.
bool IsOverrideChar(UniChar inCharacter)
{
    return inCharacter == kRightToLeftOverrideChar || inCharacter == kPopDirectionalFormattingChar;
}

// Lets every setter report its effect without testing for a caller that passed no change record.
void Changed(CDisplayChanges* ioChanges, SInt16 inKind)
{
    if (ioChanges != nullptr)
        ioChanges->SetChangesKind(inKind);
}

// Wraps one value in the one-element tag, size and value arrays that the layout call takes.
// inValue is the address of the value, so a reference type such as DwColorRef is passed as a
// pointer to the reference.
OSStatus SetControl(RunaTextLayout inLayout, RunaAttributeTag inTag, ByteCount inSize, const void* inValue)
{
    const ConstRunaAttributeValuePtr value = inValue;
    return RunaSetLayoutControlsWrapper(inLayout, 1, &inTag, &inSize, &value);
}

}

// Start-up, creation and disposal.

OSStatus CUnicodeDozazirudu::UnicodeDozaziruduStart(UInt32 inTSMOptions)
{
    const OSStatus status = TSMDozaziruduStart(inTSMOptions);
    // The global is set after a successful start, so a failed one leaves it as it was and the
    // caller sees the status.
    if (status == noErr)
        g2Bytes = true;
    return status;
}

// Builds the engine in a fixed order: base class, locked characters, global style, layout list,
// then pending run. Each step reads what the one before it made, and a failure returns early with
// the members built so far still in place for Free.
OSStatus CUnicodeDozazirudu::IUnicodeDozazirudu(GrafPtr textPort, OpaqueRUVObject* ownerObject,
    TDozaziruduHandlers* handlers, CCounter* changeCounter, CRunsRanges* runRange, SInt16 sizeInfo)
{
    PX_TRY_AS(ITSMDozazirudu(textPort, handlers, ownerObject, changeCounter, runRange, sizeInfo), "err == noErr",
        "ITSMDozazirudu_Failed_IUnicodeDozazirudu");
    // The default run is detached from any engine here; the pending run gets this engine as its
    // owner at the end of the method.
    if (auto* defaultRun = dynamic_cast<CUnicodeTextRun*>(gDefaultRun); defaultRun != nullptr)
        defaultRun->SetOwner(nullptr);

    auto* chars = new (std::nothrow) CArray;
    PX_REQUIRE(chars != NULL, "CouldNotAllocateCharacters", memFullErr);
    chars->IArray(sizeof(UniChar), kCharsGrowth);
    if (fTextChars != nullptr) {
        fTextChars->Free();
        delete fTextChars;
    }
    fTextChars = chars;
    // fBufferPtr points straight into the array's storage, and the first layout is created on that
    // same pointer. It holds good while the array stays locked, so code that unlocks or grows the
    // array has to refresh the pointer and the layouts built on it.
    fBufferPtr = static_cast<const UniChar*>(fTextChars->LockArray(false));
    fRulersRanges->SetNewCharArray(fTextChars);

    std::fill(std::begin(fBaselines), std::end(fBaselines), 0);
    fApplyBaselines = fApplyOptions = fApplyFontSubstitution = fFontSubstitution = false;
    fPendingFontSubstitution = fPendingLayoutOptions = fPendingHighlightColor = false;
    fLineOptions = 0;
    fMinimalAscent = fMinimalDescent = 0;
    fFontFallbacks = nullptr;
    fHighlightColor = nullptr;
    // Has to come before the first layout is created, which takes fGlobalStyle as its one style
    // run, or no style run at all if the style could not be made.
    GetGlobalStyle();

    fLayoutRanges = new (std::nothrow) CTextLayoutRanges;
    PX_REQUIRE(fLayoutRanges != NULL, "CouldNotAllocateLayoutList", memFullErr);
    RunaTextLayout layout = nullptr;
    const auto count = static_cast<UniCharCount>(CountCharsBytes());
    RunaStyle style = fGlobalStyle;
    const OSStatus layoutStatus = RunaCreateTextLayoutWithTextPtrWrapper(
        fBufferPtr, 0, count, count, style != nullptr ? 1 : 0, &count, &style, &layout);
    // The list takes the layout and goes to the formatter before layoutStatus is checked. After a
    // failed layout creation the engine therefore still owns a list that Free can dispose of, and
    // the status is reported afterwards.
    PX_PROPAGATE(fLayoutRanges->ITextLayoutRanges(fTextChars, fRunsRanges, layout, nullptr, this));
    fFormatter->SetLayoutRanges(fLayoutRanges);
    PX_TRY_AS(layoutStatus, "status == noErr", "RunaCreateTextLayoutWithTextHandle_Failed_In_IUnicodeDozazirudu");
    fCurPendingLayout = fLayoutRanges->GetPendingLayout(0, 0);
    UpdatePendingRun();
    UpdateCaretHeight();
    if (auto* pending = dynamic_cast<CUnicodeTextRun*>(fPendingRun); pending != nullptr)
        pending->SetOwner(this);
    return noErr;
}

// Takes the engine down in dependency order: the base class first, then the layouts, and last the
// context, style and colour that the layouts may refer to. The members are cleared as they go, so
// a second pass finds nothing to release twice.
void CUnicodeDozazirudu::Free()
{
    GetDwContextRef();
    const bool madeContext = fHasSelfCreatedDwContext;
    // The context is reached through fDisplay, so it is fetched before the base class is freed. A
    // context that a client supplied leaves this null and is not released here.
    DwContextRef context = madeContext && fDisplay != nullptr ? fDisplay->GetDwContextRef() : nullptr;
    CTSMDozazirudu::Free();
    if (fLayoutRanges != nullptr) {
        fLayoutRanges->Free();
        delete fLayoutRanges;
        fLayoutRanges = nullptr;
    }
    if (context != nullptr)
        KyRelease(context);
    fHasSelfCreatedDwContext = false;
    if (fGlobalStyle != nullptr)
        PX_VERIFY(RunaDisposeStyle(fGlobalStyle));
    fGlobalStyle = nullptr;
    if (fHighlightColor != nullptr)
        KyRelease(fHighlightColor);
    fHighlightColor = nullptr;
}

void CUnicodeDozazirudu::Idle()
{
    CDozazirudu::Idle();
}

// Turns an offset in the whole text into one within its layout. With a layout starting at 30,
// offset 42 gives 12. Empty text and a missing list give 0.
SInt32 CUnicodeDozazirudu::AbsOffsetToRelativeOffset(const TCharOffset& inOffset) const
{
    const SInt32 count = CountCharsBytes();
    if (count == 0 || fLayoutRanges == nullptr)
        return 0;
    // After a final line terminator the caret stands on an empty last line that has no characters
    // of its own. For three units ending in a return, a leading-edge offset of 3 gives 0 and not
    // the distance from the start of the last range.
    if (inOffset.offset >= count && !inOffset.trailEdge && IsLineTerminatorChar(*GetCharPtr(count - 1)))
        return 0;
    return inOffset.offset - fLayoutRanges->GetRangeStart(fLayoutRanges->OffsetToRangeIndex(inOffset));
}

// Looks a layout up by its index by asking for the one at the leading edge of the range's first
// character, so it goes through the same path as a lookup by offset.
RunaTextLayout CUnicodeDozazirudu::GetIndexedTextLayout(SInt32 inIndex, Boolean inWantBreaks, Boolean inDeletePrevious)
{
    if (fLayoutRanges == nullptr)
        return nullptr;
    return GetTextLayout(TCharOffset(fLayoutRanges->GetRangeStart(inIndex), false), inWantBreaks, inDeletePrevious);
}

// The global style.

RunaStyle CUnicodeDozazirudu::GetGlobalStyle()
{
    if (fGlobalStyle == nullptr)
        fGlobalStyle = CreateGlobalStyle();
    return fGlobalStyle;
}

// Builds a style from the default run's font, size and colour, taking what the run lacks from the
// script font mappings. Returns null if the style cannot be made or filled; GetGlobalStyle then
// tries again on its next call, since it caches by testing for null.
RunaStyle CUnicodeDozazirudu::CreateGlobalStyle()
{
    RunaStyle style = nullptr;
    PX_REQUIRE_AS(RunaCreateStyleWrapper(&style) == noErr, "status == noErr", "RunaCreateStyle_Failure",
        static_cast<RunaStyle>(nullptr));
    SInt16 font = 0, size = 0;
    RGBColor color {};
    const bool hasFont = gDefaultRun != nullptr && gDefaultRun->GetAttributeValue(kAttrFont, &font);
    const bool hasSize = gDefaultRun != nullptr && gDefaultRun->GetAttributeValue(kAttrSize, &size);
    // The colour is reset on failure because the attribute call is handed the variable directly;
    // the fallback is then all zero components, which is black.
    if (gDefaultRun == nullptr || !gDefaultRun->GetAttributeValue(kAttrColor, &color))
        color = {};
    if (!hasFont)
        font = gFontMappings != nullptr ? gFontMappings->FindSkFontForScript(-1) : 0;
    if (!hasSize)
        size = gFontMappings != nullptr ? gFontMappings->FindSkFontSizeForScript(-1) : 0;
    RunaFontID fontID = 0;
    PX_VERIFY(RunaFONDtoFontIDWrapper(font, 0, &fontID));
    // Sizes are 16.16 fixed point: 12 points becomes 12 << 16, or 786432. A size of zero or less,
    // as when there are no mappings, also becomes 12.
    const Fixed fixedSize = static_cast<Fixed>((size > 0 ? size : 12) << 16);
    const RunaAttributeTag tags[] = { kRunaFontTag, kRunaSizeTag, kRunaColorTag };
    const ByteCount sizes[] = { sizeof(RunaFontID), sizeof(Fixed), sizeof(RGBColor) };
    const ConstRunaAttributeValuePtr values[] = { &fontID, &fixedSize, &color };
    // A face that the system does not have leaves the font to the style's default.
    const ItemCount count = fontID != 0 ? 3 : 2;
    // The font comes first in the three parallel arrays, so leaving it out means starting one
    // element later: count 2 and first 1 set size and colour alone. Keep the font at index 0 if
    // tags are added, and raise both counts.
    const ItemCount first = fontID != 0 ? 0 : 1;
    if (RunaSetAttributesWrapper(style, count, tags + first, sizes + first, values + first) != noErr) {
        PX_REPORT("status == noErr", "RunaSetAttributes_Failure", paramErr);
        RunaDisposeStyleWrapper(style);
        return nullptr;
    }
    return style;
}

// Engine-wide line settings.

template<typename Apply>
bool CUnicodeDozazirudu::ForEachBuiltLayout(CTextLayoutRanges* inList, Apply inApply)
{
    // The callback returns nothing to the walk, so a layout that refuses a setting is reported and
    // the walk goes on to the others. The result is the list's own, which the callers negate to
    // get their pending flags.
    return inList->ForEachBuiltLayout(false, [&](RunaTextLayout inLayout) { PX_VERIFY(inApply(inLayout)); });
}

// Pushes fLineOptions onto the layouts already built and returns the value for
// fPendingLayoutOptions: true means the options still wait to be applied.
Boolean CUnicodeDozazirudu::DoLayoutOptions(CTextLayoutRanges* inList)
{
    return !ForEachBuiltLayout(inList, [&](RunaTextLayout inLayout) {
        fLineOptions |= kLineOptionsAlwaysSet;
        return SetControl(inLayout, kRunaLineLayoutOptionsTag, sizeof(UInt32), &fLineOptions);
    });
}

// Stores the options even when there is no layout list yet; fApplyOptions then records that they
// differ from the defaults. With a list, the run width caches go first, because widths measured
// under the old options no longer hold, and then the layouts are updated.
void CUnicodeDozazirudu::SetLayoutOptions(UInt32 inOptions, CDisplayChanges* ioChanges)
{
    if ((inOptions | kLineOptionsAlwaysSet) == fLineOptions) {
        Changed(ioChanges, kChangesNone);
        return;
    }
    fLineOptions = inOptions;
    fApplyOptions = true;
    if (fLayoutRanges == nullptr)
        return;
    ClearRunWidthCaches();
    fPendingLayoutOptions = DoLayoutOptions(fLayoutRanges);
    Changed(ioChanges, kChangesReformat);
}

// The same scheme as DoLayoutOptions, for the transient font matching switch: true means that the
// setting is still pending.
Boolean CUnicodeDozazirudu::DoFontSubstitutionOptions(CTextLayoutRanges* inList)
{
    return !ForEachBuiltLayout(
        inList, [&](RunaTextLayout inLayout) { return RunaSetTransientFontMatching(inLayout, fFontSubstitution); });
}

// Follows SetLayoutOptions: an unchanged value reports no change, a new one is remembered, and the
// cached widths are dropped because substituted fonts measure differently.
void CUnicodeDozazirudu::SetFontSubstitutionOptions(Boolean inSet, CDisplayChanges* ioChanges)
{
    if (inSet == fFontSubstitution) {
        Changed(ioChanges, kChangesNone);
        return;
    }
    fFontSubstitution = inSet;
    fApplyFontSubstitution = true;
    if (fLayoutRanges == nullptr)
        return;
    ClearRunWidthCaches();
    fPendingFontSubstitution = DoFontSubstitutionOptions(fLayoutRanges);
    Changed(ioChanges, kChangesReformat);
}

// Takes kRunaBaselineCount values, or null to set all of them back to zero. Nothing is pushed to
// layouts here; fApplyBaselines marks the values for use later, and it stays set after a reset so
// that the zeros replace what was applied before.
void CUnicodeDozazirudu::SetBaseLines(const Fixed* inBaseLines, CDisplayChanges* ioChanges)
{
    if (inBaseLines != nullptr) {
        if (std::equal(inBaseLines, inBaseLines + kRunaBaselineCount, fBaselines)) {
            Changed(ioChanges, kChangesNone);
            return;
        }
        std::copy(inBaseLines, inBaseLines + kRunaBaselineCount, fBaselines);
        fApplyBaselines = true;
        Changed(ioChanges, kChangesReformat);
        return;
    }
    for (Fixed& baseline : fBaselines)
        if (baseline != 0) {
            baseline = 0;
            fApplyBaselines = true;
        }
    Changed(ioChanges, kChangesReformat);
}

// The caller's array must have room for kRunaBaselineCount values.
void CUnicodeDozazirudu::GetBaseLines(Fixed* outBaseLines)
{
    std::copy(std::begin(fBaselines), std::end(fBaselines), outBaseLines);
}

void CUnicodeDozazirudu::SetHighlightColor(DwColorRef inColor, CDisplayChanges* ioChanges)
{
    if (fLayoutRanges == nullptr) {
        Changed(ioChanges, kChangesNone);
        fPendingHighlightColor = true;
        return;
    }
    // The engine keeps a reference on the colour it is given, and gives up the one it held.
    if (inColor != fHighlightColor) {
        // The new colour is retained before the old one is released, and the enclosing test skips
        // both when the same colour is set again, so the reference count does not drift.
        if (inColor != nullptr)
            DwColorRetain(inColor);
        if (fHighlightColor != nullptr)
            KyRelease(fHighlightColor);
        fHighlightColor = inColor;
    }
    const bool touched = ForEachBuiltLayout(fLayoutRanges, [&](RunaTextLayout inLayout) {
        return SetControl(inLayout, kRunaLineHighlightColorTag, sizeof(DwColorRef), &inColor);
    });
    // If no built layout took the colour, it stays pending for layouts made later. The colour
    // changes no measurements, so the change reported is an invalidation and not a reformat.
    fPendingHighlightColor = !touched;
    Changed(ioChanges, kChangesInvalidate);
}

// Returns the colour that was set or, failing that, one read from the user's preference. The
// result is cached in fHighlightColor and stays owned by the engine, so callers must not release
// it. If the preference is absent or unusable the result is null and the next call reads it again.
DwColorRef CUnicodeDozazirudu::GetHighlightColor()
{
    if (fHighlightColor != nullptr)
        return fHighlightColor;
    KyPropertyListRef value = KyPreferencesCopyAppValue(KYSTR("OrvelHighlightColor"), kKyPreferencesCurrentApplication);
    if (value == nullptr)
        return nullptr;
    // A preference can hold any property list type, so the type is checked before the cast. A
    // string such as "0.7 0.8 1.5 Other" splits into four parts; the first three are used, with
    // 1.5 clamped to 1.0, the fourth is ignored, and alpha is fixed at 1. Fewer than three parts
    // make no colour.
    if (KyGetTypeID(value) == KyStringGetTypeID()) {
        KyArrayRef parts = KyStringCreateArrayBySeparatingStrings(nullptr, static_cast<KyStringRef>(value), KYSTR(" "));
        if (parts != nullptr && KyArrayGetCount(parts) >= static_cast<KyIndex>(kColorComponents)) {
            float components[kColorComponents + 1] = { 0, 0, 0, 1.0f };
            for (KyIndex index = 0; index < static_cast<KyIndex>(kColorComponents); ++index) {
                const auto part = static_cast<KyStringRef>(KyArrayGetValueAtIndex(parts, index));
                components[index] = static_cast<float>(std::clamp(KyStringGetDoubleValue(part), 0.0, 1.0));
            }
            fHighlightColor = DwColorCreate(GetDisplayRGBColorspace(), components);
        }
        if (parts != nullptr)
            KyRelease(parts);
    }
    // The copy call hands over a reference, so the value is released on this path whatever its
    // type was.
    KyRelease(value);
    return fHighlightColor;
}

// The fallbacks are remembered even without a layout list, because DoRunaFontMatching passes them
// on each time it ends a match.
OSStatus CUnicodeDozazirudu::SetFontFallbacks(RunaFontFallbacks inFallbacks)
{
    fFontFallbacks = inFallbacks;
    return fLayoutRanges != nullptr ? fLayoutRanges->SetFontFallbacks(inFallbacks) : noErr;
}

// The drawing context.

DwContextRef CUnicodeDozazirudu::GetDwContextRef() const
{
    return fDisplay != nullptr ? fDisplay->GetDwContextRef() : nullptr;
}

Boolean CUnicodeDozazirudu::IsDwContextAvailable() const
{
    return GetDwContextRef() != nullptr;
}

// Puts one context on both the display and the layouts, which have to agree on where they draw.
// Passing null takes the context away; with none before either, nothing changes. With inEnabled
// false, a context the engine made itself is not released here.
void CUnicodeDozazirudu::SetDwContextRef(DwContextRef inContext, CDisplayChanges* ioChanges, Boolean inEnabled)
{
    if (GetDwContextRef() == nullptr && inContext == nullptr) {
        Changed(ioChanges, kChangesNone);
        return;
    }
    // The engine's own context given back stays its own: releasing it first would leave the display drawing into it.
    if (inEnabled && fHasSelfCreatedDwContext && inContext != GetDwContextRef())
        ReleaseDwContextRef(true);
    if (fDisplay != nullptr)
        fDisplay->SetDwContextRef(inContext);
    if (fLayoutRanges != nullptr)
        fLayoutRanges->SetDwContextRef(inContext);
    Changed(ioChanges, kChangesRedraw);
}

// Does nothing for a context the engine did not make. The context is read from the display and
// released, and only then is the display's reference cleared; clearing it first would lose the
// pointer. inRemoveFromLayouts decides whether the layouts are cleared as well.
void CUnicodeDozazirudu::ReleaseDwContextRef(Boolean inRemoveFromLayouts)
{
    if (!fHasSelfCreatedDwContext)
        return;
    fHasSelfCreatedDwContext = false;
    if (DwContextRef context = GetDwContextRef(); context != nullptr)
        KyRelease(context);
    if (fDisplay != nullptr)
        fDisplay->SetDwContextRef(nullptr);
    if (inRemoveFromLayouts && fLayoutRanges != nullptr)
        fLayoutRanges->SetDwContextRef(nullptr);
}

OSStatus CUnicodeDozazirudu::CreateDwContextRef(GrafPtr inPort)
{
    DwContextRef context = nullptr;
    const OSStatus status = CreateDwContextForPort(inPort, &context);
    if (status == noErr) {
        // The flag is set after this call, not before. During the call it still describes the
        // previous context, which is released if the engine made it; setting it early would make a
        // client's context look like the engine's own.
        SetDwContextRef(context, nullptr, true);
        fHasSelfCreatedDwContext = true;
    }
    return status;
}

// Text bounds and the minimal line height.

void CUnicodeDozazirudu::SetTextBoundsSize(const TLongPoint& inSize, CDisplayChanges* ioChanges, SInt32 frameNo)
{
    // Without word wrap the width is replaced by kNoWrapTextWidth so that lines do not break at
    // the view's edge. A single-line field with fSingleLineOnlyWithWidth set keeps the width it
    // was given.
    TLongPoint size = inSize;
    if (!fFormatter->HasWordWrap() && !fSingleLineOnlyWithWidth)
        size.h = kNoWrapTextWidth;
    CDozazirudu::SetTextBoundsSize(size, ioChanges, frameNo);
    Rect margins {};
    if (fFrames != nullptr)
        fFrames->GetFramesMargins(&margins, true);
    // The layouts get the width left inside the frame margins: 500 wide with margins of 10 on each
    // side gives lines of 480. The margins are read after the base class has taken the new size.
    if (fLayoutRanges != nullptr)
        fLayoutRanges->SetLineWidth(size.h - margins.left - margins.right, nullptr);
}

void CUnicodeDozazirudu::GetTextBoundsSize(TLongPoint* outSize, unsigned char inScaled, SInt32 frameNo) const
{
    CDozazirudu::GetTextBoundsSize(outSize, inScaled, frameNo);
}

// Measures a fixed reference font at the pending run's size and keeps its ascent and descent as
// the minimal line height. It applies to text that is both monostyled and single-line; in other
// engines, or when the run gives no size, the stored values stay as they were.
void CUnicodeDozazirudu::UpdateCurrentMinimalLineHeightInfo()
{
    if (!fMonostyledText || !fSingleLineOnly)
        return;
    RunaStyle style = nullptr;
    if (RunaCreateStyleWrapper(&style) != noErr)
        return;
    SInt16 size = 0;
    if (fPendingRun != nullptr && fPendingRun->GetAttributeValue(kAttrSize, &size)) {
        RunaFontID font = 0;
        RunaFindFontFromName(kMinimalHeightFont, std::string_view(kMinimalHeightFont).size(), kFontFullName,
            kFontNoPlatformCode, kFontNoScriptCode, kFontNoLanguageCode, &font);
        const Fixed fixedSize = static_cast<Fixed>(size << 16);
        const RunaAttributeTag tags[] = { kRunaFontTag, kRunaSizeTag };
        const ByteCount sizes[] = { sizeof(RunaFontID), sizeof(Fixed) };
        const ConstRunaAttributeValuePtr values[] = { &font, &fixedSize };
        RunaSetAttributesWrapper(style, 2, tags, sizes, values);
        OSStatus status = RunaGetAttributeWrapper(style, kRunaAscentTag, sizeof(Fixed), &fMinimalAscent, nullptr);
        // kRunaNotSetErr is accepted as a normal outcome, since only the font and size were set on
        // this temporary style; any other error is logged and measuring goes on.
        if (status != noErr && status != kRunaNotSetErr)
            PX_DEBUG_MESSAGE("RunaGetAttributeWrapper failed to get ascent");
        status = RunaGetAttributeWrapper(style, kRunaDescentTag, sizeof(Fixed), &fMinimalDescent, nullptr);
        if (status != noErr && status != kRunaNotSetErr)
            PX_DEBUG_MESSAGE("RunaGetAttributeWrapper failed to get descent");
    }
    // Reached whether or not a size was found, so the temporary style is disposed of on both
    // paths.
    RunaDisposeStyleWrapper(style);
}

// Runs and fonts.

CRunObject* CUnicodeDozazirudu::UpdatePendingRun()
{
    CRunObject* run = CDozazirudu::UpdatePendingRun();
    // While inline input is active (fActivStart is 0 or more) the run taken over from the text can
    // carry the faces that mark the inline area. They are removed here so that text typed
    // afterwards does not inherit them. The buffer holds the face mask first and the active span
    // after it.
    if (run != nullptr && fActivStart >= 0) {
        TAttrValueBuffer value {};
        SetAttrBufferValue<SInt32>(value.data(), kFaceInlineMask);
        SetAttrBufferSpan(value.data(), fActivStart, fActivEnd);
        AttrObjModifier modifier(kAttrFace, value.data(), static_cast<UInt32>(value.size()), kUpdateRemoveFace);
        run->Update(modifier, nullptr);
    }
    return run;
}

// Applies an attribute to a range. A font change on existing text takes the long path: the font is
// set on the whole range first, then each layout is matched so that characters the font lacks find
// another. Other attributes, a range at or past the end of the text, and any-script requests go
// straight to the base class.
OSStatus CUnicodeDozazirudu::UpdateRangeRuns(
    const TCharOffsetRange& inRange, const AttrObjModifier& inModifier, unsigned char inInvisible)
{
    // A font of any script, which the control key asks for, is set without matching fonts to the text.
    AttrObjModifier modifier(inModifier);
    if ((GetCurrentEventKeyModifiers() & kControlKeyBit) != 0)
        modifier.fMessage |= kUpdateAnyScriptFont;
    const bool fontChange = modifier.fAttr == kAttrFont || modifier.fAttr == kRunaFontTag;
    if (inRange.Start() >= CountCharsBytes() || (modifier.fMessage & kUpdateAnyScriptFont) != 0 || !fontChange)
        return CTSMDozazirudu::UpdateRangeRuns(inRange, modifier, inInvisible);
    TEditInfo editInfo;
    if (!inInvisible)
        BeginEdit(&editInfo);
    modifier.fMessage |= kUpdateAnyScriptFont;
    // The base class runs with its invisible argument true, because the drawing is done once at
    // the end of this method, after matching has settled which fonts are used.
    OSStatus status = CTSMDozazirudu::UpdateRangeRuns(inRange, modifier, true);
    if (status != noErr) {
        PX_REPORT("err == noErr", "EXIT_REDRAW", status);
    } else {
        // Walks the range layout by layout, with offsets made relative to each. For a range 10 to
        // 50 over layouts 0 to 30 and 30 to 80, the calls match 20 units from offset 10 and then
        // 20 units from offset 0.
        for (SInt32 offset = inRange.Start(); offset < inRange.End();) {
            const SInt32 index = fLayoutRanges->OffsetToRangeIndex(TCharOffset(offset, false));
            const SInt32 start = fLayoutRanges->GetRangeStart(index);
            const SInt32 end = std::min(fLayoutRanges->GetRangeEnd(index), inRange.End());
            // A range that does not reach past the current offset would keep the loop on the same
            // spot for good, so the walk ends there.
            if (end <= offset)
                break;
            const OSStatus matching =
                DoRunaFontMatching(fLayoutRanges->LayoutAt(index), start, offset - start, end - offset);
            // The first layout whose match gives anything but noErr ends the walk, and its result
            // is recorded through SetSelectedFontSupportedTag. It is not returned: the caller gets
            // the status of the attribute update itself.
            if (matching != noErr) {
                SetSelectedFontSupportedTag(matching);
                break;
            }
            offset = end;
        }
    }
    // Runs after a failed update too, because the BeginEdit above must be closed by an EndEdit.
    // The formatter reports the first and last lines touched, which limit the redraw.
    if (!inInvisible) {
        SInt32 first = -1, last = -1;
        UpdateFormatter(3, inRange, &first, &last);
        EndEdit(editInfo, first, last, nullptr, true);
    }
    if (fDisplay != nullptr)
        fDisplay->BroadcastInvalidatedArea();
    return status;
}

// Matches fonts for part of one layout, with inOffset counted from the layout's start. The match
// is bracketed by StartFontMatching and EndFontMatching, and the end call is made whatever the
// match returned. The font and changed span go unused; callers look at the status.
OSStatus CUnicodeDozazirudu::DoRunaFontMatching(
    CTextLayoutObject* inLayoutObject, SInt32 /*inLayoutStart*/, SInt32 inOffset, SInt32 inLength)
{
    if (inLayoutObject == nullptr || inLayoutObject->GetTextLayout() == nullptr)
        return noErr;
    PX_VERIFY_AS(inLayoutObject->StartFontMatching(), "status == noErr", "doRunaFontMatching_StartFontMatching");
    RunaFontID font = 0;
    UniCharArrayOffset changedOffset = 0;
    UniCharCount changedLength = 0;
    const OSStatus status =
        RunaMatchFontsToText(inLayoutObject->GetTextLayout(), static_cast<UniCharArrayOffset>(inOffset),
            static_cast<UniCharCount>(inLength), &font, &changedOffset, &changedLength);
    inLayoutObject->EndFontMatching(fFontFallbacks);
    return status;
}

// Finds which single font, if any, would stand in across the range. Both outputs are written only
// when a substitution turns up, so the caller must initialise them.
void CUnicodeDozazirudu::DoRunaFontMatchingForTFP(
    const TCharOffsetRange& inRange, RunaFontID* ioFont, Boolean* outHavingSubstitution)
{
    if (fLayoutRanges == nullptr)
        return;
    bool first = true;
    for (SInt32 offset = inRange.Start(); offset < inRange.End();) {
        const SInt32 index = fLayoutRanges->OffsetToRangeIndex(TCharOffset(offset, false));
        const SInt32 start = fLayoutRanges->GetRangeStart(index);
        const SInt32 end = std::min(fLayoutRanges->GetRangeEnd(index), inRange.End());
        if (end <= offset)
            break;
        if (CTextLayoutObject* object = fLayoutRanges->LayoutAt(index);
            object != nullptr && object->GetTextLayout() != nullptr) {
            RunaFontID font = 0;
            UniCharArrayOffset changedOffset = 0;
            UniCharCount changedLength = 0;
            const auto length = static_cast<UniCharCount>(end - offset);
            if (RunaMatchFontsToText(object->GetTextLayout(), static_cast<UniCharArrayOffset>(offset - start), length,
                    &font, &changedOffset, &changedLength)
                != noErr) {
                *outHavingSubstitution = true;
                // One font can be reported only if it replaces the whole stretch and agrees with
                // the stretches before it. If 4 of 10 units change, or two layouts choose
                // different fonts, the answer is 0 for mixed, and there is no need to look
                // further.
                if (changedLength != length || (!first && font != *ioFont)) {
                    *ioFont = 0;
                    return;
                }
                if (first)
                    *ioFont = font;
                first = false;
            }
        }
        offset = end;
    }
}

// Keyboard input.

OSStatus CUnicodeDozazirudu::ProcessUnicodeKeyboardInput(const EventRecord& inEvent, OpaqueRUVObject* inDocument,
    const UniChar* inChars, ByteCount inByteCount, TSMGlyphInfoArray* inGlyphInfo)
{
    // The glyph records are attached by pointer, so inGlyphInfo must stay valid until the key has
    // been handled; RunObjectsForGlyphInfo reads them from there.
    TKeyDownParams params {};
    CalcKeyDownParams(inEvent, false, &params);
    params.glyphInfoArrayPtr = inGlyphInfo;
    if ((params.flags & kKeyDownInlineInput) != 0)
        return errOvEventNotHandled;
    // A key that types nothing still goes to the document, which may have a use for it.
    if (params.flags == kKeyDownNothing) {
        if (inDocument != nullptr)
            inDocument->UnicodeKeyDown(params, inEvent);
        return errOvEventNotHandled;
    }
    // Six bytes make three units. A lone byte rounds down to none and is refused as a parameter
    // error.
    const SInt32 units = static_cast<SInt32>(inByteCount / sizeof(UniChar));
    if (inChars == nullptr || units == 0)
        return paramErr;
    // The document's filter sees the whole input before any of it is typed. When it takes the
    // event, noErr is returned, so the key counts as handled and is not passed on.
    if (OpaqueRUVObject* filtering = GetDocumentCallBack(); filtering != nullptr
        && filtering->CallDataFilter(
            kFilterKeyboardCommand, nullptr, 'utxt', inChars, static_cast<UInt32>(inByteCount), -1, -1, &inEvent))
        return noErr;
    // Input above this limit is not put in the key-down record; it goes in as inline input in one
    // piece. The glyph records do not travel with it.
    if (inByteCount > static_cast<ByteCount>(kMaxKeyboardInputBytes))
        return UpdateActiveInputEvent(inChars, units, -1, nullptr, nullptr);
    PutTypedUnits(&params, static_cast<UInt8>(inEvent.message & charCodeMask), inChars, units);
    params.flags |= kKeyDownUnicodeInput;
    // The document makes the key an undoable typing command; an engine of no document types it at once.
    if (inDocument != nullptr)
        inDocument->UnicodeKeyDown(params, inEvent);
    else
        KeyDown(inEvent, &params);
    return noErr;
}

// Turns the input method's glyph records into a table of runs for the new text. On success the
// table replaces the single replace object in the parameters. A false return leaves the parameters
// untouched, so the caller can go on with the plain replace object.
Boolean CUnicodeDozazirudu::RunObjectsForGlyphInfo(const TKeyDownParams& inKeyParams, TReplaceParams* ioReplaceParams)
{
    auto* replaceObject = dynamic_cast<CUnicodeTextRun*>(ioReplaceParams->fReplaceObj);
    PX_REQUIRE(replaceObject != NULL && replaceObject->GetClassId() == kUnicodeTextRunClassID, "EXIT", false);
    const TSMGlyphInfoArray* glyphs = inKeyParams.glyphInfoArrayPtr;
    const SInt32 total = inKeyParams.countNewChars;
    if (glyphs == nullptr || total <= 0)
        return false;
    auto* table = new (std::nothrow) CObjectsRanges;
    PX_REQUIRE(table != NULL, "EXIT", false);
    table->IObjectsRanges(nullptr, 2);
    // Whether the last copy was for a record's glyph or for the text between records.
    bool forGlyph = false;
    // Appends one run that ends at inEnd; its start is the end of the run before it. The run is a
    // copy of the replace object, given the record's font and glyph when there is one. If those
    // attributes are refused, the run keeps the plain style, and that does not count as a failure.
    const auto append = [&](SInt32 inEnd, const TSMGlyphInfo* inGlyph) {
        forGlyph = inGlyph != nullptr;
        auto* run = static_cast<CUnicodeTextRun*>(replaceObject->CreateNew());
        if (run == nullptr)
            return false;
        run->Assign(replaceObject, true);
        if (inGlyph != nullptr && run->GetRunaiStyle() != nullptr) {
            const RunaGlyphSelector selector { inGlyph->collection, inGlyph->glyphID };
            const RunaAttributeTag tags[] = { kRunaFontTag, kRunaGlyphSelectorTag };
            const ByteCount sizes[] = { sizeof(RunaFontID), sizeof(RunaGlyphSelector) };
            const ConstRunaAttributeValuePtr values[] = { &inGlyph->fontRef, &selector };
            // Glyph ID 0 sets the font alone: the count of 1 leaves out the selector, which comes
            // second in the arrays. After that the run's other attributes are mapped again from
            // the style, so that both descriptions of the font agree.
            if (RunaSetAttributes(run->GetRunaiStyle(), inGlyph->glyphID != 0 ? 2 : 1, tags, sizes, values) == noErr)
                run->MapRunoAttributesToSkAttributes(run->GetRunaiStyle());
        }
        if (table->InsertObjectRange(-1, inEnd, run, false) != noErr) {
            run->Free();
            return false;
        }
        return true;
    };
    // The records are read in order, none past the last; the text they leave, and all of it after them, takes the
    // plain replace object, so that the runs cover the new text exactly.
    SInt32 covered = 0;
    bool made = true;
    // For 5 new units and one record at location 1 with length 2, the runs end at 1 (plain), 3
    // (glyph) and 5 (plain). Each pass uses up a record or covers the rest, so the loop ends.
    for (ItemCount record = 0; made && covered < total;) {
        if (record >= glyphs->numGlyphInfo) {
            made = append(total, nullptr);
            covered = total;
            continue;
        }
        const TSMGlyphInfo& glyph = glyphs->glyphInfo[record++];
        // Clamping to what is already covered keeps the runs in order: a record at 0 that comes
        // after 3 covered units starts at 3. A location past the end becomes total, and the text
        // before it gets a plain run.
        const auto location = static_cast<SInt32>(std::clamp<KyIndex>(glyph.range.location, covered, total));
        if (location > covered)
            made = append(location, nullptr);
        covered = location;
        if (!made || covered >= total)
            continue;
        // covered is below total here, so the upper bound is at least 1 and the clamp is valid. A
        // length of zero or less is taken as one unit.
        const auto length = static_cast<SInt32>(std::clamp<KyIndex>(glyph.range.length, 1, total - covered));
        covered += length;
        made = append(covered, &glyph);
    }
    if (!made) {
        if (forGlyph)
            PX_REPORT("glyphRunObject != NULL", "EXIT_AND_RELEASE", memFullErr);
        else
            PX_REPORT("newRunObject != NULL", "EXIT_AND_RELEASE", memFullErr);
        table->Free();
        delete table;
        return false;
    }
    // The two fields exclude each other: once the table is in place the single replace object is
    // cleared, so the new text takes its runs from the table.
    ioReplaceParams->fNewRuns = table;
    ioReplaceParams->fReplaceObj = nullptr;
    return true;
}

// Caret steps and deletion.

SInt32 CUnicodeDozazirudu::AdvanceOffset(SInt32 inOffset, Boolean inMovingRight, Boolean inClearing)
{
    const SInt32 count = CountCharsBytes();
    if (fLayoutRanges == nullptr || count == 0)
        return 0;
    // For caret movement the result is signed: from 10, a leftward step to 8 gives -2. When
    // clearing, the result below is a count without sign, so the caller has to know the direction.
    if (!inClearing) {
        UInt32 moved = 0;
        const OSStatus status = inMovingRight
            ? fLayoutRanges->RightwardCursorPosition(inOffset, kRunaByCharacterCluster, &moved)
            : fLayoutRanges->LeftwardCursorPosition(inOffset, kRunaByCharacterCluster, &moved);
        return status == noErr ? static_cast<SInt32>(moved) - inOffset : 0;
    }
    if ((inMovingRight && inOffset >= count) || (!inMovingRight && inOffset <= 0))
        return 0;
    UInt32 relative = 0;
    RunaTextLayout layout = GetRunaTextLayout(inOffset, &relative, nullptr, true, !inMovingRight);
    if (layout == nullptr)
        return 0;
    const SInt32 at = inMovingRight ? inOffset : inOffset - 1;
    // A backward deletion looks at the unit before the caret, a forward one at the unit after it.
    // The fallback 'A' lies outside the ranges in ByCharacter and so selects the cluster step.
    const UniChar character = at >= 0 && at < count ? *GetCharPtr(at) : 'A';
    const RunaCursorMovementType type = ByCharacter(character) ? kRunaByCharacter : kRunaByCharacterCluster;
    // Both positions are relative to the same layout, so their difference is the number of units
    // to clear. Starting with no movement makes the result 0 if the call leaves the position
    // alone.
    UniCharArrayOffset moved = relative;
    const OSStatus status = inMovingRight ? RunaNextCursorPositionWrapper(layout, relative, type, &moved)
                                          : RunaPreviousCursorPositionWrapper(layout, relative, type, &moved);
    if (status != noErr)
        return 0;
    return std::abs(static_cast<SInt32>(moved) - static_cast<SInt32>(relative));
}

// Keeps right-to-left overrides and their pops balanced when text goes. With new characters in the
// record it looks inside the range being replaced; for a plain deletion it looks at the marks next
// to the range and widens or shifts it.
void CUnicodeDozazirudu::AdjustRangeForOverrideCharacters(
    unsigned char inKey, TKeyDownParams* ioParams, SInt32* ioLenToClear)
{
    TCharOffsetRange& range = ioParams->rangeToReplace;
    const SInt32 count = CountCharsBytes();
    if (ioParams->countNewChars > 0) {
        SInt32 overrides = 0, pops = 0;
        for (SInt32 offset = std::max(range.Start(), 0); offset < std::min(range.End(), count); ++offset) {
            overrides += *GetCharPtr(offset) == kRightToLeftOverrideChar;
            pops += *GetCharPtr(offset) == kPopDirectionalFormattingChar;
        }
        // Equal counts can go together without upsetting the text around them. Otherwise a mark of
        // the kind in surplus takes the place of the record's new characters: a range holding one
        // override and no pop is replaced by a single override.
        if (overrides == pops)
            return;
        const UniChar keep = overrides > pops ? kRightToLeftOverrideChar : kPopDirectionalFormattingChar;
        std::copy_n(reinterpret_cast<const UInt8*>(&keep), sizeof(UniChar), ioParams->newChars);
        ioParams->countNewChars = 1;
        return;
    }
    const bool backward = inKey == kBackspaceKey;
    const SInt32 step = backward ? -1 : 1;
    // The scan stops at either end of the text.
    SInt32 position = backward ? range.Start() - 1 : range.End();
    SInt32 run = 0;
    // Skips the marks next to the range until the one that completes a pair: backwards it passes
    // pops looking for an override, forwards it passes overrides looking for a pop. run counts the
    // marks passed.
    while (position >= 0 && position < count && IsOverrideChar(*GetCharPtr(position))
        && *GetCharPtr(position) != (backward ? kRightToLeftOverrideChar : kPopDirectionalFormattingChar)) {
        ++run;
        position += step;
    }
    // The scan ran off the text without meeting a partner or an ordinary character, so the range
    // and the length stay as they came.
    if (position < 0 || position >= count)
        return;
    const auto takesOnly = [&](UniChar inMark) {
        for (SInt32 offset = std::max(range.Start(), 0); offset < std::min(range.End(), count); ++offset)
            if (*GetCharPtr(offset) != inMark)
                return false;
        return range.Len() > 0;
    };
    const UniChar after = *GetCharPtr(position);
    const UniChar pair = backward ? kRightToLeftOverrideChar : kPopDirectionalFormattingChar;
    SInt32 length = ioLenToClear != nullptr ? *ioLenToClear : range.Len();
    // Takes the whole group of marks with the deletion. In override, pop, x, a backspace over x (2
    // to 3) passes one pop and stops on the override: widen is 2, the range becomes 0 to 3 and the
    // length goes from 1 to 3. With run at 0, only a backspace that reaches the end of the text
    // takes the override before it.
    if (after == pair && (run > 0 || (backward && range.End() == count))) {
        const SInt32 widen = run + 1;
        if (backward)
            range.rangeStart.offset -= widen;
        else
            range.rangeEnd.offset += widen;
        length += widen;
    } else if (run > 0 && takesOnly(backward ? kPopDirectionalFormattingChar : kRightToLeftOverrideChar)) {
        // Stepping over the marks only changes which of them goes: a key that takes a character of its own beside
        // them would take one of the marks instead and leave its own character.
        range.Offset(backward ? -run : run);
        if (fSelection != nullptr)
            SetSelectionRange(range, false, false);
    }
    // Written back for the widened and the unchanged case alike; a shifted range keeps its length,
    // so the value is the same there.
    if (ioLenToClear != nullptr)
        *ioLenToClear = length;
}

// Replacing the selection with a string, the spelling underline, and the line direction.

void CUnicodeDozazirudu::ReplaceSelectionWithKyString(KyStringRef inString, TCharOffsetRange* outRange)
{
    // The replacement is made as a command of the owner object, so an engine without one does
    // nothing. outRange is written only after a replacement succeeds.
    OpaqueRUVObject* owner = GetOwnerObject();
    PX_REQUIRE(owner != NULL && inString != NULL, "EXIT");
    const KyIndex length = KyStringGetLength(inString);
    if (length == 0)
        return;
    // A word is copied on the stack; a longer string that cannot be had leaves the selection as it is.
    std::array<UniChar, kStringUnitsOnStack> local;
    std::unique_ptr<UniChar[]> heap;
    UniChar* units = local.data();
    // heap is declared outside this block so that the buffer outlives it and stays valid while the
    // command reads units.
    if (length > static_cast<KyIndex>(local.size())) {
        heap.reset(new (std::nothrow) UniChar[static_cast<size_t>(length)]);
        PX_REQUIRE_AS(heap != nullptr, "bufferPtr != nil", "EXIT");
        units = heap.get();
    }
    KyStringGetCharacters(inString, KyRange { 0, length }, units);
    TCharOffsetRange selection {};
    GetSelectionRange(&selection);
    // One undoable replace of the selection. A refused one leaves the selection alone; the text selected after it
    // is what went in, measured by the growth of the text: none when the should-change callback cancelled the
    // change, which is no failure, and other text when it gave some.
    const SInt32 before = CountCharsBytes();
    TReplaceParams params(TTextDescriptor(units, static_cast<SInt32>(length)));
    if (owner->NewCommand(kReplaceTextAction, nullptr, nullptr, &params) != noErr)
        return;
    // Growth plus what was removed gives what went in: with 20 units, 4 to 6 selected and 5 put
    // in, the text has 23, so 23 - 20 + 2 = 5 and the new selection is 4 to 9.
    const SInt32 inserted = CountCharsBytes() - before + selection.Len();
    const TCharOffsetRange newText(selection.Start(), selection.Start() + inserted, false, true);
    CTSMDozazirudu::SetSelectionRange(newText, true, true);
    if (outRange != nullptr)
        *outRange = newText;
}

// Works out where to draw the spelling mark under a word, in the bottom-up coordinates of the
// drawing context. The glyph bounds give the horizontal extent and the line rectangle the vertical
// position. outRect may be filled although the result is false, which happens when there is no
// context.
Boolean CUnicodeDozazirudu::GetUnderlineRectUnderWord(KyRange inRange, DwRect* outRect, DwContextRef* outContext)
{
    DwContextRef context = GetDwContextRef();
    const auto start = static_cast<SInt32>(inRange.location);
    RunaTextLayout layout = GetTextLayout(TCharOffset(start, false), false, true);
    if (layout == nullptr || fFrames == nullptr)
        return false;
    TCharOffsetRange line {};
    const SInt32 lineNo = CharToLine(TCharOffset(start, false), &line);
    TLongRect lineRect {};
    if (!fFrames->LineToPoint(lineNo, &lineRect))
        return false;
    // The line's corner is moved from document to drawing coordinates; the glyph bounds are then
    // asked for from that origin in 16.16 fixed point, with the word's start relative to its
    // layout.
    const Point origin = fFrames->AbsToDraw(TLongPoint(lineRect.top, lineRect.left));
    ItemCount count = 0;
    const auto relative = static_cast<UniCharArrayOffset>(AbsOffsetToRelativeOffset(TCharOffset(start, false)));
    const OSStatus status = RunaGetGlyphBoundsWrapper(layout, static_cast<Fixed>(origin.h << 16),
        static_cast<Fixed>(origin.v << 16), relative, static_cast<UniCharCount>(inRange.length),
        kRunaUseFractionalOrigins, kMaxRunoTrapezoids, fRunoTrapezoids, &count);
    PX_REQUIRE(status == noErr && count > 0, "EXIT", false);
    // The first trapezoid alone sets the position and width, even when the word yields several.
    Fixed x = fRunoTrapezoids[0].lowerLeft.x;
    Fixed y = static_cast<Fixed>((origin.v + lineRect.Height()) << 16);
    Rect bounds {};
    if (GrafPtr port = GetTextPort(); port != nullptr)
        GetPortBounds(port, &bounds);
    else
        GetViewRect(&bounds);
    // Port coordinates grow downwards and the context's upwards, so y is flipped over the port
    // height. In a port 400 high, a line at 100 with height 16 has its bottom at 116, which
    // becomes 284. A 40-point word then gets a mark 38.5 wide and 3 high, starting half a point
    // in.
    y = static_cast<Fixed>((bounds.bottom - bounds.top) * 65536 - y);
    const double width = (fRunoTrapezoids[0].lowerRight.x - fRunoTrapezoids[0].lowerLeft.x) / 65536.0;
    *outRect = DwRectMake(x / 65536.0 + 0.5, y / 65536.0, width - 1.5, 3.0);
    if (outContext != nullptr)
        *outContext = context;
    return context != nullptr;
}

// Tells whether the layout at the offset runs right to left. Empty text and a layout not yet built
// count as left to right.
Boolean CUnicodeDozazirudu::GetLayoutLineDirection(SInt32 inOffset)
{
    if (fLayoutRanges == nullptr || CountCharsBytes() == 0)
        return false;
    CTextLayoutObject* object =
        fLayoutRanges->LayoutAt(fLayoutRanges->OffsetToRangeIndex(TCharOffset(inOffset, false)));
    if (object == nullptr || object->GetTextLayout() == nullptr)
        return false;
    // The starting value is also the answer when the control cannot be read, since the status of
    // the call below is not looked at.
    UInt8 direction = kRunaLeftToRight;
    RunaGetLayoutControlWrapper(object->GetTextLayout(), kRunaLineDirectionTag, sizeof(UInt8), &direction, nullptr);
    return direction == kRunaRightToLeft;
}
