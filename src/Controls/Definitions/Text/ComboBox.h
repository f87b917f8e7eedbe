// The combo box: a single-line text field with a disclosure button at its right end and a floating list of strings
// that opens under the field. Typing can complete the text from the list a quarter of a second after the last key.
#pragma once

#include "Controls/Definitions/General/PxFocusableView.h"
#include "Controls/Definitions/Text/ComboBoxList.h"
#include "Controls/Definitions/Text/ComboBoxThemeData.h"
#include "Controls/Definitions/Text/UnicodeTextObject.h"

#include <Plexa/ComboBox.h>
#include <Plexa/EventTimers.h>

// Shares its value with the standard edit-text part. GetAccessibleChildAtFocusSelf also takes it
// as the request for the text field's element, so hit testing and accessibility use one number.
inline constexpr ControlPartCode kComboBoxTextPart = kControlEditTextPart;
// Serves twice: as the part code of the button and, through kButtonIdentifier, as the identifier
// of its accessibility element. It has to differ from 0, which stands for the box itself, and from
// kComboBoxTextPart, or the comparisons in the accessibility methods would pick the wrong element.
inline constexpr ControlPartCode kComboBoxDisclosurePart = 28;
inline constexpr UInt32 kComboBoxListDefaultNumItems = 6;
// In seconds, the unit of EventTimerInterval.
inline constexpr EventTimerInterval kComboBoxTimerDelay = 0.25;

// The view joins two member objects: fEditableText holds and edits the text, and fList holds the
// strings and shows them in a window of their own. Item queries and list visibility are read
// straight from fList, while activation and visibility changes of the view are passed on to the
// members. The accessibility overrides answer for the box and its button, and a handler on the
// text's accessibility object lets the field answer as the box too.
class PxComboBox : public PxFocusableView {
public:
    static KyStringRef GetClassID();

    explicit PxComboBox(PxObjectRef inRef);
    ~PxComboBox() override;

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    OSStatus HandleEvent(EventHandlerCallRef inCallRef, EventRef inEvent) override;

    // Accessibility (ComboBoxAccessibility.cpp).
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
    OSStatus PerformAccessibleActionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued) override;

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindComboBox }; }
    UInt32 GetBehaviors() override;
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    OSStatus SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart) override;
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&) override;
    void OwningWindowChangedSelf(WindowRef inOld, WindowRef inNew) override;
    // Reads the state anew with IsActive instead of receiving it, so it relies on the view having
    // been updated before this call.
    void ActivationChangedSelf() override { HandleActivate(IsActive()); }
    // The text object keeps a visibility of its own, which has to follow that of the view.
    void VisibilityChangedSelf() override { fEditableText.SetVisibility(IsVisible()); }
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override;
    bool IsSizeAllowedSelf(ControlSize inSize) override;
    void SizeChangedSelf(ControlSize inSize) override;
    virtual void DisplayDebugInfo() { fEditableText.DisplayDebugInfo(); }

    // What the public calls reach.
    OSStatus InsertItemAtIndex(KyIndex inIndex, KyStringRef inString);
    OSStatus AppendItem(KyStringRef inString, KyIndex* outIndex);
    // The strings live in fList and the view keeps no second copy, so the index rules and the
    // error for a bad index are those of the list.
    OSStatus GetItemAtIndex(KyIndex inIndex, KyStringRef* outString) const
    {
        return fList.GetItemAtIndex(inIndex, outString);
    }
    OSStatus RemoveItemAtIndex(KyIndex inIndex);
    KyIndex GetItemCount() const { return fList.GetItemCount(); }
    OSStatus ChangeAttributes(OptionBits inAttributesToSet, OptionBits inAttributesToClear);
    OptionBits GetAttributes() const { return fAttributes; }
    // True as soon as one bit of the mask is set, not only when all are: with fAttributes at 5 and
    // a mask of 6, the shared bit 4 gives true. Pass a single attribute for an exact answer.
    bool IsAttributeEnabled(OptionBits inAttribute) const { return (fAttributes & inAttribute) != 0; }
    // Asks the list itself, so no separate flag can fall out of step. The AXExpanded attribute and
    // the adapter's AXEnabled both report this value.
    bool IsListVisible() const { return fList.IsVisible(); }
    OSStatus SetListVisible(bool inVisible);
    WindowRef GetDisclosureListWindow() const { return fList.GetWindow(); }
    ControlRef GetDataBrowserView() const { return fList.GetDBView(); }
    // Hands out the member itself, not a copy: changes made through the reference act on this box,
    // and it is valid only as long as the box lives.
    TControlText& GetTextObject() { return fEditableText; }

    // The list's reports (ComboBoxKeys.cpp).
    OSStatus ItemSelected(KyStringRef inString, KyIndex inIndex);
    OSStatus ItemChosen(KyStringRef inString);
    /// Return, enter and the accessibility confirm action.
    OSStatus ConfirmText();
    /// Makes the list's accessibility adapter, once.
    void SetupAccessibilityForDisclosureList(WindowRef inListWindow);
    /// Takes the adapter off the list window before letting it go, as the window can outlive it.
    void ReleaseAdapter();

private:
    // The zero value is the starting state of fSelectionMatch, so a new box claims no match
    // between its text and a list item.
    enum SelectionMatch {
        kSelectionMatchInvalid = 0,
        kSelectionMatchValid = 1
    };

    TComboBoxThemeData ThemeData(bool inWindowHasUserFocus = true);
    /// The view's port, current until the end of the scope; the current one stays when the view has none.
    GrafPtr PortOrCurrent() const;
    OSStatus InitializeCommon(KyStringRef inText, KyArrayRef inList);
    void SyncTextBounds();
    void ToggleList();
    OSStatus HandleFocus(ControlPartCode inPart);
    OSStatus HandleActivate(bool inActive);
    OSStatus GetListWidthHeight(UInt32* outWidth, UInt32* outHeight);
    OSStatus SetListWidthHeight(const UInt32* inWidth, const UInt32* inHeight);
    OSStatus SetListData(OSType inTag, Size inSize, const void* inData);
    OSStatus GetListData(OSType inTag, Size inSize, Size* outSize, void* outBuffer);
    /// The list's string array, or an error for a value that is not one.
    static OSStatus DecodeComboList(PxArchiveRef inArchive, Ref<KyArrayRef>& outList);

    // Keys, completion and the list (ComboBoxKeys.cpp).
    OSStatus HandleKeyboardEvent(EventHandlerCallRef inCallRef, EventRef inEvent);
    OSStatus HandleNavigationCharCode(UInt32 inCharCode, UInt32 inModifiers);
    void SetTimerFireDelay(EventTimerInterval inInterval);
    // Static because an event loop timer calls a plain function; any object it needs has to come
    // through inUserData.
    static void PxComboBoxTimerProc(EventLoopTimerRef inTimer, void* inUserData);
    void UpdateListSelectionToReflectTextField();
    OSStatus DisplayList();
    OSStatus HideList();
    OSStatus LayoutList();
    OSStatus HandleMouseWheelScrollEvent(EventRef inEvent);
    OSStatus HandleMouseDownWithVisibleList(EventRef inEvent);
    void InstallListDisplayHandler(WindowRef inWindow);
    // Selects from offset 0 to kTextEnd, so the caller needs no text length.
    OSStatus SelectWholeText() { return fEditableText.SetSelection(0, kTextEnd); }

    // Accessibility (ComboBoxAccessibility.cpp).
    PxObjectRef GetTextAXObject();
    static OSStatus PxComboBoxTextFieldEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
    // Returning eventNotHandledErr passes a request on to the text's own handlers; another result
    // ends it here.
    OSStatus HandleTextFieldEvent(EventHandlerCallRef inCallRef, EventRef inEvent);
    OSStatus GetTextFieldAttribute(UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent);
    OSStatus GetButtonAttribute(KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent);
    AXUIElementRef CreateElement(PxObjectRef inObject, UInt64 inIdentifier) const;

    static OSStatus PxComboBoxEventHandlerProc(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);

    ControlFontStyleRec fStyle {};
    // Declared before fList, so it is constructed first and destroyed last; fList may not outlast
    // it.
    TControlText fEditableText;
    TComboBoxList fList;
    UInt32 fNumItems = kComboBoxListDefaultNumItems;
    UInt32 fAttributes = kPxComboBoxStandardAttributes;
    SelectionMatch fSelectionMatch = kSelectionMatchInvalid;
    // Starts true, so a list that has not been shown yet counts as needing layout.
    bool fListRequiresLayout = true;
    Point fListDimensions {};
    EventLoopTimerRef fTimer = nullptr;
    EventHandlerRef fListDisplayHandler = nullptr;
    // Filled by GetTextAXObject on first use. While it is null, no accessibility handler has been
    // installed on the text.
    PxObjectRef fTextAXObject = nullptr;
    // The handler carries this box as its user data, so it must not be left installed once the box
    // is gone.
    EventHandlerRef fTextAXHandler = nullptr;
    // Owned by the box and null while there is no adapter. The adapter points back to the box
    // without retaining it, so ReleaseAdapter is the way to drop it: it also removes the handler
    // that refers to the adapter.
    PxObjectRef fAdapter = nullptr;
};
