// The toolbar item: its texts, image, command, attributes globally and per window, and the events it sends.

#include "Toolbar/PxToolbarItem.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include "Events/EventParameters.h"
#include "TBObjects/PxDebugLog.h"
#include "Toolbar/PxToolbar.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Platform/DwContext.h>
#include <Platform/DwImage.h>
#include <Platform/Icons.h>
#include <Plexa/Drag.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuTypes.h>
#include <Plexa/Private/MenusPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/Windows.h>

#include <cstdlib>

namespace {

// Holds the model behind one toolbar item and reports its changes by events sent to the item's own
// event target. Setters such as SetLabel store a copied or retained value and then call Notify,
// which item views listen to. Attributes live at two levels: one word for all windows, and for
// single windows an override word that is laid over it when the combined attributes are read.
// Requests for a custom view or for a menu entry arrive at the same target and are answered
// through HandleItemEvent.
const KyStringRef kClassID = KYSTR("orvel.pxtoolbaritem");

constexpr EventTypeSpec kAnsweredRequests[] = {
    { kEventClassToolbarItem, kPxToolbarItemEventCreateCustomView },
    { kEventClassToolbarItem, kPxToolbarItemEventAddMenuItem },
};
constexpr EventTypeSpec kWindowDisposal[] = { { kEventClassPxObject, kEventPxObjectDestruct } };

// A window's word packs the mask of overridden bits above the values of those bits, so attributes
// from bit 16 up cannot be overridden per window. Mask 0x0003 with values 0x0001 is stored as
// 0x00030001.
constexpr UInt32 kOverrideShift = 16;
constexpr UInt32 kValueMask = 0xFFFF;
constexpr size_t kIconImageSize = 32;
constexpr size_t kIconImageBytesPerRow = kIconImageSize * kImageBytesPerPixel;
constexpr IconAlignmentType kIconImageAlignment = 5;
constexpr MenuIconSize kOverflowMenuIconSize = kMenuIconSizeSmall;

// The data provider calls this when it lets go of the pixels, which ends the life of the calloc
// buffer once a provider exists.
void ReleaseOffscreenImage(void*, const void* inData, size_t)
{
    std::free(const_cast<void*>(inData));
}

/// A 32 by 32 image of an icon, drawn into a buffer that the image frees.
Ref<DwImageRef> CreateImageFromIcon(IconRef inIcon)
{
    // Zeroed memory is fully transparent, so whatever the icon does not cover stays clear, and so
    // does the whole image if no context can be made.
    void* const pixels = std::calloc(kIconImageSize, kIconImageBytesPerRow);
    PX_REQUIRE(pixels != nullptr, "CantAllocateIconImage", Ref<DwImageRef> {});
    const DwColorSpaceRef space = GetDisplayRGBColorspace();
    {
        // The inner block ends the context before the provider takes over the pixels, so no
        // drawing can still be pending on them when the image is made.
        const auto context = Adopted(DwBitmapContextCreate(pixels, kIconImageSize, kIconImageSize,
            kImageBitsPerComponent, kIconImageBytesPerRow, space, kDwImageAlphaPremultipliedFirst));
        if (context != nullptr) {
            const DwRect bounds = DwRectMake(0, 0, kIconImageSize, kIconImageSize);
            PlotIconRefInContext(context, &bounds, kIconImageAlignment, kTransformNone, nullptr, 0, inIcon);
        }
    }
    const auto provider = Adopted(
        DwDataProviderCreateWithData(nullptr, pixels, kIconImageBytesPerRow * kIconImageSize, ReleaseOffscreenImage));
    // Without a provider nothing else will free the buffer, so it is freed here. Past this point
    // the provider owns it, even when DwImageCreate fails.
    if (provider == nullptr) {
        std::free(pixels);
        return {};
    }
    return Adopted(
        DwImageCreate(kIconImageSize, kIconImageSize, kImageBitsPerComponent, kImageBitsPerPixel, kIconImageBytesPerRow,
            space, kDwImageAlphaPremultipliedFirst, provider, nullptr, true, kDwRenderingIntentDefault));
}

void WriteTextProperty(PxDebugLog& ioLog, const char* inName, KyStringRef inText)
{
    ioLog.WriteProperty(
        inName, "%s", inText != nullptr ? ToStdString(inText, kKyStringEncodingASCII).c_str() : "<null>");
}

bool HasBitOutside(OptionBits inBits, OptionBits inAllowed)
{
    return (inBits & ~inAllowed) != 0;
}

}

PxToolbarItem::PxToolbarItem(PxObjectRef inRef)
    : PxObject(inRef)
{
    PX_VERIFY(InstallToolboxHandler(GetEventTarget(), EventHandler, kAnsweredRequests, this, fHandler.Out()));
}

PxToolbarItem::~PxToolbarItem() = default;

KyStringRef PxToolbarItem::GetClassID()
{
    return RegisteredClassID<PxToolbarItem>(kClassID);
}

// Both parameters are required, and a null identifier is refused. The identifier is copied, so a
// caller's later edit of a mutable string does not reach it. The attributes are taken as they
// come; the limit to mutable bits applies to later changes.
OSStatus PxToolbarItem::Initialize(EventRef inEvent)
{
    KyStringRef identifier = nullptr;
    UInt32 attributes = 0;
    PX_TRY(ReadParam(inEvent, kEventParamToolbarItemIdentifier, typeKyStringRef, identifier), "MissingIdentifier");
    PX_TRY(ReadParam(inEvent, kEventParamAttributes, typeUInt32, attributes), "MissingAttributes");
    PX_REQUIRE(identifier != nullptr, "MissingIdentifier", paramErr);
    fIdentifier = Adopted(KyStringCreateCopy(nullptr, identifier));
    fAttributes = attributes;
    return noErr;
}

// Two items are equal when their identifiers are, whatever their labels or attributes. An item
// without an identifier equals nothing, itself included.
bool PxToolbarItem::IsEqual(PxObject* inOther)
{
    const auto* const other = dynamic_cast<PxToolbarItem*>(inOther);
    return other != nullptr && fIdentifier != nullptr && other->fIdentifier != nullptr
        && KyEqual(fIdentifier, other->fIdentifier);
}

KyStringRef PxToolbarItem::CopyDescription()
{
    PX_CHECK(fIdentifier != nullptr);
    return KyStringCreateWithFormat(nullptr, nullptr, KYSTR("PxToolbarItem 0x%lX %@"),
        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(GetRef())), fIdentifier.Get());
}

void PxToolbarItem::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        const PxDebugLog::Section section(ioLog, "Toolbar Item");
        ioLog.WriteProperty("Signature", "%4.4s", FourCharText(fSignature).chars);
        WriteTextProperty(ioLog, "Identifier", fIdentifier);
        WriteTextProperty(ioLog, "Label", fLabel);
        WriteTextProperty(ioLog, "Help Text", fHelpText);
        WriteTextProperty(ioLog, "Long Help Text", fLongHelpText);
        ioLog.WriteProperty("Command", "%p", reinterpret_cast<void*>(static_cast<uintptr_t>(fCommandID)));
        ioLog.WriteProperty("Image", "%p", static_cast<const void*>(fImage.Get()));
        PxToolbar* const toolbar = GetToolbar();
        ioLog.WriteProperty("Toolbar", "%p", toolbar != nullptr ? static_cast<void*>(toolbar->GetRef()) : nullptr);
        ioLog.WriteProperty("Options", "%lX", static_cast<unsigned long>(fAttributes));
    }
    PxObject::PrintDebugInfo(ioLog);
}

// Only the three standard identifiers give a view here; for others the null makes HandleItemEvent
// answer that it did not handle the request. A maker that fails without storing a view gives null
// as well.
ControlRef PxToolbarItem::CreateCustomView()
{
    using Maker = OSStatus (*)(PxToolbarItemRef, ControlRef*);
    const struct {
        KyStringRef identifier;
        Maker make;
    } kStandardViews[] = {
        { kPxToolbarSeparatorIdentifier, _PxToolbarSeparatorViewCreate },
        { kPxToolbarSpaceIdentifier, _PxToolbarSpaceViewCreate },
        { kPxToolbarFlexibleSpaceIdentifier, _PxToolbarFlexibleSpaceViewCreate },
    };
    for (const auto& standard : kStandardViews) {
        if (fIdentifier != nullptr && KyEqual(fIdentifier, standard.identifier)) {
            ControlRef view = nullptr;
            PX_VERIFY(standard.make(GetRef(), &view));
            return view;
        }
    }
    return nullptr;
}

bool PxToolbarItem::AddMenuItem(MenuRef inMenu, WindowRef inWindow, MenuItemIndex* outIndex)
{
    // An entry that memory runs out for is left out whole, and the item answers that it added none: the entry's
    // index would be 0, the menu itself, which the item would then disable, and an entry for a menu would have none.
    if ((fAttributes & kPxToolbarItemAttrSeparator) != 0)
        return AppendMenuItemTextWithKyString(inMenu, KYSTR(""), kMenuItemAttrSeparator, 0, outIndex) == noErr;
    MenuCommand command = fCommandID;
    // An item without a command can still act if a handler waits for its perform-action event. The
    // item's own handler is not registered for that kind, so it does not count here. The
    // substitute command keeps the entry from being disabled below.
    if (command == 0
        && IsTargetInterestedInEventType(GetEventTarget(), kEventClassToolbarItem, kPxToolbarItemEventPerformAction))
        command = kPxCommandToolbarItemPerformAction;
    MenuItemIndex index = 0;
    if (AppendMenuItemTextWithKyString(inMenu, fLabel != nullptr ? fLabel.Get() : KYSTR(""), 0, command, &index)
        != noErr)
        return false;
    if (fImage != nullptr) {
        SetMenuItemIconHandle(inMenu, index, kMenuDwImageRefType, reinterpret_cast<Handle>(fImage.Get()));
        _SetMenuItemIconSize(inMenu, index, kOverflowMenuIconSize);
    }
    if (fMenu != nullptr && SetMenuItemHierarchicalMenu(inMenu, index, fMenu) != noErr) {
        DeleteMenuItem(inMenu, index);
        return false;
    }
    // The window's overrides count here, so one item can be enabled for one window and disabled
    // for another. An entry with a submenu stays enabled even without a command, because disabling
    // it would shut off the submenu. The refcon leads from an enabled entry back to its item.
    const OptionBits combined = GetCombinedAttributes(inWindow);
    if ((command == 0 || (combined & kPxToolbarItemAttrDisabled) != 0) && fMenu == nullptr)
        DisableMenuItem(inMenu, index);
    else
        SetMenuItemRefCon(inMenu, index, reinterpret_cast<PxRefCon>(GetRef()));
    *outIndex = index;
    return true;
}

bool PxToolbarItem::WouldAcceptDropSelf(DragRef)
{
    return false;
}

OSStatus PxToolbarItem::AcceptDropSelf(DragRef)
{
    return dragNotAcceptedErr;
}

// The toolbar is held weakly, so the lock fails once its link is gone and callers have to test for
// null.
PxToolbar* PxToolbarItem::GetToolbar() const
{
    const auto link = fToolbar.lock();
    return link != nullptr ? *link : nullptr;
}

void PxToolbarItem::SetToolbar(PxToolbar* inToolbar)
{
    fToolbar = inToolbar != nullptr ? inToolbar->GetLink() : nullptr;
}

// Bits outside the mutable set refuse the whole call before anything changes. Clearing is applied
// after setting, so a bit in both arguments ends up clear.
OSStatus PxToolbarItem::ChangeAttributes(OptionBits inSet, OptionBits inClear)
{
    PX_REQUIRE(!HasBitOutside(inSet | inClear, kPxToolbarItemMutableAttrs), "BadAttributes", paramErr);
    const OptionBits old = fAttributes;
    fAttributes = (old | inSet) & ~inClear;
    // XOR leaves only the bits that flipped: setting a bit that is already set sends no event. The
    // new value is stored first, so a listener that reads the item back sees it.
    if (((old ^ fAttributes) & kPxToolbarItemAttrDisabled) != 0)
        Notify(kPxToolbarItemEventEnabledChanged);
    if (((old ^ fAttributes) & kPxToolbarItemAttrSelected) != 0)
        Notify(kPxToolbarItemEventSelectedChanged);
    return noErr;
}

OptionBits PxToolbarItem::GetCombinedAttributes(WindowRef inWindow) const
{
    OptionBits combined = fAttributes;
    GetAttributesInWindow(inWindow, nullptr, &combined);
    return combined;
}

// Where the mask has a bit, the window's value wins; elsewhere the global one shows through. With
// global 0x0006, mask 0x0003 and values 0x0001 the result is 0x0004 | 0x0001 = 0x0005. A null
// window, or one without an entry, gives the global word and mask 0.
OSStatus PxToolbarItem::GetAttributesInWindow(WindowRef inWindow, OptionBits* outMask, OptionBits* outCombined) const
{
    OptionBits mask = 0;
    OptionBits combined = fAttributes;
    if (const auto entry = fWindowAttributes.find(inWindow); inWindow != nullptr && entry != fWindowAttributes.end()) {
        mask = entry->second.word >> kOverrideShift;
        combined = (fAttributes & ~mask) | (mask & entry->second.word & kValueMask);
    }
    StoreIfWanted(outMask, mask);
    StoreIfWanted(outCombined, combined);
    return noErr;
}

// Replaces the window's whole mask and values and sends no event; merging with what was there is
// up to ChangeAttributesInWindow.
OSStatus PxToolbarItem::SetAttributesInWindow(WindowRef inWindow, OptionBits inMask, OptionBits inValues)
{
    auto [entry, added] = fWindowAttributes.try_emplace(inWindow);
    // A window that goes takes its entry along, so that one made later at its address starts afresh.
    if (added) {
        entry->second.item = this;
        entry->second.window = inWindow;
        // The handler is given the entry's address. That works because an unordered_map keeps its
        // elements in place when it rehashes, so the pointer holds until the entry is erased.
        InstallToolboxHandler(GetWindowEventTarget(inWindow), WindowDisposed, kWindowDisposal, &entry->second,
            entry->second.disposalHandler.Out());
    }
    entry->second.word = ((inMask & kValueMask) << kOverrideShift) | (inValues & kValueMask);
    return noErr;
}

// The erase destroys the entry, its handler included, so nothing may read it afterwards. Answering
// not handled lets the window's destruction go on to other handlers.
OSStatus PxToolbarItem::WindowDisposed(EventHandlerCallRef, EventRef, void* inEntry)
{
    const auto* const entry = static_cast<WindowEntry*>(inEntry);
    entry->item->fWindowAttributes.erase(entry->window);
    return eventNotHandledErr;
}

OSStatus PxToolbarItem::ChangeAttributesInWindow(
    WindowRef inWindow, OptionBits inSet, OptionBits inClear, OptionBits inNoLongerOverride)
{
    if (inWindow == nullptr) {
        PX_REQUIRE(inNoLongerOverride == 0, "CantStopOverridingWithoutWindow", paramErr);
        return ChangeAttributes(inSet, inClear);
    }
    PX_REQUIRE(!HasBitOutside(inSet, kPxToolbarItemMutableAttrs), "BadAttributesToSet", paramErr);
    PX_REQUIRE(!HasBitOutside(inClear, kPxToolbarItemMutableAttrs), "BadAttributesToClear", paramErr);
    PX_REQUIRE(!HasBitOutside(inNoLongerOverride, kPxToolbarItemMutableAttrs), "BadAttributesToForget", paramErr);
    OptionBits mask = 0;
    OptionBits before = 0;
    PX_TRY(GetAttributesInWindow(inWindow, &mask, &before), "CantGetAttributes");
    // Only values that the window already overrides are carried over, so inherited bits do not
    // turn into overrides. With global 0x4, mask 0x1 and value 0x1, setting 0x2 gives values 0x3
    // and mask 0x3, and 0x4 still follows the global word. A bit both set and cleared ends up set.
    const OptionBits values = ((before & mask) & ~inClear) | inSet;
    // Cleared bits enter the mask too: an explicit off has to override a global on. A bit no
    // longer overridden may linger in the values, where the missing mask bit hides it.
    const OptionBits newMask = (mask | inSet | inClear) & ~inNoLongerOverride;
    PX_TRY(SetAttributesInWindow(inWindow, newMask, values), "CantSetAttributes");
    // The combined words are compared, so an override that repeats the inherited value sends
    // nothing. The event names the window, so views in other windows can pass it by.
    const OptionBits after = GetCombinedAttributes(inWindow);
    if (((before ^ after) & kPxToolbarItemAttrDisabled) != 0)
        Notify(kPxToolbarItemEventEnabledChanged, inWindow);
    if (((before ^ after) & kPxToolbarItemAttrSelected) != 0)
        Notify(kPxToolbarItemEventSelectedChanged, inWindow);
    return noErr;
}

// The stored bit says disabled, so enabling clears it. This is the global bit; a window that
// overrides it keeps its own state.
OSStatus PxToolbarItem::SetEnabled(bool inEnabled)
{
    return inEnabled ? ChangeAttributes(0, kPxToolbarItemAttrDisabled)
                     : ChangeAttributes(kPxToolbarItemAttrDisabled, 0);
}

OSStatus PxToolbarItem::SetSelected(bool inSelected)
{
    return inSelected ? ChangeAttributes(kPxToolbarItemAttrSelected, 0)
                      : ChangeAttributes(0, kPxToolbarItemAttrSelected);
}

void PxToolbarItem::SetLabel(KyStringRef inLabel)
{
    fLabel = inLabel != nullptr ? Adopted(KyStringCreateCopy(nullptr, inLabel)) : nullptr;
    Notify(kPxToolbarItemEventLabelChanged);
}

void PxToolbarItem::SetHelpText(KyStringRef inText, KyStringRef inLongText)
{
    fHelpText = inText != nullptr ? Adopted(KyStringCreateCopy(nullptr, inText)) : nullptr;
    fLongHelpText = inLongText != nullptr ? Adopted(KyStringCreateCopy(nullptr, inLongText)) : nullptr;
    Notify(kPxToolbarItemEventHelpTextChanged);
}

void PxToolbarItem::SetCommandID(MenuCommand inCommandID)
{
    if (inCommandID == fCommandID)
        return;
    fCommandID = inCommandID;
    Notify(kPxToolbarItemEventCommandChanged);
}

// The icon and the image made from it change together, while SetImage drops the icon. If no image
// can be made the item has none, but the icon is kept and the event still goes out.
void PxToolbarItem::SetIcon(IconRef inIcon)
{
    if (inIcon == fIcon)
        return;
    fImage.Reset();
    fIcon = Retained(inIcon);
    if (inIcon != nullptr)
        fImage = CreateImageFromIcon(inIcon);
    Notify(kPxToolbarItemEventImageChanged);
}

void PxToolbarItem::SetImage(DwImageRef inImage)
{
    if (inImage == fImage)
        return;
    fIcon.Reset();
    fImage = Retained(inImage);
    Notify(kPxToolbarItemEventImageChanged);
}

void PxToolbarItem::SetMenu(MenuRef inMenu)
{
    fMenu = Retained(inMenu);
}

OSStatus PxToolbarItem::PerformAction()
{
    return NewEvent(kEventClassToolbarItem, kPxToolbarItemEventPerformAction).Notify(GetEventTarget());
}

void PxToolbarItem::ConfigDataChanged()
{
    if (PxToolbar* const toolbar = GetToolbar())
        toolbar->SaveConfiguration();
}

// Sends nothing when no handler is installed for the kind. The extra reference keeps the item
// alive until the send is over, since a handler may release the last other one. Item views take a
// missing window to mean a change for all windows.
void PxToolbarItem::Notify(UInt32 inKind, WindowRef inWindow)
{
    if (!IsTargetInterestedInEventType(GetEventTarget(), kEventClassToolbarItem, inKind))
        return;
    const Ref<PxObject> self = Retained(static_cast<PxObject*>(this));
    NewEvent(kEventClassToolbarItem, inKind)
        .With(kEventParamToolbarItem, typePxToolbarItemRef, GetRef())
        .WithIf(inWindow != nullptr, kEventParamWindowRef, typeWindowRef, inWindow)
        .Notify(GetEventTarget());
}

OSStatus PxToolbarItem::EventHandler(EventHandlerCallRef, EventRef inEvent, void* inItem)
{
    return static_cast<PxToolbarItem*>(inItem)->HandleItemEvent(inEvent);
}

OSStatus PxToolbarItem::HandleItemEvent(EventRef inEvent)
{
    if (GetEventClass(inEvent) != kEventClassToolbarItem)
        return eventNotHandledErr;
    switch (GetEventKind(inEvent)) {
    case kPxToolbarItemEventCreateCustomView: {
        const ControlRef view = CreateCustomView();
        if (view == nullptr)
            return eventNotHandledErr;
        return SetParam(inEvent, kEventParamControlRef, typeControlRef, view);
    }
    case kPxToolbarItemEventAddMenuItem: {
        // Without a menu there is nowhere to add the entry. A missing window is allowed and leaves
        // the global attributes to decide.
        const auto menu = GetParam<MenuRef>(inEvent, kEventParamMenuRef, typeMenuRef);
        if (!menu)
            return eventNotHandledErr;
        const auto window = GetParam<WindowRef>(inEvent, kEventParamWindowRef, typeWindowRef).value_or(nullptr);
        MenuItemIndex index = 0;
        if (!AddMenuItem(*menu, window, &index))
            return eventNotHandledErr;
        return SetParam(inEvent, kEventParamMenuItemIndex, typeMenuItemIndex, index);
    }
    case kPxToolbarItemEventWouldAcceptDrop: {
        const auto drag = GetParam<DragRef>(inEvent, kEventParamDragRef, typeDragRef);
        return SetParam(inEvent, kEventParamResult, typeBoolean, Boolean(drag && WouldAcceptDropSelf(*drag)));
    }
    case kPxToolbarItemEventAcceptDrop: {
        const auto drag = GetParam<DragRef>(inEvent, kEventParamDragRef, typeDragRef);
        return drag ? AcceptDropSelf(*drag) : paramErr;
    }
    default: return eventNotHandledErr;
    }
}
