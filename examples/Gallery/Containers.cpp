// The page of containers: group boxes of each kind, a window header, a placard and separators.

#include "Parts.h"

#include <iterator>

namespace {

constexpr int kHalfWidth = 332, kRightHalf = kPageWidth - kHalfWidth;
// The lower row starts at 170 + 12 = 182 and takes the rest of the page's height.
constexpr int kUpperHeight = 170, kLowerTop = kUpperHeight + 12;

// Shows the nesting of groups: each Add takes its parent as the first argument and counts its box
// from that parent's corner, so the inner check box sits inside the secondary group, which sits
// inside the primary one.
void FillGroupBoxes(PxViewRef inPage)
{
    const PxViewRef primary =
        Add(inPage, Box(0, 0, kHalfWidth, kUpperHeight), CreateGroupBoxControl, KYSTR("A primary group"), true);
    const PxViewRef secondary = Add(primary, Box(kInset, kFirstRow - 6, kHalfWidth - 2 * kInset, 110),
        CreateGroupBoxControl, KYSTR("A secondary group"), false);
    // The 1 is the starting value, checked. The true lets the box toggle itself when clicked, so
    // it needs no handler.
    Add(secondary, Box(kInset, 32, 200, 18), CreateCheckBoxControl, KYSTR("Inside both"), 1, true);

    const PxViewRef checked = Stretching(
        AddGroup(inPage, Box(kRightHalf, 0, kHalfWidth, kUpperHeight), KYSTR("A group that can be switched off")));
    Add(checked, Box(kInset, kFirstRow, 200, 18), CreateCheckBoxControl, KYSTR("Remember"), 1, true);
    Add(checked, Box(kInset, kFirstRow + 26, 200, 18), CreateCheckBoxControl, KYSTR("Share"), 0, true);
    // The name lets other code find the group; its two check boxes are inside it, so they belong
    // to what is switched.
    Named(checked, kSwitchedGroupView);
}

/// The width of a sheet of A4, in each unit that the pop-up menu offers, in its order.
constexpr const char* kSheetWidths[] = {
    "A sheet of A4 is 8.27 inches wide.",
    "A sheet of A4 is 21.0 centimetres wide.",
    "A sheet of A4 is 595 points wide.",
};

// Puts the sentence for the chosen unit into the label. It returns false on both paths, since it
// only watches the change.
bool ShowWidthInUnits(EventRef inEvent, PxViewRef inLabel)
{
    const SInt32 unit = ValueOfSender(inEvent);
    // Menu items count from 1 and the array from 0, so value 2 picks entry 1, the centimetres. A
    // value outside 1 to 3 leaves the label as it was.
    if (unit < 1 || unit > SInt32(std::size(kSheetWidths)))
        return false;
    const Text width(kSheetWidths[unit - 1]);
    const KyStringRef text = width.Get();
    SetControlData(inLabel, kControlNoPart, kControlStaticTextKyStringTag, sizeof(text), &text);
    return false;
}

// The group is made without a menu ID and is then given a menu built in code. The menu's order
// must match kSheetWidths, since ShowWidthInUnits uses the chosen item's number as an index.
void FillPopUpGroup(PxViewRef inPage)
{
    constexpr SInt16 kTitleWidth = 0, kFlushWithTheScript = 0;
    const PxViewRef group = Bound(
        Add(inPage, Box(0, kLowerTop, kHalfWidth, kPageHeight - kLowerTop), CreatePopupGroupBoxControl, KYSTR("Units"),
            true, kControlPopupButtonNoMenuID, true, kTitleWidth, kFlushWithTheScript, kFacePlain),
        kTop | kBottom);
    const MenuRef menu =
        MakeMenu(KYSTR("Units"), { { KYSTR("Inches") }, { KYSTR("Centimetres") }, { KYSTR("Points") } });
    // Set as an owned menu, which passes it to the group; that is why it isn't released here.
    SetControlData(group, kControlNoPart, kControlPopupButtonOwnedMenuRefTag, sizeof(menu), &menu);
    // The maximum follows the menu, so that each of its three items is a valid value. It is raised
    // before the value is set.
    SetControl32BitMaximum(group, CountMenuItems(menu));
    SetControl32BitValue(group, 1);
    AddLabel(group, Box(kInset, kFirstRow + 4, kHalfWidth - 2 * kInset, 40),
        KYSTR("The pop-up menu in the title chooses the unit of what the group shows."));
    const PxViewRef width =
        Named(AddLabel(group, Box(kInset, kFirstRow + 48, kHalfWidth - 2 * kInset, 20), Text(kSheetWidths[0]).Get()),
            kUnitsWidthView);
    // Installed after the starting value is set, so that setting doesn't call the listener. The
    // label already holds kSheetWidths[0], which agrees with value 1.
    Listen<PxViewRef, ShowWidthInUnits>(
        GetControlEventTarget(group), { kEventClassControl, kEventControlValueFieldChanged }, width);
    Named(group, kUnitsGroupView);
}

// The header and the placard serve as parents too: their labels are placed from the header's or
// placard's own corner.
void FillFrames(PxViewRef inPage)
{
    const PxViewRef group = Bound(AddGroup(inPage, Box(kRightHalf, kLowerTop, kHalfWidth, kPageHeight - kLowerTop),
                                      KYSTR("A header, a placard and separators")),
        kAllEdges);
    constexpr int kWide = kHalfWidth - 2 * kInset;
    const PxViewRef header = Stretching(Add(group, Box(kInset, kFirstRow, kWide, 22), CreateWindowHeaderControl, true));
    AddLabel(header, Box(8, 3, 160, 16), KYSTR("Name"), kThemeSmallSystemFont);
    // A separator takes its direction from its longer side, so a height of 1 makes a horizontal
    // line.
    Stretching(Add(group, Box(kInset, kFirstRow + 40, kWide, 1), CreateSeparatorControl));
    Stretching(Add(group, Box(kInset, kFirstRow + 56, kWide, 1), CreateSeparatorControl));
    // Tied to the left and bottom edges, the placard keeps its size and follows the lower edge
    // when the group grows.
    const PxViewRef placard =
        Bound(Add(group, Box(kInset, kFirstRow + 80, 120, 18), CreatePlacardControl), kLeft | kBottom);
    AddLabel(placard, Box(6, 2, 108, 14), KYSTR("12 items"), kThemeSmallSystemFont);
}

}

void FillContainersPage(PxViewRef inPage)
{
    FillGroupBoxes(inPage);
    FillPopUpGroup(inPage);
    FillFrames(inPage);
}
