// The text objects of the views that show editable Unicode text: TUnicodeText binds one text engine object to its
// owning view, and TControlText adds what a single text field needs (the classic font style and client procedures,
// port-based drawing, focus, keys and the field's control data).
#pragma once

#include "Controls/Source/PxViewInternal.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Platform/KyArray.h>
#include <Platform/KyString.h>
#include <Plexa/ControlDefProcs.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/TextControls.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/UnicodeTextObjects.h>
#include <Plexa/UserFocus.h>

#include <functional>

class TUnicodeText;

/// The text objects' sizes and measures in 16.16 fixed point.
constexpr int kFixedShift = 16;

/// Rounds 16.16 fixed point to the nearest integer.
constexpr SInt16 RoundFixed(Fixed inValue)
{
    return static_cast<SInt16>((inValue + (Fixed { 1 } << (kFixedShift - 1))) >> kFixedShift);
}

/// Brackets every call of a text object into the engine, so that a subclass sees each entry and exit.
class [[nodiscard]] TRUVCallState {
public:
    explicit TRUVCallState(TUnicodeText* inText);
    TRUVCallState(const TRUVCallState&) = delete;
    ~TRUVCallState();

private:
    TUnicodeText* const fText;
};

/// The end of the text, as an end offset.
inline constexpr UInt32 kTextEnd = 0x7FFFFFFF;
/// The engine's current selection, as both offsets.
inline constexpr UInt32 kCurrentSelection = 0xFFFFFFFF;

/// The layout library's attribute tags that the text fields set, beside the engine's own colour and face.
enum : RUVTypeRunAttributes {
    kTextAttributeFontIDTag = 261,
    kTextAttributeSizeTag = 262,
};

/// The edit commands that a text object takes besides cut, copy, paste and clear.
inline constexpr UInt32 kTextCommandUndo = 'undo';
inline constexpr UInt32 kTextCommandRedo = 'redo';
inline constexpr UInt32 kTextCommandSelectAll = 'sall';

class TUnicodeText {
public:
    TUnicodeText() = default;
    TUnicodeText(PxView* inOwningView, const PxRect& inBounds, UInt32 inFrameOptions);
    TUnicodeText(const TUnicodeText&) = delete;
    TUnicodeText& operator=(const TUnicodeText&) = delete;
    virtual ~TUnicodeText();

    OSStatus Init(PxView* inOwningView, const PxRect& inBounds, UInt32 inFrameOptions);
    virtual void Dispose();

    RUVObject GetRUVObject() const { return fText; }
    PxView* GetOwningView() const { return fOwningView; }
    bool IsPasswordField() const { return fIsPassword; }

    // The engine calls, each inside a call-state bracket unless noted.
    OSStatus SetControls(ItemCount inCount, const RUVControlTag* inTags, const RUVControlData* inData);
    OSStatus GetControls(ItemCount inCount, const RUVControlTag* inTags, RUVControlData* outData);
    /// One option, set or read.
    OSStatus SetControl(RUVControlTag inTag, UInt32 inValue);
    OSStatus GetControl(RUVControlTag inTag, UInt32* outValue);
    OSStatus SetPasswordField(bool inIsPassword);
    void SetFocus(bool inFocused);
    void HandleTrackingClick(const EventRecord* inEvent);
    void HandleTrackingClick(EventRef inEvent);
    void GetSelection(UInt32* outStart, UInt32* outEnd);
    OSStatus SetSelection(UInt32 inStart, UInt32 inEnd);
    void ShowSelection(bool inShowEnd);
    OSStatus SetData(UInt32 inStart, UInt32 inEnd, RUVDataType inType, const void* inBuffer, ByteCount inSize,
        bool inSendChangeEvents);
    ByteCount GetDataSize();
    OSStatus GetLineCount(UInt32* outLineCount);
    OSStatus GetAllLineMetrics(
        UInt32 inLine, Fixed* outWidth, Fixed* outHeight, SInt16* outAscent, SInt16* outDescent, SInt16* outLeading);
    OSStatus GetLineMetrics(UInt32 inLine, Fixed* outWidth, Fixed* outHeight);
    OSStatus GetRectBounds(PxRect* outView, PxRect* outDestination, PxRect* outText, bool inForScroll);
    void GetViewRect(PxRect* outRect);
    void ShowOffset(UInt32 inOffset);
    /// Not bracketed: it is called from inside a bracket.
    void SetAdminMode(bool inOn);
    OSStatus CreateDataHandle(UInt32 inStart, UInt32 inEnd, Handle* outHandle);
    OSStatus CreateDataHandleEncoded(UInt32 inStart, UInt32 inEnd, UInt32 inEncoding, Handle* outHandle);
    OSStatus GetContinuousTypeAttributes(UInt32* outFlags, ItemCount inCount, RUVTypeAttributes* ioAttributes);
    OSStatus SetTypeAttributes(UInt32 inStart, UInt32 inEnd, ItemCount inCount, const RUVTypeAttributes* inAttributes);
    OSStatus SetTextColor(const RGBColor& inColor);
    OSStatus SetBackgroundColor(const RGBColor& inColor);
    void TellBaseHandlerToRefuseEvent(EventRef inEvent);
    UInt32 GetChangeCount();
    OSStatus CopyContents(UInt32 inStart, UInt32 inEnd, KyStringRef* outContents);
    OSStatus SetContents(KyStringRef inContents, UInt32 inStart, UInt32 inEnd, bool inSendChangeEvents);
    void DrawWithPort(GrafPtr inPort);
    void DrawWithContext(DwContextRef inContext, const PxRect& inBounds, const PxRect* inInvalid);
    OSStatus Cut();
    OSStatus Copy();
    OSStatus Paste();
    OSStatus Clear();
    void Undo();
    void Redo();
    void SetBounds(const PxRect& inBounds);
    void SizeFrame(const PxSize& inSize);
    OSStatus ScrollPixels(float inDH, float inDV, float* outDH, float* outDV);
    bool IsSelectionEmpty();
    bool IsScrapPastable();
    bool CanUndo(UInt32* outActionKey);
    bool CanRedo(UInt32* outActionKey);
    OSStatus AttachToWindow(WindowRef inWindow);
    OSStatus BindToWindow(WindowRef inWindow);
    WindowRef GetWindowRef();
    void Idle();
    void SetMouseLocation(const PxPoint& inGlobal);
    OSStatus SetSmallSystemDefaultFontSize();
    PxObjectRef GetAccessibilityPxObject();
    void RegisterCompositingCallbacks();
    void RemoveCompositingCallbacks();
    OSStatus SendTextAcceptedEvent();
    /// Moves the engine's own text-input and document-access handlers to another target.
    OSStatus InstallZORETalvinEventHandlersOnTarget(EventTargetRef inTarget);

    // Accessibility, for the owning views' answers.
    KyStringRef GetAccessibleRole() const;
    OSStatus GetAllAccessibleAttributeNames(KyMutableArrayRef ioNames);
    OSStatus GetNamedAccessibleAttribute(KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent);
    OSStatus SetNamedAccessibleAttribute(KyStringRef inName, UInt32 inAttributeID, EventRef inEvent);
    OSStatus IsNamedAccessibleAttributeSettable(KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable);

    virtual void DozaziruduCallEntry(bool inEntry);

protected:
    // What the handler on the owning view's target passes on.
    virtual OSStatus HandleProcessPxCommandID(EventHandlerCallRef inCallRef, UInt32 inCommandID);
    virtual OSStatus HandleUpdateStatusPxCommand(EventHandlerCallRef inCallRef, const PxCommand& inCommand);
    virtual OSStatus HandleTextInputUpdateActiveInputAreaEvent(EventHandlerCallRef inCallRef, EventRef inEvent);
    virtual OSStatus HandleUnicodeForKeyEvent(EventHandlerCallRef inCallRef, EventRef inEvent);
    virtual OSStatus HandleRawKeyDown(EventHandlerCallRef inCallRef, EventRef inEvent);
    virtual OSStatus HandleOwningWindowChanged(EventHandlerCallRef inCallRef, WindowRef inFrom, WindowRef inTo);
    virtual OSStatus HandleOwningViewVisibilityChanged(EventHandlerCallRef inCallRef, EventRef inEvent);
    virtual OSStatus HandleCompositingModeChanged(EventHandlerCallRef inCallRef, EventRef inEvent);
    virtual OSStatus HandleOwningWindowFocusChanged(EventHandlerCallRef inCallRef, EventRef inEvent, bool inFocused);
    virtual void HandleTextDidChange(
        const UniChar* inUnconfirmedText, SInt32 inCharCount, SInt32 inInlineStart, SInt32 inInlineEnd);
    virtual void InvalidationProc(const PxRect& inRect);
    virtual void MouseLocationProc(bool inGlobalToLocal, const PxPoint& inPoint);
    virtual void ScrollProc(float inDH, float inDV, PxRect* ioRect);
    virtual void ScrollInfoProc(float inValue, float inMaximum, UInt32 inOrientation);

    /// Whether the owning view's window composites; false without a view.
    bool IsCompositing() const;
    /// Whether the owning view's window is the user-focus window.
    bool IsInUserFocusWindow() const;
    EventTargetRef GetOwningTarget() const;
    /// Whether the menu items of the edits that change the text stay disabled.
    bool IsReadOnly() const { return fIsReadOnly; }
    void SetReadOnly(bool inReadOnly) { fIsReadOnly = inReadOnly; }

private:
    /// Releases what Init made; the destructor's own, not a subclass's.
    void DisposeBase();
    void EnableIdleTimer(bool inEnable);
    void InstallShouldChange(bool inInstall);
    /// Makes the engine's handlers follow the handlers of the view's target.
    OSStatus HandleTargetEvent();
    OSStatus HandleServiceEvent(EventRef inEvent);
    OSStatus HandleServiceTypes(EventRef inEvent);
    OSStatus HandleServiceCopy(EventRef inEvent);
    OSStatus HandleServicePaste(EventRef inEvent);
    OSStatus TextInputEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent);
    OSStatus HandleCommandEvent(EventHandlerCallRef inCallRef, EventRef inEvent);
    OSStatus HandleControlEvent(EventHandlerCallRef inCallRef, EventRef inEvent);
    /// The text that accessibility clients are given: bullets in place of a password's characters.
    OSStatus CopyAccessibleContents(UInt32 inStart, UInt32 inEnd, KyStringRef* outContents);

    static OSStatus EventHandlerProc(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
    static void IdleTimerProc(EventLoopTimerRef inTimer, void* inUserData);
    static const UniChar* ShouldChangeInRangeProc(SInt32 inStart, SInt32 inEnd, const UniChar* inCandidate,
        SInt32 inCount, const void* inRefcon, SInt32* outCount, Boolean* outCancel);
    static void DidChangeProc(const UniChar* inUnconfirmedText, SInt32 inCount, SInt32 inInlineStart,
        SInt32 inInlineEnd, const void* inRefcon);
    const UniChar* ShouldChangeInRange(
        SInt32 inStart, SInt32 inEnd, const UniChar* inCandidate, SInt32 inCount, SInt32* outCount, Boolean* outCancel);
    static void InvalidationCallback(const Rect* inArea, PxRefCon inRefCon);
    static void MouseLocationCallback(Boolean inGlobalToLocal, Point inPoint, PxRefCon inRefCon);
    static void ScrollCallback(float inDH, float inDV, const DwRect* inRect, PxRefCon inRefCon);
    static void ScrollInfoCallback(SInt32 inValue, SInt32 inMaximum, UInt32 inOrientation, PxRefCon inRefCon);

    RUVObject fText = nullptr;
    UInt32 fFrameID = 0;
    PxView* fOwningView = nullptr;
    EventHandlerRef fTextInputEventHandler = nullptr;
    EventLoopTimerRef fIdleTimer = nullptr;
    UInt8 fAdminModeRefCount = 0;
    bool fIsPassword : 1 = false;
    bool fIsReadOnly : 1 = false;
    bool fSendChangeEvents : 1 = true;
    bool fWantsShouldChange : 1 = false;
    bool fWantsDidChange : 1 = false;

    friend class TRUVCallState;
};

/// The font, size and face last given to the engine.
class TFontState {
public:
    UInt32 GetFont() const { return fFont; }
    Fixed GetSize() const { return fSize; }
    SInt16 GetFond() const { return fFond; }
    Style GetStyle() const { return fSkStyle; }
    void SetFont(UInt32 inFont) { fFont = inFont; }
    void SetSize(Fixed inSize) { fSize = inSize; }
    void SetFond(SInt16 inFond) { fFond = inFond; }
    void SetStyle(Style inStyle) { fSkStyle = inStyle; }

private:
    UInt32 fFont = 0;
    Fixed fSize = 0;
    SInt16 fFond = 0;
    Style fSkStyle = 0;
};

/// The drawing state of the current port around one engine call: in a window that does not composite, the window's
/// port is made current and its colours and pen are saved and normalised; the destructor puts them back.
class [[nodiscard]] TControlTextPortStyleState {
public:
    TControlTextPortStyleState(PxView* inOwner, bool inSetRestorePort);
    TControlTextPortStyleState(const TControlTextPortStyleState&) = delete;
    ~TControlTextPortStyleState();

    const FontState& GetFontState() const { return fFontState; }
    void SetFontState(const FontState& inState) { fFontState = inState; }

private:
    FontState fFontState {};
    ColorPenState fSavedPenState {};
    GrafPtr fSavedPort = nullptr;
    bool fRestore = false;
};

/// The options word of TControlText::Init.
enum : UInt32 {
    kUnicodeTextObjOptionsPassword = 1,
    kUnicodeTextObjOptionsRefuseReturnEnter = 2,
};

class TControlText : public TUnicodeText {
public:
    using SyncBoundsProc = void (*)(PxView* inOwningView);

    TControlText() = default;
    ~TControlText() override;

    OSStatus Init(PxView* inOwningView, const Rect& inBounds, KyStringRef inText, const ControlFontStyleRec& inStyle,
        UInt32 inOptions);
    void Dispose() override;
    void DisplayDebugInfo();
    virtual UInt32 GetFrameOptions();

    // Geometry and options.
    void SetBounds(const Rect& inBounds);
    const Rect& GetBounds() const { return fBounds; }
    void SetSingleLineControl(bool inSingleLine);
    void GetSingleLineControl(Boolean* outSingleLine);
    void SetUserCanModifyState(UInt32 inState);
    void GetUserCanModifyState(UInt32* outState);
    /// Keeps the user's edits out of the text (keys, inline input, edit commands and undo) and disables their menu
    /// items, or lets them in again; the program still sets the text.
    void SetLocked(bool inLocked);
    OSStatus SetupContextForOwningWindow(WindowRef inWindow);
    OSStatus GetTextRect(SInt16* outHeight, SInt16* outWidth, SInt16* outBaseline);

    // Focus, activation and visibility.
    OSStatus HandleFocus(bool inHasFocus);
    OSStatus HandleActivate(bool inActivate);
    OSStatus SetVisibility(bool inVisible);
    OSStatus ShowHideCursorCore(bool inShow);
    bool HasFocus() const { return fFocus; }

    // Text and selection.
    OSStatus GetSelection(UInt32* outStart, UInt32* outEnd);
    OSStatus SetSelection(UInt32 inStart, UInt32 inEnd);
    OSStatus SetControlData(UInt32 inStart, UInt32 inEnd, RUVDataType inType, const void* inBuffer, ByteCount inSize);
    OSStatus SetSelectionText(UInt32 inStart, UInt32 inEnd, const void* inBuffer, ByteCount inSize);
    OSStatus SetSelectionTextKyString(UInt32 inStart, UInt32 inEnd, KyStringRef inString);
    OSStatus CreateSelectionToHandle(UInt32 inStart, UInt32 inEnd, Handle* outHandle);
    OSStatus CreateSelectionToHandleEncoded(UInt32 inStart, UInt32 inEnd, UInt32 inEncoding, Handle* outHandle);
    OSStatus CopySelectionText(UInt32 inStart, UInt32 inEnd, void* outBuffer, Size inSize, SInt32* outSize);
    OSStatus CopySelectionTextEncoded(
        UInt32 inStart, UInt32 inEnd, UInt32 inType, void* outBuffer, Size inSize, SInt32* outSize);
    KyStringRef CopySelectionTextToKyString(UInt32 inStart, UInt32 inEnd);
    KyStringRef CopyKyString();
    OSStatus AppendText(KyStringRef inText);
    UInt32 GetCharacterCount();

    // Clicks and drawing.
    OSStatus HandleTracking(const Point& inStart, const EventModifiers& inModifiers, ControlActionUPP inAction);
    OSStatus Draw(DwContextRef inContext, const Rect* inInvalid);
    void Redraw(DwContextRef inContext, const Rect* inInvalid);

    // Keys and commands.
    OSStatus HandleEditCommand(SInt16 inMessage);
    void SetKeyScriptBehavior(OSType inBehavior, bool inHasFocus);
    OSType GetKeyScriptBehavior() const { return fKeyScriptBehavior; }
    /// Whether a window has a default or a cancel button, each stored where it is wanted.
    static bool WindowHasDefaultOrCancel(WindowRef inWindow, Boolean* outHasDefault, Boolean* outHasCancel);

    // Procedures.
    void SetKeyFilterProc(ControlKeyFilterUPP inProc) { fFilter = inProc; }
    ControlKeyFilterUPP GetKeyFilterProc() const { return fFilter; }
    void SetValidationProc(ControlEditTextValidationUPP inProc) { fValidationProc = inProc; }
    ControlEditTextValidationUPP GetValidationProc() const { return fValidationProc; }
    void SetPostUpdateProc(EditUnicodePostUpdateUPP inProc) { fUnicodePostUpdateUPP = inProc; }
    EditUnicodePostUpdateUPP GetPostUpdateProc() const { return fUnicodePostUpdateUPP; }
    void SetSyncBoundsProc(SyncBoundsProc inProc) { fSyncBoundsProc = inProc; }

    // Style.
    OSStatus SetFontStyle(const ControlFontStyleRec& inStyle);
    OSStatus GetFontStyle(ControlFontStyleRec* outStyle) const;
    OSStatus AdjustText();
    OSStatus SetColorsCore();

    // Control data.
    /// Whether a tag is one of the text field tags that the text object answers.
    static bool IsTaggedDataTag(OSType inTag);
    OSStatus SetTaggedData(OSType inTag, SInt32 inSize, const void* inBuffer);
    OSStatus GetTaggedData(OSType inTag, SInt32 inSize, SInt32* outSize, void* outBuffer);

protected:
    OSStatus HandleProcessPxCommandID(EventHandlerCallRef inCallRef, UInt32 inCommandID) override;
    OSStatus HandleTextInputUpdateActiveInputAreaEvent(EventHandlerCallRef inCallRef, EventRef inEvent) override;
    OSStatus HandleUnicodeForKeyEvent(EventHandlerCallRef inCallRef, EventRef inEvent) override;
    OSStatus HandleRawKeyDown(EventHandlerCallRef inCallRef, EventRef inEvent) override;
    OSStatus HandleOwningWindowChanged(EventHandlerCallRef inCallRef, WindowRef inFrom, WindowRef inTo) override;
    OSStatus HandleOwningViewVisibilityChanged(EventHandlerCallRef inCallRef, EventRef inEvent) override;
    OSStatus HandleCompositingModeChanged(EventHandlerCallRef inCallRef, EventRef inEvent) override;
    OSStatus HandleOwningWindowFocusChanged(EventHandlerCallRef inCallRef, EventRef inEvent, bool inFocused) override;
    void HandleTextDidChange(
        const UniChar* inUnconfirmedText, SInt32 inCharCount, SInt32 inInlineStart, SInt32 inInlineEnd) override;
    void InvalidationProc(const PxRect& inRect) override;
    void ScrollProc(float inDH, float inDV, PxRect* ioRect) override;

private:
    /// The style bracket around an engine call that may lay out or draw.
    class [[nodiscard]] StyleBracket {
    public:
        explicit StyleBracket(TControlText& inText, bool inHide = false);
        StyleBracket(const StyleBracket&) = delete;
        ~StyleBracket();

    private:
        TControlText& fText;
        TControlTextPortStyleState fState;
    };

    OSStatus SaveTextStyle(TControlTextPortStyleState* outSaved, bool inHideOp);
    OSStatus RestoreTextStyle(const TControlTextPortStyleState& inSaved, bool inSetVisible);
    OSStatus SetVisibilityPriv(bool inVisible);
    void GenerateFontStyle(ControlFontStyleRec* outStyle);
    OSStatus SetFontCore();
    OSStatus ConfirmSelection();
    /// The engine's focus and caret, secure input and the keyboard script, for a change of focus or activation.
    void ChangeFocus(bool inFocus);
    void ShowCaretWhenFocused();
    /// Rebuilds the engine's drawing context for a window, with user input allowed for the change.
    OSStatus RebuildContextFor(WindowRef inWindow);
    /// Makes a change that the engine takes only while the user may change the text, which a hidden caret forbids.
    OSStatus WithUserInputAllowed(const std::function<OSStatus()>& inChange);
    void ResetFields();
    OSStatus AdjustKeyboardMenu(bool inActivating, bool inFocusing);
    void UpdateSecureEventInput(bool inOn);
    OSStatus HandleInputUpdateActiveAreaCore(EventHandlerCallRef inCallRef, EventRef inEvent, bool inIsKeyText);
    /// Whether a key's edit shortcut runs after the key filter.
    enum class Shortcuts {
        run,
        skip
    };
    OSStatus TextInputFilter(EventRef inEvent, const ControlKeyDownRec& inFallback, Shortcuts inShortcuts);
    void BeginTrackInlineHole();
    void EndTrackInlineHole(EventRef inEvent);
    void CheckForAutoConfirmEvent(EventRef inEvent);
    bool ShouldRefuseKey(EventRef inKeyboardEvent, UInt32 inCharCode);
    /// Replaces the whole text and shows its start.
    OSStatus ReplaceAllAndShowStart(RUVDataType inType, const void* inBuffer, ByteCount inSize);
    OSStatus ReplaceAllWithStringAndShowStart(KyStringRef inString);
    OSStatus GetSelectionData(Size inSize, SInt32* outSize, void* outBuffer);

    ControlFontStyleRec fStyle {};
    TFontState fLastFontState;
    DwContextRef fContext = nullptr;
    Rect fBounds {};
    ControlKeyDownRec fLastKeyDown {};
    ControlKeyFilterUPP fFilter = nullptr;
    ControlEditTextValidationUPP fValidationProc = nullptr;
    EditUnicodePostUpdateUPP fUnicodePostUpdateUPP = nullptr;
    OSType fKeyScriptBehavior = kControlKeyScriptBehaviorAllowAnyScript;
    SyncBoundsProc fSyncBoundsProc = nullptr;
    SInt32 fInlineStart = -1;
    UInt32 fUnlockedUserCanModifyState = 0;
    UInt32 fFocusStartOffset = 0;
    UInt32 fFocusEndOffset = kTextEnd;
    bool fFocus : 1 = false;
    bool fClientCallbacksEnabled : 1 = true;
    bool fPendingTextAccepted : 1 = false;
    bool fIsFinalized : 1 = false;
    bool fVisible : 1 = true;
    bool fVisibilityPriv : 1 = true;
    bool fIgnoreReturnEnter : 1 = false;
};
