// The window frame view: its kinds, and the children that its window's attributes ask for.

#include "Controls/Definitions/Frames/PxWindowFrameView.h"

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "TBObjects/PxDebugLog.h"
#include "Windows/Source/WindowData.h"

#include <Plexa/Private/WindowFramesPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/WindowFrames.h>
#include <Plexa/WindowProxy.h>
#include <Plexa/Windows.h>

namespace {

constexpr OSType kFrameViewKind = 'wfrm';
// Names the parameter that carries the frame type from Create, through the creation event, to
// Initialize.
constexpr EventParamName kEventParamFrameType = 'modl';
// AttributesChanged looks at this bit for metal windows alone, to decide whether the toolbar must
// be redone.
constexpr WindowAttributes kMetalContentSeparatorSwitch = 1u << 11;
constexpr WindowAttributes kAppearanceAttributes = kWindowMetalAttribute | kWindowPlasticAttribute;

// A utility window has only the buttons up to the last one that works.
constexpr WindowAttributes kNeedZoomBox = kWindowFullZoomAttribute;
// Each mask holds its own button's attribute and those of the buttons after it. A palette with
// just the collapse attribute matches this mask and kNeedCloseBox but not kNeedZoomBox, so it gets
// a close and a collapse button and no zoom button.
constexpr WindowAttributes kNeedCollapseBox = kNeedZoomBox | kWindowCollapseBoxAttribute;
constexpr WindowAttributes kNeedCloseBox = kNeedCollapseBox | kWindowCloseBoxAttribute;

// Gives paramErr both for a window without a root view and for one whose root is some other kind
// of view. outFrame is meaningful only when the result is noErr.
OSStatus FindFrameView(WindowRef inWindow, PxWindowFrameView*& outFrame)
{
    const ControlRef root = PxViewGetRoot(inWindow);
    PX_REQUIRE(root != NULL, "NoRootView", paramErr);
    outFrame = ViewCast<PxWindowFrameView>(root);
    PX_REQUIRE(outFrame != NULL, "CantDynamicCast", paramErr);
    return noErr;
}

}

// The public flag is the inverse of the stored one: the frame remembers square corners, so true
// here becomes SetSquareBottomCorners(false). The body is a function try block, so exceptions from
// the frame code end in the handler below it.
OSStatus SetWindowHasRoundedCorners(WindowRef inWindow, Boolean inHasRoundedCorners)
try {
    PxWindowFrameView* frame = nullptr;
    PX_PROPAGATE(FindFrameView(inWindow, frame));
    frame->SetSquareBottomCorners(!inHasRoundedCorners);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetWindowHasRoundedCorners(WindowRef inWindow, Boolean* outHasRoundedCorners)
try {
    PX_REQUIRE(outHasRoundedCorners != NULL, "InvalidOutput", paramErr);
    PxWindowFrameView* frame = nullptr;
    // The frame is looked up before the output is written, so a failed lookup leaves the caller's
    // variable untouched.
    PX_PROPAGATE(FindFrameView(inWindow, frame));
    *outHasRoundedCorners = !frame->GetSquareBottomCorners();
    return noErr;
}
PX_CATCH(memFullErr)

KyStringRef PxWindowFrameView::GetClassID()
{
    return RegisteredClassID<PxWindowFrameView, PxView>(KYSTR("orvel.PxWindowFrameView"));
}

OSStatus PxWindowFrameView::Create(PxWindowFrameType inType, ControlRef* outControl)
{
    // The lambda copies the type and writes it into the creation event; Initialize reads it back
    // under the same parameter name.
    return CreateFrameView(
        GetClassID(), outControl, [=](EventRef ioEvent) { SetParam(ioEvent, kEventParamFrameType, inType); });
}

PxWindowFrameView::PxWindowFrameView(PxObjectRef inRef)
    : PxView(inRef)
    , fCollapsingAllowed(_PxWindowIsCollapsingAllowed())
{
    RequestNotification(kOwningWindowChanged);
    SetAccessibilityIgnored(true);
    // The frame is a container: its buttons, title, grow box, toolbar and content are embedded as
    // subviews, which needs this feature.
    ChangeFeatures(kControlSupportsEmbedding, 0);
}

OSStatus PxWindowFrameView::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxView::Initialize(inEvent));
    // Sets the flags without touching any children, since none exist yet. A creation event without
    // the parameter yields the zero frame type.
    TakeType(GetParamOrZero<PxWindowFrameType>(inEvent, kEventParamFrameType));
    return AddContentView(*this, fContent);
}

void PxWindowFrameView::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxWindowFrameView\n");
    PxView::PrintDebugInfo(ioLog);
}

ControlKind PxWindowFrameView::GetKindSelf()
{
    return { kControlKindSignatureOrvel, kFrameViewKind };
}

OSStatus PxWindowFrameView::GetDataSelf(
    OSType inTag, ControlPartCode inPart, Size inSize, Size* outActualSize, void* outBuffer)
{
    switch (inTag) {
    case kFrameViewIsFramelessTag: return AnswerData<Boolean>(fHacked, inSize, outActualSize, outBuffer);
    case kFrameViewIsKeyTag: return AnswerData<Boolean>(fIsKey, inSize, outActualSize, outBuffer);
    default: return PxView::GetDataSelf(inTag, inPart, inSize, outActualSize, outBuffer);
    }
}

OSStatus PxWindowFrameView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    // Most tags go through a setter so that the views follow the new value. The attributes tag
    // just stores the bits; CreateButtonViews replaces them with the window's own when the frame
    // gets a window.
    switch (inTag) {
    case kFrameViewTypeTag: return TakeAndSet<PxWindowFrameType>(inSize, inData, [&](auto inType) { SetType(inType); });
    case kFrameViewAttributesTag: return TakeData(fAttributes, inSize, inData);
    case kFrameViewTitleTag:
        // The data is a pointer to a Pascal string, whose first byte is its length: for "Tools"
        // the value kept is 5. Just the length is stored, so the string needn't outlive the call.
        // A null pointer clears the value, which makes NeedsTitleView ask the window instead.
        return TakeAndSet<const UInt8*>(inSize, inData, [&](const UInt8* inTitle) {
            fInitialTitle = inTitle != nullptr ? std::optional<size_t>(inTitle[0]) : std::nullopt;
        });
    case kFrameViewIsFramelessTag: return TakeAndSet<bool>(inSize, inData, [&](bool inOn) { SetFrameless(inOn); });
    case kFrameViewIsKeyTag: return TakeAndSet<bool>(inSize, inData, [&](bool inOn) { SetKey(inOn); });
    default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    }
}

// Gathers close, collapse and zoom in that order and drops the empty slots, so callers can use
// every pointer without a null check. The vector is a snapshot: rebuild it after a button has been
// added or removed.
std::vector<PxWindowButtonView*> PxWindowFrameView::StoplightButtons() const
{
    std::vector buttons { fCloseBox.Get(), fCollapseBox.Get(), fZoomBox.Get() };
    std::erase(buttons, nullptr);
    return buttons;
}

std::vector<PxWindowButtonView*> PxWindowFrameView::Buttons() const
{
    auto buttons = StoplightButtons();
    if (fToolbarButton)
        buttons.push_back(fToolbarButton.Get());
    return buttons;
}

std::vector<PxView*> PxWindowFrameView::ButtonsAndTitle() const
{
    const auto buttons = Buttons();
    std::vector<PxView*> views(buttons.begin(), buttons.end());
    if (fTitle)
        views.push_back(fTitle.Get());
    return views;
}

// Changes flags and nothing else, so it can run before there are children. A side utility frame
// counts as a palette too, and a type that matches none of the three constants leaves all the
// flags false.
void PxWindowFrameView::TakeType(PxWindowFrameType inType)
{
    fIsModal = inType == kModalFrameType;
    fHasSideTitle = inType == kSideUtilityFrameType;
    fIsPalette = inType == kUtilityFrameType || fHasSideTitle;
}

// The flags have to change first, because the fill, the control sizes and the new shape are all
// derived from them.
void PxWindowFrameView::SetType(PxWindowFrameType inType)
{
    TakeType(inType);
    SetContentFillForType();
    for (PxView* const view : ButtonsAndTitle())
        view->SetSizeExternal(fIsPalette ? kControlSizeSmall : kControlSizeNormal);
    if (IsVisible())
        InvalidateSubtree();
    ReshapeFrame();
}

void PxWindowFrameView::SetFrameless(bool inFrameless)
{
    // exchange stores the new value and returns the old one, so a repeated call stops here without
    // a layout.
    if (std::exchange(fHacked, inFrameless) == inFrameless)
        return;
    for (PxView* const view : ButtonsAndTitle())
        view->SetVisible(!inFrameless, false);
    // The cached metrics belong to the previous state and must be dropped before the children are
    // laid out again.
    fMetrics.reset();
    LayoutChildren();
}

void PxWindowFrameView::SetKey(bool inIsKey)
{
    fIsKey = inIsKey;
    if (IsVisible())
        InvalidateForHiliteChange();
}

// The grow box settings depend on the corners, so they are brought up to date before the frame
// takes its new shape; the shadow follows because it depends on the outline.
void PxWindowFrameView::SetSquareBottomCorners(bool inSquare)
{
    if (std::exchange(fSquareBottomCorners, inSquare) == inSquare)
        return;
    RecalculateGrowBoxSettings();
    ReshapeFrame();
    InvalidateShadow();
}

void PxWindowFrameView::InvalidateShadow()
{
    // A frame that isn't in a window has no window data, and then there is no shadow to mark.
    if (WindowData* const window = GetWindowDataQuietly(GetWindowRef())) {
        window->SetShadowNeedsUpdate(true);
        window->SetShadowNeedsInvalidate(true);
    }
}

// Runs both when the frame joins a window and when it leaves one. The tracking areas and the event
// handler are dealt with before the null test, so that leaving a window cleans them up as well.
void PxWindowFrameView::OwningWindowChangedSelf(WindowRef, WindowRef inNew)
{
    fStoplightArea.Remove(*this);
    fToolbarPillArea.Remove(*this);
    WatchWindow(inNew);
    if (inNew == nullptr)
        return;

    UInt32 features = kWindowHasTitleBar | kWindowUsesLocalCoordinates;
    SetBits(features, kWindowIsModal, fIsModal);
    SetBits(features, kWindowIsOpaque, fIsPalette);
    // The last argument lists the features to clear: of modal and opaque, those not being set. For
    // a palette that isn't modal, opaque is set and modal is cleared, so nothing lingers from an
    // earlier frame type.
    PxWindowChangeFeatures(inNew, features, (kWindowIsModal | kWindowIsOpaque) & ~features);

    fMetrics.reset();
    CreateButtonViews();
    if (Has(kWindowFullZoomAttribute))
        SetupZoomStates();
    // Needs the fAttributes that CreateButtonViews has just read from the window.
    RecalculateStructureKind(fAttributes);
    AdjustTrackingAreas();
}

void PxWindowFrameView::CreateButtonViews()
{
    // Has, which the update methods below rely on, reads this field, so it must be loaded before
    // any of them runs.
    fAttributes = AttributesOfWindow(GetWindowRef());
    UpdateCloseBox();
    UpdateCollapseBox();
    UpdateZoomBox();
    UpdateTitle(false);
    UpdateToolbarButton();
    UpdateGrowBox();
    LayoutChildren();
}

// Brings one button slot in line with inWanted: it removes an unwanted button, makes a missing one
// and keeps an existing one. Modal frames leave at once and so never gain buttons here. A window
// without a title bar loses the button even if it is wanted.
void PxWindowFrameView::UpdateButton(Button& ioButton, UInt32 inKind, const PxViewID& inID, bool inWanted)
{
    if (fIsModal)
        return;
    if (!inWanted || Has(kWindowNoTitleBarAttribute))
        return ioButton.Remove();

    ControlRef control = nullptr;
    // The test of the slot comes first, so Create doesn't run when the button already exists.
    if (!ioButton
        && PX_VERIFY_AS(PxWindowButtonView::Create(inKind, &control), "PxWindowButtonView::Create") == noErr) {
        MadeView made(control);
        ioButton = Button(ViewCast<PxWindowButtonView>(control));
        ioButton->SetID(inID);
        ioButton->SetMetal(true);
        if (fIsPalette) {
            SetViewData<Boolean>(control, kWindowButtonInPaletteTag, true);
            // Palette buttons are small beside a title and mini without one; UpdateTitle switches
            // between the two when the title comes or goes.
            ioButton->SetSizeExternal(NeedsTitleView() ? kControlSizeSmall : kControlSizeMini);
        }
        if (HandToParent(*this, made) == noErr) {
            AutoSizeButton(*ioButton.Get());
            // A button made while the frame is collapsed onto its content starts hidden;
            // SetFrameless shows it later.
            ioButton->SetVisible(!fHacked, false);
        }
    }
    // Also reached when the button already existed, because an attribute change may alter whether
    // it is enabled without altering whether it exists.
    EnableButtons();
}

void PxWindowFrameView::UpdateCloseBox()
{
    // Outside palettes the button is wanted whatever the attributes say. A palette wants it if
    // this or a later widget works.
    UpdateButton(fCloseBox, kPxWindowButtonClose, kPxViewWindowCloseBoxID, !fIsPalette || Has(kNeedCloseBox));
}

void PxWindowFrameView::UpdateCollapseBox()
{
    UpdateButton(
        fCollapseBox, kPxWindowButtonCollapse, kPxViewWindowCollapseBoxID, !fIsPalette || Has(kNeedCollapseBox));
}

void PxWindowFrameView::UpdateZoomBox()
{
    UpdateButton(fZoomBox, kPxWindowButtonZoom, kPxViewWindowZoomBoxID, !fIsPalette || Has(kNeedZoomBox));
}

void PxWindowFrameView::UpdateToolbarButton()
{
    UpdateButton(fToolbarButton, kPxWindowButtonToolbar, kPxViewWindowToolbarButtonID,
        Has(kWindowToolbarButtonAttribute) && !fHasSideTitle);
}

// A title length handed over in advance decides alone, zero meaning no title. After that a missing
// title bar rules the view out; otherwise a non-empty title calls for it, as does a proxy icon if
// this isn't a palette.
bool PxWindowFrameView::NeedsTitleView() const
{
    if (fInitialTitle)
        return *fInitialTitle != 0;
    if (Has(kWindowNoTitleBarAttribute))
        return false;
    Ref<KyStringRef> title;
    CopyWindowTitleAsKyString(GetWindowRef(), title.Out());
    IconRef icon = nullptr;
    return !IsNullOrEmpty(title) || (!fIsPalette && GetWindowProxyIcon(GetWindowRef(), &icon) == noErr);
}

void PxWindowFrameView::AddTitleView()
{
    ControlRef control = nullptr;
    if (PX_VERIFY_AS(PxWindowTitleView::Create(&control), "PxWindowTitleView::Create") != noErr)
        return;
    MadeView made(control);
    fTitle = ChildView(ViewCast<PxWindowTitleView>(control));
    fTitle->SetID(kPxViewWindowTitleID);
    if (fIsPalette)
        fTitle->SetSizeExternal(kControlSizeSmall);
    fTitle->SetRotated(fHasSideTitle);
    if (HandToParent(*this, made) != noErr)
        return;
    fTitle->SetVisible(!fHacked, false);
}

// inTitleChanged says that the window's real title has changed, so the length given in advance no
// longer counts. It has to be cleared before NeedsTitleView runs, which would otherwise go by the
// old length.
void PxWindowFrameView::UpdateTitle(bool inTitleChanged)
{
    if (inTitleChanged)
        fInitialTitle.reset();
    const bool hadTitle = static_cast<bool>(fTitle);
    if (!NeedsTitleView())
        fTitle.Remove();
    else if (!hadTitle)
        AddTitleView();

    // A palette's widgets change size as its title appears or disappears, so the whole frame is
    // reshaped. In other cases a layout of the children is enough.
    if (fIsPalette && inTitleChanged && hadTitle != static_cast<bool>(fTitle)) {
        ResizeWidgets(fTitle ? kControlSizeSmall : kControlSizeMini);
        ReshapeFrame();
    } else {
        LayoutChildren();
    }
}

// Leaves the title out on purpose: UpdateTitle may pass the mini size, which the title view
// doesn't allow.
void PxWindowFrameView::ResizeWidgets(ControlSize inSize)
{
    for (PxView* const button : Buttons())
        button->SetSizeExternal(inSize);
}

void PxWindowFrameView::UpdateGrowBox()
{
    if (!Has(kWindowResizableAttribute))
        return fGrowBox.Remove();
    if (!fGrowBox) {
        // A new grow box knows nothing of the corners, so its settings are worked out right after
        // it is made.
        fGrowBox = AddGrowBox(*this, IsMetalDocument());
        RecalculateGrowBoxSettings();
    }
}

void PxWindowFrameView::RecalculateGrowBoxSettings()
{
    if (!fGrowBox)
        return;
    // Square corners count as not being on metal, even in a metal window.
    const bool onMetal = IsMetal() && !fSquareBottomCorners;
    fGrowBox->SetOnMetal(onMetal);
    fGrowBox->SetTransparent(onMetal);
}

void PxWindowFrameView::UpdateChildren(WindowAttributes inChanged)
{
    // A change of the no-title-bar bit matches every call, since it affects each button and the
    // title; the mask adds the bits that matter to one child.
    const auto changed = [=](WindowAttributes inAnyOf) {
        return (inChanged & (inAnyOf | kWindowNoTitleBarAttribute)) != 0;
    };
    // In a palette a later widget's attribute can bring in this button, so the wider mask is
    // watched. Elsewhere the button exists anyway and just its own attribute can affect it.
    if (changed(fIsPalette ? kNeedCloseBox : kWindowCloseBoxAttribute))
        UpdateCloseBox();
    if (changed(fIsPalette ? kNeedCollapseBox : kWindowCollapseBoxAttribute))
        UpdateCollapseBox();
    if (changed(kNeedZoomBox))
        UpdateZoomBox();
    // Passes no bits of its own, so the title is revisited here just when the title bar comes or
    // goes.
    if (changed(kWindowNoAttributes))
        UpdateTitle(false);
    if (changed(kWindowToolbarButtonAttribute))
        UpdateToolbarButton();
    if ((inChanged & kWindowResizableAttribute) != 0)
        UpdateGrowBox();
}

void PxWindowFrameView::AttributesChanged()
{
    const WindowAttributes attributes = AttributesOfWindow(GetWindowRef());
    // The new attributes are stored and the old ones returned in one step, and the exclusive or
    // leaves the bits that differ: old 6 and new 3 give 5. UpdateChildren needs both, the
    // difference to choose the children and the stored value for Has.
    const WindowAttributes changed = attributes ^ std::exchange(fAttributes, attributes);
    UpdateChildren(changed);
    if ((changed & kAppearanceAttributes) != 0)
        RecalculateStructureKind(attributes);

    if ((changed & kWindowSideTitlebarAttribute) != 0) {
        fHasSideTitle = Has(kWindowSideTitlebarAttribute);
        if (fTitle)
            fTitle->SetRotated(fHasSideTitle);
        // fHasSideTitle has just changed and a side title excludes the toolbar button, so the
        // earlier update of that button may no longer hold.
        UpdateToolbarButton();
    }
    if ((changed & (kWindowSideTitlebarAttribute | kWindowNoTitleBarAttribute)) != 0)
        return ReshapeFrame();
    const bool toolbarLooksDifferent =
        (changed & kAppearanceAttributes) != 0 || (IsMetal() && (changed & kMetalContentSeparatorSwitch) != 0);
    if (toolbarLooksDifferent && fToolbarView)
        HandleToolbarDisplayModeChanged();
    LayoutChildren();
}

// Derives the appearance from the attributes, metal winning over plastic if both are set. If the
// appearance stays the same it returns early, which also preserves corners chosen through
// SetSquareBottomCorners.
void PxWindowFrameView::RecalculateStructureKind(WindowAttributes inAttributes)
{
    Appearance appearance = Appearance::kStandard;
    if ((inAttributes & kWindowMetalAttribute) != 0)
        appearance = Appearance::kMetal;
    else if ((inAttributes & kWindowPlasticAttribute) != 0)
        appearance = Appearance::kPlastic;
    if (std::exchange(fAppearanceType, appearance) == appearance)
        return;

    // Set directly and not through the setter, which would reshape the frame now and again below.
    fSquareBottomCorners = !IsMetal();
    SetContentFillForType();
    for (PxWindowButtonView* const button : Buttons())
        button->SetMetal(true);
    RecalculateGrowBoxSettings();
    SetToolbarViewFlag(fToolbarView.Get(), kPxToolbarViewRenderBackgroundTag, IsStandardAppearance());
    if (IsVisible())
        InvalidateSubtree();
    ReshapeFrame();
    InvalidateShadow();
}
