// The customisation sheet: its window from the library's design file, the palette and default set that take the
// placeholders' places, the controls that follow the toolbar's mode and size, and its fitting to the screen.

#include "Toolbar/PxToolbarConfigSheet.h"

#include "Controls/Definitions/Frames/PxContentView.h"
#include "Events/EventParameters.h"
#include "Support/Report.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Plexa/Controls.h>
#include <Plexa/InterfaceFiles.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/ContainerViewPrivate.h>
#include <Plexa/Private/ToolbarPrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/ScrollView.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/WindowTransitions.h>
#include <Plexa/Windows.h>

#include <cmath>

namespace {

// Runs the sheet in which the user customises a toolbar. Create makes the window and passes it to
// the constructor, which installs the handlers and looks up the controls; Show then swaps in the
// palette and default views and fits the layout before the window appears. A command from a
// control changes the toolbar, and the toolbar's change event in turn updates the control, so
// changes made elsewhere show up too. The palette is a second toolbar that belongs to the sheet
// and shares the first one's delegate.
constexpr OSType kSheetSignature = 'tcfg';
// Together with the signature above, these identify the controls in the design file; a number
// changed on one side must be changed on the other.
enum : SInt32 {
    kPopupID = 1,
    kPaletteID = 2,
    kDefaultID = 3,
    kDividerID = 4,
    kShowLabelID = 5,
    kOKButtonID = 6,
    kDefaultLabelID = 7,
    kSmallIconsCheckID = 8,
};
// HandleCommand answers these two, next to the standard OK command.
enum : UInt32 {
    kDisplayModeCommand = 'dmod',
    kSmallSizeCommand = 'smal',
};
constexpr WindowAttributes kClearedSheetAttribute = 1u << 4;
constexpr ThemeBrush kSheetBackgroundBrush = 53;
const KyStringRef kPaletteIdentifier = KYSTR("orvel.plexa.toolbar.configpalette");

// Installed on the sheet's window, while the toolbar events below are installed on the toolbar
// being customised.
constexpr EventTypeSpec kWindowEvents[] = { { kEventClassCommand, kEventCommandProcess } };
constexpr EventTypeSpec kToolbarEvents[] = {
    { kEventClassToolbar, kPxToolbarEventDisplayModeChanged },
    { kEventClassToolbar, kPxToolbarEventDisplaySizeChanged },
};

/// The sheet's window, from the library's design file.
WindowRef CreateSheetWindow()
{
    FwBrevRef file = nullptr;
    PX_REQUIRE(CreateBrevReferenceWithKyBundle(PlexkitGetBundle(), KYSTR("Toolbar"), &file) == noErr,
        "CantOpenToolbarDesignFile", static_cast<WindowRef>(nullptr));
    WindowRef window = nullptr;
    const OSStatus status = CreateWindowFromBrev(file, KYSTR("Sheet"), &window);
    // Disposed before the status is tested, so the reference is given back whether or not the
    // window was made.
    DisposeBrevReference(file);
    PX_REQUIRE(status == noErr, "CantCreateSheetWindow", static_cast<WindowRef>(nullptr));
    return window;
}

ControlRef FindSheetView(WindowRef inWindow, SInt32 inID, const char* inLabel)
{
    const ControlID id { kSheetSignature, inID };
    ControlRef view = nullptr;
    // A control that isn't found is reported under the given label, and the view comes back as
    // null without stopping the sheet.
    CheckCondition(GetControlByID(inWindow, &id, &view) == noErr, inLabel, __FILE__, __LINE__);
    return view;
}

PxRect FrameOf(ControlRef inView)
{
    PxRect frame {};
    PxViewGetFrame(inView, &frame);
    return frame;
}

PxSize OptimalSizeOf(ControlRef inView)
{
    PxSize size {};
    _PxViewGetOptimalSize(inView, &size);
    return size;
}

}

std::unique_ptr<PxToolbarConfigSheet> PxToolbarConfigSheet::Create(PxToolbarRef inToolbar, WindowRef inParent)
{
    const WindowRef window = CreateSheetWindow();
    if (window == nullptr)
        return nullptr;
    ChangeWindowAttributes(window, 0, kClearedSheetAttribute);
    SetThemeWindowBackground(window, kSheetBackgroundBrush, false);
    // From here on the sheet object owns the window and disposes of it in its destructor.
    return std::make_unique<PxToolbarConfigSheet>(window, inToolbar, inParent);
}

PxToolbarConfigSheet::PxToolbarConfigSheet(WindowRef inWindow, PxToolbarRef inToolbar, WindowRef inParent)
    : fWindow(inWindow)
    , fParent(inParent)
    , fToolbar(inToolbar)
{
    InstallToolboxHandler(GetWindowEventTarget(fWindow), EventHandler, kWindowEvents, this);
    // This handler's reference is kept because the toolbar can outlive the sheet and the handler
    // must then be taken off by hand. Both handlers carry a raw pointer to this object.
    InstallToolboxHandler(
        PxObjectGetEventTarget(fToolbar), EventHandler, kToolbarEvents, this, fToolbarHandlerRef.Out());
    PX_CHECK(PxViewGetRoot(fWindow) != nullptr);
    fPopupButton = FindSheetView(fWindow, kPopupID, "GetControlByID( fWindow, &popupID, &fPopupButton )");
    fPaletteView = FindSheetView(fWindow, kPaletteID, "GetControlByID( fWindow, &paletteID, &fPaletteView )");
    fDefaultView = FindSheetView(fWindow, kDefaultID, "GetControlByID( fWindow, &defaultID, &fDefaultView )");
    fDivider = FindSheetView(fWindow, kDividerID, "GetControlByID( fWindow, &dividerID, &fDivider )");
    fShowLabel = FindSheetView(fWindow, kShowLabelID, "GetControlByID( fWindow, &showLabelID, &fShowLabel )");
    fOKButton = FindSheetView(fWindow, kOKButtonID, "GetControlByID( fWindow, &okButtonID, &fOKButton )");
    fDefaultLabel =
        FindSheetView(fWindow, kDefaultLabelID, "GetControlByID( fWindow, &defaultLabelID, &fDefaultLabel )");
    fSmallIconsCheck =
        FindSheetView(fWindow, kSmallIconsCheckID, "GetControlByID( fWindow, &smallIconsID, &fSmallIconsCheck )");
    // No change event has come yet, so the two controls are set once by hand to the toolbar's
    // present state.
    NoteDisplayModeChanged();
    NoteDisplaySizeChanged();
    // The one button closes the sheet for both answers. Mode and size take effect as soon as they
    // are chosen, so there is nothing to take back.
    SetWindowCancelButton(fWindow, fOKButton);
}

PxToolbarConfigSheet::~PxToolbarConfigSheet()
{
    Hide();
    // Null if the sheet was never shown, as the palette toolbar is made during preparation.
    if (fPaletteToolbar != nullptr)
        KyRelease(fPaletteToolbar);
    // Without this, a later change of mode or size would call the handler with a pointer to a
    // sheet that is gone.
    fToolbarHandlerRef.Reset();
    DisposeWindow(fWindow);
}

void PxToolbarConfigSheet::Show()
{
    // Views are replaced and sizes settled while the window is still hidden, so the user does not
    // see it rearrange.
    PrepareForDisplay();
    ShowSheetWindow(fWindow, fParent);
    AdvanceKeyboardFocus(fWindow);
}

void PxToolbarConfigSheet::Hide()
{
    if (IsWindowVisible(fWindow))
        HideSheetWindow(fWindow);
}

OSStatus PxToolbarConfigSheet::EventHandler(EventHandlerCallRef, EventRef inEvent, void* inSheet)
{
    auto* const self = static_cast<PxToolbarConfigSheet*>(inSheet);
    if (IsEvent(inEvent, kEventClassCommand, kEventCommandProcess)) {
        const auto command = GetParam<PxCommand>(inEvent, kEventParamDirectObject, typePxCommand);
        // A command that is missing from the event or unknown to HandleCommand is passed on as not
        // handled.
        return command && self->HandleCommand(command->commandID) ? noErr : eventNotHandledErr;
    }
    if (IsEvent(inEvent, kEventClassToolbar, kPxToolbarEventDisplayModeChanged))
        self->NoteDisplayModeChanged();
    else if (IsEvent(inEvent, kEventClassToolbar, kPxToolbarEventDisplaySizeChanged))
        self->NoteDisplaySizeChanged();
    // The sheet merely watches the toolbar, so its events are reported as not handled and go on to
    // other handlers.
    return eventNotHandledErr;
}

bool PxToolbarConfigSheet::HandleCommand(UInt32 inCommand)
{
    switch (inCommand) {
    case kPxCommandOK: NotifyCustomizationDone(); return true;
    case kDisplayModeCommand:
        // The pop-up's value is used directly as the display mode, so the order of its menu items
        // must follow the mode values. The pop-up is brought into line again by the toolbar's
        // change event.
        PxToolbarSetDisplayMode(fToolbar, static_cast<PxToolbarDisplayMode>(GetControl32BitValue(fPopupButton)));
        return true;
    case kSmallSizeCommand:
        PxToolbarSetDisplaySize(fToolbar,
            GetControl32BitValue(fSmallIconsCheck) != 0 ? kPxToolbarDisplaySizeSmall : kPxToolbarDisplaySizeNormal);
        return true;
    default: return false;
    }
}

void PxToolbarConfigSheet::NotifyCustomizationDone()
{
    // Pressing OK just tells the parent window; the sheet does not hide itself here.
    NewEvent(kEventClassToolbarConfigSheet, kEventToolbarConfigSheetDone).Notify(GetWindowEventTarget(fParent));
}

void PxToolbarConfigSheet::NoteDisplayModeChanged()
{
    PxToolbarDisplayMode mode = 0;
    PxToolbarGetDisplayMode(fToolbar, &mode);
    // The control may be missing from the window, in which case there is nothing to update.
    if (fPopupButton != nullptr)
        SetControl32BitValue(fPopupButton, static_cast<SInt16>(mode));
}

void PxToolbarConfigSheet::NoteDisplaySizeChanged()
{
    PxToolbarDisplaySize size = 0;
    PxToolbarGetDisplaySize(fToolbar, &size);
    if (fSmallIconsCheck != nullptr)
        SetControl32BitValue(fSmallIconsCheck, size == kPxToolbarDisplaySizeSmall ? 1 : 0);
}

void PxToolbarConfigSheet::ReplacePaletteView()
{
    if (fPaletteView == nullptr)
        return;
    // Superview and frame are read before the placeholder is disposed of, since the new view has
    // to take over both.
    const ControlRef superview = PxViewGetSuperview(fPaletteView);
    const PxRect frame = FrameOf(fPaletteView);
    // The field is cleared as part of the disposal. If one of the steps below fails it stays null,
    // which PrepareForDisplay takes as a sign to stop.
    DisposeControl(std::exchange(fPaletteView, nullptr));
    if (PxToolbarCreate(kPaletteIdentifier, 0, &fPaletteToolbar) != noErr)
        return;
    // With the same delegate, the palette's items are made by the same handler as the toolbar's
    // own.
    PxToolbarSetDelegate(fPaletteToolbar, PxToolbarGetDelegate(fToolbar));
    if (_PxToolbarViewCreate(nullptr, fPaletteToolbar, &fPaletteView) != noErr || fPaletteView == nullptr)
        return;
    PxViewAddSubview(superview, fPaletteView);
    SetControlDragTrackingEnabled(fPaletteView, true);
    PxViewSetFrame(fPaletteView, &frame);
    const Boolean no = false;
    const Boolean yes = true;
    SetControlData(fPaletteView, kControlNoPart, kPxToolbarViewRenderBackgroundTag, sizeof(no), &no);
    SetControlData(fPaletteView, kControlNoPart, kPxToolbarViewDrawBorderTag, sizeof(no), &no);
    SetControlData(fPaletteView, kControlNoPart, kPxToolbarViewPaletteTag, sizeof(yes), &yes);
    KyArrayRef allowed = nullptr;
    if (_PxToolbarCopyAllowedIdentifiers(fToolbar, &allowed) == noErr && allowed != nullptr) {
        // The palette is filled with the allowed identifiers, and the array, which belongs to this
        // method, is released afterwards.
        _PxToolbarSetItemsWithIdentifiers(fPaletteToolbar, allowed);
        KyRelease(allowed);
    }
}

void PxToolbarConfigSheet::ReplaceDefaultView()
{
    if (fDefaultView == nullptr)
        return;
    const ControlRef superview = PxViewGetSuperview(fDefaultView);
    const PxRect frame = FrameOf(fDefaultView);
    // Same exchange as for the palette: a failure below leaves null and not a pointer to a
    // disposed control. The new view is made from the customised toolbar itself.
    DisposeControl(std::exchange(fDefaultView, nullptr));
    if (_PxToolbarDefaultItemsViewCreate(fToolbar, &fDefaultView) != noErr || fDefaultView == nullptr)
        return;
    PxViewAddSubview(superview, fDefaultView);
    PxViewSetFrame(fDefaultView, &frame);
}

void PxToolbarConfigSheet::PrepareForDisplay()
{
    // The copy is dropped unread. The call is made for its effect, as PxToolbar::CopyItems first
    // loads a stored configuration that is still due.
    KyArrayRef items = nullptr;
    if (PxToolbarCopyItems(fToolbar, &items) == noErr)
        KyRelease(items);
    ReplacePaletteView();
    ReplaceDefaultView();
    // The measurements below need both views.
    if (fPaletteView == nullptr || fDefaultView == nullptr)
        return;

    GDHandle device = nullptr;
    Rect deviceRect {};
    GetWindowGreatestAreaDevice(fParent, kWindowStructureRgn, &device, &deviceRect);
    Rect available {};
    GetAvailableWindowPositioningBounds(device, &available);
    Rect widths {};
    GetWindowStructureWidths(fParent, &widths);
    // The sheet hangs below the parent's title bar, so that height is not available to it. With a
    // top of 22 and a title bar of 22, the room starts at 44.
    available.top += widths.top;

    const PxSize palette = OptimalSizeOf(fPaletteView);
    PxSize defaultMinimum {};
    PxSize defaultMaximum {};
    PxViewGetSizeConstraints(fDefaultView, &defaultMinimum, &defaultMaximum);
    PxRect frame = FrameOf(fPaletteView);
    PxRect superBounds {};
    PxViewGetBounds(PxViewGetSuperview(fPaletteView), &superBounds);
    // These four are the distances from the palette to the edges of its superview. The lower one
    // takes in everything under the palette, including the default set and the button.
    const float left = DwRectGetMinX(frame);
    const float right = DwRectGetMaxX(superBounds) - DwRectGetMaxX(frame);
    float bottom = DwRectGetMaxY(superBounds) - DwRectGetMaxY(frame);
    const float top = DwRectGetMinY(frame) - DwRectGetMinY(superBounds);

    // The palette's best width is wanted, but no more than the screen allows. With a frame of 460,
    // a best width of 900, a screen of 800 and margins of 40 in total, room is 760 and so is the
    // width.
    float width = std::max(frame.size.width, palette.width);
    const float room = static_cast<float>(available.right - available.left) - (left + right);
    if (palette.width > room)
        width = room;
    // The default set's minimum comes last and so wins over the limit of the screen.
    width = std::max(width, defaultMinimum.width);
    float widthDelta = 0;
    if (width > frame.size.width) {
        // The views only grow here. The change is cut to a whole number because it is later added
        // to integer window bounds.
        widthDelta = std::trunc(width - frame.size.width);
        PxRect widened = frame;
        widened.size.width = width;
        PxViewSetFrame(fPaletteView, &widened);
        PxRect defaultFrame = FrameOf(fDefaultView);
        defaultFrame.size.width = width;
        PxViewSetFrame(fDefaultView, &defaultFrame);
    }

    float heightDelta = 0;
    // Read again after the widening, because the default set's best height can depend on its
    // width.
    PxRect defaultFrame = FrameOf(fDefaultView);
    const PxSize defaultOptimal = OptimalSizeOf(fDefaultView);
    if (defaultOptimal.height > defaultFrame.size.height) {
        const float defaultDelta = std::trunc(defaultOptimal.height - defaultFrame.size.height);
        defaultFrame.size.height = defaultOptimal.height;
        PxViewSetFrame(fDefaultView, &defaultFrame);
        heightDelta = defaultDelta;
        // The default set lies below the palette, so its growth adds to the space needed there and
        // counts in the fit to the screen.
        bottom += defaultDelta;
    }

    frame = FrameOf(fPaletteView);
    float wanted = OptimalSizeOf(fPaletteView).height;
    // With a top of 44, 50 above the palette, 400 wanted and 250 below, the sheet would end at
    // 744. On a screen that ends at 700, the palette's height is cut by 44 to 356.
    const float sheetBottom = static_cast<float>(available.top) + top + wanted + bottom;
    if (sheetBottom > available.bottom) {
        ControlRef clip = nullptr;
        ControlRef scroll = nullptr;
        if (_PxClipViewCreate(&clip) == noErr && PxScrollViewCreate(kPxScrollViewOptionsVertScroll, &scroll) == noErr) {
            if (auto* const content = dynamic_cast<PxContentView*>(PxView::FindPxView(clip)))
                content->SetNoFill();
            const ControlRef superview = PxViewGetSuperview(fPaletteView);
            PxViewRemoveFromSuperview(fPaletteView);
            // The palette keeps its full height inside the clip view. The reduction of wanted
            // comes after this, so it applies to the scroll view and not to the content.
            const PxRect inner { { 0, 0 }, { frame.size.width, wanted } };
            PxViewSetFrame(fPaletteView, &inner);
            PxViewAddSubview(clip, fPaletteView);
            PxViewSetVisible(fPaletteView, true);
            PxViewAddSubview(scroll, clip);
            PxViewSetVisible(clip, true);
            PxViewAddSubview(superview, scroll);
            PxViewSetFrame(scroll, &frame);
            // The scroll view now stands in for the palette, so the frame and visibility set below
            // apply to it.
            fPaletteView = scroll;
        }
        wanted -= sheetBottom - static_cast<float>(available.bottom);
    }
    float paletteDelta = 0;
    // The palette area is made taller if need be but not lower, so a small set keeps the height
    // from the design file.
    if (wanted > frame.size.height) {
        paletteDelta = std::trunc(wanted - frame.size.height);
        PxRect grown = frame;
        grown.size.height = wanted;
        PxViewSetFrame(fPaletteView, &grown);
        heightDelta += paletteDelta;
    }
    PxViewSetVisible(fPaletteView, true);
    PxViewSetVisible(fDefaultView, true);

    if (heightDelta == 0 && widthDelta == 0)
        return;
    if (heightDelta != 0) {
        // The label and the default set lie directly below the palette and move by its growth
        // alone. What lies below them moves by both: with 60 for the palette and 20 for the
        // default set, they move 60 and the divider and controls 80.
        if (paletteDelta != 0) {
            for (const ControlRef view : { fDefaultLabel, fDefaultView })
                PxViewMoveBy(view, 0, paletteDelta);
        }
        for (const ControlRef view : { fDivider, fShowLabel, fPopupButton, fSmallIconsCheck, fOKButton })
            PxViewMoveBy(view, 0, heightDelta);
    }
    if (widthDelta != 0) {
        // The divider stretches with the sheet and the button keeps its distance from the right
        // edge; the other controls stay at the left.
        PxRect divider = FrameOf(fDivider);
        divider.size.width += widthDelta;
        PxViewSetFrame(fDivider, &divider);
        PxViewMoveBy(fOKButton, widthDelta, 0);
    }
    Rect content {};
    GetWindowBounds(fWindow, kWindowContentRgn, &content);
    // The window grows by the same amounts as its contents, down and to the right. Both changes
    // were cut to whole numbers, so the casts lose no fraction.
    content.bottom = static_cast<SInt16>(content.bottom + heightDelta);
    content.right = static_cast<SInt16>(content.right + widthDelta);
    SetWindowBounds(fWindow, kWindowContentRgn, &content);
}
