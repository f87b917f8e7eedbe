// Port text, with the styles that a family has no face for made up, and its smoothing setting.

#include "Text/PortText.h"

#include "Dwend/Context.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "Text/FontCatalog.h"
#include "Text/Line.h"

namespace Text {

namespace {

// The slant is added to x for each unit of height, so a point 8 above the baseline moves 2 to the
// right and the baseline itself stays put.
constexpr float kItalicSlant = 0.25f;
/// Condensing and extending change each advance by this part of the size.
constexpr float kSpacingFactor = 1.0f / 12;
/// Made-up bold, outline and shadow each spread a glyph by this many points.
constexpr float kSpread = 1;

std::atomic<bool> gSmoothsText = true;
std::atomic<SInt16> gSmallestSmoothedSize = 0;

struct ResolvedFont {
    explicit ResolvedFont(const PortFont& inFont)
    {
        const Face* face = NearestFace(inFont.family, inFont.face);
        if (face == nullptr || face->Font() == nullptr)
            face = &SystemFace(inFont.face);
        // Holds the styles asked for that the face lacks, so a bold face is not made bold twice.
        // It must be set before the first call of `Makes`, which reads it.
        synthesized = inFont.face & ~face->style;
        style.font = face->Font();
        style.size = inFont.size > 0 ? inFont.size : float(kSystemFontSize);
        style.isUnderlined = Makes(kFaceUnderline);
        // Makes room for the spreading drawn later. A made-up shadow counts in two terms and adds
        // 2 points; extending at size 12 adds 1 more, and condensing takes 1 away.
        style.kern = (Makes(kFaceBold) + Makes(kFaceOutline | kFaceShadow) + Makes(kFaceShadow)) * kSpread
            + (Makes(kFaceExtend) - Makes(kFaceCondense)) * style.size * kSpacingFactor;
    }

    bool Makes(Style inStyles) const { return (synthesized & inStyles) != 0; }

    Line LayOut(std::u16string_view inText) const
    {
        Line line;
        line.Append(style, inText, 0);
        return line;
    }

    TextStyle style;
    Style synthesized;
};

void DrawAt(DwContextRef inContext, const ResolvedFont& inFont, const Line& inLine, DwPoint inOrigin)
{
    // Sets the whole matrix rather than adjusting it, so the advance for bold from an earlier call
    // does not carry over into the next.
    inContext->textMatrix = { 1, 0, inFont.Makes(kFaceItalic) ? kItalicSlant : 0, 1, inOrigin.x, inOrigin.y };
    inLine.Draw(inContext);
    if (!inFont.Makes(kFaceBold))
        return;
    inContext->AdvanceText(kSpread);
    inLine.Draw(inContext);
}

/// Draws the letters spread on every side, and then cuts them out.
void DrawOutlined(DwContextRef inContext, const ResolvedFont& inFont, const Line& inLine, DwPoint inOrigin)
{
    // Outline copies run from -1 to 1 both ways, 9 in all; a shadow's run to 2, 16 in all, and so
    // reach further right and down.
    const int furthest = inFont.Makes(kFaceShadow) ? 2 : 1;
    inContext->BeginLayer();
    for (int down = -1; down <= furthest; ++down) {
        for (int right = -1; right <= furthest; ++right)
            DrawAt(inContext, inFont, inLine, { inOrigin.x + right * kSpread, inOrigin.y - down * kSpread });
    }
    // Takes the letters' own shapes out of the copies beneath. The layer confines this to the
    // copies, sparing what the context already held.
    inContext->state.operation = kDwCompositeDestinationOut;
    DrawAt(inContext, inFont, inLine, inOrigin);
    inContext->EndLayer();
}

}

PortFontMetrics MetricsOf(const PortFont& inFont)
{
    const TextStyle style = ResolvedFont(inFont).style;
    if (style.font == nullptr)
        return {};
    const LineMetrics metrics = LineMetrics::Of(style);
    // The widest advance is in font units: 3072 of 2048 to the em at size 12 gives 18 points,
    // before the extra spacing.
    return { metrics.ascent, metrics.descent, metrics.leading,
        style.font->metrics.maxAdvanceWidth * style.size / style.font->unitsPerEm + style.kern };
}

float MeasureRun(const PortFont& inFont, std::u16string_view inText)
{
    return float(ResolvedFont(inFont).LayOut(inText).Width());
}

// With a null context nothing is drawn, and the width is still returned, equal to that of
// `MeasureRun`.
float DrawRun(DwContextRef inContext, const PortFont& inFont, std::u16string_view inText, DwPoint inOrigin)
{
    const ResolvedFont font(inFont);
    const Line line = font.LayOut(inText);
    if (inContext != nullptr) {
        // `DrawAt` overwrites the text matrix, which is held outside `state`, so it is put back
        // separately.
        const ScopedValue keptMatrix(inContext->textMatrix, inContext->textMatrix);
        inContext->Save();
        inContext->state.textMode = kDwTextFill;
        // Can turn smoothing off but not on: with a minimum of 12, size 9 loses it and size 12
        // keeps what the context had.
        inContext->state.antialias &= gSmoothsText && font.style.size >= gSmallestSmoothedSize;
        (font.Makes(kFaceOutline | kFaceShadow) ? DrawOutlined : DrawAt)(inContext, font, line, inOrigin);
        inContext->Restore();
    }
    return float(line.Width());
}

}

Boolean IsAntiAliasedTextEnabled(SInt16* outMinimumSize)
try {
    StoreIfWanted(outMinimumSize, Text::gSmallestSmoothedSize);
    return Text::gSmoothsText;
}
PX_CATCH(false)

OSStatus SetAntiAliasedTextEnabled(Boolean inEnable, SInt16 inMinimumSize)
try {
    // Refused before either setting is stored, so a failed call changes nothing.
    if (inMinimumSize < 0)
        return paramErr;
    Text::gSmoothsText = inEnable;
    Text::gSmallestSmoothedSize = inMinimumSize;
    return noErr;
}
PX_CATCH(memFullErr)
