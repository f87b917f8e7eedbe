// Text drawn in a box: measuring, wrapping, flush, rotation, vertical text, and drawing within the box.

#include "Dozazirudu/Unicode/TextBox.h"
#include "Dozazirudu/Unicode/TextLayoutRanges.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"
#include "Support/PortFixture.h"

#include <gtest/gtest.h>

#include <Platform/Displays.h>
#include <Platform/KyString.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

#include <algorithm>

namespace {

// The port and the bitmaps share this size, so box coordinates hold for both, apart from the
// vertical direction.
constexpr SInt16 kPortWidth = 300, kPortHeight = 200;

SInt16 Height(const Rect& inRect)
{
    return static_cast<SInt16>(inRect.bottom - inRect.top);
}

SInt16 Width(const Rect& inRect)
{
    return static_cast<SInt16>(inRect.right - inRect.left);
}

/// Draws or measures the text in the box, as a caller of the interface does.
OSStatus DrawBox(std::u16string_view inText, Rect* ioBox, RunaStyle inStyle = nullptr,
    const RUVTextBoxOptionsData* inOptions = nullptr)
{
    // The box goes in as the space on offer and comes back as the space the text took, so a caller
    // that needs the original must keep a copy.
    return RUVDrawUnicodeTextBox(reinterpret_cast<const UniChar*>(inText.data()),
        static_cast<UniCharCount>(inText.size()), ioBox, inStyle, inOptions);
}

/// The ink of the text drawn in the box into a bitmap as large as the port, given as the caller's context.
DwRect InkOf(std::u16string_view inText, Rect* ioBox, RUVTextBoxOptionsData inOptions = {}, RunaStyle inStyle = nullptr)
{
    Bitmap bitmap(kPortWidth, kPortHeight);
    // The context bit is added to whatever the caller asked for, and it goes together with the
    // context stored on the next line. The options arrive by value, so the caller's own are
    // untouched.
    inOptions.optionTags |= kRUVTextBoxOptionsContext;
    inOptions.options = static_cast<DwContextRef>(bitmap);
    EXPECT_EQ(DrawBox(inText, ioBox, inStyle, &inOptions), noErr);
    // The result counts upwards from the bitmap's bottom edge, unlike a Rect, so vertical
    // comparisons with a box must subtract it from the port's height.
    return bitmap.Inked();
}

/// A layout over the text, which it borrows, in one run of the style; the caller disposes of it.
RunaTextLayout NewLayout(const std::u16string& inText, RunaStyle inStyle)
{
    // One run spans the whole text. Because the layout only points at the characters, the string
    // must outlive it and must not be changed or moved meanwhile.
    const UniCharCount runLength = inText.size();
    RunaTextLayout layout = nullptr;
    EXPECT_EQ(RunaCreateTextLayoutWithTextPtr(reinterpret_cast<const UniChar*>(inText.data()), 0, inText.size(),
                  inText.size(), 1, &runLength, &inStyle, &layout),
        noErr);
    return layout;
}

/// The box that measuring a caller's layout of its own text leaves, wrapped or not.
Rect MeasuredLayout(RunaTextLayout inLayout, SInt16 inWidth, Boolean inWrap)
{
    // Tags and words are parallel arrays: the word at an index is the value of the tag at that
    // index. A draw value of 0 makes the call measure only.
    RUVTextBoxOptionTag tags[] = { kRUVTextBoxDrawTag, kRUVTextBoxWrapTag };
    intptr_t words[] = { 0, inWrap };
    const RUVTextBoxParams params { 2, tags, words };
    Rect box { 10, 10, 100, static_cast<SInt16>(10 + inWidth) };
    // An empty string draws the layout's own text, as the layout stands.
    EXPECT_EQ(RUVTextBox(KYSTR(""), &box, inLayout, &params), noErr);
    return box;
}

/// A style whose lines have this ascent and descent; the caller disposes of it.
RunaStyle StyleWithLineMetrics(Fixed inAscent, Fixed inDescent)
{
    RunaStyle style = nullptr;
    EXPECT_EQ(RunaCreateStyle(&style), noErr);
    // Tags, sizes and values match by index. The values are pointers to the parameters, which is
    // enough because they are needed only while the attributes are being set.
    const RunaAttributeTag tags[] = { kRunaAscentTag, kRunaDescentTag };
    const ByteCount sizes[] = { sizeof(Fixed), sizeof(Fixed) };
    const ConstRunaAttributeValuePtr values[] = { &inAscent, &inDescent };
    EXPECT_EQ(RunaSetAttributes(style, 2, tags, sizes, values), noErr);
    return style;
}

struct TextBoxFixture : ::testing::Test {
    void SetUp() override
    {
        fPort = CreateNewPort();
        // The port that was current is remembered before the switch, and PortSize comes after it
        // because it acts on the current port.
        GetPort(&fSaved);
        SetPort(fPort);
        PortSize(kPortWidth, kPortHeight);
    }
    void TearDown() override
    {
        // The earlier port is made current first, so the port being disposed of is not the current
        // one.
        SetPort(fSaved);
        DisposePort(fPort);
    }
    /// The box that measuring the text leaves.
    Rect Measured(std::u16string_view inText, Rect inBox, RUVTextBoxOptions inOptions = 0, Fract inFlush = 0,
        Fixed inRotation = 0)
    {
        // Measure-only is added to the options given, so nothing is drawn. The box is a copy, and
        // the changed copy is the result. Flush and rotation are passed along in each case, but
        // the matching option bit has to be set too, as the flush and rotation tests do.
        RUVTextBoxOptionsData options { inOptions | kRUVTextBoxOptionsMeasureOnly, inFlush, 0, inRotation, nullptr };
        EXPECT_EQ(DrawBox(inText, &inBox, nullptr, &options), noErr);
        return inBox;
    }

    CGrafPtr fPort = nullptr;
    GrafPtr fSaved = nullptr;
};

}

TEST_F(TextBoxFixture, StringsAreCheckedAndAnEmptyOneDrawsNothing)
{
    Rect box { 10, 10, 50, 200 };
    EXPECT_EQ(RUVDrawKyStringTextBox(nullptr, &box, nullptr, nullptr), paramErr);
    const KyStringRef empty = KyStringCreateWithCString(nullptr, "", kKyStringEncodingUTF8);
    EXPECT_EQ(RUVDrawKyStringTextBox(empty, &box, nullptr, nullptr), noErr);
    // An empty string succeeds without touching the box, so its bottom is still the 50 it was
    // given and has not shrunk to a line's height.
    EXPECT_EQ(box.bottom, 50);
    KyRelease(empty);
    EXPECT_EQ(RUVDrawUnicodeTextBox(nullptr, 3, &box, nullptr, nullptr), paramErr);
}

TEST_F(TextBoxFixture, LinesWrapAtTheBoxAndTheBoxTakesTheirHeight)
{
    const Rect one = Measured(u"Short", { 10, 10, 100, 280 });
    const Rect two = Measured(u"Several words that need more than one line here", { 10, 10, 100, 120 });
    const Rect unwrapped =
        Measured(u"Several words that need more than one line here", { 10, 10, 100, 120 }, kRUVTextBoxOptionsNoWrap);
    EXPECT_EQ(one.top, 10);
    EXPECT_GT(Height(one), 1);
    // A box is one pixel taller than its lines, so that pixel is taken off before doubling. With
    // lines of 14.25 pixels, one line gives 15 and two give 29, which is more than 2 * 14 = 28.
    EXPECT_GT(Height(two), 2 * (Height(one) - 1));
    EXPECT_EQ(Height(unwrapped), Height(one));
    // The box was 110 pixels wide. Without wrapping it grows past that to hold the whole line;
    // with wrapping it may exceed it by a few pixels at most.
    EXPECT_GT(Width(unwrapped), 110);
    EXPECT_LE(Width(two), 115);

    // A word longer than the box breaks inside itself.
    const Rect word = Measured(u"Incomprehensibilities", { 10, 10, 100, 40 });
    EXPECT_GT(Height(word), 2 * (Height(one) - 1));
}

TEST_F(TextBoxFixture, ABoxWiderThanAFixedValueHoldsBreaksItsLinesAsAWideBoxDoes)
{
    const std::u16string_view text = u"Several words that need more than one line here";
    // The huge boxes are 40000 pixels long in the line direction, more than the 32767 that the
    // whole part of a signed 16.16 number can hold. The wide ones are 32000 and fit. In vertical
    // text the line runs down the box, so there the height is the large side.
    const struct {
        Rect huge, wide;
        RUVTextBoxOptions options;
    } cases[] = {
        { { 10, -20000, 100, 20000 }, { 10, -20000, 100, 12000 }, 0 },
        { { -20000, 100, 20000, 200 }, { -20000, 100, 12000, 200 }, kRUVTextBoxOptionsVertical },
    };
    for (const auto& c : cases) {
        // The text is far shorter than either box, so both should hold it on one line and measure
        // alike. A width that wrapped round to a negative or small number would break the lines
        // differently.
        const Rect huge = Measured(text, c.huge, c.options);
        const Rect wide = Measured(text, c.wide, c.options);
        EXPECT_EQ(Height(huge), Height(wide)) << int(c.options);
        EXPECT_EQ(Width(huge), Width(wide)) << int(c.options);
    }
}

TEST_F(TextBoxFixture, KeepingTheBoxStopsMeasuringAtItsHeight)
{
    // The box is 10 pixels tall and 70 wide, too little for this text. Without the option to keep
    // it, the measured height would replace its bottom; with it, both edges stay as given.
    Rect box { 10, 10, 20, 80 };
    RUVTextBoxOptionsData options { kRUVTextBoxOptionsKeepBox | kRUVTextBoxOptionsMeasureOnly, 0, 0, 0, nullptr };
    EXPECT_EQ(DrawBox(u"many words that make many lines in a narrow box", &box, nullptr, &options), noErr);
    EXPECT_EQ(box.bottom, 20);
    EXPECT_EQ(box.right, 80);
}

TEST_F(TextBoxFixture, FlushMovesTheBoxAndAQuarterTurnSwapsItsSides)
{
    const Rect left = Measured(u"Centred", { 10, 10, 100, 210 });
    // Flush is a 2.30 fraction: 0x40000000 is 1 and 0x20000000 a half. The factor is the share of
    // the spare width that goes on the left: in this 200-pixel box, text 60 wide starts at 10 + 70
    // = 80 when centred and ends at 210 when flush right.
    const Rect centre = Measured(u"Centred", { 10, 10, 100, 210 }, kRUVTextBoxOptionsFlush, 0x20000000);
    const Rect right = Measured(u"Centred", { 10, 10, 100, 210 }, kRUVTextBoxOptionsFlush, 0x40000000);
    EXPECT_EQ(left.left, 10);
    EXPECT_NEAR(centre.left, 10 + (200 - Width(left)) / 2, 1);
    EXPECT_NEAR(right.right, 210, 1);

    // A quarter turn exchanges width and height. One pixel of leeway is allowed because the
    // corners are rounded after the turn.
    const Rect turned = Measured(u"Centred", { 10, 10, 100, 210 }, kRUVTextBoxOptionsRotation, 0, 90 << 16);
    EXPECT_NEAR(Width(turned), Height(left), 1);
    EXPECT_NEAR(Height(turned), Width(left), 1);
    // Minus 720 degrees is two full turns, so the box must match the unturned one exactly, without
    // the pixel of leeway allowed for a quarter turn.
    const Rect twice = Measured(u"Centred", { 10, 10, 100, 210 }, kRUVTextBoxOptionsRotation, 0, -720 << 16);
    EXPECT_EQ(twice.top, left.top);
    EXPECT_EQ(twice.left, left.left);
    EXPECT_EQ(twice.bottom, left.bottom);
    EXPECT_EQ(twice.right, left.right);
}

TEST_F(TextBoxFixture, VerticalTextGrowsTheBoxToTheLeft)
{
    const Rect horizontal = Measured(u"Vertical", { 10, 100, 190, 200 });
    // Vertical lines start at the box's right edge and follow each other leftwards, so the right
    // edge stays at 200 and the left one is worked out from the text. The same word is taller than
    // wide here and wider than tall when horizontal.
    const Rect vertical = Measured(u"Vertical", { 10, 100, 190, 200 }, kRUVTextBoxOptionsVertical);
    EXPECT_EQ(vertical.right, 200);
    EXPECT_LT(vertical.left, 200);
    EXPECT_EQ(vertical.top, 10);
    EXPECT_GT(Height(vertical), Width(vertical));
    EXPECT_GT(Width(horizontal), Height(horizontal));
}

TEST_F(TextBoxFixture, DrawingStaysInsideTheBoxAndThePortsClipComesBack)
{
    const Rect clip { 0, 0, kPortHeight, kPortWidth };
    ClipRect(&clip);
    Rect box { 20, 30, 120, 200 };
    const DwRect ink = InkOf(u"Ink stays in the box", &box);
    // An empty result would make the edge comparisons below meaningless, so the presence of ink is
    // settled first.
    ASSERT_FALSE(DwRectIsNull(ink));
    EXPECT_GE(ink.origin.x, box.left - 1);
    EXPECT_LE(ink.origin.x + ink.size.width, box.right + 1);
    // Ink is measured from the bottom and the box from the top. Ink from 150 to 180 in a port 200
    // high has its upper edge at 200 - 180 = 20, which is this box's top.
    EXPECT_GE(kPortHeight - (ink.origin.y + ink.size.height), box.top - 1);
    EXPECT_LE(kPortHeight - ink.origin.y, box.bottom + 1);

    RgnHandle now = NewRgn();
    // The clip is read into a region of the test's own after the draw. It must still span the
    // whole port, although drawing was confined to the box.
    GetClip(now);
    Rect bounds {};
    GetRegionBounds(now, &bounds);
    EXPECT_EQ(bounds.bottom, kPortHeight);
    EXPECT_EQ(bounds.right, kPortWidth);
    DisposeRgn(now);
}

// A box drawn into a window's port through a context of its own shows on the screen when the call returns, not only at
// the window's next flush.
TEST(TextBoxWindowTest, TextDrawnIntoAWindowShowsWhenTheCallReturns)
{
    const PortTest::WindowPort window;
    Rect box { 2, 2, 28, 38 };
    ASSERT_EQ(DrawBox(u"Ink", &box), noErr);
    ASSERT_FALSE(EmptyRgn(PortTest::Marked()));
    // A Point lists the vertical coordinate first. The corner comes from the box after the call,
    // so the area read back is the one that the text was measured to take.
    Point corner { box.top, box.left };
    // The box is in the port's coordinates and the screen is read in global ones, so the corner
    // has to be converted first. Width and height need no conversion.
    LocalToGlobal(&corner);
    std::vector<UInt32> shown(static_cast<size_t>(Width(box) * Height(box)));
    ASSERT_EQ(DwSReadScreenPixels(corner.h, corner.v, Width(box), Height(box), shown.data()), kDwSErrorSuccess);
    // The mask leaves out the bits that are not part of white, so a pixel counts as ink only when
    // its colour differs.
    EXPECT_TRUE(
        std::ranges::any_of(shown, [](UInt32 inPixel) { return (inPixel & PortTest::kWhite) != PortTest::kWhite; }));
}

TEST(TextBoxGeometryTest, PointsTurnAboutTheCentreAndTheCentreStays)
{
    Point turned {};
    EXPECT_EQ(RotatePoint({ 50, 50 }, { 50, 50 }, 90 << 16, &turned), noErr);
    EXPECT_EQ(turned.v, 50);
    EXPECT_EQ(turned.h, 50);
    // The point lies 10 to the right of the centre and ends 10 above it, so a positive angle turns
    // counterclockwise on a screen whose vertical axis points down.
    RotatePoint({ 50, 60 }, { 50, 50 }, 90 << 16, &turned);
    EXPECT_EQ(turned.v, 40);
    EXPECT_EQ(turned.h, 50);
    // Left of the centre a point turns the same way, not as its mirror image.
    RotatePoint({ 50, 40 }, { 50, 50 }, 90 << 16, &turned);
    EXPECT_EQ(turned.v, 60);
    EXPECT_EQ(turned.h, 50);
    EXPECT_EQ(RotatePoint({ 0, 0 }, { 0, 0 }, 0, nullptr), paramErr);

    Rect bounds {};
    // The box is 20 tall and 50 wide. With no turn the bounds equal the box; after a quarter turn
    // they are 50 tall and 20 wide, wherever they end up.
    const Rect box { 10, 10, 30, 60 };
    BoundingRotatedRect(&box, { 10, 10 }, 0, &bounds, false);
    EXPECT_EQ(bounds.top, 10);
    EXPECT_EQ(bounds.right, 60);
    BoundingRotatedRect(&box, { 10, 10 }, 90 << 16, &bounds, false);
    EXPECT_EQ(bounds.bottom - bounds.top, 50);
    EXPECT_EQ(bounds.right - bounds.left, 20);
}

TEST(TextBoxOptionsTest, OptionBitsBecomeTagsInTableOrderAndRepeatedControlsKeepTheLast)
{
    RunaStyle style = nullptr;
    RunaCreateStyle(&style);
    // Three option bits are set but only two of them turn into tags, since the bit for no options
    // adds none. The style passed alongside supplies the third. Flush comes before wrap although
    // it is named second here.
    const RUVTextBoxOptionsData data { kRUVTextBoxOptionsNoWrap | kRUVTextBoxOptionsFlush | kRUVTextBoxOptionsNone,
        0x20000000, 0, 0, nullptr };
    RUVTextBoxParamsPriv params;
    ASSERT_EQ(params.ITextBoxParamsPriv(&data, style), noErr);
    ASSERT_EQ(params.optionTagCount, 3u);
    EXPECT_EQ(params.optionTags[0], kRUVTextBoxFlushTag);
    EXPECT_EQ(params.optionTags[1], kRUVTextBoxWrapTag);
    EXPECT_EQ(params.optionTags[2], kRUVTextBoxStyleTag);

    // More tags than the list of controls holds, the same control again and again: the last value wins.
    std::vector<RUVTextBoxOptionTag> tags(30, kRUVTextBoxRotationTag);
    std::vector<intptr_t> words(30);
    // The angles run from 1 to 30 degrees in 16.16 form. Since every entry names the same control,
    // the layout should end up with the last, 30 << 16.
    for (size_t index = 0; index < words.size(); ++index)
        words[index] = static_cast<intptr_t>((index + 1) << 16);
    const RUVTextBoxParams many { static_cast<ItemCount>(tags.size()), tags.data(), words.data() };
    const std::u16string text = u"turned";
    Rect box { 0, 0, 50, 100 };
    RUVTextBoxObject object;
    ASSERT_EQ(
        object.ITextBoxObject(reinterpret_cast<const UniChar*>(text.data()), text.size(), &box, nullptr, &many), noErr);
    Fixed rotation = 0;
    ByteCount size = 0;
    ASSERT_EQ(
        RunaGetLayoutControl(object.GetLayout(), kRunaLineRotationTag, sizeof(rotation), &rotation, &size), noErr);
    EXPECT_EQ(rotation, 30 << 16);
    RunaDisposeStyle(style);
}

// A vertical tag taken back leaves the text as it was; a fraction of a degree reaches the layout but turns no box.
TEST_F(TextBoxFixture, AVerticalTagTakenBackAndAFractionOfADegreeLeaveTheBoxAsItWas)
{
    const std::u16string text = u"Upright";
    // Tags and words are taken by value because the measure-only entry is added to them. Each call
    // builds a new object, so no setting is carried over from the call before.
    const auto measure = [&](std::vector<RUVTextBoxOptionTag> inTags, std::vector<intptr_t> inWords,
                             Fixed* outRotation) {
        inTags.push_back(kRUVTextBoxDrawTag);
        inWords.push_back(0);
        const RUVTextBoxParams params { static_cast<ItemCount>(inTags.size()), inTags.data(), inWords.data() };
        Rect box { 10, 10, 100, 210 };
        RUVTextBoxObject object;
        EXPECT_EQ(
            object.ITextBoxObject(reinterpret_cast<const UniChar*>(text.data()), text.size(), &box, nullptr, &params),
            noErr);
        // The control is read before DrawText, so it shows what setting up the object gave the
        // layout, independently of the measuring that follows.
        ByteCount size = 0;
        EXPECT_EQ(
            RunaGetLayoutControl(object.GetLayout(), kRunaLineRotationTag, sizeof(*outRotation), outRotation, &size),
            noErr);
        EXPECT_EQ(object.DrawText(text.size(), &box), noErr);
        return box;
    };
    const auto same = [](const Rect& inLeft, const Rect& inRight) {
        return inLeft.top == inRight.top && inLeft.left == inRight.left && inLeft.bottom == inRight.bottom
            && inLeft.right == inRight.right;
    };

    // The angle starts at -1, a value that none of the cases expects, so a control left unwritten
    // can't be taken for the expected 0.
    Fixed rotation = -1;
    const Rect plain = measure({ kRUVTextBoxRotationTag }, { 0 }, &rotation);
    const Rect back = measure({ kRUVTextBoxVerticalTag, kRUVTextBoxVerticalTag }, { 1, 0 }, &rotation);
    EXPECT_EQ(rotation, 0);
    EXPECT_TRUE(same(back, plain));
    // Vertical text alone gives a different box and an angle of -90 degrees. This shows that in
    // the pair above the second tag really undid something.
    EXPECT_FALSE(same(measure({ kRUVTextBoxVerticalTag }, { 1 }, &rotation), plain));
    EXPECT_EQ(rotation, -90 << 16);

    constexpr Fixed kHalfDegree = 1 << 15;
    // The layout receives 45.5 degrees as given, while the box is turned by the whole 45, so both
    // measurements agree. The last check makes sure that 45 degrees changes the box at all.
    const Rect whole = measure({ kRUVTextBoxRotationTag }, { 45 << 16 }, &rotation);
    const Rect fraction = measure({ kRUVTextBoxRotationTag }, { (45 << 16) + kHalfDegree }, &rotation);
    EXPECT_EQ(rotation, (45 << 16) + kHalfDegree);
    EXPECT_TRUE(same(fraction, whole));
    EXPECT_FALSE(same(whole, plain));
}

TEST_F(TextBoxFixture, AStringBoxChecksItsArgumentsAndDrawsShortAndLongStringsAlike)
{
    Rect box { 10, 10, 50, 200 };
    const char16_t letter = u'a';
    // A count of zero is refused for a valid pointer as well as for null, whereas an empty string
    // object is accepted by the string call tested earlier.
    EXPECT_EQ(RUVDrawUnicodeTextBox(reinterpret_cast<const UniChar*>(&letter), 0, &box, nullptr, nullptr), paramErr);
    EXPECT_EQ(RUVDrawUnicodeTextBox(nullptr, 0, &box, nullptr, nullptr), paramErr);

    const KyStringRef empty = KyStringCreateWithCString(nullptr, "", kKyStringEncodingUTF8);
    EXPECT_EQ(RUVTextBox(nullptr, &box, nullptr, nullptr), paramErr);
    EXPECT_EQ(RUVTextBox(empty, nullptr, nullptr, nullptr), paramErr);
    // An empty string stands for the layout's own text, so without a layout there is nothing to
    // draw and the call fails. The refused calls must leave the box alone, as the check of its
    // bottom shows.
    EXPECT_EQ(RUVTextBox(empty, &box, nullptr, nullptr), paramErr);
    KyRelease(empty);
    EXPECT_EQ(box.bottom, 50);

    // Up to 64 units the characters are copied on the stack, beyond that onto the heap: both draw as given.
    for (const size_t units : { 1, 64, 65, 300 }) {
        std::string text;
        // Every sixth unit is a space and the rest cycle through five letters, giving "abcde bcdea
        // " and so on, so the longer texts have places to wrap. Plain ASCII makes one byte equal
        // one UTF-16 unit, which keeps the two inputs the same.
        for (size_t index = 0; index < units; ++index)
            text += index % 6 == 5 ? ' ' : static_cast<char>('a' + index % 5);
        const std::u16string wide(text.begin(), text.end());
        const KyStringRef string = KyStringCreateWithCString(nullptr, text.c_str(), kKyStringEncodingUTF8);
        Rect fromString { 10, 10, 50, 200 }, fromUnits = fromString;
        EXPECT_EQ(RUVTextBox(string, &fromString, nullptr, nullptr), noErr) << units;
        EXPECT_EQ(DrawBox(wide, &fromUnits), noErr) << units;
        EXPECT_EQ(fromString.bottom, fromUnits.bottom) << units;
        EXPECT_EQ(fromString.right, fromUnits.right) << units;
        // Two boxes left untouched would also be equal, so this checks that the call did change
        // the one it was given.
        EXPECT_NE(fromString.bottom, 50) << units;
        KyRelease(string);
    }
}

TEST(TextBoxOptionsTest, FontSubstitutionKeepsTheCallersOwnFallbacks)
{
    RunaFontFallbacks own = nullptr;
    ASSERT_EQ(RunaCreateFontFallbacks(&own), noErr);
    const std::u16string text = u"fallback";
    // The caller's fallbacks must win whichever of the two tags comes first. Only substitution
    // without any fallbacks may put the shared ones in.
    const struct {
        std::vector<RUVTextBoxOptionTag> tags;
        bool keepsOwn;
    } cases[] = {
        { { kRUVTextBoxFallbacksTag, kRUVTextBoxFontSubstitutionTag }, true },
        { { kRUVTextBoxFontSubstitutionTag, kRUVTextBoxFallbacksTag }, true },
        { { kRUVTextBoxFontSubstitutionTag }, false },
    };
    for (const auto& c : cases) {
        std::vector<RUVTextBoxOptionTag> tags = c.tags;
        std::vector<intptr_t> words;
        // A word carries either a number or a pointer cast to an integer: here the fallbacks
        // object itself, or 1 to switch substitution on.
        for (const RUVTextBoxOptionTag tag : tags)
            words.push_back(tag == kRUVTextBoxFallbacksTag ? reinterpret_cast<intptr_t>(own) : 1);
        const RUVTextBoxParams params { static_cast<ItemCount>(tags.size()), tags.data(), words.data() };
        Rect box { 0, 0, 50, 100 };
        RUVTextBoxObject object;
        ASSERT_EQ(
            object.ITextBoxObject(reinterpret_cast<const UniChar*>(text.data()), text.size(), &box, nullptr, &params),
            noErr);
        RunaFontFallbacks inForce = nullptr;
        ByteCount size = 0;
        ASSERT_EQ(RunaGetLayoutControl(object.GetLayout(), kRunaLineFontFallbacksTag, sizeof(inForce), &inForce, &size),
            noErr);
        // Without fallbacks of its own the layout takes the ones that every layout of the engine shares.
        EXPECT_EQ(inForce, c.keepsOwn ? own : CTextLayoutObject::DefaultFontFallbacks()) << c.tags.size();
    }
    // The fallbacks are disposed of only after the loop, when the last box object and its layout
    // reference to them are gone.
    RunaDisposeFontFallbacks(own);
}

TEST(TextBoxOptionsTest, FontSubstitutionLeavesTheFallbacksOfALayoutThatMatchesFontsAlready)
{
    RunaFontFallbacks own = nullptr;
    ASSERT_EQ(RunaCreateFontFallbacks(&own), noErr);
    const std::u16string text = u"fallback";
    RunaStyle style = nullptr;
    ASSERT_EQ(RunaCreateStyle(&style), noErr);
    const RunaTextLayout layout = NewLayout(text, style);
    ASSERT_NE(layout, nullptr);
    for (const Boolean matching : { false, true }) {
        // Both settings are made anew in each pass, because the pass with matching off leaves the
        // layout with the shared fallbacks and with matching switched on.
        ASSERT_EQ(CTextLayoutObject::SetFontFallbacks(layout, own), noErr);
        ASSERT_EQ(RunaSetTransientFontMatching(layout, matching), noErr);
        RUVTextBoxOptionTag tags[] = { kRUVTextBoxFontSubstitutionTag };
        intptr_t words[] = { 1 };
        const RUVTextBoxParams params { 1, tags, words };
        Rect box { 0, 0, 50, 100 };
        RUVTextBoxObject object;
        // No text is passed, so the box works on the caller's layout itself and its changes can be
        // read from that layout directly.
        ASSERT_EQ(object.ITextBoxObject(nullptr, 0, &box, layout, &params), noErr);
        RunaFontFallbacks inForce = nullptr;
        ByteCount size = 0;
        ASSERT_EQ(RunaGetLayoutControl(layout, kRunaLineFontFallbacksTag, sizeof(inForce), &inForce, &size), noErr);
        // With matching off, substitution switches it on and installs the shared fallbacks. With
        // matching already on, the layout counts as set up and keeps its own. Either way matching
        // is on afterwards.
        EXPECT_EQ(inForce, matching ? own : CTextLayoutObject::DefaultFontFallbacks()) << int { matching };
        Boolean nowMatching = false;
        ASSERT_EQ(RunaGetTransientFontMatching(layout, &nowMatching), noErr);
        EXPECT_TRUE(nowMatching);
    }
    RunaDisposeTextLayout(layout);
    RunaDisposeStyle(style);
    RunaDisposeFontFallbacks(own);
}

TEST_F(TextBoxFixture, TheHeightIsTheWholePartOfTheLinesTimesTheirAscentAndDescentPlusOne)
{
    // A line 14.25 pixels high: four lines are 57 whole pixels, not four times a rounded line.
    constexpr Fixed kAscent = (10 << 16) + 0xC000, kDescent = (3 << 16) + 0x8000;
    const RunaStyle style = StyleWithLineMetrics(kAscent, kDescent);
    const auto measured = [&](std::u16string_view inText) {
        Rect box { 10, 10, 190, 280 };
        RUVTextBoxOptionsData options { kRUVTextBoxOptionsMeasureOnly, 0, 0, 0, nullptr };
        EXPECT_EQ(DrawBox(inText, &box, style, &options), noErr);
        return Height(box);
    };
    // One line is 14.25, cut to 14, plus 1 makes 15. Four lines are 57 plus 1, so 58; cutting each
    // line first would give 4 * 14 + 1 = 57, and rounding each up would give 61.
    EXPECT_EQ(measured(u"one"), 15);
    EXPECT_EQ(measured(u"one\ntwo\nthree\nfour"), 58);
    RunaDisposeStyle(style);
}

TEST_F(TextBoxFixture, KeepingTheBoxMeasuresOnlyTheLinesThatReachItsHeight)
{
    const std::u16string text = u"many words that make many lines in a narrow box";
    const auto linesMeasured = [&](RUVTextBoxOptions inOptions) {
        Rect box { 10, 10, 30, 80 };
        const RUVTextBoxOptionsData data { inOptions | kRUVTextBoxOptionsMeasureOnly, 0, 0, 0, nullptr };
        RUVTextBoxParamsPriv params;
        EXPECT_EQ(params.ITextBoxParamsPriv(&data, nullptr), noErr);
        RUVTextBoxObject object;
        EXPECT_EQ(
            object.ITextBoxObject(reinterpret_cast<const UniChar*>(text.data()), text.size(), &box, nullptr, &params),
            noErr);
        EXPECT_EQ(object.DrawText(text.size(), &box), noErr);
        // Each line measured leaves its soft break in the layout.
        ItemCount breaks = 0;
        // Passing no buffer and a size of 0 asks only for the number of breaks, which serves here
        // as the count of lines measured.
        RunaGetSoftLineBreaks(object.GetLayout(), 0, text.size(), 0, nullptr, &breaks);
        return breaks;
    };
    // The unrestricted count is taken as well, since stopping after two lines means something only
    // if the text has more than two.
    const ItemCount all = linesMeasured(0);
    // A line is about 15 pixels: the second reaches the box's 20.
    EXPECT_EQ(linesMeasured(kRUVTextBoxOptionsKeepBox), 2u);
    EXPECT_GT(all, 2u);
}

// Each paragraph of the text is a line of its own, drawn where the box measured it: a line that its paragraph ends
// keeps no soft break in the layout, and is drawn all the same.
TEST_F(TextBoxFixture, EveryParagraphIsDrawnOnALineOfItsOwn)
{
    Rect oneBox { 10, 10, 190, 200 };
    const DwRect one = InkOf(u"one", &oneBox);
    ASSERT_FALSE(DwRectIsNull(one));
    // A line feed and a carriage return must both end a paragraph, so the same expectations are
    // checked for each.
    for (const std::u16string_view text : { u"one\ntwo", u"one\rtwo" }) {
        Rect box { 10, 10, 190, 200 };
        const DwRect both = InkOf(text, &box);
        EXPECT_GT(box.bottom - box.top, 3 * (oneBox.bottom - oneBox.top) / 2);
        ASSERT_FALSE(DwRectIsNull(both));
        // The box alone could be right with the second line missing from the picture. The ink must
        // therefore also be more than half a line taller than that of a single line.
        EXPECT_GT(both.size.height, one.size.height + (oneBox.bottom - oneBox.top) / 2);
    }
}

TEST_F(TextBoxFixture, MeasuringOnlyDrawsNothingAndVerticalColumnsRunRightToLeft)
{
    // Every call starts from a new copy of the box, because drawing changes it, and draws into an
    // empty bitmap of its own.
    const auto ink = [&](std::u16string_view inText, RUVTextBoxOptions inOptions) {
        Rect box { 10, 100, 60, 280 };
        return InkOf(inText, &box, { inOptions, 0, 0, 0, nullptr });
    };
    EXPECT_TRUE(DwRectIsNull(ink(u"Nothing drawn", kRUVTextBoxOptionsMeasureOnly)));

    // The box is 50 pixels tall: each word takes a column of its own, the second left of the first.
    const DwRect first = ink(u"wwww", kRUVTextBoxOptionsVertical);
    const DwRect both = ink(u"wwww mmmm", kRUVTextBoxOptionsVertical);
    ASSERT_FALSE(DwRectIsNull(first));
    // Adding a second word leaves the right edge of the ink where it was, so the first column has
    // not moved. The left edge moves by more than half a column, which places the second word to
    // its left.
    EXPECT_NEAR(both.origin.x + both.size.width, first.origin.x + first.size.width, 1);
    EXPECT_LT(both.origin.x, first.origin.x - first.size.width / 2);
}

TEST_F(TextBoxFixture, ACallersLayoutThatEndsInOneSoftBreakIsMeasuredAsOneLine)
{
    const std::u16string text = u"Several words that need more than one line here";
    constexpr SInt16 kWidth = 110;
    RunaStyle style = nullptr;
    ASSERT_EQ(RunaCreateStyle(&style), noErr);
    RunaTextLayout plain = NewLayout(text, style), marked = NewLayout(text, style), drawn = NewLayout(text, style);
    // The break is set at the text's length, so it ends the single line that holds everything. The
    // draw below gives another layout the same state without setting it by hand.
    ASSERT_EQ(RunaSetSoftLineBreak(marked, text.size()), noErr);
    // Drawn unwrapped, a layout keeps the one break at its end that the draw set.
    const Rect oneLine = MeasuredLayout(drawn, kWidth, false);
    EXPECT_GT(Width(oneLine), kWidth);
    // The layout without a break shows what wrapping does to this text at this width: more than
    // two lines. That is the result which the other two must differ from.
    const Rect wrapped = MeasuredLayout(plain, kWidth, true);
    EXPECT_GT(Height(wrapped), 2 * (Height(oneLine) - 1));
    // Wrapping is on and the text is too wide for the box, yet the one break at the end is taken
    // as the caller's own line division, so both sizes must equal those of the unwrapped line.
    for (const RunaTextLayout layout : { marked, drawn }) {
        const Rect box = MeasuredLayout(layout, kWidth, true);
        EXPECT_EQ(Height(box), Height(oneLine));
        EXPECT_EQ(Width(box), Width(oneLine));
    }
    for (const RunaTextLayout layout : { plain, marked, drawn })
        RunaDisposeTextLayout(layout);
    RunaDisposeStyle(style);
}

TEST_F(TextBoxFixture, ACallersLayoutDrawnAgainKeepsNoneOfTheLinesOfANarrowerDraw)
{
    const std::u16string text = u"Several words that need more than one line here";
    RunaStyle style = nullptr;
    ASSERT_EQ(RunaCreateStyle(&style), noErr);

    // Unwrapped, the layout keeps the one break at its end that the draw sets.
    const struct {
        Boolean wrap;
        ItemCount breaksLeft;
    } cases[] = { { true, 0 }, { false, 1 } };
    for (const auto& c : cases) {
        // Both layouts hold the same text and style. The fresh one, measured once at the wide
        // width, provides the result that the reused one has to match.
        const RunaTextLayout reused = NewLayout(text, style), fresh = NewLayout(text, style);
        const Rect narrow = MeasuredLayout(reused, 80, true);
        const Rect wide = MeasuredLayout(fresh, 280, c.wrap);
        // If the narrow draw had not made more lines than the wide one, there would be nothing
        // left over to detect, and the comparison below would prove nothing.
        ASSERT_GT(Height(narrow), Height(wide));
        const Rect again = MeasuredLayout(reused, 280, c.wrap);
        EXPECT_EQ(Height(again), Height(wide)) << int(c.wrap);
        EXPECT_EQ(Width(again), Width(wide)) << int(c.wrap);
        ItemCount breaks = 0;
        ASSERT_EQ(RunaGetSoftLineBreaks(reused, 0, text.size(), 0, nullptr, &breaks), noErr);
        EXPECT_EQ(breaks, c.breaksLeft) << int(c.wrap);
        for (const RunaTextLayout layout : { reused, fresh })
            RunaDisposeTextLayout(layout);
    }
    RunaDisposeStyle(style);
}

TEST_F(TextBoxFixture, ATurnedLinesPenIsTakenToTheWholePixelBelowItAboveThePortAsInside)
{
    // The first baseline lies 10.75 pixels below the box's top: above the port's top edge it must still be taken
    // to the whole pixel toward minus infinity, or the line turned about the box's corner moves by one.
    constexpr Fixed kAscent = (10 << 16) + 0xC000, kDescent = 3 << 16;
    const RunaStyle style = StyleWithLineMetrics(kAscent, kDescent);
    const Rect clip { 0, 0, kPortHeight, kPortWidth };
    ClipRect(&clip);
    const std::u16string text = u"HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH";
    // The two boxes differ only in their top, -40 or 60, so any difference in horizontal ink must
    // come from how the baseline was made whole.
    const auto ink = [&](SInt16 inTop) {
        Rect box { inTop, 150, static_cast<SInt16>(inTop + 30), 290 };
        return InkOf(
            text, &box, { kRUVTextBoxOptionsRotation | kRUVTextBoxOptionsNoWrap, 0, 0, -90 << 16, nullptr }, style);
    };
    const DwRect above = ink(-40), inside = ink(60);
    ASSERT_FALSE(DwRectIsNull(above));
    ASSERT_FALSE(DwRectIsNull(inside));
    // A quarter turn carries the vertical distance from box top to baseline over to the horizontal
    // axis. Both -29.25 and 70.75 must go down, to -30 and 70, each 10 below its top. Cutting
    // toward zero would give -29 and shift the ink by one.
    EXPECT_EQ(above.origin.x, inside.origin.x);
    EXPECT_EQ(above.size.width, inside.size.width);
    RunaDisposeStyle(style);
}

TEST(TextBoxMemoryTest, ABoxThatMemoryRunsShortForIsDrawnOrFailsAndThePortsClipComesBack)
{
    // More than drawing a short line into a port asks for.
    constexpr std::size_t kMostAllowed = 1000;
    FailingAllocations::LoadTheUnwinder();
    const PortTest::World world(200, 60);
    // Two boxes, so that no copy of the clip is made without an allocation.
    const OwnedRegion clip(MakeRect(0, 0, 100, 60));
    UnionRgn(clip, OwnedRegion(MakeRect(110, 0, 200, 60)), clip);
    const auto draw = [] {
        Rect box { 10, 10, 50, 190 };
        return DrawBox(u"Ink", &box);
    };
    // The first draw runs with memory available. It shows that this clip and box do produce marks,
    // so a missing mark in the sweep can't be blamed on the setup.
    SetClip(clip);
    ASSERT_EQ(draw(), noErr);
    ASSERT_FALSE(EmptyRgn(PortTest::Marked()));
    // Memory that stays short, and a shortage that passes after one allocation, as for the narrowed clip alone.
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "a text box", kMostAllowed,
            [&](FailingRun& ioRun) {
                // Each run starts with a cleared world and the clip set again, so marks or a clip
                // left by the run before can't influence the result.
                world.Clear();
                SetClip(clip);
                // Only the draw happens while allocations fail. The region that the clip is read
                // into is made afterwards, so the check itself has the memory it needs.
                const OSStatus status = ioRun.During(draw);
                const OwnedRegion now;
                GetClip(now);
                EXPECT_TRUE(EqualRgn(now, clip)) << "after " << ioRun.Allowed();
                // A failure is an acceptable outcome, but success must be real: when the call
                // reports noErr, something has to have been drawn.
                if (status == noErr) {
                    EXPECT_FALSE(EmptyRgn(PortTest::Marked())) << "after " << ioRun.Allowed();
                }
            },
            failures);
    }
}

TEST(TextBoxMemoryTest, ACallersLayoutKeepsItsRotationWhenMemoryRunsShortWhileItsLinesAreMeasured)
{
    // More than measuring a few lines asks for.
    constexpr std::size_t kMostAllowed = 1000;
    constexpr Fixed kRotation = 30 << 16;
    FailingAllocations::LoadTheUnwinder();
    const PortTest::World world(200, 60);
    const std::u16string text = u"Several words that need more than one line here";
    RunaStyle style = nullptr;
    ASSERT_EQ(RunaCreateStyle(&style), noErr);
    const RunaTextLayout layout = NewLayout(text, style);
    ASSERT_NE(layout, nullptr);
    const KyStringRef empty = KyStringCreateWithCString(nullptr, "", kKyStringEncodingUTF8);
    // The box asks for a rotation of its own and for measuring only, so the layout's rotation
    // control is involved in the call without anything being painted.
    RUVTextBoxOptionTag tags[] = { kRUVTextBoxRotationTag, kRUVTextBoxDrawTag };
    intptr_t words[] = { kRotation, 0 };
    const RUVTextBoxParams params { 2, tags, words };
    const auto turn = [&](Fixed inRotation) {
        const RunaAttributeTag tag = kRunaLineRotationTag;
        const ByteCount size = sizeof(inRotation);
        const ConstRunaAttributeValuePtr value = &inRotation;
        return RunaSetLayoutControls(layout, 1, &tag, &size, &value);
    };
    const auto rotation = [&] {
        // The value starts at 0, so a layout whose control was lost or could not be read does not
        // pass for one that kept its 30 degrees.
        Fixed value = 0;
        ByteCount size = 0;
        RunaGetLayoutControl(layout, kRunaLineRotationTag, sizeof(value), &value, &size);
        return value;
    };
    // A shortage that passes after one allocation, so that what the draw puts back can be put back.
    SweepFailingAllocations(
        "a text box of a caller's layout", kMostAllowed,
        [&](FailingRun& ioRun) {
            // The angle is set again before every run, so a run that lost it can't make the
            // following ones fail as well.
            ASSERT_EQ(turn(kRotation), noErr);
            Rect box { 10, 10, 50, 90 };
            // The status is not looked at, because the call may fail or succeed. What counts is
            // that the caller's layout has its rotation afterwards in both cases.
            ioRun.During([&] { return RUVTextBox(empty, &box, layout, &params); });
            EXPECT_EQ(rotation(), kRotation) << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
    RunaDisposeTextLayout(layout);
    RunaDisposeStyle(style);
    KyRelease(empty);
}

TEST_F(TextBoxFixture, ACallersLayoutGivenAStringIsPointedBackAtItsOwnTextAfterTheDraw)
{
    // The string's characters live only as long as the call: a layout left pointing at them would read freed memory.
    const std::u16string own = u"The layout's own text";
    RunaStyle style = nullptr;
    ASSERT_EQ(RunaCreateStyle(&style), noErr);
    const RunaTextLayout layout = NewLayout(own, style);
    ASSERT_NE(layout, nullptr);
    RUVTextBoxOptionTag tags[] = { kRUVTextBoxDrawTag };
    intptr_t words[] = { 0 };
    const RUVTextBoxParams params { 1, tags, words };
    // The strings are 5 and 100 units long, on either side of the 64-unit limit between a copy on
    // the stack and one on the heap, so both kinds of temporary text are covered.
    const KyStringRef strings[] = { KyStringCreateWithCString(nullptr, "Short", kKyStringEncodingUTF8),
        KyStringCreateWithCString(nullptr, std::string(100, 'w').c_str(), kKyStringEncodingUTF8) };
    for (const KyStringRef string : strings) {
        Rect box { 10, 10, 100, 200 };
        const Rect measured = [&] {
            // The call changes the box it is given, so it works on a copy, and the original
            // remains for the second measurement below.
            Rect ofString = box;
            EXPECT_EQ(RUVTextBox(string, &ofString, layout, &params), noErr);
            return ofString;
        }();
        EXPECT_GT(Width(measured), 0);
        void* text = nullptr;
        // The offset starts at 1 so that the expected 0 must have been written by the call.
        UniCharArrayOffset offset = 1;
        UniCharCount length = 0, total = 0;
        ASSERT_EQ(RunaGetTextLocation(layout, &text, nullptr, &offset, &length, &total), noErr);
        // The addresses are compared, not the characters: the layout must point at the very buffer
        // it was created over, with the offset and both lengths put back as well.
        EXPECT_EQ(text, own.data());
        EXPECT_EQ(offset, 0u);
        EXPECT_EQ(length, own.size());
        EXPECT_EQ(total, own.size());
        // Drawn again without a string, the layout shows its own text.
        const KyStringRef empty = KyStringCreateWithCString(nullptr, "", kKyStringEncodingUTF8);
        Rect again = box;
        EXPECT_EQ(RUVTextBox(empty, &again, layout, &params), noErr);
        EXPECT_GT(Width(again), 0);
        KyRelease(empty);
        KyRelease(string);
    }
    RunaDisposeTextLayout(layout);
    RunaDisposeStyle(style);
}
