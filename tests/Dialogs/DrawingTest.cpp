// Drawing a dialog whose items are not views: what an update redraws, user items, icons and edit-text frames.
#include "DialogTest.h"

#include "Support/Ref.h"

#include <Platform/SketchaRegions.h>

namespace {

// Checks what drawing a dialog reaches, on two kinds of evidence: the item numbers that a user
// item procedure appends to gDrawn, and the pixels left in the dialog's port. gDrawn is shared by
// the whole process, so it has to be emptied after the setup and before a drawing that is to be
// counted. The pixel checks make the dialog's port current first, since QuickDraw reads and draws
// in the current one.
constexpr Rect kUser { 10, 10, 30, 30 };
constexpr Rect kHiddenUser { 40, 10, 60, 30 };
constexpr Rect kField { 80, 60, 96, 200 };
constexpr Rect kIcon { 120, 10, 152, 42 };
constexpr SInt16 kBlackIconID = 640;

/// The item numbers that the user items' procedure was asked to draw, in order.
std::vector<SInt16> gDrawn;

void RecordDrawing(DialogRef, SInt16 inItem)
{
    gDrawn.push_back(inItem);
}

class DrawingTest : public DialogTest {
protected:
    DialogRef MakeWithUserItems()
    {
        const DialogRef dialog = Make(ItemListWriter().Add(kUserItemKind, kUser).Add(kUserItemKind, kHiddenUser));
        for (const SInt16 item : { 1, 2 }) {
            // SetDialogItem stores a rectangle as well as the procedure, so the present one is
            // read and handed back to keep the item in place.
            const Rect rect = ItemRect(dialog, item);
            SetDialogItem(dialog, item, kUserItemKind, reinterpret_cast<Handle>(&RecordDrawing), &rect);
        }
        // Hidden only after its procedure is set, as the rectangle stored above is the visible
        // one.
        HideDialogItem(dialog, 2);
        gDrawn.clear();
        return dialog;
    }

    static RGBColor PixelAt(DialogRef inDialog, SInt16 inH, SInt16 inV)
    {
        SetPort(GetDialogPort(inDialog));
        RGBColor color {};
        GetCPixel(inH, inV, &color);
        return color;
    }

    // The OR of the three parts is 0 only when each of them is 0.
    static bool IsBlack(const RGBColor& inColor) { return (inColor.red | inColor.green | inColor.blue) == 0; }
};

}

TEST_F(DrawingTest, UserItemsAreAskedToDrawEvenWhenHiddenAndAnUpdateReachesFourPixelsAroundEach)
{
    const DialogRef dialog = MakeWithUserItems();
    DrawDialog(dialog);
    EXPECT_EQ(gDrawn, (std::vector<SInt16> { 1, 2 }));

    const struct {
        SInt16 gap;
        bool drawn;
    } cases[] = { { 3, true }, { 4, false }, { 6, false } };
    for (const auto& c : cases) {
        gDrawn.clear();
        const Owned<RgnHandle, DisposeRgn> region(NewRgn());
        SetRectRgn(region, kUser.left, static_cast<SInt16>(kUser.bottom + c.gap), kUser.right,
            static_cast<SInt16>(kUser.bottom + c.gap + 2));
        UpdateDialog(dialog, region);
        EXPECT_EQ(std::ranges::count(gDrawn, 1) == 1, c.drawn) << c.gap << " pixels below";
    }
}

TEST_F(DrawingTest, APlainDialogFramesEachEditFieldThreePixelsOutside)
{
    const DialogRef dialog = Make(ItemListWriter().Add(kEditTextItemKind, kField, "abc"));
    SetPort(GetDialogPort(dialog));
    DrawDialog(dialog);
    const SInt16 middle = (kField.top + kField.bottom) / 2;
    EXPECT_TRUE(IsBlack(PixelAt(dialog, kField.left - 3, middle)));
    // The frame's rectangle ends at 200 + 3 = 203, and as a right edge lies outside its rectangle,
    // the last black pixel is at 202. On the left the edge is inside, hence 60 - 3 = 57. The white
    // pixels at 58 and 56 show that the frame is one pixel wide.
    EXPECT_TRUE(IsBlack(PixelAt(dialog, kField.right + 2, middle)));
    EXPECT_FALSE(IsBlack(PixelAt(dialog, kField.left - 2, middle)));
    EXPECT_FALSE(IsBlack(PixelAt(dialog, kField.left - 4, middle)));
}

TEST_F(DrawingTest, AThemeSavvyDialogDrawsItsIconsDisabledInAWindowThatIsNotHighlighted)
{
    constexpr size_t kPlainIconSize = 128;
    constexpr UInt8 kAllBlack = 0xFF;
    AddResource('ICON', kBlackIconID, std::vector<UInt8>(kPlainIconSize, kAllBlack));
    const DialogRef dialog =
        Make(ItemListWriter().AddResource(kIconItemKind, kIcon, kBlackIconID), kDialogFlagsUseThemeBackground);
    for (const bool highlighted : { true, false }) {
        HiliteWindow(GetDialogWindow(dialog), highlighted);
        SetPort(GetDialogPort(dialog));
        // The first pass leaves a black icon behind; without erasing, its pixels could be taken
        // for those of the second.
        EraseRect(&kIcon);
        DrawDialog(dialog);
        EXPECT_EQ(IsBlack(PixelAt(dialog, kIcon.left + 16, kIcon.top + 16)), highlighted)
            << (highlighted ? "highlighted" : "not highlighted");
    }
}

// A sheet draws its dialog when its window is asked to draw its content; any other dialog leaves that to its window.
TEST_F(DrawingTest, OnlyASheetDialogDrawsItselfWhenItsWindowIsAskedToDrawItsContent)
{
    constexpr SInt16 kModalProcID = 1, kSheetProcID = 1088;
    const auto askToDraw = [](DialogRef inDialog) {
        WindowRef window = GetDialogWindow(inDialog);
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassWindow, kEventWindowDrawContent, 0, kEventAttributeNone, &event);
        SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof(window), &window);
        const OSStatus status = SendEventToEventTarget(event, GetWindowEventTarget(window));
        ReleaseEvent(event);
        return status;
    };
    const struct {
        SInt16 procID;
        OSStatus answer;
        std::vector<SInt16> drawn;
    } cases[] = {
        { kModalProcID, eventNotHandledErr, {} },
        { kSheetProcID, noErr, { 1 } },
    };
    for (const auto& c : cases) {
        // The dialog is made invisible so that the event sent below is what draws it, not the
        // showing of the window.
        const DialogRef dialog = Make(ItemListWriter().Add(kUserItemKind, kUser), 0, c.procID, false);
        const Rect rect = ItemRect(dialog, 1);
        SetDialogItem(dialog, 1, kUserItemKind, reinterpret_cast<Handle>(&RecordDrawing), &rect);
        gDrawn.clear();
        EXPECT_EQ(askToDraw(dialog), c.answer) << "definition " << c.procID;
        EXPECT_EQ(gDrawn, c.drawn) << "definition " << c.procID;
    }
}
