// The dual-icon text view: a one-line text field with an icon part at each end, the base of the search field. It
// fixes the order of drawing, hit testing, tracking and focus; a subclass gives the geometry, icons and drawing.
#pragma once

#include "Controls/Definitions/General/PxFocusableView.h"
#include "Controls/Definitions/Text/UnicodeTextObject.h"

#include <memory>

class PxDualIconTextView : public PxFocusableView {
public:
    enum IconBehavior {
        kMomentary = 0,  ///< The icon acts when the mouse is released over it.
        kDisplayMenu = 1 ///< The icon acts at mouse-down, to show a menu.
    };
    /// The canonical parts of the icons, whatever codes a subclass uses.
    static constexpr ControlPartCode kLeftIconPart = 150;
    static constexpr ControlPartCode kRightIconPart = 151;

    explicit PxDualIconTextView(PxObjectRef inRef);
    ~PxDualIconTextView() override;

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild) override;
    OSStatus GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild) override;
    UInt32 GetBehaviors() override;
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    OSStatus SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart) override;
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&) override { SyncBounds(); }
    void ActivationChangedSelf() override;
    void VisibilityChangedSelf() override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override;
    bool AcceptTextInputSelf(UniChar inChar, UInt32 inModifiers, EventRef inEvent) override;
    void HandleEditCommandSelf(ControlDefProcMessage inMessage) override;
    void SizeChangedSelf(ControlSize) override { SyncBounds(); }

    // What a subclass gives.
    virtual OSStatus HandleTextAccepted();
    virtual void TextFocus(bool) { }
    virtual bool HasLeftIcon() { return false; }
    virtual bool HasRightIcon() { return false; }
    virtual ControlPartCode GetLeftIconPart() { return kControlNoPart; }
    virtual ControlPartCode GetRightIconPart() { return kControlNoPart; }
    virtual IconBehavior GetLeftIconBehavior() { return kMomentary; }
    virtual IconBehavior GetRightIconBehavior() { return kMomentary; }
    virtual KyStringRef GetAccessibilityTitle() { return nullptr; }
    virtual KyStringRef GetAccessibilityLeftIconConvenienceAttributeName() { return nullptr; }
    virtual KyStringRef GetAccessibilityRightIconConvenienceAttributeName() { return nullptr; }
    virtual KyStringRef GetAccessibilityRole() { return KYSTR("AXTextField"); }
    virtual KyStringRef CopyAccessibilityRoleDescription();
    virtual void LeftIconPressed() { }
    virtual void RightIconPressed() { }
    virtual void GetTotalBounds(PxRect* outBounds) { *outBounds = GetBounds(); }
    virtual void GetViewFrameBounds(PxRect* outBounds) { *outBounds = GetBounds(); }
    virtual void GetLeftIconBounds(PxRect* outBounds) { *outBounds = {}; }
    virtual void GetRightIconBounds(PxRect* outBounds) { *outBounds = {}; }
    virtual void GetTextFieldBounds(PxRect* outBounds) = 0;
    virtual void DrawFrame(DwContextRef, ThemeDrawState) { }
    virtual void DrawLeftIcon(DwContextRef, ThemeDrawState) { }
    virtual void DrawRightIcon(DwContextRef, ThemeDrawState) { }
    virtual void DrawTextField(DwContextRef inContext, const PxRect& inLimitBounds);
    virtual void DrawAdornment(DwContextRef) { }

    // The legacy forms of the bounds: the enclosing integer rectangles.
    void GetTotalBounds(Rect* outBounds);
    void GetViewFrameBounds(Rect* outBounds);
    void GetLeftIconBounds(Rect* outBounds);
    void GetRightIconBounds(Rect* outBounds);
    void GetTextFieldBounds(Rect* outBounds);

    TControlText* GetTextObject() const { return fTextPtr.get(); }
    ControlPartCode RationalizeDualIconTextPart(ControlPartCode inPart);
    bool TextPartHasFocus() { return GetFocusPartSelf() == kControlEditTextPart; }
    bool HasFocus();
    bool IsEnabled() const { return ShouldAcceptInput(); }
    void SyncBounds();
    /// The text's accessibility object, which stands for the view; the adapter for the icons is made with it.
    PxObjectRef GetTextAXObject();

protected:
    OSStatus InitializeCommon(KyStringRef inText, const ControlFontStyleRec& inStyle);

private:
    static OSStatus ClassTextInputEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
    void RunIconTracking(bool inLeft, EventRef inEvent, ControlPartCode* outPart, OSStatus* outStatus);
    OSStatus SimulateIconHit(bool inLeft, ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart);
    ControlPartCode NextFocusPart(ControlFocusPart inDesired, bool inFocusEverything);
    Ref<AXUIElementRef> CreateTextElement();

    std::unique_ptr<TControlText> fTextPtr;
    PxObjectRef fAccessibility = nullptr;
    bool fLocked = false;
    Rect fLastRect {};
};
