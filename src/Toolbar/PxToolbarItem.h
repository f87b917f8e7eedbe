// A toolbar item: one button, space or custom view of a toolbar, as a model that draws nothing.
#pragma once

#include "Events/EventOwners.h"
#include "TBObjects/PxObjectInternal.h"
#include "ToolboxUtils/Drawing/IconReference.h"

#include <Plexa/Private/ToolbarPrivate.h>

#include <memory>
#include <unordered_map>

// Declares the item model: identity, texts, picture, menu, command and attributes, with no drawing
// of its own. Getters hand out borrowed references, so a caller that keeps one beyond the next
// change has to retain it. Subclasses change the behaviour through the virtual methods, which
// HandleItemEvent calls when a request arrives. Writing a field directly would skip the events
// with which setters such as SetLabel keep views up to date.
class PxToolbar;

class PxToolbarItem : public PxObject {
public:
    explicit PxToolbarItem(PxObjectRef inRef);
    ~PxToolbarItem() override;

    static KyStringRef GetClassID();
    /// The item of a reference, or null when it is none.
    static PxToolbarItem* FromRef(PxObjectRef inRef) { return FindObject<PxToolbarItem>(inRef); }
    PxToolbarItemRef GetRef() const { return GetEncodedRef(); }

    OSStatus Initialize(EventRef inEvent) override;
    bool IsEqual(PxObject* inOther) override;
    KyStringRef CopyDescription() override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;

    virtual ControlRef CreateCustomView();
    // Answers false when nothing was added; outIndex counts only when the answer is true.
    virtual bool AddMenuItem(MenuRef inMenu, WindowRef inWindow, MenuItemIndex* outIndex);

    KyStringRef GetIdentifier() const { return fIdentifier; }
    KyStringRef GetLabel() const { return fLabel; }
    KyStringRef GetHelpText() const { return fHelpText; }
    KyStringRef GetLongHelpText() const { return fLongHelpText; }
    IconRef GetIcon() const { return fIcon; }
    DwImageRef GetImage() const { return fImage; }
    MenuRef GetMenu() const { return fMenu; }
    MenuCommand GetCommandID() const { return fCommandID; }
    // The global word, without any window's overrides; GetCombinedAttributes gives what holds in
    // one window.
    OptionBits GetAttributes() const { return fAttributes; }

    /// The toolbar the item was last added to, while that toolbar lives.
    PxToolbar* GetToolbar() const;
    void SetToolbar(PxToolbar* inToolbar);

    OSStatus ChangeAttributes(OptionBits inSet, OptionBits inClear);
    OSStatus GetAttributesInWindow(WindowRef inWindow, OptionBits* outMask, OptionBits* outCombined) const;
    // The raw store: it replaces the window's overrides without checking for mutable bits and
    // without an event.
    OSStatus SetAttributesInWindow(WindowRef inWindow, OptionBits inMask, OptionBits inValues);
    OSStatus ChangeAttributesInWindow(
        WindowRef inWindow, OptionBits inSet, OptionBits inClear, OptionBits inNoLongerOverride);
    OptionBits GetCombinedAttributes(WindowRef inWindow) const;
    OSStatus SetEnabled(bool inEnabled);
    OSStatus SetSelected(bool inSelected);

    void SetLabel(KyStringRef inLabel);
    void SetHelpText(KyStringRef inText, KyStringRef inLongText);
    void SetCommandID(MenuCommand inCommandID);
    void SetIcon(IconRef inIcon);
    void SetImage(DwImageRef inImage);
    void SetMenu(MenuRef inMenu);

    OSStatus PerformAction();
    void ConfigDataChanged();
    void Notify(UInt32 inKind, WindowRef inWindow = nullptr);

protected:
    virtual bool WouldAcceptDropSelf(DragRef inDrag);
    virtual OSStatus AcceptDropSelf(DragRef inDrag);

private:
    /// One window's overrides: the mask in the high half, the values in the low half.
    struct WindowEntry {
        // A bare pointer back, valid because the item owns the map that holds this entry.
        PxToolbarItem* item = nullptr;
        WindowRef window = nullptr;
        UInt32 word = 0;
        // Belongs to the entry, so that erasing the entry also ends the watch on its window.
        OwnedEventHandler disposalHandler;
    };

    static OSStatus EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inItem);
    static OSStatus WindowDisposed(EventHandlerCallRef inCall, EventRef inEvent, void* inItem);
    OSStatus HandleItemEvent(EventRef inEvent);

    OSType fSignature = 'tbit';
    Ref<KyStringRef> fIdentifier;
    Ref<KyStringRef> fLabel;
    Ref<KyStringRef> fHelpText;
    Ref<KyStringRef> fLongHelpText;
    // While an icon is set, fImage holds the picture drawn from it, or nothing if that failed.
    Ref<IconRef> fIcon;
    Ref<DwImageRef> fImage;
    std::weak_ptr<PxToolbar* const> fToolbar; ///< Not counted, and empty once the toolbar is gone.
    MenuCommand fCommandID = 0;
    OptionBits fAttributes = 0;
    Ref<MenuRef> fMenu;
    // Only windows that were given overrides have an entry; the rest follow fAttributes.
    std::unordered_map<WindowRef, WindowEntry> fWindowAttributes;
    OwnedEventHandler fHandler;
};
