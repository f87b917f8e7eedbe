// The text box: options made into tags, the layout prepared, lines broken and measured, the box fitted to them,
// and the lines drawn clipped to the box, turned by the rotation or set vertically.

#include "Dozazirudu/Unicode/TextBox.h"

#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Common/FixedPoint.h"
#include "Dozazirudu/Unicode/TextLayoutRanges.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/DwContext.h>
#include <Platform/Fonts.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/RunaFonts.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Platform/SketchaText.h>
#include <Plexa/ThemeText.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// Lays out, measures and draws Unicode text in a box that may be turned or set vertically. The
// entry points lead to ZOREDrawUnicodeTextBox, which has an RUVTextBoxObject prepare its style and
// layout in ITextBoxObject and then calls DrawText. DrawText measures the lines, refits the box
// and passes line ends, pen and rotation on to DrawLines. Option bits travel as tags built by
// RUVTextBoxParamsPriv and read by SetOptions. Boxes use port coordinates, which grow downward,
// while pens use context coordinates, which grow upward, so positions are converted between the
// two.
constexpr Fixed kVerticalRotation = -90 * kFixedOne;
// Added to the rotation of vertical text before the box is turned, so that the usual -90 degrees
// comes out as 0 and the box counts as upright.
constexpr Fixed kQuarterTurn = 90 * kFixedOne;
constexpr SInt32 kFullTurnDegrees = 360;
constexpr Fract kFlushCentre = 0x20000000;
constexpr Fract kFlushRight = 0x40000000;
constexpr UInt32 kHangSpacesOption = 0x2;
constexpr UInt32 kLastLineNotJustifiedOption = 0x20;
constexpr RunaAttributeTag kVerticalFormTag = kRunaVerticalFormTag;
constexpr RunaAttributeTag kHangingInhibitTag = kRunaHangingInhibitFactorTag;
constexpr size_t kLocalStringUnits = 256;
// SetOptions adds six different tags at most, well within this room. Add drops a new tag once the
// room is used up.
constexpr size_t kMaxCollectedControls = 20;

/// The option bits in the order they become tags, with the tag and the word each one carries.
struct OptionBit {
    RUVTextBoxOptions bit;
    RUVTextBoxOptionTag tag;
    intptr_t (*word)(const RUVTextBoxOptionsData&);
};
// Keep-box, measure-only and no-wrap are negative options: their bit carries 0, which switches the
// matching tag off. Rotation stands before vertical because SetOptions reads the tags in this
// order and must know a caller's angle before it picks the vertical default.
constexpr OptionBit kOptionBits[] = {
    { kRUVTextBoxOptionsFlush, kRUVTextBoxFlushTag,
        [](const RUVTextBoxOptionsData& inData) -> intptr_t { return inData.flushness; } },
    { kRUVTextBoxOptionsJustification, kRUVTextBoxJustificationTag,
        [](const RUVTextBoxOptionsData& inData) -> intptr_t { return inData.justification; } },
    { kRUVTextBoxOptionsFontSubstitution, kRUVTextBoxFontSubstitutionTag,
        [](const RUVTextBoxOptionsData&) -> intptr_t { return 1; } },
    { kRUVTextBoxOptionsRotation, kRUVTextBoxRotationTag,
        [](const RUVTextBoxOptionsData& inData) -> intptr_t { return inData.rotation; } },
    { kRUVTextBoxOptionsVertical, kRUVTextBoxVerticalTag, [](const RUVTextBoxOptionsData&) -> intptr_t { return 1; } },
    { kRUVTextBoxOptionsKeepBox, kRUVTextBoxUpdateBoundsTag,
        [](const RUVTextBoxOptionsData&) -> intptr_t { return 0; } },
    { kRUVTextBoxOptionsMeasureOnly, kRUVTextBoxDrawTag, [](const RUVTextBoxOptionsData&) -> intptr_t { return 0; } },
    { kRUVTextBoxOptionsContext, kRUVTextBoxContextTag,
        [](const RUVTextBoxOptionsData& inData) { return reinterpret_cast<intptr_t>(inData.options); } },
    { kRUVTextBoxOptionsNoWrap, kRUVTextBoxWrapTag, [](const RUVTextBoxOptionsData&) -> intptr_t { return 0; } },
};

bool WordBoolean(intptr_t inWord)
{
    // Only the low byte counts, so a word of 0x100 reads as false.
    return (inWord & 0xFF) != 0;
}

/// The part of the port's visible region within the covered rectangle widened by a pixel on the left and the right;
/// null where memory does not let it be made.
OwnedRegion DrawingArea(GrafPtr inPort, const Rect& inCovered)
{
    Rect area = inCovered;
    InsetRect(&area, -1, 0);
    OwnedRegion within(area);
    const OwnedRegion visible;
    if (within == nullptr || visible == nullptr || GetPortVisibleRegion(inPort, visible) == nullptr)
        return OwnedRegion(nullptr);
    SectRgn(within, visible, within);
    // A failed intersection gives the region up, so that the caller sees null and not a region
    // that may cover the wrong area.
    if (SkError() != noErr)
        within.Reset();
    return within;
}

OSStatus runaSetShortAttribute(RunaStyle inStyle, SInt16 inValue, RunaAttributeTag inTag)
{
    // The call takes parallel arrays of tags, sizes and values; for a single attribute the
    // addresses of the locals serve as arrays of one element.
    const ByteCount size = sizeof(inValue);
    const ConstRunaAttributeValuePtr value = &inValue;
    return RunaSetAttributes(inStyle, 1, &inTag, &size, &value);
}

OSStatus runaSetFractAttribute(RunaStyle inStyle, Fract inValue, RunaAttributeTag inTag)
{
    const ByteCount size = sizeof(inValue);
    const ConstRunaAttributeValuePtr value = &inValue;
    return RunaSetAttributes(inStyle, 1, &inTag, &size, &value);
}

OSStatus runaGetShortAttribute(RunaStyle inStyle, RunaAttributeTag inTag, SInt16* outValue)
{
    ByteCount size = 0;
    return RunaGetAttribute(inStyle, inTag, sizeof(*outValue), outValue, &size);
}

OSStatus runaGetOneLayoutControl(RunaTextLayout inLayout, RunaAttributeTag inTag, ByteCount inSize, void* outValue)
{
    ByteCount size = 0;
    return RunaGetLayoutControl(inLayout, inTag, inSize, outValue, &size);
}

OSStatus runaSetAnyLayoutControl(RunaTextLayout inLayout, ByteCount inSize, RunaAttributeTag inTag, const void* inValue)
{
    return RunaSetLayoutControls(inLayout, 1, &inTag, &inSize, &inValue);
}

OSStatus runaSetFixedLayoutControl(RunaTextLayout inLayout, Fixed inValue, RunaAttributeTag inTag)
{
    return runaSetAnyLayoutControl(inLayout, sizeof(inValue), inTag, &inValue);
}

OSStatus runaClearAnyLayoutControl(RunaTextLayout inLayout, RunaAttributeTag inTag)
{
    return RunaClearLayoutControls(inLayout, 1, &inTag);
}

OSStatus runaAddLayoutOptions(RunaTextLayout inLayout, UInt32 inOptions)
{
    // Setting the control replaces the whole word, so the bits already there are read and kept:
    // 0x2 with 0x20 added is stored as 0x22. When they cannot be read, only the new bits are set.
    UInt32 options = 0;
    if (runaGetOneLayoutControl(inLayout, kRunaLineLayoutOptionsTag, sizeof(options), &options) != noErr)
        options = 0;
    options |= inOptions;
    return runaSetAnyLayoutControl(inLayout, sizeof(options), kRunaLineLayoutOptionsTag, &options);
}

/// The layout controls that one call of SetOptions collects: one entry a control, the last value winning.
class CollectedControls {
public:
    void Add(RunaAttributeTag inTag, ByteCount inSize, const void* inValue)
    {
        // Searches only the slots in use. A tag found again keeps its slot and has its value
        // overwritten.
        auto found = std::find(fTags.begin(), fTags.begin() + static_cast<ptrdiff_t>(fCount), inTag);
        const size_t index = static_cast<size_t>(found - fTags.begin());
        if (index == fCount) {
            if (fCount == kMaxCollectedControls)
                return;
            ++fCount;
        }
        fTags[index] = inTag;
        // The size is capped at one storage slot, so the copy below cannot run into the next one.
        fSizes[index] = std::min<ByteCount>(inSize, sizeof(intptr_t));
        // The value is copied, not pointed to, because some callers pass a local that is gone by
        // the time SetOn runs.
        std::memcpy(&fStorage[index], inValue, fSizes[index]);
    }
    OSStatus SetOn(RunaTextLayout inLayout) const
    {
        if (fCount == 0)
            return noErr;
        std::array<ConstRunaAttributeValuePtr, kMaxCollectedControls> values {};
        for (size_t index = 0; index < fCount; ++index)
            values[index] = &fStorage[index];
        return RunaSetLayoutControls(inLayout, fCount, fTags.data(), fSizes.data(), values.data());
    }

private:
    std::array<RunaAttributeTag, kMaxCollectedControls> fTags {};
    std::array<ByteCount, kMaxCollectedControls> fSizes {};
    std::array<intptr_t, kMaxCollectedControls> fStorage {};
    size_t fCount = 0;
};

float Radians(Fixed inAngle)
{
    // Whole degrees only: 45.75 turns by 45. The sign is flipped because port coordinates grow
    // downward, so -90 degrees becomes plus half pi.
    const SInt32 degrees = inAngle / kFixedOne;
    return -static_cast<float>(degrees) * std::numbers::pi_v<float> / 180.0f;
}

SInt16 RoundedCoordinate(float inValue)
{
    // Rounds halves away from zero and pins the result to the range of a coordinate: 40000 becomes
    // 32767.
    return static_cast<SInt16>(std::clamp<long>(std::lround(inValue), INT16_MIN, INT16_MAX));
}

GrafPtr CurrentPort()
{
    GrafPtr port = nullptr;
    GetPort(&port);
    return port;
}

}

void RUVTextBoxParamsPriv::Release()
{
    if (optionTags != nullptr)
        DisposePtr(reinterpret_cast<Ptr>(optionTags));
    if (optionTagData != nullptr)
        DisposePtr(reinterpret_cast<Ptr>(optionTagData));
    // Cleared pointers let Release run again without disposing anything twice.
    optionTags = nullptr;
    optionTagData = nullptr;
}

OSStatus RUVTextBoxParamsPriv::ITextBoxParamsPriv(ItemCount iOptionTagCount)
{
    // Drops the arrays of an earlier call first. A count of zero then leaves both pointers null.
    // This overload only makes room; optionTagCount is set by the one that fills the arrays.
    Release();
    if (iOptionTagCount == 0)
        return noErr;
    optionTags = reinterpret_cast<RUVTextBoxOptionTag*>(
        NewPtr(static_cast<Size>(iOptionTagCount * sizeof(RUVTextBoxOptionTag))));
    optionTagData = reinterpret_cast<intptr_t*>(NewPtr(static_cast<Size>(iOptionTagCount * sizeof(intptr_t))));
    // When either block is missing both are given back, so the arrays exist together or not at
    // all.
    if (optionTags == nullptr || optionTagData == nullptr) {
        Release();
        return memFullErr;
    }
    return noErr;
}

OSStatus RUVTextBoxParamsPriv::ITextBoxParamsPriv(const RUVTextBoxOptionsData* iOptions, RunaStyle iStyle)
{
    const UInt32 bits = iOptions != nullptr ? iOptions->optionTags : 0;
    // One slot for each bit set and one for a style: three bits and a style make room for four. A
    // bit without an entry in kOptionBits takes room but yields no tag.
    const ItemCount room = static_cast<ItemCount>(std::popcount(bits)) + (iStyle != nullptr ? 1 : 0);
    PX_PROPAGATE(ITextBoxParamsPriv(room));
    optionTagCount = 0;
    for (const OptionBit& option : kOptionBits)
        if ((bits & option.bit) != 0) {
            optionTags[optionTagCount] = option.tag;
            // Reading the options is allowed here because a set bit implies that iOptions is not
            // null.
            optionTagData[optionTagCount++] = option.word(*iOptions);
        }
    if (iStyle != nullptr) {
        optionTags[optionTagCount] = kRUVTextBoxStyleTag;
        optionTagData[optionTagCount++] = reinterpret_cast<intptr_t>(iStyle);
    }
    return noErr;
}

RUVTextBoxObject::~RUVTextBoxObject()
{
    DisposeOwned();
}

void RUVTextBoxObject::DisposeOwned()
{
    // Only what this object created is disposed of; a caller's layout or style is left alone.
    // Clearing the flags makes a second call harmless, as when a failed ITextBoxObject is followed
    // by the destructor.
    if (fDeleteLayoutWhenDone && fLayout != nullptr)
        RunaDisposeTextLayout(fLayout);
    if (fDeleteLayoutWhenDone)
        fLayout = nullptr;
    fDeleteLayoutWhenDone = false;
    if (fDeleteStyleWhenDone && fStyle != nullptr)
        RunaDisposeStyle(fStyle);
    if (fDeleteStyleWhenDone)
        fStyle = nullptr;
    fDeleteStyleWhenDone = false;
}

OSStatus RUVTextBoxObject::PrepareOwnStyle()
{
    RunaStyle style = nullptr;
    PX_PROPAGATE(RunaCreateStyle(&style));
    // The style and its ownership flag are stored before any attribute is set, so a failure
    // further on still has the style disposed of by DisposeOwned.
    fStyle = style;
    fDeleteStyleWhenDone = true;
    SetStyleFromGrafPtr(fStyle, nullptr, false);
    return runaSetFractAttribute(fStyle, 1, kHangingInhibitTag);
}

OSStatus RUVTextBoxObject::ITextBoxObject(
    const UniChar* iText, UniCharCount iTextLength, Rect* iBox, RunaTextLayout iLayout, const RUVTextBoxParams* iParams)
{
    PX_REQUIRE(iBox != NULL, "ITextBoxObject_NoBox", paramErr);
    fTextBounds = *iBox;
    if (fDeleteLayoutWhenDone && fLayout != nullptr)
        RunaDisposeTextLayout(fLayout);
    fDeleteLayoutWhenDone = false;
    fLayout = iLayout;
    // The style is looked up ahead of the other options because creating the layout needs it. The
    // first style tag wins, and SetOptions skips the tag later.
    if (iParams != nullptr)
        for (ItemCount index = 0; index < iParams->optionTagCount; ++index)
            if (iParams->optionTags[index] == kRUVTextBoxStyleTag) {
                fStyle = reinterpret_cast<RunaStyle>(iParams->optionTagData[index]);
                break;
            }

    OSStatus status = noErr;
    // Gathering the steps in one lambda lets each of them return early while the cleanup below
    // stays in a single place.
    const auto prepare = [&]() -> OSStatus {
        if (iLayout == nullptr) {
            if (fStyle == nullptr)
                PX_PROPAGATE(PrepareOwnStyle());
            const UniCharCount runLength = iTextLength;
            RunaStyle styles[] = { fStyle };
            RunaTextLayout layout = nullptr;
            // The whole text forms one run in one style; an empty text is passed with no runs.
            PX_PROPAGATE(RunaCreateTextLayoutWithTextPtr(
                iText, 0, iTextLength, iTextLength, iTextLength > 0 ? 1 : 0, &runLength, styles, &layout));
            fLayout = layout;
            fDeleteLayoutWhenDone = true;
        } else {
            // Characters given along with a caller's layout replace the layout's text for this
            // draw. LentCharacters in ZOREDrawUnicodeTextBox points it back afterwards.
            if (iText != nullptr && iTextLength != 0)
                PX_PROPAGATE(RunaSetTextPointerLocation(fLayout, iText, 0, iTextLength, iTextLength));
            if (fStyle == nullptr) {
                RunaStyle own = nullptr;
                Boolean empty = false;
                if (RunaGetRunStyle(fLayout, 0, &own, nullptr, nullptr) != noErr
                    || RunaStyleIsEmpty(own, &empty) != noErr)
                    own = nullptr;
                // Without a readable style at the start of the text, a style made from the current
                // port is put over all of it.
                if (own == nullptr) {
                    PX_PROPAGATE(PrepareOwnStyle());
                    PX_PROPAGATE(RunaSetRunStyle(fLayout, fStyle, 0, kRunaToTextEnd));
                } else {
                    // This style is borrowed from the layout, so the ownership flag stays false
                    // and it is not disposed of.
                    fStyle = own;
                    SInt16 vertical = 0;
                    // A style with vertical forms makes the whole box vertical even when no option
                    // asks for it. Only the member changes here; the layout receives the angle
                    // when DrawText restores the rotation after measuring.
                    if (runaGetShortAttribute(fStyle, kVerticalFormTag, &vertical) == noErr && vertical == 1) {
                        fStronglyVerticalText = true;
                        fRotation = kVerticalRotation;
                    }
                }
            } else {
                PX_PROPAGATE(RunaSetRunStyle(fLayout, fStyle, 0, kRunaToTextEnd));
            }
            // UpdateBox needs the flush factor to place the refitted box. It is read before the
            // options are applied, so that a flush tag overrides it.
            runaGetOneLayoutControl(fLayout, kRunaLineFlushFactorTag, sizeof(fFlushness), &fFlushness);
        }
        // SetOptions writes to the layout and the style, so both must exist by now. It also has to
        // come before the font matching below, because a tag may change fFontSubstitution.
        if (iParams != nullptr)
            PX_PROPAGATE(SetOptions(iParams));
        // A layout that matches fonts already, by a caller's own fallbacks, keeps them.
        Boolean matching = false;
        if (fFontSubstitution && RunaGetTransientFontMatching(fLayout, &matching) == noErr && !matching) {
            PX_PROPAGATE(CTextLayoutObject::SetFontFallbacks(fLayout, nullptr));
            PX_PROPAGATE(RunaSetTransientFontMatching(fLayout, true));
        }
        return noErr;
    };
    status = prepare();
    if (status != noErr) {
        DisposeOwned();
        return status;
    }
    UInt32 options = 0;
    if (runaGetOneLayoutControl(fLayout, kRunaLineLayoutOptionsTag, sizeof(options), &options) != noErr
        || (options & kHangSpacesOption) == 0)
        PX_VERIFY(runaAddLayoutOptions(fLayout, kHangSpacesOption));
    return noErr;
}

Fixed RUVTextBoxObject::LineWidth() const
{
    const SInt32 extent =
        fStronglyVerticalText ? fTextBounds.bottom - fTextBounds.top : fTextBounds.right - fTextBounds.left;
    // A box may span more pixels than a fixed value holds; its lines are then as long as one can be.
    return PixelsToFixed(extent);
}

OSStatus RUVTextBoxObject::SetOptions(const RUVTextBoxParams* iParams)
{
    PX_REQUIRE(iParams != NULL, "SetOptions_NoParams", paramErr);
    // Most controls are gathered and set in one call at the end. The layout option bits, the
    // vertical form and the font matching are applied as soon as their tag is met, so an early
    // return can leave those in place.
    CollectedControls controls;
    bool lineWidthToo = false;
    for (ItemCount index = 0; index < iParams->optionTagCount; ++index) {
        const intptr_t word = iParams->optionTagData[index];
        switch (iParams->optionTags[index]) {
        case kRUVTextBoxFlushTag:
            fFlushness = static_cast<Fract>(word);
            controls.Add(kRunaLineFlushFactorTag, sizeof(Fract), &fFlushness);
            // Flushing and justification are worked out against the line width, so the width is
            // sent along with them.
            lineWidthToo = true;
            break;
        case kRUVTextBoxJustificationTag: {
            const auto justification = static_cast<Fract>(word);
            controls.Add(kRunaLineJustificationFactorTag, sizeof(justification), &justification);
            PX_PROPAGATE(runaAddLayoutOptions(fLayout, kLastLineNotJustifiedOption));
            lineWidthToo = true;
            break;
        }
        case kRUVTextBoxFontSubstitutionTag: fFontSubstitution = WordBoolean(word); break;
        case kRUVTextBoxRotationTag:
            fRotation = static_cast<Fixed>(word);
            controls.Add(kRunaLineRotationTag, sizeof(fRotation), &fRotation);
            break;
        case kRUVTextBoxVerticalTag:
            // Going vertical picks -90 degrees only when no angle is set: 0 becomes -90, but a
            // caller's 30 stays 30. Going back removes exactly that -90 and keeps other angles. A
            // tag that matches the present state changes nothing.
            if (WordBoolean(word) && !fStronglyVerticalText) {
                fStronglyVerticalText = true;
                if (fRotation == 0)
                    fRotation = kVerticalRotation;
                controls.Add(kRunaLineRotationTag, sizeof(fRotation), &fRotation);
                // The form is written into the style itself, so a style supplied by the caller
                // keeps it after the draw.
                PX_VERIFY(runaSetShortAttribute(fStyle, 1, kVerticalFormTag));
            } else if (!WordBoolean(word) && fStronglyVerticalText) {
                fStronglyVerticalText = false;
                if (fRotation == kVerticalRotation)
                    fRotation = 0;
                controls.Add(kRunaLineRotationTag, sizeof(fRotation), &fRotation);
                PX_VERIFY(runaSetShortAttribute(fStyle, 0, kVerticalFormTag));
            }
            break;
        case kRUVTextBoxUpdateBoundsTag: fUpdateTextBounds = WordBoolean(word); break;
        case kRUVTextBoxDrawTag: fDrawText = WordBoolean(word); break;
        case kRUVTextBoxContextTag:
            fDwContextRef = reinterpret_cast<DwContextRef>(word);
            controls.Add(kRunaDwContextTag, sizeof(fDwContextRef), &fDwContextRef);
            break;
        case kRUVTextBoxWrapTag: fWrapText = WordBoolean(word); break;
        case kRUVTextBoxFallbacksTag: {
            const auto fallbacks = reinterpret_cast<RunaFontFallbacks>(word);
            controls.Add(kRunaLineFontFallbacksTag, sizeof(fallbacks), &fallbacks);
            PX_PROPAGATE(RunaSetTransientFontMatching(fLayout, true));
            break;
        }
        case kRUVTextBoxStyleTag: break;
        default: PX_REPORT("false", "SetOptions_UnknownTag", paramErr); break;
        }
    }
    // Worked out after all the tags, since the vertical one decides whether the width or the
    // height of the box is the line length.
    const Fixed lineWidth = LineWidth();
    if (lineWidthToo)
        controls.Add(kRunaLineWidthTag, sizeof(lineWidth), &lineWidth);
    const OSStatus status = controls.SetOn(fLayout);
    // Vertical text always wraps, whatever the wrap tag said and wherever it stood among the tags.
    if (fStronglyVerticalText)
        fWrapText = true;
    return status;
}

OSStatus RUVTextBoxObject::SetStyleFromGrafPtr(RunaStyle iStyle, GrafPtr iGrafPtr, Boolean clearExistingAttributes)
{
    const GrafPtr saved = CurrentPort();
    // The colour below is read from the current port, so the port asked about has to be made
    // current. The one saved is put back at the end.
    if (iGrafPtr != nullptr)
        SetPort(iGrafPtr);
    const GrafPtr port = CurrentPort();
    const SInt16 font = GetThisPortFontFamily(port);
    SInt16 size = GetThisPortFontSize(port);
    Style face = GetThisPortFontFace(port);
    RunaFontID fontID = 0;
    FMFontStyle intrinsic = 0;
    FMFont fmFont = 0;
    OSStatus status = FMGetFontFromFontFamilyInstance(font, face, &fmFont, &intrinsic);
    if (status == noErr) {
        fontID = fmFont;
        // Traits the chosen font already has are removed, so they are not applied a second time: a
        // bold font found for bold italic leaves only italic to add.
        face = static_cast<Style>(face & ~intrinsic);
    } else {
        Str255 name {};
        SInt16 themeSize = 0;
        Style themeStyle = 0;
        // When the port's family has no matching font, the theme's views font stands in with its
        // own size and a plain face.
        GetThemeFont(kThemeViewsFont, smSystemScript, name, &themeSize, &themeStyle);
        SInt16 family = 0;
        GetFNum(name, &family);
        size = themeSize;
        face = 0;
        status = RunaFONDtoFontID(family, 0, &fontID);
    }
    // A size of 0 stands for the default, which is the preferred size of the font's script, held
    // in the low half of the variable.
    if (size == 0)
        size = static_cast<SInt16>(GetScriptVariable(GetScriptFromFont(font), smScriptPrefFondSize) & 0xFFFF);
    const Fixed fixedSize = size * kFixedOne;
    RGBColor color {};
    GetForeColor(&color);
    if (clearExistingAttributes)
        RunaClearStyle(iStyle);
    if (status == noErr) {
        // Each face trait gets a one-byte Boolean of its own, matching the sizes of 1 listed
        // below. All five are set, the false ones too, so traits left in the style from before are
        // switched off.
        const std::array<Boolean, 5> faces = { (face & kFaceBold) != 0, (face & kFaceItalic) != 0,
            (face & kFaceUnderline) != 0, (face & kFaceCondense) != 0, (face & kFaceExtend) != 0 };
        const RunaAttributeTag tags[] = { kRunaFontTag, kRunaSizeTag, kRunaSkBoldfaceTag, kRunaSkItalicTag,
            kRunaSkUnderlineTag, kRunaSkCondensedTag, kRunaSkExtendedTag, kRunaColorTag };
        const ByteCount sizes[] = { sizeof(fontID), sizeof(fixedSize), 1, 1, 1, 1, 1, sizeof(RGBColor) };
        const ConstRunaAttributeValuePtr values[] = { &fontID, &fixedSize, &faces[0], &faces[1], &faces[2], &faces[3],
            &faces[4], &color };
        status = RunaSetAttributes(iStyle, std::size(tags), tags, sizes, values);
    }
    if (saved != nullptr)
        SetPort(saved);
    return status;
}

OSStatus RUVTextBoxObject::MeasureLines(
    UniCharCount inLength, Fixed inLineWidth, Boolean inWrap, Boolean inOneBreakAtEnd, LineMetrics* outMetrics)
{
    const bool callersLayout = !fDeleteLayoutWhenDone;
    const SInt32 boxHeight = fTextBounds.bottom - fTextBounds.top;
    UInt32 accumulated = 0;
    for (UniCharArrayOffset start = 0; start < inLength;) {
        // Without wrapping the end stays at the end of the text, and the loop makes a single line.
        UniCharArrayOffset end = inLength;
        if (inWrap) {
            const OSStatus status = RunaBreakLine(fLayout, start, inLineWidth, true, &end);
            // A break inside a word is no failure: it happens when a single word is longer than
            // the line.
            PX_REQUIRE_AS(status == noErr || status == kRunaLineBreakInWord,
                "status == noErr || status == kRunaLineBreakInWord", "DrawText_BreakLine", status);
            // A break that makes no progress ends the lines.
            if (end <= start)
                break;
        } else if (callersLayout && !inOneBreakAtEnd) {
            // The text is one line: a break that an earlier draw kept inside it would cut it again.
            PX_VERIFY(RunaClearSoftLineBreaks(fLayout, 0, inLength));
            PX_VERIFY(RunaSetSoftLineBreak(fLayout, inLength));
        }
        Rect image {};
        PX_TRY(RunaMeasureTextImage(fLayout, start, end - start, 0, 0, &image), "DrawText_MeasureTextImage");
        accumulated += static_cast<UInt32>(std::max(0, image.bottom - image.top));
        // The line is measured from a pen at 0, so the right edge of its image is its extent, and
        // a negative left edge is ink hanging out before the pen: a left of -3 gives a hanging
        // indent of 3 pixels.
        outMetrics->longest = std::max(outMetrics->longest, image.right);
        outMetrics->hangingIndent = std::max(outMetrics->hangingIndent, -static_cast<Fixed>(image.left) * kFixedOne);
        Fixed ascent = 0, descent = 0;
        ByteCount size = 0;
        RunaGetLineControl(fLayout, start, kRunaLineAscentTag, sizeof(ascent), &ascent, &size);
        RunaGetLineControl(fLayout, start, kRunaLineDescentTag, sizeof(descent), &descent, &size);
        // The tallest ascent and the deepest descent are kept for all lines alike, as DrawLines
        // sets them at one even distance. A failed read leaves 0 and cannot lower either value.
        outMetrics->ascent = std::max(outMetrics->ascent, ascent);
        outMetrics->descent = std::max(outMetrics->descent, descent);
        start = end;
        outMetrics->ends.push_back(end);
        ++outMetrics->lines;
        // A box that keeps its size needs no more lines than fill it. With a height of 40 and
        // images 15 high the sums are 15, 30 and 45, so measuring stops after the third line,
        // which crosses the edge. A refitted box needs them all.
        if (!fUpdateTextBounds && accumulated >= static_cast<UInt32>(std::max(boxHeight, 0)))
            break;
    }
    return noErr;
}

void RUVTextBoxObject::UpdateBox(const LineMetrics& inMetrics)
{
    Rect& box = fTextBounds;
    const SInt16 hanging = static_cast<SInt16>(WholePixels(inMetrics.hangingIndent));
    if (fStronglyVerticalText) {
        // Vertical text keeps its top and right edges: the longest line sets the bottom, and the
        // columns push the left edge outward below.
        box.bottom = static_cast<SInt16>(box.top + inMetrics.longest + hanging);
    } else {
        if (fFlushness == kFlushCentre)
            box.left = static_cast<SInt16>(box.left + ((box.right - box.left) - inMetrics.longest) / 2);
        else if (fFlushness == kFlushRight)
            box.left = static_cast<SInt16>(box.right - inMetrics.longest);
        box.right = static_cast<SInt16>(box.left + inMetrics.longest + hanging);
    }
    const SInt64 lineHeight = static_cast<SInt64>(inMetrics.ascent) + inMetrics.descent;
    // The product is formed in 64 bits, as many lines would overflow a fixed value. Three lines of
    // 12 above and 3 below the baseline make 45, and one more pixel covers a dropped fraction: 46.
    const auto height = static_cast<SInt16>((static_cast<SInt64>(inMetrics.lines) * lineHeight >> 16) + 1);
    if (fStronglyVerticalText)
        box.left = static_cast<SInt16>(box.right - height);
    else
        box.bottom = static_cast<SInt16>(box.top + height);
}

OSStatus RUVTextBoxObject::DrawText(UniCharCount itextLength, Rect* iBox)
{
    PX_REQUIRE(iBox != NULL || fUpdateTextBounds == false, "DrawText_NoBox", paramErr);
    if (iBox != nullptr)
        fTextBounds = *iBox;
    const GrafPtr port = CurrentPort();
    Rect portBounds {};
    if (port != nullptr)
        GetPortBounds(port, &portBounds);
    Rect dwBox {};
    SkToDwCoordinates(portBounds, fTextBounds, &dwBox);
    DwPoint pen { static_cast<float>(dwBox.left), static_cast<float>(dwBox.top) };

    const Fixed lineWidth = LineWidth();
    Fixed currentWidth = 0;
    // The width is written only when it differs, so a layout that already has the right one is not
    // touched.
    if (runaGetOneLayoutControl(fLayout, kRunaLineWidthTag, sizeof(currentWidth), &currentWidth) == noErr
        && currentWidth != lineWidth)
        PX_TRY(runaSetFixedLayoutControl(fLayout, lineWidth, kRunaLineWidthTag), "DrawText_LineWidth");

    const bool callersLayout = !fDeleteLayoutWhenDone;
    Boolean wrap = fWrapText, oneBreakAtEnd = false;
    if (callersLayout && wrap) {
        // A single soft break exactly at the end is the mark MeasureLines leaves when it draws a
        // caller's layout as one line. Such a layout stays one line here and is not wrapped again,
        // and the flag spares MeasureLines from setting the break anew.
        UniCharArrayOffset only = 0;
        ItemCount count = 0;
        if (RunaGetSoftLineBreaks(fLayout, 0, itextLength, 1, &only, &count) == noErr && count == 1
            && only == itextLength) {
            wrap = false;
            oneBreakAtEnd = true;
        }
    }
    LineMetrics metrics;
    {
        // The lines are measured unrotated. The rotation comes back however the measuring ends, memory running short
        // for the line ends too, as a caller's layout keeps it.
        runaSetFixedLayoutControl(fLayout, 0, kRunaLineRotationTag);
        const ScopeExit turnBack([this] { runaSetFixedLayoutControl(fLayout, fRotation, kRunaLineRotationTag); });
        PX_PROPAGATE(MeasureLines(itextLength, lineWidth, wrap, oneBreakAtEnd, &metrics));
    }

    if (fStronglyVerticalText) {
        pen.y += static_cast<float>(metrics.hangingIndent) / kFixedOne;
        // The first column is centred half a line height in from the right edge: with an ascent of
        // 12 and a descent of 4 the pen stands 8 to the left of it.
        pen.x =
            static_cast<float>(dwBox.right) - static_cast<float>(metrics.ascent + metrics.descent) / (2.0f * kFixedOne);
    } else {
        // The pen moves right by the hanging part, so that ink reaching out before the line's
        // start still falls inside the box.
        pen.x += static_cast<float>(metrics.hangingIndent) / kFixedOne;
    }

    // Taken before UpdateBox can move an edge, so the text turns about the corner of the box as it
    // was given: top right for vertical text, top left otherwise.
    const Point rotationPoint = fStronglyVerticalText ? Point { fTextBounds.top, fTextBounds.right }
                                                      : Point { fTextBounds.top, fTextBounds.left };
    if (fUpdateTextBounds)
        UpdateBox(metrics);
    // A whole turn changes nothing, and taking it off keeps a caller's largest angle from overflowing.
    const Fixed rotation = static_cast<Fixed>((SInt64 { fRotation } + (fStronglyVerticalText ? kQuarterTurn : 0))
        % (SInt64 { kFullTurnDegrees } * kFixedOne));
    // Compares whole degrees, in step with Radians: an angle of half a degree counts as upright
    // and takes the path without turning.
    const bool upright = (rotation / kFixedOne) % kFullTurnDegrees == 0;
    const SInt16 hanging = static_cast<SInt16>(WholePixels(metrics.hangingIndent));
    Rect covered = fTextBounds;
    if (upright) {
        // UpdateBox has already counted the hanging part into a refitted box. A box that keeps its
        // size is widened here, so that the clip does not cut that part off.
        if (!fUpdateTextBounds)
            fTextBounds.right = static_cast<SInt16>(fTextBounds.right + hanging);
        covered = fTextBounds;
    } else {
        if (!fUpdateTextBounds)
            fTextBounds.bottom = static_cast<SInt16>(fTextBounds.bottom + hanging);
        BoundingRotatedRect(&fTextBounds, rotationPoint, rotation, &covered, fStronglyVerticalText);
    }
    // The caller receives the upright rectangle around the turned box, not the unturned box. This
    // happens before the return below, so a call that only measures gets its result too.
    if (fUpdateTextBounds && iBox != nullptr)
        *iBox = covered;
    if (!fDrawText || port == nullptr)
        return noErr;
    return DrawLines(metrics.ends, metrics, pen, rotationPoint, rotation, covered);
}

OSStatus RUVTextBoxObject::DrawLines(const std::vector<UniCharArrayOffset>& inLineEnds, const LineMetrics& inMetrics,
    DwPoint inPen, Point inRotationPoint, Fixed inRotation, const Rect& inCovered)
{
    const GrafPtr port = CurrentPort();
    Rect portBounds {};
    GetPortBounds(port, &portBounds);
    const OwnedRegion clip = DrawingArea(port, inCovered);
    // The caller's clip is put aside whole rather than copied, so that it comes back as it was however short memory
    // is. Where the narrowed clip cannot be made the port would draw nothing: the caller's comes back at once, and the
    // context below is still clipped to the box.
    std::optional<SavedClip> savedClip;
    if (clip != nullptr) {
        savedClip.emplace(clip.Get());
        if (SkError() != noErr)
            savedClip.reset();
    }
    // The context comes from the options, else from the layout, else one is begun for the port.
    // Only the last is stored in begun, which marks it as the one to end here.
    DwContextRef context = fDwContextRef, begun = nullptr;
    OSStatus status = noErr;
    if (context == nullptr) {
        DwContextRef layoutContext = nullptr;
        if (runaGetOneLayoutControl(fLayout, kRunaDwContextTag, sizeof(layoutContext), &layoutContext) == noErr
            && layoutContext != nullptr) {
            context = layoutContext;
        } else {
            // A port that no context can be begun for, as when memory is short, ends the draw: the layout's own
            // context would take the pen for port coordinates and draw the lines away from the box.
            status = PX_VERIFY(SkBeginDwContext(port, &begun));
            if (status == noErr) {
                SyncDwContextOriginWithPort(begun, port);
                // A context begun here gets the clip region directly. One from the caller keeps
                // the clip it came with.
                if (clip != nullptr)
                    ClipDwContextToRegion(begun, &portBounds, clip);
                status = runaSetAnyLayoutControl(fLayout, sizeof(begun), kRunaDwContextTag, &begun);
                context = begun;
            }
        }
    }
    DwPoint pen = inPen;
    // The pen marks the baseline and y grows upward, so it goes down from the top of the box by
    // the ascent: a top of 200 and an ascent of 12 give 188. A vertical pen is already centred in
    // its column.
    if (!fStronglyVerticalText)
        pen.y -= static_cast<float>(inMetrics.ascent) / kFixedOne;
    const bool upright = (inRotation / kFixedOne) % kFullTurnDegrees == 0;
    const float lineHeight = static_cast<float>(inMetrics.ascent + inMetrics.descent) / kFixedOne;
    UniCharArrayOffset start = 0;
    for (size_t line = 0; status == noErr && line < inLineEnds.size(); ++line) {
        Fixed x = static_cast<Fixed>(pen.x * kFixedOne), y = static_cast<Fixed>(pen.y * kFixedOne);
        if (!upright) {
            // RotatePoint works on whole pixels of the port, so the pen is converted to port
            // coordinates, turned there and converted back. The untouched pen still advances along
            // the unturned box.
            DwToSkCoordinates(&x, &y, port);
            // Whole pixels toward minus infinity: a box across the port's top or left edge turns as one elsewhere.
            const Point at { static_cast<SInt16>(y >> 16), static_cast<SInt16>(x >> 16) };
            Point turned {};
            RotatePoint(at, inRotationPoint, inRotation, &turned);
            x = turned.h * kFixedOne;
            y = turned.v * kFixedOne;
            SkToDwCoordinates(&x, &y, port);
        }
        // Keeps the length from going below zero should an end lie before the start.
        const UniCharArrayOffset end = std::max(inLineEnds[line], start);
        // A failed line ends the loop through status, yet the context is still synchronized and
        // ended below.
        status = RunaDrawText(fLayout, start, end - start, x, y);
        start = end;
        // Columns follow one another to the left, while horizontal lines go down, which is a
        // smaller y in the context.
        if (fStronglyVerticalText)
            pen.x -= lineHeight;
        else
            pen.y -= lineHeight;
    }
    if (context != nullptr)
        DwContextSynchronize(context);
    // Ending the context begun here flushes it: a window shows the text when the call returns.
    if (begun != nullptr) {
        // The layout lets go of the context before it is ended; otherwise a caller's layout would
        // keep a reference to a context that no longer exists.
        runaClearAnyLayoutControl(fLayout, kRunaDwContextTag);
        SkEndDwContext(port, &begun);
    }
    return status;
}

OSStatus RotatePoint(Point inPoint, Point inRotationPoint, Fixed inAngle, Point* outPoint)
{
    PX_REQUIRE(outPoint != NULL, "RotatePoint_NoPoint", paramErr);
    const float dv = static_cast<float>(inPoint.v - inRotationPoint.v);
    const float dh = static_cast<float>(inPoint.h - inRotationPoint.h);
    // The point's own angle from both offsets, so that points left of the centre and the centre itself turn too.
    const float distance = std::hypot(dv, dh);
    // A point 10 to the right of the centre has angle 0; turned by -90 degrees it gets half pi and
    // lands 10 below the centre, as v grows downward.
    const float angle = (distance > 0 ? std::atan2(dv, dh) : 0.0f) + Radians(inAngle);
    outPoint->h = RoundedCoordinate(static_cast<float>(inRotationPoint.h) + distance * std::cos(angle));
    outPoint->v = RoundedCoordinate(static_cast<float>(inRotationPoint.v) + distance * std::sin(angle));
    return noErr;
}

OSStatus RotateRect(const Rect* inRect, Point inRotationPoint, Fixed inAngle, Point* outBL, Point* outTL, Point* outTR,
    Point* outBR, Boolean inVertical)
{
    PX_REQUIRE(inRect != NULL && outBL != NULL && outTL != NULL && outTR != NULL && outBR != NULL, "RotateRect_NoPoint",
        paramErr);
    const float height = static_cast<float>(inRect->bottom - inRect->top);
    const float width = static_cast<float>(inRect->right - inRect->left);
    const float sine = std::sin(Radians(inAngle)), cosine = std::cos(Radians(inAngle));
    const SInt16 ch = RoundedCoordinate(cosine * height), sh = RoundedCoordinate(sine * height);
    const SInt16 cw = RoundedCoordinate(cosine * width), sw = RoundedCoordinate(sine * width);
    const Point start { inRect->bottom, inVertical ? inRect->right : inRect->left };
    // Only this corner is turned; the other three are reached by adding the turned edges. A box 40
    // wide and 10 high at the origin, turned by -90 degrees about its top left, gives as v and h:
    // bottom left 0, -10; top left 0, 0; top right 40, 0; bottom right 40, -10.
    RotatePoint(start, inRotationPoint, inAngle, outBL);
    *outTL = { static_cast<SInt16>(outBL->v - ch), static_cast<SInt16>(outBL->h + sh) };
    *outTR = { static_cast<SInt16>(outTL->v + sw), static_cast<SInt16>(outTL->h + cw) };
    *outBR = { static_cast<SInt16>(outTR->v + ch), static_cast<SInt16>(outTR->h - sh) };
    return noErr;
}

OSStatus BoundingRect(Point inBL, Point inTL, Point inTR, Point inBR, Rect* outRect)
{
    PX_REQUIRE(outRect != NULL, "BoundingRect_NoRect", paramErr);
    // With a braced list minmax returns copies, so the names do not refer to temporaries that are
    // already gone.
    const auto [top, bottom] = std::minmax({ inBL.v, inTL.v, inTR.v, inBR.v });
    const auto [left, right] = std::minmax({ inBL.h, inTL.h, inTR.h, inBR.h });
    *outRect = { top, left, bottom, right };
    return noErr;
}

OSStatus BoundingRotatedRect(
    const Rect* inRect, Point inRotationPoint, Fixed inAngle, Rect* outRect, Boolean inVertical)
{
    Point bl {}, tl {}, tr {}, br {};
    PX_PROPAGATE(RotateRect(inRect, inRotationPoint, inAngle, &bl, &tl, &tr, &br, inVertical));
    return BoundingRect(bl, tl, tr, br, outRect);
}

void DwToSkCoordinates(Fixed* ioX, Fixed* ioY, GrafPtr inPort)
{
    // One conversion serves both directions, since mirroring y about the port's height undoes
    // itself: in a port 300 high, 20 becomes 280 and 280 becomes 20 again.
    SkToDwCoordinates(ioX, ioY, inPort);
}

namespace {

constexpr size_t kTextBoxStringUnits = 64;

/// The UTF-16 units of a string: in a buffer of its own for up to Units of them, in a block of the heap beyond.
template<size_t Units>
class StringUnits {
public:
    StringUnits() = default;
    // Copying is ruled out because fUnits points into the object's own buffer or at a block it
    // owns; a copy would point into the other object or dispose of the block twice.
    StringUnits(const StringUnits&) = delete;
    StringUnits& operator=(const StringUnits&) = delete;
    ~StringUnits()
    {
        if (fUnits != fLocal.data())
            DisposePtr(reinterpret_cast<Ptr>(fUnits));
    }

    /// memFullErr when a long string finds no room.
    OSStatus Copy(KyStringRef inString)
    {
        fLength = KyStringGetLength(inString);
        if (fLength <= 0)
            return noErr;
        if (static_cast<size_t>(fLength) > Units) {
            fUnits = reinterpret_cast<UniChar*>(NewPtr(static_cast<Size>(fLength * sizeof(UniChar))));
            if (fUnits == nullptr) {
                // Pointing back at the local buffer keeps the destructor from disposing of null.
                // The length already holds the full count, so the units must not be read after
                // this error; both users return at once.
                fUnits = fLocal.data();
                return memFullErr;
            }
        }
        KyStringGetCharacters(inString, KyRangeMake(0, fLength), fUnits);
        return noErr;
    }
    /// None for an empty string.
    const UniChar* Characters() const { return fLength > 0 ? fUnits : nullptr; }
    UniCharCount Length() const { return static_cast<UniCharCount>(std::max<KyIndex>(fLength, 0)); }

private:
    std::array<UniChar, Units> fLocal {};
    UniChar* fUnits = fLocal.data();
    KyIndex fLength = 0;
};

/// Points a caller's layout back at its own text once a draw that lent it other characters is over, as those do not
/// outlive the call.
class LentCharacters {
public:
    LentCharacters(RunaTextLayout inLayout, const UniChar* inText, UniCharCount inLength)
    {
        void* text = nullptr;
        if (inLayout == nullptr || inText == nullptr || inLength == 0
            || RunaGetTextLocation(inLayout, &text, nullptr, &fOffset, &fLength, &fTotalLength) != noErr)
            return;
        // Set only once the old location is known, so a null layout here tells the destructor that
        // there is nothing to put back.
        fLayout = inLayout;
        fText = text != nullptr ? static_cast<const UniChar*>(text) : &kNoText;
    }
    LentCharacters(const LentCharacters&) = delete;
    LentCharacters& operator=(const LentCharacters&) = delete;
    ~LentCharacters()
    {
        if (fLayout != nullptr)
            PX_VERIFY(RunaSetTextPointerLocation(fLayout, fText, fOffset, fLength, fTotalLength));
    }

private:
    /// Where a layout without text of its own is pointed: nowhere that can go away.
    static constexpr UniChar kNoText = 0;

    RunaTextLayout fLayout = nullptr;
    const UniChar* fText = nullptr;
    UniCharArrayOffset fOffset = 0;
    UniCharCount fLength = 0;
    UniCharCount fTotalLength = 0;
};

/// The worker of both entry points: the text, or a caller's layout, drawn or measured in the box.
OSStatus ZOREDrawUnicodeTextBox(const UniChar* iText, UniCharCount iTextLength, Rect* ioBox, RunaTextLayout ioLayout,
    const RUVTextBoxParams* iParams)
{
    // Text may be missing or empty only when a layout is there to supply its own. The box is
    // needed in either case.
    PX_REQUIRE(
        (iText != nullptr || ioLayout != nullptr) && (iTextLength != 0 || ioLayout != nullptr) && ioBox != nullptr,
        "zoreDrawUnicodeTextBox_badParam", paramErr);
    // Made before the box object, because ITextBoxObject repoints the layout and the old location
    // has to be read first. It is also destroyed after the box, on every way out.
    const LentCharacters lent(ioLayout, iText, iTextLength);
    RUVTextBoxObject box;
    PX_TRY(box.ITextBoxObject(iText, iTextLength, ioBox, ioLayout, iParams), "zoreDrawUnicodeTextBox_iTextBoxObject");
    UniCharCount length = iTextLength;
    // With no characters from the caller the layout draws its own text, so the length has to come
    // from there.
    if (ioLayout != nullptr && (iText == nullptr || iTextLength == 0))
        RunaGetTextLocation(ioLayout, nullptr, nullptr, nullptr, &length, nullptr);
    PX_TRY(box.DrawText(length, ioBox), "zoreDrawUnicodeTextBox_drawText");
    return noErr;
}

}

OSStatus RUVTextBox(
    KyStringRef iText, Rect* ioBoundingBox, RunaTextLayout ioTextLayout, const RUVTextBoxParams* iParams)
try {
    PX_REQUIRE(iText != nullptr && ioBoundingBox != nullptr, "ruvTextBox_paramErr", paramErr);
    StringUnits<kTextBoxStringUnits> units;
    PX_TRY(units.Copy(iText), "ruvTextBox_newPtr");
    // An empty string yields null characters: with a layout the layout's own text is drawn, and
    // without one the call ends in paramErr.
    PX_TRY(ZOREDrawUnicodeTextBox(units.Characters(), units.Length(), ioBoundingBox, ioTextLayout, iParams),
        "ruvTextBox_zoreDrawUnicodeTextBox");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVDrawUnicodeTextBox(const UniChar* iText, UniCharCount iTextLength, Rect* ioBox, RunaStyle iStyle,
    const RUVTextBoxOptionsData* iOptions)
try {
    RUVTextBoxParamsPriv params;
    const bool hasParams = iOptions != nullptr || iStyle != nullptr;
    if (hasParams)
        PX_TRY(params.ITextBoxParamsPriv(iOptions, iStyle), "ruvDrawUnicodeTextBox_iTextBoxParamsPriv");
    // Without options and style null is passed, so SetOptions is skipped and the style comes from
    // the current port. The null layout makes the box object create and dispose of its own.
    PX_TRY(ZOREDrawUnicodeTextBox(iText, iTextLength, ioBox, nullptr, hasParams ? &params : nullptr),
        "ruvDrawUnicodeTextBox_zoreDrawUnicodeTextBox");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVDrawKyStringTextBox(KyStringRef iText, Rect* ioBox, RunaStyle iStyle, const RUVTextBoxOptionsData* iOptions)
try {
    PX_REQUIRE(iText != NULL, "RUVDrawKyStringTextBox_NoString", paramErr);
    StringUnits<kLocalStringUnits> units;
    PX_REQUIRE(units.Copy(iText) == noErr, "RUVDrawKyStringTextBox_NoMemory", memFullErr);
    // Nothing to draw counts as success here and leaves the box as it was; passed on, the empty
    // text would be refused with paramErr for want of a layout.
    if (units.Length() == 0)
        return noErr;
    return RUVDrawUnicodeTextBox(units.Characters(), units.Length(), ioBox, iStyle, iOptions);
}
PX_CATCH(memFullErr)
