// The keyword editor: a framed line in which recognised words become atom views in rows, with one text entry that
// moves to wherever the insertion point lies between them. Its position counts gaps and atoms alike: place 2k is the
// gap in front of atom k, place 2k + 1 is atom k itself.
#pragma once

#include "Controls/Definitions/Text/ComboBoxList.h"
#include "Controls/Definitions/Text/UnicodeTextObject.h"

#include <Plexa/EventTimers.h>
#include <Plexa/Private/KeywordEditorPrivate.h>

#include <vector>

class PxKeywordEditor : public PxView {
public:
    static KyStringRef GetClassID();

    explicit PxKeywordEditor(PxObjectRef inRef);
    ~PxKeywordEditor() override;

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus SetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindKeywordEditor }; }
    UInt32 GetBehaviors() override;
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    bool LayoutChildrenSelf() override;
    void BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&) override { SyncBounds(); }
    void ActivationChangedSelf() override;
    void VisibilityChangedSelf() override { fUnicodeText.SetVisibility(IsVisible()); }
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override;
    void HandleEditCommandSelf(ControlDefProcMessage inMessage) override;
    virtual void DisplayDebugInfo() { fUnicodeText.DisplayDebugInfo(); }

    KyMutableArrayRef GetAtomList();
    OSStatus AddAtoms(KyArrayRef inAtoms);
    SInt32 GetLocation() const { return fSelection.location; }
    TControlText& GetTextObject() { return fUnicodeText; }

private:
    /// Each step between atoms passes one gap and one atom.
    static constexpr SInt32 kPlacesPerAtom = 2;

    // The atoms and the text entry's place among them (KeywordEditor.cpp).
    OSStatus AppendAtomInField(ControlRef inAtom, bool inForceLayout);
    OSStatus InsertAtomInField(ControlRef inAtom, KyIndex inIndex, bool inForceLayout);
    OSStatus ReleaseAtomFromField(ControlRef inAtom);
    void WatchAtom(ControlRef inAtom);
    void UnwatchAtom(ControlRef inAtom);
    void Relayout();
    void AdjustTextField();
    void SyncBounds() { AdjustTextField(); }
    Rect GetFrameMetrics() const;
    Rect CalcFrameBounds() const;
    Rect CalcTotalBounds() const;
    bool GetTextPositionAndMetrics(Rect* outRect);
    /// Gives the text, when it has no gap, the one in front of the first atom after the point.
    void PlaceTextBefore(const PxPoint& inWhere);
    bool IsTextFocused() const { return fSelection.length == 0 && fSelection.location % 2 == 0; }
    SInt32 MinTextLocation() const { return 0; }
    SInt32 MaxTextLocation();
    bool HasFocus() { return GetFocusPartSelf() != kControlNoPart; }
    KyIndex AtomCount();
    PxRect AtomFrame(KyIndex inIndex);
    static OSStatus AtomHitHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);

    // Typing and completion (KeywordEditorTyping.cpp).
    static OSStatus ClassEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
    static void ClassTimerProc(EventLoopTimerRef inTimer, void* inUserData);
    OSStatus HandleKeyboardEvent(EventHandlerCallRef inCallRef, EventRef inEvent);
    OSStatus HandleNavigationCharCode(UInt32 inCharCode, UInt32 inModifiers);
    OSStatus HandleNavigateTextField(UInt32 inCharCode, UInt32 inModifiers);
    OSStatus HandleTextInputEvent(EventHandlerCallRef inCallRef, EventRef inEvent);
    OSStatus HandleTextDataListEvent(EventRef inEvent);
    OSStatus ConfirmText();
    ControlRef CreateAtomWithSelection(KyStringRef inString, bool inFromList);
    /// Inserts an atom that the editor was handed with the text in front of it, and steps the text past it.
    OSStatus PlaceNewAtom(ControlRef inAtom, KyIndex inIndex);
    KyArrayRef CreateSearchResultsForPrefix(KyStringRef inPrefix);
    OSStatus ItemSelected(KyStringRef inString);
    OSStatus ItemChosen(KyStringRef inString);
    OSStatus DisplayList();
    OSStatus HideList();
    OSStatus LayoutList();
    Point GetListGlobalPosition();
    OSStatus UpdateListSelectionToReflectTextField();
    void SetTimerFireDelay(EventTimerInterval inDelay);
    void TimerProc();
    void ClearText();
    void MoveLocation(SInt32 inPlaces);

    /// The hit handler that the editor keeps on each atom it holds, so that it can take it off again.
    struct WatchedAtom {
        ControlRef atom;
        EventHandlerRef handler;
    };

    TControlText fUnicodeText;
    Rect fLastRect {};
    EventLoopTimerRef fTimer = nullptr;
    EventHandlerRef fHandler = nullptr;
    KyMutableArrayRef fAtomList = nullptr;
    KyRange fSelection { 0, 0 };
    TTextDataList fList;
    bool fTextFocus = true;
    std::vector<WatchedAtom> fAtomHandlers;
};
