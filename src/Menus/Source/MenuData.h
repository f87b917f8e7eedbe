// The menu object. Its items, and most of what describes it, are the rows of its element.
#pragma once

#include "Events/EventParameters.h"
#include "Menus/Source/MenuItemData.h"
#include "TBObjects/PxObjectInternal.h"

#include <Platform/Collections.h>
#include <Platform/Icons.h>
#include <Platform/TypeSelect.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Private/MenusPrivate.h>
#include <Plexa/ThemeText.h>

#include <unordered_map>

struct MenuCacheElement;

using OwnedCollection = Owned<Collection, DisposeCollection>;

/// The items of one menu that have each command, in their order.
using MenuCommandCache = std::unordered_map<MenuCommand, std::vector<MenuItemIndex>>;

constexpr SInt32 kMenuSizeUnknown = -1;
constexpr SInt32 kSubmenuCountUnknown = -1;

/// The parameters of a menu's initialization event.
enum : EventParamName {
    kEventParamMenuInitID = 'mnid',
    kEventParamMenuInitTitle = 'mtch',
    kEventParamMenuInitAttributes = 'matr',
    kEventParamMenuInitDefinition = 'mdef',
    kEventParamMenuSuppressInit = 'smni',
};

/// The four bytes that follow an item's text in a 'MENU' resource.
struct MenuItemRec {
    UInt8 itemIcon = 0;
    UInt8 itemCmd = 0;
    UInt8 itemMark = 0;
    Style itemStyle = 0;
};

class MenuData : public PxObject {
public:
    explicit MenuData(PxObjectRef inRef);
    ~MenuData() override;

    static KyStringRef GetClassID();
    static OSStatus CreateInitEvent(
        MenuID inMenuID, ConstStr255Param inTitle, MenuAttributes inAttributes, EventRef* outEvent);

    /// For a pointer that may be null there is MenuRefOf.
    MenuRef GetMenuRef() const { return reinterpret_cast<MenuRef>(GetEncodedRef()); }

    /// The menu's own items, without those of linked menus. Item 0 is the menu; a menu without its store, as while
    /// it is made or taken apart, has none.
    ItemCount GetItemCount() const
    {
        const ItemCount rows = _MenuElementGetCount(fElement);
        return rows != 0 ? rows - 1 : 0;
    }
    MenuItemData Item(MenuItemIndex inItem) const { return { fElement, inItem }; }

    /// These change the rows alone; what depends on item numbers is the caller's to keep in step.
    OSStatus InsertItem(MenuItemIndex inAfterItem, ConstStr255Param inText, const MenuItemRec* inRecord);
    OSStatus RemoveItems(MenuItemIndex inFirstItem, ItemCount inCount);
    OSStatus CopyItems(MenuData* inSource, MenuItemIndex inFirstItem, ItemCount inCount, MenuItemIndex inAfterItem);
    void PostCopyProperties(MenuItemIndex inFirstRow, ItemCount inCount);

    void Enable() { fEnabled = true; }
    void Disable() { fEnabled = false; }
    bool IsEnabled() const { return fEnabled; }
    bool IsBackedByView() const { return fViewClass != nullptr; }

    /// The views, borrowed; they are made when first asked for. Null when that fails.
    PxViewRef GetPrimaryView();
    PxViewRef GetFrameView();
    void DisposeViewData();

    /// The item at a global point; 0 for none.
    SInt16 HitTestView(Point inLocation);

    /// Whether a global point is in the primary view. The outputs may be null; the point is in that view's space.
    bool ContentViewContainsPoint(const PxPoint& inLocation, PxViewRef* outView, PxPoint* outViewPoint);

    /// Stores a definition of either kind.
    void SetDefinition(const MenuDefSpec& inDefSpec);
    MenuDefSpec GetDefinition() const;

    void SendTitleChanged();

    /// The menus that hold this one as a submenu. They are not retained.
    std::vector<MenuRef>& GetParents() { return fParents; }

    /// Null while it is invalid.
    const MenuCommandCache* GetCommandCache() const { return fCommandCache.get(); }
    void SetCommandCache(std::unique_ptr<MenuCommandCache> inCache) { fCommandCache = std::move(inCache); }

    EventTime GetTimeout() const { return fTimeout; }

    // The plain fields. A setter retains what the field counts, and takes over a collection.
    MenuID GetID() const { return fID; }
    void SetID(MenuID inValue) { fID = inValue; }
    SInt32 GetWidth() const { return fWidth; }
    void SetWidth(SInt32 inValue) { fWidth = inValue; }
    SInt32 GetHeight() const { return fHeight; }
    void SetHeight(SInt32 inValue) { fHeight = inValue; }
    MenuDefUPP GetDefProc() const { return fDefProc; }
    void SetDefProc(MenuDefUPP inValue) { fDefProc = inValue; }
    KyStringRef GetViewClass() const { return fViewClass; }
    void SetViewClass(KyStringRef inValue) { fViewClass = Retained(inValue); }
    EventRef GetViewInitEvent() const { return fViewInitEvent; }
    void SetViewInitEvent(EventRef inValue) { fViewInitEvent = Retained(inValue); }
    MenuData* GetPrevMenu() const { return fPrevMenu; }
    void SetPrevMenu(MenuData* inValue) { fPrevMenu = inValue; }
    MenuData* GetNextMenu() const { return fNextMenu; }
    void SetNextMenu(MenuData* inValue) { fNextMenu = Retained(inValue); }
    bool GetEnabled() const { return fEnabled; }
    void SetEnabled(bool inValue) { fEnabled = inValue; }
    MenuAttributes GetAttributes() const { return fAttributes; }
    void SetAttributes(MenuAttributes inValue) { fAttributes = inValue; }
    MenuElementRef GetElement() const { return fElement; }
    void SetElement(MenuElementRef inValue) { fElement = Retained(inValue); }
    PxViewRef _GetPrimaryView() const { return fPrimaryView; }
    void _SetPrimaryView(PxViewRef inValue) { fPrimaryView = Retained(inValue); }
    PxViewRef _GetFrameView() const { return fFrameView; }
    void _SetFrameView(PxViewRef inValue) { fFrameView = Retained(inValue); }
    EventTime GetLastDisplay() const { return fLastDisplay; }
    void SetLastDisplay(EventTime inValue) { fLastDisplay = inValue; }
    SInt8 GetMenuType() const { return fMenuType; }
    void SetMenuType(SInt8 inValue) { fMenuType = inValue; }
    Collection GetProperties() const { return fProperties; }
    void SetProperties(Collection inValue) { fProperties.Reset(inValue); }
    MenuCacheElement* GetCacheElement() const { return fCacheElement; }
    void SetCacheElement(MenuCacheElement* inValue) { fCacheElement = inValue; }
    CGrafPtr GetPort() const { return fPort; }
    void SetPort(CGrafPtr inValue) { fPort = inValue; }
    DwContextRef GetContext() const { return fContext; }
    void SetContext(DwContextRef inValue) { fContext = inValue; }
    SInt32 GetTitleLeft() const { return fTitleLeft; }
    void SetTitleLeft(SInt32 inValue) { fTitleLeft = inValue; }
    SInt32 GetLastRight() const { return fLastRight; }
    void SetLastRight(SInt32 inValue) { fLastRight = inValue; }
    MenuData* GetOpenParent() const { return fOpenParent; }
    void SetOpenParent(MenuData* inValue) { fOpenParent = inValue; }
    Collection GetHierMenus() const { return fHierMenus; }
    void SetHierMenus(Collection inValue) { fHierMenus.Reset(inValue); }
    UInt32 GetModalLevel() const { return fModalLevel; }
    void SetModalLevel(UInt32 inValue) { fModalLevel = inValue; }
    SInt32 GetSubmenuCount() const { return fSubmenuCount; }
    void SetSubmenuCount(SInt32 inValue) { fSubmenuCount = inValue; }
    MenuData* GetSubmenuCache() const { return fSubmenuCache; }
    void SetSubmenuCache(MenuData* inValue) { fSubmenuCache = inValue; }
    MenuItemIndex GetSubmenuItemCache() const { return fSubmenuItemCache; }
    void SetSubmenuItemCache(MenuItemIndex inValue) { fSubmenuItemCache = inValue; }
    Rect GetMenuRect() const { return fMenuRect; }
    void SetMenuRect(Rect inValue) { fMenuRect = inValue; }
    PxObjectRef GetNextCommandTarget() const { return fNextCommandTarget; }
    void SetNextCommandTarget(PxObjectRef inValue) { fNextCommandTarget = inValue; }
    UCTypeSelectRef GetTypeSelectRef() const { return fTypeSelectRef; }
    void SetTypeSelectRef(UCTypeSelectRef inValue) { fTypeSelectRef = inValue; }
    MenuItemIndex GetInitialSelection() const { return fInitialSelection; }
    void SetInitialSelection(MenuItemIndex inValue) { fInitialSelection = inValue; }
    ThemeMenuType GetCalcTypeCache() const { return fCalcTypeCache; }
    void SetCalcTypeCache(ThemeMenuType inValue) { fCalcTypeCache = inValue; }
    GDHandle GetCalcDeviceCache() const { return fCalcDeviceCache; }
    void SetCalcDeviceCache(GDHandle inValue) { fCalcDeviceCache = inValue; }
    Rect GetCalcBoundsCache() const { return fCalcBoundsCache; }
    void SetCalcBoundsCache(Rect inValue) { fCalcBoundsCache = inValue; }
    SInt32 GetVirtualTop() const { return fVirtualTop; }
    void SetVirtualTop(SInt32 inValue) { fVirtualTop = inValue; }
    SInt32 GetVirtualBottom() const { return fVirtualBottom; }
    void SetVirtualBottom(SInt32 inValue) { fVirtualBottom = inValue; }

    // The values of row 0.
    KyStringRef GetTitleString() const { return Item(0).GetItemString(); }
    void SetTitleString(KyStringRef inValue) { Item(0).SetItemString(inValue); }
    IconRef GetTitleIconRef() const { return Item(0).GetIconRef(); }
    void SetTitleIconRef(IconRef inValue) { Item(0).SetIconRef(inValue); }
    DwImageRef GetTitleImage() const { return Item(0).GetDwImage(); }
    void SetTitleImage(DwImageRef inValue) { Item(0).SetDwImage(inValue); }
    SInt16 GetFontID() const { return Item(0).GetFontID(); }
    void SetFontID(SInt16 inValue) { Item(0).SetFontID(inValue); }
    PxRefCon GetRefcon() const { return Item(0).GetRefCon(); }
    void SetRefcon(PxRefCon inValue) { Item(0).SetRefCon(inValue); }
    UInt8 GetTitleIconType() const { return Item(0).GetIconType(); }
    void SetTitleIconType(UInt8 inValue) { Item(0).SetIconType(inValue); }
    UInt16 GetFontSize() const { return Item(0).Get(kFontSize); }
    void SetFontSize(UInt16 inValue) { Item(0).Set(kFontSize, inValue); }
    ThemeFontID GetTitleFont() const { return Item(0).Get(kTitleFont); }
    void SetTitleFont(ThemeFontID inValue) { Item(0).Set(kTitleFont, inValue); }
    UInt32 GetMinimumWidth() const { return Item(0).Get(kMinimumWidth); }
    void SetMinimumWidth(UInt32 inValue) { Item(0).Set(kMinimumWidth, inValue); }
    UInt32 GetCallout() const { return Item(0).Get(kCallout); }
    void SetCallout(UInt32 inValue) { Item(0).Set(kCallout, inValue); }
    UInt32 GetCalloutOffset() const { return Item(0).Get(kCalloutOffset); }
    void SetCalloutOffset(UInt32 inValue) { Item(0).Set(kCalloutOffset, inValue); }
    SInt32 GetWindowLevel() const;
    void SetWindowLevel(SInt32 inLevel);
    IconSuiteRef GetTitleIconSuite() const;
    void SetTitleIconSuite(IconSuiteRef inSuite) { Item(0).SetIconHandle(inSuite); }
    void SetTitleIconSuiteOwned(IconSuiteRef inSuite);

    /// The icon of the stored type. None of these changes that type.
    void* GetTitleIcon() const;
    void SetTitleIcon(UInt8 inType, void* inIcon);
    void RemoveTitleIcon();

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    OSStatus Destruct() override;

    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent) override;
    OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild) override;
    OSStatus GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus SetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    OSStatus GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus CopyAccessibleActionDescriptionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription) override;
    OSStatus PerformAccessibleActionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued) override;

    /// Answers for a content view that accessibility ignores. Its user data is the menu object.
    static OSStatus MenuContentViewAccessibilityHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inMenu);

private:
    static OSStatus EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inMenu);
    static EventTargetRef GetNextTarget(EventTargetRef inTarget, EventRef inEvent, void* inMenu);
    OSStatus InitializeCommon();
    void MakeViewAccessible(PxViewRef inView);

    static constexpr MenuDatum<UInt16> kFontSize { kMenuElementKeyFontSize, typeSInt16 };
    static constexpr MenuDatum<ThemeFontID> kTitleFont { kMenuElementKeyThemeFont, typeSInt16, kThemeMenuTitleFont };
    static constexpr MenuDatum<UInt32> kMinimumWidth { kMenuElementKeyMinimumWidth, typeUInt32 };
    static constexpr MenuDatum<UInt32> kCallout { kMenuElementKeyCalloutLocation, typeUInt32 };
    static constexpr MenuDatum<UInt32> kCalloutOffset { kMenuElementKeyCalloutOffset, typeUInt32 };

    MenuID fID = 0;
    SInt32 fWidth = kMenuSizeUnknown;
    SInt32 fHeight = kMenuSizeUnknown;
    MenuDefUPP fDefProc = nullptr;
    Ref<KyStringRef> fViewClass;
    Ref<EventRef> fViewInitEvent;
    MenuData* fPrevMenu = nullptr;
    Ref<MenuData> fNextMenu;
    bool fEnabled = true;
    MenuAttributes fAttributes = 0;
    Ref<MenuElementRef> fElement;
    Ref<PxViewRef> fPrimaryView;
    Ref<PxViewRef> fFrameView;
    EventTime fLastDisplay = 0;
    SInt8 fMenuType = kThemeMenuTypePullDown;
    OwnedCollection fProperties;
    MenuCacheElement* fCacheElement = nullptr;
    CGrafPtr fPort = nullptr;
    DwContextRef fContext = nullptr;
    SInt32 fTitleLeft = 0;
    SInt32 fLastRight = 0;
    MenuData* fOpenParent = nullptr;
    OwnedCollection fHierMenus;
    UInt32 fModalLevel = 0;
    SInt32 fSubmenuCount = 0;
    MenuData* fSubmenuCache = nullptr;
    MenuItemIndex fSubmenuItemCache = 0;
    Rect fMenuRect {};
    PxObjectRef fNextCommandTarget = nullptr;
    UCTypeSelectRef fTypeSelectRef = nullptr;
    MenuItemIndex fInitialSelection = 0;
    ThemeMenuType fCalcTypeCache = 0;
    GDHandle fCalcDeviceCache = nullptr;
    Rect fCalcBoundsCache {};
    SInt32 fVirtualTop = 0;
    SInt32 fVirtualBottom = 0;
    std::vector<MenuRef> fParents;
    std::unique_ptr<MenuCommandCache> fCommandCache;
    EventTime fTimeout = 0;
};

/// The object of a reference; null unless it is live.
MenuData* GetMenuData(MenuRef inMenu);

inline MenuRef MenuRefOf(const MenuData* inMenu)
{
    return inMenu != nullptr ? inMenu->GetMenuRef() : nullptr;
}

OSStatus _RetainMenu(MenuData* inMenu);
OSStatus _ReleaseMenu(MenuData* inMenu);
EventTargetRef _GetMenuEventTarget(MenuData* inMenu);

using MenuApplier = SInt32 (*)(MenuData* inMenu, void* inRefCon);

/// Calls the procedure with every live menu.
void ForEachMenuDo(MenuApplier inProc, void* inRefCon);

/// Calls it with the menus of the application's hierarchical section, until it answers other than 0.
void ForEachInstalledHMenuDo(MenuApplier inProc, void* inRefCon);
