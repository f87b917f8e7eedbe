// The atom view: one token of the keyword editor, its text plain or, when qualified, in a pale blue bubble that
// deepens while the mouse is over it.

#include "Controls/Definitions/StandardControl.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Support/CallGuard.h"

#include <Platform/KyDictionary.h>
#include <Plexa/Private/AtomViewPrivate.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/PxObject.h>

#include <numbers>

namespace {

// Measures, draws and tracks a token described by a dictionary. _PxAtomViewCreate passes the
// dictionary in the construct event; Initialize retains it and sizes the view from it, so the data
// must be stored before the size is asked for. Measuring and DrawSelf both look up the text and
// the qualified flag in that dictionary and share one text layout. DrawSelf also makes the
// tracking area when there is none yet, and its enter and exit calls switch fTracked and redraw
// the view.
constexpr ControlPartCode kBubblePart = 100;
constexpr float kBubbleHeight = 16;
constexpr float kEndCapWidth = 15;
// Two radii make 15, so on a bubble 16 high a straight piece of 1 remains at each side.
constexpr float kBubbleRadius = 7.5f;
constexpr UInt32 kAtomBehaviors = 0x334;

struct Colour {
    float red, green, blue, alpha;
};

constexpr Colour kTrackedFill { 0.7098f, 0.8255f, 0.9725f, 1 };
constexpr Colour kPlainFill { 0.8706f, 0.9059f, 0.9725f, 1 };
constexpr Colour kOutline { 0.6431f, 0.7412f, 0.9255f, 1 };

const KyStringRef kDescriptionKey = KYSTR("DescriptionString");
const KyStringRef kQualifiedKey = KYSTR("Qualified");

/// Centred on one line in the system font.
PxThemeTextInfo AtomTextInfo()
{
    // Used for measuring as well as drawing, so the size worked out for the view fits the text
    // that is drawn.
    PxThemeTextInfo info {};
    info.state = kThemeStateActive;
    info.fontID = kThemeSystemFont;
    info.horizontalFlushness = kPxThemeTextHorizontalFlushCenter;
    info.verticalFlushness = kPxThemeTextVerticalFlushCenter;
    info.truncationMaxLines = 1;
    return info;
}

/// A rectangle whose corners are quarter circles.
void AddBubblePath(DwContextRef inContext, const PxRect& inBounds)
{
    constexpr float kQuarter = std::numbers::pi_v<float> / 2;
    const float left = DwRectGetMinX(inBounds), top = DwRectGetMinY(inBounds);
    const float right = DwRectGetMaxX(inBounds), bottom = DwRectGetMaxY(inBounds);
    const float r = kBubbleRadius;
    DwContextBeginPath(inContext);
    DwContextMoveToPoint(inContext, left + r, top);
    // The first arc goes from the top edge to the right edge, and the others follow in the same
    // direction. Each arc is joined to the point before it by a straight line, which gives the
    // sides without separate calls.
    DwContextAddArc(inContext, right - r, top + r, r, -kQuarter, 0, false);
    DwContextAddArc(inContext, right - r, bottom - r, r, 0, kQuarter, false);
    DwContextAddArc(inContext, left + r, bottom - r, r, kQuarter, 2 * kQuarter, false);
    DwContextAddArc(inContext, left + r, top + r, r, 2 * kQuarter, 3 * kQuarter, false);
    // The last arc ends at left + r on the top edge, where the path began.
    DwContextClosePath(inContext);
}

void SetFill(DwContextRef inContext, const Colour& inColor)
{
    DwContextSetRGBFillColor(inContext, inColor.red, inColor.green, inColor.blue, inColor.alpha);
}

// The dictionary is stored once, at initialization, and its values are looked up at each use, so
// no copies of them have to be kept in step.
class PxAtomView : public PxView {
public:
    using PxView::PxView;
    ~PxAtomView() override
    {
        // A view that was never drawn has no tracking area to remove.
        if (fTrackingArea != nullptr)
            RemoveTrackingArea(fTrackingArea);
    }
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxAtomView, PxView>(KYSTR("orvel.PxAtomView"), "PxAtomView");
    }

    // Null when the view was made without data.
    KyDictionaryRef GetDataDictionary() const { return fData; }

    OSStatus Initialize(EventRef inEvent) override
    {
        const OSStatus status = PxView::Initialize(inEvent);
        PX_TRY(status, "CantInitBaseClass");
        // The data is optional; without it fData stays null.
        if (const auto data = GetParam<KyDictionaryRef>(inEvent, kEventParamAtomData))
            fData = Retained(*data);
        PxSize size {};
        GetOptimalSizeSelf(&size, nullptr);
        SetBoundsSize(size.width, size.height);
        return status;
    }
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindAtomView }; }
    UInt32 GetBehaviors() override { return PxView::GetBehaviors() | kAtomBehaviors; }
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override
    {
        return PartIfInBounds(*this, inPoint, kBubblePart);
    }
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override
    {
        float baseline = 0;
        PxSize size = GetDescriptiveStringSize(&baseline);
        // A qualified atom has a fixed height and room for both end caps: text 40 wide gives a
        // view of 70 by 16. A plain atom keeps the size of its text.
        if (IsQualified()) {
            size.height = kBubbleHeight;
            size.width += 2 * kEndCapWidth;
        }
        StoreIfWanted(outSize, size);
        StoreIfWanted(outBaseline, baseline);
        return true;
    }
    void ActivationChangedSelf() override { SuspendTrackingWhileInactive(); }
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool TrackingAreaEnteredSelf(PxViewTrackingAreaRef inArea) override { return SetTracked(inArea, true); }
    bool TrackingAreaExitedSelf(PxViewTrackingAreaRef inArea) override { return SetTracked(inArea, false); }

private:
    KyStringRef GetDescriptiveString() const { return DictionaryValue<KyStringRef>(fData, kDescriptionKey); }
    bool IsQualified() const
    {
        // A missing flag counts as not qualified.
        const auto qualified = DictionaryValue<KyBooleanRef>(fData, kQualifiedKey);
        return qualified != nullptr && KyBooleanGetValue(qualified);
    }
    PxSize GetDescriptiveStringSize(float* outBaseline) const
    {
        *outBaseline = 0;
        const KyStringRef description = GetDescriptiveString();
        // Without a description the size is empty and the baseline stays 0.
        PX_REQUIRE(description != nullptr, "NoString", PxSize {});
        PxThemeTextInfo info = AtomTextInfo();
        PxSize size {};
        PX_VERIFY(PxThemeGetTextDimensions(description, 0, &info, &size.width, &size.height, outBaseline));
        return size;
    }
    /// The tracking area's updates are suspended once for as long as the view is inactive, also when the area is
    /// made while it already is.
    void SuspendTrackingWhileInactive()
    {
        // Without an area there is nothing to suspend, so the activation calls that come before
        // the first drawing change nothing.
        const bool suspend = fTrackingArea != nullptr && !IsActive();
        // Acting only on a change keeps the disabling and enabling calls in pairs. An area made in
        // an inactive view is disabled once, further calls return here, and activation enables it
        // once.
        if (suspend == fTrackingSuspended)
            return;
        fTrackingSuspended = suspend;
        if (suspend)
            DisableTrackingAreaUpdates();
        else
            EnableTrackingAreaUpdates();
    }
    bool SetTracked(PxViewTrackingAreaRef inArea, bool inTracked)
    {
        PX_CHECK(inArea == fTrackingArea);
        fTracked = inTracked;
        RedrawView(*this);
        return true;
    }

    Ref<KyDictionaryRef> fData;
    PxViewTrackingAreaRef fTrackingArea = nullptr;
    bool fTracked = false;
    bool fTrackingSuspended = false;
};

void PxAtomView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    PxRect bounds = GetBounds();
    // The atom is drawn 16 high at the top of its bounds, whatever the view's height.
    bounds.size.height = kBubbleHeight;
    StSaveColorPenState saved;
    // Without compositing the view has to set up and erase its own background before it draws the
    // token.
    if (!IsCompositingEnabled()) {
        SetUpControlBackground(GetControlRef(), kViewDrawingDepth, true);
        const Rect area = ToSkRect(bounds);
        EraseRect(&area);
        saved.Normalize();
    }
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE_AS(context.Get() != nullptr, "context != NULL", "Draw_NoContext");
    PxRect textArea = bounds;
    if (IsQualified()) {
        AddBubblePath(context, bounds);
        SetFill(context, fTracked ? kTrackedFill : kPlainFill);
        DwContextFillPath(context);
        // Filling uses up the current path, so it is built again for the outline.
        AddBubblePath(context, bounds);
        DwContextSetRGBStrokeColor(context, kOutline.red, kOutline.green, kOutline.blue, kOutline.alpha);
        DwContextStrokePath(context);
        // Takes off the 15 at each end that GetOptimalSizeSelf added: a view 70 wide leaves 40 for
        // the text.
        textArea = DwRectInset(bounds, kEndCapWidth, 0);
        // Replaces the pale fill, which would otherwise still be the context's fill colour when
        // the text is drawn.
        DwContextSetRGBFillColor(context, 0, 0, 0, 1);
    }
    const KyStringRef description = GetDescriptiveString();
    PX_REQUIRE_AS(description != nullptr, "description != NULL", "NoString");
    PxThemeTextInfo info = AtomTextInfo();
    PX_VERIFY(PxThemeDrawTextBox(description, &textArea, &info, context, kPxThemeOrientationNormal));
    // Made only once, by the first drawing that has a context and a description.
    if (fTrackingArea == nullptr) {
        PX_VERIFY(AddTrackingArea(bounds, 0, &fTrackingArea));
        // The view may already be inactive, and no activation change would then come to suspend
        // the new area.
        SuspendTrackingWhileInactive();
    }
}

}

PX_BUILT_IN_CLASS(_PxAtomViewRegisterClass, PxAtomView)

OSStatus _PxAtomViewCreate(KyDictionaryRef inData, PxViewRef* outView)
try {
    PX_REQUIRE(outView != nullptr, "InvalidParam", OSStatus { paramErr });
    // The bounds can be empty because Initialize sets the size from the data.
    const Rect none {};
    Ref<EventRef> event;
    PX_TRY(CreateControlConstructEvent(nullptr, &none, nullptr, event.Out()), "CantCreateConstructEvent");
    // Null data is left out of the event instead of being sent as a null parameter.
    if (inData != nullptr)
        PX_PROPAGATE(SetParam(event, kEventParamAtomData, typeKyDictionaryRef, inData));
    return CreateObjectOfOwnClass(PxAtomView::GetClassID(), event, reinterpret_cast<PxObjectRef*>(outView));
}
PX_CATCH(memFullErr)

KyDictionaryRef _PxAtomViewGetDataDictionary(PxViewRef inView)
try {
    auto* const atomView = ViewCast<PxAtomView>(inView);
    // A view of another class gives null, just as an atom without data does.
    PX_REQUIRE(atomView != nullptr, "NoView", KyDictionaryRef {});
    return atomView->GetDataDictionary();
}
PX_CATCH(nullptr)
