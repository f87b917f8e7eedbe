// The toolbar item view: its metrics, the events it follows, its drawing, its clicks, keys, drops and accessibility.

#include "Toolbar/PxToolbarItemView.h"
#include "Support/Numeric.h"

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "TBObjects/PxDebugLog.h"
#include "Toolbar/PxToolbar.h"
#include "Toolbar/PxToolbarItem.h"
#include "Toolbar/ToolbarViewMaking.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/DwContext.h>
#include <Platform/DwImage.h>
#include <Platform/DwStyle.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/Drag.h>
#include <Plexa/HelpTags.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/ThemeMetrics.h>
#include <Plexa/ThemeText.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

#include <cmath>
#include <optional>

namespace {

// Shows one toolbar item as a control: its picture or custom view, its label, its menu and its
// accessibility elements. Two handlers drive it, one on the view's own target for display changes
// and one on the item's target for changes to the model, and both lead to HandleEvent. Image and
// label sizes are cached behind dirty flags, and fNeedsLayout guards the custom view's frame.
// LayoutIfNecessary also decides whether the view draws the label itself, so measuring runs it
// first. In a palette the custom view is replaced by a picture of itself.
const KyStringRef kClassID = KYSTR("orvel.PxToolbarItemView");

struct InsetEntry {
    float top, gap, bottom;
};

/// [tight metrics][display mode − 1]: the same for both display sizes.
constexpr InsetEntry kInsetMetrics[2][3] = {
    { { 6, 1, 4 }, { 4, 0, 4 }, { 3, 0, 4 } },
    { { 3, 1, 6 }, { 1, 0, 6 }, { 1, 0, 6 } },
};
// Index 0 is a filler, since SizeIndex answers 1 for normal and 2 for small. The limit applies to
// the height of an image, and the width follows.
constexpr float kIconSizes[] = { 0, 32, 24 };
constexpr ThemeFontID kFontIDs[] = { 0, kThemeToolbarFont, kThemeLabelFont };
constexpr float kLabelSideRoom = 6;
constexpr float kSideRoom = 2;
constexpr float kCustomViewSideRoom = 8;
constexpr float kMenuOffset = 5;
constexpr float kDisabledGrey = 0.5;
/// How much the selection well of tight metrics gives up at its top and in height, with a label and without.
constexpr float kTightWellTopInset = 2;
constexpr float kTightWellHeightCut = 6;
constexpr float kTightIconOnlyWellTopInset = 1;
constexpr float kTightIconOnlyWellHeightCut = 5;
constexpr float kDebugFrameAlpha = 0.5f;
constexpr PxThemeTextBoxOptions kLabelOptions = kPxThemeTextBoxOptionAlwaysAntialias;
constexpr UInt32 kCommandToUserFocusAttribute = 1u << 0;
constexpr UInt32 kBehaviors = kPxViewAllowsSubviews | kControlInvertsUpDownMeaning | kPxViewIsMadeForCompositing;
constexpr ControlPartCode kFocusPart = 10;
// Identifier 0 is the view itself; 1 is the label when it stands beside a custom view as an
// element of its own.
constexpr UInt64 kLabelElement = 1;
/// What an item view asks its custom view: whether it stands in the label's place.
constexpr UInt32 kDrawsInLabelAreaRequest = 1;

constexpr EventTypeSpec kItemViewEvents[] = {
    { kEventClassToolbarItemView, kPxToolbarItemViewEventDisplayModeChanged },
    { kEventClassToolbarItemView, kPxToolbarItemViewEventDisplaySizeChanged },
    { kEventClassToolbarItemView, kPxToolbarItemViewEventEnterConfiguration },
    { kEventClassToolbarItemView, kPxToolbarItemViewEventExitConfiguration },
};
constexpr EventTypeSpec kItemEvents[] = {
    { kEventClassToolbarItem, kPxToolbarItemEventLabelChanged },
    { kEventClassToolbarItem, kPxToolbarItemEventImageChanged },
    { kEventClassToolbarItem, kPxToolbarItemEventCommandChanged },
    { kEventClassToolbarItem, kPxToolbarItemEventHelpTextChanged },
    { kEventClassToolbarItem, kPxToolbarItemEventEnabledChanged },
    { kEventClassToolbarItem, kPxToolbarItemEventSelectedChanged },
};

/// Tables are indexed by display size and mode; anything out of range counts as the first.
size_t SizeIndex(PxToolbarDisplaySize inSize)
{
    return inSize == kPxToolbarDisplaySizeSmall ? 2 : 1;
}

size_t ModeIndex(PxToolbarDisplayMode inMode)
{
    // The range is tested before the subtraction, so a mode below the first or beyond label-only
    // reads the first column instead of running off the table.
    return inMode >= kPxToolbarDisplayModeIconAndLabel && inMode <= kPxToolbarDisplayModeLabelOnly ? inMode - 1 : 0;
}

constexpr float kFocusRingColor[] = { 0.49f, 0.68f, 0.85f, 1.0f };
constexpr float kFocusRingAlpha = 0.8f;
constexpr float kFocusRingRadius = 2.0f;
constexpr float kFocusRingThreshold = 0.5f;
constexpr float kLabelRingOutsetX = 3;
constexpr float kLabelRingOutsetY = 1;

HMHelpContent TextContent(KyStringRef inText)
{
    HMHelpContent content {};
    content.contentType = IsNullOrEmpty(inText) ? kHMNoContent : kHMKyStringContent;
    if (!IsNullOrEmpty(inText))
        content.u.tagKyString = inText;
    return content;
}

}

void _SetFocusRingStyle(DwContextRef inContext, PxRect inClipRect, DwFocusRingOrdering inOrdering, SInt32 inAccumulate)
{
    // The colour lasts as long as the process.
    static std::atomic<DwColorRef> sColor;
    const DwColorRef color = KeptOnceFound(
        sColor, [] { return DwColorCreate(GetDisplayRGBColorspace(), kFocusRingColor); }, KyRelease);
    const DwFocusRingStyle ring { 0, kDwFocusRingTintBlue, inOrdering, kFocusRingAlpha, kFocusRingRadius,
        kFocusRingThreshold, DwRectIntegral(inClipRect), inAccumulate };
    // The style stays in the context's graphics state, so callers save that state first if later
    // drawing must not get the ring.
    const auto style = Adopted(DwStyleCreateFocusRingWithColor(&ring, color));
    DwContextSetStyle(inContext, style);
}

PxToolbarItemView::WindowAppearance AppearanceOfWindowAttributes(UInt32 inAttributes)
{
    if ((inAttributes & kWindowMetalAttribute) != 0)
        return PxToolbarItemView::kMetal;
    if ((inAttributes & kWindowPlasticAttribute) != 0)
        return PxToolbarItemView::kPlastic;
    return PxToolbarItemView::kStandard;
}

float ToolbarScaleFactorOfWindow(WindowRef inWindow)
{
    PxWindowScaleMode mode = kPxWindowScaleModeUnscaled;
    float factor = 1;
    if (inWindow == nullptr || !PX_CHECK(PxWindowGetScaleMode(inWindow, &mode, &factor) == noErr))
        return 1;
    return mode == kPxWindowScaleModeApplicationScaled ? factor : 1;
}

PxToolbarItemView::PxToolbarItemView(PxObjectRef inRef)
    : PxFocusableView(inRef)
{
    // Activation, highlight and enabling changes redraw the view by themselves, which is why the
    // code below calls HiliteControl without an Invalidate.
    ChangeAutoInvalidateFlags(kOnActivation | kOnHilite | kOnEnabling, 0);
    PX_VERIFY(InstallToolboxHandler(GetEventTarget(), EventHandler, kItemViewEvents, this, fEventHandler.Out()));
}

PxToolbarItemView::~PxToolbarItemView()
{
    // Both handlers hold a bare pointer to the view. Clearing the item takes down the second one
    // and drops the reference to the item.
    fEventHandler.Reset();
    SetToolbarItem(nullptr);
}

KyStringRef PxToolbarItemView::GetClassID()
{
    return RegisteredClassID<PxToolbarItemView, PxView>(kClassID);
}

OSStatus PxToolbarItemView::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxView::Initialize(inEvent));
    // The item may be missing; the view then has no picture or label until SetToolbarItem is
    // called.
    if (const auto item = GetParam<PxToolbarItemRef>(inEvent, kEventParamToolbarItem, typePxToolbarItemRef))
        SetToolbarItem(*item);
    SetAccessibilityAttributes(kAATitle);
    ActivateInterface(kDragAndDrop);
    SetClickThrough(true);
    SetMaximum(1);
    return noErr;
}

void PxToolbarItemView::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxToolbarItemView\n");
    PxView::PrintDebugInfo(ioLog);
}

PxToolbarItem* PxToolbarItemView::GetToolbarItem() const
{
    return PxToolbarItem::FromRef(fToolbarItem);
}

// The view holds one reference to its item. The old handler goes before the old item is released,
// and the new item is retained before a handler is put on its target. fToolbarItem is set before
// the refresh calls at the end, since these find the item through it.
void PxToolbarItemView::SetToolbarItem(PxToolbarItemRef inItem)
{
    if (inItem == fToolbarItem)
        return;
    if (fToolbarItem != nullptr) {
        fToolbarItemHandler.Reset();
        KyRelease(std::exchange(fToolbarItem, nullptr));
    }
    if (inItem != nullptr) {
        KyRetain(inItem);
        InstallToolboxHandler(
            PxObjectGetEventTarget(inItem), EventHandler, kItemEvents, this, fToolbarItemHandler.Out());
    }
    fToolbarItem = inItem;
    PxToolbarItem* const item = GetToolbarItem();
    if (item == nullptr)
        return;
    SetHelpText();
    SetCommandID();
    // A separator is no control for the user: it takes no clicks, and accessibility passes it over
    // except in the palette and during configuration.
    const bool separator = (item->GetAttributes() & kPxToolbarItemAttrSeparator) != 0;
    SetAccessibilityIgnored(separator);
    ChangeFeatures(separator ? UInt32(kPxViewIgnoresClicks) : 0, separator ? 0 : UInt32(kPxViewIgnoresClicks));
    const bool toFocus = (item->GetAttributes() & kPxToolbarItemAttrCommandToUserFocus) != 0;
    ChangeAttributes(toFocus ? kCommandToUserFocusAttribute : 0u, toFocus ? 0u : kCommandToUserFocusAttribute);
    EnabledStateChanged();
}

void PxToolbarItemView::SetHelpText()
{
    PxToolbarItem* const item = GetToolbarItem();
    if (item == nullptr)
        return;
    HMHelpContentRec content {};
    content.version = kHMHelpVersion;
    content.tagSide = kHMOutsideBottomCenterAligned;
    content.content[kHMMinimumContentIndex] = TextContent(item->GetHelpText());
    content.content[kHMMaximumContentIndex] = TextContent(item->GetLongHelpText());
    HMSetControlHelpContent(GetControlRef(), &content);
}

void PxToolbarItemView::SetCommandID()
{
    if (PxToolbarItem* const item = GetToolbarItem())
        SetControlCommandID(GetControlRef(), item->GetCommandID());
}

OptionBits PxToolbarItemView::CombinedAttributes() const
{
    PxToolbarItem* const item = GetToolbarItem();
    // Read for the view's own window, so two views of one item in different windows can differ in
    // enabled and selected state.
    return item != nullptr ? item->GetCombinedAttributes(GetWindowRef()) : 0;
}

bool PxToolbarItemView::IsItemEnabled() const
{
    return (CombinedAttributes() & kPxToolbarItemAttrDisabled) == 0;
}

bool PxToolbarItemView::IsItemSelected() const
{
    return (CombinedAttributes() & kPxToolbarItemAttrSelected) != 0;
}

void PxToolbarItemView::EnabledStateChanged()
{
    IsItemEnabled() ? EnableControl(GetControlRef()) : DisableControl(GetControlRef());
}

void PxToolbarItemView::SelectedStateChanged()
{
    Invalidate();
    if (IsItemSelected() && GetParent() != nullptr)
        _PxToolbarViewSetSelectedItem(GetParent()->GetControlRef(), fToolbarItem);
}

OSStatus PxToolbarItemView::EventHandler(EventHandlerCallRef, EventRef inEvent, void* inView)
{
    auto* const self = static_cast<PxToolbarItemView*>(inView);
    // Handling can lead to a new layout or to client code that releases the view, so it is kept
    // until HandleEvent returns.
    const Ref<PxObject> alive = Retained(static_cast<PxObject*>(self));
    return self->HandleEvent(inEvent);
}

// The size is marked stale before the parent lays out its children, so a measurement made during
// that layout does not use the old cache.
void PxToolbarItemView::SizesChanged(bool inLabel)
{
    if (IsVisible())
        Invalidate();
    (inLabel ? fLabelSizeDirty : fImageSizeDirty) = true;
    if (GetParent() != nullptr)
        GetParent()->LayoutChildren();
}

OSStatus PxToolbarItemView::HandleEvent(EventRef inEvent)
{
    // The custom view has to exist before display events are handled, or it would miss the ones
    // forwarded to it.
    LoadCustomViewIfNecessary();
    if (GetEventClass(inEvent) == kEventClassToolbarItemView)
        return HandleItemViewEvent(inEvent);
    if (GetEventClass(inEvent) != kEventClassToolbarItem)
        return eventNotHandledErr;
    // An event without a window stands for a global change and concerns each view of the item; one
    // with a window matters only to views in that window.
    const auto window = GetParam<WindowRef>(inEvent, kEventParamWindowRef, typeWindowRef).value_or(nullptr);
    switch (GetEventKind(inEvent)) {
    case kPxToolbarItemEventImageChanged: SizesChanged(false); return noErr;
    case kPxToolbarItemEventLabelChanged: SizesChanged(true); return noErr;
    case kPxToolbarItemEventHelpTextChanged: SetHelpText(); return noErr;
    case kPxToolbarItemEventCommandChanged: SetCommandID(); return noErr;
    case kPxToolbarItemEventEnabledChanged:
        if (window == nullptr || window == GetWindowRef())
            EnabledStateChanged();
        return noErr;
    case kPxToolbarItemEventSelectedChanged:
        if (window == nullptr || window == GetWindowRef())
            SelectedStateChanged();
        return noErr;
    default: return eventNotHandledErr;
    }
}

OSStatus PxToolbarItemView::ForwardToCustomView(EventRef inEvent)
{
    // The custom view is a subview of this one, so a propagating event could travel back up here.
    // All its handlers get the event, even after one has handled it.
    return SendEventToEventTargetWithOptions(
        inEvent, GetControlEventTarget(fCustomView), kEventTargetDontPropagate | kEventTargetSendToAllHandlers);
}

OSStatus PxToolbarItemView::HandleItemViewEvent(EventRef inEvent)
{
    switch (GetEventKind(inEvent)) {
    case kPxToolbarItemViewEventDisplayModeChanged:
        // A missing parameter counts as icon and label. The cached sizes stay valid because
        // neither depends on the mode, unlike the display size, which sets the font and the icon
        // limit.
        fDisplayMode = GetParam<UInt32>(inEvent, kEventParamToolbarDisplayMode, typePxToolbarDisplayMode)
                           .value_or(kPxToolbarDisplayModeIconAndLabel);
        fNeedsLayout = true;
        if (fCustomView != nullptr)
            ForwardToCustomView(inEvent);
        // Runs after the custom view has heard of the new mode, because it may move the focus into
        // or out of that view.
        ConfigModeChanged();
        return noErr;
    case kPxToolbarItemViewEventDisplaySizeChanged:
        fDisplaySize = GetParam<UInt32>(inEvent, kEventParamToolbarDisplaySize, typePxToolbarDisplaySize)
                           .value_or(kPxToolbarDisplaySizeNormal);
        fNeedsLayout = fLabelSizeDirty = fImageSizeDirty = true;
        if (fCustomView != nullptr)
            ForwardToCustomView(inEvent);
        return noErr;
    case kPxToolbarItemViewEventEnterConfiguration:
    case kPxToolbarItemViewEventExitConfiguration:
        if (PxToolbarItem* const item = GetToolbarItem();
            item != nullptr && (item->GetAttributes() & kPxToolbarItemAttrSeparator) != 0)
            SetAccessibilityIgnored(GetEventKind(inEvent) == kPxToolbarItemViewEventExitConfiguration);
        return fCustomView != nullptr ? ForwardToCustomView(inEvent) : eventNotHandledErr;
    default: return eventNotHandledErr;
    }
}

void PxToolbarItemView::LoadCustomViewIfNecessary()
{
    // Asks the item once, even when the answer is that there is no custom view. Without an item it
    // returns unmarked, so the question is put later, when there is one. The loading flag stops
    // the nested calls that creating and adding the subview can cause through HandleEvent or a
    // measurement.
    if (fCustomViewLoaded || fCustomViewLoading || fToolbarItem == nullptr)
        return;
    fCustomViewLoading = true;
    ControlRef view = nullptr;
    if (_PxToolbarItemCreateCustomView(fToolbarItem, &view) == noErr && view != nullptr) {
        fCustomView = view;
        // The tree owns the view from now on.
        PxViewAddSubview(GetControlRef(), view);
        SetControlVisibility(view, true, false);
        fNeedsLayout = true;
    }
    fCustomViewLoaded = true;
    fCustomViewLoading = false;
}

bool PxToolbarItemView::CustomViewDrawsInLabelArea()
{
    if (fCustomView == nullptr)
        return false;
    // A separator's view counts as standing in the label's place without being asked. Other custom
    // views are sent a request; one that does not answer, or answers without a result, is taken to
    // want a label beside it.
    if (GetToolbarItem() != nullptr && (GetToolbarItem()->GetAttributes() & kPxToolbarItemAttrSeparator) != 0)
        return true;
    NewEvent request(kEventClassToolbarItem, kDrawsInLabelAreaRequest);
    if (request.Send(GetControlEventTarget(fCustomView), kEventTargetDontPropagate) != noErr)
        return false;
    return GetParam<bool>(request, kEventParamResult, typeBoolean).value_or(false);
}

bool PxToolbarItemView::ShouldDrawLabel(PxToolbarDisplayMode inMode) const
{
    if (fInPalette)
        return true;
    return inMode != kPxToolbarDisplayModeIconOnly && fDrawLabel;
}

bool PxToolbarItemView::ShouldDrawIcon(PxToolbarDisplayMode inMode) const
{
    if (fInPalette || inMode != kPxToolbarDisplayModeLabelOnly)
        return true;
    // In label-only mode an item that draws no label of its own falls back on its picture or
    // custom view, so that it does not vanish.
    return !fDrawLabel;
}

float PxToolbarItemView::Scaled(float inLength) const
{
    // Rounding down keeps lengths whole: 6 at a factor of 1.25 is 7.5 and becomes 7.
    return std::floor(inLength * fScaleFactor);
}

PxToolbarItemView::Insets PxToolbarItemView::GetInsets() const
{
    const PxToolbarDisplayMode mode = fInPalette ? kPxToolbarDisplayModeIconAndLabel : fDisplayMode;
    // A metal window at factor 1.5 in icon-and-label mode uses the row 3, 1, 6 and gets 4, 1 and 9
    // after rounding down.
    const InsetEntry& entry = kInsetMetrics[fTightMetrics ? 1 : 0][ModeIndex(mode)];
    return { Scaled(entry.top), Scaled(entry.gap), Scaled(entry.bottom) };
}

PxWindowScaleMode PxToolbarItemView::GetScaleMode() const
{
    PxWindowScaleMode mode = kPxWindowScaleModeUnscaled;
    if (GetWindowRef() != nullptr)
        PX_VERIFY(PxWindowGetScaleMode(GetWindowRef(), &mode, nullptr));
    return mode;
}

PxSize PxToolbarItemView::GetImageSize()
{
    if (!fImageSizeDirty)
        return fImageSize;
    DwImageRef image = nullptr;
    float width = 0;
    float height = 0;
    if (fToolbarItem != nullptr && PxToolbarItemCopyImage(fToolbarItem, &image) == noErr && image != nullptr) {
        width = static_cast<float>(DwImageGetWidth(image));
        height = static_cast<float>(DwImageGetHeight(image));
        // Only the height is limited, so a wide image stays wide. 100 by 64 at small size has an
        // aspect of 1.5625 and gets height 24 and width floor(37.5) = 37. Smaller images are not
        // enlarged.
        const float limit = kIconSizes[SizeIndex(fDisplaySize)];
        if (height > limit) {
            const float aspect = width / height;
            height = limit;
            width = std::floor(limit * aspect);
        }
        KyRelease(image);
    }
    fImageSize = { Scaled(width), Scaled(height) };
    fImageSizeDirty = false;
    return fImageSize;
}

// Shared by measuring and drawing, so that the label is drawn in the font and with the options it
// was measured with.
static PxThemeTextInfo LabelTextInfo(PxToolbarDisplaySize inSize, bool inScaled, ThemeDrawState inState)
{
    PxThemeTextInfo info {};
    info.state = inState;
    info.fontID = kFontIDs[SizeIndex(inSize)];
    info.horizontalFlushness = kPxThemeTextHorizontalFlushCenter;
    info.verticalFlushness = kPxThemeTextVerticalFlushTop;
    info.options = kLabelOptions | (inScaled ? PxThemeTextBoxOptions(kPxThemeTextBoxOptionScaled) : 0u);
    return info;
}

PxSize PxToolbarItemView::GetLabelSize()
{
    if (!fLabelSizeDirty)
        return fLabelSize;
    PxThemeTextInfo info =
        LabelTextInfo(fDisplaySize, GetScaleMode() == kPxWindowScaleModeApplicationScaled, kThemeStateActive);
    KyStringRef label = nullptr;
    if (fToolbarItem != nullptr)
        PxToolbarItemCopyLabel(fToolbarItem, &label);
    const Ref<KyStringRef> text = Adopted(label);
    fLabelWasEmpty = IsNullOrEmpty(text);
    float width = 0;
    float height = 0;
    // An empty label is measured as a space: it takes no width but keeps the height of a line, so
    // items with and without text line up.
    PxThemeGetTextDimensions(fLabelWasEmpty ? KYSTR(" ") : text.Get(), 0, &info, &width, &height, nullptr);
    fLabelSize = { fLabelWasEmpty ? 0 : Scaled(width), Scaled(height) };
    fLabelSizeDirty = false;
    return fLabelSize;
}

// The label sits on the bottom inset over the full width. With bounds 56 high, a bottom inset of 4
// and a label 13 high it starts at 39, where DrawSelf puts it too.
PxRect PxToolbarItemView::GetLabelDrawRect()
{
    const PxRect bounds = GetBounds();
    const float labelHeight = GetLabelSize().height;
    const float bottom = DwRectGetMaxY(bounds) - GetInsets().bottom;
    return { { bounds.origin.x, bottom - labelHeight }, { bounds.size.width, labelHeight } };
}

// Adds up picture or custom view, gap, label, insets and side room. For a 32 by 32 image with a 40
// by 13 label, insets 6, 1, 4 and factor 1, the width is max(32, 40) + 6 + 2 = 48 and the height
// 32 + 1 + 13 + 10 = 56.
bool PxToolbarItemView::GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum)
{
    LoadCustomViewIfNecessary();
    // Layout settles fDrawLabel, which ShouldDrawLabel reads below, and it needs the custom view,
    // so the order of these two calls matters.
    LayoutIfNecessary();
    const PxToolbarDisplayMode mode = fDisplayMode;
    const PxSize label = GetLabelSize();
    const Insets insets = GetInsets();
    PxSize minimum {};
    PxSize maximum {};
    if (mode == kPxToolbarDisplayModeIconAndLabel || mode == kPxToolbarDisplayModeIconOnly || fInPalette) {
        // After the palette has replaced a custom view, fCustomViewSize holds the size of its
        // picture and takes precedence over the image size.
        if (fCustomView != nullptr)
            PxViewGetSizeConstraints(fCustomView, &minimum, &maximum);
        else
            minimum = fCustomViewSize.width != 0 || fCustomViewSize.height != 0 ? fCustomViewSize : GetImageSize();
    }
    if (ShouldDrawLabel(mode)) {
        if (mode == kPxToolbarDisplayModeIconAndLabel || fInPalette) {
            minimum.height += insets.gap;
            maximum.height += insets.gap;
            minimum.width = std::max(minimum.width, label.width) + Scaled(kLabelSideRoom);
            maximum.width = std::max(maximum.width, label.width) + Scaled(kLabelSideRoom);
        } else if (label.width > minimum.width) {
            minimum.width = maximum.width = label.width + Scaled(kLabelSideRoom);
        }
        minimum.height += label.height;
        maximum.height += label.height;
    } else if (fCustomView != nullptr && mode == kPxToolbarDisplayModeLabelOnly) {
        // The custom view stands where the label would be, so its own limits are used without the
        // extra side room for a label.
        PxViewGetSizeConstraints(fCustomView, &minimum, &maximum);
    } else {
        minimum.width += Scaled(kLabelSideRoom);
        maximum.width += Scaled(kLabelSideRoom);
    }
    const float vertical = insets.top + insets.bottom;
    minimum.height += vertical;
    maximum.height += vertical;
    minimum.width += Scaled(kSideRoom);
    maximum.width += Scaled(kSideRoom);
    // A plain image fills in only the minimum, so the maximum starts from zero and is raised here.
    // Such an item has one fixed size; only a custom view can leave it room to stretch.
    maximum.height = std::max(maximum.height, minimum.height);
    maximum.width = std::max(maximum.width, minimum.width);
    *outMinimum = minimum;
    *outMaximum = maximum;
    return true;
}

void PxToolbarItemView::LayoutIfNecessary()
{
    PxToolbarItem* const item = GetToolbarItem();
    const bool labelled = item != nullptr && (item->GetAttributes() & kPxToolbarItemAttrSeparator) == 0;
    // Between layouts the custom view keeps the label's place that it took at the last one.
    if (item != nullptr)
        fDrawLabel = labelled && !fCustomViewInLabelArea;
    if (fCustomView == nullptr || !fNeedsLayout)
        return;
    PxRect area = GetBounds();
    const Insets insets = GetInsets();
    // The old answer is set aside so that the custom view is asked again; it may stand in the
    // label's place in one mode or size and not in another.
    if (item != nullptr)
        fDrawLabel = labelled;
    if (fDrawLabel) {
        fCustomViewInLabelArea = CustomViewDrawsInLabelArea();
        fDrawLabel = !fCustomViewInLabelArea;
    }
    // With a label of its own below, the custom view keeps inside the insets; without one it
    // starts from the full bounds.
    if (fDrawLabel) {
        area.origin.y += insets.top;
        area.size.height -= insets.top + insets.bottom;
    }
    PxSize minimum {};
    PxSize maximum {};
    PxViewGetSizeConstraints(fCustomView, &minimum, &maximum);
    // ShouldDrawLabel and ShouldDrawIcon read fDrawLabel, so both tests come after it has been
    // settled.
    if (ShouldDrawLabel(fDisplayMode))
        area.size.height -= GetLabelSize().height + insets.gap;
    if (ShouldDrawIcon(fDisplayMode)) {
        // The view gets no more than its maximum and is centred in the rest. With bounds 80 wide,
        // factor 1 and a maximum of 50, the width is min(72, 50) = 50 and the left edge lies (80 −
        // 50) / 2 = 15 from the side.
        const float width = std::min(area.size.width - Scaled(kCustomViewSideRoom), maximum.width);
        const float height = std::min(area.size.height, maximum.height);
        const PxRect frame { { area.origin.x + std::floor((area.size.width - width) / 2),
                                 area.origin.y + std::floor((area.size.height - height) / 2) },
            { width, height } };
        PxViewSetFrame(fCustomView, &frame);
        if (!IsControlVisible(fCustomView) && !fInPalette)
            SetControlVisibility(fCustomView, true, false);
    } else {
        SetControlVisibility(fCustomView, false, false);
    }
    fNeedsLayout = false;
}

void PxToolbarItemView::ConfigModeChanged()
{
    if (fCustomView == nullptr || GetWindowRef() == nullptr)
        return;
    ControlRef focus = nullptr;
    GetKeyboardFocus(GetWindowRef(), &focus);
    // Outside label-only mode this view can no longer hold the focus for its custom view. The
    // custom view is shown first, ahead of the layout that would show it, so that the focus can
    // move on to it.
    if (fDisplayMode != kPxToolbarDisplayModeLabelOnly) {
        if (focus == GetControlRef() && GetParent() != nullptr) {
            SetControlVisibility(fCustomView, true, false);
            PxViewAdvanceFocus(GetParent()->GetControlRef(), 0);
        }
        return;
    }
    // In label-only mode layout may hide the custom view, and a focus inside it would then be out
    // of sight. This view takes the focus if it can; otherwise the focus moves on within the
    // parent.
    if (PxViewSubtreeContainsFocus(fCustomView)) {
        if (IsFocusable())
            SetKeyboardFocus(GetWindowRef(), GetControlRef(), kControlFocusNextPart);
        else if (GetParent() != nullptr)
            PxViewAdvanceFocus(GetParent()->GetControlRef(), 0);
    }
}

void PxToolbarItemView::SetAppearanceFrom(UInt32 inWindowAttributes)
{
    fWindowAppearance = AppearanceOfWindowAttributes(inWindowAttributes);
    fTightMetrics = fWindowAppearance != kStandard;
}

void PxToolbarItemView::OwningWindowChangedSelf(WindowRef, WindowRef inNew)
{
    if (inNew == nullptr)
        return;
    WindowAttributes attributes = 0;
    GetWindowAttributes(inNew, &attributes);
    SetAppearanceFrom(attributes);
    fScaleFactor = ToolbarScaleFactorOfWindow(inNew);
}

void PxToolbarItemView::ReleventWindowAttributesChanged(UInt32 inAttributes)
{
    SetAppearanceFrom(inAttributes);
    fNeedsLayout = true;
    LayoutIfNecessary();
}

void PxToolbarItemView::BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&)
{
    // Picture and label are placed afresh at each draw; only a custom view has a frame that must
    // be updated.
    if (fCustomView == nullptr)
        return;
    fNeedsLayout = true;
    LayoutIfNecessary();
}

UInt32 PxToolbarItemView::GetBehaviors()
{
    return PxView::GetBehaviors() | kBehaviors;
}

ControlPartCode PxToolbarItemView::GetPartHitSelf(const PxPoint& inPoint)
{
    return DwRectContainsPoint(GetBounds(), inPoint) ? kPxToolbarViewPart : kControlNoPart;
}

bool PxToolbarItemView::GetClickActivationSelf(EventRef, ClickActivationResult* outResult)
{
    *outResult = kActivateAndHandleClick;
    return true;
}

OSStatus PxToolbarItemView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart != kControlStructureMetaPart)
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    PxRect area = GetBounds();
    if (fDisplayMode == kPxToolbarDisplayModeLabelOnly) {
        SInt32 outset = 0;
        GetThemeMetric(kThemeMetricFocusRectOutset, &outset);
        // A negative inset enlarges the rectangle. The ring around a focused label reaches past
        // the bounds, so the structure shape has to cover it: with a metric of 3 it grows by 6 + 3
        // = 9 at each side and by 1 + 3 = 4 above and below.
        area = DwRectInset(area, -(kLabelSideRoom + outset), -(1 + outset));
    }
    return AnswerPartShape(area, ioRegion, outShape);
}

OSStatus PxToolbarItemView::GetDataSelf(
    OSType inTag, ControlPartCode inPart, Size inSize, Size* outActualSize, void* outBuffer)
{
    switch (inTag) {
    case kPxToolbarItemViewDrawingForDragTag:
        return AnswerData<Boolean>(fDrawingForDrag, inSize, outActualSize, outBuffer);
    case kPxToolbarViewPaletteTag: return AnswerData<Boolean>(fInPalette, inSize, outActualSize, outBuffer);
    case kPxToolbarItemViewLabelEnabledTag:
        return AnswerData<Boolean>(fIsLabelEnabled, inSize, outActualSize, outBuffer);
    // The item can be read by this tag but not set; SetDataSelf has no case for it and hands the
    // tag to the base view.
    case kPxToolbarItemViewItemTag: return AnswerData(fToolbarItem, inSize, outActualSize, outBuffer);
    default: return PxView::GetDataSelf(inTag, inPart, inSize, outActualSize, outBuffer);
    }
}

OSStatus PxToolbarItemView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    switch (inTag) {
    case kPxToolbarItemViewDrawingForDragTag: return TakeData(fDrawingForDrag, inSize, inData);
    case kPxToolbarItemViewLabelEnabledTag: return TakeData(fIsLabelEnabled, inSize, inData);
    case kPxToolbarViewPaletteTag: {
        PX_PROPAGATE(TakeData(fInPalette, inSize, inData));
        if (PxToolbarItem* const item = GetToolbarItem();
            item != nullptr && (item->GetAttributes() & kPxToolbarItemAttrSeparator) != 0)
            SetAccessibilityIgnored(!fInPalette);
        return noErr;
    }
    default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    }
}

void PxToolbarItemView::CaptureCustomViewForPalette()
{
    PxView* const custom = PxView::FindPxView(fCustomView);
    if (custom == nullptr)
        return;
    PxRect frame = custom->GetFrame();
    const float limit = Scaled(kIconSizes[SizeIndex(fDisplaySize)]);
    if (frame.size.height > limit) {
        frame.size.height = limit;
        custom->SetFrame(frame);
    }
    PxRect imageFrame {};
    if (const auto image = custom->CreateOffscreenImage(&imageFrame); PX_CHECK(image != nullptr)) {
        // A new image makes the item send an image-changed event, which comes back to this view
        // and starts a new layout of the parent.
        if (PxToolbarItem* const item = GetToolbarItem())
            item->SetImage(image);
        fCustomViewSize = imageFrame.size;
    }
    // The palette shows the custom view's picture from now on.
    fCustomView = nullptr;
    fCustomViewInLabelArea = false;
    // The field is cleared before the view is disposed of, so code that runs during disposal finds
    // no custom view here. From then on the ordinary image path draws and measures the item.
    DisposeControl(custom->GetControlRef());
    fImageSizeDirty = true;
}

// Paints from back to front: the selection well, the image, the label, then the ring around a
// focused label. A custom view draws itself as a subview, so only the well and the label are drawn
// for it.
void PxToolbarItemView::DrawSelf(ControlPartCode, PxShapeRef inLimit, DwContextRef inContext)
{
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, "CantCreateDrawContext");
    if (fInPalette && fCustomView != nullptr)
        CaptureCustomViewForPalette();
    const bool focused = GetFocusPart() != kControlNoPart;
    const PxRect bounds = GetBounds();
    const Insets insets = GetInsets();
    const PxToolbarDisplayMode mode = fInPalette ? kPxToolbarDisplayModeIconAndLabel : fDisplayMode;
    if (IsItemSelected()) {
        PxRect well = bounds;
        if (fTightMetrics) {
            const bool iconOnly = mode == kPxToolbarDisplayModeIconOnly;
            well.origin.y += iconOnly ? kTightIconOnlyWellTopInset : kTightWellTopInset;
            well.size.height -= iconOnly ? kTightIconOnlyWellHeightCut : kTightWellHeightCut;
        }
        const PxThemeWellDrawInfo info { 0, kThemeStateActive, fTightMetrics ? 1u : 0u };
        _PxThemeDrawWell(&well, &info, context, kPxThemeOrientationNormal);
    }
    PxRect inner = DwRectIntegral(bounds);
    inner.origin.y += insets.top;
    inner.size.height -= insets.top + insets.bottom;
    PxRect labelRect {};
    if (mode != kPxToolbarDisplayModeIconOnly) {
        const float labelHeight = std::trunc(GetLabelSize().height);
        labelRect = { { inner.origin.x, DwRectGetMaxY(inner) - labelHeight }, { inner.size.width, labelHeight } };
        // The image is centred in what the label leaves. Bounds 48 by 56 with insets 6, 1, 4 give
        // an inner area from 6 to 52. A label 13 high starts at 39, and the area shrinks by
        // trunc(13 + 1 − 1) = 13 to 33, so an image 32 high starts at 6.
        inner.size.height -= std::trunc(GetLabelSize().height + insets.gap - 1);
    }
    const bool pressed = IsControlEnabled(GetControlRef()) && GetControlHilite(GetControlRef()) == kPxToolbarViewPart;
    if (mode != kPxToolbarDisplayModeLabelOnly && fCustomView == nullptr && fToolbarItem != nullptr) {
        DwImageRef image = nullptr;
        PxToolbarItemCopyImage(fToolbarItem, &image);
        Ref<DwImageRef> shown = Adopted(image);
        if (shown != nullptr) {
            const PxSize size = GetImageSize();
            const PxRect imageRect { { inner.origin.x + std::floor((inner.size.width - size.width) / 2),
                                         inner.origin.y + std::floor((inner.size.height - size.height) / 2) },
                size };
            const IconTransformType look = !IsControlEnabled(GetControlRef()) ? kTransformDisabled
                : pressed                                                     ? kTransformSelected
                                                                              : kTransformNone;
            if (look != kTransformNone) {
                if (auto copy = Adopted(CreateTransformedDwImageCopy(shown, look)))
                    shown = copy;
            }
            // The optional outlives the draw call below, so the ring style applies to the image
            // and is undone at the end of this block. An unfocused view saves nothing.
            std::optional<SavedGState> ringed;
            if (focused) {
                ringed.emplace(context);
                _SetFocusRingStyle(context, FocusClipInWindow(inLimit), kDwFocusRingOrderingBelow, 0);
            }
            PxViewDrawDwImage(context, &imageRect, shown);
        }
    }
    if (ShouldDrawLabel(mode) && fToolbarItem != nullptr) {
        PxThemeTextInfo info = LabelTextInfo(fDisplaySize, GetScaleMode() == kPxWindowScaleModeApplicationScaled,
            pressed ? kThemeStatePressed : kThemeStateActive);
        const SavedGState saved(context);
        if (!IsControlEnabled(GetControlRef()))
            DwContextSetRGBFillColor(context, kDisabledGrey, kDisabledGrey, kDisabledGrey, 1);
        KyStringRef label = nullptr;
        PxToolbarItemCopyLabel(fToolbarItem, &label);
        const Ref<KyStringRef> text = Adopted(label);
        if (!IsNullOrEmpty(text))
            PX_VERIFY(PxThemeDrawTextBox(text, &labelRect, &info, context, kPxThemeOrientationNormal));
    }
    // In the other modes the ring goes around the image. With only a label it is drawn from a
    // rectangle that reaches 3 past the label at each side and 1 above and below.
    if (focused && ShouldDrawLabel(mode) && mode == kPxToolbarDisplayModeLabelOnly) {
        const SavedGState saved(context);
        _SetFocusRingStyle(context, kWholeFocusClip, kDwFocusRingOrderingNone, 0);
        DwContextFillRect(context, DwRectInset(labelRect, -kLabelRingOutsetX, -kLabelRingOutsetY));
    }
    if (PlexkitGetEnvironmentVariable(KYSTR("PxViewShowFrames")) != 0)
        DrawDebugFrames(context);
}

PxRect PxToolbarItemView::FocusClipInWindow(PxShapeRef inLimit)
{
    PxRect clip = inLimit != nullptr ? BoundsOfShape(inLimit) : GetBounds();
    ConvertRectToView(clip, nullptr);
    Rect port {};
    GetWindowBounds(GetWindowRef(), kWindowStructureRgn, &port);
    // Turns a distance from the window's top into one from its bottom. In a window 400 high, a
    // clip at 30 that is 56 high ends at 86 and gets the origin 314.
    clip.origin.y = static_cast<float>(port.bottom - port.top) - DwRectGetMaxY(clip);
    return clip;
}

void PxToolbarItemView::DrawDebugFrames(DwContextRef inContext)
{
    const SavedGState saved(inContext);
    PxDwContextSetRGBStrokeColor(inContext, 1, 0, 0, kDebugFrameAlpha);
    DwContextStrokeRect(inContext, GetBounds());
    PxView* const custom = PxView::FindPxView(fCustomView);
    if (custom == nullptr || !ShouldDrawIcon(fDisplayMode))
        return;
    PxRect shape = custom->GetPartShape(kControlStructureMetaPart).Bounds();
    custom->ConvertRectToView(shape, this);
    PxDwContextSetRGBStrokeColor(inContext, 0, 1, 0, kDebugFrameAlpha);
    DwContextStrokeRect(inContext, shape);
    PxDwContextSetRGBStrokeColor(inContext, 0, 0, 1, kDebugFrameAlpha);
    DwContextStrokeRect(inContext, custom->GetFrame());
}

// Clicks, keys and drops

bool PxToolbarItemView::IsPressable()
{
    // With a custom view, a press of this view means its label. It is ruled out when the item
    // disables the label and when the custom view stands in the label's place.
    if (fCustomView != nullptr && (CombinedAttributes() & kPxToolbarItemAttrLabelDisabled) != 0)
        return false;
    return !CustomViewDrawsInLabelArea();
}

bool PxToolbarItemView::IsFocusable()
{
    if (fInPalette)
        return false;
    // With a custom view the focus normally belongs to that view. Only in label-only mode does
    // this view stand in for it.
    if (fCustomView == nullptr)
        return true;
    return fDisplayMode == kPxToolbarDisplayModeLabelOnly && IsPressable();
}

bool PxToolbarItemView::HasMenu() const
{
    PxToolbarItem* const item = GetToolbarItem();
    return item != nullptr && item->GetMenu() != nullptr;
}

OSStatus PxToolbarItemView::ShowMenu(ControlPartCode* outPart)
{
    MenuRef menu = nullptr;
    // Without a menu the answer is not handled, which tells TrackSelf and SimulateHitSelf to go on
    // with an ordinary press.
    if (fToolbarItem == nullptr || PxToolbarItemCopyMenu(fToolbarItem, &menu) != noErr || menu == nullptr)
        return eventNotHandledErr;
    const Ref<MenuRef> held = Adopted(menu);
    HiliteControl(GetControlRef(), kPxToolbarViewPart);
    // In the window's coordinates: the toolbar view that holds the item lies below the title bar.
    PxRect frame = GetBounds();
    ConvertRectToView(frame, nullptr);
    // A Point lists the vertical coordinate first: the menu opens 5 below the view, at its left
    // edge.
    Point where { ToCoordinate(DwRectGetMaxY(frame) + kMenuOffset), ToCoordinate(frame.origin.x) };
    PlexkitWindowToGlobalPoint(GetWindowRef(), &where);
    // Does not return until the menu is closed, so the highlight lasts as long as the menu is open
    // and the held reference spans that time.
    PopUpMenuSelect(menu, where.v, where.h, 1);
    HilitePane(this, kControlNoPart);
    StoreIfWanted(outPart, kControlNoPart);
    return noErr;
}

OSStatus PxToolbarItemView::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    if (!IsPressable())
        return noErr;
    if (fDisplayMode == kPxToolbarDisplayModeLabelOnly) {
        if (const OSStatus status = ShowMenu(outPart); status != eventNotHandledErr)
            return status;
    }
    return PxView::TrackSelf(inEvent, outPart);
}

OSStatus PxToolbarItemView::SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart)
{
    if (!IsPressable())
        return noErr;
    if (fDisplayMode == kPxToolbarDisplayModeLabelOnly) {
        if (const OSStatus status = ShowMenu(outPart); status != eventNotHandledErr)
            return status;
    }
    return PxView::SimulateHitSelf(inPart, inModifiers, outPart);
}

bool PxToolbarItemView::ControlHitSelf(ControlRef inView, ControlPartCode, UInt32)
{
    if (inView != GetControlRef() || fToolbarItem == nullptr)
        return false;
    // The action runs client code that may remove the view, so a reference keeps it alive for the
    // steps that follow.
    const Ref<PxObject> alive = Retained(static_cast<PxObject*>(this));
    const OSStatus status = _PxToolbarItemPerformAction(fToolbarItem);
    KyArrayRef selectable = nullptr;
    // Selection follows the action and applies to this window only. An item is selected just when
    // its toolbar lists its identifier as selectable.
    if (PxToolbarRef toolbar = PxToolbarItemGetToolbar(fToolbarItem);
        toolbar != nullptr && _PxToolbarCopySelectableIdentifiers(toolbar, &selectable) == noErr) {
        const Ref<KyArrayRef> identifiers = Adopted(selectable);
        KyStringRef identifier = nullptr;
        PX_VERIFY(PxToolbarItemCopyIdentifier(fToolbarItem, &identifier));
        const Ref<KyStringRef> held = Adopted(identifier);
        if (identifier != nullptr && KyArrayContainsValue(identifiers, WholeRange(identifiers), identifier))
            PxToolbarItemChangeAttributesInWindow(fToolbarItem, GetWindowRef(), kPxToolbarItemAttrSelected, 0, 0);
    }
    return status != eventNotHandledErr;
}

bool PxToolbarItemView::SetFocusPartSelf(ControlFocusPart inPart, bool inFocusEverything, ControlPartCode* outActual)
{
    ControlRef focus = nullptr;
    if (GetWindowRef() != nullptr)
        GetKeyboardFocus(GetWindowRef(), &focus);
    // A view that has become unfocusable still gets through while it holds the focus, so that the
    // focus can be taken away from it.
    if (!IsFocusable() && focus != GetControlRef())
        return false;
    return SetFocusPartSimple(inPart, inFocusEverything, false, kFocusPart, kControlStructureMetaPart, outActual);
}

bool PxToolbarItemView::AcceptTextInputSelf(UniChar inChar, UInt32 inModifiers, EventRef)
{
    LoadCustomViewIfNecessary();
    // With a custom view, keys count here only while this view itself has the focus; otherwise
    // they are left to others.
    if (fCustomView != nullptr) {
        ControlRef focus = nullptr;
        if (GetWindowRef() != nullptr)
            GetKeyboardFocus(GetWindowRef(), &focus);
        if (focus != GetControlRef())
            return false;
    }
    return AcceptTextInputSimple(inChar, inModifiers);
}

bool PxToolbarItemView::DragEnterSelf(DragRef inDrag)
{
    // The item decides for each drag, and the highlight appears only after it has agreed.
    // DragLeaveSelf takes it off again.
    if (fToolbarItem == nullptr || !_PxToolbarItemWouldAcceptDrop(fToolbarItem, inDrag))
        return false;
    HiliteControl(GetControlRef(), kPxToolbarViewPart);
    return true;
}

bool PxToolbarItemView::DragLeaveSelf(DragRef)
{
    HiliteControl(GetControlRef(), kControlNoPart);
    return true;
}

OSStatus PxToolbarItemView::DragReceiveSelf(DragRef inDrag)
{
    return fToolbarItem != nullptr ? _PxToolbarItemAcceptDrop(fToolbarItem, inDrag) : dragNotAcceptedErr;
}

// Accessibility

bool PxToolbarItemView::IsAccessibleGroup(PxToolbarDisplayMode inMode) const
{
    // A custom view that is shown is an element in its own right, so the item becomes a group with
    // the custom view and the label as separate children. In other cases the view itself is the
    // button.
    return fCustomView != nullptr && ShouldDrawIcon(inMode);
}

bool PxToolbarItemView::IsLabelElement(UInt64 inIdentifier) const
{
    return inIdentifier == kLabelElement && IsAccessibleGroup(fDisplayMode);
}

/// The base view lists nothing of its own for the label element, and says so; the label's own entries follow all the
/// same.
OSStatus PxToolbarItemView::BaseListStatus(UInt64 inIdentifier, OSStatus inStatus) const
{
    return inStatus == eventNotHandledErr && IsLabelElement(inIdentifier) ? OSStatus { noErr } : inStatus;
}

Ref<AXUIElementRef> PxToolbarItemView::MakeElement(UInt64 inIdentifier) const
{
    auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), inIdentifier));
    PX_CHECK(element != nullptr);
    return element;
}

/// Only focusable item views offer the focused attribute.
void PxToolbarItemView::SetAccessibilityFocusPartForQueries()
{
    SetAccessibilityFocusPart(IsFocusable() ? kFocusPart : ControlPartCode(kControlNoPart));
}

OSStatus PxToolbarItemView::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    PX_PROPAGATE(PxView::GetAccessibleChildrenSelf(inIdentifier, ioChildren));
    // Only the view itself has the label as a child, and only when the label is drawn apart from
    // the custom view.
    if (inIdentifier == 0 && IsAccessibleGroup(fDisplayMode) && ShouldDrawLabel(fDisplayMode)) {
        if (const auto label = MakeElement(kLabelElement))
            KyArrayAppendValue(ioChildren, label);
    }
    return noErr;
}

OSStatus PxToolbarItemView::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    // The label's parent is the view's own element. Leak passes the reference on to the caller, so
    // it must not be released here.
    if (!IsLabelElement(inIdentifier))
        return PxView::GetAccessibleParentSelf(inIdentifier, outParent);
    *outParent = MakeElement(0).Leak();
    return noErr;
}

OSStatus PxToolbarItemView::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    if (IsLabelElement(inIdentifier)) {
        *outChild = nullptr;
        return noErr;
    }
    const OSStatus status = PxView::GetAccessibleChildAtPointSelf(inIdentifier, inGlobalPoint, outChild);
    // The label is tried only when the base view found no child at the point, so the custom view
    // comes first where both could match.
    if (inIdentifier != 0 || status != noErr || *outChild != nullptr || !IsAccessibleGroup(fDisplayMode)
        || !ShouldDrawLabel(fDisplayMode))
        return status;
    PxPoint local {};
    PX_PROPAGATE(GlobalToLocalPoint(inGlobalPoint, &local));
    if (DwRectContainsPoint(GetLabelDrawRect(), local))
        *outChild = MakeElement(kLabelElement).Leak();
    return noErr;
}

OSStatus PxToolbarItemView::GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild)
{
    if (!IsLabelElement(inIdentifier))
        return PxView::GetAccessibleChildAtFocusSelf(inIdentifier, outChild);
    *outChild = nullptr;
    return noErr;
}

OSStatus PxToolbarItemView::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    SetAccessibilityFocusPartForQueries();
    PX_PROPAGATE(BaseListStatus(inIdentifier, PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames)));
    if (!IsLabelElement(inIdentifier))
        return noErr;
    PX_CHECK_MESSAGE(!IsFocusable(), "!IsFocusable()", "a label element belongs to a view that takes no focus");
    // Each name added here has a case in GetNamedAccessibleAttributeSelf and in
    // IsNamedAccessibleAttributeSettableSelf; the three have to change together.
    for (const KyStringRef name :
        { KYSTR("AXWindow"), KYSTR("AXTopLevelUIElement"), KYSTR("AXPosition"), KYSTR("AXSize"), KYSTR("AXEnabled") })
        KyArrayAppendValue(ioNames, name);
    return noErr;
}

OSStatus PxToolbarItemView::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    SetAccessibilityFocusPartForQueries();
    const OSStatus status = PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
    // The label is answered for only where the base view had nothing to say. Window, top-level
    // element and enabled state are those of the view itself, so they are asked for again with
    // identifier 0.
    if (!IsLabelElement(inIdentifier) || status != eventNotHandledErr)
        return status;
    switch (inAttributeID) {
    case kAXAttributeWindow:
    case kAXAttributeTopLevelUIElement:
    case kAXAttributeEnabled: return PxView::GetNamedAccessibleAttributeSelf(0, inName, inAttributeID, ioEvent);
    case kAXAttributePosition: {
        PxPoint position {};
        PX_PROPAGATE(LocalToGlobalPoint(GetLabelDrawRect().origin, &position));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typePxPoint, position);
    }
    case kAXAttributeSize:
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typePxSize, GetLabelDrawRect().size);
    default: return status;
    }
}

OSStatus PxToolbarItemView::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    SetAccessibilityFocusPartForQueries();
    const OSStatus status =
        PxView::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
    if (!IsLabelElement(inIdentifier) || status != eventNotHandledErr)
        return status;
    switch (inAttributeID) {
    case kAXAttributeWindow:
    case kAXAttributeTopLevelUIElement:
    case kAXAttributeEnabled:
        return PxView::IsNamedAccessibleAttributeSettableSelf(0, inName, inAttributeID, outSettable);
    case kAXAttributePosition:
    case kAXAttributeSize: *outSettable = false; return noErr;
    default: return status;
    }
}

OSStatus PxToolbarItemView::SetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent)
{
    SetAccessibilityFocusPartForQueries();
    return PxView::SetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, inEvent);
}

KyStringRef PxToolbarItemView::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    if (inIdentifier == 0 && IsAccessibleGroup(fDisplayMode))
        return KYSTR("AXGroup");
    // The label element of a group gets a button role too, as it is the part that is pressed.
    return HasMenu() ? KYSTR("AXMenuButton") : KYSTR("AXButton");
}

KyStringRef PxToolbarItemView::CopyAccessibleTitleSelf(UInt64 inIdentifier)
{
    const bool group = IsAccessibleGroup(fDisplayMode);
    // A group has no title; its label element carries the text. The copied label is handed to the
    // caller, who then owns it.
    if (inIdentifier == 0 && group)
        return nullptr;
    if ((inIdentifier == 0 || (inIdentifier == kLabelElement && group)) && fToolbarItem != nullptr) {
        KyStringRef label = nullptr;
        PxToolbarItemCopyLabel(fToolbarItem, &label);
        return label;
    }
    return PxView::CopyAccessibleTitleSelf(inIdentifier);
}

OSStatus PxToolbarItemView::GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    PX_PROPAGATE(BaseListStatus(inIdentifier, PxView::GetAllAccessibleActionNamesSelf(inIdentifier, ioNames)));
    // The press belongs to the label element of a group and otherwise to the view itself.
    // PerformAccessibleActionSelf repeats these conditions, so both must change together.
    const UInt64 pressable = IsAccessibleGroup(fDisplayMode) ? kLabelElement : 0;
    if (inIdentifier == pressable && !fInPalette && IsItemEnabled() && IsPressable())
        KyArrayAppendValue(ioNames, KYSTR("AXPress"));
    return noErr;
}

OSStatus PxToolbarItemView::PerformAccessibleActionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued)
{
    const UInt64 pressable = IsAccessibleGroup(fDisplayMode) ? kLabelElement : 0;
    if (inIdentifier != pressable || inActionID != kAXActionPress || fInPalette || !IsItemEnabled() || !IsPressable())
        return PxView::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
    // An unqueued call is put off: the status asks for the action to come back with inQueued set,
    // and only then is the click made. A press may open a menu, which would otherwise keep the
    // accessibility client waiting.
    if (!inQueued)
        return eventDeferAccessibilityEventErr;
    SimulateClick(kPxToolbarViewPart, 0, nullptr);
    return noErr;
}

OSStatus _PxToolbarItemViewCreate(PxToolbarItemRef inItem, ControlRef* outView)
try {
    // The item goes along as the creation parameter that Initialize reads and hands to
    // SetToolbarItem.
    return CreateToolbarView(
        PxToolbarItemView::GetClassID(), kEventParamToolbarItem, typePxToolbarItemRef, &inItem, outView);
}
PX_CATCH(memFullErr)
