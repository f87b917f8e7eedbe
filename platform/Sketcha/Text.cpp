// Port text. Glyphs are drawn into a gray image, which then goes through the text mode like any other source.
#include "Kybase/UnicodeLibrary.h"
#include "Sketcha/Port.h"
#include "Support/CallGuard.h"
#include "System/Text/FontText.h"
#include "Text/PortText.h"

#include <Platform/DwContext.h>
#include <Platform/Fonts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaText.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace Sketcha;
namespace Unicode = Kybase::Unicode;

namespace {

constexpr char16_t kEllipsis = u'\u2026';

Text::PortFont CurrentFont()
{
    const DrawingState& state = Port::Current().state;
    return { state.textFont, static_cast<float>(state.textSize), state.textFace };
}

/// What is set piece after piece from left to right.
using Pieces = std::vector<std::u16string>;

/// A character as it shows: one that runs right to left shows a bracket as the other one.
std::u16string Shown(const FontText::Characters& inCharacters, size_t inIndex, bool inIsRightToLeft)
{
    const size_t start = inCharacters.unitStarts[inIndex];
    std::u16string units = inCharacters.text.substr(start, inCharacters.unitStarts[inIndex + 1] - start);
    if (inIsRightToLeft && units.size() == 1)
        units[0] = static_cast<char16_t>(Unicode::u_charMirror(units[0]));
    return units;
}

bool HasRightToLeftLetter(std::u16string_view inText)
{
    return std::ranges::any_of(inText, [](char16_t inUnit) {
        const auto direction = Unicode::u_charDirection(inUnit);
        return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC;
    });
}

/// Text of a script written right to left, in display order. Without fractional widths each character is a piece.
/// With them each stretch of one direction is one: text layout sets a stretch that has a right-to-left letter from
/// right to left by itself, so such a stretch is handed over in storage order.
Pieces RightToLeftPieces(const FontText::Characters& inCharacters)
{
    const FontText::Display display = FontText::DisplayOf(inCharacters);
    const std::vector<size_t>& order = display.leftToRight;
    const bool isFractional = GetFractEnable();
    Pieces pieces;
    for (size_t first = 0; first < order.size();) {
        const bool isRightToLeft = display.isRightToLeft[order[first]];
        size_t last = first + 1;
        while (isFractional && last < order.size() && display.isRightToLeft[order[last]] == isRightToLeft)
            ++last;
        std::u16string shown, stored;
        for (size_t index = first; index < last; ++index) {
            shown += Shown(inCharacters, order[index], isRightToLeft);
            stored.insert(0, Shown(inCharacters, order[index], false));
        }
        pieces.push_back(isRightToLeft && HasRightToLeftLetter(shown) ? std::move(stored) : std::move(shown));
        first = last;
    }
    return pieces;
}

/// The bytes as characters of the font's script. Without fractional widths each character is set alone and advances
/// by whole pixels, so widths add up.
Pieces PiecesOf(const void* inText, int inOffset, int inLength)
{
    if (inText == nullptr || inLength <= 0)
        return {};
    const FontText::Characters characters =
        FontText::Decode({ static_cast<const UInt8*>(inText) + inOffset, static_cast<size_t>(inLength) });
    if (FontText::IsRightToLeft())
        return RightToLeftPieces(characters);
    if (GetFractEnable())
        return { characters.text };
    Pieces pieces;
    for (size_t index = 0; index < characters.Count(); ++index)
        pieces.push_back(Shown(characters, index, false));
    return pieces;
}

int AdvanceOf(std::u16string_view inPiece)
{
    return static_cast<int>(std::lround(Text::MeasureRun(CurrentFont(), inPiece)));
}

int WidthOf(const Pieces& inPieces)
{
    int width = 0;
    for (const auto& piece : inPieces)
        width += AdvanceOf(piece);
    return width;
}

/// How much larger text is drawn than its font makes it, across and up and down.
struct Scale {
    float across = 1;
    float upDown = 1;
};

float RatioOf(SInt16 inNumerator, SInt16 inDenominator)
{
    return inNumerator == 0 || inDenominator == 0 ? 1 : float(inNumerator) / float(inDenominator);
}

/// The box that the glyphs may touch. The copy modes paint all of it, so for them it is just the text's cell.
PixelBox ReachOf(const Port& inPort, const Transfer& inTransfer, int inWidth, Scale inScale)
{
    FontInfo info;
    GetFontInfo(&info);
    const int ascent = static_cast<int>(std::ceil(info.ascent * inScale.upDown));
    const int descent = static_cast<int>(std::ceil(info.descent * inScale.upDown));
    const Point pen = inPort.state.penLocation;
    const PixelBox cell { pen.h, pen.v - ascent, pen.h + inWidth, pen.v + descent };
    if (inTransfer.IsCopy() || inTransfer.mode == notSrcCopy)
        return cell;
    const int overhang = ascent / 2;
    return Inset(cell, -overhang, inPort.state.preservesGlyphs ? -overhang : 0);
}

Image RenderGlyphs(const Pieces& inPieces, Point inPen, const PixelBox& inBox, Scale inScale)
{
    Image image = Image::Render(inBox.Width(), inBox.Height(), [&](DwContextRef inContext) {
        DwPoint origin = DwPointMake(inPen.h - inBox.left, inBox.bottom - inPen.v);
        if (inScale.across != 1 || inScale.upDown != 1) {
            DwContextTranslateCTM(inContext, origin.x, origin.y);
            DwContextScaleCTM(inContext, inScale.across, inScale.upDown);
            origin = DwPointMake(0, 0);
        }
        for (const auto& piece : inPieces)
            origin.x += std::round(Text::DrawRun(inContext, CurrentFont(), piece, origin));
    });
    for (Pixel& pixel : image.pixels)
        pixel = GrayPixel(kFull - Alpha(pixel));
    return image;
}

SInt16 ToWidth(float inValue)
{
    return static_cast<SInt16>(std::clamp<float>(inValue, 0, INT16_MAX));
}

/// Draws from the pen and moves it past the text.
void DrawGlyphs(const Pieces& inPieces, Scale inScale)
{
    Port& port = Port::Current();
    const int width = static_cast<int>(std::lround(float(WidthOf(inPieces)) * inScale.across));

    Ink ink { port.TransferFor(port.state.textMode) };
    const PixelBox limit =
        port.openPicture ? port.clip.Bounds() : port.DrawableArea().Bounds().Intersection(ToBox(port.Map().bounds));
    ink.place = ReachOf(port, ink.transfer, width, inScale).Intersection(limit);
    if (!inPieces.empty() && !ink.place.IsEmpty()) {
        ink.image = RenderGlyphs(inPieces, port.state.penLocation, ink.place, inScale);
        port.Draw(ink.place, ink);
    }
    Move(ToWidth(float(width)), 0);
}

}

void TextFont(SInt16 inFamily)
try {
    Port::Current().state.textFont = inFamily;
}
PX_CATCH()

void TextSize(SInt16 inSize)
try {
    Port::Current().state.textSize = inSize;
}
PX_CATCH()

SInt16 GetDefFontSize()
{
    return kSystemFontSize;
}

void TextFace(SInt16 inFace)
try {
    Port::Current().state.textFace = static_cast<Style>(inFace);
}
PX_CATCH()

void TextMode(SInt16 inMode)
try {
    Port::Current().state.textMode = inMode;
}
PX_CATCH()

SInt16 GetPortTextFont(CGrafPtr inPort)
try {
    return Port::Of(inPort).state.textFont;
}
PX_CATCH(SInt16 {})

SInt16 GetPortTextSize(CGrafPtr inPort)
try {
    return Port::Of(inPort).state.textSize;
}
PX_CATCH(SInt16 {})

Style GetPortTextFace(CGrafPtr inPort)
try {
    return Port::Of(inPort).state.textFace;
}
PX_CATCH(Style {})

SInt16 GetPortTextMode(CGrafPtr inPort)
try {
    return Port::Of(inPort).state.textMode;
}
PX_CATCH(SInt16 {})

void SetFractEnable(Boolean inEnable)
try {
    Port::Current().state.hasFractionalWidths = inEnable;
}
PX_CATCH()

Boolean GetFractEnable()
try {
    return Port::Current().state.hasFractionalWidths;
}
PX_CATCH(false)

void SetPreserveGlyph(Boolean inPreserve)
try {
    Port::Current().state.preservesGlyphs = inPreserve;
}
PX_CATCH()

Boolean GetPreserveGlyph()
try {
    return Port::Current().state.preservesGlyphs;
}
PX_CATCH(false)

void GetFontInfo(FontInfo* outInfo)
try {
    const Text::PortFontMetrics metrics = Text::MetricsOf(CurrentFont());
    *outInfo = { ToWidth(std::round(metrics.ascent)), ToWidth(std::round(metrics.descent)),
        ToWidth(std::ceil(metrics.maximumWidth)), ToWidth(std::round(metrics.leading)) };
}
PX_CATCH()

void DrawText(const void* inText, SInt16 inOffset, SInt16 inLength)
try {
    DrawGlyphs(PiecesOf(inText, inOffset, inLength), {});
}
PX_CATCH()

void DrawScaledText(const void* inText, SInt16 inOffset, SInt16 inLength, Point inNumerator, Point inDenominator)
try {
    DrawGlyphs(PiecesOf(inText, inOffset, inLength),
        { RatioOf(inNumerator.h, inDenominator.h), RatioOf(inNumerator.v, inDenominator.v) });
}
PX_CATCH()

SInt16 TextWidth(const void* inText, SInt16 inOffset, SInt16 inLength)
try {
    return ToWidth(WidthOf(PiecesOf(inText, inOffset, inLength)));
}
PX_CATCH(SInt16 {})

SInt16 StringWidth(ConstStringPtr inString)
try {
    return inString != nullptr ? TextWidth(inString, 1, inString[0]) : 0;
}
PX_CATCH(SInt16 {})

SInt16 CharWidth(SInt16 inCharacter)
try {
    const auto byte = static_cast<UInt8>(inCharacter);
    return TextWidth(&byte, 0, 1);
}
PX_CATCH(SInt16 {})
