// The little arrows: one theme button whose upper half is the upper arrow and whose lower half the lower arrow.

#include "Controls/Definitions/General/PxFocusableView.h"
#include "Controls/Definitions/Indicators/IndicatorSupport.h"
#include "Support/CallGuard.h"

#include <Plexa/KeyCodes.h>
#include <Plexa/LittleArrows.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/ThemeButtons.h>

namespace {

// Draws one theme button as two arrows and turns a hit, an arrow key or an accessibility press
// into the part code of one half. GetButtonInfo describes the button from the control's size,
// value, focus and hilite; drawing, hit testing and the structure shape all start from that
// description, so they agree on where the button lies. Keys and accessibility presses go through
// SimulateClick and don't change the value themselves. To accessibility clients the control is a
// parent element with two child elements, and the overrides answer for the children and leave the
// rest to PxView. The increment is set at creation, from an archive or through its data tag.
constexpr ArchiveKey<SInt32> kIncrementKey { "PxIncrement", PX_KEY_LABELS("PxLittleArrows", "Increment") };

constexpr EventParamName kEventParamIncrement = 'incr';
// GetBehaviors returns this as its whole answer without merging in the base class's flags, so a
// behaviour the control needs has to be listed here.
constexpr UInt32 kLittleArrowsBehaviors = kControlSupportsCalcBestRect | kControlInvertsUpDownMeaning;
// The two arrows share a single focus part. The constructor and SetFocusPartSelf must name the
// same one, or accessibility and keyboard focus would disagree.
constexpr ControlPartCode kFocusPart = 10;
constexpr ThemeDrawState kLowerHalfPressed = 0x20000000;

// The order matters: the whole control must come first to get identifier 0, which leaves 1 for the
// upper arrow and 2 for the lower.
enum Element : UInt64 {
    kArrowsElement,
    kUpperArrowElement,
    kLowerArrowElement
};

// Everything except the upper arrow maps to the down part, even the control's own identifier, so
// callers must check IsArrow first, as PerformAccessibleActionSelf does.
ControlPartCode PartOfElement(UInt64 inIdentifier)
{
    return inIdentifier == kUpperArrowElement ? kControlLittleArrowsUpPart : kControlLittleArrowsDownPart;
}

bool IsArrow(UInt64 inIdentifier)
{
    return inIdentifier == kUpperArrowElement || inIdentifier == kLowerArrowElement;
}

class PxLittleArrows : public PxFocusableView {
public:
    explicit PxLittleArrows(PxObjectRef inRef);
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxLittleArrows, PxView>(KYSTR("orvel.PxLittleArrows"), "PxLittleArrows");
    }

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindLittleArrows }; }
    UInt32 GetBehaviors() override { return kLittleArrowsBehaviors; }
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool IsSizeAllowedSelf(ControlSize inSize) override { return IsNormalSmallOrMini(inSize); }
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override
    {
        return SetFocusPartSimple(
            inDesired, inFocusEverything, false, kFocusPart, kControlStructureMetaPart, outActual);
    }
    bool AcceptTextInputSelf(UniChar inChar, UInt32 inModifiers, EventRef inEvent) override;

    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent) override;
    OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    OSStatus GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus CopyAccessibleActionDescriptionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription) override;
    OSStatus PerformAccessibleActionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued) override;

private:
    ThemeButtonKind GetThemeButtonKind() const
    {
        return ForSize(GetSizeInternal(), kThemeIncDecButton, kThemeIncDecButtonSmall, kThemeIncDecButtonMini);
    }
    PxThemeButtonDrawInfo GetButtonInfo();
    PxRect GetBackgroundBounds();

    // Encode leaves the value 1 out of archives, so this starting value and the default given
    // there have to stay equal.
    SInt32 fIncrement = 1;
};

PxLittleArrows::PxLittleArrows(PxObjectRef inRef)
    : PxFocusableView(inRef)
{
    // Hilite is included because the pressed half is drawn from it.
    ChangeAutoInvalidateFlags(kOnActivation | kOnHilite | kOnEnabling, 0);
    SetAccessibilityFocusPart(kFocusPart);
}

OSStatus PxLittleArrows::Initialize(EventRef inEvent)
{
    PX_TRY(PxView::Initialize(inEvent), "PxLittleArrows_CantInitializeSuper");
    SetArchivingIgnored(false);
    // Read as typeUInt32 because CreateLittleArrowsControl sends it under that type; the two must
    // match. The bits pass through unchanged, so an increment of -1 travels as 4294967295 and is
    // -1 again in the signed field.
    ReadParam(inEvent, kEventParamIncrement, typeUInt32, fIncrement);
    return noErr;
}

OSStatus PxLittleArrows::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxLittleArrows_CantInitializePxView");
    SetArchivingIgnored(false);
    return ArchiveReader(inArchive).Get(kIncrementKey, fIncrement).Status();
}

OSStatus PxLittleArrows::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxLittleArrows_CantEncodeSuperClass");
    return ArchiveWriter(inArchive).PutUnless(kIncrementKey, fIncrement, 1).Status();
}

void PxLittleArrows::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        // The inner braces end the section before the base class writes its own properties.
        const PxDebugLog::Section section(ioLog, "PxLittleArrows");
        // The format expects a long, and a variadic call does not convert to it, so the value is
        // widened explicitly.
        ioLog.WriteProperty("Increment", "%ld", long { fIncrement });
    }
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxLittleArrows::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    if (inTag != kControlLittleArrowsIncrementValueTag)
        return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
    return AnswerData(fIncrement, inSize, outSize, outBuffer);
}

OSStatus PxLittleArrows::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    if (inTag != kControlLittleArrowsIncrementValueTag)
        return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    // A call without data succeeds and leaves the increment as it was.
    return inData != nullptr ? TakeData(fIncrement, inSize, inData) : OSStatus { noErr };
}

bool PxLittleArrows::GetOptimalSizeSelf(PxSize* outSize, float*)
{
    const ControlSize size = GetSizeInternal();
    const ThemeMetric heightMetric = ForSize(
        size, kThemeMetricLittleArrowsHeight, kThemeMetricLittleArrowsSmallHeight, kThemeMetricLittleArrowsMiniHeight);
    const ThemeMetric widthMetric = ForSize(
        size, kThemeMetricLittleArrowsWidth, kThemeMetricLittleArrowsSmallWidth, kThemeMetricLittleArrowsMiniWidth);
    *outSize = {};
    // Both metrics are needed. If the height fails the width is not asked for, and the caller gets
    // false with the size still at the zeros stored above.
    SInt32 height = 0, width = 0;
    if (PX_VERIFY(GetThemeMetric(heightMetric, &height), "CantGetThemeMeric") != noErr
        || PX_VERIFY(GetThemeMetric(widthMetric, &width), "CantGetThemeMeric") != noErr)
        return false;
    *outSize = { float(width), float(height) };
    return true;
}

// Builds the description afresh from the current state on every call, so nothing has to be kept in
// step when the value, focus or hilite changes.
PxThemeButtonDrawInfo PxLittleArrows::GetButtonInfo()
{
    PxThemeButtonDrawInfo info {};
    info.kind = GetThemeButtonKind();
    info.value = static_cast<ThemeButtonValue>(GetValue());
    SetBits(info.adornment, kThemeAdornmentFocus, GetFocusPartSelf() != kControlNoPart);
    // The state is asked for the upper arrow only. A pressed lower arrow is reported by the extra
    // bit on the next line, taken from the raw hilite.
    info.state = GetThemeDrawState(kControlLittleArrowsUpPart);
    SetBits(info.state, kLowerHalfPressed, GetRawHilite() == kControlLittleArrowsDownPart);
    return info;
}

PxRect PxLittleArrows::GetBackgroundBounds()
{
    const PxRect bounds = GetBounds();
    const PxThemeButtonDrawInfo info = GetButtonInfo();
    // Starts as the full bounds, which remain the answer if the theme call fails without writing a
    // result.
    PxRect area = bounds;
    PX_VERIFY(PxThemeGetButtonBackgroundBounds(&bounds, &info, &area));
    return area;
}

ControlPartCode PxLittleArrows::GetPartHitSelf(const PxPoint& inPoint)
{
    // With equal minimum and maximum there is nothing to step through, so no point hits an arrow.
    // GetAccessibleChildAtPointSelf relies on this method and then finds no child either.
    if (GetMinimum() == GetMaximum() || !DwRectContainsPoint(GetBounds(), inPoint))
        return kControlNoPart;
    // The split is the middle of the drawn background, not of the control's bounds, as the theme
    // may place the button off centre. With a background from y 2 to y 22 the middle is 12: a
    // point at 11.5 is the upper arrow, and one at exactly 12 is the lower.
    return inPoint.y < DwRectGetMidY(GetBackgroundBounds()) ? kControlLittleArrowsUpPart : kControlLittleArrowsDownPart;
}

OSStatus PxLittleArrows::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart != kControlStructureMetaPart)
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    // The structure is the area of the button's background, not the whole bounds. SetFocusPartSelf
    // names this same part.
    return AnswerButtonBackground(
        GetBounds(), GetButtonInfo(), "GetPartRegionOrShapeSelf_CantGetBackgroundBounds", ioRegion, outShape);
}

void PxLittleArrows::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    const PxThemeButtonDrawInfo info = GetButtonInfo();
    const PxRect background = GetBackgroundBounds();
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, "CantCreateContext");
    // Erasing uses the derived background area, but the theme call below gets the plain bounds,
    // the same input that area was computed from. Passing the background there would apply the
    // theme's offsets twice.
    EraseBehindPortBasedView(*this, background);
    const PxRect bounds = GetBounds();
    PX_VERIFY(PxThemeDrawButton(&bounds, &info, context, kPxThemeOrientationNormal, nullptr));
}

bool PxLittleArrows::AcceptTextInputSelf(UniChar inChar, UInt32, EventRef)
{
    // Other characters are reported as not taken, so a caller can offer them elsewhere.
    if (inChar != kUpArrowCharCode && inChar != kDownArrowCharCode)
        return false;
    const ControlPartCode part = inChar == kUpArrowCharCode ? kControlLittleArrowsUpPart : kControlLittleArrowsDownPart;
    // The key counts as taken only if the simulated click succeeds.
    return SimulateClick(part, 0, nullptr) == noErr;
}

// Accessibility: an incrementor with the two arrows as buttons.

KyStringRef PxLittleArrows::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    if (inIdentifier == kArrowsElement)
        return KYSTR("AXIncrementor");
    return IsArrow(inIdentifier) ? KYSTR("AXButton") : PxView::GetAccessibleRoleSelf(inIdentifier);
}

OSStatus PxLittleArrows::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    // The arrows have no children of their own; only the control's element lists any, the upper
    // arrow before the lower.
    if (inIdentifier != kArrowsElement)
        return eventNotHandledErr;
    for (const UInt64 arrow : { kUpperArrowElement, kLowerArrowElement }) {
        Ref<AXUIElementRef> element;
        PX_TRY(CreatePartElement(*this, arrow, element.Out()), "CantCreateChild");
        AppendOrThrow(ioChildren, element);
    }
    return noErr;
}

OSStatus PxLittleArrows::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    if (!IsArrow(inIdentifier))
        return PxView::GetAccessibleParentSelf(inIdentifier, outParent);
    // An arrow's parent is the control's own element. The base class is asked only about the other
    // identifiers.
    return PX_VERIFY(CreatePartElement(*this, kArrowsElement, outParent), "CantCreateAccessibleObject");
}

OSStatus PxLittleArrows::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    if (inIdentifier != kArrowsElement)
        return eventNotHandledErr;
    *outChild = nullptr;
    PxPoint where {};
    // Hit testing works in the view's coordinates, so the global point has to be converted before
    // GetPartHitSelf sees it.
    PX_PROPAGATE(GlobalToLocalPoint(inGlobalPoint, &where));
    switch (GetPartHitSelf(where)) {
    case kControlLittleArrowsUpPart: return CreatePartElement(*this, kUpperArrowElement, outChild);
    case kControlLittleArrowsDownPart: return CreatePartElement(*this, kLowerArrowElement, outChild);
    // No arrow at the point is a success with a null child, not an error.
    default: return noErr;
    }
}

OSStatus PxLittleArrows::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    if (IsArrow(inIdentifier))
        return AppendPartAttributeNames(*this, inIdentifier, ioNames);
    return PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames);
}

OSStatus PxLittleArrows::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    // Both tests are needed: an arrow's attributes outside the part set still go to the base
    // class, as does everything about the control itself.
    if (!IsArrow(inIdentifier) || !IsPartAttribute(inAttributeID))
        return PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
    // Each arrow gets half of the background, cut at the same middle that GetPartHitSelf uses. A
    // background at y 2 with height 20 gives the upper arrow y 2 and the lower y 12, each 10 high.
    // The height must be halved first, because the lower arrow is moved by the halved value.
    PxRect arrow = GetBackgroundBounds();
    arrow.size.height /= 2;
    if (inIdentifier == kLowerArrowElement)
        arrow.origin.y += arrow.size.height;
    return AnswerPartAttribute(*this, inName, inAttributeID, arrow, ioEvent);
}

OSStatus PxLittleArrows::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    // The part attributes that GetNamedAccessibleAttributeSelf answers for an arrow are read-only.
    if (!IsArrow(inIdentifier) || !IsPartAttribute(inAttributeID))
        return PxView::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
    *outSettable = false;
    return noErr;
}

OSStatus PxLittleArrows::GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    if (IsArrow(inIdentifier))
        return AppendPressAction(*this, inIdentifier, ioNames);
    return PxView::GetAllAccessibleActionNamesSelf(inIdentifier, ioNames);
}

OSStatus PxLittleArrows::CopyAccessibleActionDescriptionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription)
{
    if (IsArrow(inIdentifier) && inActionID == kAXActionPress)
        return CopyPressDescription(outDescription);
    return PxView::CopyAccessibleActionDescriptionSelf(inIdentifier, inName, inActionID, outDescription);
}

/// A press runs from the main queue, not inside the client's request.
OSStatus PxLittleArrows::PerformAccessibleActionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued)
{
    if (!IsArrow(inIdentifier) || inActionID != kAXActionPress)
        return PxView::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
    // The call with inQueued false is put off with this status, and only one with inQueued true
    // gets as far as the click.
    if (!inQueued)
        return eventDeferAccessibilityEventErr;
    // The click's own status is dropped, so a queued press reports success either way, unlike a
    // key press.
    SimulateClick(PartOfElement(inIdentifier), 0, nullptr);
    return noErr;
}

}

PX_BUILT_IN_CLASS(_PxLittleArrowsRegisterClass, PxLittleArrows)

OSStatus CreateLittleArrowsControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue, SInt32 inMinimum,
    SInt32 inMaximum, SInt32 inIncrement, ControlRef* outControl)
try {
    // The settings travel as event parameters. The increment uses this class's own parameter name,
    // which Initialize reads back.
    return ControlBuilder(inWindow, inBounds, "CantBuildEvent", "CantSetParameter")
        .With(kEventParamControlValue, typeSInt32, inValue)
        .With(kEventParamControlMinimum, typeSInt32, inMinimum)
        .With(kEventParamControlMaximum, typeSInt32, inMaximum)
        .With(kEventParamIncrement, typeUInt32, inIncrement)
        .Create(PxLittleArrows::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
