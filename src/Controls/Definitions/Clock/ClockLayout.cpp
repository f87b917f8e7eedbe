// The clock's layout, laid out anew for each question: where its fields lie, what they say, and how it draws.

#include "Controls/Definitions/Clock/PxClockView.h"

#include "Support/ByteStream.h"
#include "Support/Ref.h"

#include <Platform/Memory.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>
#include <Plexa/Controls.h>
#include <Plexa/International.h>
#include <Plexa/Private/ThemeTextPrivate.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/Windows.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Bit sets over the layout's entry indices. CalcParts stores one as the layout's hitSet and
// GetClockSelectablePartSet answers with one, so a field missing from a set can be neither hit by
// a point nor selected in a clock of that kind.
constexpr UInt16 kHitSetHourMinuteSecond =
    PartBit(kHourDayIndex) | PartBit(kMinuteMonthIndex) | PartBit(kSecondYearIndex);
constexpr UInt16 kHitSetHourMinute = PartBit(kHourDayIndex) | PartBit(kMinuteMonthIndex);
constexpr UInt16 kHitSetMonthYear = PartBit(kMinuteMonthIndex) | PartBit(kSecondYearIndex);

// These lengths depend on one another. The arrows column of 16 is the 13 of the arrows plus the
// gap of 3, and the edit inset of 2 equals the two insets of 1 that GetEditRect and GetTextRect
// apply in turn. Changing one alone would part the entries CalcParts places from the rectangles
// used to clip and fill.
constexpr SInt16 kEditInset = 2;
constexpr SInt16 kArrowsWidth = 13;
constexpr SInt16 kArrowsColumn = 16;
constexpr SInt16 kArrowsHeight = 22;
constexpr SInt16 kEditToArrowsGap = 3;
constexpr SInt16 kStructureOutset = 3;
constexpr SInt16 kOptimalExtraHeight = 6;
constexpr float kMinimumHeight = 22;
constexpr SInt16 kMarkerLength = 4;
constexpr SInt16 kViewDepth = 32;
// An RGBColor component runs from 0 to 65535 and a drawing context wants 0 to 1, so DrawSelection
// divides by this; being a double, it also keeps the division from being an integer one.
constexpr double kColorComponentMax = 65535;

// Keeps the character's type and class and drops its direction bit, so that a blank compares equal
// to smPunctBlank whichever way it runs.
constexpr SInt16 kCharacterClassMask = smcTypeMask << 8 | smcTypeMask;
/// The tokens resource, 'itl4', and where its header holds the offset of its default number parts.
constexpr SInt16 kTokensResource = 4;
constexpr size_t kDefaultPartsOffsetPlace = 36;
constexpr SInt32 kNumberPartsLength = 172;
// A counted string: the length 2, then the two characters.
constexpr UInt8 kTwoDigitFormat[] = { 2, '0', '0' };
constexpr SInt16 kYearsPerCentury = 100;
constexpr SInt16 kHalfDay = 12;

// For each date order, the entry indices from left to right. wideField is a position within
// indices, not an entry index: it marks the year, which needs four digits. For kDateOrderMYD it is
// 1, so widths[1] gets the width of "9999".
constexpr struct {
    UInt8 dateOrder;
    SInt16 indices[3];
    SInt16 wideField;
} kDayMonthYearOrders[] = {
    { kDateOrderMDY, { kMinuteMonthIndex, kHourDayIndex, kSecondYearIndex }, 2 },
    { kDateOrderDMY, { kHourDayIndex, kMinuteMonthIndex, kSecondYearIndex }, 2 },
    { kDateOrderYMD, { kSecondYearIndex, kMinuteMonthIndex, kHourDayIndex }, 0 },
    { kDateOrderMYD, { kMinuteMonthIndex, kSecondYearIndex, kHourDayIndex }, 1 },
    { kDateOrderDYM, { kHourDayIndex, kSecondYearIndex, kMinuteMonthIndex }, 1 },
    { kDateOrderYDM, { kSecondYearIndex, kHourDayIndex, kMinuteMonthIndex }, 0 },
};

// Several entries share kControlClockPart, so the table can't be read backwards;
// MapControlPartCodeToPartIndex has its own switch for the codes that stand for a single entry.
constexpr struct {
    SInt16 index;
    ControlPartCode part;
} kPartCodes[] = {
    { kHourDayIndex, kControlClockHourDayPart },
    { kFirstSeparatorIndex, kControlClockPart },
    { kMinuteMonthIndex, kControlClockMinuteMonthPart },
    { kSecondSeparatorIndex, kControlClockPart },
    { kSecondYearIndex, kControlClockSecondYearPart },
    { kMarkerIndex, kControlClockAMPMPart },
    { kArrowsIndex, kControlPartClockUpButton },
    { kTextStartIndex, kControlClockPart },
    { kGapIndex, kControlClockPart },
    { kDownArrowIndex, kControlPartClockDownButton },
};

/// Copies at most so many bytes, up to a zero byte, into a counted string.
void PCStrNCpy(Str255 outString, const char* inSource, SInt16 inCount)
{
    // The count is tested before the byte is read, so a source that fills all its bytes needs no
    // zero at its end. With a count of 4, the bytes 'A', 'M', 0, 0 give length 2. The count must
    // not exceed 255, the most a Str255 holds.
    SInt16 length = 0;
    while (length < inCount && inSource[length] != '\0') {
        outString[length + 1] = static_cast<UInt8>(inSource[length]);
        ++length;
    }
    outString[0] = static_cast<UInt8>(length);
}

/// The Roman script's number parts, in which the drawn fields are written.
ClockNumberParts RomanNumberParts()
{
    Handle table = nullptr;
    SInt32 offset = 0, length = 0;
    GetIntlResourceTable(smRoman, smNumberPartsTable, &table, &offset, &length);
    PX_REQUIRE(table != nullptr && *table != nullptr, "CantGetNumberPartsTable", ClockNumberParts {});
    // The result borrows a pointer into the resource's handle; nothing is copied, and the caller
    // has nothing to release.
    return { *table + offset, length };
}

/// The default number parts of the system's tokens resource, in which accessibility reads the fields; none without
/// that resource.
ClockNumberParts DefaultNumberParts()
{
    const Handle tokens = GetIntlResource(kTokensResource);
    if (tokens == nullptr || *tokens == nullptr)
        return {};
    const auto size = static_cast<size_t>(GetHandleSize(tokens));
    BigEndianReader reader(ByteSpan(reinterpret_cast<const UInt8*>(*tokens), size));
    reader.Seek(kDefaultPartsOffsetPlace);
    const UInt32 offset = reader.Read<UInt32>();
    // The offset is compared with the size first because the subtraction is unsigned and would
    // wrap if the offset were larger. With a size of 200 and an offset of 40, only 160 bytes
    // remain, fewer than the 172 needed, so there are no parts.
    if (!reader.Ok() || offset > size || size - offset < kNumberPartsLength)
        return {};
    return { *tokens + offset, kNumberPartsLength };
}

/// At least two digits, with a leading zero, by the format "00" and the number parts; empty when they fail.
void FormatWithLeadingZero(SInt32 inValue, const ClockNumberParts& inParts, Str255 outString)
{
    // Emptied before anything can fail, so that missing parts or a rejected format leave an empty
    // string and not the caller's old text.
    outString[0] = 0;
    if (inParts.bytes == nullptr)
        return;
    NumberFormatRec format {};
    const NumberFormatStatus status = StringToFormatRec(kTwoDigitFormat, inParts.bytes, inParts.length, &format);
    PX_REQUIRE(status == fFormatOK, "CantMakeNumberFormat");
    // A failed conversion gives no text to rely on, so the string is emptied again.
    if (ExtendedToString(inValue, &format, inParts.bytes, inParts.length, outString) != fFormatOK)
        outString[0] = 0;
}

// Writes 7 as "07" or as "7". The number parts are asked for only when a leading zero is wanted;
// the plain form does without them.
void FormatNumber(SInt32 inValue, bool inLeadingZero, LazyNumberParts& ioParts, Str255 outString)
{
    if (inLeadingZero)
        FormatWithLeadingZero(inValue, ioParts.Get(), outString);
    else
        NumToString(inValue, outString);
}

// Reads the bytes in the application's text encoding. The Ref takes over the reference that the
// create call returns, and callers must test it for null before use.
Ref<KyStringRef> StringFromBytes(const UInt8* inBytes, KyIndex inCount)
{
    return Adopted(KyStringCreateWithBytes(nullptr, inBytes, inCount, GetApplicationTextEncoding(), false));
}

Ref<KyStringRef> StringFromPascal(ConstStr255Param inString)
{
    return StringFromBytes(inString + 1, inString[0]);
}

// Measures one line of text and drops the fraction, so 15.6 gives 15. The width starts at 0, which
// is the answer when measuring stores nothing. The info is taken by value because the measuring
// call wants a pointer it may write through.
SInt16 MeasuredWidth(KyStringRef inText, PxThemeTextInfo inInfo, const char* inLabel)
{
    float width = 0;
    PX_VERIFY(PxThemeGetTextDimensions(inText, 0, &inInfo, &width, nullptr, nullptr), inLabel);
    return static_cast<SInt16>(width);
}

SInt16 GetTextWidthForBytesViaPxTheme(const char* inBytes, SInt16 inCount, const PxThemeTextInfo& inInfo)
{
    // Up to a zero byte, as the marker is drawn: a marker shorter than its four bytes ends in zeros, which are
    // padding and not characters to measure.
    Str255 text {};
    PCStrNCpy(text, inBytes, inCount);
    const auto string = StringFromPascal(text);
    PX_REQUIRE(string != NULL, "CantCreateTempString", 0);
    PxThemeTextInfo info = inInfo;
    float width = 0;
    PX_REQUIRE(PxThemeGetTextDimensions(string, 0, &info, &width, nullptr, nullptr) == noErr, "CantGetDimensions", 0);
    // Rounded up so that a fraction of a pixel isn't cut from the marker's edge: 20.2 becomes 21.
    return static_cast<SInt16>(std::ceil(width));
}

/// Whether the first character that is not a blank runs right to left.
bool StartsRightToLeft(const char* inSample)
{
    // Looks through the marker's four bytes and lets the first that isn't blank decide. A
    // character of more than one byte ends the search as left to right, and so does a marker of
    // nothing but blanks.
    for (SInt16 offset = 0; offset < kMarkerLength; ++offset) {
        if (CharacterByteType(inSample, offset, smCurrentScript) != smSingleByte)
            return false;
        const SInt16 type = CharacterType(inSample, offset, smCurrentScript);
        if ((type & kCharacterClassMask) == smPunctBlank)
            continue;
        return (type & smCharRight) != 0;
    }
    return false;
}

Rect Inset(Rect inRect, SInt16 inBy)
{
    InsetRect(&inRect, inBy, inBy);
    return inRect;
}

}

ControlPartCode MapPartIndexToControlPartCode(SInt16 inIndex)
{
    // An index without an entry, such as kNoPartIndex, gives kControlNoPart. IsHitByPointSelfGuts
    // counts on that to tell that a point met no part.
    for (const auto& entry : kPartCodes) {
        if (entry.index == inIndex)
            return entry.part;
    }
    return kControlNoPart;
}

// Gives kNoPartIndex for a code that stands for no single entry, kControlClockPart among them.
// Callers that index the layout or build a bit from the result must therefore check the code's
// range first.
SInt16 MapControlPartCodeToPartIndex(ControlPartCode inPart)
{
    switch (inPart) {
    case kControlClockHourDayPart: return kHourDayIndex;
    case kControlClockMinuteMonthPart: return kMinuteMonthIndex;
    case kControlClockSecondYearPart: return kSecondYearIndex;
    case kControlClockAMPMPart: return kMarkerIndex;
    case kControlPartClockUpButton: return kArrowsIndex;
    case kControlPartClockDownButton: return kDownArrowIndex;
    default: return kNoPartIndex;
    }
}

// Holds the international formats resource locked for as long as this object lives. Formats()
// hands out a reference into that handle, and the calls made during layout and drawing may move
// memory.
PxClockViewIntl0Prep::PxClockViewIntl0Prep()
    : fIntlRes(GetIntlResource(0))
{
    if (fIntlRes == nullptr)
        return;
    fSavedHandleState = HGetState(fIntlRes);
    HLock(fIntlRes);
}

// Puts back the state found at the start instead of simply unlocking, so a handle that was already
// locked stays locked for whoever locked it.
PxClockViewIntl0Prep::~PxClockViewIntl0Prep()
{
    if (fIntlRes != nullptr)
        HSetState(fIntlRes, fSavedHandleState);
}

// Must be asked before Formats() is used: without the resource there is no record to refer to. The
// methods here that make such an object return early when this is false.
bool PxClockViewIntl0Prep::IsValid() const
{
    return PX_CHECK_AS(fIntlRes != nullptr, "intl.fIntlRes != NULL", "CantGetIntlHandle");
}

// Makes the view's port current, then saves the theme drawing state before the control's font is
// set in that port. CalcParts needs an object of this type alive while it runs, since CharWidth
// measures with the current port's font.
PxClockViewDrawPrep::PxClockViewDrawPrep(PxClockView& inView)
    : fView(inView)
    , fSavePort(inView.GetSkPort())
{
    PX_VERIFY(GetThemeDrawingState(&fThemeDrawingState));
    GrafPtr port = nullptr;
    GetPort(&port);
    PX_VERIFY(CalculateControlFont(
        inView.GetControlRef(), port, &inView.Style(), UsesWindowFont(inView), &fThemeFont, nullptr, &fFontState));

    float factor = 1;
    if (const WindowRef window = inView.GetWindowRef()) {
        PxWindowScaleMode mode = kPxWindowScaleModeUnscaled;
        PX_VERIFY(PxWindowGetScaleMode(window, &mode, &factor));
        fIsScaled = mode == kPxWindowScaleModeApplicationScaled;
        // The factor counts only when the application does the scaling itself. In any other mode
        // it goes back to 1, whatever the window reported.
        if (!fIsScaled)
            factor = 1;
    }
    FontInfo info {};
    PX_VERIFY(GetThemeFontInfo(fThemeFont, GetApplicationTextEncoding(), kThemeStateActive, &info));
    fAscent = static_cast<SInt16>(std::floor(info.ascent * factor));
    // Leading is added only for an editable clock. The sum is scaled first and rounded down once:
    // ascent 13, descent 3 and leading 1 at a factor of 1.25 give 21.25, so 21.
    const SInt16 height = info.ascent + info.descent + (inView.IsEditable() ? info.leading : 0);
    fTxHeight = static_cast<SInt16>(std::floor(height * factor));
    TextMode(srcCopy);
}

// Undoes the constructor in reverse, font first and then theme state. fSavePort is destroyed only
// after this body has run, so GetPort still finds the port whose font was changed. The true has
// the saved theme state disposed of as well.
PxClockViewDrawPrep::~PxClockViewDrawPrep()
{
    GrafPtr port = nullptr;
    GetPort(&port);
    RestorePortFontState(port, &fFontState);
    PX_VERIFY(SetThemeDrawingState(fThemeDrawingState, true));
}

PxThemeTextInfo PxClockViewDrawPrep::GetTextInfo() const
{
    PxThemeTextInfo info {};
    info.state = kThemeStateActive;
    info.fontID = fThemeFont;
    // The layout makes each field as wide as "99" or "9999" and clips a number to its field. The system face's own
    // digits are not all as wide as a "9" ("4" is wider, "1" narrower): with them "44" would be cut at its field's
    // edge and a number's first digit would move as its second changes. Digits of one width keep every number whole
    // and in place.
    info.options = kPxThemeTextBoxOptionAlwaysAntialias | kPxThemeTextBoxOptionTabularFigures;
    // Matches the scaled ascent and height worked out in the constructor, so text is measured and
    // drawn at the size the layout assumes.
    if (fIsScaled)
        info.options |= kPxThemeTextBoxOptionScaled;
    return info;
}

// Places the entries from left to right in the view's bounds and returns the width the clock
// needs, which doesn't depend on how wide the bounds are. An editable hour and minute clock with
// arrows, fields of 16, a separator of 4 and a marker of 20 needs 2 + 36 + 20 + 16 + 2 = 76. In
// bounds from 0 to 100 the hour lies at 2 to 18, the separator at 18 to 22, the minute at 22 to 38
// and the marker at 38 to 58.
SInt16 PxClockView::CalcParts(ClockLayout& outLayout, const Intl0Rec& inFormats, const PxClockViewDrawPrep& inPrep)
{
    outLayout = {};
    const PxThemeTextInfo info = inPrep.GetTextInfo();
    const SInt16 w99 = MeasuredWidth(KYSTR("99"), info, "CantGetTwoDigitWidth");
    const SInt16 w9999 = MeasuredWidth(KYSTR("9999"), info, "CantGetFourDigitWidth");
    const char separator = IsDate() ? inFormats.dateSep : inFormats.timeSep;
    // The cast keeps a separator above 127 from turning negative where char is signed.
    const SInt16 sepW = CharWidth(static_cast<UInt8>(separator));
    const Rect bounds = ToSkRect(GetBounds());

    // x is a position and starts at the left bound; total is a sum of widths and starts at zero.
    // What moves x must also be added to total, or the optimal size won't agree with the layout.
    SInt16 x = bounds.left, total = 0;
    if (IsEditable()) {
        x += kEditInset;
        total += kEditInset;
    }
    outLayout.entries[kTextStartIndex] = { x, x };

    // The defaults suit a clock with hour, minute and second. The cases below change only what
    // differs: the order, the width of the year, which separator is used, and how many fields
    // there are.
    SInt16 indices[3] = { kHourDayIndex, kMinuteMonthIndex, kSecondYearIndex };
    SInt16 widths[3] = { w99, w99, w99 };
    SInt16 separators[2] = { kFirstSeparatorIndex, kSecondSeparatorIndex };
    int fieldCount = 3;
    outLayout.hitSet = kHitSetHourMinuteSecond;

    switch (fKind) {
    case kControlClockTypeHourMinute:
        fieldCount = 2;
        outLayout.hitSet = kHitSetHourMinute;
        total += 2 * w99 + sepW;
        break;
    case kControlClockTypeHourMinuteSecond: total += 3 * w99 + 2 * sepW; break;
    case kControlClockTypeMonthDayYear:
        for (const auto& order : kDayMonthYearOrders) {
            if (order.dateOrder != inFormats.dateOrder)
                continue;
            // The year takes the four-digit width at its own place. For kDateOrderYMD the entries
            // become year, month, day, with the widths of "9999", "99" and "99".
            std::ranges::copy(order.indices, indices);
            widths[order.wideField] = w9999;
        }
        total += 2 * (w99 + sepW) + w9999;
        break;
    case kControlClockTypeMonthYear:
        fieldCount = 2;
        outLayout.hitSet = kHitSetMonthYear;
        // Leaving out the day reduces the six orders to two: month before year, or year before
        // month.
        switch (inFormats.dateOrder) {
        case kDateOrderMDY:
        case kDateOrderDMY:
        case kDateOrderMYD:
            indices[0] = kMinuteMonthIndex, indices[1] = kSecondYearIndex, indices[2] = kHourDayIndex;
            widths[1] = w9999;
            // The second separator is the one used, because DrawFields and CopyClockTimeString run
            // from the month's index to the year's for this kind. The first separator and the day
            // go last in their arrays, so that they are the ones emptied below.
            separators[0] = kSecondSeparatorIndex, separators[1] = kFirstSeparatorIndex;
            break;
        case kDateOrderYMD:
        case kDateOrderDYM:
        case kDateOrderYDM:
            indices[0] = kSecondYearIndex, indices[1] = kMinuteMonthIndex, indices[2] = kHourDayIndex;
            widths[0] = w9999;
            separators[0] = kSecondSeparatorIndex, separators[1] = kFirstSeparatorIndex;
            break;
        }
        total += w99 + w9999 + sepW;
        break;
    }

    // Each call starts where the one before ended, so the calls below must come in the order the
    // entries stand on screen.
    const auto place = [&](SInt16 inIndex, SInt16 inWidth) {
        outLayout.entries[inIndex] = { x, SInt16(x + inWidth) };
        x += inWidth;
    };
    // An emptied entry has left equal to right, so no point can fall in it.
    const auto empty = [&](SInt16 inIndex) { outLayout.entries[inIndex] = {}; };

    SInt16 markerWidth = 0;
    bool markerFirst = false;
    if (IsTime()) {
        // In a 24-hour cycle the markers are the suffixes, two runs of four one-byte fields that
        // begin at time1Suff and time5Suff.
        const bool is24Hour = inFormats.timeCycle == timeCycle24;
        const char* first = is24Hour ? &inFormats.time1Suff : inFormats.mornStr;
        const char* second = is24Hour ? &inFormats.time5Suff : inFormats.eveStr;
        // The wider of the two markers sets the width, so the field keeps its size when the time
        // passes noon.
        markerWidth = std::max(GetTextWidthForBytesViaPxTheme(first, kMarkerLength, info),
            GetTextWidthForBytesViaPxTheme(second, kMarkerLength, info));
        // A 24-hour suffix is drawn but can't be hit, as it offers no choice between morning and
        // afternoon.
        if (!is24Hour)
            outLayout.hitSet |= PartBit(kMarkerIndex);
        // A marker in a script that runs right to left stands before the hour, otherwise after the
        // last field. The morning marker or first suffix decides for both.
        markerFirst = StartsRightToLeft(first);
    }

    if (IsTime() && markerFirst)
        place(kMarkerIndex, markerWidth);
    place(indices[0], widths[0]);
    if (fieldCount >= 2) {
        place(separators[0], sepW);
        place(indices[1], widths[1]);
    } else {
        empty(separators[0]);
        empty(indices[1]);
    }
    if (fieldCount == 3) {
        place(separators[1], sepW);
        place(indices[2], widths[2]);
    } else {
        empty(separators[1]);
        empty(indices[2]);
    }
    if (IsTime() && !markerFirst)
        place(kMarkerIndex, markerWidth);
    // The cases above left the marker out of total, so a time clock adds its width here, on
    // whichever side it was placed.
    if (IsDate())
        empty(kMarkerIndex);
    else
        total += markerWidth;

    // The arrows hang from the right bound, not from the last field. A display-only clock keeps an
    // arrows entry of no width there, so nothing can hit it.
    SInt16 right = bounds.right;
    outLayout.entries[kArrowsIndex] = { right, right };
    if (!IsDisplayOnly()) {
        outLayout.entries[kArrowsIndex].left = right - kArrowsWidth;
        right -= kArrowsColumn;
        total += kArrowsColumn;
    }
    if (IsEditable()) {
        right -= kEditInset;
        total += kEditInset;
    }
    // Whatever room is left between the last field and the right limit. In the example of 76 in
    // 100 it runs from 58 to 82. In a view that is too narrow its right lies left of its left, and
    // no point matches it.
    outLayout.entries[kGapIndex] = { x, right };
    outLayout.width = total;
    return total;
}

// The box that is filled and framed when the clock is editable, which ends short of the arrows if
// there are any. In bounds 100 wide the arrows start at 87, so the box ends at 87 - 3 - 1 = 83.
// The layout must have been filled by CalcParts.
Rect PxClockView::GetEditRect(const ClockLayout& inLayout) const
{
    Rect edit = ToSkRect(GetBounds());
    if (!IsDisplayOnly())
        edit.right = inLayout.entries[kArrowsIndex].left - kEditToArrowsGap;
    return Inset(edit, 1);
}

// Centres the line of text vertically in the edit box. In bounds from 0 to 22 the inset box runs
// from 2 to 20, so a text height of 16 gives a top of (22 - 16) / 2 = 3 and a bottom of 19. The
// baseline lies the ascent below the top; a caller that doesn't need it passes null.
Rect PxClockView::GetTextRect(const ClockLayout& inLayout, const PxClockViewDrawPrep& inPrep, SInt16* outBaseline) const
{
    Rect text = Inset(GetEditRect(inLayout), 1);
    text.top = static_cast<SInt16>((text.top + text.bottom - inPrep.fTxHeight) / 2);
    text.bottom = text.top + inPrep.fTxHeight;
    StoreIfWanted(outBaseline, SInt16(text.top + inPrep.fAscent));
    return text;
}

Rect PxClockView::GetArrowsRect(const ClockLayout& inLayout) const
{
    const Rect bounds = ToSkRect(GetBounds());
    Rect arrows {};
    // The arrows keep their height of 22 and are centred: bounds from 0 to 30 put them at 4 to 26.
    arrows.top = static_cast<SInt16>((bounds.top + bounds.bottom - kArrowsHeight) / 2);
    arrows.bottom = arrows.top + kArrowsHeight;
    arrows.left = inLayout.entries[kArrowsIndex].left;
    arrows.right = inLayout.entries[kArrowsIndex].right;
    return arrows;
}

// Works out a fresh layout to answer. When the formats can't be had, it returns false and leaves
// outRect as it was.
bool PxClockView::GetArrowsRect(PxRect* outRect)
{
    const PxClockViewIntl0Prep intl;
    if (!intl.IsValid())
        return false;
    const PxClockViewDrawPrep prep(*this);
    ClockLayout layout;
    CalcParts(layout, intl.Formats(), prep);
    *outRect = ToPxRect(GetArrowsRect(layout));
    return true;
}

bool PxClockView::GetArrowRect(ControlPartCode inPart, PxRect* outRect)
{
    PX_REQUIRE(inPart == kControlPartClockUpButton || inPart == kControlPartClockDownButton, "NotAnArrow", false);
    PX_REQUIRE(outRect != NULL, "NullRect", false);
    if (!GetArrowsRect(outRect))
        return false;
    // The down arrow gets what remains after the half is cut to a whole number, so the two leave
    // no gap. The height of 22 splits at 11, the same place where PtToPartIndex tells up from
    // down.
    const float half = std::trunc(outRect->size.height / 2);
    if (inPart == kControlPartClockDownButton) {
        outRect->origin.y += half;
        outRect->size.height -= half;
    } else {
        outRect->size.height = half;
    }
    return true;
}

bool PxClockView::GetTextPartRect(ControlPartCode inPart, PxRect* outRect)
{
    // Lets through the four field codes alone, so the mapping below yields a real entry and not
    // kNoPartIndex, which would be no place in the layout.
    PX_REQUIRE(inPart >= kControlClockHourDayPart && inPart <= kControlClockAMPMPart, "NotAField", false);
    PX_REQUIRE(outRect != NULL, "NullRect", false);
    const PxClockViewIntl0Prep intl;
    if (!intl.IsValid())
        return false;
    const PxClockViewDrawPrep prep(*this);
    ClockLayout layout;
    CalcParts(layout, intl.Formats(), prep);
    // Top and bottom come from the line of text, left and right from the entry. A field that this
    // kind of clock lacks comes out with no width.
    Rect field = GetTextRect(layout, prep, nullptr);
    const LeftRight& entry = layout.entries[MapControlPartCodeToPartIndex(inPart)];
    field.left = entry.left;
    field.right = entry.right;
    *outRect = ToPxRect(field);
    return true;
}

// Tries the fields in inHitSet first, then the arrows by their rectangle, as the hit sets made
// here hold no bit for them. A point outside the bounds or on none of these gives kNoPartIndex.
SInt16 PxClockView::PtToPartIndex(Point inPoint, const ClockLayout& inLayout, UInt16 inHitSet) const
{
    const Rect bounds = ToSkRect(GetBounds());
    if (!PtInRect(inPoint, &bounds))
        return kNoPartIndex;
    for (SInt16 index = 0; index < kLayoutEntryCount; ++index) {
        const LeftRight& entry = inLayout.entries[index];
        // The left edge belongs to the entry and the right edge to its neighbour. With fields at 2
        // to 18 and 18 to 22, a point at 18 falls in the second alone.
        if ((inHitSet & PartBit(index)) != 0 && entry.left <= inPoint.h && inPoint.h < entry.right)
            return index;
    }
    const Rect arrows = GetArrowsRect(inLayout);
    if (!PtInRect(inPoint, &arrows))
        return kNoPartIndex;
    // The middle line belongs to the down arrow: with arrows from 0 to 22, 10 is up and 11 is
    // down.
    return inPoint.v >= arrows.top + (arrows.bottom - arrows.top) / 2 ? SInt16(kDownArrowIndex) : SInt16(kArrowsIndex);
}

void PxClockView::FindExtremes(const ClockLayout& inLayout, SInt16* outLeftmost, SInt16* outRightmost)
{
    *outLeftmost = INT16_MAX;
    *outRightmost = INT16_MIN;
    // The starting values lie beyond any edge, so the first entry replaces both.
    for (const LeftRight& entry : inLayout.entries) {
        *outLeftmost = std::min(*outLeftmost, entry.left);
        *outRightmost = std::max(*outRightmost, entry.right);
    }
}

// Goes by the kind alone and reads no formats. Both time kinds thus include the marker whatever
// the time cycle, while the hitSet from CalcParts includes it only outside the 24-hour cycle.
UInt16 PxClockView::GetClockSelectablePartSet() const
{
    switch (fKind) {
    case kControlClockTypeHourMinuteSecond: return kHitSetHourMinuteSecond | PartBit(kMarkerIndex);
    case kControlClockTypeHourMinute: return kHitSetHourMinute | PartBit(kMarkerIndex);
    case kControlClockTypeMonthDayYear: return kHitSetHourMinuteSecond;
    case kControlClockTypeMonthYear: return kHitSetMonthYear;
    default: return 0;
    }
}

bool PxClockView::IsPartSelectable(ControlPartCode inPart) const
{
    // No part stands for having nothing selected, which is allowed for any kind.
    if (inPart == kControlNoPart)
        return true;
    // This check must come before the mapping, since kNoPartIndex is not an index to make a bit
    // from.
    if (inPart < kControlClockHourDayPart || inPart > kControlClockAMPMPart)
        return false;
    return (GetClockSelectablePartSet() & PartBit(MapControlPartCodeToPartIndex(inPart))) != 0;
}

bool PxClockView::IsHitByPointSelfGuts(const PxPoint& inPoint, ControlPartCode* outPart)
{
    *outPart = kControlNoPart;
    const PxClockViewIntl0Prep intl;
    if (!intl.IsValid())
        return false;
    const PxClockViewDrawPrep prep(*this);
    ClockLayout layout;
    CalcParts(layout, intl.Formats(), prep);
    Point where {};
    PxPointToSkPoint(&inPoint, &where);
    *outPart = MapPartIndexToControlPartCode(PtToPartIndex(where, layout, layout.hitSet));
    // A separator, the marker of a 24-hour clock or the empty space after the fields is in no hit
    // set. Inside the edit box such a point still counts as the clock as a whole.
    const Rect edit = GetEditRect(layout);
    if (*outPart == kControlNoPart && PtInRect(where, &edit))
        *outPart = kControlClockPart;
    return *outPart != kControlNoPart;
}

bool PxClockView::IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart)
{
    // The answer is taken before the arrows are ruled out. With no field selected, a point on an
    // arrow therefore still hits the view but names no part, as there is no field for the arrow to
    // change.
    const bool hit = IsHitByPointSelfGuts(inPoint, outPart);
    if (fSelPart == kNoPartIndex && (*outPart == kControlPartClockUpButton || *outPart == kControlPartClockDownButton))
        *outPart = kControlNoPart;
    return hit;
}

// Only the structure part is answered here, the rest by the base class. The negative inset
// enlarges the bounds by 3 on each side, the same area that DrawSelf erases: 100 by 22 becomes 106
// by 28.
OSStatus PxClockView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart != kControlStructureMetaPart)
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    return AnswerPartShape(DwRectInset(GetBounds(), -kStructureOutset, -kStructureOutset), ioRegion, outShape);
}

// Turns the stored hour, 0 to 23, into the one shown. 13 becomes 1 in both 12-hour cycles.
// Midnight and noon are where they differ: timeCycle12 shows 12 for both, timeCycleZero shows 0
// for both.
SInt16 PxClockView::HourInCycle(const Intl0Rec& inFormats) const
{
    SInt16 hour = fDateTime.hour;
    if (inFormats.timeCycle == timeCycle24)
        return hour;
    if (hour > kHalfDay)
        hour -= kHalfDay;
    if (inFormats.timeCycle == timeCycleZero && hour == kHalfDay)
        hour = 0;
    if (inFormats.timeCycle == timeCycle12 && hour == 0)
        hour = kHalfDay;
    return hour;
}

void PxClockView::MarkerText(const Intl0Rec& inFormats, Str255 outString) const
{
    // Noon itself counts as afternoon: 11 gives the morning marker, 12 the evening one.
    const bool afternoon = fDateTime.hour >= kHalfDay;
    const char* marker = nullptr;
    if (inFormats.timeCycle == timeCycle24)
        marker = afternoon ? &inFormats.time5Suff : &inFormats.time1Suff;
    else
        marker = afternoon ? inFormats.eveStr : inFormats.mornStr;
    PCStrNCpy(outString, marker, kMarkerLength);
}

/// The text of an entry as accessibility reads it: the year has the century only when the short date shows it.
void PxClockView::GetPartIndexString(SInt16 inIndex, const Intl0Rec& inFormats, Str255 outString) const
{
    LazyNumberParts parts(DefaultNumberParts);
    GetEntryString(inIndex, inFormats, parts, outString);
}

void PxClockView::GetEntryString(
    SInt16 inIndex, const Intl0Rec& inFormats, LazyNumberParts& ioParts, Str255 outString) const
{
    // Entries without text, such as the arrows, the gap and kNoPartIndex, match no case and leave
    // the string empty.
    outString[0] = 0;
    switch (inIndex) {
    case kHourDayIndex:
        if (IsDate())
            FormatNumber(fDateTime.day, (inFormats.shrtDateFmt & dayLdingZ) != 0, ioParts, outString);
        else
            FormatNumber(HourInCycle(inFormats), (inFormats.timeFmt & hrLeadingZ) != 0, ioParts, outString);
        break;
    case kMinuteMonthIndex:
        if (IsDate())
            FormatNumber(fDateTime.month, (inFormats.shrtDateFmt & mntLdingZ) != 0, ioParts, outString);
        else
            FormatNumber(fDateTime.minute, (inFormats.timeFmt & minLeadingZ) != 0, ioParts, outString);
        break;
    case kSecondYearIndex:
        // 2005 reads "2005" when the short date shows the century. Otherwise the remainder 5 is
        // written with a leading zero, as "05", whatever the format says of days and months.
        if (IsDate() && (inFormats.shrtDateFmt & kDateShowsCentury) != 0)
            FormatNumber(fDateTime.year, false, ioParts, outString);
        else if (IsDate())
            FormatNumber(fDateTime.year % kYearsPerCentury, true, ioParts, outString);
        else
            FormatNumber(fDateTime.second, (inFormats.timeFmt & secLeadingZ) != 0, ioParts, outString);
        break;
    case kMarkerIndex:
        if (IsTime())
            MarkerText(inFormats, outString);
        break;
    case kFirstSeparatorIndex:
    case kSecondSeparatorIndex:
        // The separator becomes a counted string of one character.
        outString[0] = 1;
        outString[1] = static_cast<UInt8>(IsDate() ? inFormats.dateSep : inFormats.timeSep);
        break;
    }
}

/// The text of an entry as the clock draws it: the year always in full.
void PxClockView::GetDrawnString(
    SInt16 inIndex, const Intl0Rec& inFormats, LazyNumberParts& ioParts, Str255 outString) const
{
    // CalcParts gives the year the width of four digits whatever the short date format says, so
    // the full year has its room.
    if (inIndex == kSecondYearIndex && IsDate())
        return NumToString(fDateTime.year, outString);
    GetEntryString(inIndex, inFormats, ioParts, outString);
}

// The caller owns the string returned and must release it. Null means that the formats or the
// string couldn't be had.
KyStringRef PxClockView::CopyClockTimeString()
{
    const PxClockViewIntl0Prep intl;
    if (!intl.IsValid())
        return nullptr;
    // The entries are put together in the application's encoding and made into one string, which is whole or none:
    // appending each to a string of the object library would drop one that memory ran short for without a word.
    std::string bytes;
    const auto append = [&](SInt16 inIndex) {
        Str255 entry {};
        GetPartIndexString(inIndex, intl.Formats(), entry);
        bytes.append(reinterpret_cast<const char*>(entry + 1), entry[0]);
    };
    // The loop covers the separators too, since their indices lie between those of the fields. An
    // hour and minute clock stops at the minute, and a month and year clock starts at the month.
    // The marker lies outside this range and is added after it.
    const SInt16 first = fKind == kControlClockTypeMonthYear ? kMinuteMonthIndex : kHourDayIndex;
    const SInt16 last = fKind == kControlClockTypeHourMinute ? kMinuteMonthIndex : kSecondYearIndex;
    for (SInt16 index = first; index <= last; ++index)
        append(index);
    if (IsTime())
        append(kMarkerIndex);
    auto text = StringFromBytes(reinterpret_cast<const UInt8*>(bytes.data()), static_cast<KyIndex>(bytes.size()));
    PX_REQUIRE(text != NULL, "CantCreateString", nullptr);
    return text.Leak();
}

// A code that stands for no single entry gives an empty string, not null. The caller owns the
// result.
KyStringRef PxClockView::CopyClockPartString(ControlPartCode inPart)
{
    const PxClockViewIntl0Prep intl;
    if (!intl.IsValid())
        return nullptr;
    Str255 entry {};
    GetPartIndexString(MapControlPartCodeToPartIndex(inPart), intl.Formats(), entry);
    return KyStringCreateWithPascalString(nullptr, entry, GetApplicationTextEncoding());
}

PxThemeFrameDrawInfo PxClockView::GetFrameDrawInfo() const
{
    PxThemeFrameDrawInfo info {};
    info.kind = kPxThemeFrameTextFieldSquare;
    info.state = IsActive() ? kThemeStateActive : kThemeStateInactive;
    return info;
}

PxThemeButtonDrawInfo PxClockView::GetArrowDrawInfo() const
{
    PxThemeButtonDrawInfo info {};
    info.kind = kThemeIncDecButton;
    info.state = kThemeStateInactive;
    // The arrows act on the selected field, so without one they look inactive, in step with
    // IsHitByPointSelf, which then names no arrow.
    if (fSelPart == kNoPartIndex || !IsActive())
        return info;
    switch (GetSyntheticHilite()) {
    case kControlPartClockUpButton: info.state = kThemeStatePressedUp; break;
    case kControlPartClockDownButton: info.state = kThemeStatePressedDown; break;
    default: info.state = kThemeStateActive; break;
    }
    return info;
}

// Draws one field, clipped to its rectangle and set on the baseline all fields share.
void PxClockView::DrawStringPtrRect(ConstStr255Param inString, const Rect& inRect, SInt16 inBaseline,
    const PxClockViewDrawPrep& inPrep, PxThemeTextHorizontalFlush inFlush, DwContextRef inContext)
{
    const auto string = StringFromPascal(inString);
    PX_REQUIRE(string != NULL, "CantCreateString");
    PxThemeTextInfo info = inPrep.GetTextInfo();
    info.horizontalFlushness = inFlush;
    float height = 0, baseline = 0;
    PX_VERIFY(PxThemeGetTextDimensions(string, 0, &info, nullptr, &height, &baseline), "CantGetTextDimensions");
    // Restored at the end, so this field's clip doesn't narrow that of the next one.
    const SavedGState saved(inContext);
    PxRect box = ToPxRect(inRect);
    DwContextClipToRect(inContext, box);
    // Moves the box so that the text's own baseline meets the given one. With a top of 3, a
    // baseline wanted at 16 and a measured one of 12, the box goes down by 16 - 3 - 12 = 1. The
    // clip was set before this and stays on the field.
    box.origin.y += inBaseline - inRect.top - baseline;
    PX_VERIFY(PxThemeDrawTextBox(string, &box, &info, inContext, kPxThemeOrientationNormal), "CantDrawText");
}

void PxClockView::DrawSelection(const ClockLayout& inLayout, const Rect& inTextRect, DwContextRef inContext)
{
    // Tested first because fSelPart is used below as an index into the entries. The highlight
    // shows only in an active clock whose window has the user's focus.
    if (fSelPart == kNoPartIndex || !IsActive() || GetUserFocusWindow() != GetWindowRef())
        return;
    RGBColor color {};
    PX_REQUIRE(GetThemeBrushAsColor(kThemeBrushPrimaryHighlightColor, kViewDepth, true, &color) == noErr,
        "CantGetHighlightColor");
    Rect selection = inTextRect;
    selection.left = inLayout.entries[fSelPart].left;
    selection.right = inLayout.entries[fSelPart].right;
    DwContextSetRGBFillColor(inContext, color.red / kColorComponentMax, color.green / kColorComponentMax,
        color.blue / kColorComponentMax, 1);
    DwContextFillRect(inContext, ToPxRect(selection));
}

void PxClockView::DrawFields(
    const ClockLayout& inLayout, const Intl0Rec& inFormats, const PxClockViewDrawPrep& inPrep, DwContextRef inContext)
{
    SInt16 baseline = 0;
    const Rect textRect = GetTextRect(inLayout, inPrep, &baseline);
    const SavedGState saved(inContext);
    DwContextClipToRect(inContext, ToPxRect(textRect));
    {
        // The highlight goes beneath the text, so it is drawn first. Its fill colour is kept
        // within this block, as the fields must be drawn in the text colour that DrawSelf has
        // already set in the context.
        const SavedGState selection(inContext);
        DrawSelection(inLayout, textRect, inContext);
    }

    const SInt16 first = fKind == kControlClockTypeMonthYear ? kMinuteMonthIndex : kHourDayIndex;
    const SInt16 last = fKind == kControlClockTypeHourMinute ? kMinuteMonthIndex : kSecondYearIndex;
    LazyNumberParts parts(RomanNumberParts);
    Str255 text {};
    for (SInt16 index = first; index <= last; ++index) {
        GetDrawnString(index, inFormats, parts, text);
        Rect area = textRect;
        area.left = inLayout.entries[index].left;
        area.right = inLayout.entries[index].right;
        // Flush right keeps the units in place: the 9 of "9" stands where the 9 of "09" would.
        DrawStringPtrRect(text, area, baseline, inPrep, kPxThemeTextHorizontalFlushRight, inContext);
    }
    if (!IsTime())
        return;
    // The marker has no place in the loop above, and its flushness follows the system's direction
    // instead of staying at the right.
    MarkerText(inFormats, text);
    Rect area = textRect;
    area.left = inLayout.entries[kMarkerIndex].left;
    area.right = inLayout.entries[kMarkerIndex].right;
    DrawStringPtrRect(text, area, baseline, inPrep,
        GetSysDirection() != 0 ? kPxThemeTextHorizontalFlushRight : kPxThemeTextHorizontalFlushLeft, inContext);
}

void PxClockView::DrawArrows(const ClockLayout& inLayout, DwContextRef inContext)
{
    const PxRect arrows = ToPxRect(GetArrowsRect(inLayout));
    const PxThemeButtonDrawInfo info = GetArrowDrawInfo();
    PX_VERIFY(PxThemeDrawButton(&arrows, &info, inContext, kPxThemeOrientationNormal, nullptr), "CantDrawArrows");
}

// Draws from back to front: what lies behind the view, the edit box, the fields, the arrows and
// last the focus ring. Without the formats it draws nothing at all.
void PxClockView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    const PxClockViewIntl0Prep intl;
    if (!intl.IsValid())
        return;
    const PxClockViewDrawPrep prep(*this);
    ClockLayout layout;
    CalcParts(layout, intl.Formats(), prep);
    {
        const StSaveColorPenState savedPen;
        // Erases beyond the bounds, over the whole structure area, so that nothing of an earlier
        // frame or focus ring is left around the clock.
        EraseBehindPortBasedView(*this, DwRectInset(GetBounds(), -kStructureOutset, -kStructureOutset));
        const ViewDrawContext context(*this, inContext);
        if (context.Get() == nullptr) {
            PX_REPORT("context != NULL", "CantCreateContext", noErr);
        } else {
            if (IsEditable()) {
                NormalizeColorAndPen();
                const PxRect edit = ToPxRect(GetEditRect(layout));
                {
                    // The white is confined to this block, and the frame is drawn after it so that
                    // the fill doesn't cover the frame's inner edge.
                    const SavedGState saved(context);
                    DwContextSetRGBFillColor(context, 1, 1, 1, 1);
                    DwContextFillRect(context, edit);
                }
                const PxThemeFrameDrawInfo frame = GetFrameDrawInfo();
                PX_VERIFY(PxThemeDrawFrame(&edit, &frame, context, kPxThemeOrientationNormal), "CantDrawFrame");
            }
            NormalizeColorAndPen();
            TextMode(IsActive() ? srcOr : grayishTextOr);
            // Must come before DrawFields, which sets no text colour of its own.
            SetUpTextColorForAnything(context, !IsEditable());
            DrawFields(layout, intl.Formats(), prep, context);
            if (!IsDisplayOnly())
                DrawArrows(layout, context);
            // The ring needs all of these: an active and enabled clock, the focus in its window,
            // and a focused part within the clock.
            if (IsActive() && IsEnabled() && GetUserFocusWindow() == GetWindowRef() && GetFocusPartSelf() != 0) {
                const PxRect ring = DwRectInset(GetBounds(), 1, 1);
                PX_VERIFY(PxThemeDrawFocusRect(&ring, true, context, kPxThemeOrientationNormal), "CantDrawFocus");
            }
        }
    }
    // The timer is brought into step once, after the first pass that got as far as having formats.
    // The flag is set before the call, so a drawing set off by it wouldn't come here again.
    if (!fHasDrawnNormally) {
        fHasDrawnNormally = true;
        SyncClockAnimationTimer(true);
    }
}

bool PxClockView::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    const PxClockViewIntl0Prep intl;
    if (!intl.IsValid())
        return false;
    const PxClockViewDrawPrep prep(*this);
    ClockLayout layout;
    // The view's present width doesn't affect the result, as CalcParts sums the widths needed and
    // not the space available.
    const float width = CalcParts(layout, intl.Formats(), prep);
    // A text height of 16 gives 22 and one of 20 gives 26; smaller text still gets 22, the height
    // of the arrows.
    const float height = std::max<float>(prep.fTxHeight + kOptimalExtraHeight, kMinimumHeight);
    *outSize = { width, height };
    // With a height of 22, a text height of 16 and an ascent of 13, the baseline lies 3 + 13 = 16
    // below the top. In a view 22 high that is stored as 16 - 22 = -6.
    const float top = std::trunc((height - prep.fTxHeight) / 2);
    // Up from the view's own bottom edge in both kinds of window: a port window's bounds are in window coordinates,
    // and their bottom would make the baseline depend on where the clock stands.
    StoreIfWanted(outBaseline, top + prep.fAscent - GetBounds().size.height);
    return true;
}

void PxClockView::Redraw()
{
    RedrawView(*this);
}
