// Text wrapped into a box of the current port and drawn in its font, without an edit record.

#include "TextEdit/TextEditInternal.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/Platform.h>

#include <algorithm>

namespace {

constexpr int kFixedShift = 16;

/// The offset where the line that starts at inStart ends: at least one byte further, and at most as far as a 16-bit
/// count reaches.
SInt32 LineEndIn(const UInt8* inText, SInt32 inLength, SInt32 inStart, SInt16 inWidth)
{
    Fixed width = static_cast<Fixed>(inWidth) << kFixedShift;
    SInt32 offset = 1;
    StyledLineBreak(inText + inStart, inLength - inStart, 0, inLength - inStart, 0, &width, &offset);
    for (SInt32 index = inStart; index < inStart + offset && index < inLength; ++index) {
        if (inText[index] == kEndOfLine) {
            offset = index + 1 - inStart;
            break;
        }
    }
    return std::min<SInt32>({ inStart + std::clamp<SInt32>(offset, 1, INT16_MAX), inLength });
}

}

void TETextBox(const void* inText, SInt32 inLength, const Rect* inBox, SInt16 inJust)
try {
    PX_REQUIRE(inBox != nullptr, "TETextBox_NoBox");
    const RgnHandle saved = NewRgn();
    PX_REQUIRE(saved != nullptr, "TETextBox_Exit");
    const RgnHandle clip = NewRgn();
    if (!PX_CHECK(clip != nullptr, "TETextBox_Exit")) {
        DisposeRgn(saved);
        return;
    }
    GetClip(saved);
    RectRgn(clip, inBox);
    SectRgn(clip, saved, clip);
    SetClip(clip);
    const Boolean preserved = GetPreserveGlyph();
    SetPreserveGlyph(false);
    FontInfo info;
    GetFontInfo(&info);
    const SInt16 lineHeight = static_cast<SInt16>(info.ascent + info.descent + info.leading);
    const SInt16 just = inJust == teFlushDefault ? GetSysDirection() : inJust;
    EraseRect(inBox);
    const auto* text = static_cast<const UInt8*>(inText);
    const SInt32 length = text != nullptr ? std::max<SInt32>(inLength, 0) : 0;
    const auto boxWidth = static_cast<SInt16>(inBox->right - inBox->left);
    SInt32 baseline = inBox->top + info.ascent - lineHeight;
    for (SInt32 start = 0; start < length;) {
        const SInt32 end = LineEndIn(text, length, start, boxWidth);
        baseline += lineHeight;
        // The drawing calls take 16-bit offsets: each line is handed over from its own first byte.
        const auto count = static_cast<SInt16>(end - start);
        const UInt8* line = text + start;
        // A return that ends the line takes no room, as in an edit record's lines: the visible text is aligned.
        const bool endsWithReturn = count > 0 && line[count - 1] == kEndOfLine;
        const SInt16 width = TextWidth(line, 0, static_cast<SInt16>(endsWithReturn ? count - 1 : count));
        SInt16 h = inBox->left;
        if (just == teFlushRight)
            h = static_cast<SInt16>(inBox->right - width);
        else if (just == teCenter)
            h = static_cast<SInt16>(inBox->left + ((boxWidth - width) >> 1));
        MoveTo(h, static_cast<SInt16>(std::clamp<SInt32>(baseline, INT16_MIN, INT16_MAX)));
        DrawText(line, 0, count);
        start = end;
    }
    SetPreserveGlyph(preserved);
    SetClip(saved);
    DisposeRgn(saved);
    DisposeRgn(clip);
}
PX_CATCH()
