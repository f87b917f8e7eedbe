// The browser object behind each data browser control: the state that every part of the browser shares
// (IBrowser), and the browser itself (TBrowser), which owns the current view and answers the control's messages,
// data tags and events.
#pragma once

#include "DataBrowser/Browser/PlexkitControl.h"
#include "DataBrowser/Core/ClientProxy.h"
#include "DataBrowser/Core/SmartPointers.h"

#include <Platform/AXElement.h>
#include <Plexa/ControlTypes.h>
#include <Plexa/DataBrowser.h>
#include <Plexa/EventTimers.h>
#include <Plexa/PxArchive.h>
#include <Plexa/TextControls.h>

#include <array>

class ArchiveReader;
class ArchiveWriter;
class TBrowserView;
namespace TDeviceRenderer {
class Context;
}

/// The font description that text cells carry; made by the table engine.
namespace FontCache {
class FontStyle;
/// The refresh hook of the shared font cache.
void Update();
}

/// The construct event's parameter that carries the view style, a UInt32.
inline constexpr EventParamName kEventParamDataBrowserViewStyle = kDataBrowserViewStyleTag;
/// The kind of every data browser control.
inline constexpr OSType kControlKindDataBrowser = 'datb';

/// The browser's flag bits.
enum : UInt8 {
    kBrowserAutoEditWaiting = 0x01,
    kBrowserFocused = 0x02,
    kBrowserActiveItems = 0x04,
    kBrowserNoFrame = 0x08,
    kBrowserContextualMenuClick = 0x10,
    kBrowserHideTargetNotifications = 0x20,
};

/// The metrics that a client may override, numbered from 1.
inline constexpr UInt32 kFirstBrowserMetric = kBrowserMetricContentInset;
inline constexpr UInt32 kBrowserMetricCount = kBrowserMetricPerDepthGap;

/// Widens an inline edit field narrower than the narrowest allowed away from its text's anchored side (a text
/// justification), but not past the content.
void WidenEditBounds(Rect& ioBounds, const Rect& inContent, SInt32 inJustification);

/// The frame around a browser: the list-box frame, the focus ring's outset, and the larger of the two.
SInt32 ListBoxFrameSize();
SInt32 FocusRingSize();
SInt32 FrameBoxSize();

/// The abstract browser: shared state, its accessors and the browser's own virtual operations.
class IBrowser : public Plexkit_CDEF, public IClientProxy {
public:
    class Flags_UInt8 {
    public:
        explicit Flags_UInt8(UInt8 inData)
            : data(inData)
        {
        }
        bool IsFlagOn(UInt8 inMask) const { return (data & inMask) == inMask; }
        bool IsFlagOff(UInt8 inMask) const { return !IsFlagOn(inMask); }
        void SetFlag(UInt8 inMask, bool inOn) { data = inOn ? (data | inMask) : (data & ~inMask); }
        void SetFlagOn(UInt8 inMask) { SetFlag(inMask, true); }
        void SetFlagOff(UInt8 inMask) { SetFlag(inMask, false); }

        UInt8 data;
    };

    class Flags_OptionBits {
    public:
        explicit Flags_OptionBits(OptionBits inData)
            : data(inData)
        {
        }
        bool IsFlagOn(OptionBits inMask) const { return (data & inMask) == inMask; }
        operator UInt32() const { return data; }
        Flags_OptionBits& operator=(UInt32 inData)
        {
            data = inData;
            return *this;
        }

        OptionBits data;
    };

    IBrowser(ControlRef inControl, Collection inCollection, SInt16 inVariant);
    ~IBrowser() override = default;

    virtual DataBrowserViewStyle ViewStyle() const = 0;
    virtual OSStatus Close(BrowserItemID inContainer) = 0;
    virtual OSStatus SetSortOrder(BrowserSortOrder inOrder) = 0;
    virtual BrowserSortOrder GetSortOrder() const = 0;
    virtual OSStatus SetSortProperty(BrowserPropertyID inProperty) = 0;
    virtual BrowserPropertyID GetSortProperty() const = 0;
    bool ActiveItems() const override { return fFlags.IsFlagOn(kBrowserActiveItems); }
    virtual void AutoEditStartWaiting(BrowserItemID inItem, BrowserPropertyID inProperty);
    virtual void AutoEditStopWaiting();
    /// With a text, opens an edit session on it; with null, ends the session and hands back the edited text.
    virtual OSStatus EditText(KyStringRef& ioText, Rect& ioBounds, const FontCache::FontStyle& inStyle) = 0;
    virtual OSStatus SortItems(BrowserItemID inContainer, bool inSortChildren) = 0;
    virtual OSStatus ChangeAttributes(UInt32 inAttributesToSet, UInt32 inAttributesToClear);
    virtual OSStatus SetMetricValue(UInt32 inMetric, bool inUseDefaultValue, float inValue) = 0;
    virtual OSStatus GetMetricValue(UInt32 inMetric, bool* outUsingDefault, float* outValue) = 0;

    bool Focused() const { return fFlags.IsFlagOn(kBrowserFocused); }
    void Focused(bool inFocused) { fFlags.SetFlag(kBrowserFocused, inFocused); }
    OSStatus ActiveItems(bool inActive);
    bool HideTargetNotifications() const { return fFlags.IsFlagOn(kBrowserHideTargetNotifications); }
    void HideTargetNotifications(bool inHide) { fFlags.SetFlag(kBrowserHideTargetNotifications, inHide); }
    bool AutoStartEdit() const { return fFlags.IsFlagOn(kBrowserAutoEditWaiting); }
    bool ContextualMenuClick() const { return fFlags.IsFlagOn(kBrowserContextualMenuClick); }
    void ContextualMenuClick(bool inClick) { fFlags.SetFlag(kBrowserContextualMenuClick, inClick); }
    bool HasFrame() const { return fFlags.IsFlagOff(kBrowserNoFrame); }
    /// Redraws the frame at once in a port-based window, or has the structure reshaped in a composited one.
    OSStatus HasFrame(bool inHasFrame);
    bool CompositingEnabled() const;

    SInt32 LastClickTime() const { return fLastClickTime; }
    void UpdateClickTime();
    /// Ticks since the last click.
    SInt32 ElapsedTime() const;
    /// Whether the double-click time has passed since the last click.
    bool EditTextIdleTimeElapsed() const;
    bool DoubleClick(Point inWhere, SInt32 inWhen) const;

    ThemeBrush BackgroundBrush() const { return fBkgndBrush; }
    OSStatus BackgroundBrush(ThemeBrush inBrush);
    ControlKeyFilterUPP KeyFilter() const { return fKeyFilterProc; }
    OSStatus KeyFilter(ControlKeyFilterUPP inFilter);
    ControlEditTextValidationUPP Validation() const { return fValidationProc; }
    OSStatus Validation(ControlEditTextValidationUPP inProc);
    const ControlFontStyleRec& FontStyle() const { return fFontStyleRec; }
    /// Stores the style and tells the view through message 1014.
    OSStatus FontStyle(const ControlFontStyleRec& inStyle);
    const DataBrowserCallbacks& StdCallbacks() const { return fStandardCallbacks; }
    /// -50, keeping the procedures, when the record's version is not 0.
    OSStatus StdCallbacks(const DataBrowserCallbacks& inCallbacks);
    /// Routes item notifications through another procedure, as the notification cache does.
    void ItemNotificationCallback(DataBrowserItemNotificationUPP inCallback)
    {
        fStandardCallbacks.u.v1.itemNotificationCallback = inCallback;
    }
    const DataBrowserCustomCallbacks& CustomCallbacks() const { return fCustomCallbacks; }
    OSStatus CustomCallbacks(const DataBrowserCustomCallbacks& inCallbacks);

    Rect& ScrollBarInset() { return fScrollBarInset; }
    const Rect& ScrollBarInset() const { return fScrollBarInset; }
    void ScrollBarInset(const Rect& inInset) { fScrollBarInset = inInset; }
    ControlSize GetScrollBarSize() const { return fScrollBarSize; }
    /// Reads the width and overlap of scroll bars of that size from the theme; the status of the width's read.
    OSStatus SetScrollBarSize(ControlSize inSize);
    SInt16 GetScrollBarWidth() const { return fScrollBarWidth; }
    SInt16 GetScrollBarOverlap() const { return fScrollBarOverlap; }
    SInt16 GetScrollBarWidthWithOverlap() const { return static_cast<SInt16>(fScrollBarWidth - fScrollBarOverlap); }

    ControlRef EditText() const { return fTextEditRef; }
    bool EditingText() const { return fTextEditRef != nullptr && fEditingText; }

    UInt32 GetDragStateFlags() const { return fDragStateFlags; }
    void SetDragStateFlags(UInt32 inFlags) { fDragStateFlags = inFlags; }
    void StartWaitingForDragStart() { ++fWaitingForDragStart; }
    void DoneWaitingForDragStart() { --fWaitingForDragStart; }
    bool IsWaitingForDragStart() const { return fWaitingForDragStart != 0; }
    MenuRef GetCurrentlyDisplayedContextualMenu() const { return fCurrentlyDisplayedContextualMenu; }

    UInt32 GetAttributes() const { return fAttributes; }
    bool GetResizesWindow() const { return fAttributes.IsFlagOn(kBrowserAttributeResizesWindow); }
    bool GetAlternatesRowColors() const { return fAttributes.IsFlagOn(kBrowserAttributeAlternatesRowColors); }
    bool GetDrawsColumnDividers() const { return fAttributes.IsFlagOn(kBrowserAttributeDrawsColumnDividers); }
    /// True, with the value, when the metric is 1 to 5 and overridden.
    bool GetMetricOverride(UInt32 inMetric, SInt16* outValue) const;

    /// Marks the rectangle of the control as needing display, or invalidates it in a port-based window.
    void InvalidateRect(const Rect& inRect) const;
    /// Moves the pixels of a rectangle of the control; in a port-based window the uncovered area is collected.
    void ScrollRect(const Rect& inBounds, SInt16 inHPixels, SInt16 inVPixels, RgnHandle ioUpdateRgn) const;
    /// The frame around the content, in the context's area; the first form is for port-based windows only.
    void DrawFrame() const;
    void DrawFrame(const TDeviceRenderer::Context& inContext) const;

protected:
    Flags_UInt8 fFlags { 0 };
    Point fLastClickLoc {};
    SInt32 fLastClickTime = 0;
    Rect fScrollBarInset {};
    ControlSize fScrollBarSize = 0;
    SInt16 fScrollBarWidth = 0;
    SInt16 fScrollBarOverlap = 0;
    ThemeBrush fBkgndBrush;
    ControlRef fTextEditRef = nullptr;
    Boolean fEditingText = false;
    BrowserItemID fAutoEditItem = kDataBrowserNoItem;
    BrowserPropertyID fAutoEditProperty = 0;
    ControlFontStyleRec fFontStyleRec {};
    ControlKeyFilterUPP fKeyFilterProc = nullptr;
    DataBrowserCallbacks fStandardCallbacks {};
    DataBrowserCustomCallbacks fCustomCallbacks {};
    ControlEditTextValidationUPP fValidationProc = nullptr;
    UInt32 fDragStateFlags = 0;
    UInt32 fWaitingForDragStart = 0;
    MenuRef fCurrentlyDisplayedContextualMenu = nullptr;
    Flags_OptionBits fAttributes { 0 };
    UInt32 fUseOverrideMetricFlags = 0;
    SInt16 fOverrideMetrics[kBrowserMetricCount] {};
};

/// The help tags that a browser supplied and that are not disposed of yet, each with its cell, found again by the
/// global hot rectangle that the tag keeps: the help engine disposes of a tag without a mouse location, and often
/// after it has asked for the next one.
class SuppliedHelpTags {
public:
    /// The cell whose help the client is asked for during the supply under way.
    void Asked(BrowserItemID inItem, BrowserPropertyID inProperty);
    /// Ends a supply: the cell asked, if any, is remembered with the tag's hot rectangle when content was provided.
    void Supplied(bool inProvided, const Rect& inHotRect);
    /// The cell of a waiting tag with that hot rectangle, which is forgotten; false when there is none.
    bool TakeCell(const Rect& inHotRect, BrowserItemID& outItem, BrowserPropertyID& outProperty);

private:
    /// More tags than this are never waiting at once: the oldest gives way.
    static constexpr size_t kRememberedTags = 4;
    struct Tag {
        BrowserItemID item = kDataBrowserNoItem;
        BrowserPropertyID property = kDataBrowserNoProperty;
        Rect hotRect {};
        bool waiting = false;
    };
    std::array<Tag, kRememberedTags> fTags {};
    size_t fNext = 0;
    Tag fAsked {};
};

/// The browser of one data browser control.
class TBrowser : public IBrowser {
public:
    /// Owns the current view; a view given in place of it is destroyed after the pointer has let go of it.
    using OwningNonSharedPtr_TBrowserView = OwningNonSharedPtr<TBrowserView>;

    TBrowser(ControlRef inControl, Collection inCollection, SInt16 inVariant);
    ~TBrowser() override;

    /// "orvel.PxDataBrowser", registering the class on the first call.
    static KyStringRef GetClassID();
    /// The browser of a control, or null.
    static TBrowser* FromControl(ControlRef inControl);

    OSStatus Initialize(EventHandlerCallRef inCall, EventRef inEvent);
    OSStatus InitializeFromArchive(EventHandlerCallRef inCall, EventRef inEvent, PxArchiveRef inArchive);
    OSStatus Encode(EventHandlerCallRef inCall, EventRef inEvent, PxArchiveRef inArchive);
    OSStatus InitializeCommon();
    OSStatus SetUpWindowEventHandler();
    void RemoveWindowEventHandler();

    static OSStatus EventHandlerProc(EventHandlerCallRef inCall, EventRef inEvent, void* inBrowser);
    static OSStatus WindowEventHandlerProc(EventHandlerCallRef inCall, EventRef inEvent, void* inBrowser);
    static void IdleTimerProc(EventLoopTimerRef inTimer, void* inBrowser);
    /// The inline edit field's key filter and validation: Return, Enter and Escape end the session.
    static ControlKeyFilterResult KeyFilterProc(
        ControlRef inControl, SInt16* ioKeyCode, SInt16* ioCharCode, EventModifiers* ioModifiers);
    static void EditTextValidation(ControlRef inControl);
    static OSStatus SetBackground(ControlRef inControl, SInt16 inMessage, SInt16 inDepth, Boolean inIsColorDevice);

    TBrowserView* View() const { return fBrowserView; }
    /// The data model of the current view; the browser must have one.
    IDataProxy& DataProxy() const;
    /// The sorter for a sort property, handed to the data model.
    class DataSorter;

    // The browser's own operations.
    DataBrowserViewStyle ViewStyle() const override;
    OSStatus ViewStyle(DataBrowserViewStyle inStyle);
    /// Installs a view in place of the current one, closing the old one's containers and keeping the target. The
    /// browser owns the view from the call on, and deletes it when it cannot be installed.
    OSStatus ReplaceView(TBrowserView* inView, BrowserItemID inTarget);
    OSStatus Close(BrowserItemID inContainer) override;
    OSStatus Open(BrowserItemID inContainer);
    OSStatus SetSortOrder(BrowserSortOrder inOrder) override;
    BrowserSortOrder GetSortOrder() const override;
    OSStatus SetSortProperty(BrowserPropertyID inProperty) override;
    BrowserPropertyID GetSortProperty() const override;
    OSStatus Target(BrowserItemID inTarget);
    UInt32 NumItems(BrowserItemID inContainer, BrowserItemState inState, bool inRecurse) const;
    void ForEachItem(BrowserItemID inContainer, BrowserItemState inState, DataBrowserItemUPP inCallback,
        void* inClientData, bool inRecurse) const;
    void AutoEditStartWaiting(BrowserItemID inItem, BrowserPropertyID inProperty) override;
    void AutoEditStopWaiting() override;
    void CancelEditSession();
    void RemoveSubControl(ControlRef inControl);
    OSStatus EditText(KyStringRef& ioText, Rect& ioBounds, const FontCache::FontStyle& inStyle) override;
    using IBrowser::EditText;
    OSStatus SortItems(BrowserItemID inContainer, bool inSortChildren) override;
    OSStatus ChangeAttributes(UInt32 inAttributesToSet, UInt32 inAttributesToClear) override;
    OSStatus SetMetricValue(UInt32 inMetric, bool inUseDefaultValue, float inValue) override;
    OSStatus GetMetricValue(UInt32 inMetric, bool* outUsingDefault, float* outValue) override;
    void Idle() override;
    OSStatus GetItemInfoForAXUIElement(
        AXUIElementRef inElement, UInt32 inDesiredInfoVersion, DataBrowserAccessibilityItemInfo& outInfo) const;
    AXUIElementRef CreateAXUIElementForItemInfo(const DataBrowserAccessibilityItemInfo& inInfo) const;

    /// Limits the next draw to a region, which the browser then owns.
    void SetDrawConstrainRegion(RgnHandle inRegion);
    RgnHandle DrawConstrainRegion() const { return fDrawConstrainRegion; }
    /// After a change of frame: a move drops the limit, a resize limits the next draw to what the resize changed.
    void ConstrainNextDraw(UInt32 inChanges, const Rect& inOldBounds, const Rect& inNewBounds);
    virtual void Draw(DwContextRef inContext, RgnHandle inAreaToRepaint) const;

    // The control definition's operations.
    void GetBounds(Rect& outBounds) const override;
    void ActiveStateChanged(bool inActive) override;
    void SetBounds(const Rect& inNewBounds, const Rect& inOldBounds) override;
    UInt32 GetControlFeatures() const override;
    ControlPartCode Focus(ControlPartCode inPart) override;
    bool ShowContextualMenu(Point inWhere, bool inAllowed) override;
    /// Asks the client for its menu, which is retained until SelectContextualMenu; without a procedure the outputs
    /// keep what the caller put in them.
    void GetContextualMenu(
        MenuRef& ioMenu, UInt32& ioHelpType, KyStringRef& ioHelpItemString, OvDesc& ioSelection) const;
    /// Tells the client what was chosen, and gives back the reference that GetContextualMenu took.
    void SelectContextualMenu(MenuRef& ioMenu, UInt32 inSelectionType, SInt16 inMenuID, UInt16 inMenuItem) const;
    bool SetCursor(Point inWhere, UInt16 inModifiers) const override;
    void AddRemoveSubControl(ControlRef inControl, bool inAdded) override;
    void HelpContent(Point inWhere, SInt16 inRequest, SInt16* ioProvided, HMHelpContentRec* ioContent) const override;
    bool DragEnter(DragRef inDrag) override;
    bool DragLeave(DragRef inDrag) override;
    bool DragWithin(DragRef inDrag) override;
    OSStatus DragReceive(DragRef inDrag) override;
    OSStatus CalcBestRect(ControlCalcSizeRec& ioSize) const override;
    OSStatus CalcRegion(RgnHandle ioRegion, ControlPartCode inPart) const override;
    ClickActivationResult GetClickActivation(Point inWhere, UInt16 inModifiers) const override;
    ControlPartCode HitTest(Point inWhere) const override;
    ControlPartCode Track(Point inWhere, SInt32 inWhen, UInt16 inModifiers) override;
    ControlPartCode KeyDown(
        SInt16 inKeyCode, SInt16 inCharCode, UInt16 inModifiers, EventTime inWhen, bool inAllowTypeSelection) override;

    // The data tags and messages.
    OSStatus SendMessage(SInt32 inMessage, void* ioParameters) override;
    OSStatus SetData(ControlPartCode inPart, OSType inTag, Size inSize, char* inBuffer) override;
    OSStatus GetData(
        ControlPartCode inPart, OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize) override;

    // The client's procedures.
    BrowserItemID Root() const override;
    BrowserItemID Target() const override;
    bool ActiveItems() const override { return IBrowser::ActiveItems(); }
    using IBrowser::ActiveItems;
    void Draw(BrowserItemID inItem, BrowserPropertyID inProperty, UInt32 inItemState, const Rect& inRect,
        SInt16 inDepth, bool inColorDevice) const override;
    ClientTrackingResult HitTest(
        BrowserItemID inItem, BrowserPropertyID inProperty, Rect& ioCell, const Rect& inMouse) const override;
    ClientTrackingResult TrackItem(BrowserItemID inItem, BrowserPropertyID inProperty, Rect& ioCell, Point inStart,
        SInt32 inWhen, UInt16 inModifiers) const override;
    bool PrepEditText(BrowserItemID inItem, BrowserPropertyID inProperty, KyStringRef& ioText, Rect& ioBounds,
        Boolean& ioShrinkToFit) const override;
    void NotifyDragCompleted(DragRef inDrag, SInt32 inResult) const override;
    void NotifyItemEvent(BrowserItemID inItem, UInt32 inMessage, TItemData* inData) const override;
    bool HearsItemEvents() const override;
    OSStatus GetClientData(BrowserItemID inItem, BrowserPropertyID inProperty, void* ioData, bool inSet) const override;
    void GetHelpContent(
        BrowserItemID inItem, BrowserPropertyID inProperty, HelpContentRequest& ioRequest) const override;
    bool CompareItems(
        BrowserItemID inItemOne, BrowserItemID inItemTwo, BrowserPropertyID inSortProperty) const override;
    bool AddDragItem(BrowserItemID inItem, DragRef inDrag) const override;
    void GetDragRgn(
        BrowserItemID inItem, BrowserPropertyID inProperty, const Rect& inRect, RgnHandle ioRgn) const override;
    DataBrowserDragFlags AcceptDrag(
        BrowserItemID inItem, BrowserPropertyID inProperty, DragRef inDrag, const Rect* inRect) const override;
    bool ReceiveDrag(BrowserItemID inItem, BrowserPropertyID inProperty, DragRef inDrag,
        DataBrowserDragFlags inFlags) const override;

private:
    /// The data model takes the property, the client hears of it and the view sorts by it.
    void ApplySortProperty(BrowserPropertyID inProperty);
    OSStatus ReadArchive(PxArchiveRef inArchive);
    OSStatus ReadListArchive(ArchiveReader& ioReader);
    OSStatus EncodeColumns(ArchiveWriter& ioWriter) const;
    /// Makes the edit field of a session, hidden, or answers why not and leaves none.
    OSStatus CreateEditText();
    /// Hides the edit field and disposes of it; the session, if one was open, is over.
    void DisposeEditText();
    OSStatus SetDataSelf(OSType inTag, Size inSize, char* inBuffer, OSStatus inViewStatus);
    OSStatus GetDataSelf(
        OSType inTag, Size inSize, char* outBuffer, SInt32* outActualSize, OSStatus inViewStatus) const;
    OSStatus SetSelectedItems(SetSelectedItemsRec& ioRecord);
    /// Appends the items of the record's container to its handle.
    OSStatus GetItems(const GetItemsRec& inRecord) const;
    OSStatus EditCommand(SInt32 inMessage, DataBrowserEditCommand inCommand);
    OSStatus ForwardToEditText(ControlDefProcMessage inMessage, void* inParam) const;
    OSStatus HandleTextInput(EventRef inEvent);
    OSStatus HandleCommand(EventRef inEvent);
    OSStatus HandleMouse(EventRef inEvent);
    OSStatus HandleControl(EventHandlerCallRef inCall, EventRef inEvent);

    bool fInstalledHandler = false;
    RgnHandle fDrawConstrainRegion = nullptr;
    OwningNonSharedPtr_TBrowserView fBrowserView;
    EventLoopTimerRef fIdleTimerRef = nullptr;
    EventHandlerRef fWindowEventHandler = nullptr;
    KyMutableStringRef fTypeSelectBuffer = nullptr;
    EventTime fTypeSelectBufferTimeStamp = 0;
    mutable SuppliedHelpTags fSuppliedHelp;
};

/// The client's comparison by the browser's sort property. Items handed with it are taken as sorted already when
/// the property given is that sort property.
class TBrowser::DataSorter : public IDataSorter {
public:
    DataSorter(const TBrowser& inBrowser, BrowserPropertyID inSortProperty);
    bool operator()(BrowserItemID inItemOne, BrowserItemID inItemTwo) const override;

private:
    const ControlRef fBrowserControl;
    const BrowserPropertyID fSortProperty;
    const DataBrowserItemCompareUPP fCompareCallback;
};
