// What the standard menu view shows of its items, how it measures them and where it finds them.
#include "Events/EventParameters.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Menus/Source/MenuData.h"
#include "Menus/Source/Tracking/PopUpFrame.h"
#include "Menus/Source/Views/PxStandardMenuView.h"
#include "Menus/TrackingFixture.h"
#include "Support/FreshProcess.h"
#include "Support/ScaleFactor.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/Scripts.h>
#include <Platform/SketchaDrawing.h>
#include <Plexa/Private/ThemePrivate.h>

#include <cfloat>

namespace {

class MenuViewTest : public TrackingFixture {
protected:
    struct Drawn {
        PxRect mark, icon, keys, text;
    };

    static PxSize SizeOf(MenuRef inMenu)
    {
        CalcMenuSize(inMenu);
        PxSize size {};
        _GetMenuSize(inMenu, &size);
        return size;
    }

    static float Metric(ThemeMetric inMetric)
    {
        SInt32 value = 0;
        GetThemeMetric(inMetric, &value);
        return static_cast<float>(value);
    }

    static float CommandGlyphWidth()
    {
        const UniChar command = 0x2318;
        return static_cast<float>(MeasureUnicode(&command, 1, kThemeMenuItemCmdKeyFont));
    }

    /// Notes the measuring and drawing events that reach a menu and passes each on; of an item's content it keeps
    /// the parts that the view reports having drawn.
    void Watch(MenuRef inMenu)
    {
        static constexpr EventTypeSpec kTypes[] = { { kEventClassMenu, kEventMenuMeasureItemWidth },
            { kEventClassMenu, kEventMenuMeasureItemHeight }, { kEventClassMenu, kEventMenuDrawItem },
            { kEventClassMenu, kEventMenuDrawItemContent }, { kEventClassMenu, kEventMenuMeasureItemTextWidth },
            { kEventClassMenu, kEventMenuMeasureItemTextHeight }, { kEventClassMenu, kEventMenuDrawItemText } };
        InstallEventHandler(GetMenuEventTarget(inMenu), Observe, std::size(kTypes), kTypes, this, fWatch.Out());
    }

    static OSStatus Observe(EventHandlerCallRef inCall, EventRef inEvent, void* inTest)
    {
        auto& test = *static_cast<MenuViewTest*>(inTest);
        const UInt32 kind = GetEventKind(inEvent);
        const auto item = GetParamOrZero<MenuItemIndex>(inEvent, kEventParamMenuItemIndex);
        test.fEvents.push_back(kind);
        if (test.fAnswer)
            if (const OSStatus status = test.fAnswer(kind, inEvent); status != eventNotHandledErr)
                return status;
        const OSStatus status = CallNextEventHandler(inCall, inEvent);
        if (kind == kEventMenuDrawItemContent)
            test.fDrawn[item] = { GetParamOrZero<PxRect>(inEvent, kEventParamMenuMarkBounds),
                GetParamOrZero<PxRect>(inEvent, kEventParamMenuIconBounds),
                GetParamOrZero<PxRect>(inEvent, kEventParamMenuCommandKeyBounds),
                GetParamOrZero<PxRect>(inEvent, kEventParamMenuTextBounds) };
        return status;
    }

    /// Opens a pop-up, lets it be drawn and closes it.
    void ShowPopUp(MenuRef inMenu)
    {
        fDesk.Wait(0.2).Key(kVirtualKeyEscape);
        TrackPopUp(inMenu);
    }

    /// Items that the application draws, all of them measured and drawn through the view's own answers.
    MenuRef MakeCustom(std::string_view inItems)
    {
        const MenuRef menu = Make(inItems, 300);
        for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item)
            ChangeMenuItemAttributes(menu, item, kMenuItemAttrCustomDraw, 0);
        Watch(menu);
        return menu;
    }

    std::vector<UInt32> fEvents;
    std::map<MenuItemIndex, Drawn> fDrawn;
    std::function<OSStatus(UInt32, EventRef)> fAnswer;
    Owned<EventHandlerRef, RemoveEventHandler> fWatch;
};

TEST_F(MenuViewTest, APopUpWithNoItemPlacedStaysAtItsPointNearAnEdge)
{
    const MenuRef menu = Make("a;b;c;d;e;f;g;h", 300);
    const PxSize content = SizeOf(menu);
    PxViewRef view = nullptr;
    ASSERT_EQ(PxMenuGetContentView(menu, kThemeMenuTypePopUp, &view), noErr);
    const PxViewFrameMetrics metrics {};
    const PxRect available { { 0, 0 }, { 800, 400 } };
    // Far too little room below the point for four lines, and room enough above it.
    const PxPoint point { 100, 390 };
    const struct {
        MenuItemIndex item;
        bool movesAbove;
    } cases[] = { { 0, false }, { 1, true } };
    for (const auto& c : cases) {
        PxRect frame {};
        PxPoint origin {};
        ASSERT_EQ(GetPopupFrame(view, menu, content, metrics, available, 0, point, c.item, {}, &frame, &origin), noErr);
        EXPECT_EQ(DwRectGetMaxY(frame) <= point.y, c.movesAbove) << c.item;
    }
}

// An item placed where the menu sticks out above the screen scrolls the content so that it stays at its point, unless
// the menu is contextual and would show whole below it. Past the right edge only a contextual menu flips left.
TEST_F(MenuViewTest, APopUpAboveTheTopIsClippedAndScrolledAndOnlyAContextualOneMovesOrFlips)
{
    const MenuRef menu = Make("a;b;c;d;e;f;g;h", 300);
    const PxSize content = SizeOf(menu);
    PxViewRef view = nullptr;
    ASSERT_EQ(PxMenuGetContentView(menu, kThemeMenuTypePopUp, &view), noErr);
    constexpr MenuItemIndex kLast = 8;
    PxRect last {};
    ASSERT_EQ(_PxViewGetPartBounds(view, kLast, &last), noErr);
    const float lineHeight = last.size.height;
    ASSERT_GT(lineHeight, 0);
    const PxViewFrameMetrics metrics { 4, 2, 4, 3 };
    const PxRect available { { 0, 0 }, { 800, 400 } };
    const float width = content.width + metrics.left + metrics.right;
    // Room above for three lines and a little: four lines of the menu show where it stands.
    const PxPoint point { 790, metrics.top + 3 * lineHeight + 5 };
    const struct {
        OptionBits options;
        float top;
        float originY;
        float left;
    } cases[] = {
        { 0, 0, last.origin.y - point.y + metrics.top, available.size.width - width },
        { kMenuSelectContextual, point.y, 0, point.x - metrics.right - 1 - width },
        { kMenuSelectContextual | kMenuSelectDontMoveToFit, 0, last.origin.y - point.y + metrics.top,
            point.x - metrics.right - 1 - width },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        PxRect frame {};
        PxPoint origin {};
        ASSERT_EQ(GetPopupFrame(view, menu, content, metrics, available, c.options, point, kLast, {}, &frame, &origin),
            noErr);
        EXPECT_FLOAT_EQ(frame.origin.y, c.top);
        EXPECT_FLOAT_EQ(origin.y, c.originY);
        EXPECT_FLOAT_EQ(frame.origin.x, c.left);
        EXPECT_FLOAT_EQ(frame.size.width, width);
        if (c.top == 0) {
            EXPECT_FLOAT_EQ(frame.origin.y + metrics.top + last.origin.y - origin.y, point.y)
                << "the item stands at its point";
        }
    }
}

TEST_F(MenuViewTest, AnOpenMenuWindowThatShrinksOrGrowsIsDrawnAsWhenDrawnWhole)
{
    // The keys stand at the right edge, and the frame's lower edge at the bottom: each moves with its edge. The
    // selected row is drawn afresh each time, so that its key follows the right edge.
    const MenuRef menu = Make("One/1;Two/2;Three/3;Four/4;Five/5;Six/6", 301);
    WindowRef window = nullptr;
    Rect opened {};
    const auto structure = [&] {
        Rect bounds {};
        GetWindowBounds(window, kWindowStructureRgn, &bounds);
        return bounds;
    };
    // Resizes the open window from its first size, and compares what that drew with the whole window drawn again.
    const auto resize = [&](SInt16 inWider, SInt16 inTaller, const char* inStep) {
        auto drawn = std::make_shared<std::vector<UInt32>>();
        fDesk
            .Then([&, inWider, inTaller] {
                const Rect bounds { opened.top, opened.left, SInt16(opened.bottom + inTaller),
                    SInt16(opened.right + inWider) };
                SetWindowBounds(window, kWindowStructureRgn, &bounds);
            })
            .Then([&, drawn] {
                *drawn = Desk::Pixels(structure());
                PxViewSetNeedsDisplay(PxViewGetRoot(window), true);
            })
            .Then([&, drawn, inStep] { EXPECT_TRUE(Desk::Pixels(structure()) == *drawn) << inStep; });
    };
    fDesk.Wait(0.2).Then([&] {
        window = GetWindowFromPort(GetMenuData(menu)->GetPort());
        opened = structure();
    });
    resize(-kRowWidth / 4, -2 * kRowHeight, "shrunk");
    resize(0, 0, "grown back");
    resize(kRowWidth / 4, 0, "wider");
    resize(kRowWidth / 4, kRowHeight, "taller");
    fDesk.Key(kVirtualKeyEscape);
    TrackPopUp(menu, kSpot, 2);
}

TEST_F(MenuViewTest, EachRowIsDrawnInTheStatesAndTypeOfItsItem)
{
    using Row = std::tuple<ThemeMenuState, ThemeMenuItemType, ThemeDrawState, ThemeTextColor>;
    const MenuRef menu = MakeCustom("One;(Two;Three;Four");
    SetMenuItemHierarchicalMenu(menu, 3, fSubmenu);
    std::map<MenuItemIndex, Row> drawn;
    fAnswer = [&](UInt32 inKind, EventRef inEvent) {
        if (inKind == kEventMenuDrawItem)
            drawn[GetParamOrZero<MenuItemIndex>(inEvent, kEventParamMenuItemIndex)] =
                Row { GetParamOrZero<ThemeMenuState>(inEvent, kEventParamMenuDrawState),
                    GetParamOrZero<ThemeMenuItemType>(inEvent, kEventParamMenuItemType),
                    GetParamOrZero<ThemeDrawState>(inEvent, kEventParamThemeDrawState),
                    GetParamOrZero<ThemeTextColor>(inEvent, kEventParamThemeTextColor) };
        return OSStatus { eventNotHandledErr };
    };
    fDesk.Wait(0.2).Key(kVirtualKeyEscape);
    TrackPopUp(menu, kSpot, 1);
    constexpr auto kPopUpRow = ThemeMenuItemType(kThemeMenuItemNoBackground | kThemeMenuItemPopUpBackground);
    const std::map<MenuItemIndex, Row> expected {
        { 1,
            { kThemeMenuSelected, kPopUpRow | kThemeMenuItemAtTop, kThemeStatePressed,
                kThemeTextColorMenuItemSelected } },
        { 2, { kThemeMenuDisabled, kPopUpRow, kThemeStateUnavailable, kThemeTextColorMenuItemDisabled } },
        { 3,
            { kThemeMenuActive, kPopUpRow | kThemeMenuItemHierarchical, kThemeStateActive,
                kThemeTextColorMenuItemActive } },
        { 4,
            { kThemeMenuActive, kPopUpRow | kThemeMenuItemAtBottom, kThemeStateActive,
                kThemeTextColorMenuItemActive } },
    };
    EXPECT_EQ(drawn, expected);
}

// The handler draws in global coordinates, and the menu's virtual top and bottom are given in them too.
TEST_F(MenuViewTest, ACustomDrawnItemIsToldTheMenusVirtualTopAndBottomOnTheScreen)
{
    const MenuRef menu = MakeCustom("One;Two");
    std::vector<std::tuple<SInt32, SInt32, SInt32, SInt32>> told;
    fAnswer = [&](UInt32 inKind, EventRef inEvent) {
        if (inKind == kEventMenuDrawItem) {
            const auto bounds = GetParamOrZero<PxRect>(inEvent, kEventParamCurrentBounds);
            told.emplace_back(GetParamOrZero<SInt32>(inEvent, kEventParamMenuVirtualTop),
                GetParamOrZero<SInt32>(inEvent, kEventParamMenuVirtualBottom), SInt32(DwRectGetMinY(bounds)),
                SInt32(DwRectGetMaxY(bounds)));
        }
        return OSStatus { eventNotHandledErr };
    };
    ShowPopUp(menu);
    ASSERT_FALSE(told.empty());
    for (const auto& [top, bottom, boundsTop, boundsBottom] : told) {
        EXPECT_GT(boundsTop, 0) << "the pop-up lies away from the screen's top";
        EXPECT_EQ(top, boundsTop);
        EXPECT_EQ(bottom, boundsBottom);
    }
}

TEST_F(MenuViewTest, ARedrawOfTheBottomRowDrawsOnlyItsItem)
{
    const MenuRef menu = MakeCustom("One;Two;Three;Four");
    std::vector<MenuItemIndex> drawn, redrawn;
    fAnswer = [&](UInt32 inKind, EventRef inEvent) {
        if (inKind == kEventMenuDrawItem)
            drawn.push_back(GetParamOrZero<MenuItemIndex>(inEvent, kEventParamMenuItemIndex));
        return OSStatus { eventNotHandledErr };
    };
    fDesk.Wait(0.2)
        .Then([&] {
            drawn.clear();
            const PxViewRef view = GetMenuData(menu)->GetPrimaryView();
            PxRect row {};
            ASSERT_EQ(_PxViewGetPartBounds(view, 4, &row), noErr);
            PxViewSetNeedsDisplayInRect(view, &row, true);
        })
        .Wait(0.2)
        .Then([&] { redrawn = drawn; })
        .Key(kVirtualKeyEscape);
    TrackPopUp(menu);
    EXPECT_EQ(redrawn, (std::vector<MenuItemIndex> { 4 }));
}

TEST_F(MenuViewTest, TheFocusStepsThroughTheItemsStopsAtEitherEndAndSkipsADisabledItemNamedByNumber)
{
    const MenuRef menu = Make("One;Two;(Three", 300);
    const Rect bounds { 100, 100, 300, 300 };
    Owned<WindowRef, DisposeWindow> window;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, window.Out()), noErr);
    PxViewRef view = nullptr;
    ASSERT_EQ(PxMenuGetContentView(menu, kThemeMenuTypePopUp, &view), noErr);
    ASSERT_EQ(PxViewAddSubview(PxViewGetRoot(window), view), noErr);
    const struct {
        ControlFocusPart asked;
        PxViewPartCode focus;
    } steps[] = {
        { kControlFocusPrevPart, 1 },
        { kControlFocusPrevPart, 1 },
        { kControlFocusNextPart, 2 },
        { kControlFocusNextPart, 3 },
        { kControlFocusNextPart, 3 },
        { 2, 2 },
        { 4, 2 },
        { 3, kControlNoPart },
    };
    for (const auto& step : steps) {
        SetKeyboardFocus(window, view, step.asked);
        PxViewPartCode focus = -1;
        PxViewGetFocusPart(view, &focus);
        EXPECT_EQ(focus, step.focus) << "asked " << step.asked;
    }
    PxViewRemoveFromSuperview(view);
}

TEST_F(MenuViewTest, HiddenItemsTakeNoHeightButCountForWidth)
{
    const MenuRef menu = Make("Short;A much longer item than the first");
    const PxSize both = SizeOf(menu);
    ChangeMenuItemAttributes(menu, 2, kMenuItemAttrHidden, 0);
    const PxSize hidden = SizeOf(menu);
    EXPECT_EQ(hidden.width, both.width);
    EXPECT_EQ(hidden.height, both.height / 2);
}

TEST_F(MenuViewTest, IndentMarkColumnAndCommandGlyphChangeTheWidthByTheirMetrics)
{
    const MenuRef menu = Make("A long item without a key;Key/K");
    const float width = SizeOf(menu).width;

    SetMenuItemIndent(menu, 1, 2);
    EXPECT_EQ(SizeOf(menu).width, width + 2 * Metric(kThemeMetricMenuIndentWidth));
    SetMenuItemIndent(menu, 1, 0);

    ChangeMenuAttributes(menu, kMenuAttrExcludesMarkColumn, 0);
    EXPECT_EQ(SizeOf(menu).width,
        width - Metric(kThemeMetricMenuMarkColumnWidth) + Metric(kThemeMetricMenuExcludedMarkColumnWidth));
    ChangeMenuAttributes(menu, 0, kMenuAttrExcludesMarkColumn);

    // Every item keeps room for a key; a menu without any gives it back.
    SetItemCmd(menu, 2, 0);
    EXPECT_EQ(SizeOf(menu).width, width - CommandGlyphWidth());
}

TEST_F(MenuViewTest, AWiderKeyBelowWidensTheKeyColumnOfTheItemsAbove)
{
    constexpr SInt16 kF10Glyph = kMenuF1Glyph + 9;
    const auto menuWithKeyAt = [&](MenuItemIndex inFunctionKeyItem) {
        const MenuRef menu = Make(inFunctionKeyItem == 1 ? "Find/F;The widest item of the menu/K;No key"
                                                         : "The widest item of the menu/K;Find/F;No key");
        SetMenuItemKeyGlyph(menu, inFunctionKeyItem, kF10Glyph);
        return SizeOf(menu).width;
    };
    const float plain = SizeOf(Make("The widest item of the menu/K;Find/F;No key")).width;
    const float first = menuWithKeyAt(1);
    EXPECT_GT(first, plain) << "a function key takes a wider column";
    EXPECT_EQ(menuWithKeyAt(2), first) << "the item above it is widened as much";
}

TEST_F(MenuViewTest, CustomDrawnItemsFallBackToTheStandardAnswers)
{
    const MenuRef plain = Make("Open/O;Save as", 301);
    const MenuRef custom = MakeCustom("Open/O;Save as");
    EXPECT_EQ(SizeOf(custom).width, SizeOf(plain).width);
    EXPECT_EQ(SizeOf(custom).height, SizeOf(plain).height);
    EXPECT_EQ(std::vector<UInt32>(fEvents.begin(), fEvents.begin() + 4),
        (std::vector<UInt32> { kEventMenuMeasureItemHeight, kEventMenuMeasureItemTextHeight, kEventMenuMeasureItemWidth,
            kEventMenuMeasureItemTextWidth }));

    fEvents.clear();
    ShowPopUp(custom);
    for (const UInt32 kind : { kEventMenuDrawItem, kEventMenuDrawItemContent, kEventMenuDrawItemText })
        EXPECT_NE(std::ranges::find(fEvents, kind), fEvents.end()) << kind;
    EXPECT_FALSE(DwRectIsEmpty(fDrawn[1].text));
    EXPECT_FALSE(DwRectIsEmpty(fDrawn[1].keys));
    EXPECT_TRUE(DwRectIsEmpty(fDrawn[2].keys));
}

// A small icon named by its number is the 'SICN' resource 256 above the number when no colour icon has it; a number
// with no resource draws no icon.
TEST_F(MenuViewTest, AClassicSmallIconIsDrawnFromTheSmallIconResourceAboveItsNumber)
{
    constexpr SInt16 kDrawn = 7, kMissing = 8;
    std::array<UInt8, 32> bits {};
    bits.fill(0xFF);
    const RMResourceEntry icon { 'SICN', kDrawn + kFirstItemIconID, nullptr, bits.data(), Size(bits.size()) };
    ASSERT_EQ(RMAddSystemResource(&icon), noErr);
    const MenuRef menu = MakeCustom("One;Two;Three");
    for (const auto& [item, number] : { std::pair { 2, kDrawn }, std::pair { 3, kMissing } }) {
        SetItemCmd(menu, item, kIconKindSmall);
        SetItemIcon(menu, item, number);
    }
    std::map<int, std::size_t> dark;
    fDesk.Wait(0.2)
        .Then([&] {
            for (const int item : { 2, 3 }) {
                Rect area {};
                PxRectToSkRect(&fDrawn[item].icon, &area);
                ASSERT_FALSE(EmptyRect(&area)) << item;
                dark[item] = std::ranges::count_if(Desk::Pixels(area), [](UInt32 inPixel) {
                    constexpr UInt32 kChannel = 0xFF, kDark = 0x40;
                    return (inPixel >> 16 & kChannel) < kDark && (inPixel >> 8 & kChannel) < kDark
                        && (inPixel & kChannel) < kDark;
                });
            }
        })
        .Key(kVirtualKeyEscape);
    TrackPopUp(menu);
    EXPECT_GT(dark[2], bits.size() * 4) << "the icon is drawn";
    EXPECT_EQ(dark[3], 0u) << "nothing stands for a missing icon";
}

TEST_F(MenuViewTest, HandlersMayAnswerTheMeasuringEvents)
{
    constexpr SInt16 kHeight = 40, kWidth = 300;
    const MenuRef menu = MakeCustom("One;Two");
    fAnswer = [&](UInt32 inKind, EventRef inEvent) -> OSStatus {
        if (GetParamOrZero<MenuItemIndex>(inEvent, kEventParamMenuItemIndex) != 2)
            return eventNotHandledErr;
        if (inKind == kEventMenuMeasureItemHeight)
            return SetParam(inEvent, kEventParamMenuItemHeight, typeSInt16, kHeight);
        if (inKind == kEventMenuMeasureItemWidth)
            return SetParam(inEvent, kEventParamMenuItemWidth, typeSInt16, kWidth);
        return eventNotHandledErr;
    };
    // An item that its handler measured has no room for a key to give back.
    const PxSize size = SizeOf(menu);
    EXPECT_EQ(size.width, kWidth);
    EXPECT_EQ(size.height, kHeight + kRowHeight);
}

TEST_F(MenuViewTest, ItemViewsTakeTheirOptimalSizeAndTheirItemsPlace)
{
    constexpr PxSize kOptimal { 240, 30 };
    const MenuRef menu = Make("One;Two;Three");
    _PxMenuSetItemViewClass(menu, 2, kPxViewClassID, nullptr);
    PxViewRef view = nullptr;
    ASSERT_EQ(_PxMenuGetItemView(menu, 2, kThemeMenuTypePopUp, &view), noErr);
    ASSERT_NE(view, nullptr);
    const EventTypeSpec optimal { kEventClassControl, kEventControlGetOptimalBounds };
    const auto answer = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        return SetParam(inEvent, kEventParamControlOptimalBounds, PxRect { {}, kOptimal });
    };
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    InstallEventHandler(PxViewGetEventTarget(view), answer, 1, &optimal, nullptr, handler.Out());

    const PxSize size = SizeOf(menu);
    EXPECT_EQ(size.width, kOptimal.width);
    EXPECT_EQ(size.height, 2 * kRowHeight + kOptimal.height);
    fDesk.Wait(0.2).Then([&] {
        PxRect frame {};
        PxViewGetFrame(view, &frame);
        EXPECT_EQ(frame.origin.y, kRowHeight);
        EXPECT_EQ(frame.size.height, kOptimal.height);
        EXPECT_TRUE(PxViewIsVisible(view));
    });
    fDesk.Key(kVirtualKeyEscape);
    TrackPopUp(menu);
}

TEST_F(MenuViewTest, BackInTheStandardFontTheKeyColumnHasItsOwnWidthsAgain)
{
    const MenuRef menu = Make("Open a document with a long name/O;Close/W", 300);
    const PxSize standard = SizeOf(menu);
    ASSERT_EQ(SetMenuFont(menu, kOrvelSansFontFamily, 24), noErr);
    EXPECT_GT(SizeOf(menu).width, standard.width);
    SetMenuFont(menu, 0, 0);
    EXPECT_EQ(SizeOf(menu).width, standard.width);
}

TEST(MenuCharacterWidthTest, OneCharacterIsMeasuredInTheThemeFontByItsEncoding)
{
    constexpr UniChar kPlaceOfInterestSign = 0x2318;
    const SInt16 wide = GetCharacterWidth(kTextEncodingKivRoman, kThemeMenuItemFont, 'M');
    const SInt16 narrow = GetCharacterWidth(kTextEncodingKivRoman, kThemeMenuItemFont, 'i');
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(GetCharacterWidth(kTextEncodingUnicodeDefault, kThemeMenuItemFont, 'M'), wide);
    EXPECT_GT(GetCharacterWidth(kTextEncodingUnicodeDefault, kThemeMenuItemFont, kPlaceOfInterestSign), 0);
}

TEST_F(MenuViewTest, KeysLineUpAndTheirModifiersLead)
{
    const MenuRef menu = MakeCustom("Plain/K;All/K;Check");
    SetMenuItemModifiers(menu, 2, kMenuShiftModifier | kMenuOptionModifier | kMenuControlModifier);
    CheckMenuItem(menu, 3, true);
    ShowPopUp(menu);
    const Drawn& plain = fDrawn[1];
    const Drawn& all = fDrawn[2];
    EXPECT_EQ(DwRectGetMaxX(plain.keys), DwRectGetMaxX(all.keys));
    EXPECT_LT(all.keys.origin.x, plain.keys.origin.x);
    EXPECT_LT(DwRectGetMaxX(all.text), all.keys.origin.x);
    EXPECT_LT(fDrawn[3].mark.origin.x, fDrawn[3].text.origin.x);
    EXPECT_TRUE(DwRectIsEmpty(plain.mark));
}

TEST_F(MenuViewTest, RightToLeftMirrorsTheRow)
{
    // The direction is read when the first menu view of the process is made.
    if (RanInFreshProcess())
        return;
    SetScriptManagerVariable(smSysScript, smArabic);
    const MenuRef menu = MakeCustom("Checked/K");
    SetMenuItemModifiers(menu, 1, kMenuShiftModifier);
    CheckMenuItem(menu, 1, true);
    ShowPopUp(menu);
    const Drawn& item = fDrawn[1];
    EXPECT_GT(item.mark.origin.x, DwRectGetMaxX(item.text));
    EXPECT_LT(DwRectGetMaxX(item.keys), item.text.origin.x);
    EXPECT_FALSE(DwRectIsEmpty(item.mark));
}

TEST_F(MenuViewTest, VirtualKeysAreDrawnAsCharactersOrKeyboardGlyphs)
{
    const struct {
        UInt16 key;
        UInt8 character;
        bool isGlyph;
    } cases[] = {
        { kVirtualKeyA, 'A', false },
        { kVirtualKeyPeriod, '.', false },
        { kVirtualKeyF1, kMenuF1Glyph, true },
        { kVirtualKeyF3, kMenuF1Glyph + 2, true },
        { kVirtualKeyF16, kMenuF16Glyph, true },
        { kVirtualKeyKana, kMenuKanaGlyph, true },
        { kVirtualKeyPower, kMenuPowerGlyph, true },
        { kVirtualKeyBackslash, 0, false },
        { kVirtualKeyCount, 0, false },
    };
    for (const auto& c : cases) {
        Boolean isGlyph = !c.isGlyph;
        EXPECT_EQ(CharFromVirtualKey(c.key, 0, &isGlyph), c.character) << c.key;
        if (c.key < kVirtualKeyCount) {
            EXPECT_EQ(bool(isGlyph), c.isGlyph) << c.key;
        }
    }
    const UniChar* keycap = CheckForKeypadKey(kVirtualKeyKeypad5);
    ASSERT_NE(keycap, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(keycap)), u"5\u20E3");
    EXPECT_EQ(CheckForKeypadKey(kVirtualKeyKeypadClear), nullptr);
    EXPECT_EQ(CheckForKeypadKey(kVirtualKey5), nullptr);
}

TEST_F(MenuViewTest, ModifierGlyphsReadControlOptionShiftCommand)
{
    const struct {
        UInt8 modifiers;
        bool pencil;
        std::u16string text;
    } cases[] = {
        { 0, false, u"\u2318" },
        { kMenuShiftModifier | kMenuOptionModifier | kMenuControlModifier, false, u"\u2303\u2325\u21E7\u2318" },
        { kMenuControlModifier | kMenuNoCommandModifier, true, u"\uF802" },
        { kMenuShiftModifier, true, u"\u21E7\u2318" },
        { kMenuNoCommandModifier, false, u"" },
    };
    for (const auto& c : cases) {
        const KyStringRef text = GetCmdKeyString(c.modifiers, c.pencil);
        std::u16string read(text != nullptr ? KyStringGetLength(text) : 0, u'\0');
        if (text != nullptr)
            KyStringGetCharacters(text, { 0, KyStringGetLength(text) }, reinterpret_cast<UniChar*>(read.data()));
        EXPECT_EQ(read, c.text) << int(c.modifiers);
    }
}

TEST_F(MenuViewTest, OneCapitalLetterIsSharedAndOtherStringsAreMadeByTheirEncoding)
{
    const auto read = [](KyStringRef inText) {
        std::u16string text(KyStringGetLength(inText), u'\0');
        KyStringGetCharacters(inText, { 0, KyStringGetLength(inText) }, reinterpret_cast<UniChar*>(text.data()));
        return text;
    };
    const auto letter = Adopted(CreateMenuString(Counted("K"), kTextEncodingKivRoman));
    const auto again = Adopted(CreateMenuString(Counted("K"), kTextEncodingKivRoman));
    EXPECT_EQ(letter.Get(), again.Get());
    EXPECT_EQ(read(letter), u"K");
    const auto small = Adopted(CreateMenuString(Counted("k"), kTextEncodingKivRoman));
    EXPECT_NE(small.Get(), Adopted(CreateMenuString(Counted("k"), kTextEncodingKivRoman)).Get());
    EXPECT_EQ(read(small), u"k");

    constexpr UInt8 kBytes[] = { 2, 0xE9, 0x41 };
    EXPECT_EQ(read(Adopted(CreateMenuString(kBytes, kTextEncodingUnicodeDefault))), u"\u00E9A");

    TextLayout layout { { 7, 7 }, 7 };
    EXPECT_EQ(MeasureItemText(KYSTR(""), kThemeMenuItemFont, &layout), eventNotHandledErr);
    EXPECT_EQ(layout.size.width, 7);
    EXPECT_EQ(MeasureItemText(letter, kThemeMenuItemFont, &layout), noErr);
    EXPECT_GT(layout.size.width, 0);
    EXPECT_LT(layout.baseline, 0) << "counted up from the bottom";
}

TEST_F(MenuViewTest, FloatsTravelAsIntegersRoundedAwayFromZeroAbove)
{
    const NewEvent event(kEventClassMenu, kEventMenuMeasureItemWidth);
    const struct {
        float value;
        float read;
    } cases[] = { { 2.2f, 3 }, { 2, 2 }, { -2.2f, -3 }, { 0, 0 } };
    for (const auto& c : cases) {
        SetFloatParam(event, kEventParamMenuItemWidth, c.value);
        float read = 0;
        EXPECT_EQ(GetFloatParam(event, kEventParamMenuItemWidth, &read), noErr);
        EXPECT_EQ(read, c.read) << c.value;
    }
}

TEST_F(MenuViewTest, EachItemIsAPartFoundByItsRowAndTheViewScrollsByOneRowOfTheMenuFont)
{
    // A separator and a disabled item are parts like the others.
    const MenuRef menu = Make("One;-;(Off;Four", 300);
    constexpr MenuItemIndex kCount = 4;
    std::vector<PxRect> rows(kCount + 1);
    const auto partAt = [](PxViewRef inView, float inX, float inY) {
        const PxPoint point { inX, inY };
        PxViewPartCode part = -1;
        EXPECT_EQ(PxViewGetPartHit(inView, &point, &part), noErr);
        return part;
    };
    const auto check = [&] {
        const PxViewRef view = GetMenuData(menu)->GetPrimaryView();
        for (MenuItemIndex item = 1; item <= kCount; ++item) {
            SCOPED_TRACE(item);
            ASSERT_EQ(_PxViewGetPartBounds(view, item, &rows[item]), noErr);
            ASSERT_GT(rows[item].size.height, 0);
            for (const float y : { rows[item].origin.y, DwRectGetMidY(rows[item]), DwRectGetMaxY(rows[item]) - 1 })
                EXPECT_EQ(partAt(view, DwRectGetMidX(rows[item]), y), item) << y;
        }
        EXPECT_EQ(partAt(view, DwRectGetMidX(rows[kCount]), DwRectGetMaxY(rows[kCount])), kControlNoPart);
        const PxRect untouched { { 1, 2 }, { 3, 4 } };
        PxRect beyond = untouched;
        EXPECT_EQ(_PxViewGetPartBounds(view, kCount + 1, &beyond), paramErr);
        EXPECT_TRUE(DwRectEqualToRect(beyond, untouched));
    };
    fDesk.Wait(0.2).Then(check).Key(kVirtualKeyEscape);
    TrackPopUp(menu);

    // The view by itself, outside the window that would fit the scrolled items between arrows.
    const MenuRef alone = Make("One;-;(Off;Four", 301);
    const PxSize aloneSize = SizeOf(alone);
    PxViewRef view = nullptr;
    ASSERT_EQ(PxMenuGetContentView(alone, kThemeMenuTypePopUp, &view), noErr);
    const PxPoint location { 0, 40 };
    ASSERT_EQ(_PxViewScrollToLocation(view, &location), noErr);
    PxSize image {}, shown {}, line {};
    PxPoint origin {};
    ASSERT_EQ(_PxViewGetScrollingInfo(view, &image, &shown, &line, &origin), noErr);
    EXPECT_TRUE(DwPointEqualToPoint(origin, location));
    EXPECT_EQ(line.width, 0);
    EXPECT_EQ(line.height, rows[1].size.height) << "one row of a plain item of the menu font";
    EXPECT_EQ(image.height, aloneSize.height);
    EXPECT_EQ(image.width, aloneSize.width);
}

TEST_F(MenuViewTest, AnIconsSizeSettingWinsAndTheReducedKindsAreHalvedOrMini)
{
    // No 'cicn' resource is there: a classic icon number stands for a 32 x 32 icon.
    constexpr SInt16 kIconNumber = 1;
    const struct {
        UInt8 command;
        MenuIconSize setting;
        SInt16 height, width;
    } cases[] = {
        { 0, kMenuIconSizeDefault, 32, 32 },
        { 0, kMenuIconSizeSmall, 16, 16 },
        { 0, kMenuIconSizeMini, 12, 16 },
        { kMenuCmdSmallIcon, kMenuIconSizeDefault, 16, 16 },
        { kMenuCmdShrunkenIcon, kMenuIconSizeDefault, 16, 16 },
        { kMenuCmdTinyIcon, kMenuIconSizeDefault, 12, 16 },
        { kMenuCmdSmallIcon, kMenuIconSizeLarge, 32, 32 },
    };
    const MenuRef menu = MakeCustom("1;2;3;4;5;6;7");
    for (MenuItemIndex item = 1; item <= std::size(cases); ++item) {
        SetItemIcon(menu, item, kIconNumber);
        SetItemCmd(menu, item, cases[item - 1].command);
        _SetMenuItemIconSize(menu, item, cases[item - 1].setting);
    }
    using Icon = std::pair<SInt16, SInt16>;
    std::map<MenuItemIndex, Icon> icons;
    const auto measured = [](EventHandlerCallRef inCall, EventRef inEvent, void* inIcons) {
        const OSStatus status = CallNextEventHandler(inCall, inEvent);
        (*static_cast<std::map<MenuItemIndex, Icon>*>(
            inIcons))[GetParamOrZero<MenuItemIndex>(inEvent, kEventParamMenuItemIndex)] = {
            GetParamOrZero<SInt16>(inEvent, kEventParamIconHeight),
            GetParamOrZero<SInt16>(inEvent, kEventParamIconWidth)
        };
        return status;
    };
    const EventTypeSpec height { kEventClassMenu, kEventMenuMeasureItemHeight };
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    InstallEventHandler(GetMenuEventTarget(menu), measured, 1, &height, &icons, handler.Out());
    SizeOf(menu);
    for (MenuItemIndex item = 1; item <= std::size(cases); ++item) {
        const auto& c = cases[item - 1];
        EXPECT_EQ(icons[item], Icon(c.height, c.width)) << "item " << item;
    }
}

TEST_F(MenuViewTest, TheWidestMenuTakesSixTenthsOfTheScreenExactly)
{
    constexpr float kGreatestShare = 0.6f;
    // A screen whose share is not a whole number of pixels.
    constexpr SInt16 kScreenWidth = 1023;
    GDevice screen = **GetMainDevice();
    screen.gdRect.right = static_cast<SInt16>(screen.gdRect.left + kScreenWidth);
    GDevice* const screenPointer = &screen;
    const GDHandle device = const_cast<GDHandle>(&screenPointer);
    const float widest = kGreatestShare * kScreenWidth;

    const MenuRef menu = Make(std::string(250, 'W'), 300);
    ASSERT_GT(SizeOf(menu).width, widest);
    PxViewRef view = nullptr;
    ASSERT_EQ(PxMenuGetContentView(menu, kThemeMenuTypePullDown, &view), noErr);
    NewEvent event(kEventClassMenu, kEventMenuGetFrameBounds);
    event.With(kEventParamMenuType, ThemeMenuType { kThemeMenuTypePullDown })
        .With(kEventParamGDevice, typeGDHandle, device)
        .With(kEventParamAvailableBounds, ToPxRect(screen.gdRect))
        .With(kEventParamMenuItemBounds, PxRect { { 0, 0 }, { 40, 20 } });
    ASSERT_EQ(event.Send(GetControlEventTarget(view), kEventTargetDontPropagate), noErr);
    EXPECT_FLOAT_EQ(GetParamOrZero<PxRect>(event, kEventParamBounds).size.width, widest);
}

/// An interface drawn at twice its size. The factor is read once per process, when the first window is made, so the
/// test runs in a process of its own, and the setting goes with the fixture.
class ScaledMenuViewTest : public MenuFixture {
protected:
    static constexpr float kFactor = 2;
    static constexpr SInt16 kTallHeight = 100;
    static constexpr RGBColor kRed { 0xFFFF, 0, 0 };
    static constexpr UInt32 kRedPixel = 0xFFFF0000;

    /// The first item is tall, and its handler paints it in the current port.
    static OSStatus DrawTallItem(EventHandlerCallRef inCall, EventRef inEvent, void*)
    {
        if (GetParamOrZero<MenuItemIndex>(inEvent, kEventParamMenuItemIndex) != 1)
            return CallNextEventHandler(inCall, inEvent);
        if (GetEventKind(inEvent) == kEventMenuMeasureItemHeight)
            return SetParam(inEvent, kEventParamMenuItemHeight, typeSInt16, kTallHeight);
        const Rect item = ToSkRect(GetParamOrZero<PxRect>(inEvent, kEventParamMenuItemBounds));
        RGBForeColor(&kRed);
        PaintRect(&item);
        return noErr;
    }

    static UInt32 PixelAt(SInt32 inV, SInt32 inH) { return Desk::Pixel(DwPoint { inH * kFactor, inV * kFactor }); }

    const ScaleFactorSetting fScale { kFactor };
    Desk fDesk;
};

TEST_F(ScaledMenuViewTest, CustomDrawnItemPartlyOutsideTheWindowIsCopiedRowForRow)
{
    if (RanInFreshProcess())
        return;
    const MenuRef menu = Make("Tall;Two;Three;Four");
    ChangeMenuItemAttributes(menu, 1, kMenuItemAttrCustomDraw, 0);
    const EventTypeSpec types[] = { { kEventClassMenu, kEventMenuMeasureItemHeight },
        { kEventClassMenu, kEventMenuDrawItem } };
    Owned<EventHandlerRef, RemoveEventHandler> handler;
    InstallEventHandler(GetMenuEventTarget(menu), DrawTallItem, std::size(types), types, nullptr, handler.Out());

    fDesk.Wait(0.3).Then([&] {
        Rect tall {}, two {}, whole {};
        GetMenuItemBounds(menu, 1, &tall);
        GetMenuItemBounds(menu, 2, &two);
        GetMenuItemBounds(menu, 0, &whole);
        ASSERT_LT(tall.top, whole.top);
        const SInt16 middle = (tall.left + tall.right) / 2;
        EXPECT_EQ(PixelAt(tall.bottom - 2, middle), kRedPixel);
        EXPECT_NE(PixelAt((two.top + two.bottom) / 2, middle), kRedPixel);
    });
    fDesk.Key(kVirtualKeyEscape);
    fDesk.Run([&] { PopUpMenuSelect(menu, 60, 100, 2); });
}

}
