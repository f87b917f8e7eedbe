// Colours, variants, cursors, settings and the geometry that comes from the theme's layouts.

#include "Appearance/AppearanceCore/ThemeDrawState.h"
#include "Appearance/DataEngine/DataEngine.h"
#include "Appearance/Layouts/LayoutObjects.h"
#include "Appearance/Layouts/LayoutResolution.h"
#include "Appearance/Settings/AppearanceRuntime.h"
#include "Appearance/Settings/ClassicCursors.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/DrawingGeneration.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Platform/Resources.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

// Checks the theme's calls and the layers beneath them: colours, the theme collection, variants,
// style settings, cursors, the drawing lock, stored preferences, scroll bar parts and window
// layouts. Much of this is state of the process or the user's session, so several tests put it
// back with a ScopeExit, and some that need a value not yet read run in a fresh process.
// SetGlobalPreference writes a preference for all the user's applications, and null clears it; the
// variant preference counts once _PxThemeRefreshPreferences has run. ColorOf and CheckedBox sample
// the present look, so two samples show whether a change reached it.
void SetGlobalPreference(KyStringRef inKey, KyTypeRef inValue)
{
    KyPreferencesSetValue(
        inKey, inValue, kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
}

// Asks for the brush at 32 bits on a colour device. A failure is recorded against the test but
// does not stop it, and the caller goes on with whatever the zeroed colour then holds.
RGBColor ColorOf(ThemeBrush inBrush)
{
    RGBColor color {};
    EXPECT_EQ(GetThemeBrushAsColor(inBrush, 32, true, &color), noErr) << inBrush;
    return color;
}

std::vector<UInt32> CheckedBox()
{
    const DwRect bounds { { 1, 1 }, { 18, 18 } };
    const PxThemeButtonDrawInfo info { 0, kThemeStateActive, kThemeCheckBox, kThemeButtonOn };
    Bitmap bitmap(20, 20);
    PxThemeDrawButton(&bounds, &info, bitmap, kPxThemeOrientationInverted, nullptr);
    return bitmap.Pixels();
}

TEST(ThemeColorsTest, EveryBrushAndTextColourIsTheSameAsAValueAndInAContext)
{
    // Walks the brushes from the alternate highlight up to the last public one. Number 0 lies
    // inside that range without being a brush, and it is the one number that may fail to set a
    // fill.
    for (ThemeBrush brush = kThemeBrushAlternatePrimaryHighlightColor; brush <= kThemeBrushLastPublic; ++brush) {
        Bitmap bitmap(1, 1);
        if (PxThemeSetFill(brush, nullptr, bitmap, kPxThemeOrientationNormal) != noErr) {
            EXPECT_EQ(brush, 0);
            continue;
        }
        DwContextFillRect(bitmap, { {}, { 1, 1 } });
        // Lays the pixel over white: the colour is already multiplied by its alpha, so the white
        // that shows through is 255 minus the alpha. A black of alpha 0.302 gives alpha 77 and 0 +
        // 255 - 77 = 178, and 45743 >> 8 is 178 too. One step of difference is left for rounding.
        const int overWhite = (bitmap.At(0, 0) & 0xFF) + 255 - bitmap.AlphaAt(0, 0);
        EXPECT_NEAR(overWhite, ColorOf(brush).blue >> 8, 1) << brush;
    }
    // The brush is a see-through black, and the plain colour is what it becomes over white: 65535
    // * (1 - 0.302) is 45743.
    EXPECT_EQ(ColorOf(kThemeBrushListViewColumnDivider).green, 45743);

    RGBColor color {};
    for (ThemeTextColor text = -3; text <= kThemeTextColorLastPublic + 1; ++text) {
        const bool isValid = text != 0 && text >= kThemeTextColorWhite && text <= kThemeTextColorLastPublic;
        EXPECT_EQ(GetThemeTextColor(text, 32, true, &color), isValid ? noErr : OSStatus(themeBadTextColorErr)) << text;
    }
}

TEST(ThemeColorsTest, AlternateHighlightIsPickedOrDarkened)
{
    // The first highlight has an alternate of its own: 181 becomes 56 and 255 becomes 215, which
    // no single factor could give. The grey has none and is darkened evenly, from 128 to 77.
    const struct {
        RGBColor highlight;
        // Bytes, while the colours hold 16 bits. Multiplying by 257 spreads a byte over the whole
        // range, 255 * 257 being 65535, and dividing by 257 goes back.
        int red, blue;
    } cases[] = { { { 181 * 257, 213 * 257, 255 * 257 }, 56, 215 }, { { 128 * 257, 128 * 257, 128 * 257 }, 77, 77 } };
    RGBColor before {};
    LMGetHiliteRGB(&before);
    // The highlight outlives this test, and the next one reads the highlight that the system
    // started with.
    const ScopeExit putBack([&] { LMSetHiliteRGB(&before); });
    for (const auto& c : cases) {
        LMSetHiliteRGB(&c.highlight);
        EXPECT_NEAR(ColorOf(kThemeBrushAlternatePrimaryHighlightColor).red / 257.0, c.red, 0.5);
        EXPECT_NEAR(ColorOf(kThemeBrushAlternatePrimaryHighlightColor).blue / 257.0, c.blue, 0.5);
    }
}

// The highlight that the system starts with is one of those with an alternate of its own, so that a focused list's
// selection is the strong blue that goes with it, not a washed-out darkening of it.
TEST(ThemeColorsTest, TheDefaultHighlightHasAnAlternateOfItsOwn)
{
    const RGBColor alternate = ColorOf(kThemeBrushAlternatePrimaryHighlightColor);
    EXPECT_NEAR(alternate.red / 257.0, 56, 0.5);
    EXPECT_NEAR(alternate.green / 257.0, 117, 0.5);
    EXPECT_NEAR(alternate.blue / 257.0, 215, 0.5);
}

TEST(ThemeColorsTest, BrushesNameTheirTextColoursAndBadRequestsChangeNothing)
{
    // The answer follows the active argument and not the state in the brush's name: the inactive
    // alert background still gives the active text colour when asked for it. White fails but sets
    // the text colour to 0, while brush 0 fails and leaves the -1 that was there.
    const struct {
        ThemeBrush brush;
        ThemeTextColor active, inactive;
        OSStatus status;
    } cases[] = {
        { kThemeBrushDialogBackgroundActive, kThemeTextColorDialogActive, kThemeTextColorDialogInactive, noErr },
        { kThemeBrushAlertBackgroundInactive, kThemeTextColorAlertActive, kThemeTextColorAlertInactive, noErr },
        { kThemeBrushModelessDialogBackgroundActive, kThemeTextColorModelessDialogActive,
            kThemeTextColorModelessDialogInactive, noErr },
        { kThemeBrushNotificationWindowBackground, kThemeTextColorNotification, kThemeTextColorNotification, noErr },
        { kThemeBrushWhite, 0, 0, themeNoAppropriateBrushErr },
        { 0, -1, -1, themeNoAppropriateBrushErr },
    };
    for (const auto& c : cases) {
        for (const bool active : { true, false }) {
            ThemeTextColor text = -1;
            EXPECT_EQ(_GetThemeTextColorForThemeBrush(c.brush, active, &text), c.status) << c.brush;
            EXPECT_EQ(text, active ? c.active : c.inactive) << c.brush;
        }
    }

    RGBColor color {};
    ASSERT_EQ(GetThemeTextColor(kThemeTextColorSystemDetail, 32, true, &color), noErr);
    EXPECT_EQ(color.blue, 0xCD00);
    EXPECT_EQ(GetThemeTextColor(kThemeTextColorBlack, 32, true, nullptr), paramErr);

    Bitmap bitmap(1, 1);
    int info = 0;
    EXPECT_EQ(PxThemeSetFill(kThemeBrushBlack, &info, bitmap, kPxThemeOrientationNormal), paramErr);
    EXPECT_EQ(PxThemeSetTextStroke(0, &info, bitmap, kPxThemeOrientationNormal), themeBadTextColorErr);
    // A text colour that is set for a context needs one; only the port's colour can be set without.
    EXPECT_EQ(PxThemeSetTextFill(kThemeTextColorBlack, nullptr, nullptr, kPxThemeOrientationNormal), paramErr);
    EXPECT_EQ(PxThemeSetTextStroke(kThemeTextColorBlack, nullptr, nullptr, kPxThemeOrientationNormal), paramErr);
    EXPECT_EQ(_SetThemeTextColorWithContext(kThemeTextColorBlack, 32, true, nullptr), noErr);
    const PxRect bounds { {}, { 1, 1 } };
    // Which states are accepted depends on the kind: a placard takes the pressed state and a tab
    // pane does not. The metal kind is refused even when active.
    const struct {
        ThemeBackgroundKind kind;
        ThemeDrawState state;
        OSStatus status;
    } backgrounds[] = {
        { kThemeBackgroundMetal, kThemeStateActive, paramErr },
        { kThemeBackgroundTabPane, kThemeStatePressed, paramErr },
        { kThemeBackgroundTabPane, 4, paramErr },
        { kThemeBackgroundPlacard, kThemeStatePressed, noErr },
    };
    for (const auto& b : backgrounds) {
        const PxThemeBackgroundDrawInfo background { 0, b.state, b.kind };
        EXPECT_EQ(PxThemeApplyBackground(&bounds, &background, bitmap, kPxThemeOrientationNormal), b.status) << b.kind;
    }
    EXPECT_TRUE(IsThemeInColor(1, false));
}

// The public calls know only the kinds that have an element to stand behind; the engine under them lets any other
// kind pass without drawing, for its own callers.
TEST(ThemeColorsTest, ABackgroundKindWithoutAnElementIsRefusedByTheCallAndPassedOverByTheEngine)
{
    constexpr ThemeBackgroundKind kNoElement = 0, kPastTheLast = kThemeBackgroundNestedGroupBox + 1;
    const Rect bounds { 0, 0, 10, 10 };
    constexpr DwRect kArea { {}, { 10, 10 } };
    const Bitmap bitmap(10, 10);
    for (const ThemeBackgroundKind kind : { kNoElement, kPastTheLast }) {
        const ReportLog log;
        EXPECT_EQ(ApplyThemeBackground(kind, &bounds, kThemeStateActive, 32, true), paramErr) << kind;
        EXPECT_TRUE(log.HasLabel("InvalidBackground")) << kind;
        EXPECT_EQ(DataEngine::ApplyBackground(kind, kArea, TThemeDrawState(kThemeStateActive), bitmap), noErr) << kind;
    }
    // The engine's noErr does not say that anything was drawn; the empty ink area shows that it
    // drew for neither kind.
    EXPECT_TRUE(DwRectIsNull(bitmap.Inked()));
}

TEST(ThemeColorsTest, ADwColorOfABrushIsItsSpecialColourOrItsTableColour)
{
    // The column divider keeps its transparency here, 0 with alpha 0.302, where the plain colour
    // call gives it flattened over white. The dialog background's expected value is taken from
    // that call, scaled from 16 bits to the range 0 to 1.
    const struct {
        ThemeBrush brush;
        float red, alpha;
    } cases[] = {
        { kThemeBrushBlack, 0, 1 },
        { kThemeBrushSecondaryHighlightColor, 0.8156863f, 1 },
        { kThemeBrushListViewColumnDivider, 0, 0.302f },
        { kThemeBrushDialogBackgroundActive, ColorOf(kThemeBrushDialogBackgroundActive).red / 65535.0f, 1 },
    };
    for (const auto& c : cases) {
        DwColorRef made = nullptr;
        ASSERT_EQ(PxThemeBrushCreateDwColor(c.brush, &made), noErr) << c.brush;
        const auto color = Adopted(made);
        const float* const components = DwColorGetComponents(color);
        EXPECT_NEAR(components[0], c.red, 0.001) << c.brush;
        EXPECT_NEAR(components[3], c.alpha, 0.001) << c.brush;
    }
    DwColorRef color = nullptr;
    EXPECT_NE(PxThemeBrushCreateDwColor(0, &color), noErr);
    EXPECT_EQ(color, nullptr);
}

TEST(AppearanceSettingsTest, TheThemeCollectionHoldsTheCurrentAppearance)
{
    // Reads an item in two calls, first for its size with no buffer and then for its bytes. A
    // missing item gives an empty string, which is what 'junk' must give below.
    const auto item = [](Collection inCollection, CollectionTag inTag) {
        SInt32 size = 0;
        if (GetCollectionItem(inCollection, inTag, 0, &size, nullptr) != noErr)
            return std::string();
        std::string bytes(static_cast<size_t>(size), '\0');
        GetCollectionItem(inCollection, inTag, 0, &size, bytes.data());
        return bytes;
    };
    const auto bytesOf = [](const auto& inValue) {
        return std::string(reinterpret_cast<const char*>(&inValue), sizeof(inValue));
    };
    const Collection collection = NewCollection();
    const ScopeExit dispose([&] { DisposeCollection(collection); });
    AddCollectionItem(collection, 'junk', 0, 1, "x");
    ASSERT_EQ(GetTheme(collection), noErr);

    EXPECT_EQ(item(collection, 'junk'), "") << "the collection is emptied first";
    Str255 name {}, variant {};
    ASSERT_EQ(GetAppearance(name, variant), noErr);
    // The item is a counted string with its length byte, hence one more than name[0]. The variant
    // below starts with \4 for the four letters of Blue.
    EXPECT_EQ(item(collection, kThemeNameTag), std::string(reinterpret_cast<const char*>(name), name[0] + 1u));
    EXPECT_EQ(item(collection, kThemeVariantNameTag), std::string("\4Blue"));
    RGBColor highlight {};
    LMGetHiliteRGB(&highlight);
    EXPECT_EQ(item(collection, kThemeHighlightColorTag), bytesOf(highlight));
    ThemeScrollBarArrowStyle arrows = 0;
    ThemeScrollBarThumbStyle thumb = 0;
    GetThemeScrollBarArrowStyle(&arrows);
    GetThemeScrollBarThumbStyle(&thumb);
    EXPECT_EQ(item(collection, kThemeScrollBarArrowStyleTag), bytesOf(arrows));
    EXPECT_EQ(item(collection, kThemeScrollBarThumbStyleTag), bytesOf(thumb));
    EXPECT_EQ(item(collection, kThemeTintTag), bytesOf(ColorOf(kThemeBrushFocusHighlight)));

    const WindowDoubleClickAction before = GetWindowDoubleClickAction();
    const ScopeExit putBack([&] { SetWindowDoubleClickAction(before); });
    // Minimizing is stored as collapsing, and no action as not. The collection is filled afresh on
    // each pass, so that it takes up the action just set.
    for (const auto& [action, collapses] :
        { std::pair { kWindowDoubleClickActionMinimize, true }, std::pair { kWindowDoubleClickActionNone, false } }) {
        SetWindowDoubleClickAction(action);
        ASSERT_EQ(GetTheme(collection), noErr);
        EXPECT_EQ(item(collection, kThemeDoubleClickCollapsesTag), bytesOf(Boolean { collapses })) << action;
    }
}

TEST(ThemeVariantsTest, ChangingTheVariantChangesTheNextDrawing)
{
    // The variant lasts the process, and the preference the user's session: the tests after it start from blue.
    const ScopeExit blueAgain([] {
        // All three steps are needed: the variant set by call, the preference written for the
        // session, and the refresh that makes the theme read the cleared preference.
        SetThemeCurrentVariant(0);
        SetGlobalPreference(KYSTR("OrvelLumoColorVariant"), nullptr);
        _PxThemeRefreshPreferences();
    });
    const auto blue = CheckedBox();
    const RGBColor blueFocus = ColorOf(kThemeBrushFocusHighlight);
    EXPECT_EQ(SetThemeCurrentVariant(-1), paramErr);
    EXPECT_EQ(SetThemeCurrentVariant(3), paramErr);
    ASSERT_EQ(SetThemeCurrentVariant(2), noErr);
    const auto graphite = CheckedBox();
    EXPECT_NE(graphite, blue);
    // Back to blue first, so that the graphite drawing further down can come only from the
    // preference.
    ASSERT_EQ(SetThemeCurrentVariant(0), noErr);
    EXPECT_EQ(CheckedBox(), blue);

    // The preference counts differently from the call: 6 gives the same drawing as variant 2.
    SetGlobalPreference(KYSTR("OrvelLumoColorVariant"), MakeNumber<SInt32>(6));
    _PxThemeRefreshPreferences();
    EXPECT_EQ(CheckedBox(), graphite);
    EXPECT_NE(ColorOf(kThemeBrushFocusHighlight).blue, blueFocus.blue);
    Ref<KyStringRef> identifier;
    ASSERT_EQ(CopyThemeIdentifier(identifier.Out()), noErr);
    EXPECT_EQ(ToStdString(identifier), "orvel.theme.appearance.lumo.graphite");
    Str255 theme {}, variant {};
    ASSERT_EQ(GetAppearance(theme, variant), noErr);
    EXPECT_NE(variant[0], 0);

    // The third variant has neither a name nor an identifier of its own.
    SetGlobalPreference(KYSTR("OrvelLumoColorVariant"), MakeNumber<SInt32>(7));
    _PxThemeRefreshPreferences();
    ASSERT_EQ(CopyThemeIdentifier(identifier.Out()), noErr);
    EXPECT_EQ(ToStdString(identifier), "orvel.theme.appearance.lumo");
    ASSERT_EQ(GetAppearance(theme, variant), noErr);
    EXPECT_NE(theme[0], 0);
    EXPECT_EQ(variant[0], 0);
}

TEST(ThemeVariantsTest, AChangeOfWhatDrawingDependsOnChangesTheKeyOfKeptDrawings)
{
    // Read so that the theme font entry below can set the very font that is already there: the key
    // must change for the act of setting, not for a different font.
    FontEntry views {};
    ASSERT_EQ(GetViewsFont(smRoman, views.fontName, &views.fontSize), noErr);
    // The order matters for the first two: variant 2 is a change from blue, and the way back is a
    // change from variant 2. It also leaves the process on blue for the tests that follow.
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "a variant", [] { SetThemeCurrentVariant(2); } },
        { "the variant back", [] { SetThemeCurrentVariant(0); } },
        { "a drawing callback", [] { _PxThemeSetDrawingCallback(kPxThemeButtonDrawCallback, nullptr); } },
        { "a theme font", [&] { InternalSetFont(kThemeViewsFont, views, smRoman, {}); } },
        { "a toolbox message", [] { BroadcastToolboxMessage(kToolboxMessageFontPreferencesChanged, nullptr); } },
    };
    for (const auto& [name, change] : changes) {
        const UInt32 before = DrawingGeneration();
        change();
        EXPECT_NE(DrawingGeneration(), before) << name;
    }
    const UInt32 before = DrawingGeneration();
    EXPECT_EQ(SetThemeCurrentVariant(3), paramErr);
    EXPECT_EQ(DrawingGeneration(), before) << "a variant that does not exist";
}

TEST(ThemeVariantsTest, ListFindsVariantsByIndexAndByName)
{
    ThemeVariantList* list = nullptr;
    // The list is a block that the caller owns, given back with DisposePtr at the end.
    ASSERT_EQ(GetThemeVariantList(nullptr, &list), noErr);
    ThemeVariant byIndex {}, byName {};
    EXPECT_EQ(GetIndThemeVariant(list, 3, &byIndex), noErr);
    EXPECT_EQ(GetThemeVariantByName(list, reinterpret_cast<ConstStringPtr>("\010GRAPHITE"), &byName), noErr);
    EXPECT_EQ(byName.resID, byIndex.resID);
    EXPECT_EQ(GetIndThemeVariant(list, 4, &byIndex), themeNoSuchVariantErr);
    const ThemeVariant before = byName;
    EXPECT_EQ(
        GetThemeVariantByName(list, reinterpret_cast<ConstStringPtr>("\004PINK"), &byName), themeNoSuchVariantErr);
    EXPECT_EQ(byName.resID, before.resID) << "a name that no variant has leaves the answer as it was";

    // Counting and visiting agree with the list, in the order of its indexes.
    SInt16 count = 0;
    EXPECT_EQ(CountThemeVariants(list, &count), noErr);
    EXPECT_EQ(count, 3);
    std::vector<UInt16> visited;
    // Captures nothing, so that it can serve as a plain function pointer; the vector travels
    // through the second argument instead.
    const auto visit = [](const ThemeVariant* inVariant, void* ioVisited) {
        static_cast<std::vector<UInt16>*>(ioVisited)->push_back(inVariant->resID);
    };
    EXPECT_EQ(IterateThemeVariants(nullptr, visit, &visited), noErr);
    std::vector<UInt16> listed;
    for (SInt16 index = 1; index <= count; ++index) {
        ASSERT_EQ(GetIndThemeVariant(list, index, &byIndex), noErr);
        listed.push_back(byIndex.resID);
    }
    EXPECT_EQ(visited, listed);
    EXPECT_EQ(IterateThemeVariants(nullptr, nullptr, nullptr), paramErr);
    DisposePtr(reinterpret_cast<Ptr>(list));
}

TEST(AppearanceSettingsTest, EachStyleTakesOnlyItsOwnValuesAndARefusedOneChangesNothing)
{
    // One row for each style, behind a common pair of functions. The last field is the highest
    // value that the style takes, and the values from 0 up to it are all valid.
    struct Setting {
        const char* name;
        std::function<OSStatus(UInt16)> set;
        std::function<UInt16()> get;
        UInt16 last;
    };
    const Setting settings[] = {
        { "thumb", SetThemeScrollBarThumbStyleInternal,
            [] {
                ThemeScrollBarThumbStyle style = 0;
                EXPECT_EQ(GetThemeScrollBarThumbStyle(&style), noErr);
                return style;
            },
            kThemeScrollBarThumbProportional },
        { "arrows", SetThemeScrollBarArrowStyleInternal,
            [] {
                ThemeScrollBarArrowStyle style = 0;
                EXPECT_EQ(GetThemeScrollBarArrowStyle(&style), noErr);
                return style;
            },
            kThemeScrollBarArrowsDoubleMin },
        { "check box", SetThemeCheckBoxStyleInternal,
            [] {
                ThemeCheckBoxStyle style = 0;
                EXPECT_EQ(GetThemeCheckBoxStyle(&style), noErr);
                return style;
            },
            kThemeCheckBoxCheckMark },
    };
    for (const Setting& s : settings) {
        const UInt16 before = s.get();
        const ScopeExit restore([&] { s.set(before); });
        for (UInt16 style = 0; style <= s.last; ++style) {
            EXPECT_EQ(s.set(style), noErr) << s.name << " " << style;
            EXPECT_EQ(s.get(), style) << s.name;
        }
        // The loop above ended on the last value, so that is what a refused setting must leave
        // behind.
        EXPECT_EQ(s.set(s.last + 1), paramErr) << s.name;
        EXPECT_EQ(s.get(), s.last) << s.name << " kept its setting";
    }
    // The public setters change nothing.
    EXPECT_EQ(SetThemeScrollBarArrowStyle(kThemeScrollBarArrowsSingle, false), unimpErr);
    EXPECT_EQ(SetThemeScrollBarThumbStyle(kThemeScrollBarThumbFixed, false), unimpErr);
    EXPECT_EQ(SetThemeCheckBoxStyle(kThemeCheckBoxCross, false), unimpErr);
}

TEST(ThemeCursorsTest, EveryCursorSetsAndOnlyAnimationsAnimate)
{
    for (ThemeCursor cursor = 0; cursor <= kThemePoofCursor; ++cursor) {
        // The watch and the run from the counting up hand to the spinning cursor can be animated.
        // Every other cursor can be set but is refused as an animation, with the same error as a
        // number past the last cursor.
        const bool animates =
            cursor == kThemeWatchCursor || (cursor >= kThemeCountingUpHandCursor && cursor <= kThemeSpinningCursor);
        EXPECT_EQ(SetThemeCursor(cursor), noErr) << cursor;
        EXPECT_EQ(SetThemeCursorWithOptions(cursor, kThemeCursorAnimate, 7),
            animates ? noErr : OSStatus(themeBadCursorIndexErr));
    }
    EXPECT_EQ(SetThemeCursor(kThemePoofCursor + 1), themeBadCursorIndexErr);
}

TEST(ThemeCursorsTest, HandsCountUpDownOrThereAndBackThroughTheSameFrames)
{
    // The cursor's seed moves only when another picture is shown, so two requests that name one frame leave it.
    const auto seedAfter = [](ThemeCursor inCursor, UInt32 inStep) {
        EXPECT_EQ(SetAnimatedThemeCursor(inCursor, inStep), noErr) << inCursor << " " << inStep;
        UInt32 seed = 0;
        EXPECT_EQ(DwSGetCurrentCursor(GetDwSConnectionID(), nullptr, &seed, nullptr), kDwSErrorSuccess);
        return seed;
    };
    // Frames run from 0 to 5. Counting down shows 5 minus the step, so step 1 is the upward frame
    // 4. Counting there and back climbs to 5 and then returns, so past the top the frame is 10
    // minus the step: step 7 shows 3 and step 10 shows 0 again.
    constexpr UInt32 kLastHand = 5;
    const struct {
        ThemeCursor first;
        UInt32 firstStep;
        ThemeCursor second;
        UInt32 secondStep;
        // The first case names two different frames, to show that the seed does move and that
        // equal seeds in the others mean something.
        bool sameFrame;
    } cases[] = {
        { kThemeCountingUpHandCursor, 1, kThemeCountingUpHandCursor, 2, false },
        { kThemeCountingDownHandCursor, 0, kThemeCountingUpHandCursor, kLastHand, true },
        { kThemeCountingDownHandCursor, 1, kThemeCountingUpHandCursor, kLastHand - 1, true },
        { kThemeCountingUpAndDownHandCursor, 4, kThemeCountingUpHandCursor, 4, true },
        { kThemeCountingUpAndDownHandCursor, 7, kThemeCountingUpHandCursor, 3, true },
        { kThemeCountingUpAndDownHandCursor, 10, kThemeCountingUpHandCursor, 0, true },
    };
    for (const auto& c : cases) {
        const UInt32 before = seedAfter(c.first, c.firstStep);
        EXPECT_EQ(seedAfter(c.second, c.secondStep) == before, c.sameFrame)
            << c.first << " " << c.firstStep << " then " << c.second << " " << c.secondStep;
    }
}

TEST(ThemeCursorsTest, ClassicCursorsAreKnownByTheirPicturesAndCountTheirSteps)
{
    const CursHandle watch = GetCursor(-20718);
    ASSERT_NE(watch, nullptr);
    const Cursor copy = **watch;
    ThemeCursor cursor = 0;
    UInt32 frame = 0;
    ASSERT_TRUE(IsStandardCursor(copy, &cursor, &frame));
    EXPECT_EQ(std::pair(cursor, frame), std::pair(ThemeCursor { kThemeWatchCursor }, UInt32 { 4 }));
    Cursor other = copy;
    // Turns over a single bit of the picture; even that small a difference makes it unknown.
    other.data[7] ^= 0x0100;
    EXPECT_FALSE(IsStandardCursor(other, &cursor, &frame));

    ClearHookState();
    // The step is how far the frames have moved since the cursor was first asked for. The watch
    // begins at frame 1 with step 0, reaches step 1 at frame 2 and stays there when frame 2 is
    // repeated; the hands go from 0 to 3 and count 3. Another cursor starts again from 0.
    const struct {
        ThemeCursor cursor;
        UInt32 frame, step;
    } steps[] = { { kThemeWatchCursor, 1, 0 }, { kThemeWatchCursor, 2, 1 }, { kThemeWatchCursor, 2, 1 },
        { kThemeCountingUpHandCursor, 0, 0 }, { kThemeCountingUpHandCursor, 3, 3 }, { kThemeArrowCursor, 0, 0 } };
    for (const auto& s : steps)
        EXPECT_EQ(AdvanceHookState(s.cursor, s.frame), s.step) << s.cursor << " " << s.frame;
}

TEST(ThemeCursorsTest, ACursorThatCannotAnimateStillEndsTheCountOfClassicSteps)
{
    ClearHookState();
    AdvanceHookState(kThemeWatchCursor, 1);
    ASSERT_EQ(AdvanceHookState(kThemeWatchCursor, 2), 1U);
    // The call fails, yet it still ends the count, because another cursor was asked for. Had the
    // count gone on, frame 3 below would have been step 2.
    EXPECT_EQ(SetThemeCursorWithOptions(kThemeArrowCursor, kThemeCursorAnimate, 0), themeBadCursorIndexErr);
    EXPECT_EQ(AdvanceHookState(kThemeWatchCursor, 3), 0U);
}

TEST(ThemeCursorsTest, ASubstituteColourCursorIsReadOnceAndKeptEvenWhenThereIsNone)
{
    // What was read, or found missing, is kept for the process, and the cursors stay in its system file.
    if (RanInFreshProcess())
        return;
    // A one-pixel colour cursor: its hot spot, its size and its pixel.
    constexpr UInt8 kColorCursor[] = { 0, 0, 0, 0, 0, 1, 0, 1, 0xFF, 0, 0, 0 };
    const auto add = [&](SInt16 inID) {
        const RMResourceEntry entry { 'crsr', inID, nullptr, kColorCursor, sizeof kColorCursor };
        EXPECT_EQ(RMAddSystemResource(&entry), noErr) << inID;
    };
    // The substitute ids of the copy and the alias arrows.
    constexpr SInt16 kCopySubstitute = 5, kAliasSubstitute = 2;
    // Must come before the resources are added: the alias cursor is looked for while there is
    // none, and that answer is kept.
    EXPECT_EQ(GetSubstituteColorCursor(kThemeAliasArrowCursor), nullptr);
    add(kCopySubstitute);
    add(kAliasSubstitute);

    const CCrsrHandle copy = GetSubstituteColorCursor(kThemeCopyArrowCursor);
    ASSERT_NE(copy, nullptr);
    // The same handle comes back, so it is shared between callers and this test does not dispose
    // of it.
    EXPECT_EQ(GetSubstituteColorCursor(kThemeCopyArrowCursor), copy);
    EXPECT_EQ(GetSubstituteColorCursor(kThemeAliasArrowCursor), nullptr) << "a missing one was looked for again";
    EXPECT_EQ(GetSubstituteColorCursor(kThemePoofCursor + 1), nullptr);
}

TEST(AppearanceLockTest, TheLockIsLetGoOnlyByTheThreadThatHoldsItAsOftenAsItTookIt)
{
    constexpr PxThemeThreadLockID kLock = kPxThemeThreadLockMetalDrawing;
    // Tries the unlock on a second thread, which never took the lock. The join comes before the
    // status is read, so the value returned is the one that thread got.
    const auto unlockElsewhere = [] {
        OSStatus status = noErr;
        std::thread([&] { status = _PxThemeThreadUnlock(kLock); }).join();
        return status;
    };
    ASSERT_EQ(_PxThemeThreadLock(kLock), noErr);
    // Taken twice by the same thread, so it needs two unlocks; after the first of them the other
    // thread is still refused.
    ASSERT_EQ(_PxThemeThreadLock(kLock), noErr);
    EXPECT_EQ(unlockElsewhere(), EPERM);
    // The holder may store the textured background's procedure, which takes the lock once more.
    EXPECT_EQ(_PxThemeSetDrawingCallback(kPxThemeMetalBackgroundDrawCallback, nullptr), noErr);
    EXPECT_EQ(_PxThemeThreadUnlock(kLock), noErr);
    EXPECT_EQ(unlockElsewhere(), EPERM);
    EXPECT_EQ(_PxThemeThreadUnlock(kLock), noErr);
    EXPECT_EQ(_PxThemeThreadUnlock(kLock), EPERM) << "the lock is held no more";

    // Shows that the lock is free again: if it were still held, this thread would wait for it, and
    // the join with it.
    std::thread([] {
        EXPECT_EQ(_PxThemeThreadLock(kLock), noErr);
        EXPECT_EQ(_PxThemeThreadUnlock(kLock), noErr);
    }).join();
    EXPECT_EQ(_PxThemeThreadLock(kLock + 1), paramErr);
    EXPECT_EQ(_PxThemeThreadUnlock(kLock + 1), paramErr);
}

TEST(AppearanceSettingsTest, PreferenceIsNeverReadPastTheBuffer)
{
    ASSERT_EQ(SetAppearancePref(kAppearancePrefsGeneral, 'test', 0, 6, "abcdef"), noErr);
    char buffer[] = "......";
    // Goes in as the room in the buffer and comes out as the full size of the item: two bytes are
    // copied, and 6 is the answer.
    SInt32 size = 2;
    ASSERT_EQ(GetAppearancePref(kAppearancePrefsGeneral, 'test', 0, &size, buffer), noErr);
    EXPECT_STREQ(buffer, "ab....");
    EXPECT_EQ(size, 6);
    EXPECT_EQ(GetAppearancePref(4, 'test', 0, &size, buffer), paramErr);
}

TEST(AppearanceSettingsTest, MissingBuffersAndHandlesAreRefusedAndNothingIsWritten)
{
    ASSERT_EQ(SetAppearancePref(kAppearancePrefsGeneral, 'null', 0, 6, "abcdef"), noErr);
    // The guard lies behind the value, and the item of six bytes is longer than the value's four.
    // A copy that ran on would show as letters among the eight dots.
    struct {
        char value[4] = { '.', '.', '.', '.' };
        char guard[4] = { '.', '.', '.', '.' };
    } buffer;
    EXPECT_EQ(GetAppearancePref(kAppearancePrefsGeneral, 'null', 0, nullptr, buffer.value), paramErr);
    EXPECT_EQ(std::string(buffer.value, 8), "........");

    SInt32 size = 0;
    // A null buffer with a size is allowed and asks only for the length.
    EXPECT_EQ(GetAppearancePref(kAppearancePrefsGeneral, 'null', 0, &size, nullptr), noErr);
    EXPECT_EQ(size, 6);

    EXPECT_EQ(SetAppearancePrefHandle(kAppearancePrefsGeneral, 'null', 0, nullptr), nilHandleErr);
    EXPECT_EQ(GetAppearancePrefHandle(kAppearancePrefsGeneral, 'null', 0, nullptr), nilHandleErr);
    EXPECT_EQ(GetAppearanceString(1, nullptr), paramErr);
}

TEST(AppearanceSettingsTest, TheHandleSetterLeavesTheHandleAsItFoundIt)
{
    const Handle value = NewHandle(3);
    std::memcpy(*value, "xyz", 3);
    // Starts from a handle with no flags set, so a lock left on by the setter would show.
    HSetState(value, 0);
    ASSERT_EQ(SetAppearancePrefHandle(kAppearancePrefsGeneral, 'hand', 0, value), noErr);
    EXPECT_EQ(HGetState(value) & kHandleLockedMask, 0);
    // The opposite case: a handle that was locked when it came in must still be locked afterwards,
    // not unlocked as a matter of course.
    HLock(value);
    const SInt8 locked = HGetState(value);
    ASSERT_EQ(SetAppearancePrefHandle(kAppearancePrefsGeneral, 'hand', 0, value), noErr);
    EXPECT_EQ(HGetState(value), locked);
    DisposeHandle(value);

    const Handle read = NewHandle(0);
    ASSERT_EQ(GetAppearancePrefHandle(kAppearancePrefsGeneral, 'hand', 0, read), noErr);
    EXPECT_EQ(std::string(*read, GetHandleSize(read)), "xyz");
    DisposeHandle(read);
}

TEST(ThemeTrackGeometryTest, ArrowStyleComesFromThePreferenceAndHugeRangesKeepTheirThumb)
{
    // The preference is read once for the process, at the first question about the arrows.
    if (RanInFreshProcess())
        return;
    SetGlobalPreference(KYSTR("OrvelScrollBarVariant"), KYSTR("DoubleBoth"));
    const ScopeExit putBack([] { SetGlobalPreference(KYSTR("OrvelScrollBarVariant"), nullptr); });
    PxThemeTrackDrawInfo bar { .kind = kThemeMediumScrollBar,
        .bounds = { {}, { 260, 15 } },
        .max = 900,
        .value = 450,
        .attributes = kThemeTrackHorizontal | kThemeTrackShowThumb,
        .trackInfo = { .scrollbar = { 300 } } };
    std::vector<ControlPartCode> parts(7);
    ASSERT_EQ(PxThemeGetTrackParts(&bar, nullptr, 7, parts.data()), noErr);
    EXPECT_EQ(parts, (std::vector<ControlPartCode> { 20, 29, 22, 129, 23, 28, 21 }));

    float position = 0;
    SInt32 value = 0;
    EXPECT_EQ(PxThemeGetTrackThumbPositionFromOffset(&bar, &DwPointZero, &position), noErr);
    // The minimum is left at 0, so the value stands halfway: 450 / 900 * 151 = 75.5. The position
    // 151 itself is refused by the next call.
    EXPECT_EQ(position, 75.5f);
    EXPECT_EQ(PxThemeGetTrackLiveValue(&bar, 151, &value), paramErr);

    // The distance between these ends does not fit in a signed 32-bit number, so working it out in
    // one would overflow and misplace the thumb.
    bar.min = std::numeric_limits<SInt32>::min();
    bar.value = bar.max = std::numeric_limits<SInt32>::max();
    DwRect thumb {};
    ASSERT_EQ(PxThemeGetTrackPartBounds(&bar, kThemeTrackPartThumb, &thumb), noErr);
    // With the value at its maximum the thumb stands at the end of its travel, 30 short of the
    // bar's width of 260.
    EXPECT_EQ(DwRectGetMaxX(thumb), 230);
}

TEST(LayoutObjectTest, PartsFollowTheBaseRectangle)
{
    LayoutRef layout = nullptr;
    EXPECT_EQ(_GetLayout(3, {}, &layout), paramErr);
    ASSERT_EQ(_GetLayout(0, { {}, { 200, 100 } }, &layout), noErr);
    // The layout of id 0 starts without attributes, and this one asks for the grow box that is
    // looked up below.
    _SetLayoutAttributes(layout, kThemeWindowAttrGrowBox);
    DwRect before {}, after {};
    ASSERT_EQ(_GetLayoutPartBounds(layout, 'grow', &before), noErr);
    // Widens the base by 50 with its origin kept. The grow box follows the right edge, so it moves
    // by the same 50 without the layout being made again.
    _LayoutSetBaseRect(layout, { {}, { 250, 100 } });
    _GetLayoutPartBounds(layout, 'grow', &after);
    EXPECT_EQ(after.origin.x, before.origin.x + 50);
    EXPECT_EQ(_GetLayoutPartBounds(layout, 'none', &after), resNotFound);
    _LayoutRelease(layout);
}

// A layout with a title finds its grow box without its attributes only for the part's image: showing and hiding look
// for the part as every other part is looked for, and miss it.
TEST(LayoutObjectTest, OnlyTheImageOfAGrowBoxIsFoundWhateverTheAttributesOfATitledLayout)
{
    LayoutRef layout = nullptr;
    ASSERT_EQ(_GetLayout(0, { {}, { 200, 100 } }, &layout), noErr);
    ASSERT_EQ(_SetLayoutAttributes(layout, kThemeWindowAttrTitleText), noErr);
    const struct {
        const char* call;
        std::function<OSStatus()> make;
        // Whether the search is reported as failed. All three calls answer resNotFound, so the log
        // alone tells a part that was missed from one that was found.
        bool missed;
    } cases[] = {
        { "image", [&] { return _GetLayoutPartImage(layout, 'grow', kThemeStateActive, nullptr); }, false },
        { "show", [&] { return _ShowLayoutPart(layout, 'grow'); }, true },
        { "hide", [&] { return _HideLayoutPart(layout, 'grow'); }, true },
    };
    for (const auto& c : cases) {
        const ReportLog log;
        EXPECT_EQ(c.make(), resNotFound) << c.call;
        EXPECT_EQ(log.HasLabel("CantGetPart"), c.missed) << c.call;
    }
    _LayoutRelease(layout);
}

TEST(LayoutObjectTest, ALayoutIsResolvedInItsRectangleAsItIsMade)
{
    constexpr PxRect kBase { { 10, 20 }, { 200, 100 } };
    SInt16 index = 0;
    LayoutAttributes attributes = 0;
    ASSERT_EQ(MapLayoutID(1, &index, &attributes), noErr);
    EXPECT_EQ(attributes, kThemeWindowAttrTitleText);
    LayoutRef layout = nullptr;
    ASSERT_EQ(_GetLayout(1, kBase, &layout), noErr);
    // The cache is asked about the state it resolved last, so no other layout may be resolved
    // between the making and this check.
    EXPECT_TRUE(gLayoutCache.SameAsLastState({ ThemeLayoutRef::Indexed(index), kBase, attributes }));
    _LayoutRelease(layout);
}

// The index is the complement of the window layout's position in the built-in table.
TEST(LayoutObjectTest, PublicIDsNameTheWindowLayoutsOfTheBuiltInTable)
{
    // Position 21 gives ~21 = -22, and 25 and 26 give -26 and -27. Ids 1 and 6 share one layout,
    // as do 2 and 7, and differ only in the title attribute.
    const struct {
        UInt32 id;
        SInt16 index;
        LayoutAttributes attributes;
    } cases[] = { { 0, -22, 0 }, { 1, -26, kThemeWindowAttrTitleText }, { 2, -27, kThemeWindowAttrTitleText },
        { 6, -26, 0 }, { 7, -27, 0 } };
    for (const auto& c : cases) {
        SInt16 index = 0;
        LayoutAttributes attributes = 0xFF;
        EXPECT_EQ(MapLayoutID(c.id, &index, &attributes), noErr) << c.id;
        EXPECT_EQ(index, c.index) << c.id;
        EXPECT_EQ(attributes, c.attributes) << c.id;
    }
}

TEST(LayoutObjectTest, AnIDWithoutALayoutClearsTheAttributesAndLeavesTheIndex)
{
    SInt16 index = 7;
    LayoutAttributes attributes = kThemeWindowAttrTitleText;
    EXPECT_EQ(MapLayoutID(3, &index, &attributes), paramErr);
    EXPECT_EQ(attributes, 0u);
    EXPECT_EQ(index, 7);
}

TEST(LayoutObjectTest, ALayoutThatMemoryCannotHoldIsReportedAndNotHandedOut)
{
    constexpr PxRect kBase { {}, { 200, 100 } };
    LayoutRef layout = nullptr;
    ASSERT_EQ(_GetLayout(0, kBase, &layout), noErr); // so that the theme is open
    _LayoutRelease(layout);
    // The variable still holds the released layout; it is emptied so that the last check shows
    // nothing was handed out.
    layout = nullptr;
    // Allocations fail from here to the end of the scope, so everything that has to succeed comes
    // before it.
    const FailingAllocations failing;
    EXPECT_EQ(_GetLayout(0, kBase, &layout), memFullErr);
    EXPECT_STREQ(failing.LastLabel(), "CantMakeLayout");
    EXPECT_EQ(layout, nullptr);
}

}
