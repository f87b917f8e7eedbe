// The pages of buttons and of pictures.

#include "Parts.h"

namespace {

// Fills two pages of sample controls. FillButtonsPage and FillPicturesPage divide the page they
// are given into titled groups, whose contents are placed from the group's own corner, with a
// running left or top that steps from one control to the next. Strings and icons are let go once
// their control exists, while the picture from Sunrise stays. The details label is driven by
// events: the disclosure button sets the triangle, and the triangle shows or hides the label.
constexpr struct {
    ControlSize size;
    int height;
    const char* name;
} kSizes[] = { { kControlSizeNormal, 20, "Regular" }, { kControlSizeSmall, 17, "Small" },
    { kControlSizeMini, 15, "Mini" } };

/// A system icon, for as long as the expression lasts. Controls keep a reference of their own.
class Icon : ControlButtonContentInfo {
public:
    explicit Icon(OSType inType)
        : ControlButtonContentInfo { kControlContentIconRef }
    {
        GetIconRef(0, kSystemIconsCreator, inType, &u.iconRef);
    }
    // A copy would release the same icon reference a second time.
    Icon(const Icon&) = delete;
    ~Icon() { ReleaseIconRef(u.iconRef); }

    // The inheritance is private, so this is the way to the base that the Create calls take. The
    // pointer is good until the full expression ends, which is after Add has returned.
    const ControlButtonContentInfo* Get() const { return this; }
};

PxViewRef AddPopUp(PxViewRef inParent, Rect inBounds)
{
    const PxViewRef button = Add(
        inParent, inBounds, CreatePopupButtonControl, nullptr, kControlPopupButtonNoMenuID, false, 0, 0, kFacePlain);
    const MenuRef menu = MakeMenu(
        KYSTR("Season"), { { KYSTR("Spring") }, { KYSTR("Summer") }, { KYSTR("Autumn") }, { KYSTR("Winter") } });
    SetControlData(button, kControlNoPart, kControlPopupButtonOwnedMenuRefTag, sizeof(menu), &menu);
    // The maximum comes before the value, which has to lie within the control's range. Items count
    // from 1, so 2 of 4 is Summer.
    SetControl32BitMaximum(button, CountMenuItems(menu));
    SetControl32BitValue(button, 2);
    return button;
}

void FillSizes(PxViewRef inGroup)
{
    int top = kFirstRow;
    for (const auto& [size, height, name] : kSizes) {
        const Text title(name);
        Sized(AddButton(inGroup, Box(kInset, top, 96, height), title.Get()), size);
        // Off before its group is ever switched off, so EnableContents puts no mark on it and
        // leaves it off when the group comes on again.
        DisableControl(Sized(AddButton(inGroup, Box(126, top, 96, height), KYSTR("Disabled")), size));
        Sized(AddPopUp(inGroup, Box(240, top, 130, height)), size);
        Sized(Add(inGroup, Box(392, top + 1, 120, height), CreateCheckBoxControl, title.Get(), 1, true), size);
        Sized(Add(inGroup, Box(530, top + 1, 120, height), CreateRadioButtonControl, title.Get(), 1, true), size);
        // The rows start at 36, 68 and 100; the last ends at 115, inside the group's 138.
        top += 32;
    }
}

void FillChoices(PxViewRef inGroup)
{
    constexpr int kStep = 26;
    const PxViewRef radios = Add(inGroup, Box(kInset, kFirstRow, 140, 3 * kStep), CreateRadioGroupControl);
    int top = 0;
    for (const char* name : { "Left", "Centre", "Right" }) {
        // Placed from the corner of the radio group: 3, 29 and 55 there are 39, 65 and 91 in the
        // box around it, level with the check boxes of the second loop.
        Add(radios, Box(3, top + 3, 130, 18), CreateRadioButtonControl, Text(name).Get(), 0, true);
        top += kStep;
    }
    SetControl32BitValue(radios, 1);

    top = kFirstRow + 3;
    SInt32 value = 0;
    for (const char* name : { "Off", "On", "Mixed" }) {
        Add(inGroup, Box(180, top, 120, 18), CreateCheckBoxControl, Text(name).Get(), value++, true);
        top += kStep;
    }
}

bool RevealDetails(EventRef inEvent, PxViewRef inDetails)
{
    PxViewSetVisible(inDetails, ValueOfSender(inEvent) != 0);
    // Answering false makes Listen report the event as not handled, so other handlers still get
    // it.
    return false;
}

void FillDisclosures(PxViewRef inGroup)
{
    const PxViewRef triangle = Add(inGroup, Box(kInset, kFirstRow + 3, 140, 18), CreateDisclosureTriangleControl,
        kControlDisclosureTrianglePointRight, KYSTR("Details"), 0, true, true);
    const PxViewRef details = Named(AddLabel(inGroup, Box(kInset + 18, kFirstRow + 25, 270, 18),
                                        KYSTR("Turned down, the triangle shows these details."), kThemeSmallSystemFont),
        kDetailsView);
    // Matches the triangle, which starts at 0; RevealDetails runs only when the value changes.
    PxViewSetVisible(details, false);
    Listen<PxViewRef, RevealDetails>(
        GetControlEventTarget(triangle), { kEventClassControl, kEventControlValueFieldChanged }, details);
    // The button leads and the triangle follows: a click on the button sets the triangle's value,
    // and that change in turn runs RevealDetails. The link goes one way, so turning the triangle
    // leaves the button as it is.
    Follow(Add(inGroup, Box(292, kFirstRow, 22, 22), CreateDisclosureButtonControl, 0, true), triangle);
    Add(inGroup, Box(kInset, 90, 22, 22), CreateRoundButtonControl, kControlSizeNormal, Icon(kHelpIcon).Get());
    Add(inGroup, Box(52, 88, 26, 26), CreateRoundButtonControl, kControlSizeLarge, Icon(kBackwardArrowIcon).Get());
    Add(inGroup, Box(86, 88, 26, 26), CreateRoundButtonControl, kControlSizeLarge, Icon(kForwardArrowIcon).Get());
    for (ControlPopupArrowOrientation direction = 0; direction < 4; ++direction)
        Add(inGroup, Box(220 + 26 * direction, 96, 10, 10), CreatePopupArrowControl, direction, 0);
}

void FillBevels(PxViewRef inGroup)
{
    constexpr ControlBevelThickness kThin = 0;
    const struct {
        const char* title;
        ControlBevelButtonBehavior behavior;
    } buttons[] = { { "Push", kControlBehaviorPushbutton }, { "Toggle", kControlBehaviorToggles },
        { "Sticky", kControlBehaviorSticky } };
    int left = kInset;
    for (const auto& [title, behavior] : buttons) {
        Add(inGroup, Box(left, kFirstRow, 96, 34), CreateBevelButtonControl, Text(title).Get(), kThin, behavior,
            nullptr, 0, 0, 0);
        left += 110;
    }
    for (const OSType icon : { kGenericFolderIcon, kGenericDocumentIcon, kLockedIcon }) {
        Add(inGroup, Box(left + 18, kFirstRow, 44, 34), CreateBevelButtonControl, nullptr, kThin,
            kControlBehaviorToggles, Icon(icon).Get(), 0, 0, 0);
        left += 56;
    }
}

/// Recorded once, and shown for as long as the process lives.
PicHandle Sunrise()
{
    static const PicHandle sPicture = [] {
        constexpr Rect kFrame = Box(0, 0, 180, 110), kSun = Box(62, 34, 56, 56), kSea = Box(0, 76, 180, 34);
        constexpr RGBColor kSky { 0xDDDD, 0xEAEA, 0xFAFA }, kGold { 0xFAFA, 0xBBBB, 0x4444 },
            kBlue { 0x2F2F, 0x6F6F, 0xDEDE };
        const PicHandle picture = OpenPicture(&kFrame);
        RGBForeColor(&kSky);
        PaintRect(&kFrame);
        RGBForeColor(&kGold);
        PaintOval(&kSun);
        RGBForeColor(&kBlue);
        // Painted last to cover the foot of the sun, which reaches from 34 to 90; the sea starts
        // at 76, so 14 rows of the sun are hidden.
        PaintRect(&kSea);
        ClosePicture();
        // The colours set above also changed the port. This puts it back to a normal state, after
        // ClosePicture so that it is not recorded.
        NormalizeThemeDrawingState();
        return picture;
    }();
    return sPicture;
}

}

void FillButtonsPage(PxViewRef inPage)
{
    FillSizes(Stretching(AddGroup(inPage, Box(0, 0, kPageWidth, 138), KYSTR("Three sizes"))));
    FillChoices(AddGroup(inPage, Box(0, 150, 332, 132), KYSTR("Choices")));
    // Bound on both sides, this group takes up the extra width of the page, while Choices beside
    // it keeps its 332.
    FillDisclosures(Stretching(AddGroup(inPage, Box(348, 150, 332, 132), KYSTR("Disclosure and round buttons"))));
    FillBevels(Bound(AddGroup(inPage, Box(0, 294, kPageWidth, 92), KYSTR("Bevel buttons")), kAllEdges));
}

void FillPicturesPage(PxViewRef inPage)
{
    const PxViewRef icons = Stretching(AddGroup(inPage, Box(0, 0, kPageWidth, 104), KYSTR("Icons")));
    int left = kInset;
    for (const OSType icon : { kAlertNoteIcon, kAlertCautionIcon, kAlertStopIcon, kGenericApplicationIcon,
             kGenericDocumentIcon, kGenericFolderIcon, kLockedIcon }) {
        Add(icons, Box(left, kFirstRow + 2, 48, 48), CreateIconControl, Icon(icon).Get(), false);
        left += 72;
    }

    const PxViewRef images =
        Bound(AddGroup(inPage, Box(0, 116, kPageWidth, 270), KYSTR("A picture and image wells")), kAllEdges);
    ControlButtonContentInfo picture { kControlContentPictHandle };
    picture.u.picture = Sunrise();
    Add(images, Box(kInset, kFirstRow + 2, 180, 110), CreatePictureControl, &picture, true);
    Add(images, Box(220, kFirstRow + 2, 92, 92), CreateImageWellControl, Icon(kGenericFolderIcon).Get());
    DisableControl(
        Add(images, Box(336, kFirstRow + 2, 64, 64), CreateImageWellControl, Icon(kGenericDocumentIcon).Get()));
}
