// The toolbar view: its item views in display order, the toolbar's notifications, selection, tags, drawing, keys
// and accessibility.

#include "Toolbar/PxToolbarView.h"

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "TBObjects/PxDebugLog.h"
#include "Toolbar/PxToolbar.h"
#include "Toolbar/PxToolbarItem.h"
#include "Toolbar/PxToolbarItemView.h"
#include "Toolbar/ToolbarViewMaking.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/DwContext.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/PxObject.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <cstdio>
#include <unordered_set>

namespace {

// Keeps one view per item of a toolbar and turns the toolbar's events into changes of those views.
// Three records have to agree: the control's children, fItemViewMap from item to view, and
// fOrderedSubViews for display order. SetToolbar makes no views but raises fLoadViews, and
// LoadViewsIfNecessary creates them later; from then on HandleToolbarEvent adds, removes or syncs
// them. The minimum height is cached under fMinHeightValid, which has to be cleared whenever mode,
// size, border, metrics or scale change. The calls at the end check the reference and forward to
// the object.
const KyStringRef kClassID = KYSTR("orvel.pxtoolbarview");

// Has to match the cases of HandleToolbarEvent: a case whose kind is missing here is not
// delivered, and a kind listed here without a case is answered as not handled.
constexpr EventTypeSpec kToolbarEvents[] = {
    { kEventClassToolbar, kPxToolbarEventItemAdded },
    { kEventClassToolbar, kPxToolbarEventItemRemoved },
    { kEventClassToolbar, kPxToolbarEventLayoutChanged },
    { kEventClassToolbar, kPxToolbarEventDisplayModeChanged },
    { kEventClassToolbar, kPxToolbarEventDisplaySizeChanged },
};
constexpr EventTypeSpec kTextEvents[] = { { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent } };

constexpr UInt32 kBehaviors = kPxViewAllowsSubviews | kPxViewIsMadeForCompositing;
constexpr OptionBits kDrawsBackgroundAttribute = 0x02000000;
constexpr OptionBits kNoBackgroundAttribute = 0x20000000;
constexpr UInt32 kBorderlessWindowAttribute = 1u << 11;
constexpr float kBorderAlpha = 0.345f;
// RGBColor components run from 0 to 65535 while the drawing context takes 0 to 1. Being a float,
// this also keeps the division from truncating: 32768 gives about 0.5, not 0.
constexpr float kFullComponent = 65535;
/// Puts a one-pixel line on the middle of a pixel row.
constexpr float kPixelCenter = 0.5f;
constexpr UniChar kLeftArrowChar = 0x1C;
constexpr UniChar kRightArrowChar = 0x1D;
constexpr UInt32 kShowMenuAttributeID = 275;
constexpr UInt32 kShowMenuActionID = 8;
const KyStringRef kShownMenuAttribute = KYSTR("AXShownMenuUIElement");
const KyStringRef kShowMenuAction = KYSTR("AXShowMenu");

// Either attribute alone is enough to drop the border; the line is wanted only when both bits are
// clear.
bool DrawsBorderIn(UInt32 inWindowAttributes)
{
    return (inWindowAttributes & (kBorderlessWindowAttribute | kWindowPlasticAttribute)) == 0;
}

}

PxToolbarView::PxToolbarView(PxObjectRef inRef)
    : PxView(inRef)
{
    // The setting for an ordinary toolbar. SetIsPalette writes the opposite of its argument here,
    // so making the view a palette lifts the constraint.
    SetIsFocusConstraint(true);
}

PxToolbarView::~PxToolbarView()
{
    // The animation and the handler both refer to this object, the handler through a bare pointer,
    // so both are stopped before the members they use are destroyed.
    KillAnimation();
    fToolbarHandler.Reset();
}

KyStringRef PxToolbarView::GetClassID()
{
    return RegisteredClassID<PxToolbarView, PxView>(kClassID);
}

// The function-level try keeps exceptions from passing to the caller, who gets null in place of
// the class name.
KyStringRef _PxToolbarViewRegisterClass()
try {
    return PxToolbarView::GetClassID();
}
PX_CATCH(nullptr)

OSStatus PxToolbarView::Create(WindowRef inWindow, PxToolbarRef inToolbar, ControlRef* outView)
{
    // A null toolbar is passed on as no value at all. Initialize accepts that, and the view then
    // stays empty until SetToolbar is called.
    PX_PROPAGATE(CreateToolbarView(
        GetClassID(), kEventParamToolbar, typePxToolbarRef, inToolbar != nullptr ? &inToolbar : nullptr, outView));
    // Without a window the view is left with no parent, and no window is switched to automatic
    // drag tracking. The caller then has to do both when it places the view.
    if (inWindow != nullptr) {
        PxViewAddSubview(PxViewGetRoot(inWindow), *outView);
        SetAutomaticControlDragTrackingEnabledForWindow(inWindow, true);
    }
    SetControlDragTrackingEnabled(*outView, true);
    return noErr;
}

OSStatus PxToolbarView::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxView::Initialize(inEvent));
    ActivateInterface(kDragAndDrop);
    RequestNotification(kOwningWindowChanged);
    RegisterForEvents(std::size(kTextEvents), kTextEvents);
    // The toolbar is optional. Setting it here only marks its views to be loaded, so no item view
    // is created while this view is still being initialized.
    if (const auto toolbar = GetParam<PxToolbarRef>(inEvent, kEventParamToolbar, typePxToolbarRef))
        SetToolbar(*toolbar);
    return noErr;
}

void PxToolbarView::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        const PxDebugLog::Section section(ioLog, "PxToolbarView");
        ioLog.WriteProperty("Ordered Subviews", "%d", static_cast<int>(fOrderedSubViews.size()));
        ioLog.IncrementIndent();
        for (PxView* view : fOrderedSubViews) {
            const PxToolbarItemRef item = GetItemForSubView(view);
            PxToolbarItem* const object = PxToolbarItem::FromRef(item);
            ioLog.Write("%p Item: %p %s\n", static_cast<void*>(view->GetControlRef()), static_cast<void*>(item),
                ToStdString(object != nullptr ? object->GetIdentifier() : nullptr, kKyStringEncodingASCII).c_str());
        }
        ioLog.DecrementIndent();
    }
    // The block above closes the section first, so that what the base class writes stands beside
    // it and not inside it.
    PxView::PrintDebugInfo(ioLog);
}

void PxToolbarView::DisposeItemViews()
{
    KillAnimation();
    // Fetches the first child anew on each pass because disposing changes the child list; the loop
    // relies on a disposed control leaving its parent. It takes the clipped view along with the
    // item views, which is why every pointer to a child is cleared below.
    while (PxView* const subview = GetFirstSubview())
        DisposeControl(subview->GetControlRef());
    fItemViewMap.clear();
    fOrderedSubViews.clear();
    fClippedView = nullptr;
    fSelectedItem = nullptr;
    ClearSlot();
}

void PxToolbarView::SetToolbar(PxToolbarRef inToolbar)
{
    if (inToolbar == fToolbar)
        return;
    // The order matters: the views go while their toolbar is still held, and the handler is
    // removed before the toolbar it is installed on is released.
    if (fToolbar != nullptr) {
        DisposeItemViews();
        fToolbarHandler.Reset();
        fToolbar.Reset();
    }
    // For null or a reference that is no toolbar this is null, and the view is left without
    // toolbar, handler or item views.
    fToolbarObj = PxToolbar::FromRef(inToolbar);
    if (fToolbarObj != nullptr) {
        fToolbar = Retained(inToolbar);
        InstallToolboxHandler(
            PxObjectGetEventTarget(inToolbar), ToolbarEventHandler, kToolbarEvents, this, fToolbarHandler.Out());
        // Views are not made here but in LoadViewsIfNecessary, because copying the items may load
        // the toolbar's configuration.
        fLoadViews = true;
    }
    fNeedsLayout = true;
}

PxView* PxToolbarView::GetSubViewAtIndex(KyIndex inIndex) const
{
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number. With
    // three views the indexes 0 to 2 answer a view and all others null.
    return inIndex >= 0 && static_cast<size_t>(inIndex) < fOrderedSubViews.size() ? fOrderedSubViews[inIndex] : nullptr;
}

PxView* PxToolbarView::GetSubViewForItem(PxToolbarItemRef inItem) const
{
    const auto entry = fItemViewMap.find(inItem);
    return entry != fItemViewMap.end() ? entry->second : nullptr;
}

// Asks the view through its data tag instead of searching the map, so any view may be passed. Null
// comes back for a null view and for one that refuses the tag.
PxToolbarItemRef PxToolbarView::GetItemForSubView(PxView* inView)
{
    PxToolbarItemRef item = nullptr;
    if (inView == nullptr
        || inView->GetData(kPxToolbarItemViewItemTag, kControlNoPart, sizeof(item), nullptr, &item) != noErr)
        return nullptr;
    return item;
}

KyIndex PxToolbarView::GetIndexOfSubView(const PxView* inView) const
{
    const auto found = std::ranges::find(fOrderedSubViews, inView);
    return found != fOrderedSubViews.end() ? found - fOrderedSubViews.begin() : -1;
}

// Gives the place in the toolbar's item list, not among the views. The two differ when an item has
// no view: with items A, B, C and no view for B, C is 2 here but 1 in GetIndexOfSubView. An
// unknown view gives -1 in both.
KyIndex PxToolbarView::GetIndexOfSubViewItem(PxView* inView) const
{
    const PxToolbarItemRef item = GetItemForSubView(inView);
    const auto items = Adopted(fToolbarObj != nullptr ? KyArrayCreateCopy(nullptr, fToolbarObj->GetItems()) : nullptr);
    return item != nullptr ? KyArrayGetFirstIndexOfValue(items, WholeRange(items), item) : -1;
}

void PxToolbarView::NotifySubView(PxView* inView, UInt32 inKind)
{
    if (inView == nullptr || fToolbarObj == nullptr)
        return;
    NewEvent event(kEventClassToolbarItemView, inKind);
    // The new value is read from the toolbar and travels in the event, so the receiver need not
    // look the toolbar up.
    if (inKind == kPxToolbarItemViewEventDisplayModeChanged)
        event.With(kEventParamToolbarDisplayMode, typePxToolbarDisplayMode, fToolbarObj->GetDisplayMode());
    if (inKind == kPxToolbarItemViewEventDisplaySizeChanged)
        event.With(kEventParamToolbarDisplaySize, typePxToolbarDisplaySize, fToolbarObj->GetDisplaySize());
    // Sent to the item view alone. If it propagated, an event that the item view leaves unhandled
    // could climb to the views that contain it.
    event.Send(inView->GetEventTarget(), kEventTargetDontPropagate);
}

void PxToolbarView::NotifySubViews(UInt32 inKind)
{
    // Loops over a copy, because a handler may add or remove views and so invalidate iterators
    // into fOrderedSubViews.
    const std::vector<PxView*> views = fOrderedSubViews;
    for (PxView* view : views)
        NotifySubView(view, inKind);
}

// Makes the view and brings it up to the current state, but records it nowhere: the caller has to
// add it as a child and enter it in the map and in the order. Null means the view could not be
// made.
PxView* PxToolbarView::CreateSubViewForItem(PxToolbarItemRef inItem)
{
    ControlRef view = nullptr;
    if (_PxToolbarItemViewCreate(inItem, &view) != noErr || view == nullptr)
        return nullptr;
    PxView* const itemView = PxView::FindPxView(view);
    // Set before the first events, so that the view already knows it is in a palette when it takes
    // in the mode and size.
    if (fIsPalette)
        SetViewData<Boolean>(view, kPxToolbarViewPaletteTag, true);
    NotifySubView(itemView, kPxToolbarItemViewEventDisplayModeChanged);
    NotifySubView(itemView, kPxToolbarItemViewEventDisplaySizeChanged);
    // A view made while configuring would have missed the event that began it, so it is sent one
    // of its own. Palette views are left out.
    if (fConfiguring && !fIsPalette)
        NotifySubView(itemView, kPxToolbarItemViewEventEnterConfiguration);
    return itemView;
}

void PxToolbarView::LoadViewsIfNecessary()
{
    if (!fLoadViews || fToolbarObj == nullptr)
        return;
    // Down while the items are copied: the copy may load the configuration, whose layout would load the views again
    // from inside. A copy that memory runs out for is made again at the next layout, where the views stayed missing
    // until the toolbar's list changed.
    fLoadViews = false;
    // Raises the flag again on leaving early, whether the copy returns null or throws. It is
    // dismissed once the list is in hand, since from there the loop decides for itself whether
    // another load is needed.
    ScopeExit again([this] { fLoadViews = true; });
    const auto items = Adopted(fToolbarObj->CopyItems());
    if (items == nullptr)
        return;
    again.Dismiss();
    KyIndex index = 0;
    for (KyTypeRef value : ValuesOfArray(items)) {
        const auto item = static_cast<PxToolbarItemRef>(const_cast<void*>(value));
        // Items that already have a view are passed over, so a repeated load fills the gaps and
        // leaves existing views alone.
        if (GetSubViewForItem(item) == nullptr)
            AddSubViewForItem(item, index);
        // Every item's view is of the one item view class: a view that could not be made ran out of memory, and is
        // made at the next layout too.
        if (GetSubViewForItem(item) == nullptr)
            fLoadViews = true;
        // Counts items and not views, so it moves on even where a view could not be made.
        ++index;
    }
}

void PxToolbarView::AddSubViewForItem(PxToolbarItemRef inItem, KyIndex inIndex)
{
    if (PxView* const view = CreateSubViewForItem(inItem)) {
        AddSubView(view);
        fItemViewMap[inItem] = view;
        // A negative index counts as 0 and one past the end appends. If A has a view and B could
        // not get one, C arrives with index 2 while the list holds one view, and goes in at 1.
        const auto at = std::min(static_cast<size_t>(std::max<KyIndex>(inIndex, 0)), fOrderedSubViews.size());
        fOrderedSubViews.insert(fOrderedSubViews.begin() + static_cast<std::ptrdiff_t>(at), view);
        // Runs only after the view is a child, is in the map and has its place in the order, so
        // the layout meets consistent records.
        LayoutChildrenSelf();
    }
    CheckItems();
}

void PxToolbarView::RemoveSubViewForItem(PxToolbarItemRef inItem)
{
    if (PxView* const view = GetSubViewForItem(inItem)) {
        view->Hide(false);
        // The view leaves both records before it is disposed of, so code that runs during the
        // disposal cannot find it through them.
        std::erase(fOrderedSubViews, view);
        fItemViewMap.erase(inItem);
        if (view == fEmptySlot)
            ClearSlot();
        DisposeControl(view->GetControlRef());
        // Only the reference is dropped. The item's selected attribute stays as it is, whereas
        // SetSelectedItem would clear it.
        if (fSelectedItem == inItem)
            fSelectedItem = nullptr;
        LayoutChildrenSelf();
    }
    CheckItems();
}

// Brings the views in line with the toolbar's list in one go and keeps those that are still
// needed. Going from A, B, C to C, A, D disposes of B's view, makes one for D and orders them C,
// A, D; A and C keep their views and whatever state these hold.
void PxToolbarView::SyncItems()
{
    if (fToolbarObj == nullptr)
        return;
    KillAnimation();
    const auto items = Adopted(fToolbarObj->CopyItems());
    std::unordered_set<PxToolbarItemRef> current;
    for (KyTypeRef value : ValuesOfArray(items))
        current.insert(static_cast<PxToolbarItemRef>(const_cast<void*>(value)));
    // Disposes while it erases. Nothing reached from here may add or remove entries of
    // fItemViewMap, because erase_if is walking it.
    std::erase_if(fItemViewMap, [&](const auto& inEntry) {
        if (current.contains(inEntry.first))
            return false;
        if (inEntry.second == fEmptySlot)
            ClearSlot();
        if (PX_CHECK(PxView::FindPxView(inEntry.second->GetControlRef()) != nullptr))
            DisposeControl(inEntry.second->GetControlRef());
        if (fSelectedItem == inEntry.first)
            fSelectedItem = nullptr;
        return true;
    });
    // Rebuilt from the item list instead of patched, which also drops the pointers to views
    // disposed of just above.
    fOrderedSubViews.clear();
    for (KyTypeRef value : ValuesOfArray(items)) {
        const auto item = static_cast<PxToolbarItemRef>(const_cast<void*>(value));
        PxView* view = GetSubViewForItem(item);
        // A view is created only where the map has none. An item whose view cannot be made is left
        // out of the order, so the order holds no null.
        if (view == nullptr && (view = CreateSubViewForItem(item)) != nullptr) {
            AddSubView(view);
            fItemViewMap[item] = view;
        }
        if (view != nullptr)
            fOrderedSubViews.push_back(view);
    }
    LayoutChildrenSelf();
    CheckItems();
}

void PxToolbarView::NoteToolbarLayoutChanged()
{
    SyncItems();
    // SyncItems returns early when there is no toolbar; this layout runs even then.
    LayoutChildrenSelf();
}

void PxToolbarView::NoteDisplayModeChanged()
{
    // Marked before the item views are told, so that a layout one of them asks for while handling
    // the event is not passed over as unneeded.
    fNeedsLayout = true;
    NotifySubViews(kPxToolbarItemViewEventDisplayModeChanged);
}

void PxToolbarView::NoteDisplaySizeChanged()
{
    fNeedsLayout = true;
    NotifySubViews(kPxToolbarItemViewEventDisplaySizeChanged);
}

OSStatus PxToolbarView::ToolbarEventHandler(EventHandlerCallRef, EventRef inEvent, void* inView)
{
    auto* const self = static_cast<PxToolbarView*>(inView);
    // Holds the view for the length of the call, since handling an event may lead to its release
    // while this code still runs on it.
    const Ref<PxObject> alive = Retained(static_cast<PxObject*>(self));
    return self->HandleToolbarEvent(inEvent);
}

OSStatus PxToolbarView::HandleToolbarEvent(EventRef inEvent)
{
    switch (GetEventKind(inEvent)) {
    case kPxToolbarEventItemAdded: {
        // A palette does not follow single additions and removals, but changes of mode, size and
        // layout still reach it below.
        if (fIsPalette)
            return eventNotHandledErr;
        const auto item = GetParam<PxToolbarItemRef>(inEvent, kEventParamToolbarItem, typePxToolbarItemRef);
        const auto index = GetParam<KyIndex>(inEvent, kEventParamIndex, typeKyIndex);
        if (item && index)
            AddSubViewForItem(*item, *index);
        return noErr;
    }
    case kPxToolbarEventItemRemoved: {
        if (fIsPalette)
            return eventNotHandledErr;
        if (const auto item = GetParam<PxToolbarItemRef>(inEvent, kEventParamToolbarItem, typePxToolbarItemRef))
            RemoveSubViewForItem(*item);
        return noErr;
    }
    case kPxToolbarEventDisplayModeChanged:
        NoteDisplayModeChanged();
        // NoteDisplayModeChanged does not clear the cached height itself, so code that calls it by
        // another way has to do this as well. The same holds for the size.
        fMinHeightValid = false;
        return noErr;
    case kPxToolbarEventDisplaySizeChanged:
        NoteDisplaySizeChanged();
        fMinHeightValid = false;
        return noErr;
    case kPxToolbarEventLayoutChanged: NoteToolbarLayoutChanged(); return noErr;
    default: return eventNotHandledErr;
    }
}

// Item views that already exist are not told, only those created afterwards are, so this belongs
// before the views are loaded.
void PxToolbarView::SetIsPalette(bool inIsPalette)
{
    fIsPalette = inIsPalette;
    SetIsFocusConstraint(!inIsPalette);
    SetAccessibilityIgnored(inIsPalette);
}

void PxToolbarView::SetRenderBackground(bool inRender)
{
    fRenderBackground = inRender;
    // The two attributes are kept as opposites: one is set and the other cleared in the same call,
    // so after a call exactly one of them is on.
    ChangeAttributes(inRender ? kDrawsBackgroundAttribute : kNoBackgroundAttribute,
        inRender ? kNoBackgroundAttribute : kDrawsBackgroundAttribute);
}

void PxToolbarView::SetSelectedItem(PxToolbarItemRef inItem)
{
    if (inItem == fSelectedItem)
        return;
    // The old item is touched only while it still has a view here.
    if (PxToolbarItem* const old = PxToolbarItem::FromRef(fSelectedItem);
        old != nullptr && GetSubViewForItem(fSelectedItem) != nullptr) {
        OptionBits mask = 0;
        // The selected bit may be held for this window only or by the item itself, and the mask
        // tells which. The clear has to go to the same level: to this window if overridden,
        // otherwise to no window, which addresses the item itself. Clearing at the wrong level
        // would leave it looking selected.
        old->GetAttributesInWindow(GetWindowRef(), &mask, nullptr);
        const bool overridden = (mask & kPxToolbarItemAttrSelected) != 0;
        PxToolbarItemChangeAttributesInWindow(
            fSelectedItem, overridden ? GetWindowRef() : nullptr, 0, kPxToolbarItemAttrSelected, 0);
    }
    fSelectedItem = nullptr;
    // An item without a view here, like null, leaves nothing selected. For a valid one the view is
    // redrawn and the item recorded; its attributes are not changed here.
    if (PxView* const view = inItem != nullptr ? GetSubViewForItem(inItem) : nullptr) {
        view->Invalidate();
        fSelectedItem = inItem;
    }
}

// Searches in toolbar order, so of several items with the same identifier the first one wins.
PxToolbarItemRef PxToolbarView::GetFirstItemMatchingIdentifier(KyStringRef inIdentifier) const
{
    if (inIdentifier == nullptr || fToolbarObj == nullptr)
        return nullptr;
    for (KyIndex i = 0; i < fToolbarObj->GetItemCount(); ++i) {
        PxToolbarItem* const item = fToolbarObj->GetItemAtIndex(i);
        if (item != nullptr && KyEqual(item->GetIdentifier(), inIdentifier))
            return item->GetRef();
    }
    return nullptr;
}

void PxToolbarView::SetSelectedIdentifier(KyStringRef inIdentifier)
{
    // An identifier that matches no item yields null, and so clears the current selection.
    SetSelectedItem(GetFirstItemMatchingIdentifier(inIdentifier));
}

KyStringRef PxToolbarView::CopySelectedIdentifier() const
{
    PxToolbarItem* const item = PxToolbarItem::FromRef(fSelectedItem);
    // The caller owns the copy and has to release it. Null means that no item is selected.
    return item != nullptr ? KyStringCreateCopy(nullptr, item->GetIdentifier()) : nullptr;
}

// A diagnostic that prints and repairs nothing. It compares children and order both ways: a child
// missing from the order, the clipped view excepted, and an ordered view whose parent is not this
// one. The map is not compared.
void PxToolbarView::CheckItems()
{
    const std::unordered_set<PxView*> ordered(fOrderedSubViews.begin(), fOrderedSubViews.end());
    for (PxView* view = GetFirstSubview(); view != nullptr; view = view->GetNextView()) {
        if (view != fClippedView && !ordered.contains(view))
            std::printf("PXTOOLBAR: subView %p not in ordered list\n", static_cast<void*>(view));
    }
    for (PxView* view : fOrderedSubViews) {
        if (view->GetParent() != this)
            std::printf("PXTOOLBAR: subView %p is not a child view of toolbar view\n", static_cast<void*>(view));
    }
}

void PxToolbarView::SetAppearanceFrom(UInt32 inWindowAttributes)
{
    // Converts between two enumerations by number, so their values have to stay the same.
    fWindowAppearance = static_cast<WindowAppearance>(AppearanceOfWindowAttributes(inWindowAttributes));
    fTightMetrics = fWindowAppearance != kStandard;
}

void PxToolbarView::OwningWindowChangedSelf(WindowRef, WindowRef inNew)
{
    // A view taken out of its window keeps the last appearance, border and scale until it enters
    // another.
    if (inNew == nullptr)
        return;
    WindowAttributes attributes = 0;
    GetWindowAttributes(inNew, &attributes);
    SetAppearanceFrom(attributes);
    SetDrawBorder(DrawsBorderIn(attributes));
    fScaleFactor = ToolbarScaleFactorOfWindow(inNew);
    // Cleared whatever SetDrawBorder found, because a new scale or appearance changes the height
    // even if the border stays the same.
    fMinHeightValid = false;
}

void PxToolbarView::SetDrawBorder(bool inDrawBorder)
{
    // The minimum height counts the border line.
    if (inDrawBorder != fDrawBorder)
        fMinHeightValid = false;
    fDrawBorder = inDrawBorder;
}

void PxToolbarView::ReleventWindowAttributesChanged(UInt32 inAttributes)
{
    // Remembered before SetAppearanceFrom overwrites it, for the comparison at the end.
    const bool wasTight = fTightMetrics;
    SetAppearanceFrom(inAttributes);
    // The border is settled before the layout, which measures the row with it: settled after, it would leave the
    // minimum height of the window's former look behind.
    SetDrawBorder(DrawsBorderIn(inAttributes));
    const std::vector<PxView*> views = fOrderedSubViews;
    for (PxView* view : views) {
        if (auto* const itemView = ViewCast<PxToolbarItemView>(view))
            itemView->ReleventWindowAttributesChanged(inAttributes);
    }
    // A change between metal and plastic keeps the metrics tight, so the items are not synced
    // again; a change to or from standard does sync them.
    if (wasTight != fTightMetrics) {
        fMinHeightValid = false;
        NoteToolbarLayoutChanged();
    }
}

// Ignores a control that is no toolbar view, so the caller need not check the kind first.
void ToolbarViewWindowAttributesChanged(ControlRef inToolbarView, UInt32 inAttributes)
{
    if (PxToolbarView* const view = PxToolbarView::FromRef(inToolbarView))
        view->ReleventWindowAttributesChanged(inAttributes);
}

UInt32 PxToolbarView::GetBehaviors()
{
    return PxView::GetBehaviors() | kBehaviors;
}

OSStatus PxToolbarView::GetDataSelf(
    OSType inTag, ControlPartCode inPart, Size inSize, Size* outActualSize, void* outBuffer)
{
    switch (inTag) {
    case kPxToolbarViewToolbarTag: return AnswerData(fToolbar.Get(), inSize, outActualSize, outBuffer);
    // Hands out the address of this C++ object, which is of use only while the view lives.
    case kPxToolbarViewObjectTag: return AnswerData(this, inSize, outActualSize, outBuffer);
    default: return PxView::GetDataSelf(inTag, inPart, inSize, outActualSize, outBuffer);
    }
}

OSStatus PxToolbarView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    bool value = false;
    switch (inTag) {
    case kPxToolbarViewConfiguringTag:
        // An error from TakeData goes straight back to the caller, before any setting has changed.
        PX_PROPAGATE(TakeData(value, inSize, inData));
        SetConfiguring(value);
        return noErr;
    case kPxToolbarViewForceMinSizeTag: {
        UInt8 byte = 0;
        PX_PROPAGATE(TakeData(byte, inSize, inData));
        // Only the lowest bit counts: 1 and 3 turn the setting on, 0 and 2 turn it off. The border
        // tag reads its byte in the same way.
        fForceItemsToMinSize = (byte & 1) != 0;
        return noErr;
    }
    case kPxToolbarViewPaletteTag:
        PX_PROPAGATE(TakeData(value, inSize, inData));
        SetIsPalette(value);
        return noErr;
    case kPxToolbarViewRenderBackgroundTag:
        PX_PROPAGATE(TakeData(value, inSize, inData));
        SetRenderBackground(value);
        return noErr;
    case kPxToolbarViewDrawBorderTag: {
        UInt8 byte = 0;
        PX_PROPAGATE(TakeData(byte, inSize, inData));
        SetDrawBorder((byte & 1) != 0);
        return noErr;
    }
    default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    }
}

OSStatus PxToolbarView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    // Without a background of its own the view claims no clickable area; with one it claims its
    // whole bounds.
    if (inPart == kControlClickableMetaPart)
        return fRenderBackground ? AnswerPartShape(GetBounds(), ioRegion, outShape)
                                 : AnswerPartShape(PxRect {}, ioRegion, outShape);
    // Full opacity may be claimed only when the background fills the bounds. Otherwise what lies
    // behind shows through and has to be drawn, so the base class answers.
    if (inPart == kControlOpaqueMetaPart && fRenderBackground)
        return AnswerPartShape(GetBounds(), ioRegion, outShape);
    return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
}

void PxToolbarView::BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&)
{
    LayoutChildrenSelf();
}

// Redraws only the strips that were gained. Growing from 400 to 500 wide at origin 0 invalidates
// 100 points from x = 400; a view that shrinks invalidates nothing here.
void PxToolbarView::InvalidateForSizeChangeSelf(const PxRect& inOldBounds, const PxRect& inNewBounds)
{
    if (inNewBounds.size.width > inOldBounds.size.width) {
        const float left = DwRectGetMaxX(inOldBounds);
        Invalidate(
            PxRect { { left, inNewBounds.origin.y }, { DwRectGetMaxX(inNewBounds) - left, inNewBounds.size.height } });
    }
    if (inNewBounds.size.height > inOldBounds.size.height) {
        const float top = DwRectGetMaxY(inOldBounds);
        Invalidate(
            PxRect { { inNewBounds.origin.x, top }, { inNewBounds.size.width, DwRectGetMaxY(inNewBounds) - top } });
    }
}

void PxToolbarView::VisibilityChangedSelf()
{
    // Catches up on a layout that was left pending while the view was hidden.
    if (IsVisible())
        LayoutItemsIfNecessary();
}

void PxToolbarView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, "CantCreateDrawContext");
    const PxRect bounds = GetBounds();
    if (fRenderBackground) {
        const SavedGState saved(context);
        RGBColor color {};
        // The window's color needs the setting, a window and a successful call; if one is lacking,
        // the theme's toolbar brush is used instead.
        if (fUseWindowColor && GetWindowRef() != nullptr && GetWindowContentColor(GetWindowRef(), &color) == noErr) {
            DwContextSetRGBFillColor(
                context, color.red / kFullComponent, color.green / kFullComponent, color.blue / kFullComponent, 1);
        } else {
            PxThemeSetFill(kThemeBrushToolbarBackground, nullptr, context, kPxThemeOrientationNormal);
            // The pattern phase is not moved by the context's transform, so the origin is
            // converted by hand. Without this the pattern would be anchored elsewhere and shift
            // against the view as the view moves.
            const DwPoint phase = DwPointApplyAffineTransform(bounds.origin, DwContextGetCTM(context));
            DwContextSetPatternPhase(context, DwSize { phase.x, phase.y });
        }
        DwContextFillRect(context, bounds);
    }
    // Turning fDrawBorder off does not by itself remove the line: a standard window outside a
    // palette gets it anyway.
    if (fDrawBorder || (fWindowAppearance == kStandard && !fIsPalette)) {
        const SavedGState saved(context);
        DwContextSetRGBStrokeColor(context, 0, 0, 0, kBorderAlpha);
        // Half a point up from the lower edge, so that a line one point wide fills one row. With
        // the edge at 40, y is 39.5 and the line covers 39 to 40; at 40 it would straddle the edge
        // and half of it would fall outside.
        const float y = DwRectGetMaxY(bounds) - kPixelCenter;
        DwContextBeginPath(context);
        DwContextMoveToPoint(context, DwRectGetMinX(bounds), y);
        DwContextAddLineToPoint(context, DwRectGetMaxX(bounds), y);
        DwContextStrokePath(context);
    }
}

OSStatus PxToolbarView::HandleEvent(EventHandlerCallRef inCall, EventRef inEvent)
{
    if (!IsEvent(inEvent, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent))
        return PxView::HandleEvent(inCall, inEvent);
    UInt32 size = 0;
    // The first call asks only for the size, which then sets the length of the buffer for the
    // second. Text shorter than one character is left to other handlers.
    if (GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size, nullptr) != noErr
        || size < sizeof(UniChar))
        return eventNotHandledErr;
    std::vector<UniChar> text(size / sizeof(UniChar));
    if (!PX_CHECK(GetEventParameter(
                      inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, size, nullptr, text.data())
            == noErr))
        return eventNotHandledErr;
    // Stays not handled unless an arrow is found, so that other typing passes on. With several
    // arrows in one text each moves the focus, and the last one's result is returned.
    OSStatus result = eventNotHandledErr;
    for (UniChar character : text) {
        if (character == kLeftArrowChar)
            result = PxViewAdvanceFocus(GetControlRef(), shiftKey);
        else if (character == kRightArrowChar)
            result = PxViewAdvanceFocus(GetControlRef(), 0);
    }
    return result;
}

// Accessibility

bool PxToolbarView::IsCustomizable() const
{
    return fToolbarObj != nullptr && (fToolbarObj->GetAttributes() & kPxToolbarAttrConfigurable) != 0;
}

// A null item answers 0, so a view without an item, such as a clipped view that has none, counts
// as not being a separator.
OptionBits PxToolbarView::ItemAttributesHere(PxToolbarItemRef inItem) const
{
    PxToolbarItem* const item = PxToolbarItem::FromRef(inItem);
    return item != nullptr ? item->GetCombinedAttributes(GetWindowRef()) : 0;
}

OSStatus PxToolbarView::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    PX_PROPAGATE(PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames));
    // Identifier 0 is the view itself. The attribute is listed only while a contextual menu is
    // open, the same condition under which the getter below answers it.
    if (inIdentifier == 0 && fCurrentlyDisplayedContextualMenu != nullptr)
        KyArrayAppendValue(ioNames, kShownMenuAttribute);
    return noErr;
}

OSStatus PxToolbarView::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inIdentifier != 0 || inAttributeID != kShowMenuAttributeID || fCurrentlyDisplayedContextualMenu == nullptr)
        return PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
    const auto element =
        Adopted(AXUIElementCreateWithPxObjectAndIdentifier(AsObjectRef(fCurrentlyDisplayedContextualMenu), 0));
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, static_cast<KyTypeRef>(element.Get()));
}

OSStatus PxToolbarView::GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    PX_PROPAGATE(PxView::GetAllAccessibleActionNamesSelf(inIdentifier, ioNames));
    if (inIdentifier == 0 && IsCustomizable())
        KyArrayAppendValue(ioNames, kShowMenuAction);
    return noErr;
}

OSStatus PxToolbarView::PerformAccessibleActionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued)
{
    if (inIdentifier != 0 || inActionID != kShowMenuActionID)
        return PxView::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
    // Tested before the deferral, so that a second request while the menu is open succeeds at once
    // and does not queue another menu.
    if (fCurrentlyDisplayedContextualMenu != nullptr)
        return noErr;
    // Showing a menu runs until it is dismissed and would block the requesting process. This
    // answer has the action delivered again later with inQueued true, and only then is the menu
    // opened.
    if (!inQueued)
        return eventDeferAccessibilityEventErr;
    if (!IsCustomizable())
        return PxView::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
    ContextualMenuClickSelf(GetBounds().origin);
    return noErr;
}

// The one list behind both the count and the access by index, which have to agree. Separators are
// left out, and the clipped view comes last when it is visible.
std::vector<PxView*> PxToolbarView::AccessibleChildren()
{
    std::vector<PxView*> children;
    for (PxView* view : fOrderedSubViews) {
        if ((ItemAttributesHere(GetItemForSubView(view)) & kPxToolbarItemAttrSeparator) == 0)
            children.push_back(view);
    }
    if (fClippedView != nullptr && fClippedView->IsVisible())
        children.push_back(fClippedView);
    return children;
}

// Adds to the count passed in and does not replace it, so children counted before the call are
// kept.
OSStatus PxToolbarView::CountAccessibleChildrenSelf(UInt64, UInt32* ioCount)
{
    *ioCount += static_cast<UInt32>(AccessibleChildren().size());
    return noErr;
}

OSStatus PxToolbarView::GetAccessibleChildAtIndexSelf(
    UInt64, UInt32 inIndex, PxView** outChild, UInt64* outChildIdentifier, UInt32* ioCount)
{
    const std::vector<PxView*> children = AccessibleChildren();
    for (PxView* child : children) {
        // Indexes count from 1 and continue from the incoming count: with 0 coming in, index 2 is
        // the second child; with 3 coming in, index 4 is the first. The loop runs on after a match
        // so that the count ends at the full number.
        if (++*ioCount == inIndex) {
            *outChild = child;
            *outChildIdentifier = 0;
        }
    }
    return noErr;
}

OSStatus PxToolbarView::GetAccessibleChildAtPointSelf(UInt64, const PxPoint& inGlobalPoint, PxView** outChild)
{
    *outChild = nullptr;
    PxPoint local {};
    PX_PROPAGATE(GlobalToLocalPoint(inGlobalPoint, &local));
    // The search works in local coordinates, hence the conversion above. A separator that is hit
    // leaves the answer null, in keeping with its absence from AccessibleChildren.
    PxView* const hit = FindSubPaneHit(local);
    if (hit != nullptr && (ItemAttributesHere(GetItemForSubView(hit)) & kPxToolbarItemAttrSeparator) == 0)
        *outChild = hit;
    return noErr;
}

// Calls

#define PX_REQUIRE_TOOLBAR_VIEW(name, reference)                                                                       \
    PxToolbarView* const name = PxToolbarView::FromRef(reference);                                                     \
    PX_REQUIRE_AS(name != nullptr, "view is a toolbar view", "InvalidToolbarView", paramErr)

// Like the calls below, a boundary for outside callers: an exception becomes an error code here.
// The others also answer paramErr for a reference that is no toolbar view.
OSStatus _PxToolbarViewCreate(WindowRef inWindow, PxToolbarRef inToolbar, ControlRef* outView)
try {
    return PxToolbarView::Create(inWindow, inToolbar, outView);
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarViewSetToolbar(ControlRef inView, PxToolbarRef inToolbar)
try {
    PX_REQUIRE_TOOLBAR_VIEW(view, inView);
    // Null is accepted and detaches the current toolbar together with its item views.
    view->SetToolbar(inToolbar);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarViewGetToolbar(ControlRef inView, PxToolbarRef* outToolbar)
try {
    PX_REQUIRE_TOOLBAR_VIEW(view, inView);
    PX_REQUIRE(outToolbar != nullptr, "NullOutToolbar", paramErr);
    *outToolbar = view->GetToolbar();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarViewSetUseWindowColor(ControlRef inView, Boolean inUseWindowColor)
try {
    PX_REQUIRE_TOOLBAR_VIEW(view, inView);
    view->SetUseWindowColor(inUseWindowColor != 0);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarViewSetSelectedItem(ControlRef inView, PxToolbarItemRef inItem)
try {
    PX_REQUIRE_TOOLBAR_VIEW(view, inView);
    // An item without a view in this toolbar clears the selection, and the call still returns
    // noErr.
    view->SetSelectedItem(inItem);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarViewSetSelectedIdentifier(ControlRef inView, KyStringRef inIdentifier)
try {
    PX_REQUIRE_TOOLBAR_VIEW(view, inView);
    // An unmatched identifier is no error either: the selection is cleared and noErr returned.
    view->SetSelectedIdentifier(inIdentifier);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarViewGetSelectedItem(ControlRef inView, PxToolbarItemRef* outItem)
try {
    PX_REQUIRE_TOOLBAR_VIEW(view, inView);
    PX_REQUIRE(outItem != nullptr, "NullOutItem", paramErr);
    *outItem = view->GetSelectedItem();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarViewCopySelectedIdentifier(ControlRef inView, KyStringRef* outIdentifier)
try {
    PX_REQUIRE_TOOLBAR_VIEW(view, inView);
    PX_REQUIRE(outIdentifier != nullptr, "NullOutIdentifier", paramErr);
    *outIdentifier = view->CopySelectedIdentifier();
    // Returned even when nothing is selected, so the caller has to test the string for null, and
    // to release it otherwise.
    return noErr;
}
PX_CATCH(memFullErr)
