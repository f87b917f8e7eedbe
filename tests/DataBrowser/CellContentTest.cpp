// The content objects of dates, icons with text and tracks: their text, layout and defaults.
#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/Table/DateTimeObj.h"
#include "DataBrowser/Table/IconObj.h"
#include "DataBrowser/Table/TrackObj.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"
#include "Support/PortFixture.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"
#include "Windows/Geometry/WindowRects.h"

#include <Platform/Clock.h>
#include <Platform/DateTime.h>
#include <Platform/Files.h>
#include <Platform/KyNotificationCenter.h>
#include <Platform/KyRunLoop.h>
#include <Platform/KyString.h>

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

// The 6 is the distance between an icon and its text, which the layout test below measures.
const ExtraUncachedLayoutInfo kLayoutInfo { 6 };
constexpr SInt16 kRowHeight = 18;

// Turns a string into one that gtest can compare and print. A missing string gives "(null)", which
// keeps it apart from the empty string that some date options really produce.
std::string Text(KyStringRef inString)
{
    if (inString == nullptr)
        return "(null)";
    char buffer[256] = "";
    KyStringGetCString(inString, buffer, sizeof buffer, kKyStringEncodingUTF8);
    return buffer;
}

// Tests the content objects without any browser: an object gets its data, is laid out in a
// rectangle by AcceptDataIfNewerThanCache, and is then asked for its text, bounds or format. The
// tick passed along decides whether a layout takes place, so a second layout in the same test is
// preceded by Delay.
class CellContentTest : public testing::Test {
protected:
    void SetUp() override { SimulatedClockStart(); }

    /// The text a date cell of that width shows, and the format it chose.
    static std::string DateText(
        bool inHasValue, LongDateTime inDate, SInt16 inWidth, UInt32 inOptions = 0, DateTimeFormat* outFormat = nullptr)
    {
        // The data is filled in before the layout, because the layout picks the format for the
        // width and builds the string from the date.
        const auto object = Adopted(new DateTimeObj(inOptions));
        object->DateData()._NoValue(!inHasValue);
        object->DateData()._LongDateTime(inDate);
        object->AcceptDataIfNewerThanCache(
            Rect { 0, 0, kRowHeight, inWidth }, FontCache::FontStyle(), kLayoutInfo, TickCount());
        // The format is the one the layout settled on, so it can be read only after it.
        if (outFormat != nullptr)
            *outFormat = object->Format();
        return Text(object->OriginalString());
    }

    static LongDateTime Now()
    {
        LongDateTime now = 0;
        GetLongDateTime(&now);
        return now;
    }
};

// Registered with the address of a counter, which comes back here as the argument.
void CountChange(void* inCount)
{
    ++*static_cast<int*>(inCount);
}

} // namespace

TEST_F(CellContentTest, DatesWithoutAValueShowDashesAndOthersTheWidestFormatThatFits)
{
    EXPECT_EQ(DateText(false, Now(), 300), "----");
    EXPECT_EQ(DateText(true, 0, 300), "----") << "a date of 0 has no value either";

    // Starts as a format that neither expectation below names, so a match shows that the layout
    // chose it.
    DateTimeFormat wide = kNumDateFormats;
    const std::string full = DateText(true, Now(), 1000, 0, &wide);
    EXPECT_EQ(wide, kFullDateTime);
    DateTimeFormat narrow = kNumDateFormats;
    const std::string shortest = DateText(true, Now(), 10, 0, &narrow);
    EXPECT_EQ(narrow, kShortDateOnly);
    EXPECT_LT(shortest.size(), full.size());
    EXPECT_EQ(shortest.find(':'), std::string::npos) << "the narrowest format leaves the time out";
    EXPECT_NE(full.find(':'), std::string::npos);

    const FontCache::FontStyle font;
    DateTimeFormat wider = kFullDateTime;
    // The widths go down, so the format may only stay or move on. The enumerators run from
    // kFullDateTime to shorter forms, ending here at kShortDateOnly, which is why "not wider" is
    // written as greater or equal.
    for (const UInt16 width : { 1000, 240, 200, 160, 120, 80, 40, 0 }) {
        const DateTimeFormat format = DateTimeStringFormat(font, width);
        EXPECT_GE(format, wider) << "a narrower cell never gets a wider format, at " << width;
        wider = format;
    }
    EXPECT_EQ(wider, kShortDateOnly);
}

// DateTimeStringFormat chooses from the widths of sample dates, but a real date can be wider than
// its sample. The object then has to take a later, shorter format, so its choice may differ from
// the function's in one direction only.
TEST_F(CellContentTest, ADateWiderThanTheSampleOfItsFormatTakesAShorterFormatRatherThanBeingCut)
{
    const FontCache::FontStyle font;
    // All twelve months are tried because their names differ in width.
    for (SInt16 month = 1; month <= 12; ++month) {
        // Noon of the 26th: a two-digit day, and the hour and half of the day that the widest times have.
        LongDateRec noon { 0, 2024, month, 26, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
        LongDateTime date = 0;
        LongDateToSeconds(&noon, &date);
        for (SInt16 width = 40; width <= 400; width += 2) {
            // The object is built here and not through DateText, since the test also needs to ask
            // whether the text was cut.
            const auto object = Adopted(new DateTimeObj(0));
            object->DateData()._NoValue(false);
            object->DateData()._LongDateTime(date);
            object->AcceptDataIfNewerThanCache(Rect { 0, 0, kRowHeight, width }, font, kLayoutInfo, TickCount());
            EXPECT_GE(object->Format(), DateTimeStringFormat(font, UInt16(width)))
                << "never wider than the samples say";
            // The shortest format is exempt: nothing shorter is left to fall back on, so it may be
            // cut in a narrow cell.
            if (object->Format() != kShortDateOnly) {
                ASSERT_FALSE(object->Truncated())
                    << Text(object->OriginalString()) << " cut to " << width << " in format " << object->Format();
            }
        }
    }
}

TEST_F(CellContentTest, DateOptionsChooseTheDateTheTimeAndTheWordForToday)
{
    const LongDateTime now = Now();
    const std::string today = DateText(true, now, 1000, kDateTimeRelative);
    // rfind with position 0 matches only at the start of the string, so this checks a prefix.
    EXPECT_EQ(today.rfind("Today, ", 0), 0u) << today;
    // 86400 is the number of seconds in a day, so this is the same time yesterday.
    const std::string yesterday = DateText(true, now - 86400, 1000, kDateTimeRelative);
    EXPECT_EQ(yesterday.rfind("Yesterday, ", 0), 0u) << yesterday;
    const std::string earlier = DateText(true, now - 3 * 86400, 1000, kDateTimeRelative);
    EXPECT_NE(earlier.rfind("Yesterday", 0), 0u) << earlier;
    EXPECT_NE(earlier.rfind("Today", 0), 0u);
    // Far from now, only the whole 64-bit count tells a date from today.
    const std::string far = DateText(true, now + (SInt64(1) << 32), 1000, kDateTimeRelative);
    // Adding 2 to the 32nd, about 136 years of seconds, leaves the low 32 bits equal to those of
    // now. A comparison cut to 32 bits would call this date today.
    EXPECT_NE(far.rfind("Today", 0), 0u) << far;

    // The two options exclude each other's part, so nothing is left to show. The result is empty,
    // not the dashes of a missing value.
    EXPECT_EQ(DateText(true, now, 1000, kDateTimeDateOnly | kDateTimeTimeOnly), "");
    const std::string time = DateText(true, now, 1000, kDateTimeTimeOnly);
    EXPECT_NE(time.find(':'), std::string::npos);
    EXPECT_EQ(time.find(','), std::string::npos) << "a time alone has no separator";
    const std::string seconds = DateText(true, now, 1000, kDateTimeTimeOnly | kDateTimeSecondsToo);
    // The colons are counted because the seconds bring one more of them, whatever the time happens
    // to be.
    EXPECT_GT(std::ranges::count(seconds, ':'), std::ranges::count(time, ':'));
}

TEST_F(CellContentTest, TodayIsFoundPastTheEndOfTheThirtyTwoBitClockAndAfterTheClockGoesBack)
{
    // The clock is set for every later test too, so the real time is kept here. It is put back
    // before the texts are checked.
    const LongDateTime real = Now();
    // Noon of a day in 2050, when 32-bit seconds since 1904 have long wrapped.
    LongDateRec noon { 0, 2050, 6, 15, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    LongDateTime later = 0;
    LongDateToSeconds(&noon, &later);
    ASSERT_EQ(SetLongDateTime(later), noErr);
    // An hour before noon is still the same day, and 24 hours before noon is the day before, so
    // neither is close to a change of day.
    const std::string then = DateText(true, later - 3600, 1000, kDateTimeRelative);
    const std::string dayBefore = DateText(true, later - 86400, 1000, kDateTimeRelative);
    ASSERT_EQ(SetLongDateTime(real), noErr);
    EXPECT_EQ(then.rfind("Today, ", 0), 0u) << then;
    EXPECT_EQ(dayBefore.rfind("Yesterday, ", 0), 0u) << dayBefore;
    // The day found for 2050 must not be kept as today once the clock is back in the present.
    const std::string back = DateText(true, Now(), 1000, kDateTimeRelative);
    EXPECT_EQ(back.rfind("Today, ", 0), 0u) << "the clock set back finds its day again: " << back;
    EXPECT_EQ(SetLongDateTime(INT64_MAX), paramErr);
}

TEST_F(CellContentTest, DatesAtTheEndsOfTheirRangeAreShown)
{
    // 0 is left out because it means no value. For the lowest dates the distance to the present
    // does not fit into 64 bits, which matters when a date is compared with today under
    // kDateTimeRelative.
    for (const LongDateTime extreme : { INT64_MIN, INT64_MIN + 1, INT64_MAX, LongDateTime(-1) }) {
        for (const UInt32 options : { UInt32(0), UInt32(kDateTimeRelative) }) {
            const std::string text = DateText(true, extreme, 300, options);
            EXPECT_FALSE(text.empty()) << extreme;
            EXPECT_NE(text, "----");
        }
    }
}

TEST_F(CellContentTest, ADateCellIsFormattedAgainOnlyWhenItsFormatChanges)
{
    const auto object = Adopted(new DateTimeObj(0));
    object->DateData()._NoValue(false);
    object->DateData()._LongDateTime(Now());
    object->AcceptDataIfNewerThanCache(Rect { 0, 0, kRowHeight, 10 }, FontCache::FontStyle(), kLayoutInfo, TickCount());
    EXPECT_EQ(object->Format(), kShortDateOnly);
    // A layout with the tick already cached would be skipped, so the clock has to move on by at
    // least one.
    Delay(1, nullptr);
    EXPECT_TRUE(
        object->AcceptDataIfNewerThanCache(Rect { 0, 0, kRowHeight, 1000 }, kFlushLeft, kLayoutInfo, TickCount()));
    EXPECT_EQ(object->Format(), kFullDateTime);
    const KyStringRef before = object->OriginalString();
    Delay(1, nullptr);
    object->AcceptDataIfNewerThanCache(Rect { 0, 0, kRowHeight, 1100 }, kFlushLeft, kLayoutInfo, TickCount());
    // The pointers are compared and not the text, so building an equal string again would not
    // count as keeping it.
    EXPECT_EQ(object->OriginalString(), before) << "a wider cell in the same format keeps its text";
}

TEST_F(CellContentTest, TablesHearOfAChangeOfTheDateFormats)
{
    int changes = 0;
    DateText(true, Now(), 300);
    RegisterDateTimeChangeHandler(&changes, &CountChange);
    // A distributed notification arrives through the run loop, so nothing has been counted yet at
    // this point. Running the loop below for 0.2 seconds delivers both.
    KyNotificationCenterPostNotification(KyNotificationCenterGetDistributedCenter(),
        KYSTR("OrvelDatePreferencesChangedNotification"), nullptr, nullptr, true);
    KyNotificationCenterPostNotification(KyNotificationCenterGetDistributedCenter(),
        KYSTR("OrvelTimePreferencesChangedNotification"), nullptr, nullptr, true);
    KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0.2, false);
    // The address given at registration is also the key for removing it.
    UnregisterDateTimeChangeHandler(&changes);
    // One call for the date notification and one for the time notification; the two are not
    // merged.
    EXPECT_EQ(changes, 2);
    KyNotificationCenterPostNotification(KyNotificationCenterGetDistributedCenter(),
        KYSTR("OrvelDatePreferencesChangedNotification"), nullptr, nullptr, true);
    KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0.2, false);
    EXPECT_EQ(changes, 2) << "an unregistered table hears nothing";
}

// Repeats the formatting with one allocation failing at a later place each time, until the
// formatter itself is the thing that could not be made. After every run a normal attempt has to
// give the full text again without a report.
TEST_F(CellContentTest, AFormatterThatMemoryCouldNotMakeIsMadeAtTheNextDateWithoutAFalseReport)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "a formatter is made by the C allocator, which only fails outside a sanitiser";
    // After this notification the next date is formatted with a newly made formatter, which puts
    // its allocation back into reach of the sweep.
    const auto changeDateFormats = [] {
        KyNotificationCenterPostNotification(KyNotificationCenterGetDistributedCenter(),
            KYSTR("OrvelDatePreferencesChangedNotification"), nullptr, nullptr, true);
        KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0.2, false);
    };
    const LongDateTime now = Now();
    // Builds a fresh string for the same date on each call, so any two results can be compared
    // directly.
    const auto text = [&] {
        const auto string = Adopted(KyStringCreateMutable(nullptr, 0));
        BuildDateTimeString(now, FontCache::FontStyle(), 1000, 0, string);
        return Text(string);
    };
    const std::string whole = text();
    FailingAllocations::LoadTheUnwinder();
    bool failed = false;
    // The sweep ends at the formatter that could not be made: the date library beyond it fails badly itself.
    SweepFailingAllocations(
        "Formatting a date anew", 1000,
        [&](FailingRun& ioRun) {
            // Done before the failures begin, so that every run makes its formatter during the
            // watched part.
            changeDateFormats();
            ioRun.Watch("Plexa: *formatterPtr != NULL");
            ioRun.During([&] {
                // Running out of memory may surface as this exception, which is an accepted
                // outcome. What counts is the state afterwards.
                try {
                    text();
                } catch (const std::bad_alloc&) {
                }
            });
            failed = ioRun.WatchedWasReported();
            // A new log leaves out the report that the failed attempt itself was expected to file.
            const ReportLog reports;
            changeDateFormats();
            EXPECT_EQ(text(), whole) << ioRun.Allowed();
            // The message is built only if the expectation fails, and then there is at least one
            // report, so front has something to return.
            EXPECT_TRUE(reports.Reports().empty()) << ioRun.Allowed() << ": " << reports.Reports().front().text;
            // Returning true ends the sweep.
            return failed;
        },
        FailingAllocations::Failures::kOne);
    // Guards against a sweep that passes because none of its failures ever hit the formatter.
    EXPECT_TRUE(failed);
}

TEST_F(CellContentTest, AnIconWithTextMovesAsOneWhenItsCellOnlyWidens)
{
    IconRef folder = nullptr;
    ASSERT_EQ(GetIconRef(kOnSystemDisk, kSystemIconsCreator, kGenericFolderIcon, &folder), noErr);
    // Lays out an icon with text in a row 200 wide. The tests below then widen the cell and
    // compare with this first layout.
    const auto LaidOut = [&](Alignment inAlignment) {
        auto object = Adopted(new IconAndTextObj(0));
        // Data gives read-only access to a base type, so both casts are needed to put the icon and
        // text in before the layout.
        auto& data = const_cast<BrowserIconAndTextData&>(static_cast<const BrowserIconAndTextData&>(object->Data()));
        data._IconRef(folder);
        data._KyStringRef(KYSTR("Plum"));
        FontCache::FontStyle font;
        font.Just(inAlignment);
        object->AcceptDataIfNewerThanCache(Rect { 0, 0, kRowHeight, 200 }, font, kLayoutInfo, TickCount());
        return object;
    };
    const auto centred = LaidOut(kCenter);
    const Rect icon = centred->Icon().const_Bounds();
    const Rect text = centred->Text().const_Bounds();
    EXPECT_LT(icon.right, text.left);
    EXPECT_EQ(text.left - icon.right, 6) << "the gap of the layout information";
    Delay(1, nullptr);
    // The cell grows by 40, and centred content moves by half of that, 20. Icon and text move by
    // the same amount, so the gap between them stays.
    EXPECT_TRUE(centred->AcceptDataIfNewerThanCache(Rect { 0, 0, kRowHeight, 240 }, kCenter, kLayoutInfo, TickCount()));
    EXPECT_EQ(centred->Icon().const_Bounds().left, icon.left + 20) << "half the growth";
    EXPECT_EQ(centred->Text().const_Bounds().left, text.left + 20);

    const auto left = LaidOut(kFlushLeft);
    const Rect leftIcon = left->Icon().const_Bounds();
    Delay(1, nullptr);
    // With content at the left edge a wider cell changes nothing. The false result says so, and
    // the icon keeps its place.
    EXPECT_FALSE(
        left->AcceptDataIfNewerThanCache(Rect { 0, 0, kRowHeight, 240 }, kFlushLeft, kLayoutInfo, TickCount()));
    EXPECT_EQ(left->Icon().const_Bounds(), leftIcon);
    Delay(1, nullptr);
    // A change of height cannot be met by moving: the row of 40 has room for the icon of 32 where
    // the row of 18 had not.
    EXPECT_TRUE(left->AcceptDataIfNewerThanCache(Rect { 0, 0, 40, 240 }, kFlushLeft, kLayoutInfo, TickCount()));
    EXPECT_EQ(left->Icon().const_Bounds().bottom - left->Icon().const_Bounds().top, 32)
        << "a taller row is laid out anew, with the larger icon";
    ReleaseIconRef(folder);
}

// The column type given to the constructor selects the track's kind. A type that is no track, such
// as text, ends up as a scroll bar; all start with the range 0 to 100.
TEST_F(CellContentTest, TracksTakeTheirKindFromTheColumnAndRefuseAPressUnlessActive)
{
    const struct {
        UInt32 type;
        ThemeTrackKind kind;
    } cases[] = { { kDataBrowserSliderType, kThemeMediumSlider },
        { kDataBrowserProgressBarType, kThemeMediumProgressBar }, { kDataBrowserRelevanceRankType, kThemeRelevanceBar },
        { kDataBrowserTextType, kThemeMediumScrollBar } };
    for (const auto& c : cases) {
        const auto track = Adopted(new TrackObj(c.type));
        EXPECT_EQ(track->Info().kind, c.kind);
        EXPECT_EQ(track->Info().min, 0);
        EXPECT_EQ(track->Info().max, 100);
        EXPECT_TRUE(track->Horizontal());
    }
    const auto slider = Adopted(new TrackObj(kDataBrowserSliderType));
    slider->AcceptDataIfNewerThanCache(Rect { 0, 0, kRowHeight, 100 }, kFlushLeft, kLayoutInfo, TickCount());
    // Set after the layout, so that it is the state the press finds. The point below, 9 down and
    // 50 across, is the middle of the track, so the refusal is not due to a miss.
    slider->Info().enableState = kThemeTrackNothingToScroll;
    const TrackObj::Scroller scroller(TrackObj::kNoGhost);
    EXPECT_FALSE(slider->Track(Point { 9, 50 }, 0, scroller, true, nullptr, nullptr));
    const auto bar = Adopted(new TrackObj(kDataBrowserProgressBarType));
    bar->AcceptDataIfNewerThanCache(Rect { 0, 0, kRowHeight, 100 }, kFlushLeft, kLayoutInfo, TickCount());
    EXPECT_FALSE(bar->Track(Point { 9, 50 }, 0, scroller, true, nullptr, nullptr)) << "a progress bar is not tracked";
}

namespace {

/// The side of the icon in a row of that height.
constexpr SInt16 kIconSide = 16;

/// An image of a square of one colour framed by another, each a third of the side.
auto FramedSquare(int inSide, float inFrameRed, float inCentreRed)
{
    // Blue is always 1 minus red, so 0 gives pure blue and 1 pure red, and equal values for frame
    // and centre give a square of one colour.
    const Bitmap bitmap(inSide, inSide);
    DwContextSetRGBFillColor(bitmap, inFrameRed, 0, 1 - inFrameRed, 1);
    DwContextFillRect(bitmap, DwRectMake(0, 0, inSide, inSide));
    const float third = static_cast<float>(inSide) / 3;
    DwContextSetRGBFillColor(bitmap, inCentreRed, 0, 1 - inCentreRed, 1);
    DwContextFillRect(bitmap, DwRectMake(third, third, third, third));
    return Adopted(DwBitmapContextCreateImage(bitmap));
}

/// An icon cell of one row laid out at the left of a port's top.
auto IconCell(DwImageRef inImage, IconRef inIcon)
{
    // Either source may be null. The cell is 40 wide with its content at the left, so the icon
    // covers 0 to 16 in both directions.
    auto object = Adopted(new IconObj);
    object->IconData()._DwImageRef(inImage);
    object->IconData()._IconRef(inIcon);
    object->AcceptDataIfNewerThanCache(Rect { 0, 0, kIconSide, 40 }, kFlushLeft, kLayoutInfo, TickCount());
    return object;
}

void Draw(IconObj& ioIcon, const PortTest::World& inWorld)
{
    const TDeviceRenderer::Context context(false, nullptr, Rect {}, inWorld.port);
    ioIcon.Draw(kThemeStateActive, context);
}

} // namespace

TEST_F(CellContentTest, AnImageIsDrawnAtItsOwnSizeCentredInItsIconAndCutToIt)
{
    const PortTest::World world(40, 40);
    const Rect icon { 0, 0, kIconSide, kIconSide };

    // Three times the icon's size, its middle third red: cut, every pixel of the icon is red.
    const auto large = IconCell(FramedSquare(3 * kIconSide, 0, 1), nullptr);
    // The image is 48 wide and is centred over an icon of 16, so it begins at -16 and just its
    // middle third, 16 to 32, is seen. The bounds stay those of the icon, whatever the image's
    // size.
    ASSERT_TRUE(PortTest::Same(large->const_Bounds(), icon));
    Draw(*large, world);
    for (const UInt32 color : PortTest::ColorsIn(icon))
        ASSERT_EQ(color, PortTest::kRed) << "not scaled down, which would show the blue frame";
    // A colour check inside the icon could not notice drawing beyond it, so the region of all
    // marked pixels is compared too.
    EXPECT_TRUE(EqualRgn(PortTest::Marked(), OwnedRegion(icon))) << "nothing outside the icon";

    // Half its size: drawn as it is, in the middle.
    world.Clear();
    // An image of 8 in an icon of 16 leaves (16 - 8) / 2 = 4 on each side, so it covers 4 to 12.
    const auto small = IconCell(FramedSquare(kIconSide / 2, 1, 1), nullptr);
    Draw(*small, world);
    EXPECT_TRUE(EqualRgn(PortTest::Marked(), OwnedRegion(Rect { 4, 4, 12, 12 })));
}

TEST_F(CellContentTest, AnIconIsHitWhereItsShapeIsAndAnImageWhereItsRectangleIs)
{
    const auto image = FramedSquare(kIconSide, 1, 1);
    const auto pictured = IconCell(image, nullptr);
    EXPECT_TRUE(pictured->HitTest(Rect { 5, 5, 6, 6 }));
    EXPECT_FALSE(pictured->HitTest(Rect { 5, 5, 5, 5 })) << "an empty rectangle meets no rectangle";
    EXPECT_FALSE(pictured->HitTest(Rect { 5, 20, 6, 21 }));
    const OwnedRegion dragged;
    // The drag region of an image is its full rectangle, whatever it shows.
    pictured->GetDragRgn(dragged);
    EXPECT_TRUE(EqualRgn(dragged, OwnedRegion(pictured->const_Bounds())));

    IconRef folder = nullptr;
    ASSERT_EQ(GetIconRef(kOnSystemDisk, kSystemIconsCreator, kGenericFolderIcon, &folder), noErr);
    // The icon reference wins over the image.
    const auto icon = IconCell(image, folder);
    const OwnedRegion shape;
    icon->GetDragRgn(shape);
    // Needed for the loop below: if the shape filled its rectangle, a test against the rectangle
    // alone would pass as well.
    ASSERT_FALSE(EqualRgn(shape, OwnedRegion(icon->const_Bounds()))) << "the folder's shape is no square";
    const Rect& bounds = icon->const_Bounds();
    int transparent = 0;
    for (SInt16 v = bounds.top; v < bounds.bottom; ++v) {
        for (SInt16 h = bounds.left; h < bounds.right; ++h) {
            const bool inShape = PtInRgn(Point { v, h }, shape);
            transparent += inShape ? 0 : 1;
            // The rectangle has no area and stands for a single point. An icon takes it as a hit
            // inside its shape, whereas the image above did not.
            ASSERT_EQ(icon->HitTest(Rect { v, h, v, h }), inShape) << h << ", " << v;
        }
    }
    // Confirms that the loop met points inside the bounds but outside the shape.
    EXPECT_GT(transparent, 0);
    ReleaseIconRef(folder);

    // Without image or icon the bounds are empty, and even a rectangle over the whole place does
    // not hit.
    const auto none = IconCell(nullptr, nullptr);
    EXPECT_TRUE(PortTest::Same(none->const_Bounds(), Rect {}));
    EXPECT_FALSE(none->HitTest(Rect { 0, 0, 16, 16 }));
}

TEST_F(CellContentTest, LabelsOneToSevenAreDrawnAsStripsAndDimmedWhenDisabled)
{
    const PortTest::World world(60, 20);
    // Clears the port, draws one label and waits until the drawing has reached the pixels, so that
    // the checks read this label alone.
    const auto drawn = [&](SInt32 inLabel, const DwRect& inStrip, bool inRound, bool inEnabled) {
        world.Clear();
        const TDeviceRenderer::Context context(false, nullptr, Rect {}, world.port);
        DrawLabelInRect(inLabel, inStrip, inRound, inRound, inEnabled, context.dwsContext());
        DwContextSynchronize(context.dwsContext());
    };
    const DwRect strip = DwRectMake(0, 0, 60, 20);
    // The numbers just outside 1 to 7 draw nothing at all.
    for (const SInt32 label : { 0, 8 }) {
        drawn(label, strip, false, true);
        EXPECT_TRUE(EmptyRgn(PortTest::Marked())) << label;
    }
    for (SInt32 label = 1; label <= 7; ++label) {
        EXPECT_NE(GetLabelImage(label), nullptr) << label;
        EXPECT_EQ(GetLabelImage(label), GetLabelImage(label)) << "loaded once and kept";
    }

    drawn(2, strip, false, true);
    EXPECT_TRUE(EqualRgn(PortTest::Marked(), OwnedRegion(Rect { 0, 0, 20, 60 }))) << "square ends fill the strip";
    const UInt32 enabled = PortTest::ColorAt(30, 10);
    drawn(2, strip, false, false);
    const UInt32 disabled = PortTest::ColorAt(30, 10);
    for (const int shift : { 16, 8, 0 }) {
        // The distance from white is measured in each channel. If the enabled colour has 55 there,
        // the distance is 200; dimmed to 0.3 it is 60, so the disabled colour should have about
        // 195.
        const int full = 255 - static_cast<int>(enabled >> shift & 0xFF);
        const int dimmed = 255 - static_cast<int>(disabled >> shift & 0xFF);
        EXPECT_NEAR(dimmed, 0.3 * full, 3) << "30 per cent over white, channel at bit " << shift;
    }

    // As wide as high with both ends round: a circle.
    drawn(6, DwRectMake(10, 0, 20, 20), true, true);
    // The circle has a radius of 10 around 20, 10. The corner pixels are more than 13 away from
    // that point and so stay white.
    EXPECT_EQ(PortTest::ColorAt(20, 10) == PortTest::kWhite, false) << "the middle";
    EXPECT_EQ(PortTest::ColorAt(10, 0), PortTest::kWhite) << "a corner";
    EXPECT_EQ(PortTest::ColorAt(29, 19), PortTest::kWhite) << "the opposite corner";
}
