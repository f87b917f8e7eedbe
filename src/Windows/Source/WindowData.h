// The window object. Its behaviour lives in the files of each family of calls; the definitions derive from it.
#pragma once

#include "Controls/Source/ViewWatch.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectInternal.h"
#include "Windows/Source/WindowContext.h"

#include <Platform/KySet.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/WindowDefinitions.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowPainting.h>

// Keeps the state of one window in a single PxObject subclass and gives the window calls their way
// in and out of it. A WindowRef comes in through GetWindowData, often by way of PX_REQUIRE_WINDOW,
// and goes out again through GetWindowRef. Most setters only store a value, so the caller that
// changes one field must bring the related flags, regions, views and server window into line
// itself. The title, the alternate title, the toolbar and the drawing context sit in Ref fields,
// while regions, ports, events and list links are bare pointers whose ownership the callers
// settle. Queries such as IsAsyncDragEnabled and IsWindowOnScreen are worked out from attributes,
// flags and counters at each call, so they follow a stored change at once.
class PxView;

/// The number of a server window; 0 is none.
using PlatformWindowRef = UInt32;

// Bits of the word that GetBufferingOptions returns. They are independent, so a window can carry
// both: 1 | 2 gives 3.
enum : UInt32 {
    kWindowBufferPersistent = 1u << 0,
    kWindowBufferExternal = 1u << 1, ///< The server window belongs to somebody else.
};

// The limit fields of a new WindowData start at 0 by 0, so these defaults count only once they
// have been stored with SetMinResizeLimits and SetMaxResizeLimits.
constexpr PxSize kPxSizeDefaultMinResizeLimit { 128, 128 };
// 32767 is the largest SInt16, the type in which MoveResizeRgns takes its height and width.
constexpr PxSize kPxSizeDefaultMaxResizeLimit { 32767, 32767 };

// The const serial rules out assigning one window to another, so pass windows by pointer or by
// WindowRef. The accessors take no lock.
class WindowData : public PxObject {
public:
    using PaintProc = OSStatus (*)(WindowData* inWindow, RgnHandle inRegion, Boolean* outPostUpdate);

    static KyStringRef GetClassID();

    /// Registers a definition class under the window class, unless it is registered already.
    static PxObjectClassRef RegisterSubclass(KyStringRef inClassID, Factory inFactory);

    // Has to give fSerial its value in the initialiser list, because that field is const and has
    // no default. The other fields of this class start from the initialisers written beside them
    // or from their own default constructors.
    explicit WindowData(PxObjectRef inObjectRef);
    // Destroying the members frees nothing behind the bare pointers: region handles, ports, events
    // and sets need an explicit release before the object goes.
    ~WindowData() override;

    // Gives code that holds only a PxObject the typed pointer through a virtual call, with no
    // downcast.
    WindowData* AsWindow() override { return this; }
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
    KyStringRef GetAccessibleSubRoleSelf(UInt64 inIdentifier) override;
    OSStatus GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus PerformAccessibleActionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued) override;

    /// Whether a change of the structure bounds needs new regions. A plain move does not.
    virtual bool ShouldRecalcRegionsSelf(const Rect* inOldBounds, const Rect* inNewBounds);

    // The reference comes from GetEncodedRef, so turn it back with GetWindowData and do not cast
    // it to a WindowData pointer.
    WindowRef GetWindowRef() const { return reinterpret_cast<WindowRef>(GetEncodedRef()); }

    /// No other window of the process ever has the same.
    UInt64 GetSerial() const { return fSerial; }
    // Goes by the current context and not by fContext, so the answer does not depend on which
    // window is asked. The context is used without a null test, so there must be one.
    EventQueueRef GetEventQueue() const { return GetCurrentWindowContext()->GetMainEventQueue(); }

    // True when at least one bit of the mask is set, not only when all are: attributes 0b0101 with
    // mask 0b0110 leave 0b0100, which is true. To ask for several bits together, compare the
    // masked value with the mask. A mask of 0 gives false.
    bool HasAttribute(WindowAttributes inMask) const { return (fAttributes & inMask) != 0; }
    // Reads the features word as it stands and does not look at GetFeaturesCached. On a new window
    // the word is 0, so the answer is false for any mask until SetFeatures has been called.
    bool HasFeature(UInt32 inMask) const { return (fFeatures & inMask) != 0; }
    bool IsComposited() const { return HasAttribute(kWindowCompositingAttribute); }
    bool HasStandardHandler() const { return HasAttribute(kWindowStandardHandlerAttribute); }
    bool IsDesktopWindow() const { return fClass == kDesktopWindowClass; }
    // Sets and clears bits in one step and leaves the rest alone. A bit named in both arguments
    // ends up clear, because the clearing comes last.
    void ChangeLatentVisible(WindowLatentVisibility inSet, WindowLatentVisibility inClear)
    {
        // From 0b0011, setting 0b0100 gives 0b0111; clearing 0b0101 then leaves 0b0010.
        fLatentVisible = (fLatentVisible | inSet) & ~inClear;
    }

    /// Whether the server may drag the window by itself. Prohibitions nest.
    bool IsAsyncDragEnabled() const { return HasAttribute(kWindowAsyncDragAttribute) && !IsAsyncDragProhibited(); }
    bool IsAsyncDragProhibited() const { return fAsyncDrag.prohibitLevel != 0; }
    // Each call needs its own AllowAsyncDrag later, since the prohibitions are counted and
    // dragging stays off until the count is back at 0.
    void ProhibitAsyncDrag();
    // Belongs after a matching ProhibitAsyncDrag. The level is unsigned, so lowering it from 0
    // would wrap to 4294967295, which IsAsyncDragProhibited reads as prohibited.
    void AllowAsyncDrag();

    /// The root view, the content view and the drawing context are made on first use. A content view that the
    /// application has taken out of the root view or disposed of is let go, and another found or made.
    PxView* GetStructureControl();
    // May answer a different view from one call to the next, so ask again after application code
    // has run and do not keep the pointer.
    PxView* GetContentControl();
    // The window holds the context in a Ref field and the caller gets a plain reference, so do not
    // count on it after ResetDwContext unless it has been retained.
    DwContextRef GetDwContext();
    void ResetDwContext();

    /// The root view if there is one yet.
    PxView* PeekStructureControl() const { return fStructureControl; }

    /// Give the views the frames that the regions have.
    void SyncStructureControl();
    void SyncContentControl();
    void SyncControlBounds();

    // May have to make a view to ask, which is why it is not const. GetFrameMetrics, in contrast,
    // only hands back the stored widths.
    Rect GetFrameMetricsFromView();
    void CalculateVisibleRegion();
    // Height comes before width. All four numbers are SInt16, so a swapped pair compiles without
    // complaint.
    void MoveResizeRgns(SInt16 inH, SInt16 inV, SInt16 inHeight, SInt16 inWidth, bool inResize);

    EventRef GetUpdateEvent() const { return fUpdateEvent; }
    // Stores the pointer only: the new event is not retained and the old one is not released. The
    // same holds for the activate and deactivate events.
    void SetUpdateEvent(EventRef inValue) { fUpdateEvent = inValue; }
    EventRef GetActivateEvent() const { return fActivateEvent; }
    void SetActivateEvent(EventRef inValue) { fActivateEvent = inValue; }
    EventRef GetDeactivateEvent() const { return fDeactivateEvent; }
    void SetDeactivateEvent(EventRef inValue) { fDeactivateEvent = inValue; }
    CGrafPtr GetGrafPort() const { return fGrafPort; }
    void SetGrafPort(CGrafPtr inValue) { fGrafPort = inValue; }
    CGrafPtr GetStructurePort() const { return fStructurePort; }
    void SetStructurePort(CGrafPtr inValue) { fStructurePort = inValue; }
    WindowData* GetNextWindow() const { return fNextWindow; }
    // Changes this side of the link only. Putting B between A and C takes four calls: A's next and
    // C's previous become B, B's previous becomes A and B's next becomes C. Leave one out and a
    // walk in one direction misses a window that the other direction finds.
    void SetNextWindow(WindowData* inValue) { fNextWindow = inValue; }
    WindowData* GetPreviousWindow() const { return fPreviousWindow; }
    void SetPreviousWindow(WindowData* inValue) { fPreviousWindow = inValue; }
    WindowLatentVisibility GetLatentVisible() const { return fLatentVisible; }
    // Replaces the whole word. Use ChangeLatentVisible to touch single bits and keep the others.
    void SetLatentVisible(WindowLatentVisibility inValue) { fLatentVisible = inValue; }
    PxWindowAvailability GetAvailability() const { return fAvailability; }
    void SetAvailability(PxWindowAvailability inValue) { fAvailability = inValue; }
    PicHandle GetWindowPic() const { return fWindowPic; }
    void SetWindowPic(PicHandle inValue) { fWindowPic = inValue; }
    PxRefCon GetUserRefCon() const { return fUserRefCon; }
    void SetUserRefCon(PxRefCon inValue) { fUserRefCon = inValue; }
    SInt16 GetWindowKind() const { return fWindowKind; }
    void SetWindowKind(SInt16 inValue) { fWindowKind = inValue; }
    // The caller gets no reference of its own, so retain the string to keep it beyond the next
    // SetTitle.
    KyStringRef GetTitle() const { return fTitle; }
    // The new string is retained before it replaces the old one, so passing the title already held
    // does no harm. The stored title width is left as it was and has to be set separately.
    void SetTitle(KyStringRef inValue) { fTitle = Retained(inValue); }
    SInt16 GetTitleWidth() const { return fTitleWidth; }
    void SetTitleWidth(SInt16 inValue) { fTitleWidth = inValue; }
    KyStringRef GetAlternateTitle() const { return fAlternateTitle; }
    void SetAlternateTitle(KyStringRef inValue) { fAlternateTitle = Retained(inValue); }
    RgnHandle GetStructureRegion() const { return fStructureRegion; }
    // Swaps the handle and does not copy the shape. The handle held before is not disposed of, so
    // the caller must take care of it first or the region leaks. The other region setters work the
    // same way.
    void SetStructureRegion(RgnHandle inValue) { fStructureRegion = inValue; }
    RgnHandle GetContentRegion() const { return fContentRegion; }
    void SetContentRegion(RgnHandle inValue) { fContentRegion = inValue; }
    RgnHandle GetServerClipRegion() const { return fServerClipRegion; }
    // Does not touch the flag behind HasServerClip; keep the two in step with SetServerClip.
    void SetServerClipRegion(RgnHandle inValue) { fServerClipRegion = inValue; }
    RgnHandle GetUpdateRegion() const { return fUpdateRegion; }
    void SetUpdateRegion(RgnHandle inValue) { fUpdateRegion = inValue; }
    RgnHandle GetOldStructureRegion() const { return fOldStructureRegion; }
    // Needs a handle of its own. If it were the one in fStructureRegion, an edit of the current
    // structure would change the old one too, and the two could no longer be compared.
    void SetOldStructureRegion(RgnHandle inValue) { fOldStructureRegion = inValue; }
    RgnHandle GetOldContentRegion() const { return fOldContentRegion; }
    void SetOldContentRegion(RgnHandle inValue) { fOldContentRegion = inValue; }
    WindowContext* GetContext() const { return fContext; }
    void SetContext(WindowContext* inValue) { fContext = inValue; }
    WindowClass GetClass() const { return fClass; }
    // IsDesktopWindow follows the new class at once, but attributes, features and resize limits
    // stay as they were.
    void SetClass(WindowClass inValue) { fClass = inValue; }
    WindowAttributes GetAttributes() const { return fAttributes; }
    // Replaces every bit, so to add one, pass GetAttributes() | bit. IsComposited,
    // HasStandardHandler and IsAsyncDragEnabled answer from the new word straight away, though
    // nothing else about the window has been converted.
    void SetAttributes(WindowAttributes inValue) { fAttributes = inValue; }
    WindowGroupRef GetGroup() const { return fGroup; }
    // Records the group on the window's side only; it neither retains the group nor tells it of a
    // new member.
    void SetGroup(WindowGroupRef inValue) { fGroup = inValue; }
    WindowActivationScope GetScope() const { return fScope; }
    void SetScope(WindowActivationScope inValue) { fScope = inValue; }
    SInt16 GetDefProcID() const { return fDefProcID; }
    void SetDefProcID(SInt16 inValue) { fDefProcID = inValue; }
    UInt32 GetFeatures() const { return fFeatures; }
    // Does not mark the word as cached. Follow it with SetFeaturesCached(true) when the value is
    // meant to last.
    void SetFeatures(UInt32 inValue) { fFeatures = inValue; }
    RgnHandle GetSavedVisRgn() const { return fSavedVisRgn; }
    void SetSavedVisRgn(RgnHandle inValue) { fSavedVisRgn = inValue; }
    // Null until one is set, so test it before calling.
    PaintProc GetPaintProc() const { return fPaintProc; }
    void SetPaintProc(PaintProc inValue) { fPaintProc = inValue; }
    WindowPaintUPP GetClientPaintProc() const { return fClientPaintProc; }
    void SetClientPaintProc(WindowPaintUPP inValue) { fClientPaintProc = inValue; }
    void* GetClientPaintRefCon() const { return fClientPaintRefCon; }
    // Stored apart from the client paint procedure. Change both before the next paint, or the new
    // procedure runs with the old one's value.
    void SetClientPaintRefCon(void* inValue) { fClientPaintRefCon = inValue; }
    Collection GetCollection() const { return fCollection; }
    void SetCollection(Collection inValue) { fCollection = inValue; }
    UInt16 GetWidgetHilite() const { return fWidgetHilite; }
    void SetWidgetHilite(UInt16 inValue) { fWidgetHilite = inValue; }
    Rect GetIdealUserState() const { return fIdealUserState; }
    void SetIdealUserState(Rect inValue) { fIdealUserState = inValue; }
    PlatformWindowRef GetPlatformWindow() const { return fPlatformWindow; }
    void SetPlatformWindow(PlatformWindowRef inValue);
    WindowDefUPP GetWindowDef() const { return fWindowDef; }
    void SetWindowDef(WindowDefUPP inValue) { fWindowDef = inValue; }
    Rect GetFrameMetrics() const { return fFrameMetrics; }
    void SetFrameMetrics(Rect inValue) { fFrameMetrics = inValue; }
    UInt32 GetQuayloItem() const { return fQuayloItem; }
    void SetQuayloItem(UInt32 inValue) { fQuayloItem = inValue; }
    // Has a meaning only while GetHasLatentPosition is true. The field starts at 0, 0, which could
    // just as well be a real position.
    PxPoint GetLatentPosition() const { return fLatentPosition; }
    // Leaves the flag alone, so call SetHasLatentPosition(true) as well for the position to count.
    void SetLatentPosition(PxPoint inValue) { fLatentPosition = inValue; }
    UInt32 GetBufferingOptions() const { return fBufferingOptions; }
    // Replaces both bits. On a window that is persistent (1), passing kWindowBufferExternal alone
    // stores 2 and loses the persistence; pass 1 | 2 to keep it.
    void SetBufferingOptions(UInt32 inValue) { fBufferingOptions = inValue; }
    // Null until a set has been stored, so a window that owns no groups may show a null as well as
    // an empty set. GetDrawers is alike.
    KyMutableSetRef GetOwnedGroups() const { return fOwnedGroups; }
    void SetOwnedGroups(KyMutableSetRef inValue) { fOwnedGroups = inValue; }
    KyMutableSetRef GetDrawers() const { return fDrawers; }
    void SetDrawers(KyMutableSetRef inValue) { fDrawers = inValue; }
    PxToolbarRef GetToolbar() const { return fToolbar; }
    // Retains the toolbar, unlike most object setters here, so the caller keeps its own reference
    // and still has to release it.
    void SetToolbar(PxToolbarRef inValue) { fToolbar = Retained(inValue); }
    PxSize GetMinResizeLimits() const { return fMinResizeLimits; }
    // Not compared with the maximum. The caller has to keep each minimum at or below the matching
    // maximum, and nothing here resizes a window that is already outside.
    void SetMinResizeLimits(PxSize inValue) { fMinResizeLimits = inValue; }
    PxSize GetMaxResizeLimits() const { return fMaxResizeLimits; }
    void SetMaxResizeLimits(PxSize inValue) { fMaxResizeLimits = inValue; }
    MenuRef GetQuayloTileMenu() const { return fQuayloTileMenu; }
    void SetQuayloTileMenu(MenuRef inValue) { fQuayloTileMenu = inValue; }
    UInt8 GetShadowStyle() const { return fShadowStyle; }
    void SetShadowStyle(UInt8 inValue) { fShadowStyle = inValue; }
    UInt8 GetShadowWeight() const { return fShadowWeight; }
    void SetShadowWeight(UInt8 inValue) { fShadowWeight = inValue; }
    EventTime GetLastBringToFrontTime() const { return fLastBringToFrontTime; }
    void SetLastBringToFrontTime(EventTime inValue) { fLastBringToFrontTime = inValue; }
    bool GetLiveResizing() const { return fLiveResizing; }
    void SetLiveResizing(bool inValue) { fLiveResizing = inValue; }
    bool GetLiveResizingOptimally() const { return fLiveResizingOptimally; }
    void SetLiveResizingOptimally(bool inValue) { fLiveResizingOptimally = inValue; }
    Rect GetLiveResizeOptimalBounds() const { return fLiveResizeOptimalBounds; }
    void SetLiveResizeOptimalBounds(Rect inValue) { fLiveResizeOptimalBounds = inValue; }
    GDHandle GetLiveResizeDevice() const { return fLiveResizeDevice; }
    void SetLiveResizeDevice(GDHandle inValue) { fLiveResizeDevice = inValue; }
    PxWindowScaleMode GetScaleMode() const { return fScaleMode; }
    void SetScaleMode(PxWindowScaleMode inValue) { fScaleMode = inValue; }
    WindowPositionMethod GetPositionMethod() const { return fPositionMethod; }
    void SetPositionMethod(WindowPositionMethod inValue) { fPositionMethod = inValue; }
    UInt32 GetTargetModCount() const { return fTargetModCount; }
    void SetTargetModCount(UInt32 inValue) { fTargetModCount = inValue; }
    UInt32 GetWindowMenuOrder() const { return fWindowMenuOrder; }
    void SetWindowMenuOrder(UInt32 inValue) { fWindowMenuOrder = inValue; }
    PxPoint GetGlobalTopLeft() const { return fGlobalTopLeft; }
    void SetGlobalTopLeft(PxPoint inValue) { fGlobalTopLeft = inValue; }

    bool IsVisible() const { return fFlags.visible; }
    // Records the state only; it does not show or hide anything on the server.
    void SetVisible(bool inValue) { fFlags.visible = inValue; }
    bool GetFeaturesCached() const { return fFlags.cachedFeatures; }
    void SetFeaturesCached(bool inValue) { fFlags.cachedFeatures = inValue; }
    bool GetSupportsFeatures() const { return fFlags.supportsFeatures; }
    void SetSupportsFeatures(bool inValue) { fFlags.supportsFeatures = inValue; }
    bool GetAlreadyCounted() const { return fFlags.alreadyCounted; }
    void SetAlreadyCounted(bool inValue) { fFlags.alreadyCounted = inValue; }
    bool IsBuffered() const { return fFlags.isBuffered; }
    void SetBuffered(bool inValue) { fFlags.isBuffered = inValue; }
    bool GetAllowsZOrdering() const { return fFlags.allowsZOrdering; }
    void SetAllowsZOrdering(bool inValue) { fFlags.allowsZOrdering = inValue; }
    bool GetCreatedWithCreateWindow() const { return fFlags.createdWithCreateWindow; }
    void SetCreatedWithCreateWindow(bool inValue) { fFlags.createdWithCreateWindow = inValue; }
    bool IsModified() const { return fFlags.isModified; }
    void SetModified(bool inValue) { fFlags.isModified = inValue; }
    bool IsCollapsed() const { return fFlags.isCollapsed; }
    // Independent of the visible flag: a collapsed window may still answer true to IsVisible.
    void SetCollapsed(bool inValue) { fFlags.isCollapsed = inValue; }
    bool GetDragHilite() const { return fFlags.dragHilite; }
    void SetDragHilite(bool inValue) { fFlags.dragHilite = inValue; }
    bool GetZeroGadgetDropThreshold() const { return fFlags.zeroGadgetDropThreshold; }
    void SetZeroGadgetDropThreshold(bool inValue) { fFlags.zeroGadgetDropThreshold = inValue; }
    bool IsFinalized() const { return fFlags.finalized; }
    void SetFinalized(bool inValue) { fFlags.finalized = inValue; }
    bool IsHighlighted() const { return fFlags.highlighted; }
    void SetHighlighted(bool inValue) { fFlags.highlighted = inValue; }
    bool IsCloseBoxModified() const { return fFlags.isCloseBoxModified; }
    void SetCloseBoxModified(bool inValue) { fFlags.isCloseBoxModified = inValue; }
    bool GetHasLatentPosition() const { return fFlags.hasLatentPosition; }
    void SetHasLatentPosition(bool inValue) { fFlags.hasLatentPosition = inValue; }
    bool IsDwOrderingEnabled() const { return fFlags.dwOrderingEnabled; }
    void SetDwOrderingEnabled(bool inValue) { fFlags.dwOrderingEnabled = inValue; }
    bool IsContentPrerendered() const { return fFlags.contentPrerendered; }
    void SetContentPrerendered(bool inValue) { fFlags.contentPrerendered = inValue; }
    // Runs the opposite way to the context flag below: here true is the good state, there true is
    // the bad one.
    bool IsStructureValid() const { return fFlags.structureValid; }
    void ValidateStructure() { fFlags.structureValid = true; }
    void InvalidateStructure() { fFlags.structureValid = false; }
    bool IsContextInvalid() const { return fFlags.contextInvalid; }
    void SetContextInvalid(bool inValue) { fFlags.contextInvalid = inValue; }
    bool HasFullTabbingOverride() const { return fFlags.fullTabbingOverride; }
    void SetFullTabbingOverride(bool inValue) { fFlags.fullTabbingOverride = inValue; }
    bool IsFullTabbingEnabled() const { return fFlags.fullTabbingEnabled; }
    void SetFullTabbingEnabled(bool inValue) { fFlags.fullTabbingEnabled = inValue; }
    bool IsBackedByView() const { return fFlags.backedByView; }
    void SetBackedByView(bool inValue) { fFlags.backedByView = inValue; }
    bool HasServerClip() const { return fFlags.hasServerClip; }
    void SetServerClip(bool inValue) { fFlags.hasServerClip = inValue; }
    bool WasCollapseForcedByQuaylo() const { return fFlags.quayloCollapsed; }
    void SetCollapseForcedByQuaylo(bool inValue) { fFlags.quayloCollapsed = inValue; }
    bool GetShadowNeedsUpdate() const { return fFlags.shadowNeedsUpdate; }
    void SetShadowNeedsUpdate(bool inValue) { fFlags.shadowNeedsUpdate = inValue; }
    bool GetShadowNeedsInvalidate() const { return fFlags.shadowNeedsInvalidate; }
    void SetShadowNeedsInvalidate(bool inValue) { fFlags.shadowNeedsInvalidate = inValue; }
    bool NeedsAutomaticShadowInvalidation() const { return fFlags.useAutomaticShadowInval; }
    void SetUseAutomaticShadowInvalidation(bool inValue) { fFlags.useAutomaticShadowInval = inValue; }
    bool GetOpaqueRegionInvalid() const { return fFlags.recalcOpaqueRgn; }
    void SetOpaqueRegionInvalid(bool inValue) { fFlags.recalcOpaqueRgn = inValue; }
    bool GetDragRegionInvalid() const { return fFlags.recalcDragRgn; }
    void SetDragRegionInvalid(bool inValue) { fFlags.recalcDragRgn = inValue; }
    bool IsDocumentDefProc() const { return fFlags.documentDefProc; }
    void SetDocumentDefProc(bool inValue) { fFlags.documentDefProc = inValue; }
    bool IsTearingDown() const { return fFlags.tearingDown; }
    void SetTearingDown(bool inValue) { fFlags.tearingDown = inValue; }
    bool IsCustomWindow() const { return fFlags.customWindow; }
    void SetCustomWindow(bool inValue) { fFlags.customWindow = inValue; }
    bool IsCompleteRepaint() const { return fFlags.completeRepaint; }
    void SetCompleteRepaint(bool inValue) { fFlags.completeRepaint = inValue; }
    bool IsAutoReleaseFocus() const { return fFlags.autoReleaseFocus; }
    void SetAutoReleaseFocus(bool inValue) { fFlags.autoReleaseFocus = inValue; }
    bool IsChildOfAppValid() const { return fFlags.childOfAppValid; }
    // Store the answer with SetChildOfApp before passing true, so that IsChildOfApp is not taken
    // for valid too early. Passing false makes the stored answer stale without changing it.
    void SetChildOfAppValid(bool inValue) { fFlags.childOfAppValid = inValue; }
    bool IsChildOfApp() const { return fFlags.childOfApp; }
    void SetChildOfApp(bool inValue) { fFlags.childOfApp = inValue; }
    bool GetNeedsSkPrepWhenDrawingViews() const { return fFlags.needsSkPrep; }
    void SetNeedsSkPrepWhenDrawingViews(bool inValue) { fFlags.needsSkPrep = inValue; }
    bool DoesWantShouldRender() const { return fFlags.wantsShouldRender; }
    void SetWantsShouldRender(bool inValue) { fFlags.wantsShouldRender = inValue; }
    bool GetHasPalette() const { return fFlags.hasPalette; }
    void SetHasPalette(bool inValue) { fFlags.hasPalette = inValue; }
    bool IsInWindowMenu() const { return fFlags.inWindowMenu; }
    void SetInWindowMenu(bool inValue) { fFlags.inWindowMenu = inValue; }
    bool GetHasProxyIcon() const { return fFlags.hasProxyIcon; }
    void SetHasProxyIcon(bool inValue) { fFlags.hasProxyIcon = inValue; }
    bool GetHasOpenGLViewCached() const { return fFlags.hasOpenGLViewCached; }
    void SetHasOpenGLViewCached(bool inValue) { fFlags.hasOpenGLViewCached = inValue; }
    // Read it only when GetHasOpenGLViewCached is true; otherwise false may just mean that nobody
    // has looked.
    bool GetHasOpenGLView() const { return fFlags.hasOpenGLView; }
    void SetHasOpenGLView(bool inValue) { fFlags.hasOpenGLView = inValue; }

    static PxObjectClassRef sWindowDataClassRef;

protected:
    /// Keeps the first failure to install a class level's handler on the window: initialisation answers it.
    void NoteHandlerInstalled(OSStatus inStatus);
    // Kept out of the constructor because it can fail, and a constructor cannot return a status.
    // An inServerWindow of 0 means that no existing server window is handed in.
    OSStatus FinishConstruction(WindowClass inClass, WindowAttributes inAttributes, const Rect* inBounds,
        ConstStr255Param inTitle, PlatformWindowRef inServerWindow, WindowRef inBehind, ControlRef inRootView);

private:
    /// The content view while it is still in the root view; one that has left it is let go.
    PxView* KeptContentControl();

    // The 43 flags take one bit each, about 6 bytes where separate bools would take 43.
    // Neighbouring bits share memory, so two threads that write different flags still conflict. A
    // bit has no address, which is why each one is reached through a getter and a setter. Four of
    // them start true; a new flag needs its starting value chosen with the same care.
    struct Flags {
        bool visible : 1 = false;
        // Tells a features word of 0 that has not been fetched yet from one that really is 0.
        bool cachedFeatures : 1 = false;
        bool supportsFeatures : 1 = false;
        bool alreadyCounted : 1 = false;
        bool isBuffered : 1 = false;
        bool allowsZOrdering : 1 = false;
        bool createdWithCreateWindow : 1 = false;
        bool isModified : 1 = false;
        bool isCollapsed : 1 = false;
        bool dragHilite : 1 = false;
        bool zeroGadgetDropThreshold : 1 = false;
        bool finalized : 1 = false;
        bool highlighted : 1 = false;
        bool isCloseBoxModified : 1 = false;
        bool hasLatentPosition : 1 = false;
        bool dwOrderingEnabled : 1 = false;
        bool contentPrerendered : 1 = false;
        bool structureValid : 1 = false;
        // Starts true because a new window has no drawing context yet, so there is nothing valid
        // to reuse.
        bool contextInvalid : 1 = true;
        bool fullTabbingOverride : 1 = false;
        bool fullTabbingEnabled : 1 = false;
        bool backedByView : 1 = false;
        bool hasServerClip : 1 = false;
        bool quayloCollapsed : 1 = false;
        bool shadowNeedsUpdate : 1 = false;
        bool shadowNeedsInvalidate : 1 = false;
        bool useAutomaticShadowInval : 1 = true;
        bool recalcOpaqueRgn : 1 = false;
        bool recalcDragRgn : 1 = false;
        bool documentDefProc : 1 = true;
        bool tearingDown : 1 = false;
        bool customWindow : 1 = false;
        bool completeRepaint : 1 = false;
        bool autoReleaseFocus : 1 = false;
        // Together with childOfApp this gives three states: not known, known to be false and known
        // to be true.
        bool childOfAppValid : 1 = false;
        bool childOfApp : 1 = false;
        bool needsSkPrep : 1 = true;
        bool wantsShouldRender : 1 = false;
        bool hasPalette : 1 = false;
        bool inWindowMenu : 1 = false;
        bool hasProxyIcon : 1 = false;
        bool hasOpenGLViewCached : 1 = false;
        bool hasOpenGLView : 1 = false;
    };

    // Holds a count and not a flag, so callers that do not know of each other can prohibit
    // dragging at the same time.
    struct AsyncDrag {
        // Two prohibitions bring it from 0 to 2. The first release leaves 1, so dragging is still
        // off; the second brings 0 and ends the prohibition.
        UInt32 prohibitLevel = 0;
    };

    // Static because an event handler is a plain function pointer without an object. The window
    // arrives as the untyped last argument, so what is registered with the handler must be a
    // WindowData pointer.
    static OSStatus BaseHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inWindow);
    static EventTargetRef GetNextTarget(EventTargetRef inTarget, EventRef inEvent, void* inWindow);

    OSStatus CreatePorts(const Rect& inBounds);
    void TakeDefaultsOfClass(WindowClass inClass, WindowAttributes inAttributes);
    // Returns a status because making regions can fail; until it has run, the region fields are
    // null.
    OSStatus CreateRegions();
    OSStatus AdoptRootView(ControlRef inRootView, const Rect& inBounds, ConstStr255Param inTitle);
    /// Keeps the frame's widths and puts the structure where it holds the content; returns the structure's size.
    PxSize PlaceAroundContent(const Rect& inContent, const Rect& inMetrics);
    void ReleaseViews();
    void ForgetPendingEvents();
    void DisposePortsAndServerWindow();

    // A serial kept by a caller still tells windows apart when a later one is made at the address
    // of one that has gone, which a kept pointer cannot do.
    const UInt64 fSerial;
    // Starts as noErr, so a later failure can be told from none and the first one can be kept.
    OSStatus fHandlersStatus = noErr;
    EventRef fUpdateEvent = nullptr;
    EventRef fActivateEvent = nullptr;
    EventRef fDeactivateEvent = nullptr;
    CGrafPtr fGrafPort = nullptr;
    CGrafPtr fStructurePort = nullptr;
    // A neighbour in the list, not owned. A window has to be taken out of its neighbours' links
    // before it is destroyed, or they point at freed memory.
    WindowData* fNextWindow = nullptr;
    WindowData* fPreviousWindow = nullptr;
    WindowLatentVisibility fLatentVisible = 0;
    PxWindowAvailability fAvailability = 0;
    PicHandle fWindowPic = nullptr;
    PxRefCon fUserRefCon = 0;
    SInt16 fWindowKind = 0;
    // Being a Ref, it accounts for its own reference; the bare pointers around it do not.
    Ref<KyStringRef> fTitle;
    SInt16 fTitleWidth = 0;
    Ref<KyStringRef> fAlternateTitle;
    RgnHandle fStructureRegion = nullptr;
    RgnHandle fContentRegion = nullptr;
    RgnHandle fServerClipRegion = nullptr;
    RgnHandle fUpdateRegion = nullptr;
    RgnHandle fOldStructureRegion = nullptr;
    RgnHandle fOldContentRegion = nullptr;
    WindowContext* fContext = nullptr;
    WindowClass fClass = kDocumentWindowClass;
    WindowAttributes fAttributes = kWindowNoAttributes;
    WindowGroupRef fGroup = nullptr;
    WindowActivationScope fScope = kWindowActivationScopeAll;
    SInt16 fDefProcID = 0;
    UInt32 fFeatures = 0;
    RgnHandle fSavedVisRgn = nullptr;
    PaintProc fPaintProc = nullptr;
    WindowPaintUPP fClientPaintProc = nullptr;
    void* fClientPaintRefCon = nullptr;
    Collection fCollection = nullptr;
    UInt16 fWidgetHilite = 0;
    Rect fIdealUserState {};
    PlatformWindowRef fPlatformWindow = 0;
    WindowDefUPP fWindowDef = nullptr;
    // Holds the widths of the frame's four sides in a Rect, not a place on the screen, so do not
    // offset it or test points against it.
    Rect fFrameMetrics {};
    UInt32 fQuayloItem = 0;
    PxPoint fLatentPosition {};
    UInt32 fBufferingOptions = 0;
    KyMutableSetRef fOwnedGroups = nullptr;
    KyMutableSetRef fDrawers = nullptr;
    Ref<PxToolbarRef> fToolbar;
    PxSize fMinResizeLimits {};
    PxSize fMaxResizeLimits {};
    MenuRef fQuayloTileMenu = nullptr;
    UInt8 fShadowStyle = 0;
    UInt8 fShadowWeight = 0;
    EventTime fLastBringToFrontTime = 0;
    bool fLiveResizing = false;
    bool fLiveResizingOptimally = false;
    Rect fLiveResizeOptimalBounds {};
    GDHandle fLiveResizeDevice = nullptr;
    PxWindowScaleMode fScaleMode = kPxWindowScaleModeUnscaled;
    WindowPositionMethod fPositionMethod = 0;
    UInt32 fTargetModCount = 0;
    UInt32 fWindowMenuOrder = 0;
    PxPoint fGlobalTopLeft {};
    AsyncDrag fAsyncDrag;
    Ref<DwContextRef> fDwContext;
    // A bare pointer, unlike the watched content view below, so it has to be cleared by hand when
    // the root view goes.
    PxView* fStructureControl = nullptr;
    /// Watched, so that a content view that the application disposes of is known to have gone.
    ViewWatch fContentControl;
    Flags fFlags;
};

/// The window that a reference names, or null. Anything but null that is no window is reported.
WindowData* GetWindowData(WindowRef inWindow);
// For callers to whom a reference that names no window is an ordinary case and not worth a report.
// The result still has to be tested for null.
WindowData* GetWindowDataQuietly(WindowRef inWindow);

// Lets a lookup that may have found nothing be returned directly as a WindowRef.
inline WindowRef GetWindowRefOrNULL(const WindowData* inWindow)
{
    // The test must come first: calling a member function through a null pointer is undefined,
    // even for a simple getter.
    return inWindow != nullptr ? inWindow->GetWindowRef() : nullptr;
}

// This and the three queries below use the window without a null test, so look it up and check it
// first.
inline bool IsWindowBufferPersistent(const WindowData* inWindow)
{
    // With options 3 the mask leaves 1, which is true; with options 2 it leaves 0, which is false.
    return (inWindow->GetBufferingOptions() & kWindowBufferPersistent) != 0;
}

// Ask this before disposing of the server window, since one that belongs to somebody else is not
// this window's to destroy.
inline bool IsWindowBufferExternal(const WindowData* inWindow)
{
    return (inWindow->GetBufferingOptions() & kWindowBufferExternal) != 0;
}

// Looks at the visible flag alone, so a collapsed window still counts. Use IsWindowOnScreen where
// it must not.
inline bool IsWindowVisibleInContext(const WindowData* inWindow)
{
    return inWindow->IsVisible();
}

inline bool IsWindowOnScreen(const WindowData* inWindow)
{
    // Visible and not collapsed gives true; visible and collapsed gives false, as does any window
    // that is not visible.
    return inWindow->IsVisible() && !inWindow->IsCollapsed();
}

/// Walk the windows that are on the screen; null at either end.
WindowData* GetFirstWindowOnScreen();
// The window passed in is the place to walk on from, so fetch the next one before disposing of the
// current one or moving it in the list.
WindowData* GetNextWindowOnScreen(WindowData* inWindow);
WindowData* GetPreviousWindowOnScreen(WindowData* inWindow);

/// Declares `name` as the window that a reference names, or reports and returns the last argument.
#define PX_REQUIRE_WINDOW(name, reference, label, ...)                                                                 \
    WindowData* const name = GetWindowData(reference);                                                                 \
    PX_REQUIRE_AS(name != nullptr, #name " != NULL", label __VA_OPT__(, ) __VA_ARGS__)
