// Emoji in a face of colour glyphs: which face a character is taken from, how it is drawn at every size and turn,
// and how far it advances. A machine without such a face skips these.

#include "Dwend/Context.h"
#include "Dwend/Font.h"
#include "Support/Bitmap.h"
#include "Text/FontCatalog.h"

#include <Platform/Platform.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using OwnedStyle = Owned<RunaStyle, RunaDisposeStyle>;
using OwnedLayout = Owned<RunaTextLayout, RunaDisposeTextLayout>;

// Runa sizes and measurements count in 65536ths, so 12 points is 12 * 65536 = 786432, and dividing
// a measurement by this constant gives it back in points.
constexpr Fixed kOne = 1 << 16;
constexpr UTF32Char kGrinning = 0x1F600;
constexpr char16_t kSmiling = u'☺';
constexpr char16_t kHeart = u'❤';
constexpr char16_t kEmojiSelector = 0xFE0F;
constexpr char16_t kTextSelector = 0xFE0E;
// Held as a string because the character lies beyond U+FFFF: it takes two UTF-16 units, where the
// smiling face and the heart take one each. Lengths that the tests compare count units, so this
// text has length 2.
const std::u16string kGrinningText = u"\U0001F600";

/// The file of an installed colour face with U+1F600, of outlines or of strikes; empty when there is none.
std::string InstalledColourFace(bool inOfOutlines)
{
    const Owned<FcCharSet*, FcCharSetDestroy> characters(FcCharSetCreate());
    FcCharSetAddChar(characters, kGrinning);
    // The list keeps the faces whose character set includes the wanted one and whose colour and
    // outline flags match exactly, so strikes and coloured outlines are never mixed up. The flag
    // is cast to FcBool because the arguments are variadic and nothing else converts them.
    const Owned<FcPattern*, FcPatternDestroy> wanted(FcPatternBuild(nullptr, FC_CHARSET, FcTypeCharSet,
        characters.Get(), FC_COLOR, FcTypeBool, FcTrue, FC_OUTLINE, FcTypeBool, FcBool(inOfOutlines), nullptr));
    const Owned<FcObjectSet*, FcObjectSetDestroy> keys(FcObjectSetBuild(FC_FILE, nullptr));
    const Owned<FcFontSet*, FcFontSetDestroy> found(FcFontList(nullptr, wanted, keys));
    FcChar8* file = nullptr;
    if (found == nullptr || found->nfont == 0
        || FcPatternGetString(found->fonts[0], FC_FILE, 0, &file) != FcResultMatch)
        return {};
    // The name belongs to the pattern inside the found set, which is destroyed on return, so it
    // has to be copied into the string here.
    return reinterpret_cast<const char*>(file);
}

/// The file of an installed face of colour glyph strikes with U+1F600; empty when there is none.
std::string ColourEmojiFile()
{
    return InstalledColourFace(false);
}

/// The file of a face of coloured outline layers with U+1F600: the one that PLEXA_COLOUR_LAYER_FACE names, or an
/// installed one; empty when there is none.
std::string ColourLayerFile()
{
    // A variable that is set but empty counts as not set. A named file is not checked here: the
    // test that opens it fails on a bad one, where finding no face at all only skips.
    const char* named = std::getenv("PLEXA_COLOUR_LAYER_FACE");
    return named != nullptr && *named != '\0' ? std::string(named) : InstalledColourFace(true);
}

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper, and the test would go on.
#define SKIP_WITHOUT_COLOUR_EMOJI()                                                                                    \
    if (ColourEmojiFile().empty())                                                                                     \
    GTEST_SKIP() << "No face of colour emoji strikes is installed here, so colour emoji are not tested."

/// A paragraph in one style of the system font at a size, with font substitution on.
struct Paragraph {
    Paragraph(std::u16string inText, Fixed inSize = 12 * kOne)
        : text(std::move(inText))
    {
        RunaCreateStyle(style.Out());
        // Attributes are passed as parallel arrays of tags, sizes and pointers to values. With a
        // count of one, plain variables serve as arrays of one element.
        const RunaAttributeTag tag = kRunaSizeTag;
        const ByteCount size = sizeof inSize;
        const ConstRunaAttributeValuePtr value = &inSize;
        EXPECT_EQ(RunaSetAttributes(style, 1, &tag, &size, &value), noErr);
        const UniCharCount run = kRunaToTextEnd;
        RunaStyle styles[] = { style };
        EXPECT_EQ(RunaCreateTextLayoutWithTextPtr(reinterpret_cast<const UniChar*>(text.data()), 0, text.size(),
                      text.size(), 1, &run, styles, layout.Out()),
            noErr);
        RunaSetTransientFontMatching(layout, true);
    }

    float Width() const
    {
        RunaTextMeasurement before = 0, after = 0;
        EXPECT_EQ(RunaGetUnjustifiedBounds(layout, 0, kRunaToTextEnd, &before, &after, nullptr, nullptr), noErr);
        // The bounds are distances either side of the line's origin, so the width is their
        // difference. It is taken in fixed point, before the conversion to float can round either
        // one.
        return float(after - before) / kOne;
    }
    std::pair<float, float> AscentAndDescent() const
    {
        RunaTextMeasurement ascent = 0, descent = 0;
        EXPECT_EQ(RunaGetUnjustifiedBounds(layout, 0, kRunaToTextEnd, nullptr, nullptr, &ascent, &descent), noErr);
        return { float(ascent) / kOne, float(descent) / kOne };
    }

    // The layout is made from a pointer into this string, so the string is a member and is
    // declared first: members are destroyed in reverse order, and the layout goes before its style
    // and its text.
    std::u16string text;
    OwnedStyle style;
    OwnedLayout layout;
};

/// Whether a pixel shows a colour rather than a grey between the black ink and the white page.
bool IsColoured(UInt32 inPixel)
{
    // Grey has three equal channels, so blended edges of black text have a spread of 0. A yellow
    // of 255, 204, 0 has a spread of 255 and counts; a pale 255, 240, 170 has 85 and does not.
    constexpr int kLeastSpread = 96;
    const int red = int(inPixel >> 16 & 0xFF);
    const int green = int(inPixel >> 8 & 0xFF);
    const int blue = int(inPixel & 0xFF);
    return std::max({ red, green, blue }) - std::min({ red, green, blue }) >= kLeastSpread;
}

int CountColoured(const Bitmap& inBitmap, int inWidth, int inHeight)
{
    int coloured = 0;
    for (int y = 0; y < inHeight; ++y) {
        for (int x = 0; x < inWidth; ++x)
            coloured += IsColoured(inBitmap.At(x, y));
    }
    return coloured;
}

// Pixels are compared whole with this value, so the faintest blended edge already counts as ink.
constexpr UInt32 kPage = 0xFFFFFFFF;

struct Drawn {
    int coloured = 0;
    /// The columns that anything but the white page shows in.
    int left = INT_MAX;
    // One past the last column with ink: ink in columns 5 to 9 gives left 5 and right 10, a width
    // of 5. The extreme starting values let the first inked pixel set both ends.
    int right = INT_MIN;
};

/// Draws the text in black on white, through a scale and a turn of the context, and looks for colour.
Drawn DrawOnWhite(const std::u16string& inText, int inWidth, int inHeight, float inScale, float inTurn = 0)
{
    Bitmap bitmap(inWidth, inHeight);
    DwContextSetRGBFillColor(bitmap, 1, 1, 1, 1);
    // The page is filled before the transforms below, while a unit is still a pixel, so that it
    // covers the whole bitmap. The ink then turns black, which leaves the glyph's own colours as
    // the only source of colour.
    DwContextFillRect(bitmap, DwRectMake(0, 0, inWidth, inHeight));
    DwContextSetRGBFillColor(bitmap, 0, 0, 0, 1);
    // The shift comes before the scale, so it is in pixels: on a page 160 high the baseline lies
    // about 53 pixels in, whatever the scale. The turn comes last and so pivots on the text's
    // origin.
    DwContextTranslateCTM(bitmap, 0, float(inHeight) / 3);
    DwContextScaleCTM(bitmap, inScale, inScale);
    DwContextRotateCTM(bitmap, inTurn);
    // The paragraph keeps its default size of 12, so the size in pixels is 12 times the scale: a
    // scale of 4 draws at 48.
    Paragraph paragraph(inText);
    // The control takes the address of its value, so the context needs a variable of its own.
    const DwContextRef context = bitmap;
    const RunaAttributeTag tag = kRunaDwContextTag;
    const ByteCount size = sizeof context;
    const ConstRunaAttributeValuePtr value = &context;
    EXPECT_EQ(RunaSetLayoutControls(paragraph.layout, 1, &tag, &size, &value), noErr);
    EXPECT_EQ(RunaDrawText(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, 0, 0), noErr);
    Drawn drawn { CountColoured(bitmap, inWidth, inHeight) };
    for (int y = 0; y < inHeight; ++y) {
        for (int x = 0; x < inWidth; ++x) {
            if (bitmap.At(x, y) != kPage) {
                drawn.left = std::min(drawn.left, x);
                drawn.right = std::max(drawn.right, x + 1);
            }
        }
    }
    return drawn;
}

/// The grinning face's measures in its strike, in ems, as FreeType gives them.
struct StrikeMeasures {
    // All measures stay 0 when FreeType cannot load the glyph. The tests assert that the one they
    // need first is above 0, so that a failed measurement is not taken for an expected value.
    double advance = 0;
    double ascent = 0;
    double descent = 0;
    /// From the first column of the glyph's pixels that shows anything to the last.
    double inkWidth = 0;
};

/// In pixels of the strike.
int InkWidthOf(const FT_Bitmap& inBitmap)
{
    constexpr int kBytesPerPixel = 4;
    constexpr int kAlpha = 3;
    int left = INT_MAX;
    int right = INT_MIN;
    for (unsigned y = 0; y < inBitmap.rows; ++y) {
        for (unsigned x = 0; x < inBitmap.width; ++x) {
            // Colour strikes come as four bytes a pixel with alpha last. Rows are stepped by the
            // pitch, which may exceed the pixels' own bytes: with a pitch of 544, the alpha of
            // column 5 in row 2 is at 2 * 544 + 5 * 4 + 3 = 1111.
            if (inBitmap.buffer[y * unsigned(inBitmap.pitch) + x * kBytesPerPixel + kAlpha] != 0) {
                left = std::min(left, int(x));
                right = std::max(right, int(x) + 1);
            }
        }
    }
    return std::max(0, right - left);
}

// Strikes of 64, 128 and 96 pixels give index 1, and the first of equals wins. A face without
// strikes gives 0, which FT_Select_Size then refuses.
FT_Int LargestStrike(FT_Face inFace)
{
    FT_Int largest = 0;
    for (FT_Int strike = 1; strike < inFace->num_fixed_sizes; ++strike) {
        if (inFace->available_sizes[strike].y_ppem > inFace->available_sizes[largest].y_ppem)
            largest = strike;
    }
    return largest;
}

StrikeMeasures MeasureTheStrike()
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    StrikeMeasures measures;
    if (FT_Init_FreeType(&library) != 0)
        return measures;
    // The order matters: a strike must be selected before the glyph is loaded, and each step runs
    // only if the one before it succeeded.
    if (FT_New_Face(library, ColourEmojiFile().c_str(), 0, &face) == 0 && FT_Select_Size(face, LargestStrike(face)) == 0
        && FT_Load_Glyph(face, FT_Get_Char_Index(face, kGrinning), FT_LOAD_COLOR) == 0) {
        const FT_Size_Metrics& strike = face->size->metrics;
        // Here y_ppem is in whole pixels while the advance and the line metrics are in 64ths,
        // hence the factor. An advance of 136 pixels in a strike of 109 is 8704 / 6976, about 1.25
        // ems. The ink width is already in whole pixels and is divided by y_ppem alone.
        const double pixelsPerEm = strike.y_ppem * 64.0;
        measures = { double(face->glyph->advance.x) / pixelsPerEm, double(strike.ascender) / pixelsPerEm,
            -double(strike.descender) / pixelsPerEm, InkWidthOf(face->glyph->bitmap) / double(strike.y_ppem) };
    }
    // Closing the library also frees the face opened from it, so the face needs no release of its
    // own on any path.
    FT_Done_FreeType(library);
    return measures;
}

}

// Checks the choice at three levels, each nearer to the screen: the presentation and fallback
// functions, the font matching of a layout, and the pixels that a layout draws.
TEST(ColourGlyphTest, EmojiComeFromTheColourFaceAndTextAsksForThemWithTheSelector)
{
    SKIP_WITHOUT_COLOUR_EMOJI();
    using Text::Presentation;
    const DwFontRef system = Text::SystemFace().Font();
    ASSERT_NE(system, nullptr);
    // No font counts as not coloured, so a false answer alone does not show that a face was found.
    // That is why the text fallback for the smiling face is also checked against null.
    const auto isColour = [](DwFontRef inFont) { return inFont != nullptr && inFont->HasColourGlyphs(); };
    EXPECT_EQ(Text::PresentationOf(kGrinning, 0), Presentation::kEmoji);
    EXPECT_EQ(Text::PresentationOf(kGrinning, kTextSelector), Presentation::kText);
    EXPECT_EQ(Text::PresentationOf(kSmiling, 0), Presentation::kText);
    EXPECT_EQ(Text::PresentationOf(kSmiling, kEmojiSelector), Presentation::kEmoji);
    EXPECT_EQ(Text::PresentationOf(u'a', kEmojiSelector), Presentation::kText) << "a letter has no emoji form";
    EXPECT_TRUE(isColour(Text::FallbackFor(kGrinning, system, Presentation::kEmoji)));
    EXPECT_TRUE(isColour(Text::FallbackFor(kSmiling, system, Presentation::kEmoji)));
    EXPECT_FALSE(isColour(Text::FallbackFor(kSmiling, system, Presentation::kText)));
    EXPECT_NE(Text::FallbackFor(kSmiling, system, Presentation::kText), nullptr);

    // Font matching names the colour face for what the layout shows from it.
    const auto matched = [](const std::u16string& inText) -> DwFontRef {
        const Paragraph paragraph(inText);
        RunaFontID font = kInvalidFont;
        UniCharArrayOffset changed = 0;
        UniCharCount length = 0;
        const OSStatus status = RunaMatchFontsToText(paragraph.layout, 0, kRunaToTextEnd, &font, &changed, &length);
        // With no substitution the reported length is 0; otherwise one face must take the whole
        // text, selector included, so the heart with its selector reports 2 units.
        EXPECT_EQ(length, status == noErr ? 0 : inText.size());
        return status == kRunaFontSubstitutionErr ? Text::FaceWithID(font)->Font() : nullptr;
    };
    EXPECT_TRUE(isColour(matched(kGrinningText)));
    EXPECT_TRUE(isColour(matched({ kHeart, kEmojiSelector })));
    EXPECT_EQ(matched({ kHeart }), nullptr) << "the system face has the heart as text";
    EXPECT_FALSE(isColour(matched({ kSmiling })));

    // What the layout draws: colour for an emoji, whether the system face lacks it or has it as text.
    const struct {
        std::u16string text;
        bool isColoured;
    } cases[] = { { kGrinningText, true }, { kGrinningText + kTextSelector, false }, { { kSmiling }, false },
        { { kSmiling, kEmojiSelector }, true }, { { kHeart }, false }, { { kHeart, kEmojiSelector }, true },
        { u"plain text", false } };
    for (const auto& c : cases) {
        const Drawn drawn = DrawOnWhite(c.text, 80, 30, 1);
        // The margin of 10 pixels keeps a few stray ones from counting as an emoji.
        EXPECT_EQ(drawn.coloured > 10, c.isColoured) << drawn.coloured << " coloured pixels, text of " << c.text.size()
                                                     << " units starting U+" << std::hex << int(c.text[0]);
    }
}

TEST(ColourGlyphTest, AnEmojiIsDrawnInItsColoursAtEverySizeAndTurnScaledFromItsStrike)
{
    SKIP_WITHOUT_COLOUR_EMOJI();
    const StrikeMeasures strike = MeasureTheStrike();
    ASSERT_GT(strike.inkWidth, 0);
    const struct {
        const char* name;
        float scale;
        float turn;
    } cases[] = { { "stamped at 12 pixels", 1, 0 }, { "stamped at 48", 4, 0 },
        { "scaled from the strike to 240", 20, 0 }, { "turned", 3, 0.5f } };
    for (const auto& c : cases) {
        // The page grows with the scale, 40 pixels a side at 1 and 800 at 20, so it always
        // measures 40 / 12, or about 3.3 ems, and holds the glyph when turned too.
        const int side = int(c.scale * 40);
        const Drawn drawn = DrawOnWhite(kGrinningText, side, side, c.scale, c.turn);
        const double ems = c.scale * 12;
        // Most of the face is yellow, and its ink fills most of an em square.
        EXPECT_GT(drawn.coloured, ems * ems / 2) << c.name;
        // A turned glyph's columns no longer span its own width, so only upright ones are
        // compared. The tolerance grows with the scale, from 1.5 pixels at 1 to 11 at 20, since
        // blended edges widen as the strike is enlarged.
        if (c.turn == 0) {
            EXPECT_NEAR(drawn.right - drawn.left, strike.inkWidth * ems, 1 + c.scale / 2) << c.name;
        }
    }
}

TEST(ColourGlyphTest, AnEmojiAdvancesAsItsStrikeAndKeepsToTheLinesOfTheStrikeScaled)
{
    SKIP_WITHOUT_COLOUR_EMOJI();
    const StrikeMeasures strike = MeasureTheStrike();
    ASSERT_GT(strike.advance, 0);
    constexpr float kSize = 24;
    const Paragraph emoji(kGrinningText, Fixed(kSize * kOne));
    EXPECT_NEAR(emoji.Width(), strike.advance * kSize, 0.1);
    const auto [plainAscent, plainDescent] = Paragraph(u"Hx", Fixed(kSize * kOne)).AscentAndDescent();
    const auto [ascent, descent] = Paragraph(u"Hx\U0001F600", Fixed(kSize * kOne)).AscentAndDescent();
    // The emoji may raise the line only as far as its scaled strike reaches. With a plain ascent
    // of 22 and a strike ascent of 0.93 ems, the limit is 0.93 * 24 + 0.5 = 22.82.
    EXPECT_LE(ascent, std::max(double(plainAscent), strike.ascent * kSize) + 0.5);
    EXPECT_LE(descent, std::max(double(plainDescent), strike.descent * kSize) + 0.5);
    // The bounds above would also accept a line that lost height, so the ascent is held from below
    // as well.
    EXPECT_GE(ascent, plainAscent);
}

TEST(ColourGlyphTest, ALineOfTheOtherTextEngineDrawsAnEmojiInColourToo)
{
    SKIP_WITHOUT_COLOUR_EMOJI();
    const auto font = Adopted(LxFontCreateWithPlatformFont(0, 20, nullptr, nullptr));
    const void* keys[] = { kLxFontAttributeName };
    const void* values[] = { font.Get() };
    const auto attributes = Adopted(
        KyDictionaryCreate(nullptr, keys, values, 1, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    constexpr int kWidth = 80, kHeight = 40;
    for (const auto& [text, isColoured] : { std::pair { "a \U0001F600", true }, { "a \u2764", false } }) {
        const auto line = Adopted(LxLineCreateWithAttributedString(Adopted(KyAttributedStringCreate(
            nullptr, Adopted(KyStringCreateWithCString(nullptr, text, kKyStringEncodingUTF8)), attributes))));
        Bitmap bitmap(kWidth, kHeight);
        DwContextSetRGBFillColor(bitmap, 1, 1, 1, 1);
        DwContextFillRect(bitmap, DwRectMake(0, 0, kWidth, kHeight));
        // The matrix neither scales nor turns; it only puts the line's origin at 5, 12, clear of
        // the page's edges.
        DwContextSetTextMatrix(bitmap, { 1, 0, 0, 1, 5, 12 });
        LxLineDraw(line, bitmap);
        // The threshold is half an em square at the font's size of 20, which is 200 pixels. The
        // heart, without a selector, must stay below it as text.
        EXPECT_EQ(CountColoured(bitmap, kWidth, kHeight) > 20 * 20 / 2, isColoured) << text;
    }
}

TEST(ColourGlyphTest, AFaceOfColouredLayersIsDrawnInItsColoursAtEverySizeAndTurn)
{
    const std::string file = ColourLayerFile();
    if (file.empty())
        GTEST_SKIP() << "No face of coloured outline layers is here, so they are not tested.";
    const DwFontRef font = DwFont::Open(file, 0);
    ASSERT_NE(font, nullptr) << file;
    EXPECT_TRUE(font->HasColourGlyphs());
    const DwGlyph grinning = font->GlyphFor(kGrinning);
    ASSERT_NE(grinning, DwFont::kMissingGlyph);

    // Through the glyph cache, at its own size, as FreeType paints its layers.
    {
        DwFont::Renderer renderer;
        const DwFont::Rendered& rendered = renderer.Render(*font, grinning, 48, 0, true);
        // A colour glyph fills the colour image and leaves the coverage mask empty; a filled mask
        // would mean that it was rendered as plain ink.
        EXPECT_TRUE(rendered.coverage.box.IsEmpty());
        EXPECT_GT(rendered.colour.box.Width(), 40);
        // At size 48 an em is 48 pixels, and one more is allowed for blended edges.
        EXPECT_LE(rendered.colour.box.Width(), 49);
    }
    const struct {
        const char* name;
        float size;
        float turn;
    } cases[] = { { "stamped at 12 pixels", 12, 0 }, { "stamped at 48", 48, 0 }, { "painted large", 240, 0 },
        { "turned", 36, 0.5f } };
    for (const auto& c : cases) {
        // The sides are 20, 80, 400 and 60 pixels. With the origin a third of the size in from
        // both edges, 4 / 3 of the size is left for the glyph.
        const int side = int(c.size * 5 / 3);
        Bitmap bitmap(side, side);
        DwContextSetRGBFillColor(bitmap, 1, 1, 1, 1);
        DwContextFillRect(bitmap, DwRectMake(0, 0, side, side));
        DwContextSetRGBFillColor(bitmap, 0, 0, 0, 1);
        DwContextTranslateCTM(bitmap, c.size / 3, c.size / 3);
        DwContextRotateCTM(bitmap, c.turn);
        // The glyph is placed directly with its font, past layout and fallback, so the face under
        // test is drawn even where matching would choose another. The size is already in pixels,
        // so the context is not scaled.
        const Dwend::PlacedGlyph glyph { font, c.size, grinning, { 0, 0 } };
        static_cast<DwContextRef>(bitmap)->DrawGlyphs(std::span(&glyph, 1));
        // Most of the face is yellow, drawn in its own colours where the ink is black.
        EXPECT_GT(CountColoured(bitmap, side, side), c.size * c.size / 2) << c.name;
    }
}
