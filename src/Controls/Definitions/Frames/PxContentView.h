// The view that holds a window's content, and draws its background.
#pragma once

#include "Controls/Source/PxViewInternal.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Platform/DwColor.h>

// Holds one fill at a time, named by a type tag, with the value for each kind in a field of its
// own. The public setters change tag and value together and pass through the private helpers,
// which update opacity, features and the server's colour. The overrides draw that fill, and keep
// the window's port on the view's frame.
class PxContentView : public PxView {
public:
    explicit PxContentView(PxObjectRef inRef);
    ~PxContentView() override;

    static KyStringRef GetClassID();
    static OSStatus Create(ControlRef* outControl);

    void SetNoFill();
    void SetColor(const RGBColor& inColor);
    void SetDwColor(DwColorRef inColor);
    void SetPixPat(PixPatHandle inPattern);
    void SetThemeBrush(ThemeBrush inBrush);
    // Does not invalidate, so a new phase shows at the next drawing.
    void SetPatternPhase(DwSize inPhase) { fPatternPhase = inPhase; }
    void SetOpaque(bool inOpaque);

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindContentView }; }
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    void InvalidateForSizeChangeSelf(const PxRect& inOldBounds, const PxRect& inNewBounds) override;
    void BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&) override { AdjustPortIfNecessary(); }
    void OwningWindowChangedSelf(WindowRef, WindowRef) override { AdjustPortIfNecessary(); }

private:
    // The values index the name table in `PrintDebugInfo`; a new kind needs a name there and a
    // case in `SetUpFill`.
    enum class FillType {
        kNone,
        kRGBColor,
        kDwColor,
        kPixPat,
        kThemeBrush
    };

    void ReleaseAnyPatternOrColor();
    void SetAutofillColor(const RGBColor& inColor);
    void FillChanged(bool inOpaque);
    void SetUpFill(DwContextRef inContext) const;
    void AdjustPortIfNecessary();

    FillType fFillType = FillType::kRGBColor;
    RGBColor fColor = kWhiteRGB;
    Ref<DwColorRef> fDwColor;
    Ref<DwPatternRef> fPattern;
    DwSize fPatternPhase {};
    ThemeBrush fThemeBrush = 0;
    // Starts in step with the opaque feature that the constructor sets.
    bool fIsOpaque = true;
    bool fDontMovePort = false;
};
