// The toolbar view in a window: item views and their sizes, the row with its margins, gaps and flexible spaces, the
// overflow chevron, palettes, and customising by drag.

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "Support/DragTracking.h"
#include "Support/Ref.h"
#include "Support/ScopeGuard.h"
#include "Support/ViewStateChanges.h"
#include "Toolbar/PaletteOf.h"
#include "Toolbar/PxToolbarItemView.h"
#include "Toolbar/PxToolbarView.h"
#include "Toolbar/ToolbarFixture.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Platform/Displays.h>
#include <Platform/DwContext.h>
#include <Platform/DwImage.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSWindows.h>
#include <Platform/Sound.h>
#include <Platform/Vantor.h>
#include <Platform/VirtualKeys.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace {

// Puts a toolbar into a real window and works it with the scripted mouse, keys and clock of fDesk.
// ShowToolbar builds the window, the toolbar and its default items and answers the view;
// ShowWideItems does the same with items whose width is known from their names, so that positions
// can be computed. The helpers below turn views into frames, screen points and pixels. fWindow and
// fToolbar describe the latest window shown, and a test that shows several must dispose of the
// earlier ones itself.
class ToolbarViewTest : public ToolbarFixture {
protected:
    // In the order top, left, bottom, right: content 600 wide and 200 high.
    static constexpr Rect kBounds { 100, 100, 300, 700 };

    // Runs before the base destructor, so the window and its views go while the toolbar, the items
    // and their handlers are still there.
    ~ToolbarViewTest() override
    {
        if (fWindow != nullptr)
            DisposeWindow(fWindow);
    }

    /// A shown window with the toolbar, whose default items are the identifiers given.
    PxToolbarView* ShowToolbar(std::vector<std::string> inDefaults,
        OptionBits inAttributes = kPxToolbarAttrConfigurable, WindowAttributes inWindowAttributes = 0,
        Rect inBounds = kBounds)
    {
        // Overwrites fWindow. A test that calls this in a loop disposes of the previous window
        // first, or nothing would.
        CreateNewWindow(kDocumentWindowClass,
            kWindowStandardHandlerAttribute | kWindowCompositingAttribute | kWindowToolbarButtonAttribute
                | inWindowAttributes,
            &inBounds, &fWindow);
        fToolbar = MakeToolbar("view.toolbar", inAttributes);
        // The delegate's answer is in place before the window gets the toolbar, so the defaults
        // are known whenever the items are first wanted.
        AnswerIdentifiers(fToolbar, kPxToolbarEventDefaultIdentifiers, std::move(inDefaults));
        SetWindowToolbar(fWindow, fToolbar);
        // The last argument asks for no slide, so the strip has its full height as soon as the
        // call returns.
        ShowHideWindowToolbar(fWindow, true, false);
        ShowWindow(fWindow);
        fDesk.Run();
        return PxToolbarView::FromRef(_PxWindowGetToolbarView(fWindow));
    }

    static void SendCommand(WindowRef inWindow, UInt32 inCommand)
    {
        // Cleared as a whole so that the fields not set here, such as the menu the command came
        // from, hold nothing accidental.
        PxCommand command {};
        command.commandID = inCommand;
        SendPxCommandToTarget(&command, 0, GetWindowEventTarget(inWindow));
    }

    /// Closes the sheet, which would otherwise outlive its window's test and be found in front by the next.
    void CloseSheet(WindowRef inSheet)
    {
        SendCommand(inSheet, kPxCommandOK);
        // Gives the sheet a second to go away, since its closing takes time; the check that
        // follows would otherwise still find it.
        fDesk.Wait(1).Run();
        EXPECT_EQ(GetFrontWindowOfClass(kSheetWindowClass, true), nullptr);
    }

    /// An image of the given size, drawn in one colour.
    static Ref<DwImageRef> MakeImage(size_t inWidth, size_t inHeight)
    {
        // The context provides its own memory. With four components of 8 bits a pixel takes 4
        // bytes, so an image 30 wide has rows of 120 bytes.
        const auto context = Adopted(DwBitmapContextCreate(
            nullptr, inWidth, inHeight, 8, inWidth * 4, GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst));
        DwContextSetRGBFillColor(context, 0.2f, 0.4f, 0.8f, 1);
        DwContextFillRect(context, DwRectMake(0, 0, float(inWidth), float(inHeight)));
        return Adopted(DwBitmapContextCreateImage(context));
    }

    /// Items of the identifier "wide.N" have an image of that many points across and no label.
    void MakeWideItems()
    {
        // Needs fToolbar, so it is called after ShowToolbar. Identifiers it does not know are left
        // unhandled, which lets the toolbar make its standard items beside the wide ones.
        Listen(fToolbar, { { kEventClassToolbar, kPxToolbarEventCreateItem } }, [](EventRef inEvent) {
            KyStringRef identifier = nullptr;
            GetEventParameter(inEvent, kEventParamToolbarItemIdentifier, typeKyStringRef, nullptr, sizeof(identifier),
                nullptr, &identifier);
            const std::string name = ToStdString(identifier);
            // Tests for the prefix: a search that may start at position 0 alone finds it there or
            // nowhere.
            if (name.rfind("wide.", 0) != 0)
                return OSStatus(eventNotHandledErr);
            PxToolbarItemRef item = nullptr;
            PxToolbarItemCreate(identifier, 0, &item);
            // Skips the five characters of "wide." and reads digits up to the first other
            // character. "wide.52.3" thus gives a width of 52, which lets a test have several
            // items of one width under different identifiers.
            PxToolbarItemSetImage(item, MakeImage(std::stoul(name.substr(5)), 20));
            return OSStatus(
                SetEventParameter(inEvent, kEventParamToolbarItem, typePxToolbarItemRef, sizeof(item), &item));
        });
    }

    /// A shown toolbar of "wide.N" items, one for each width.
    PxToolbarView* ShowWideItems(std::initializer_list<int> inWidths, WindowAttributes inWindowAttributes = 0)
    {
        // The toolbar starts empty because its items can be made only after MakeWideItems has
        // attached its handler, and that needs the toolbar to exist.
        PxToolbarView* const view = ShowToolbar({}, kPxToolbarAttrConfigurable, inWindowAttributes);
        MakeWideItems();
        const auto list = MakeMutableArray();
        for (const int width : inWidths)
            KyArrayAppendValue(list, MakeString("wide." + std::to_string(width)));
        PxToolbarSetItemsWithIdentifiers(fToolbar, list);
        return view;
    }

    /// The x of each item view's origin, in the toolbar's order.
    static std::vector<float> OriginsOf(PxToolbarView* inView)
    {
        std::vector<float> origins;
        for (const PxRect& frame : FramesOf(inView))
            origins.push_back(frame.origin.x);
        return origins;
    }

    static std::vector<PxRect> FramesOf(PxToolbarView* inView)
    {
        std::vector<PxRect> frames;
        // Walks the ordered item views until the index runs out. Hidden item views are included;
        // the chevron, which has no index, is not.
        for (KyIndex i = 0; PxView* view = inView->GetSubViewAtIndex(i); ++i)
            frames.push_back(view->GetFrame());
        return frames;
    }

    /// A shown toolbar of two flexible spaces, each before an item, and the customise item.
    PxToolbarView* ShowSpacedRow()
    {
        return ShowToolbar({ "orvel.plexa.toolbar.flexiblespace", "orvel.plexa.toolbar.print",
            "orvel.plexa.toolbar.flexiblespace", "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.customize" });
    }

    /// The frame of each item view, in the toolbar's order, and whether it is shown.
    static std::vector<std::tuple<float, float, float, float, bool>> PlacesOf(PxToolbarView* inView)
    {
        std::vector<std::tuple<float, float, float, float, bool>> views;
        // Records visibility along with the frame, so that comparing two results tells whether a
        // layout was carried out in full, in part or not at all.
        for (KyIndex i = 0; PxView* item = inView->GetSubViewAtIndex(i); ++i) {
            const PxRect frame = item->GetFrame();
            views.emplace_back(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height, item->IsVisible());
        }
        return views;
    }

    /// The overflow chevron: the subview that stands for no item.
    static PxView* ChevronOf(PxToolbarView* inView)
    {
        for (PxView* sub = inView->GetFirstSubview(); sub != nullptr; sub = sub->GetNextView()) {
            // A subview without a place among the ordered item views has a negative index.
            if (inView->GetIndexOfSubView(sub) < 0)
                return sub;
        }
        return nullptr;
    }

    /// The global point at the middle of a view of the toolbar's window, or of another window.
    /// Where a view lies on the screen, in whole pixels.
    Rect GlobalRectOf(PxView* inView)
    {
        // The frame is in the coordinates of the parent, so the parent converts it. With no target
        // view the result is relative to the window, and the corner of the window's structure
        // turns it into screen coordinates.
        PxRect frame = inView->GetFrame();
        inView->GetParent()->ConvertRectToView(frame, nullptr);
        Rect structure {};
        GetWindowBounds(fWindow, kWindowStructureRgn, &structure);
        return { SInt16(structure.top + DwRectGetMinY(frame)), SInt16(structure.left + DwRectGetMinX(frame)),
            SInt16(structure.top + DwRectGetMaxY(frame)), SInt16(structure.left + DwRectGetMaxX(frame)) };
    }

    // The point to press in order to hit a view. A view in another window, such as the palette in
    // the sheet, needs that window passed, since the corner of its structure is what gets added.
    Point CenterOf(PxView* inView, WindowRef inWindow = nullptr)
    {
        PxRect frame = inView->GetFrame();
        inView->GetParent()->ConvertRectToView(frame, nullptr);
        Point where { static_cast<SInt16>(DwRectGetMidY(frame)), static_cast<SInt16>(DwRectGetMidX(frame)) };
        Rect structure {};
        GetWindowBounds(inWindow != nullptr ? inWindow : fWindow, kWindowStructureRgn, &structure);
        where.v += structure.top;
        where.h += structure.left;
        return where;
    }

    /// Tracks a drag of another kind than the toolbar's own, pressed at the start, while the script plays; answers
    /// TrackDrag's result.
    OSErr TrackForeignDrag(Point inStart, const std::function<void(Desk&)>& inScript)
    {
        // Carries five bytes of text, a flavour that does not mark the drag as a toolbar item's.
        // The drag is created and disposed of here, so a script can be played several times with a
        // fresh one.
        DragRef drag = nullptr;
        EXPECT_EQ(NewDrag(&drag), noErr);
        AddDragItemFlavor(drag, 1, 'TEXT', "words", 5, 0);
        const OSErr result = TrackDragFrom(fDesk, drag, inStart, inScript);
        DisposeDrag(drag);
        return result;
    }

    Desk fDesk;
    // Null when no window is open. Tests that dispose of the window early clear it in the same
    // step, which keeps the destructor from doing it again.
    WindowRef fWindow = nullptr;
    // Owned by the base fixture's list, which releases it at the end; toolbars of earlier windows
    // in the same test also live until then.
    PxToolbarRef fToolbar = nullptr;
};

TEST_F(ToolbarViewTest, AnItemViewIsAsLargeAsItsImageAndLabelWithTheirInsets)
{
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print" });
    ASSERT_NE(view, nullptr);
    auto* const itemView = dynamic_cast<PxToolbarItemView*>(view->GetSubViewAtIndex(0));
    ASSERT_NE(itemView, nullptr);
    const PxSize label = itemView->GetLabelSize();
    PxSize minimum {};
    PxSize maximum {};
    itemView->GetSizeConstraints(&minimum, &maximum);
    // The wider of image and label sets the width, with 6 and 2 for the insets. Below, the height
    // stacks the image of 32, a gap of 1 and the label, with 6 and 4 around them. Minimum and
    // maximum width agree, so the view does not stretch.
    EXPECT_EQ(minimum.width, std::max(32.0f, label.width) + 6 + 2);
    EXPECT_EQ(minimum.height, 32 + 1 + label.height + 6 + 4);
    EXPECT_EQ(maximum.width, minimum.width);

    // An image higher than the display size allows is shrunk in proportion: 64 by 64 becomes 32 by
    // 32 in size 1, and 64 by 32 becomes 48 by 24 in size 2. The image of 16 by 16 is not
    // enlarged.
    const struct {
        size_t width, height;
        PxToolbarDisplaySize size;
        PxSize shown;
    } images[] = { { 64, 64, 1, { 32, 32 } }, { 64, 32, 2, { 48, 24 } }, { 16, 16, 1, { 16, 16 } } };
    for (const auto& image : images) {
        PxToolbarSetDisplaySize(fToolbar, image.size);
        PxToolbarItemSetImage(PxToolbarView::GetItemForSubView(itemView), MakeImage(image.width, image.height));
        const PxSize shown = itemView->GetImageSize();
        EXPECT_EQ(shown.width, image.shown.width) << image.width << " by " << image.height;
        EXPECT_EQ(shown.height, image.shown.height) << image.width << " by " << image.height;
    }
}

// In label-only mode an item without a custom view is as large as its label, with the insets of the window's look.
TEST_F(ToolbarViewTest, InLabelOnlyModeAnItemViewIsAsLargeAsItsLabelWithTheInsetsOfItsLook)
{
    // A standard window puts 3 above the label and 4 below; plastic and metal put 1 above and 6
    // below. The sum is 7 for each look.
    const struct {
        WindowAttributes look;
        float top, bottom;
    } looks[] = { { 0, 3, 4 }, { kWindowPlasticAttribute, 1, 6 }, { kWindowMetalAttribute, 1, 6 } };
    for (const auto& look : looks) {
        PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print" }, kPxToolbarAttrConfigurable, look.look);
        ASSERT_NE(view, nullptr);
        PxToolbarSetDisplayMode(fToolbar, kPxToolbarDisplayModeLabelOnly);
        PxToolbarSetDisplaySize(fToolbar, kPxToolbarDisplaySizeNormal);
        fDesk.Run();
        auto* const itemView = dynamic_cast<PxToolbarItemView*>(view->GetSubViewAtIndex(0));
        ASSERT_NE(itemView, nullptr);
        // The print item has no custom view, so in this mode the label is drawn and the image is
        // not; this is what makes the size below depend on the label alone.
        EXPECT_TRUE(itemView->ShouldDrawLabel(kPxToolbarDisplayModeLabelOnly));
        EXPECT_FALSE(itemView->ShouldDrawIcon(kPxToolbarDisplayModeLabelOnly));
        const PxSize label = itemView->GetLabelSize();
        ASSERT_GT(label.width, 0);
        PxSize minimum {};
        PxSize maximum {};
        itemView->GetSizeConstraints(&minimum, &maximum);
        EXPECT_EQ(minimum.width, label.width + 6 + 2) << look.look;
        EXPECT_EQ(minimum.height, label.height + look.top + look.bottom) << look.look;
        EXPECT_EQ(maximum.width, minimum.width) << look.look;
        EXPECT_EQ(maximum.height, minimum.height) << look.look;

        // A smaller display size measures the label again, in its own font.
        PxToolbarSetDisplaySize(fToolbar, kPxToolbarDisplaySizeSmall);
        // Lets the change of size reach the view before the label is measured again.
        fDesk.Run();
        EXPECT_LT(itemView->GetLabelSize().height, label.height) << look.look;
        // The next look needs a window created with it. Clearing the member in the same step keeps
        // the destructor from disposing of this window again when the loop ends.
        DisposeWindow(std::exchange(fWindow, nullptr));
    }
}

// A disabled item shows its image in the disabled look; a selected one stands in a well, which in a window of the
// tight look starts 2 lower and ends 4 higher than in a standard window.
TEST_F(ToolbarViewTest, AnItemDrawsItsDisabledLookAndItsSelectionWellByItsWindowsLook)
{
    // The number of pixel rows that selecting leaves untouched at the top and at the bottom of the
    // item view.
    struct Well {
        int fromTop, fromBottom;
    };
    std::vector<Well> wells;
    // Both values are cast to one type because the braces must form a list of a single type.
    for (const WindowAttributes look : { WindowAttributes(0), WindowAttributes(kWindowPlasticAttribute) }) {
        PxToolbarView* const view = ShowWideItems({ 30 }, look);
        fDesk.Run();
        PxView* const itemView = view->GetSubViewAtIndex(0);
        ASSERT_NE(itemView, nullptr);
        const PxToolbarItemRef item = PxToolbarView::GetItemForSubView(itemView);
        const Point middle = CenterOf(itemView);
        const PxSize size = itemView->GetFrame().size;
        const auto width = static_cast<SInt16>(size.width), height = static_cast<SInt16>(size.height);
        // Built from the middle and the whole-pixel size, so that the area is exactly width by
        // height pixels. The row arithmetic further down relies on that.
        const Rect area { SInt16(middle.v - height / 2), SInt16(middle.h - width / 2),
            SInt16(middle.v - height / 2 + height), SInt16(middle.h - width / 2 + width) };
        // The reference picture. Disabling must change it and enabling must bring it back exactly,
        // so that what differs later is the selection's doing alone.
        const std::vector<UInt32> plain = Desk::Pixels(area);

        ASSERT_EQ(PxToolbarItemSetEnabled(item, false), noErr);
        fDesk.Run();
        EXPECT_NE(Desk::Pixels(area), plain) << "the disabled look";
        ASSERT_EQ(PxToolbarItemSetEnabled(item, true), noErr);
        fDesk.Run();
        EXPECT_EQ(Desk::Pixels(area), plain);

        ASSERT_EQ(PxToolbarItemSetSelected(item, true), noErr);
        fDesk.Run();
        const std::vector<UInt32> selected = Desk::Pixels(area);
        // Tells whether any pixel of the row changed. Pixels are stored row by row, so column c of
        // row r is at r * width + c.
        const auto rowDiffers = [&](int inRow) {
            for (int column = 0; column < width; ++column)
                if (selected[size_t(inRow * width + column)] != plain[size_t(inRow * width + column)])
                    return true;
            return false;
        };
        int first = 0;
        // The search runs from the top and then from the bottom. If nothing was drawn, first
        // reaches height, and the assertion below stops the test before a meaningless well is
        // recorded.
        while (first < height && !rowDiffers(first))
            ++first;
        int last = height - 1;
        while (last > first && !rowDiffers(last))
            --last;
        ASSERT_LT(first, height) << "a well";
        // With 40 rows of which 2 to 37 differ, this records 2 and 40 - 1 - 37 = 2.
        wells.push_back({ first, height - 1 - last });
        DisposeWindow(std::exchange(fWindow, nullptr));
    }
    ASSERT_EQ(wells.size(), 2u);
    // Only the differences between the two windows are checked, so the test does not depend on the
    // well's absolute place in the item view.
    EXPECT_EQ(wells[1].fromTop - wells[0].fromTop, 2);
    EXPECT_EQ(wells[1].fromBottom - wells[0].fromBottom, 4);
}

TEST_F(ToolbarViewTest, TheRowStartsAtTheMarginAndLeavesOneGapBetweenItems)
{
    PxToolbarView* const view = ShowToolbar({ "wide.30", "wide.40" });
    MakeWideItems();
    // Empties the toolbar first, so that the views measured come from the list set below, now that
    // wide items can be made.
    PxToolbarSetItemsWithIdentifiers(fToolbar, Adopted(KyArrayCreate(nullptr, nullptr, 0, &kKyTypeArrayCallBacks)));
    const auto list = MakeMutableArray();
    KyArrayAppendValue(list, KYSTR("wide.30"));
    KyArrayAppendValue(list, KYSTR("wide.40"));
    PxToolbarSetItemsWithIdentifiers(fToolbar, list);
    const std::vector<PxRect> frames = FramesOf(view);
    ASSERT_EQ(frames.size(), 2u);
    // An image 30 wide gives a view of 30 + 6 + 2 = 38. It starts at the margin of 8, so the
    // second view starts at 8 + 38 + 1 = 47.
    EXPECT_EQ(frames[0].origin.x, 8);
    EXPECT_EQ(frames[1].origin.x, 8 + frames[0].size.width + 1);
    EXPECT_EQ(frames[0].size.width, 30 + 6 + 2);
}

TEST_F(ToolbarViewTest, TheWindowFindsTheViewOfEachOfItsToolbarsItemsAndNoneForAnotherToolbars)
{
    PxToolbarView* const view = ShowWideItems({ 30, 40 });
    Ref<KyArrayRef> items;
    ASSERT_EQ(PxToolbarCopyItems(fToolbar, items.Out()), noErr);
    ASSERT_EQ(KyArrayGetCount(items), 2);
    // The window's lookup by item must lead to the very view that stands at the item's index.
    for (KyIndex i = 0; i < 2; ++i) {
        const auto item = static_cast<PxObjectRef>(const_cast<void*>(KyArrayGetValueAtIndex(items, i)));
        EXPECT_EQ(PxView::FindPxView(_PxWindowGetToolbarItemView(fWindow, item)), view->GetSubViewAtIndex(i)) << i;
    }
    // An item that was not added to this toolbar has no view in the window, and the answer is
    // null.
    EXPECT_EQ(_PxWindowGetToolbarItemView(fWindow, MakeItem("elsewhere")), nullptr);
}

TEST_F(ToolbarViewTest, AnotherToolbarTakesTheItemViewsAndTheSelectionAndAPaletteLeavesAdditionsAlone)
{
    ShowToolbar({});
    const PxToolbarRef first = MakeToolbar("view.first");
    const PxToolbarItemRef chosen = MakeItem("chosen");
    PxToolbarAppendItem(first, chosen);
    PxToolbarAppendItem(first, MakeItem("other"));
    ControlRef ref = nullptr;
    // A second toolbar view, made directly and not by the window. It is laid out by setting its
    // frame, which is when it makes its item views.
    ASSERT_EQ(_PxToolbarViewCreate(fWindow, first, &ref), noErr);
    PxToolbarView* const view = PxToolbarView::FromRef(ref);
    const auto layOut = [&](float inWidth) {
        const PxRect frame { { 0, 0 }, { inWidth, 40 } };
        PxViewSetFrame(ref, &frame);
    };
    const auto subviews = [&] {
        UInt16 count = 0;
        // Counts the real child controls, which shows whether views were made or removed, whatever
        // the ordered list says.
        CountSubControls(ref, &count);
        return count;
    };
    layOut(300);
    ASSERT_NE(view->GetSubViewForItem(chosen), nullptr);
    ASSERT_EQ(_PxToolbarViewSetSelectedItem(ref, chosen), noErr);
    EXPECT_EQ(view->GetSelectedItem(), chosen);

    const PxToolbarRef second = MakeToolbar("view.second");
    PxToolbarAppendItem(second, MakeItem("third"));
    ASSERT_EQ(_PxToolbarViewSetToolbar(ref, second), noErr);
    // The views and the selection of the first toolbar go as soon as the second is set, before any
    // new layout.
    EXPECT_EQ(subviews(), 0);
    EXPECT_EQ(view->GetSelectedItem(), nullptr);
    // A width other than 300, so that the frame really changes and a layout follows.
    layOut(320);
    ASSERT_NE(view->GetSubViewAtIndex(0), nullptr);

    // A palette ignores an item added to its toolbar; a row makes one more view for it.
    const struct {
        Boolean palette;
        UInt16 added;
    } cases[] = { { true, 0 }, { false, 1 } };
    UInt16 before = subviews();
    for (const auto& c : cases) {
        ASSERT_EQ(SetControlData(ref, kControlNoPart, kPxToolbarViewPaletteTag, sizeof(c.palette), &c.palette), noErr);
        PxToolbarAppendItem(second, MakeItem(c.palette ? "ignored" : "followed"));
        EXPECT_EQ(subviews(), before + c.added) << (c.palette ? "palette" : "row");
        // Whatever the first case left is the base for the second, so each case is measured by its
        // own growth.
        before = subviews();
    }
    // This view was created by the test, which therefore disposes of it, while the window it was
    // made for still exists.
    DisposeControl(ref);
}

TEST_F(ToolbarViewTest, FlexibleSpacesShareTheLeftoverHalfUp)
{
    PxToolbarView* const view =
        ShowToolbar({ "orvel.plexa.toolbar.flexiblespace", "orvel.plexa.toolbar.flexiblespace" });
    PxSize optimal {};
    view->GetOptimalSize(&optimal, nullptr);
    const std::vector<PxRect> before = FramesOf(view);
    ASSERT_EQ(before.size(), 2u);
    PxRect frame = view->GetFrame();
    // Leaves 11 points to share between two spaces: 5.5 each, which is rounded up to 6 for both.
    // The pair together may thus take one point more than there is.
    frame.size.width = optimal.width + 11;
    view->SetFrame(frame);
    const std::vector<PxRect> after = FramesOf(view);
    PxSize minimum {};
    PxSize maximum {};
    view->GetSubViewAtIndex(0)->GetSizeConstraints(&minimum, &maximum);
    EXPECT_EQ(after[0].size.width, minimum.width + 6);
    EXPECT_EQ(after[1].size.width, minimum.width + 6);
}

TEST_F(ToolbarViewTest, ItemsThatDoNotFitGoToTheChevronAndComeBackWhenThereIsRoom)
{
    PxToolbarView* const view =
        ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.customize" });
    // Looked up anew for each check instead of being stored. It is the subview without an index
    // among the items.
    const auto chevron = [view]() -> PxView* {
        for (PxView* sub = view->GetFirstSubview(); sub != nullptr; sub = sub->GetNextView()) {
            if (view->GetIndexOfSubView(sub) < 0)
                return sub;
        }
        return nullptr;
    };
    ASSERT_NE(chevron(), nullptr);
    EXPECT_FALSE(chevron()->IsVisible());
    PxRect frame = view->GetFrame();
    // Too narrow for three items, so the last must go and the chevron must show.
    frame.size.width = 120;
    view->SetFrame(frame);
    EXPECT_TRUE(chevron()->IsVisible());
    EXPECT_FALSE(view->GetSubViewAtIndex(2)->IsVisible());
    for (KyIndex i = 0; PxView* item = view->GetSubViewAtIndex(i); ++i) {
        if (item->IsVisible()) {
            // A visible item must end at or before the chevron's left edge; merely fitting the
            // toolbar's width would let the two overlap.
            EXPECT_LE(DwRectGetMaxX(item->GetFrame()), chevron()->GetFrame().origin.x) << "item " << i;
        }
    }
    // The same views are shown again once there is room, since hiding had not removed them from
    // the order.
    frame.size.width = 600;
    view->SetFrame(frame);
    EXPECT_FALSE(chevron()->IsVisible());
    EXPECT_TRUE(view->GetSubViewAtIndex(2)->IsVisible());
}

// When an item fits the row but not the room left of the chevron, the row ends before it: its width comes off what
// the row holds, it leaves the flexible views, and the views before it share the rest up to the chevron's edge.
TEST_F(ToolbarViewTest, AnItemThatFitsOnlyWithoutTheChevronGivesItsWidthToTheViewsBeforeIt)
{
    PxToolbarView* const view = ShowToolbar({}, kPxToolbarAttrConfigurable);
    MakeWideItems();
    const auto list = MakeMutableArray();
    for (const char* identifier :
        { "orvel.plexa.toolbar.flexiblespace", "wide.30", "orvel.plexa.toolbar.flexiblespace", "wide.40" })
        KyArrayAppendValue(list, MakeString(identifier));
    PxToolbarSetItemsWithIdentifiers(fToolbar, list);
    ASSERT_EQ(FramesOf(view).size(), 4u);
    // The least width a view asks for, by its index in the row. The frame width chosen below is
    // built from these values and not from fixed numbers.
    const auto minimumWidth = [view](KyIndex inIndex) {
        PxSize minimum {};
        PxSize maximum {};
        view->GetSubViewAtIndex(inIndex)->GetSizeConstraints(&minimum, &maximum);
        return minimum.width;
    };
    PxView* const chevron = ChevronOf(view);
    ASSERT_NE(chevron, nullptr);
    Rect best {};
    SInt16 baseline = 0;
    // Asks the chevron for the width it wants. Its current frame is no guide while it is hidden.
    GetBestControlRect(chevron->GetControlRef(), &best, &baseline);
    const float chevronWidth = best.right - best.left;
    constexpr float kMargin = 8;
    // The case arises only with a chevron wider than 9. The second space ends at 8 +
    // throughSecondSpace, and the chevron's left edge is at throughSecondSpace + 17 less its
    // width, which lies further left only then.
    ASSERT_GT(chevronWidth, kMargin + 1);

    // The second flexible space ends past the room left of the chevron, yet inside the margin; the last item does not.
    const float throughSecondSpace = minimumWidth(0) + 1 + minimumWidth(1) + 1 + minimumWidth(2);
    PxRect frame = view->GetFrame();
    // Two margins and one point more than the first three views need. The second space therefore
    // fits the row with a point to spare, while the last item does not fit at all and brings up
    // the chevron.
    frame.size.width = throughSecondSpace + 2 * kMargin + 1;
    view->SetFrame(frame);

    const std::vector<PxRect> frames = FramesOf(view);
    EXPECT_TRUE(chevron->IsVisible());
    EXPECT_EQ(chevron->GetFrame().origin.x, frame.size.width - chevronWidth);
    EXPECT_FALSE(view->GetSubViewAtIndex(2)->IsVisible());
    EXPECT_FALSE(view->GetSubViewAtIndex(3)->IsVisible());
    EXPECT_EQ(frames[0].origin.x, kMargin);
    // The wide item keeps its width. What the hidden second space gives up goes to the first
    // space, the one flexible view left, which pushes the item up to the chevron.
    EXPECT_EQ(frames[1].size.width, minimumWidth(1));
    EXPECT_EQ(frames[1].origin.x, DwRectGetMaxX(frames[0]) + 1);
    EXPECT_EQ(DwRectGetMaxX(frames[1]), frame.size.width - chevronWidth) << "the first space took all that was left";
}

// A row whose lists of flexible or clipped items memory is too short for is reported and left as it stood: every item
// view where it was, shown or hidden as it was, and no overflow list short of an item.
TEST_F(ToolbarViewTest, ARowWhoseListsMemoryIsTooShortForLeavesItsItemViewsAsTheyWere)
{
    FailingAllocations::LoadTheUnwinder();
    // An upper limit for the sweep, not an expected count.
    constexpr std::size_t kMostAllocations = 3000;
    PxToolbarView* const view = ShowSpacedRow();
    const ControlRef toolbar = view->GetControlRef();
    const PxRect wide = view->GetFrame();
    PxRect narrow = wide;
    narrow.size.width = 120;
    // The row as laid out in full width. A refused layout must leave exactly this, positions and
    // visibility alike.
    const auto before = PlacesOf(view);
    // Each list gets a sweep of its own, watched by the name of the report that its shortage
    // produces.
    for (const char* list : { "CantListFlexibleItems", "CantListClippedItems" }) {
        SCOPED_TRACE(list);
        bool shortageMet = false;
        SweepFailingAllocations(
            list, kMostAllocations,
            [&](FailingRun& ioRun) {
                ioRun.Watch(list);
                const OSStatus status = ioRun.During([&] { return PxViewSetFrame(toolbar, &narrow); });
                SCOPED_TRACE(testing::Message() << ioRun.Allowed() << " allowed, " << status);
                // Only a run in which the watched report appeared is judged here; in the others
                // the refused allocation hit something else or nothing.
                if (ioRun.WatchedWasReported()) {
                    shortageMet = true;
                    EXPECT_EQ(PlacesOf(view), before);
                }
                // Widens the toolbar again with memory available, so that each run starts from the
                // same row. If that fails, later runs would prove nothing, hence the assertions.
                ASSERT_EQ(PxViewSetFrame(toolbar, &wide), noErr);
                ASSERT_EQ(PlacesOf(view), before);
            },
            FailingAllocations::Failures::kOne);
        // Without this the sweep could pass by never reaching the list at all.
        EXPECT_TRUE(shortageMet);
    }
}

// A row that the item views' own calls run out of memory for, while they are hidden, moved or shown, is placed whole or
// left as it stood; the next layout places it whole.
TEST_F(ToolbarViewTest, ARowThatItsItemViewsRunOutOfMemoryForIsPlacedWholeOrLeftAsItStood)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllocations = 3000;
    PxToolbarView* const view = ShowSpacedRow();
    const ControlRef toolbar = view->GetControlRef();
    const PxRect wide = view->GetFrame();
    PxRect narrow = wide;
    narrow.size.width = 120;
    const auto before = PlacesOf(view);
    // Takes the picture of the narrow row with memory available. Together with the wide one it
    // gives the two results allowed later.
    ASSERT_EQ(PxViewSetFrame(toolbar, &narrow), noErr);
    const auto after = PlacesOf(view);
    // If both layouts looked alike, a row left half done could not be told from a finished one.
    ASSERT_NE(after, before);
    ASSERT_EQ(PxViewSetFrame(toolbar, &wide), noErr);
    // Run once with a single refused allocation, after which the rest succeed, and once with every
    // allocation refused from that point on.
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        SweepFailingAllocations(
            "a row", kMostAllocations,
            [&](FailingRun& ioRun) {
                const OSStatus status = ioRun.During([&] { return PxViewSetFrame(toolbar, &narrow); });
                SCOPED_TRACE(testing::Message() << ioRun.Allowed() << " allowed, " << status);
                const auto now = PlacesOf(view);
                // The status is not judged. What counts is that no mixture of old and new places,
                // or of shown and hidden views, remains.
                EXPECT_TRUE(now == after || now == before);
                ASSERT_EQ(PxViewSetFrame(toolbar, &wide), noErr);
                ASSERT_EQ(PlacesOf(view), before);
            },
            failures);
    }
}

// A toolbar wider than the largest 16-bit coordinate has its row laid out in full: an item beyond that coordinate
// stands where the items before it put it, and nothing overflows.
TEST_F(ToolbarViewTest, ARowWiderThanTheLargestSixteenBitCoordinateIsLaidOutInFull)
{
    // With 8 points of insets the views are 16508, 16509 and 108 wide. They start at 8, 16517 and
    // 33027, so the third lies beyond 32767.
    PxToolbarView* const view = ShowWideItems({ 16500, 16501, 100 });
    PxRect wide = view->GetFrame();
    // Wide enough for all three: the last view ends at 33135, inside the margin. Hence nothing may
    // overflow.
    wide.size.width = 34000;
    ASSERT_EQ(PxViewSetFrame(view->GetControlRef(), &wide), noErr);
    const std::vector<PxRect> frames = FramesOf(view);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_GT(frames[2].origin.x, 32767);
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].origin.x, DwRectGetMaxX(frames[i - 1]) + 1) << "item " << i;
        EXPECT_TRUE(view->GetSubViewAtIndex(KyIndex(i))->IsVisible()) << "item " << i;
    }
    ASSERT_NE(ChevronOf(view), nullptr);
    EXPECT_FALSE(ChevronOf(view)->IsVisible());
}

// The chevron's menu has an entry for each item that did not fit: one with a command of its own sends it up the
// chevron's containment, one with only an action of its own performs that action.
TEST_F(ToolbarViewTest, TheChevronsMenuSendsAClippedItemsCommandOrPerformsItsAction)
{
    PxToolbarView* const view = ShowWideItems({ 100, 101, 102 });
    PxRect frame = view->GetFrame();
    // The views are 108, 109 and 110 wide, so the first ends at 116 and the second would need 226.
    // Just the first remains in the row.
    frame.size.width = 150;
    view->SetFrame(frame);
    fDesk.Run();
    PxView* const chevron = ChevronOf(view);
    ASSERT_NE(chevron, nullptr);
    ASSERT_TRUE(chevron->IsVisible());
    ASSERT_FALSE(view->GetSubViewAtIndex(1)->IsVisible());
    const PxToolbarItemRef acting = PxToolbarView::GetItemForSubView(view->GetSubViewAtIndex(1));
    const PxToolbarItemRef commanding = PxToolbarView::GetItemForSubView(view->GetSubViewAtIndex(2));
    // Labels are set while the items are already clipped, so that the menu has names to show for
    // them.
    PxToolbarItemSetLabel(acting, KYSTR("Acting"));
    PxToolbarItemSetLabel(commanding, KYSTR("Commanding"));
    static constexpr MenuCommand kItemCommand = 'itcm';
    // The one difference between the two clipped items: this one has a command, the other just a
    // handler for its action.
    PxToolbarItemSetCommandID(commanding, kItemCommand);
    int actions = 0;
    Listen(acting, { { kEventClassToolbarItem, kPxToolbarItemEventPerformAction } }, [&](EventRef) {
        ++actions;
        return OSStatus(noErr);
    });
    std::vector<MenuCommand> commands;
    const EventTypeSpec processing { kEventClassCommand, kEventCommandProcess };
    // Captures nothing, so that it converts to the plain function pointer the event system takes;
    // the vector comes in as user data.
    const auto record = [](EventHandlerCallRef, EventRef inEvent, void* inCommands) -> OSStatus {
        PxCommand command {};
        GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
        // Takes the item's command and the toolbar's general perform-action command and lets
        // others pass. The second is watched to prove that the acting item's action is not sent to
        // the window.
        if (command.commandID != kItemCommand && command.commandID != kPxCommandToolbarItemPerformAction)
            return eventNotHandledErr;
        static_cast<std::vector<MenuCommand>*>(inCommands)->push_back(command.commandID);
        return noErr;
    };
    InstallEventHandler(GetWindowEventTarget(fWindow), record, 1, &processing, &commands, nullptr);

    // The menu opens with its first entry chosen.
    const auto choose = [&](int inEntry) {
        // A click opens the menu and leaves it open. The pause lets it appear before the keys
        // arrive, which would otherwise go to the window.
        fDesk.Press(CenterOf(chevron)).Release().Wait(0.3);
        for (int step = 1; step < inEntry; ++step)
            fDesk.Key(kVirtualKeyDownArrow);
        fDesk.Key(kVirtualKeyReturn).Run();
    };
    choose(1);
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(commands.empty()) << "the action is performed, not sent on";
    // One step down from the first entry reaches the commanding item. Its command arrives once,
    // and the other item's action count stays at 1.
    choose(2);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(commands, std::vector<MenuCommand> { kItemCommand });
    // The highlight that the chevron had while its menu was up is gone afterwards.
    EXPECT_EQ(GetControlHilite(chevron->GetControlRef()), kControlNoPart);
}

TEST_F(ToolbarViewTest, TheToolbarAndItsViewsAnswerAndHiliteThePartOfTheWholeView)
{
    PxToolbarView* const view =
        ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.customize" });
    const auto partAt = [](PxView* inView, PxPoint inPoint) {
        // Starts at a value that is no part used here, so a call that succeeds without writing an
        // answer would be noticed.
        PxViewPartCode part = -99;
        EXPECT_EQ(PxViewGetPartHit(inView->GetControlRef(), &inPoint, &part), noErr);
        return part;
    };
    const auto middle = [](PxView* inView) {
        const PxRect bounds = inView->GetBounds();
        return PxPoint { DwRectGetMidX(bounds), DwRectGetMidY(bounds) };
    };
    PxView* const print = view->GetSubViewAtIndex(0);
    // A point near the corner, away from the items, still answers the same part: a toolbar view is
    // one part as a whole.
    EXPECT_EQ(partAt(view, { 2, 2 }), kPxToolbarViewPart) << "the toolbar view, anywhere";
    EXPECT_EQ(partAt(print, middle(print)), kPxToolbarViewPart);
    EXPECT_EQ(partAt(print, { -5, -5 }), kControlNoPart) << "outside its bounds";

    ControlPartCode pressed = -99;
    // The highlight is read while the button is held, since releasing it clears the highlight,
    // which is checked right after.
    fDesk.Press(CenterOf(print))
        .Wait(0.2)
        .Then([&] { pressed = GetControlHilite(print->GetControlRef()); })
        .Release()
        .Run();
    EXPECT_EQ(pressed, kPxToolbarViewPart);
    EXPECT_EQ(GetControlHilite(print->GetControlRef()), kControlNoPart);

    PxRect frame = view->GetFrame();
    frame.size.width = 120;
    // Narrowing the toolbar brings up the chevron, so that it can be tested as well.
    view->SetFrame(frame);
    PxView* const chevron = ChevronOf(view);
    ASSERT_NE(chevron, nullptr);
    EXPECT_EQ(partAt(chevron, middle(chevron)), kPxToolbarViewPart);

    ControlRef defaults = nullptr;
    // The picture of the default set is normally in the customisation sheet. Here it is created
    // alone, put into the window's root and made visible before it is asked about the point.
    ASSERT_EQ(_PxToolbarDefaultItemsViewCreate(fToolbar, &defaults), noErr);
    ControlRef root = nullptr;
    ASSERT_EQ(GetRootControl(fWindow, &root), noErr);
    ASSERT_EQ(PxViewAddSubview(root, defaults), noErr);
    SetControlVisibility(defaults, true, false);
    const PxPoint origin { 0, 0 };
    PxViewPartCode part = -99;
    EXPECT_EQ(PxViewGetPartHit(defaults, &origin, &part), noErr);
    EXPECT_EQ(part, kPxToolbarViewPart) << "the default set's picture";
}

TEST_F(ToolbarViewTest, TheChevronDrawsAFocusRingWhileItHoldsTheFocus)
{
    PxToolbarView* const view =
        ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.customize" });
    PxRect frame = view->GetFrame();
    frame.size.width = 120;
    view->SetFrame(frame);
    PxView* const chevron = ChevronOf(view);
    ASSERT_NE(chevron, nullptr);
    ASSERT_TRUE(chevron->IsVisible());
    // Lets a control such as the chevron take the keyboard focus, which the test gives it below.
    _SetFullTabbingEnabled(true);
    fDesk.Run();
    const Point middle = CenterOf(chevron);
    const PxSize size = chevron->GetFrame().size;
    // Built around the middle in whole pixels, so that the same area can be compared before,
    // during and after the focus.
    const Rect area { short(middle.v - size.height / 2), short(middle.h - size.width / 2),
        short(middle.v + size.height / 2), short(middle.h + size.width / 2) };
    // Taken after the desk has run, when the narrowed row is already drawn; otherwise that drawing
    // would count as a difference.
    const std::vector<UInt32> plain = Desk::Pixels(area);

    ASSERT_EQ(SetKeyboardFocus(fWindow, chevron->GetControlRef(), kControlFocusNextPart), noErr);
    // The focus call may succeed without the chevron holding a part, and then there would be no
    // ring to look for.
    ASSERT_NE(chevron->GetFocusPart(), kControlNoPart);
    fDesk.Run();
    EXPECT_NE(Desk::Pixels(area), plain) << "a ring";
    ClearKeyboardFocus(fWindow);
    fDesk.Run();
    EXPECT_EQ(Desk::Pixels(area), plain);
    // The setting is not tied to this window, so it is put back by hand.
    _SetFullTabbingEnabled(false);
}

TEST_F(ToolbarViewTest, ARowALittleLowerThanTheStandardHeightIsRaisedToIt)
{
    // The slack is 4 below the border line and 5 without it (a plastic window draws none).
    const struct {
        PxToolbarDisplayMode mode;
        float item, withBorder, withoutBorder;
    } rows[] = {
        { kPxToolbarDisplayModeIconOnly, 26, 26, 26 },
        { kPxToolbarDisplayModeIconOnly, 27, 27, 32 },
        { kPxToolbarDisplayModeIconOnly, 28, 32, 32 },
        { kPxToolbarDisplayModeIconOnly, 31, 32, 32 },
        { kPxToolbarDisplayModeIconOnly, 34, 34, 34 },
        { kPxToolbarDisplayModeIconAndLabel, 43, 43, 48 },
        { kPxToolbarDisplayModeIconAndLabel, 44, 48, 48 },
        { kPxToolbarDisplayModeIconAndLabel, 48, 48, 48 },
    };
    for (const WindowAttributes attributes : { WindowAttributes(0), WindowAttributes(kWindowPlasticAttribute) }) {
        // The second round creates another window in the same member, so the first one is disposed
        // of before that.
        if (fWindow != nullptr)
            DisposeWindow(fWindow);
        PxToolbarView* const view = ShowWideItems({ 30 }, attributes);
        auto* const item = dynamic_cast<PxToolbarItemView*>(view->GetSubViewAtIndex(0));
        ASSERT_NE(item, nullptr);
        // Gives the item an image of this height and answers the height the item view then needs.
        const auto heightWith = [&](size_t inImageHeight) {
            PxToolbarItemSetImage(PxToolbarView::GetItemForSubView(item), MakeImage(30, inImageHeight));
            PxSize minimum {};
            PxSize maximum {};
            item->GetSizeConstraints(&minimum, &maximum);
            return minimum.height;
        };
        for (const auto& row : rows) {
            PxToolbarSetDisplayMode(fToolbar, row.mode);
            // What the view adds to its image, found with an image 10 high. The insets and the
            // label differ between modes and looks, so this is measured for each row of the table.
            const float around = heightWith(10) - 10;
            // Checks that the chosen image really makes the item as high as the table says. If the
            // remainder were 10, a row of 27 would need an image 17 high.
            ASSERT_EQ(heightWith(size_t(row.item - around)), row.item);
            EXPECT_EQ(view->DetermineRowHeight(), attributes == 0 ? row.withBorder : row.withoutBorder)
                << row.item << (attributes == 0 ? " with" : " without") << " the border";
        }
    }
}

TEST_F(ToolbarViewTest, APaletteOfTenLaysOutFourColumnsInThreeRows)
{
    std::vector<std::string> identifiers;
    // Ten different identifiers, as equal ones would not be admitted twice. The fourth is the
    // widest: 52 plus 8 points of insets makes 60.
    for (int i = 0; i < 10; ++i)
        identifiers.push_back("wide." + std::to_string(i == 3 ? 52 : 30) + "." + std::to_string(i));
    // The window's own toolbar view starts empty; the palette is a second view of the same
    // toolbar.
    PxToolbarView* const window = ShowToolbar({});
    MakeWideItems();
    ControlRef paletteRef = nullptr;
    ASSERT_EQ(_PxToolbarViewCreate(fWindow, fToolbar, &paletteRef), noErr);
    // Must be a palette before the items are set, so that its views are laid out in a grid and not
    // in a row.
    SetViewData<Boolean>(paletteRef, kPxToolbarViewPaletteTag, true);
    const auto list = MakeMutableArray();
    for (const std::string& identifier : identifiers)
        KyArrayAppendValue(list, MakeString(identifier));
    PxToolbarSetItemsWithIdentifiers(fToolbar, list);
    PxToolbarView* const palette = PxToolbarView::FromRef(paletteRef);
    // Gives the palette room and makes it lay out its views.
    palette->SetFrame(PxRect { { 0, 0 }, { 300, 300 } });
    PxSize optimal {};
    palette->GetOptimalSize(&optimal, nullptr);
    // Columns share the width of the widest view: four of 60, three gaps of 1 and a margin of 8 on
    // both sides make 259.
    EXPECT_EQ(optimal.width, 4 * 60 + 3 + 16);
    // Views in one row share their y, so the number of distinct values is the number of rows. Ten
    // views in four columns make rows of 4, 4 and 2.
    std::set<float> rows;
    for (const PxRect& frame : FramesOf(palette)) {
        rows.insert(frame.origin.y);
    }
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_NE(window, nullptr);
}

TEST_F(ToolbarViewTest, SpacersAreAsLargeAsTheirPicturesInAPaletteAndFixedOrStretchableInARow)
{
    PxToolbarView* const row = ShowToolbar(
        { "orvel.plexa.toolbar.space", "orvel.plexa.toolbar.flexiblespace", "orvel.plexa.toolbar.separator" });
    ControlRef paletteRef = nullptr;
    // Both views show the same toolbar, so the same three items are measured as a row and as a
    // palette.
    ASSERT_EQ(_PxToolbarViewCreate(fWindow, fToolbar, &paletteRef), noErr);
    SetViewData<Boolean>(paletteRef, kPxToolbarViewPaletteTag, true);
    PxToolbarView* const palette = PxToolbarView::FromRef(paletteRef);
    palette->SetFrame(PxRect { { 0, 0 }, { 300, 300 } });
    PxSize optimal {};
    palette->GetOptimalSize(&optimal, nullptr);

    // The order is space, flexible space, separator. In a palette the two spaces have the fixed
    // size of their pictures. In a row the space stays 32 wide, the flexible one may grow from 1
    // to 1000, and the height of both is free. The separator is 12 wide in both and may grow in
    // height.
    const struct {
        PxToolbarView* view;
        PxSize minimum[3], maximum[3];
    } cases[] = {
        // The pictures are 32 by 32 and 48 by 32.
        { palette, { { 32, 32 }, { 48, 32 }, { 12, 5 } }, { { 32, 32 }, { 48, 32 }, { 12, 1000 } } },
        { row, { { 32, 1 }, { 1, 1 }, { 12, 5 } }, { { 32, 1000 }, { 1000, 1000 }, { 12, 1000 } } },
    };
    for (const auto& each : cases) {
        for (KyIndex index = 0; index < 3; ++index) {
            // The item view wraps the spacer, which is its first subview. The spacer's own limits
            // are wanted here, without the insets the item view adds.
            PxView* const spacer = each.view->GetSubViewAtIndex(index)->GetFirstSubview();
            ASSERT_NE(spacer, nullptr) << index;
            PxSize minimum {};
            PxSize maximum {};
            spacer->GetSizeConstraints(&minimum, &maximum);
            const std::string where = (each.view == palette ? "palette, " : "row, ") + std::to_string(index);
            EXPECT_EQ(minimum.width, each.minimum[index].width) << where;
            EXPECT_EQ(minimum.height, each.minimum[index].height) << where;
            EXPECT_EQ(maximum.width, each.maximum[index].width) << where;
            EXPECT_EQ(maximum.height, each.maximum[index].height) << where;
        }
    }
}

TEST_F(ToolbarViewTest, SpacersTakeClicksAndSpacesShowTheirOutlineOnlyWhileCustomising)
{
    PxToolbarView* const row = ShowToolbar({ "orvel.plexa.toolbar.space", "orvel.plexa.toolbar.separator" });
    PxView* const space = row->GetSubViewAtIndex(0)->GetFirstSubview();
    PxView* const separator = row->GetSubViewAtIndex(1)->GetFirstSubview();
    ASSERT_NE(space, nullptr);
    ASSERT_NE(separator, nullptr);
    // The feature bit says that clicks are ignored, so a view takes clicks when the bit is absent.
    const auto takesClicks = [](PxView* inView) { return (inView->GetFeatures() & kPxViewIgnoresClicks) == 0; };
    const Rect area = GlobalRectOf(space);
    // The place of the space before customising, when nothing of it is drawn.
    const std::vector<UInt32> plain = Desk::Pixels(area);
    EXPECT_FALSE(takesClicks(space));
    EXPECT_FALSE(takesClicks(separator));

    // Switches the view into customising directly, without the sheet. Clicks must then reach the
    // spacers, and a space shows an outline so that it can be seen.
    SetViewData<Boolean>(row->GetControlRef(), kPxToolbarViewConfiguringTag, true);
    fDesk.Run();
    EXPECT_TRUE(takesClicks(space));
    EXPECT_TRUE(takesClicks(separator));
    EXPECT_NE(Desk::Pixels(area), plain) << "the outline";

    SetViewData<Boolean>(row->GetControlRef(), kPxToolbarViewConfiguringTag, false);
    fDesk.Run();
    EXPECT_FALSE(takesClicks(space));
    EXPECT_FALSE(takesClicks(separator));
    // Leaving the mode must remove the outline completely, pixel for pixel.
    EXPECT_EQ(Desk::Pixels(area), plain);
}

TEST_F(ToolbarViewTest, ASeparatorDrawsADotEveryThreePixelsDownItsMiddleWithTheSlackSharedAboveAndBelow)
{
    PxToolbarView* const row = ShowToolbar({ "orvel.plexa.toolbar.separator" });
    PxView* const separator = row->GetSubViewAtIndex(0)->GetFirstSubview();
    ASSERT_NE(separator, nullptr);
    // The separator's height follows the row, so the expected dots are computed from its real size
    // on the screen.
    const Rect area = GlobalRectOf(separator);
    const int width = area.right - area.left, height = area.bottom - area.top;
    ASSERT_EQ(width, 12);
    // The line runs 2 pixels inside each end; its dots are 1 pixel long with 2 between them.
    const int length = height - 4;
    // One dot for each full step of 3 after the first. At a height of 43 the length is 39, which
    // gives 38 / 3 + 1 = 13 dots.
    const int dots = (length - 1) / 3 + 1;
    // Half of what the dots leave over, with an exact half rounded down. For a length of 39 the
    // dots span 37, so the slack is 1 and the first dot stands at 2 + 1 = 3. For a length of 38
    // one pixel is left and the slack is 0.
    const int slack = static_cast<int>(std::floor((length - ((dots - 1) * 3 + 1)) / 2.0 + 0.49));
    std::vector<int> expected;
    for (int dot = 0; dot < dots; ++dot)
        expected.push_back(2 + slack + dot * 3);
    const std::vector<UInt32> pixels = Desk::Pixels(area);
    // Column 6 is the middle, where the dots stand, and column 9 is empty background. Comparing
    // the two within a row copes with a background that changes from top to bottom.
    constexpr int kLine = 6, kBeside = 9;
    std::vector<int> drawn;
    for (int y = 0; y < height; ++y) {
        if (pixels[size_t(y * width + kLine)] != pixels[size_t(y * width + kBeside)])
            drawn.push_back(y);
    }
    EXPECT_EQ(drawn, expected) << "a separator " << height << " high";
}

TEST_F(ToolbarViewTest, SpacerViewsAreFinishedViewsThatHoldNothingInside)
{
    PxToolbarView* const row = ShowToolbar(
        { "orvel.plexa.toolbar.space", "orvel.plexa.toolbar.flexiblespace", "orvel.plexa.toolbar.separator" });
    const Rect bounds { 0, 0, 10, 10 };
    for (KyIndex index = 0; index < 3; ++index) {
        PxView* const spacer = row->GetSubViewAtIndex(index)->GetFirstSubview();
        ASSERT_NE(spacer, nullptr) << index;
        ControlRef pane = nullptr;
        // A new pane for each spacer, so that every attempt starts with a view that has not been
        // refused before.
        ASSERT_EQ(CreateUserPaneControl(fWindow, &bounds, 0, &pane), noErr);
        // The refusal comes from the view's own kind: a spacer is created without the ability to
        // hold subviews.
        EXPECT_EQ(PxViewAddSubview(spacer->GetControlRef(), pane), kNotEmbedderErr) << index;
    }
}

TEST_F(ToolbarViewTest, ASpaceWhoseItemGoesWithItsViewTakesItsHandlerOffTheItemFirst)
{
    PxToolbarView* const row =
        ShowToolbar({ "orvel.plexa.toolbar.space", "orvel.plexa.toolbar.flexiblespace", "orvel.plexa.toolbar.print" });
    // Counts all child views, not just the ordered ones, and is compared after two of the three
    // items have gone.
    const size_t views = row->CountSubviews();
    // Begins after the toolbar is shown, so the log holds what replacing the items reports and
    // nothing earlier.
    const ReportLog log;
    // A new set of items lets go of the old ones at once: their views hold the last references, and an item view
    // lets go of its item before its subviews go.
    PxToolbarSetItemsWithIdentifiers(fToolbar,
        Adopted(KyArrayCreate(nullptr, std::array<const void*, 1> { KYSTR("orvel.plexa.toolbar.print") }.data(), 1,
            &kKyTypeArrayCallBacks)));
    fDesk.Run();
    // Two views fewer: the print item is in the new set too, while the space and the flexible
    // space are gone.
    EXPECT_EQ(row->CountSubviews(), views - 2);
    // The streamed text reads the first report, which is there whenever the check fails; the test
    // library evaluates that text on failure alone.
    EXPECT_TRUE(log.Reports().empty()) << log.Reports().front().label << " " << log.Reports().front().text;
    EXPECT_EQ(IdentifiersOf(fToolbar), (std::vector<std::string> { "orvel.plexa.toolbar.print" }));
}

TEST_F(ToolbarViewTest, APlasticWindowHasTightMetrics)
{
    // The window is plastic from the start. In a standard window the same item would start at the
    // margin of 8.
    PxToolbarView* const view = ShowToolbar({ "wide.30" }, kPxToolbarAttrConfigurable, kWindowPlasticAttribute);
    MakeWideItems();
    PxToolbarSetItemsWithIdentifiers(fToolbar,
        Adopted(
            KyArrayCreate(nullptr, std::array<const void*, 1> { KYSTR("wide.30") }.data(), 1, &kKyTypeArrayCallBacks)));
    const std::vector<PxRect> frames = FramesOf(view);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].origin.x, 0);
}

TEST_F(ToolbarViewTest, TheStripGrowsAHiddenWindowAtOnceAndAShownOneOverItsTimeAndTheContentKeepsItsSize)
{
    Rect placed = kBounds;
    // Built by hand because the helper shows the window at once, and the first half of this test
    // needs it hidden.
    CreateNewWindow(kDocumentWindowClass,
        kWindowStandardHandlerAttribute | kWindowCompositingAttribute | kWindowToolbarButtonAttribute, &placed,
        &fWindow);
    fToolbar = MakeToolbar("strip.toolbar", kPxToolbarAttrConfigurable);
    AnswerIdentifiers(fToolbar, kPxToolbarEventDefaultIdentifiers, { "orvel.plexa.toolbar.print" });
    SetWindowToolbar(fWindow, fToolbar);
    const auto bounds = [&](WindowRegionCode inRegion) {
        Rect rect {};
        GetWindowBounds(fWindow, inRegion, &rect);
        return rect;
    };
    // The window before it has a strip; the positions below are compared with these.
    const Rect structure = bounds(kWindowStructureRgn), content = bounds(kWindowContentRgn);
    // Shown with a slide asked for, which a hidden window does without.
    EventTime start = GetCurrentEventTime();
    // A slide would last longer than the tenth of a second allowed next, so the short time shows
    // that there was none.
    ShowHideWindowToolbar(fWindow, true, true);
    EXPECT_LT(GetCurrentEventTime() - start, 0.1);
    PxToolbarView* const view = PxToolbarView::FromRef(_PxWindowGetToolbarView(fWindow));
    ASSERT_NE(view, nullptr);
    const auto strip = static_cast<SInt16>(view->GetFrame().size.height);
    ASSERT_GT(strip, 0);
    EXPECT_EQ(bounds(kWindowStructureRgn).top, structure.top);
    // The upper edge stays, and the window grows downwards by the height of the strip. The content
    // moves down by the same amount and keeps its own height.
    EXPECT_EQ(bounds(kWindowStructureRgn).bottom, structure.bottom + strip);
    EXPECT_EQ(bounds(kWindowContentRgn).top, content.top + strip);
    EXPECT_EQ(RectHeight(bounds(kWindowContentRgn)), RectHeight(content));

    ShowWindow(fWindow);
    fDesk.Run();
    // The expected duration grows with the logarithm of the strip's height. A strip 60 high would
    // take ln(1.6) * 181 / 428.57, about 0.2 seconds.
    const double slide = std::log1p(strip / 100.0) * 181 / 428.57144;
    // Hides the strip with a slide while the modifiers are held and answers how long the call
    // took. The call returns when the slide is over, so the clock around it measures the slide.
    const auto hideTakes = [&](DwSEventFlags inModifiers) {
        fDesk.Hold(inModifiers).Run();
        const EventTime begun = GetCurrentEventTime();
        ShowHideWindowToolbar(fWindow, false, true);
        const EventTime taken = GetCurrentEventTime() - begun;
        EXPECT_EQ(bounds(kWindowStructureRgn).bottom, structure.bottom) << inModifiers;
        EXPECT_EQ(RectHeight(bounds(kWindowContentRgn)), RectHeight(content)) << inModifiers;
        // Brings the strip back without a slide, so that the next measurement starts from the same
        // window, and the line below lets go of the modifiers.
        ShowHideWindowToolbar(fWindow, true, false);
        fDesk.Hold(0).Run();
        return taken;
    };
    const EventTime plain = hideTakes(0);
    // The slide may take longer than computed but not twice as long, which leaves room for a slow
    // machine and still tells it from the slowed one.
    EXPECT_GE(plain, slide);
    EXPECT_LT(plain, 2 * slide);
    // Holding shift stretches the same slide at least tenfold.
    EXPECT_GE(hideTakes(kDwSFlagShift), 10 * slide) << "the shift key slows the slide down";
}

TEST_F(ToolbarViewTest, ASwitchOfModeAndSizeTogetherResizesTheWindowOnce)
{
    ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" });
    PxToolbarView* const view = PxToolbarView::FromRef(_PxWindowGetToolbarView(fWindow));
    ASSERT_NE(view, nullptr);
    int changes = 0;
    const EventTypeSpec type { kEventClassWindow, kEventWindowBoundsChanged };
    EventHandlerRef handler = nullptr;
    InstallEventHandler(
        GetWindowEventTarget(fWindow),
        [](EventHandlerCallRef, EventRef, void* ioCount) -> OSStatus {
            // Counts and passes the event on, so that the window still handles its change of
            // bounds as usual.
            ++*static_cast<int*>(ioCount);
            return eventNotHandledErr;
        },
        1, &type, &changes, &handler);
    // A command-click of the toolbar button goes on to the next size, or from the small size to the next display
    // mode in the normal size.
    const auto switchMode = [&] {
        // Reset for each switch, so that the answer is the number of changes this one switch
        // caused.
        changes = 0;
        const float before = view->GetFrame().size.height;
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassWindow, kEventWindowToolbarSwitchMode, 0, 0, &event);
        const UInt32 modifiers = cmdKey;
        // Without the command key in the event the toolbar button's click would not mean a change
        // of size.
        SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof(modifiers), &modifiers);
        SendEventToEventTarget(event, GetWindowEventTarget(fWindow));
        ReleaseEvent(event);
        // The count would say nothing if the height had stayed the same, as the window would then
        // have no reason to resize.
        EXPECT_NE(view->GetFrame().size.height, before) << "each switch here changes the height";
        return changes;
    };
    EXPECT_EQ(switchMode(), 1) << "to the small size";
    // Mode and size both change here. A single change of bounds shows that the window waits for
    // both before it resizes.
    EXPECT_EQ(switchMode(), 1) << "to the next mode and the normal size";
    // The handler points at the local counter, so it has to go before the counter does.
    RemoveEventHandler(handler);
}

TEST_F(ToolbarViewTest, AWindowThatChangesItsLookSizesItsToolbarAsOneMadeWithThatLook)
{
    // An empty toolbar is its minimum height: 18, one more with the border line, one less without it in a window
    // of tight metrics.
    PxToolbarView* const view = ShowToolbar({});
    // The toolbar stays empty, so its best height is the minimum for the look and contains nothing
    // of any item.
    const auto height = [&] {
        PxSize optimal {};
        view->GetOptimalSize(&optimal, nullptr);
        return optimal.height;
    };
    EXPECT_EQ(height(), 19);
    // The arguments are the bits to set and the bits to clear. The same view must follow both
    // changes without being made again.
    ChangeWindowAttributes(fWindow, kWindowPlasticAttribute, 0);
    EXPECT_EQ(height(), 17) << "plastic";
    ChangeWindowAttributes(fWindow, 0, kWindowPlasticAttribute);
    EXPECT_EQ(height(), 19) << "standard again";
}

TEST_F(ToolbarViewTest, AForeignDragRestingOverTheToolbarForASecondTurnsOnCustomisingUntilItLeaves)
{
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" });
    const Point item = CenterOf(view->GetSubViewAtIndex(1));
    // In line with the items and 200 to the right of the last, where the row is empty. Both
    // resting places must behave alike.
    const Point space { item.v, short(item.h + 200) };
    // Pressed outside the window, where no view tracks the press before the drag begins.
    const Point below { item.v, short(kBounds.right + 40) };
    const auto track = [&](const std::function<void(Desk&)>& inScript) { TrackForeignDrag(below, inScript); };

    for (const Point rest : { item, space }) {
        // The flags start at the opposite of what is expected, so a step of the script that did
        // not run makes the test fail.
        bool early = true;
        bool rested = false;
        bool left = true;
        track([&](Desk& ioDesk) {
            // The small move starts the drag outside the window. After 0.8 seconds over the
            // toolbar customising must not have begun, after 1.2 it must have, and leaving must
            // end it.
            ioDesk.MoveTo(Point { below.v, short(below.h - 10) })
                .MoveTo(rest)
                .Wait(0.8)
                .Then([&] { early = view->IsConfiguring(); })
                .Wait(0.4)
                .Then([&] { rested = view->IsConfiguring(); })
                .MoveTo(below)
                .Wait(0.2)
                .Then([&] { left = view->IsConfiguring(); })
                .Release();
        });
        EXPECT_FALSE(early) << rest.h;
        EXPECT_TRUE(rested) << rest.h;
        EXPECT_FALSE(left) << rest.h;
    }

    // A drag that keeps moving never rests.
    bool moving = false;
    track([&](Desk& ioDesk) {
        ioDesk.MoveTo(item);
        // The mouse is over the toolbar for 1.8 seconds in all, but moves 4 points after each 0.3,
        // so no pause comes near a second.
        for (short step = 1; step <= 6; ++step)
            ioDesk.Wait(0.3).MoveTo(Point { item.v, short(item.h + 4 * step) });
        ioDesk.Then([&] { moving = view->IsConfiguring(); }).MoveTo(below).Release();
    });
    EXPECT_FALSE(moving);
    EXPECT_FALSE(view->IsConfiguring());
}

TEST_F(ToolbarViewTest, AForeignDropThatTheToolbarMakesNothingOfIsRefused)
{
    // Dropped while it waits for customising, and dropped once customising began but the delegate made no item.
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print" });
    const Point item = CenterOf(view->GetSubViewAtIndex(0));
    const Point space { item.v, short(item.h + 200) };
    const Point below { item.v, short(kBounds.right + 40) };
    // A drop after 0.2 seconds comes before customising begins; one after 1.5 seconds comes while
    // it is on.
    for (const double rest : { 0.2, 1.5 }) {
        const OSErr result = TrackForeignDrag(below, [&](Desk& ioDesk) {
            ioDesk.MoveTo(Point { below.v, short(below.h - 10) }).MoveTo(space).Wait(rest).Release();
        });
        // The refusal must reach whoever started the drag as a failed result, and the toolbar must
        // be left neither customising nor changed.
        EXPECT_NE(result, noErr) << "rested " << rest << " s";
        EXPECT_FALSE(view->IsConfiguring());
    }
    EXPECT_EQ(IdentifiersOf(fToolbar), (std::vector<std::string> { "orvel.plexa.toolbar.print" }));
}

// A drag over an item view is offered to its item: one that would accept it hilites the view while the drag is over
// it and takes the drop; one that would not leaves the view as it was and the drop is refused.
TEST_F(ToolbarViewTest, ADragOverAnItemIsOfferedToTheItemWhichTakesTheDropOrRefusesIt)
{
    // Made without the attribute that allows customising, so that a drag resting on an item is the
    // item's affair alone.
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" }, 0);
    PxView* const taker = view->GetSubViewAtIndex(0);
    PxView* const refuser = view->GetSubViewAtIndex(1);
    const PxToolbarItemRef takerItem = PxToolbarView::GetItemForSubView(taker);
    // Saying yes here lets the drag highlight the view and decides that the drop is offered. The
    // other item has no such handler and stands for one that refuses.
    Listen(takerItem, { { kEventClassToolbarItem, kPxToolbarItemEventWouldAcceptDrop } }, [](EventRef inEvent) {
        const Boolean accepts = true;
        return OSStatus(SetEventParameter(inEvent, kEventParamResult, typeBoolean, sizeof(accepts), &accepts));
    });
    int received = 0;
    // The drop itself is a second event; its count shows that the item got it once and just after
    // accepting.
    Listen(takerItem, { { kEventClassToolbarItem, kPxToolbarItemEventAcceptDrop } }, [&](EventRef) {
        ++received;
        return OSStatus(noErr);
    });
    const Point below { CenterOf(taker).v, short(kBounds.right + 40) };
    const struct {
        PxView* view;
        ControlPartCode hiliteOver;
        bool taken;
    } cases[] = { { taker, kPxToolbarViewPart, true }, { refuser, kControlNoPart, false } };
    for (const auto& c : cases) {
        // Starts at a value that is neither of the expected parts, so an unread highlight would
        // show.
        ControlPartCode hilite = -1;
        received = 0;
        const OSErr result = TrackForeignDrag(below, [&](Desk& ioDesk) {
            ioDesk.MoveTo(Point { below.v, short(below.h - 10) })
                .MoveTo(CenterOf(c.view))
                .Wait(0.2)
                .Then([&] { hilite = GetControlHilite(c.view->GetControlRef()); })
                .Release();
        });
        EXPECT_EQ(hilite, c.hiliteOver) << c.taken;
        EXPECT_EQ(result == noErr, c.taken);
        EXPECT_EQ(received, c.taken ? 1 : 0);
        // The highlight belongs to the drag hovering over the view and must be gone after the
        // drop, whether it was taken or refused.
        EXPECT_EQ(GetControlHilite(c.view->GetControlRef()), kControlNoPart) << "after the drop";
    }
}

TEST_F(ToolbarViewTest, ACommandDragOutOfTheToolbarRemovesTheItemWithAPoof)
{
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" });
    const Point start = CenterOf(view->GetSubViewAtIndex(0));
    // Only the growth of the count is compared, since earlier sounds may be in it already.
    const UInt32 sounds = GetSystemSoundCount(15);
    // The first move turns the press into a drag and the second takes it well below the toolbar.
    // The command key is let go at the end so that it does not affect the next script.
    fDesk.Hold(kDwSFlagCommand)
        .Press(start)
        .MoveTo(Point { short(start.v + 20), short(start.h + 20) })
        .MoveTo(Point { short(start.v + 200), short(start.h + 40) })
        .Release()
        .Hold(0)
        .Run();
    EXPECT_EQ(IdentifiersOf(fToolbar), (std::vector<std::string> { "orvel.plexa.toolbar.fonts" }));
    EXPECT_EQ(GetSystemSoundCount(15), sounds + 1);

    // An item that may not be removed stays where it was.
    PxToolbarItemChangeAttributes(
        PxToolbarView::GetItemForSubView(view->GetSubViewAtIndex(0)), kPxToolbarItemAttrNotRemovable, 0);
    const Point fonts = CenterOf(view->GetSubViewAtIndex(0));
    fDesk.Hold(kDwSFlagCommand)
        .Press(fonts)
        .MoveTo(Point { short(fonts.v + 20), short(fonts.h + 20) })
        .MoveTo(Point { short(fonts.v + 200), short(fonts.h + 40) })
        .Release()
        .Hold(0)
        .Run();
    EXPECT_EQ(IdentifiersOf(fToolbar), (std::vector<std::string> { "orvel.plexa.toolbar.fonts" }));
    EXPECT_TRUE(view->GetSubViewAtIndex(0)->IsVisible());
    // No further sound was played, so the second drag ended without a poof.
    EXPECT_EQ(GetSystemSoundCount(15), sounds + 1);
}

TEST_F(ToolbarViewTest, ThePoofShowsOneFrameOfItsStripCentredOnThePointAndLeavesNoWindow)
{
    constexpr SInt16 kFrames = 5;
    const auto strip = Adopted(PlexkitGetFrameworkImage(KYSTR("ToolbarPoof"), KYSTR("png")));
    ASSERT_NE(strip, nullptr);
    // The strip holds five frames side by side, so one frame is a fifth of its width and has its
    // full height.
    const auto frameWidth = static_cast<SInt16>(DwImageGetWidth(strip) / kFrames);
    const auto height = static_cast<SInt16>(DwImageGetHeight(strip));
    constexpr Point kCenter { 300, 400 };
    std::vector<Rect> seen;
    // Queued before the poof starts, because the call does not return until the animation is over;
    // the desk plays the step meanwhile.
    fDesk.Wait(0.1).Then([&] {
        if (const WindowRef poof = GetFrontWindowOfClass(kOverlayWindowClass, true)) {
            Rect bounds {};
            GetWindowBounds(poof, kWindowContentRgn, &bounds);
            seen.push_back(bounds);
        }
    });
    fDesk.Run([&] { _PxToolbarPoof(kCenter); });
    // Half the frame is subtracted in whole pixels, and the far edges are then found by adding the
    // full size, so an odd size does not lose a pixel.
    const SInt16 top = kCenter.v - height / 2, left = kCenter.h - frameWidth / 2;
    const Rect expected { top, left, SInt16(top + height), SInt16(left + frameWidth) };
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(EqualRect(&seen.front(), &expected))
        << seen.front().left << "," << seen.front().top << " " << seen.front().right << "," << seen.front().bottom;
    // Asks for hidden windows too, so the overlay must really be gone and not merely out of sight.
    EXPECT_EQ(GetFrontWindowOfClass(kOverlayWindowClass, false), nullptr);
}

TEST_F(ToolbarViewTest, ACommandClickThatDoesNotMoveIsAnOrdinaryClickOnTheItem)
{
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" });
    int performed = 0;
    Listen(PxToolbarView::GetItemForSubView(view->GetSubViewAtIndex(0)),
        { { kEventClassToolbarItem, kPxToolbarItemEventPerformAction } }, [&](EventRef) {
            ++performed;
            return OSStatus(noErr);
        });
    // The command key is what starts a drag of an item, but without any movement the press and
    // release remain a click.
    fDesk.Hold(kDwSFlagCommand).Press(CenterOf(view->GetSubViewAtIndex(0))).Release().Hold(0).Run();
    EXPECT_EQ(performed, 1);
    EXPECT_FALSE(view->IsConfiguring());
    EXPECT_EQ(IdentifiersOf(fToolbar),
        (std::vector<std::string> { "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" }));
    // Had the press been taken for a drag, the item's view would have been hidden and possibly
    // left so.
    EXPECT_TRUE(view->GetSubViewAtIndex(0)->IsVisible());
}

TEST_F(ToolbarViewTest, ACommandDragWithinTheToolbarMovesTheItem)
{
    PxToolbarView* const view =
        ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.customize" });
    const Point start = CenterOf(view->GetSubViewAtIndex(0));
    const Point end = CenterOf(view->GetSubViewAtIndex(2));
    // The small move starts the drag. The next one passes the middle of the last item, and the
    // pauses let the other views finish sliding before the position is judged again and the item
    // dropped.
    fDesk.Hold(kDwSFlagCommand)
        .Press(start)
        .MoveTo(Point { start.v, short(start.h + 10) })
        .MoveTo(Point { end.v, short(end.h + 10) })
        .Wait(0.5)
        .MoveTo(Point { end.v, short(end.h + 12) })
        .Wait(0.5)
        .Release()
        .Hold(0)
        .Run();
    EXPECT_EQ(IdentifiersOf(fToolbar),
        (std::vector<std::string> {
            "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.customize", "orvel.plexa.toolbar.print" }));
}

TEST_F(ToolbarViewTest, AnAnchoredItemStaysAndNothingIsPutBeforeItByItsCentre)
{
    PxToolbarView* const view =
        ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.customize" });
    // Anchors the first item at the left. It must not be moved itself, and no other item may be
    // put before it.
    PxToolbarItemChangeAttributes(
        PxToolbarView::GetItemForSubView(view->GetSubViewAtIndex(0)), kPxToolbarItemAttrAnchoredLeft, 0);
    // The same gesture for both halves of the test: a small move to start, a rest over the target,
    // a nudge of 2 points and another rest before the release.
    const auto drag = [&](Point inStart, Point inEnd) {
        fDesk.Hold(kDwSFlagCommand)
            .Press(inStart)
            .MoveTo(Point { inStart.v, short(inStart.h + 10) })
            .MoveTo(inEnd)
            .Wait(0.5)
            .MoveTo(Point { inEnd.v, short(inEnd.h + 2) })
            .Wait(0.5)
            .Release()
            .Hold(0)
            .Run();
    };
    // Tries to take the anchored item to the end. The order stays and the view is visible again
    // afterwards.
    drag(CenterOf(view->GetSubViewAtIndex(0)), CenterOf(view->GetSubViewAtIndex(2)));
    EXPECT_EQ(IdentifiersOf(fToolbar),
        (std::vector<std::string> {
            "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.customize" }));
    EXPECT_TRUE(view->GetSubViewAtIndex(0)->IsVisible());

    Point leftOfAnchored = CenterOf(view->GetSubViewAtIndex(0));
    // Two points inside the left edge of the anchored item, where an ordinary item would give way.
    // The dragged item lands directly after it instead.
    leftOfAnchored.h =
        static_cast<SInt16>(leftOfAnchored.h - view->GetSubViewAtIndex(0)->GetFrame().size.width / 2 + 2);
    drag(CenterOf(view->GetSubViewAtIndex(2)), leftOfAnchored);
    EXPECT_EQ(IdentifiersOf(fToolbar),
        (std::vector<std::string> {
            "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.customize", "orvel.plexa.toolbar.fonts" }));
}

TEST_F(ToolbarViewTest, TheDraggedItemsPictureStartsWhereTheItemStoodAndFollowsTheMouse)
{
    PxToolbarView* const view =
        ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.customize" });
    PxView* const last = view->GetSubViewAtIndex(2);
    const Point start = CenterOf(last);
    // Far enough from the press to tell a picture that follows the mouse from one that stays, or
    // that jumps to centre itself on the mouse.
    const Point moved { short(start.v + 40), short(start.h + 10) };
    PxRect frame = last->GetFrame();
    // The frame of an item view is in the toolbar's coordinates, so the toolbar view converts it
    // to the window's. It is read before the drag, when the item still stands there.
    view->ConvertRectToView(frame, nullptr);
    Rect structure {};
    GetWindowBounds(fWindow, kWindowStructureRgn, &structure);
    DwRect picture {};
    fDesk.Hold(kDwSFlagCommand)
        .Press(start)
        .MoveTo(Point { short(start.v + 20), short(start.h + 5) })
        .MoveTo(moved)
        .Then([&] { DwSGetWindowBounds(DwSMainConnectionID(), VantorGetImageWindow(), &picture); })
        .Release()
        .Hold(0)
        .Run();
    // The picture may reach a little past the view for its shadow or ring; it does not start anywhere else.
    constexpr float kOverhang = 4;
    // The place of the item plus the distance the mouse has moved since the press.
    EXPECT_NEAR(picture.origin.x, structure.left + frame.origin.x + (moved.h - start.h), kOverhang);
    EXPECT_NEAR(picture.origin.y, structure.top + frame.origin.y + (moved.v - start.v), kOverhang);
}

TEST_F(ToolbarViewTest, InLabelOnlyModeAnItemsMenuPopsUpJustBelowTheItem)
{
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.print" });
    PxToolbarSetDisplayMode(fToolbar, kPxToolbarDisplayModeLabelOnly);
    fDesk.Run();
    PxView* const print = view->GetSubViewAtIndex(1);
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(0, 0, &menu), noErr);
    const auto held = Adopted(menu);
    AppendMenuItemTextWithKyString(menu, KYSTR("Draft"), 0, 0, nullptr);
    // With a menu set, a click on the item in label-only mode opens it instead of performing an
    // action.
    PxToolbarItemSetMenu(PxToolbarView::GetItemForSubView(print), menu);

    PxRect frame = print->GetFrame();
    view->ConvertRectToView(frame, nullptr);
    Rect structure {};
    GetWindowBounds(fWindow, kWindowStructureRgn, &structure);
    MenuTrackingData tracking {};
    // The data of the open menu are read in the middle of the script, since they exist just while
    // it is tracked. Escape then closes it, without which the run would not end.
    fDesk.Press(CenterOf(print))
        .Release()
        .Wait(0.3)
        .Then([&] { GetMenuTrackingData(menu, &tracking); })
        .Key(kVirtualKeyEscape)
        .Run();
    constexpr int kBelow = 5;
    // The menu's first entry starts 5 below the lower edge of the item and is aligned with its
    // left edge.
    EXPECT_EQ(tracking.itemRect.top, structure.top + int(DwRectGetMaxY(frame)) + kBelow);
    EXPECT_EQ(tracking.itemRect.left, structure.left + int(frame.origin.x));
}

// A highlight that ends, as the menu closes or the press becomes a drag, takes only itself away: a view made inactive
// or disabled meanwhile, or before, stays so.
TEST_F(ToolbarViewTest, AnItemOrTheChevronMadeInactiveOrDisabledWhileItsMenuIsUpStaysSo)
{
    PxToolbarView* const view = ShowWideItems({ 100, 101, 102 });
    PxRect frame = view->GetFrame();
    // Narrow enough that the second and third items go to the chevron, which then has a menu to
    // show.
    frame.size.width = 150;
    view->SetFrame(frame);
    fDesk.Run();
    const PxToolbarItemRef first = PxToolbarView::GetItemForSubView(view->GetSubViewAtIndex(0));
    PxToolbarItemSetLabel(first, KYSTR("First"));
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(0, 0, &menu), noErr);
    const auto held = Adopted(menu);
    AppendMenuItemTextWithKyString(menu, KYSTR("Draft"), 0, 0, nullptr);
    // The first item stays in the row and gets a menu of its own, which serves the second half of
    // the test.
    PxToolbarItemSetMenu(first, menu);
    const auto pressEach = [&](PxView* inPressed, const char* inWhat) {
        const ControlRef control = inPressed->GetControlRef();
        // For each kind of change: open the menu by a click, change the view while it is up, and
        // close it with Escape.
        for (const ViewStateChange& state : kViewStateChanges) {
            fDesk.Press(CenterOf(inPressed))
                .Release()
                .Wait(0.3)
                .Then([&] { state.change(control); })
                .Key(kVirtualKeyEscape)
                .Run();
            // The view must not have become active or enabled again when the highlight was taken
            // away.
            EXPECT_FALSE(state.holds(control)) << state.name << ", " << inWhat;
            // Puts the view back so that the next change starts from an ordinary one; the
            // highlight is checked after that, when nothing else covers it.
            state.restore(control);
            fDesk.Run();
            EXPECT_EQ(GetControlHilite(control), kControlNoPart) << "the highlight went with the menu, " << inWhat;
        }
    };

    PxView* const chevron = ChevronOf(view);
    ASSERT_NE(chevron, nullptr);
    ASSERT_TRUE(chevron->IsVisible());
    pressEach(chevron, "chevron");
    // In label-only mode an item with a menu shows it when pressed.
    PxToolbarSetDisplayMode(fToolbar, kPxToolbarDisplayModeLabelOnly);
    fDesk.Run();
    pressEach(view->GetSubViewAtIndex(0), "item");
}

// A click on an item that the toolbar calls selectable selects it in the window, and the one selected before is
// selected no more; a click on any other item leaves the selection alone.
TEST_F(ToolbarViewTest, AClickSelectsASelectableItemInTheWindowOnly)
{
    PxToolbarView* const view =
        ShowToolbar({ "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.customize" });
    // Names two of the three items as selectable. The customise item is left out and serves as the
    // one that takes no selection.
    AnswerIdentifiers(
        fToolbar, kPxToolbarEventSelectableIdentifiers, { "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.print" });
    // Asks for the selection in this window, which is where a click sets it.
    const auto selected = [&] {
        PxToolbarItemRef item = nullptr;
        PxToolbarGetSelectedItemInWindow(fToolbar, fWindow, &item);
        return item;
    };
    // Answers the item that was clicked, so that it can be compared with the selection directly.
    const auto click = [&](KyIndex inIndex) {
        fDesk.Press(CenterOf(view->GetSubViewAtIndex(inIndex))).Release().Run();
        return PxToolbarView::GetItemForSubView(view->GetSubViewAtIndex(inIndex));
    };

    const PxToolbarItemRef fonts = click(0);
    EXPECT_EQ(selected(), fonts);
    const PxToolbarItemRef print = click(1);
    EXPECT_EQ(selected(), print);
    OptionBits attributes = 0;
    PxToolbarItemGetAttributesInWindow(fonts, fWindow, nullptr, &attributes);
    EXPECT_EQ(attributes & kPxToolbarItemAttrSelected, 0u) << "the earlier selection is cleared";
    // The click is still carried out as the item's action; it just leaves the print item selected.
    click(2);
    EXPECT_EQ(selected(), print) << "an item that is not selectable takes no selection";
    // That item opens the customisation sheet, which holds on to its parent window until it is closed.
    CloseSheet(GetFrontWindowOfClass(kSheetWindowClass, true));
}

// The press of accessibility is carried out only when it comes queued; an item with a menu is a menu button.
TEST_F(ToolbarViewTest, AnItemViewIsPressedByAccessibilityOnlyWhenQueued)
{
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print" });
    auto* const print = dynamic_cast<PxToolbarItemView*>(view->GetSubViewAtIndex(0));
    ASSERT_NE(print, nullptr);
    int performed = 0;
    Listen(PxToolbarView::GetItemForSubView(print), { { kEventClassToolbarItem, kPxToolbarItemEventPerformAction } },
        [&](EventRef) {
            ++performed;
            return OSStatus(noErr);
        });
    // Called directly, the press is put off with an error that asks for it to be sent again from
    // the queue, and the action is not performed.
    EXPECT_EQ(print->PerformAccessibleActionSelf(0, KYSTR("AXPress"), kAXActionPress, false),
        eventDeferAccessibilityEventErr);
    EXPECT_EQ(performed, 0);
    // The same call marked as queued is accepted. The action is counted after the desk has run.
    EXPECT_EQ(print->PerformAccessibleActionSelf(0, KYSTR("AXPress"), kAXActionPress, true), noErr);
    fDesk.Run();
    EXPECT_EQ(performed, 1);

    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(0, 0, &menu), noErr);
    const auto held = Adopted(menu);
    // An empty menu is enough: having one at all changes the role from a button to a menu button.
    PxToolbarItemSetMenu(PxToolbarView::GetItemForSubView(print), menu);
    EXPECT_TRUE(KyEqual(print->GetAccessibleRoleSelf(0), KYSTR("AXMenuButton")));
}

// A disabled label makes an item with a custom view one that cannot be pressed: a click on its label does nothing and
// accessibility offers no press; without a custom view the attribute changes nothing of that.
TEST_F(ToolbarViewTest, ADisabledLabelKeepsAnItemWithACustomViewFromBeingPressed)
{
    PxToolbarView* const view = ShowToolbar({});
    std::map<std::string, int> performed;
    // The toolbar's handler builds each item from its name: "disabled" gives it a disabled label,
    // "pane" a custom view. It attaches further handlers to the new item while it runs, and these
    // live as long as the fixture.
    Listen(fToolbar, { { kEventClassToolbar, kPxToolbarEventCreateItem } }, [this, &performed](EventRef inEvent) {
        KyStringRef identifier = nullptr;
        GetEventParameter(inEvent, kEventParamToolbarItemIdentifier, typeKyStringRef, nullptr, sizeof(identifier),
            nullptr, &identifier);
        const std::string name = ToStdString(identifier);
        PxToolbarItemRef item = nullptr;
        PxToolbarItemCreate(identifier,
            name.find("disabled") != std::string::npos ? OptionBits(kPxToolbarItemAttrLabelDisabled) : 0, &item);
        PxToolbarItemSetLabel(item, identifier);
        // The name is copied into this handler, since the one outside is gone when a click
        // arrives. The counters belong to the test and are shared by reference.
        Listen(reinterpret_cast<PxObjectRef>(item), { { kEventClassToolbarItem, kPxToolbarItemEventPerformAction } },
            [name, &performed](EventRef) {
                ++performed[name];
                return OSStatus(noErr);
            });
        if (name.find("pane") != std::string::npos) {
            Listen(reinterpret_cast<PxObjectRef>(item),
                { { kEventClassToolbarItem, kPxToolbarItemEventCreateCustomView } }, [this](EventRef inCreate) {
                    const Rect bounds { 0, 0, 20, 60 };
                    ControlRef pane = nullptr;
                    CreateUserPaneControl(fWindow, &bounds, 0, &pane);
                    return OSStatus(
                        SetEventParameter(inCreate, kEventParamControlRef, typeControlRef, sizeof(pane), &pane));
                });
        }
        return OSStatus(SetEventParameter(inEvent, kEventParamToolbarItem, typePxToolbarItemRef, sizeof(item), &item));
    });
    // Just the combination of a custom view and a disabled label cannot be pressed; each of the
    // two alone changes nothing.
    const struct {
        const char* identifier;
        bool pressable;
    } cases[] = { { "pane.disabled", false }, { "pane.enabled", true }, { "plain.disabled", true } };
    const auto list = MakeMutableArray();
    for (const auto& c : cases)
        KyArrayAppendValue(list, MakeString(c.identifier));
    // The items are made in the order of the cases, so one index serves for the case and for its
    // view.
    PxToolbarSetItemsWithIdentifiers(fToolbar, list);
    fDesk.Run();
    for (KyIndex i = 0; i < KyIndex(std::size(cases)); ++i) {
        const auto& c = cases[i];
        auto* const itemView = dynamic_cast<PxToolbarItemView*>(view->GetSubViewAtIndex(i));
        ASSERT_NE(itemView, nullptr) << c.identifier;
        // The label runs along the bottom of the item view, below its custom view.
        PxRect frame = itemView->GetFrame();
        view->ConvertRectToView(frame, nullptr);
        Rect structure {};
        GetWindowBounds(fWindow, kWindowStructureRgn, &structure);
        // Three pixels above the lower edge of the item view, which is inside the label and clear
        // of the custom view.
        const Point label { SInt16(structure.top + DwRectGetMaxY(frame) - 3),
            SInt16(structure.left + DwRectGetMidX(frame)) };
        fDesk.Press(label).Release().Run();
        EXPECT_EQ(performed[c.identifier], c.pressable ? 1 : 0) << c.identifier;

        // An item with a custom view is a group whose label is element 1, and the press belongs to
        // that. An item without one is itself the button, element 0.
        const UInt64 pressableElement = std::string(c.identifier).rfind("pane", 0) == 0 ? 1 : 0;
        const auto names = MakeMutableArray();
        itemView->GetAllAccessibleActionNamesSelf(pressableElement, names);
        // What accessibility offers must agree with what a click on the label did.
        EXPECT_EQ(KyArrayContainsValue(names, WholeRange(names), KYSTR("AXPress")), c.pressable) << c.identifier;
    }
}

// In label-only mode a custom view that says it draws in the label area is shown in the label's place; any other
// custom view is hidden there, and its item shows its label.
TEST_F(ToolbarViewTest, InLabelOnlyModeOnlyACustomViewThatDrawsInTheLabelAreaIsShown)
{
    PxToolbarView* const view = ShowToolbar({});
    std::map<std::string, ControlRef> panes;
    Listen(fToolbar, { { kEventClassToolbar, kPxToolbarEventCreateItem } }, [this, &panes](EventRef inEvent) {
        KyStringRef identifier = nullptr;
        GetEventParameter(inEvent, kEventParamToolbarItemIdentifier, typeKyStringRef, nullptr, sizeof(identifier),
            nullptr, &identifier);
        const std::string name = ToStdString(identifier);
        PxToolbarItemRef item = nullptr;
        PxToolbarItemCreate(identifier, 0, &item);
        PxToolbarItemSetLabel(item, identifier);
        Listen(reinterpret_cast<PxObjectRef>(item), { { kEventClassToolbarItem, kPxToolbarItemEventCreateCustomView } },
            [this, name, &panes](EventRef inCreate) {
                const Rect bounds { 0, 0, 20, 60 };
                ControlRef pane = nullptr;
                CreateUserPaneControl(fWindow, &bounds, 0, &pane);
                panes[name] = pane;
                // The pane itself is asked whether it draws in the label area. This one says yes;
                // the other has no such handler, which counts as no.
                if (name == "in.label")
                    Listen(reinterpret_cast<PxObjectRef>(pane), { { kEventClassToolbarItem, 1 } }, [](EventRef inAsk) {
                        const Boolean yes = true;
                        return OSStatus(SetEventParameter(inAsk, kEventParamResult, typeBoolean, sizeof(yes), &yes));
                    });
                return OSStatus(
                    SetEventParameter(inCreate, kEventParamControlRef, typeControlRef, sizeof(pane), &pane));
            });
        return OSStatus(SetEventParameter(inEvent, kEventParamToolbarItem, typePxToolbarItemRef, sizeof(item), &item));
    });
    const auto list = MakeMutableArray();
    KyArrayAppendValue(list, KYSTR("in.label"));
    KyArrayAppendValue(list, KYSTR("beside.label"));
    PxToolbarSetItemsWithIdentifiers(fToolbar, list);
    PxToolbarSetDisplayMode(fToolbar, kPxToolbarDisplayModeLabelOnly);
    fDesk.Run();
    // Both custom views must have been created by now, or the lookups by name below would add null
    // entries to the map.
    ASSERT_EQ(panes.size(), 2u);
    auto* const inLabel = dynamic_cast<PxToolbarItemView*>(view->GetSubViewAtIndex(0));
    auto* const besideLabel = dynamic_cast<PxToolbarItemView*>(view->GetSubViewAtIndex(1));
    ASSERT_TRUE(inLabel != nullptr && besideLabel != nullptr);
    for (PxToolbarItemView* const item : { inLabel, besideLabel }) {
        // Asks for the custom view and the layout directly, so that the checks do not depend on
        // the views having been drawn.
        item->LoadCustomViewIfNecessary();
        item->LayoutIfNecessary();
    }
    EXPECT_TRUE(inLabel->CustomViewDrawsInLabelArea());
    EXPECT_FALSE(besideLabel->CustomViewDrawsInLabelArea());
    // A custom view counts as the icon here: the one drawing in the label area is shown and
    // replaces the label. The other is the reverse, its label drawn and its view hidden.
    EXPECT_FALSE(inLabel->ShouldDrawLabel(kPxToolbarDisplayModeLabelOnly));
    EXPECT_TRUE(inLabel->ShouldDrawIcon(kPxToolbarDisplayModeLabelOnly));
    EXPECT_TRUE(IsControlVisible(panes["in.label"]));
    EXPECT_TRUE(besideLabel->ShouldDrawLabel(kPxToolbarDisplayModeLabelOnly));
    EXPECT_FALSE(besideLabel->ShouldDrawIcon(kPxToolbarDisplayModeLabelOnly));
    EXPECT_FALSE(IsControlVisible(panes["beside.label"]));

    // The view in the label's place takes the custom view's size, with the insets of label-only mode.
    PxSize paneMinimum {};
    PxSize paneMaximum {};
    PxViewGetSizeConstraints(reinterpret_cast<PxViewRef>(panes["in.label"]), &paneMinimum, &paneMaximum);
    PxSize minimum {};
    PxSize maximum {};
    inLabel->GetSizeConstraints(&minimum, &maximum);
    // The pane's own minimum plus 2 in width, and plus 3 above and 4 below, the insets of a
    // standard window in label-only mode.
    EXPECT_EQ(minimum.width, paneMinimum.width + 2);
    EXPECT_EQ(minimum.height, paneMinimum.height + 3 + 4);

    PxToolbarSetDisplayMode(fToolbar, kPxToolbarDisplayModeIconAndLabel);
    fDesk.Run();
    // The hidden view must come back when the mode has room for icons again; layout is what shows
    // it.
    besideLabel->LayoutIfNecessary();
    EXPECT_TRUE(IsControlVisible(panes["beside.label"])) << "shown again above its label";
}

// A custom view with an icon and a label is a group to accessibility, and its label is the group's button.
TEST_F(ToolbarViewTest, AGroupsLabelIsAPressableButtonWithItsOwnPlaceToAccessibility)
{
    PxToolbarView* const view = ShowToolbar({});
    Listen(fToolbar, { { kEventClassToolbar, kPxToolbarEventCreateItem } }, [this](EventRef inEvent) {
        PxToolbarItemRef item = nullptr;
        PxToolbarItemCreate(KYSTR("custom"), 0, &item);
        PxToolbarItemSetLabel(item, KYSTR("Custom"));
        Listen(reinterpret_cast<PxObjectRef>(item), { { kEventClassToolbarItem, kPxToolbarItemEventCreateCustomView } },
            [this](EventRef inCreate) {
                const Rect bounds { 0, 0, 20, 60 };
                ControlRef pane = nullptr;
                CreateUserPaneControl(fWindow, &bounds, 0, &pane);
                return OSStatus(
                    SetEventParameter(inCreate, kEventParamControlRef, typeControlRef, sizeof(pane), &pane));
            });
        return OSStatus(SetEventParameter(inEvent, kEventParamToolbarItem, typePxToolbarItemRef, sizeof(item), &item));
    });
    const auto list = MakeMutableArray();
    KyArrayAppendValue(list, KYSTR("custom"));
    PxToolbarSetItemsWithIdentifiers(fToolbar, list);
    PxToolbarSetDisplayMode(fToolbar, kPxToolbarDisplayModeIconAndLabel);
    fDesk.Run();
    auto* const item = dynamic_cast<PxToolbarItemView*>(view->GetSubViewAtIndex(0));
    ASSERT_NE(item, nullptr);
    item->LoadCustomViewIfNecessary();
    // Identifier 1 stands for the label of this item view, an element that has no view of its own.
    const auto label =
        Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(item->GetControlRef()), 1));
    // A missing list counts as not containing the name, so a failed copy shows up as a failed
    // check and not as a crash.
    const auto contains = [](const Ref<KyArrayRef>& inNames, const char* inName) {
        return inNames != nullptr && KyArrayContainsValue(inNames, WholeRange(inNames), MakeString(inName));
    };

    Ref<KyArrayRef> actions;
    EXPECT_EQ(AXUIElementCopyActionNames(label, actions.Out()), noErr);
    EXPECT_TRUE(contains(actions, "AXPress"));
    Ref<KyArrayRef> names;
    EXPECT_EQ(AXUIElementCopyAttributeNames(label, names.Out()), noErr);
    for (const char* name : { "AXRole", "AXWindow", "AXTopLevelUIElement", "AXPosition", "AXSize", "AXEnabled" })
        EXPECT_TRUE(contains(names, name)) << name;

    // Of what the base view leaves, only the window, the top-level element and the enabled state are the view's own.
    const struct {
        const char* name;
        bool answered;
    } settable[] = { { "AXPosition", true }, { "AXSize", true }, { "AXEnabled", true }, { "AXWindow", true },
        { "AXHelp", false } };
    for (const auto& [name, answered] : settable) {
        // Starts as true, so the false expected for each name, even for the one that is not
        // answered, has to come from the call.
        Boolean isSettable = true;
        // Asking whether an attribute can be set succeeds for those the label has and fails for
        // help, which it lacks. None of them can be changed.
        EXPECT_EQ(AXUIElementIsAttributeSettable(label, MakeString(name), &isSettable) == noErr, answered) << name;
        EXPECT_FALSE(isSettable) << name;
    }
}

TEST_F(ToolbarViewTest, TheTravelTimeGrowsWithTheLogarithmOfTheDistance)
{
    // From 0 to 10 points the time grows by 0.125 seconds, from 10 to 100 by 0.15, and from 100 to
    // 500 by just 0.111. Even a distance of 0 takes 0.07.
    const struct {
        float distance;
        EventTime seconds;
    } times[] = { { 0, 0.07 }, { 10, 0.195 }, { 32, 0.268 }, { 100, 0.345 }, { 500, 0.456 } };
    for (const auto& time : times)
        EXPECT_NEAR(PxToolbarView::ComputeTravelTimeForInsertionOfItemViewer(time.distance), time.seconds, 1e-9)
            << time.distance;
}

TEST_F(ToolbarViewTest, AMovingViewEasesToItsTargetAndCanBeRedirectedInFlight)
{
    PxToolbarView* const view = ShowWideItems({ 30, 40 });
    PxView* const moving = view->GetSubViewAtIndex(1);
    const PxPoint from = moving->GetFrame().origin;
    // Times that add up exactly, so that the floored steps are the eased ones.
    const EventTime start = 1000;
    // The motion gets its start time and duration from the caller, so the test can step through it
    // without waiting for the clock.
    view->MoveSubViewWithAnimation(moving, { from.x + 100, from.y }, start, 0.25);
    PxRect final {};
    // While a motion is recorded the view's final place can be asked for, although its frame has
    // not moved yet.
    EXPECT_EQ(view->GetSubViewFinalLocation(moving, &final), noErr);
    EXPECT_EQ(final.origin.x, from.x + 100);
    EXPECT_EQ(final.size.width, moving->GetFrame().size.width);

    // 0.5 - 0.5 cos(pi t / d), floored: slow at both ends.
    const struct {
        // A quarter of the way in time gives 0.146 of 100 points, floored to 14; half gives 50;
        // three quarters gives 0.853, floored to 85. A time before the start leaves the view where
        // it is.
        EventTime after;
        float moved;
    } steps[] = { { -1, 0 }, { 0.0625, 14 }, { 0.125, 50 }, { 0.1875, 85 } };
    for (const auto& step : steps) {
        EXPECT_TRUE(view->UpdateSubViewAnimation(moving, start + step.after)) << step.after;
        EXPECT_EQ(moving->GetFrame().origin.x, from.x + step.moved) << step.after;
        EXPECT_EQ(moving->GetFrame().origin.y, from.y);
    }

    // Sent back halfway, it starts from where it stands, with a fresh clock.
    view->UpdateSubViewAnimation(moving, start + 0.125);
    // The view stands at 50 and is sent back to its origin. Half of the new duration later it has
    // covered half of those 50 points and stands at 25.
    view->MoveSubViewWithAnimation(moving, from, start + 0.125, 0.25);
    EXPECT_TRUE(view->UpdateSubViewAnimation(moving, start + 0.25));
    EXPECT_EQ(moving->GetFrame().origin.x, from.x + 25);
    // At the end the view is put exactly on its target, the record is dropped, and the answer says
    // that nothing is left to move.
    EXPECT_FALSE(view->UpdateSubViewAnimation(moving, start + 0.375)) << "over at the duration";
    EXPECT_EQ(moving->GetFrame().origin.x, from.x);
    EXPECT_EQ(view->GetSubViewFinalLocation(moving, &final), controlPropertyNotFoundErr) << "the record is gone";
    EXPECT_FALSE(view->UpdateSubViewAnimation(moving, start + 0.5));

    // The timer moves the views on the clock and goes with the last record; the next motion brings a new one.
    fDesk.Run();
    // Two motions with a pause between them: the second shows that a new timer starts after the
    // first one has gone with its record.
    for (const float by : { 30.0f, -30.0f }) {
        const PxPoint origin = moving->GetFrame().origin;
        // Uses the real clock this time, and the timer does the stepping. The wait of 0.3 seconds
        // is three times the duration.
        view->MoveSubViewWithAnimation(moving, { origin.x + by, origin.y }, GetCurrentEventTime(), 0.1);
        fDesk.Wait(0.3).Run();
        EXPECT_EQ(moving->GetFrame().origin.x, origin.x + by);
        EXPECT_EQ(view->GetSubViewFinalLocation(moving, &final), controlPropertyNotFoundErr);
    }

    // Stopping leaves a view where it stands; a layout stops every motion and then places the views itself.
    view->MoveSubViewWithAnimation(moving, { from.x + 100, from.y }, start, 0.25);
    view->UpdateSubViewAnimation(moving, start + 0.125);
    view->KillAnimation();
    EXPECT_EQ(moving->GetFrame().origin.x, from.x + 50);
    EXPECT_EQ(view->GetSubViewFinalLocation(moving, &final), controlPropertyNotFoundErr);
    view->MoveSubViewWithAnimation(moving, { from.x + 100, from.y }, start, 0.25);
    // A layout ends the motion and places the view where the row wants it, not at the target of
    // the motion. A later update finds no record and must not move it.
    view->LayoutChildren();
    EXPECT_EQ(moving->GetFrame().origin.x, from.x);
    EXPECT_EQ(view->GetSubViewFinalLocation(moving, &final), controlPropertyNotFoundErr);
    EXPECT_FALSE(view->UpdateSubViewAnimation(moving, start + 0.125));
    EXPECT_EQ(moving->GetFrame().origin.x, from.x);
}

TEST_F(ToolbarViewTest, AViewLeavingOrEnteringTheRowOpensOrClosesAGapThatTheFollowersSlideInto)
{
    // Widths 38, 48 and 58 with the insets: at 8, 47 and 96 with a gap of 1.
    PxToolbarView* const view = ShowWideItems({ 30, 40, 50 });
    ASSERT_EQ(OriginsOf(view), (std::vector<float> { 8, 47, 96 }));
    PxView* const first = view->GetSubViewAtIndex(0);
    PxView* const second = view->GetSubViewAtIndex(1);
    PxView* const third = view->GetSubViewAtIndex(2);
    // Where a view is going, as opposed to where it stands while it moves.
    const auto target = [&](PxView* inView) {
        PxRect final {};
        view->GetSubViewFinalLocation(inView, &final);
        return final.origin.x;
    };
    // Moves both followers to where they should be at the time given and tells for each whether it
    // is still on its way.
    const auto movingAt = [&](EventTime inTime) {
        std::vector<bool> moving;
        for (PxView* each : { second, third })
            moving.push_back(view->UpdateSubViewAnimation(each, inTime));
        return moving;
    };

    // All followers share the travel time of the width that leaves: 38 points, 0.279 s.
    EventTime start = GetCurrentEventTime();
    // The view is taken out of the toolbar at once and the gap closes by animation. The second
    // goes to the margin at 8, the third to 8 + 48 + 1 = 57.
    view->RemoveSubViewAtIndexWithAnimation(0);
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_EQ(view->GetSubViewAtIndex(0), second);
    EXPECT_EQ(target(second), 8);
    EXPECT_EQ(target(third), 57);
    // Half a millisecond before the travel time is over both still move, and half a millisecond
    // after it both have arrived. They stop together although the time depends on the width that
    // left.
    EXPECT_EQ(movingAt(start + 0.2785), (std::vector<bool> { true, true }));
    EXPECT_EQ(movingAt(start + 0.2795), (std::vector<bool> { false, false }));
    EXPECT_EQ(OriginsOf(view), (std::vector<float> { 8, 57 }));

    // At index 0 the entering view stands at the margin at once, hidden; the others slide right.
    start = GetCurrentEventTime();
    // The followers must make room for 38 points and a gap again, so their targets return to 47
    // and 96. The entering view stays hidden until whoever inserted it shows it.
    view->InsertSubViewAtIndexWithAnimation(first, 0);
    EXPECT_EQ(first->GetParent(), view);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(first->GetFrame().origin.x, 8);
    EXPECT_EQ(target(second), 47);
    EXPECT_EQ(target(third), 96);

    // Elsewhere it goes one gap after where its left neighbour is going, not where that neighbour stands.
    view->UpdateSubViewAnimation(third, start + 0.1);
    view->RemoveSubViewAtIndexWithAnimation(1);
    // The view that leaves is 48 wide and takes its gap with it. The new target is counted from
    // the old target of 96, not from where the view stands.
    EXPECT_EQ(target(third), 96 - 49);
    view->InsertSubViewAtIndexWithAnimation(second, 2);
    EXPECT_NE(third->GetFrame().origin.x, 47) << "still moving";
    // One gap after the right edge that the third view will have: 47 + 58 + 1 = 106.
    EXPECT_EQ(second->GetFrame().origin.x, 47 + 58 + 1);
    EXPECT_EQ(view->GetSubViewAtIndex(1), third);
    EXPECT_EQ(view->GetSubViewAtIndex(2), second);
    view->KillAnimation();
}

TEST_F(ToolbarViewTest, TheSlotPassesTheItemsItIsDraggedOverAndJumpsToTheEndOfThem)
{
    // Widths 38, 48, 58 and 68, at 8, 47, 96 and 155.
    PxToolbarView* const view = ShowWideItems({ 30, 40, 50, 60 });
    ASSERT_EQ(OriginsOf(view), (std::vector<float> { 8, 47, 96, 155 }));
    PxView* const dragged = view->GetSubViewAtIndex(0);
    const Point start = CenterOf(dragged);
    const Point last = CenterOf(view->GetSubViewAtIndex(3));
    // 60 lies left of the middle of the second item once the first has gone right.
    const Point second { start.v, short(start.h + 60 - 27) };
    std::vector<float> overTheLast;
    std::vector<float> backOverTwo;
    // The order is read in mid-drag, after pauses that let the slides finish. Both readings
    // include the dragged item's hidden slot.
    fDesk.Hold(kDwSFlagCommand)
        .Press(start)
        .MoveTo(Point { start.v, short(start.h + 10) })
        .MoveTo(Point { last.v, short(last.h + 10) })
        .Wait(0.5)
        .Then([&] { overTheLast = OriginsOf(view); })
        .MoveTo(second)
        .Wait(0.5)
        .Then([&] { backOverTwo = OriginsOf(view); })
        .Release()
        .Hold(0)
        .Run();
    // Right over three: they close up from the slot's place and the slot lands after them.
    EXPECT_EQ(overTheLast, (std::vector<float> { 8, 57, 116, 185 }));
    // Left over two: they open up from the slot's end and the slot lands before them.
    EXPECT_EQ(backOverTwo, (std::vector<float> { 8, 57, 96, 155 }));
    EXPECT_EQ(IdentifiersOf(fToolbar), (std::vector<std::string> { "wide.40", "wide.30", "wide.50", "wide.60" }));
}

TEST_F(ToolbarViewTest, ItemViewsAreButtonsAndSpacersAreSeenOnlyWhileCustomising)
{
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.space" });
    auto* const print = dynamic_cast<PxToolbarItemView*>(view->GetSubViewAtIndex(0));
    auto* const space = dynamic_cast<PxToolbarItemView*>(view->GetSubViewAtIndex(1));
    ASSERT_NE(print, nullptr);
    ASSERT_NE(space, nullptr);
    EXPECT_TRUE(KyEqual(print->GetAccessibleRoleSelf(0), KYSTR("AXButton")));
    // The title comes from the item's label, which the standard print item brings with it.
    const auto title = Adopted(print->CopyAccessibleTitleSelf(0));
    EXPECT_TRUE(KyEqual(title, KYSTR("Print")));
    const auto actions = MakeMutableArray();
    print->GetAllAccessibleActionNamesSelf(0, actions);
    EXPECT_TRUE(KyArrayContainsValue(actions, WholeRange(actions), KYSTR("AXPress")));
    EXPECT_TRUE(KyEqual(view->GetAccessibleRoleSelf(0), KYSTR("AXToolbar")));

    // A space means nothing to a reader of the screen until it can be moved or removed, so it is
    // hidden from accessibility except while customising.
    EXPECT_TRUE(space->IsAccessibilityIgnored());
    SetViewData<Boolean>(view->GetControlRef(), kPxToolbarViewConfiguringTag, true);
    EXPECT_FALSE(space->IsAccessibilityIgnored());
    SetViewData<Boolean>(view->GetControlRef(), kPxToolbarViewConfiguringTag, false);
    EXPECT_TRUE(space->IsAccessibilityIgnored());
    UInt32 children = 0;
    // The children counted are those that accessibility can see, so the space is left out although
    // its view is there.
    view->CountAccessibleChildrenSelf(0, &children);
    EXPECT_EQ(children, 1u) << "the separator-like space is no child";
}

TEST_F(ToolbarViewTest, TheContextualMenuChoosesTheDisplayModeAndRemovesTheItemUnderTheMouse)
{
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" });
    // The script is queued first, because the click does not return while the menu is up. After a
    // pause for the menu to open come the arrow keys and Return.
    const auto choose = [&](PxPoint inWhere, int inDowns) {
        fDesk.Wait(0.3);
        for (int i = 0; i < inDowns; ++i)
            fDesk.Key(kVirtualKeyDownArrow);
        fDesk.Key(kVirtualKeyReturn);
        fDesk.Run([&] { EXPECT_TRUE(view->ContextualMenuClickSelf(inWhere)); });
    };
    const PxRect background = view->GetBounds();
    // Twenty points from the right end there is no item, so the entries for the display mode are
    // the first that the arrows reach.
    choose({ DwRectGetMaxX(background) - 20, 10 }, 3);
    PxToolbarDisplayMode mode = 0;
    PxToolbarGetDisplayMode(fToolbar, &mode);
    EXPECT_EQ(mode, kPxToolbarDisplayModeLabelOnly) << "no remove item over the background";

    const PxRect print = view->GetSubViewAtIndex(0)->GetFrame();
    // Over the print item no arrow key is needed: Return takes the entry that removes the item.
    choose({ DwRectGetMidX(print), DwRectGetMidY(print) }, 0);
    EXPECT_EQ(IdentifiersOf(fToolbar), (std::vector<std::string> { "orvel.plexa.toolbar.fonts" }));
}

TEST_F(ToolbarViewTest, TheContextualMenuIsPreparedForTheItemTheModeTheSizeAndCustomising)
{
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" });
    /// How the menu's items look while it is on screen.
    struct Looks {
        std::map<MenuCommand, bool> shown, enabled, checked;
    };
    // The entries are found by command and not by position, so hidden entries and separators do
    // not matter.
    const MenuCommand kCommands[] = { 'rmvi', 'ictx', 'icon', 'text', 'dszs', 'smic', 'cfgs',
        kPxCommandCustomizeToolbar };
    // Shows the menu over a point and leaves it without choosing.
    const auto show = [&](PxPoint inWhere) {
        Looks looks;
        // Runs while the menu is up, after it has been prepared for this click. An assertion that
        // fails in here leaves just this step, and the script goes on to close the menu.
        fDesk.Wait(0.3).Then([&] {
            MenuTrackingData tracking {};
            ASSERT_EQ(GetMenuTrackingData(nullptr, &tracking), noErr) << "no menu is shown";
            for (const MenuCommand command : kCommands) {
                MenuItemIndex item = 0;
                EXPECT_EQ(GetIndMenuItemWithCommandID(tracking.menu, command, 1, nullptr, &item), noErr);
                MenuItemAttributes attributes = 0;
                GetMenuItemAttributes(tracking.menu, item, &attributes);
                CharParameter mark = 0;
                GetItemMark(tracking.menu, item, &mark);
                // Hidden, disabled and checked are separate: an entry may be shown and still not
                // be available.
                looks.shown[command] = (attributes & kMenuItemAttrHidden) == 0;
                looks.enabled[command] = IsMenuItemEnabled(tracking.menu, item);
                looks.checked[command] = mark != 0;
            }
        });
        fDesk.Key(kVirtualKeyEscape);
        fDesk.Run([&] { EXPECT_TRUE(view->ContextualMenuClickSelf(inWhere)); });
        return looks;
    };
    const auto modeMarks = [](Looks& inLooks) {
        return std::array { inLooks.checked['ictx'], inLooks.checked['icon'], inLooks.checked['text'] };
    };

    PxView* const print = view->GetSubViewAtIndex(0);
    // The entry for removing must be shown for this item but disabled, which differs from being
    // hidden, as it is over the background later.
    PxToolbarItemChangeAttributes(PxToolbarView::GetItemForSubView(print), kPxToolbarItemAttrNotRemovable, 0);
    PxToolbarSetDisplayMode(fToolbar, kPxToolbarDisplayModeLabelOnly);
    PxToolbarSetDisplaySize(fToolbar, kPxToolbarDisplaySizeSmall);
    fDesk.Run();
    Looks looks = show({ DwRectGetMidX(print->GetFrame()), DwRectGetMidY(print->GetFrame()) });
    EXPECT_TRUE(looks.shown['rmvi']);
    EXPECT_FALSE(looks.enabled['rmvi']) << "the item may not be removed";
    EXPECT_EQ(modeMarks(looks), (std::array { false, false, true }));
    EXPECT_TRUE(looks.checked['smic']);
    EXPECT_TRUE(looks.enabled[kPxCommandCustomizeToolbar]);

    PxToolbarSetDisplayMode(fToolbar, kPxToolbarDisplayModeIconOnly);
    PxToolbarSetDisplaySize(fToolbar, kPxToolbarDisplaySizeNormal);
    // The sheet asks for the allowed items, so this answer has to be in place before the command
    // is sent.
    AnswerIdentifiers(fToolbar, kPxToolbarEventAllowedIdentifiers, { "orvel.plexa.toolbar.print" });
    SendCommand(fWindow, kPxCommandCustomizeToolbar);
    fDesk.Wait(1).Run();
    const WindowRef sheet = GetFrontWindowOfClass(kSheetWindowClass, true);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(view->IsConfiguring());
    // The menu is opened over the toolbar while the sheet is up, which is when its customise entry
    // must be disabled.
    looks = show({ DwRectGetMaxX(view->GetBounds()) - 20, 10 });
    // Closed before the results are checked; they were copied while the menu was shown and do not
    // need the sheet any more.
    CloseSheet(sheet);
    EXPECT_FALSE(looks.shown['rmvi']) << "nothing lies under the mouse";
    EXPECT_EQ(modeMarks(looks), (std::array { false, true, false }));
    EXPECT_FALSE(looks.checked['smic']);
    EXPECT_FALSE(looks.enabled[kPxCommandCustomizeToolbar]) << "customising already";
    for (const MenuCommand command : kCommands) {
        if (command != 'rmvi') {
            EXPECT_TRUE(looks.shown[command]) << command;
        }
    }
}

TEST_F(ToolbarViewTest, AToolbarThatCannotBeCustomisedTakesTheContextualClickAndShowsNoMenu)
{
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print" }, 0);
    bool menuShown = false;
    fDesk.Wait(0.3).Then([&] {
        MenuTrackingData tracking {};
        menuShown = GetMenuTrackingData(nullptr, &tracking) == noErr;
    });
    // Queued in case a menu does open after all. It would then be closed, and the test would fail
    // on the flag instead of waiting for ever.
    fDesk.Key(kVirtualKeyEscape);
    // The click counts as handled even without a menu, so it is not passed on to anything behind
    // the toolbar.
    fDesk.Run([&] { EXPECT_TRUE(view->ContextualMenuClickSelf({ 10, 10 })); });
    EXPECT_FALSE(menuShown);
}

TEST_F(ToolbarViewTest, TheContextualMenuPopsUpBesideTheClickAndItsCustomiseItemOpensTheSheet)
{
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print" });
    AnswerIdentifiers(fToolbar, kPxToolbarEventAllowedIdentifiers, { "orvel.plexa.toolbar.print" });
    const PxPoint where { DwRectGetMaxX(view->GetBounds()) - 20, 10 };
    PxPoint inWindow = where;
    // The place of the click relative to the window. Together with the corner of the structure it
    // gives the screen point beside which the menu must stand.
    view->ConvertPointToView(inWindow, nullptr);
    Rect structure {};
    GetWindowBounds(fWindow, kWindowStructureRgn, &structure);
    // Shows the menu over the background, notes where it stands and how many arrow keys reach the customise item,
    // and leaves it with the keys given.
    MenuTrackingData tracking {};
    int downsToCustomize = 0;
    const auto show = [&](int inDowns, UInt16 inLastKey) {
        fDesk.Wait(0.3).Then([&] {
            ASSERT_EQ(GetMenuTrackingData(nullptr, &tracking), noErr) << "no menu is shown";
            downsToCustomize = 0;
            for (MenuItemIndex item = 1; item <= CountMenuItems(tracking.menu); ++item) {
                MenuItemAttributes attributes = 0;
                GetMenuItemAttributes(tracking.menu, item, &attributes);
                // Arrow keys skip hidden entries and separators, so just the others are counted,
                // up to and including the customise entry.
                if ((attributes & (kMenuItemAttrHidden | kMenuItemAttrSeparator)) == 0)
                    ++downsToCustomize;
                MenuCommand command = 0;
                GetMenuItemCommandID(tracking.menu, item, &command);
                if (command == kPxCommandCustomizeToolbar)
                    break;
            }
        });
        for (int i = 0; i < inDowns; ++i)
            fDesk.Key(kVirtualKeyDownArrow);
        fDesk.Key(inLastKey);
        fDesk.Run([&] { EXPECT_TRUE(view->ContextualMenuClickSelf(where)); });
    };
    // The first showing measures: it notes the place and counts the steps, and is left with
    // Escape. No sheet may open from it.
    show(0, kVirtualKeyEscape);
    constexpr int kBeside = 2;
    EXPECT_EQ(tracking.itemRect.left, structure.left + int(inWindow.x) + kBeside);
    EXPECT_EQ(tracking.itemRect.top, structure.top + int(inWindow.y));
    ASSERT_GT(downsToCustomize, 0);
    EXPECT_EQ(GetFrontWindowOfClass(kSheetWindowClass, true), nullptr);

    // The second showing uses the count to choose the entry, whose command must find its way to
    // the window and open the sheet.
    show(downsToCustomize, kVirtualKeyReturn);
    fDesk.Wait(1).Run();
    const WindowRef sheet = GetFrontWindowOfClass(kSheetWindowClass, true);
    ASSERT_NE(sheet, nullptr) << "the customise item reached the window";
    EXPECT_TRUE(view->IsConfiguring());
    CloseSheet(sheet);
}

TEST_F(ToolbarViewTest, EscapeSendsTheFocusFromTheToolbarBackIntoTheContent)
{
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print" });
    // Only full keyboard access lets a toolbar item take the focus.
    _SetFullTabbingEnabled(true);
    // Restores the setting on every way out, including an assertion that ends the test early.
    const ScopeExit restore([] { _SetFullTabbingEnabled(false); });
    const Rect fieldBounds { 80, 20, 102, 220 };
    ControlRef field = nullptr;
    // Something in the content that can take the focus; without it Escape would have nowhere to
    // send it.
    ASSERT_EQ(CreateEditUnicodeTextControl(fWindow, &fieldBounds, KYSTR(""), false, nullptr, &field), noErr);
    const ControlRef item = view->GetSubViewAtIndex(0)->GetControlRef();
    // Moves the focus forward into the toolbar, where its first item takes it. The check below
    // makes sure that the test starts from there.
    ASSERT_EQ(PxViewAdvanceFocus(view->GetControlRef(), 0), noErr);
    ControlRef focus = nullptr;
    GetKeyboardFocus(fWindow, &focus);
    ASSERT_EQ(focus, item);
    // Sends Escape with the modifiers and answers which control holds the focus afterwards.
    const auto focusAfterEscape = [&](DwSEventFlags inModifiers) {
        fDesk.Key(kVirtualKeyEscape, inModifiers).Run();
        ControlRef focus = nullptr;
        GetKeyboardFocus(fWindow, &focus);
        return focus;
    };
    EXPECT_EQ(focusAfterEscape(kDwSFlagShift), item) << "shift-escape passes";
    EXPECT_EQ(focusAfterEscape(0), field);
    EXPECT_EQ(focusAfterEscape(0), field) << "escape in the content passes";
}

TEST_F(ToolbarViewTest, EachArrowOfOneTextEventMovesTheFocusOnce)
{
    PxToolbarView* const view =
        ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.customize" });
    _SetFullTabbingEnabled(true);
    const ScopeExit restore([] { _SetFullTabbingEnabled(false); });
    const auto focusIndex = [&] {
        ControlRef focus = nullptr;
        GetKeyboardFocus(fWindow, &focus);
        // The focus as a position in the row, which makes the effect of an arrow a simple
        // difference.
        return view->GetIndexOfSubView(PxView::FindPxView(focus));
    };
    // Puts several characters into a single text event, as happens when keys are pressed faster
    // than they are handled.
    const auto type = [&](std::u16string_view inText) {
        NewEvent text(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
        SetEventParameter(text, kEventParamTextInputSendText, typeUnicodeText,
            static_cast<UInt32>(inText.size() * sizeof(UniChar)), inText.data());
        return text.Send(view->GetEventTarget(), kEventTargetDontPropagate);
    };
    ASSERT_EQ(PxViewAdvanceFocus(view->GetControlRef(), 0), noErr);
    ASSERT_EQ(focusIndex(), 0);
    // The character 1D stands for the right arrow. Two of them in one event move the focus from 0
    // to 2.
    EXPECT_EQ(type(u"\x1D\x1D"), noErr);
    EXPECT_EQ(focusIndex(), 2);
    // The character 1C is the left arrow and moves the focus back to 1. The x after it is no arrow
    // and moves nothing, but the event still counts as handled because of the first character.
    EXPECT_EQ(type(u"\x1Cx"), noErr);
    EXPECT_EQ(focusIndex(), 1);
    // Without any arrow in the text the event is left to others, and the focus stays.
    EXPECT_EQ(type(u"x"), eventNotHandledErr);
    EXPECT_EQ(focusIndex(), 1);
}

TEST_F(ToolbarViewTest, TheViewsTagsTakeOneByteAndGiveAWholeReference)
{
    PxToolbarView* const view = ShowToolbar({});
    const ControlRef ref = view->GetControlRef();
    PxToolbarRef toolbar = nullptr;
    Size actual = 0;
    // Two bytes cannot hold a reference, so the call refuses to write a part of it. It still tells
    // the size that is needed.
    EXPECT_EQ(
        GetControlData(ref, kControlNoPart, kPxToolbarViewToolbarTag, 2, &toolbar, &actual), kDataSizeMismatchErr);
    EXPECT_EQ(actual, Size { sizeof(toolbar) });
    EXPECT_EQ(GetControlDataSize(ref, kControlNoPart, kPxToolbarViewToolbarTag, &actual), noErr);
    EXPECT_EQ(actual, Size { sizeof(toolbar) });
    EXPECT_EQ(GetControlData(ref, kControlNoPart, kPxToolbarViewToolbarTag, sizeof(toolbar), &toolbar, nullptr), noErr);
    EXPECT_EQ(toolbar, fToolbar);

    // A value of two bytes for tags that take one. It must be refused for its size, before its
    // content has any effect.
    const UInt16 two = 1;
    for (const OSType tag : { kPxToolbarViewConfiguringTag, kPxToolbarViewForceMinSizeTag, kPxToolbarViewPaletteTag,
             kPxToolbarViewRenderBackgroundTag, kPxToolbarViewDrawBorderTag })
        EXPECT_EQ(SetControlData(ref, kControlNoPart, tag, sizeof(two), &two), kDataSizeMismatchErr);
    // The palette tag was among those refused, and the view has not become a palette.
    EXPECT_FALSE(view->IsPalette());
}

TEST_F(ToolbarViewTest, SettingTheSameToolbarAgainKeepsTheItemViewsAndTheSelection)
{
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print" });
    PxView* const itemView = view->GetSubViewAtIndex(0);
    ASSERT_NE(itemView, nullptr);
    const PxToolbarItemRef item = PxToolbarView::GetItemForSubView(itemView);
    view->SetSelectedItem(item);
    // Setting the toolbar the view already has must be no change at all: the same view object and
    // the same selection remain, where another toolbar would clear both.
    ASSERT_EQ(_PxToolbarViewSetToolbar(view->GetControlRef(), fToolbar), noErr);
    EXPECT_EQ(view->GetSubViewAtIndex(0), itemView);
    EXPECT_EQ(view->GetSelectedItem(), item);
}

TEST_F(ToolbarViewTest, TheViewIsOfItsOwnKindAndItsBackgroundTagDecidesWhatOfItTakesClicksAndHidesWhatIsBehind)
{
    PxToolbarView* const view = ShowToolbar({});
    const ControlRef ref = view->GetControlRef();
    ControlKind kind {};
    ASSERT_EQ(GetControlKind(ref, &kind), noErr);
    EXPECT_EQ(kind.signature, OSType { kControlKindSignatureOrvel });
    EXPECT_EQ(kind.kind, OSType { 'tbar' });
    constexpr UInt32 kOwnBehaviors = kPxViewAllowsSubviews | kPxViewIsMadeForCompositing;
    // Compared with the whole mask, since a plain test for non-zero would accept one of the two
    // bits alone.
    EXPECT_EQ(view->GetBehaviors() & kOwnBehaviors, kOwnBehaviors);
    EXPECT_TRUE(view->GetIsFocusConstraint());

    // Answers the null rectangle both when the view has no shape for the part and when the shape
    // is empty, so that either reads as no area.
    const auto boundsOfPart = [&](PxViewPartCode inPart) {
        Ref<PxShapeRef> shape;
        PxRect bounds = DwRectNull;
        if (PxViewCopyShape(ref, inPart, shape.Out()) == noErr && !PxShapeIsEmpty(shape))
            PxShapeGetBounds(shape, &bounds);
        return bounds;
    };
    // The two bits exclude each other: the view has the first while it draws its background and
    // the second while it does not.
    constexpr OptionBits kDrawsBackground = 0x02000000, kNoBackground = 0x20000000;
    EXPECT_EQ(view->GetAttributes() & (kDrawsBackground | kNoBackground), kDrawsBackground);
    EXPECT_TRUE(DwRectEqualToRect(boundsOfPart(kControlClickableMetaPart), view->GetBounds()));
    EXPECT_TRUE(DwRectEqualToRect(boundsOfPart(kControlOpaqueMetaPart), view->GetBounds()));

    // Without a background the view no longer covers what is behind it, so its own area must stop
    // taking clicks as well.
    SetViewData<Boolean>(ref, kPxToolbarViewRenderBackgroundTag, false);
    EXPECT_EQ(view->GetAttributes() & (kDrawsBackground | kNoBackground), kNoBackground);
    EXPECT_TRUE(DwRectIsNull(boundsOfPart(kControlClickableMetaPart))) << "clicks go through";
    SetViewData<Boolean>(ref, kPxToolbarViewRenderBackgroundTag, true);

    // A palette belongs to the sheet around it. It therefore does not confine the focus and is
    // passed over by accessibility; turning the tag off brings both back.
    SetViewData<Boolean>(ref, kPxToolbarViewPaletteTag, true);
    EXPECT_TRUE(view->IsPalette());
    EXPECT_FALSE(view->GetIsFocusConstraint());
    EXPECT_TRUE(view->IsAccessibilityIgnored());
    SetViewData<Boolean>(ref, kPxToolbarViewPaletteTag, false);
    EXPECT_TRUE(view->GetIsFocusConstraint());
    EXPECT_FALSE(view->IsAccessibilityIgnored());
}

TEST_F(ToolbarViewTest, OnlyACustomisableToolbarOffersToShowItsMenuAndAnActionNotQueuedIsPutOff)
{
    for (const OptionBits attributes : { OptionBits { kPxToolbarAttrConfigurable }, OptionBits { 0 } }) {
        PxToolbarView* const view = ShowToolbar({}, attributes);
        const auto actions = MakeMutableArray();
        view->GetAllAccessibleActionNamesSelf(0, actions);
        // The action to show the menu is offered exactly when the toolbar may be customised.
        EXPECT_EQ(KyArrayContainsValue(actions, WholeRange(actions), KYSTR("AXShowMenu")), attributes != 0);
        const auto attributeNames = MakeMutableArray();
        view->GetAllAccessibleAttributeNamesSelf(0, attributeNames);
        EXPECT_FALSE(KyArrayContainsValue(attributeNames, WholeRange(attributeNames), KYSTR("AXShownMenuUIElement")))
            << "no menu is shown";
        constexpr UInt32 kShowMenuAction = 8;
        if (attributes != 0) {
            // As with an item's press, a call that did not come through the queue is put off,
            // since showing a menu would hold up the caller.
            EXPECT_EQ(view->PerformAccessibleActionSelf(0, KYSTR("AXShowMenu"), kShowMenuAction, false),
                eventDeferAccessibilityEventErr);
        }
        DisposeWindow(std::exchange(fWindow, nullptr));
    }
}

TEST_F(ToolbarViewTest, TheDumpListsTheOrderedItemViewsAndAConsistentToolbarPrintsNoComplaint)
{
    // Captures the output of building the toolbar too, where a complaint about an inconsistent
    // toolbar would be printed.
    testing::internal::CaptureStdout();
    PxToolbarView* const view = ShowToolbar({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" });
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("PXTOOLBAR"), std::string::npos);
    // A second capture, so that the text searched below is the dump alone.
    testing::internal::CaptureStdout();
    DebugPrintControl(view->GetControlRef());
    const std::string text = testing::internal::GetCapturedStdout();
    for (const char* piece :
        { "PxToolbarView\n", "Ordered Subviews", "orvel.plexa.toolbar.print\n", "orvel.plexa.toolbar.fonts\n" })
        EXPECT_NE(text.find(piece), std::string::npos) << piece << " in\n" << text;
    // The dump lists the views in the toolbar's order, not merely somewhere in the text.
    EXPECT_LT(text.find("orvel.plexa.toolbar.print"), text.find("orvel.plexa.toolbar.fonts"));
}

// A toolbar view that takes the window's colour fills with it; its border line runs along its bottom row unless the
// view neither draws a border nor stands in a standard window's row.
TEST_F(ToolbarViewTest, TheBackgroundCanTakeTheWindowsColourAndTheBorderLineRunsAlongTheBottomRow)
{
    // Window colours have 16 bits for a component and screen pixels 8, so the same red is written
    // in two ways.
    constexpr RGBColor kRed { 0xFFFF, 0, 0 };
    constexpr UInt32 kRedPixel = 0xFF0000;
    PxToolbarView* const view = ShowToolbar({});
    ASSERT_EQ(SetWindowContentColor(fWindow, &kRed), noErr);
    ASSERT_EQ(_PxToolbarViewSetUseWindowColor(view->GetControlRef(), true), noErr);
    const auto bottomAndInside = [&] {
        // A change of tags need not draw by itself, so the view is marked for drawing and the desk
        // run before the pixels are read.
        view->Invalidate();
        fDesk.Run();
        const Point middle = CenterOf(view);
        const auto height = static_cast<SInt16>(view->GetFrame().size.height);
        // The last row of the view. At a height of 19 the middle lies 9 rows below the top, and 9
        // + (19 - 9) - 1 is row 18.
        const auto bottom = static_cast<float>(middle.v + (height - height / 2) - 1);
        // The mask leaves out the top byte, so just the three colour components are compared.
        return std::pair(Desk::Pixel(DwPoint { float(middle.h), bottom }) & 0xFFFFFF,
            Desk::Pixel(DwPoint { float(middle.h), float(middle.v) }) & 0xFFFFFF);
    };
    const auto [bordered, inside] = bottomAndInside();
    EXPECT_EQ(inside, kRedPixel) << "the window's colour";
    EXPECT_NE(bordered, kRedPixel) << "the border line";

    // Both tags are needed: in the row of a standard window the line is drawn even when the border
    // is turned off.
    SetViewData<Boolean>(view->GetControlRef(), kPxToolbarViewPaletteTag, true);
    SetViewData<Boolean>(view->GetControlRef(), kPxToolbarViewDrawBorderTag, false);
    EXPECT_EQ(bottomAndInside(), std::pair(kRedPixel, kRedPixel)) << "a palette without a border";
}

// Adds the customisation sheet to the window with a toolbar. OpenSheet sends the command that a
// user would choose and answers the sheet, which has a palette of the allowed items; DragFromSheet
// takes something from it to the toolbar. A test that opened a sheet closes it before the window
// is disposed of, because the sheet holds on to its parent.
class ToolbarSheetTest : public ToolbarViewTest {
protected:
    /// Opens the customisation sheet of a window whose toolbar allows and defaults to the items given.
    WindowRef OpenSheet(std::vector<std::string> inAllowed, std::vector<std::string> inDefaults,
        const std::function<void()>& inBeforeOpening = nullptr)
    {
        ShowToolbar(std::move(inDefaults));
        // Runs when the toolbar exists but before the sheet asks for items, which is the time to
        // attach a handler that makes them.
        if (inBeforeOpening)
            inBeforeOpening();
        AnswerIdentifiers(fToolbar, kPxToolbarEventAllowedIdentifiers, std::move(inAllowed));
        PxCommand command {};
        command.commandID = kPxCommandCustomizeToolbar;
        SendPxCommandToTarget(&command, 0, GetWindowEventTarget(fWindow));
        // The sheet slides out after the command, so it is looked for a second later. The answer
        // is null if none opened.
        fDesk.Wait(1).Run();
        return GetFrontWindowOfClass(kSheetWindowClass, true);
    }

    // Finds a control of the sheet by its number; all of them share one signature. The answer is
    // null when there is none.
    static ControlRef SheetView(WindowRef inSheet, SInt32 inID)
    {
        const ControlID id { 'tcfg', inID };
        ControlRef view = nullptr;
        GetControlByID(inSheet, &id, &view);
        return view;
    }

    /// Drags from the sheet to a point, where the drag rests a moment and is dropped.
    void DragFromSheet(Point inStart, Point inEnd)
    {
        // The small first move starts the drag. Over the target the drag rests, moves 2 points and
        // rests again, which gives the toolbar time to open a slot there before the drop.
        fDesk.Press(inStart)
            .MoveTo(Point { short(inStart.v + 10), short(inStart.h + 10) })
            .MoveTo(inEnd)
            .Wait(0.3)
            .MoveTo(Point { inEnd.v, short(inEnd.h + 2) })
            .Wait(0.3)
            .Release()
            .Run();
    }
};

TEST_F(ToolbarSheetTest, ThePaletteHoldsTheAllowedItemsAndTheControlsFollowTheToolbar)
{
    const WindowRef sheet =
        OpenSheet({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.space", "orvel.plexa.toolbar.customize" },
            { "orvel.plexa.toolbar.print" });
    ASSERT_NE(sheet, nullptr);
    const PxToolbarView* toolbarView = PxToolbarView::FromRef(_PxWindowGetToolbarView(fWindow));
    EXPECT_TRUE(toolbarView->IsConfiguring());
    const PxToolbarView* const palette = PaletteOf(sheet);
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->IsPalette());
    // A view at index 2 and none at 3: the palette has exactly the three allowed items, although
    // the toolbar itself shows just one.
    EXPECT_NE(palette->GetSubViewAtIndex(2), nullptr);
    EXPECT_EQ(palette->GetSubViewAtIndex(3), nullptr);

    // Control 1 is the pop-up for the display mode and control 8 the box for the small size, as
    // the values read below show.
    const ControlRef popup = SheetView(sheet, 1);
    const ControlRef small = SheetView(sheet, 8);
    // Changes made to the toolbar directly must reach the controls of the open sheet.
    PxToolbarSetDisplayMode(fToolbar, kPxToolbarDisplayModeLabelOnly);
    PxToolbarSetDisplaySize(fToolbar, kPxToolbarDisplaySizeSmall);
    EXPECT_EQ(GetControl32BitValue(popup), 3);
    EXPECT_EQ(GetControl32BitValue(small), 1);
    // Now the other way round. Setting the value alone does not tell the sheet, so the command
    // that the pop-up would send follows.
    SetControl32BitValue(popup, 2);
    SendCommand(sheet, 'dmod');
    PxToolbarDisplayMode mode = 0;
    PxToolbarGetDisplayMode(fToolbar, &mode);
    EXPECT_EQ(mode, 2u);

    SendCommand(sheet, kPxCommandOK);
    fDesk.Wait(1).Run();
    EXPECT_EQ(GetFrontWindowOfClass(kSheetWindowClass, true), nullptr);
    // The window hears of the sheet's end and takes the toolbar out of customising.
    EXPECT_FALSE(toolbarView->IsConfiguring());
}

// A sheet opens only when the window can hear of its end: one whose end the window could not register for, for
// lack of memory, is not opened, where it once left the toolbar being customised for good. The registration follows
// the sheet's making, which a sweep from the command would take thousands of runs to pass, so the allocation that
// fails is counted from the moment the sheet starts to follow the toolbar.
TEST_F(ToolbarSheetTest, ASheetWhoseEndTheWindowCannotHearOfIsNotOpened)
{
    // A limit against an endless loop. The sweep normally stops as soon as the registration
    // succeeds.
    constexpr std::size_t kMostAllowed = 100;
    constexpr EventTypeSpec kTypesAdded { kEventClassEventTarget, kEventTargetHandlerTypesAdded };
    FailingAllocations::LoadTheUnwinder();
    ShowToolbar({ "orvel.plexa.toolbar.print" });
    AnswerIdentifiers(fToolbar, kPxToolbarEventAllowedIdentifiers, { "orvel.plexa.toolbar.print" });
    const PxToolbarView* toolbarView = PxToolbarView::FromRef(_PxWindowGetToolbarView(fWindow));
    // The state of one attempt, shared with the two handlers through their user data. It must
    // outlive both, so they are removed before the round ends.
    struct Run {
        FailingAllocationsFrom failing;
        bool commanded = false;  ///< Whether the command is on its way; installing the handlers announces them too.
        bool registered = false; ///< Whether the window registered for the sheet's end before the refusal.
    };
    // When handler types are added to the toolbar after the command, the sheet has begun to follow
    // it, and the counting of allocations starts there.
    const auto begin = [](EventHandlerCallRef, EventRef, void* ioRun) -> OSStatus {
        if (auto& run = *static_cast<Run*>(ioRun); run.commanded)
            run.failing.Begin();
        return eventNotHandledErr;
    };
    // A handler added to the window after the counting began and before any refusal is taken as
    // the successful registration for the sheet's end.
    const auto registered = [](EventHandlerCallRef, EventRef, void* ioRun) -> OSStatus {
        auto& run = *static_cast<Run*>(ioRun);
        run.registered |= run.failing.Begun() && !run.failing.Refused();
        return eventNotHandledErr;
    };
    bool registrationRefused = false;
    std::size_t allowed = 0;
    for (; allowed < kMostAllowed; ++allowed) {
        // Each round allows one allocation more than the one before, so the refusal moves step by
        // step through the registration.
        Run run { FailingAllocationsFrom(allowed) };
        EventHandlerRef onToolbar = nullptr, onWindow = nullptr;
        InstallEventHandler(PxObjectGetEventTarget(fToolbar), begin, 1, &kTypesAdded, &run, &onToolbar);
        InstallEventHandler(GetWindowEventTarget(fWindow), registered, 1, &kTypesAdded, &run, &onWindow);
        // Set after both handlers are installed, because installing the one on the window already
        // announces new handler types to the target.
        run.commanded = true;
        SendCommand(fWindow, kPxCommandCustomizeToolbar);
        // Stops refusing before the handlers are removed and the desk runs, which need memory of
        // their own.
        run.failing.End();
        for (const EventHandlerRef handler : { onToolbar, onWindow })
            RemoveEventHandler(handler);
        fDesk.Wait(1).Run();
        const WindowRef sheet = GetFrontWindowOfClass(kSheetWindowClass, true);
        // Customising and an open sheet must go together: either both are there or neither.
        EXPECT_EQ(toolbarView->IsConfiguring(), sheet != nullptr) << "with allocation " << allowed << " refused";
        if (sheet != nullptr)
            CloseSheet(sheet);
        EXPECT_FALSE(toolbarView->IsConfiguring()) << "after the sheet, with allocation " << allowed << " refused";
        // Remembers that at least one round had the allocation refused before the window had
        // registered, and that no sheet opened then.
        registrationRefused |= run.failing.Refused() && !run.registered && sheet == nullptr;
        // Once the registration gets through, or nothing was refused at all, allowing more
        // allocations would test nothing new.
        if (run.registered || !run.failing.Refused())
            break;
    }
    EXPECT_LT(allowed, kMostAllowed);
    EXPECT_TRUE(registrationRefused) << "no allocation of the registration was refused";
}

// On a screen too short for the whole palette, the palette scrolls in the placeholder's place, shortened by as much
// as the sheet would pass the foot of the screen.
TEST_F(ToolbarSheetTest, APaletteTooTallForTheScreenScrollsAndShortensWithTheScreen)
{
    std::vector<std::string> allowed;
    // The widths run from 60 to 83, which makes 24 different identifiers and enough rows to
    // outgrow a short screen.
    for (int item = 0; item < 24; ++item)
        allowed.push_back("wide." + std::to_string(60 + item));
    const int width = int(DwDisplayBounds(DwMainDisplayID()).size.width);
    const int height = int(DwDisplayBounds(DwMainDisplayID()).size.height);
    // The screen keeps its size beyond the test, so the original one is restored on every way out.
    const ScopeExit restore([&] { fDesk.ResizeScreen(width, height).Run(); });
    struct Opened {
        // A height of -1 means not found. For the scroll view that is the expected answer when the
        // whole palette fits.
        float scrollHeight = -1, paletteHeight = -1;
    };
    const auto openOn = [&](int inScreenHeight) {
        fDesk.ResizeScreen(width, inScreenHeight).Run();
        // The wide items can be made only once the toolbar exists, so their handler goes in
        // through the hook before the sheet opens.
        const WindowRef sheet = OpenSheet(allowed, { "orvel.plexa.toolbar.print" }, [this] { MakeWideItems(); });
        Opened opened;
        EXPECT_NE(sheet, nullptr);
        if (sheet == nullptr)
            return opened;
        PxView* const palette = PaletteOf(sheet);
        opened.paletteHeight = palette->GetFrame().size.height;
        // A palette that scrolls sits inside a scroll view, so the way up through the parents
        // finds it, and a palette that does not scroll reaches the top without one.
        for (PxView* up = palette->GetParent(); up != nullptr; up = up->GetParent()) {
            ControlKind kind {};
            GetControlKind(up->GetControlRef(), &kind);
            if (kind.kind == kControlKindScrollView) {
                opened.scrollHeight = up->GetFrame().size.height;
                break;
            }
        }
        CloseSheet(sheet);
        // The next screen height needs a fresh window, and the sheet is closed before its parent
        // goes.
        DisposeWindow(std::exchange(fWindow, nullptr));
        return opened;
    };
    const Opened tall = openOn(height);
    EXPECT_EQ(tall.scrollHeight, -1) << "the whole palette fits";
    const Opened shortScreen = openOn(460), shorter = openOn(440);
    ASSERT_GT(shortScreen.scrollHeight, 0) << "the palette scrolls";
    EXPECT_EQ(shortScreen.paletteHeight, tall.paletteHeight) << "the palette keeps its whole height inside";
    EXPECT_LT(shortScreen.scrollHeight, tall.paletteHeight);
    // The screens differ by 20 in height, and the scroll view must take up the whole difference.
    EXPECT_EQ(shortScreen.scrollHeight - shorter.scrollHeight, 20);
}

TEST_F(ToolbarSheetTest, TheSheetOpensWithoutAReportAndItsCaptionsReadFromTheTopAsWholeSentences)
{
    // Its pop-up button measures its menu outside any menu tracking, which is no fault of the program's.
    const ReportLog reports;
    const WindowRef sheet = OpenSheet({ "orvel.plexa.toolbar.print" }, { "orvel.plexa.toolbar.print" });
    ASSERT_NE(sheet, nullptr);
    // Opening the sheet must not have left any report in the log, the measuring of the pop-up's
    // menu included.
    reports.ExpectOnly({});
    ControlRef root = nullptr;
    ASSERT_EQ(GetRootControl(sheet, &root), noErr);
    std::vector<std::pair<Rect, std::string>> captions;
    UInt16 count = 0;
    CountSubControls(root, &count);
    // Subcontrols are numbered from 1. Those that are not static text are skipped.
    for (UInt16 index = 1; index <= count; ++index) {
        ControlRef view = nullptr;
        ControlKind kind {};
        if (GetIndexedSubControl(root, index, &view) != noErr || GetControlKind(view, &kind) != noErr
            || kind.kind != kControlKindStaticText)
            continue;
        KyStringRef text = nullptr;
        // The text is handed over with a reference of its own, which is released at the end of the
        // round once it has been copied into a string.
        GetControlData(view, kControlNoPart, kControlStaticTextKyStringTag, sizeof text, &text, nullptr);
        Rect bounds {};
        GetControlBounds(view, &bounds);
        captions.emplace_back(bounds, text != nullptr ? ToStdString(text) : "");
        if (text != nullptr)
            KyRelease(text);
    }
    // Sorted by top edge and then by left, which is reading order whatever order the controls were
    // created in.
    std::ranges::sort(captions, [](const auto& inA, const auto& inB) {
        return std::pair(inA.first.top, inA.first.left) < std::pair(inB.first.top, inB.first.left);
    });
    std::vector<std::string> texts;
    std::ranges::transform(captions, std::back_inserter(texts), [](const auto& inCaption) { return inCaption.second; });
    const std::vector<std::string> expected { "Drag items into the toolbar \u2026",
        "\u2026 or drag the default set into the toolbar.", "Show" };
    EXPECT_EQ(texts, expected);
    CloseSheet(sheet);
}

TEST_F(ToolbarSheetTest, AnItemDraggedFromThePaletteJoinsTheToolbar)
{
    const WindowRef sheet = OpenSheet({ "orvel.plexa.toolbar.fonts" }, { "orvel.plexa.toolbar.print" });
    ASSERT_NE(sheet, nullptr);
    PxToolbarView* const palette = PaletteOf(sheet);
    ASSERT_NE(palette, nullptr);
    // The palette lies in the sheet, so the sheet's corner and not the window's turns its position
    // into a screen point.
    const Point start = CenterOf(palette->GetSubViewAtIndex(0), sheet);
    PxToolbarView* const toolbarView = PxToolbarView::FromRef(_PxWindowGetToolbarView(fWindow));
    const Point print = CenterOf(toolbarView->GetSubViewAtIndex(0));
    // Sixty points past the middle of the print item, which is beyond its end, so the new item
    // must land after it.
    const Point end { print.v, short(print.h + 60) };
    DragFromSheet(start, end);
    EXPECT_EQ(IdentifiersOf(fToolbar),
        (std::vector<std::string> { "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" }));
    CloseSheet(sheet);
}

TEST_F(ToolbarSheetTest, AnItemDroppedAsSoonAsItReachesTheToolbarLandsWhereItWasDropped)
{
    const WindowRef sheet = OpenSheet({ "orvel.plexa.toolbar.fonts" }, { "orvel.plexa.toolbar.print" });
    ASSERT_NE(sheet, nullptr);
    PxToolbarView* const palette = PaletteOf(sheet);
    ASSERT_NE(palette, nullptr);
    const Point start = CenterOf(palette->GetSubViewAtIndex(0), sheet);
    PxToolbarView* const toolbarView = PxToolbarView::FromRef(_PxWindowGetToolbarView(fWindow));
    const Point print = CenterOf(toolbarView->GetSubViewAtIndex(0));
    // Released on the move that brings it over the toolbar: no slot was opened for it there.
    fDesk.Press(start)
        .MoveTo(Point { short(start.v + 10), short(start.h + 10) })
        .ReleaseAt(Point { print.v, short(print.h + 60) })
        .Run();
    EXPECT_EQ(IdentifiersOf(fToolbar),
        (std::vector<std::string> { "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" }));
    CloseSheet(sheet);
}

TEST_F(ToolbarSheetTest, AnItemAlreadyInTheToolbarIsMovedFromThePaletteAndPutBackWhenTheDragLeaves)
{
    const std::vector<std::string> both { "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" };
    const WindowRef sheet = OpenSheet(both, both);
    ASSERT_NE(sheet, nullptr);
    PxToolbarView* const palette = PaletteOf(sheet);
    ASSERT_NE(palette, nullptr);
    PxToolbarView* const toolbarView = PxToolbarView::FromRef(_PxWindowGetToolbarView(fWindow));
    // The places before the drag; putting the item back must restore them exactly.
    const std::vector<float> origins = OriginsOf(toolbarView);
    PxView* const print = toolbarView->GetSubViewAtIndex(0);
    // This is the print item in the palette, not the one in the toolbar. As the toolbar has it
    // already and allows no second, dragging it moves the one that is there.
    const Point start = CenterOf(palette->GetSubViewAtIndex(0), sheet);
    const Point fonts = CenterOf(toolbarView->GetSubViewAtIndex(1));
    const Point beyond { fonts.v, short(fonts.h + 30) };

    // Over the toolbar and away again: the print item's slot goes back where it was, and nothing changes.
    PxView* passed = nullptr;
    bool slotHidden = false;
    fDesk.Press(start)
        .MoveTo(Point { short(start.v + 10), short(start.h + 10) })
        .MoveTo(beyond)
        .Wait(0.5)
        .Then([&] {
            // Read while the drag rests over the toolbar: another view is now first, and the print
            // item's own view is hidden because it serves as the slot.
            passed = toolbarView->GetSubViewAtIndex(0);
            slotHidden = !print->IsVisible();
        })
        .MoveTo(start)
        .Wait(0.5)
        .Release()
        .Run();
    EXPECT_NE(passed, print) << "the slot moved past the fonts item";
    EXPECT_TRUE(slotHidden);
    // The drag was dropped back over the sheet, so the slot had to return: the same view, the same
    // places, the same list, and visible again.
    EXPECT_EQ(toolbarView->GetSubViewAtIndex(0), print);
    EXPECT_EQ(OriginsOf(toolbarView), origins);
    EXPECT_EQ(IdentifiersOf(fToolbar), both);
    EXPECT_TRUE(print->IsVisible());

    // Dropped past the fonts item, the print item moves there; there is still one of it.
    DragFromSheet(start, beyond);
    EXPECT_EQ(IdentifiersOf(fToolbar),
        (std::vector<std::string> { "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.print" }));
    CloseSheet(sheet);
}

TEST_F(ToolbarSheetTest, TheDefaultSetDroppedOnTheToolbarReplacesItsItems)
{
    const WindowRef sheet =
        OpenSheet({ "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts", "orvel.plexa.toolbar.customize" },
            { "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" });
    ASSERT_NE(sheet, nullptr);
    // Replaces the items with one that is not in the default set, so that the drop must both
    // remove it and bring in the others.
    const auto only = MakeMutableArray();
    KyArrayAppendValue(only, MakeString("orvel.plexa.toolbar.customize"));
    PxToolbarSetItemsWithIdentifiers(fToolbar, only);
    // The picture of the default set has no number to find it by here, so it is recognised by its
    // kind.
    PxView* const defaults = FindViewIn(sheet, [](PxView* inView) {
        ControlKind kind {};
        return GetControlKind(inView->GetControlRef(), &kind) == noErr && kind.kind == 'tspc';
    });
    ASSERT_NE(defaults, nullptr);
    const Point start = CenterOf(defaults, sheet);
    PxToolbarView* const toolbarView = PxToolbarView::FromRef(_PxWindowGetToolbarView(fWindow));
    const Point customize = CenterOf(toolbarView->GetSubViewAtIndex(0));
    // Dropped right on the existing item. The position does not matter for a whole set, since it
    // takes the place of everything in the toolbar.
    DragFromSheet(start, customize);
    EXPECT_EQ(IdentifiersOf(fToolbar),
        (std::vector<std::string> { "orvel.plexa.toolbar.print", "orvel.plexa.toolbar.fonts" }));
    CloseSheet(sheet);
}

}
