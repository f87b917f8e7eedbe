// The Unicode edit text field: a theme edit-text frame, square or round, around one control text object, which keeps
// and edits the text. The field adds its rectangles and parts, focus, the lock, the search look with its cancel
// button, archiving, and the bridge to the text's accessibility object.

#include "Accessibility/AccessibilityInternal.h"
#include "Appearance/AppearanceCore/ThemeImageMap.h"
#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Controls/Definitions/StandardControl.h"
#include "Controls/Definitions/Text/UnicodeTextAccessibility.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Support/CallGuard.h"

#include <Platform/AXElement.h>
#include <Plexa/Accessibility.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/Windows.h>

namespace {

constexpr UInt32 kTextFieldBehaviors = 0x00800374;
constexpr UInt32 kFeatureNoFocusNotification = 0x40000000;
constexpr UInt32 kAllAutoInvalidation = 15;
constexpr ControlPartCode kCancelPart = 30;
constexpr UInt32 kSearchCancelFeature = 1;
constexpr SInt16 kCancelButtonRoom = 8;
constexpr float kSquareFrameInset = 1.0f;

constexpr ArchiveKey<KyStringRef> kTextKey { "PxTextString", PX_KEY_LABELS("PxTextField", "TextString") };
constexpr ArchiveKey<bool> kSingleLineKey { "PxSingleLine", PX_KEY_LABELS("PxTextField", "SingleLine") };
constexpr ArchiveKey<bool> kPasswordKey { "PxPassword", PX_KEY_LABELS("PxTextField", "Password") };

SInt16 Metric(ThemeMetric inMetric)
{
    return static_cast<SInt16>(MetricValue(inMetric));
}

Rect Grown(const Rect& inRect, const Rect& inBy)
{
    return { SInt16(inRect.top - inBy.top), SInt16(inRect.left - inBy.left), SInt16(inRect.bottom + inBy.bottom),
        SInt16(inRect.right + inBy.right) };
}

class PxTextField : public PxView {
public:
    explicit PxTextField(PxObjectRef inRef);
    ~PxTextField() override;
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxTextField, PxView>(KYSTR("orvel.PxTextField"), "PxTextField");
    }

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild) override;
    OSStatus GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild) override;
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindEditUnicodeText }; }
    UInt32 GetBehaviors() override { return PxView::GetBehaviors() | kTextFieldBehaviors; }
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&) override { SyncBounds(); }
    void ActivationChangedSelf() override;
    void VisibilityChangedSelf() override { fUnicodeText.SetVisibility(IsVisible()); }
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override;
    void HandleEditCommandSelf(ControlDefProcMessage inMessage) override;
    virtual void DisplayDebugInfo() { fUnicodeText.DisplayDebugInfo(); }

private:
    bool IsRound() const { return fRound; }
    bool IsSearch() const { return fRound && fSearchFeatures != 0; }
    bool HasCancelButton() const { return (fSearchFeatures & kSearchCancelFeature) != 0; }
    bool HasFocus() { return GetFocusPartSelf() != kControlNoPart; }

    OSStatus InitializeCommon(KyStringRef inText, const ControlFontStyleRec& inStyle, bool inPassword);
    Rect FrameMetrics() const;
    Rect FrameRect() const;
    Rect TextRect() const;
    Rect TotalRect() const;
    Rect ContentBackgroundRect() const { return IsRound() ? TextRect() : FrameRect(); }
    PxRect CancelImageRect(DwImageRef inImage = nullptr) const;
    void SyncBounds();
    void VariantChanged();
    OSStatus SetLocked(Size inSize, const void* inData);
    OSStatus SetRound(Size inSize, const void* inData);
    OSStatus SetSearchFeatures(Size inSize, const void* inData);
    OSStatus SetCancelShown(Size inSize, const void* inData);

    // The bridge to the text's accessibility object.
    PxObjectRef AccessibilityObject();
    static OSStatus AccessibilityHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
    OSStatus HandleAccessibilityEvent(EventHandlerCallRef inCallRef, EventRef inEvent);
    OSStatus GetFieldAttribute(UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent);
    OSStatus IsFieldAttributeSettable(UInt32 inAttributeID, EventRef ioEvent);

    TControlText fUnicodeText;
    PxObjectRef fAccessibilityObject = nullptr;
    EventHandlerRef fAccessibilityHandler = nullptr;
    Rect fLastRect {};
    SInt16 fVariant = 0;
    bool fLocked : 1 = false;
    bool fRound : 1 = false;
    bool fCancelSearch : 1 = false;
    UInt32 fSearchFeatures = 0;
};

PxTextField::PxTextField(PxObjectRef inRef)
    : PxView(inRef)
{
    ActivateInterface(kKeyboardFocus);
    ChangeAutoInvalidateFlags(kAllAutoInvalidation, 0);
    SetAccessibilityIgnored(true);
    ChangeFeatures(kFeatureNoFocusNotification, 0);
}

PxTextField::~PxTextField()
{
    if (fAccessibilityHandler != nullptr)
        RemoveEventHandler(fAccessibilityHandler);
    fUnicodeText.Dispose();
}

// Initialisation and archiving.

OSStatus PxTextField::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxView::Initialize(inEvent));
    const KyStringRef text = GetParamOrZero<KyStringRef>(inEvent, kEventParamText);
    ControlFontStyleRec style {};
    ReadParam(inEvent, kEventParamControlFontStyle, typeControlFontStyleRec, style);
    const bool password = GetParamOrZero<Boolean>(inEvent, kEventParamPasswordField) != 0;
    return InitializeCommon(text, style, password);
}

OSStatus PxTextField::InitializeCommon(KyStringRef inText, const ControlFontStyleRec& inStyle, bool inPassword)
{
    const Rect bounds = GetSkBounds();
    SetArchivingIgnored(false);
    PX_TRY(fUnicodeText.Init(
               this, bounds, inText, inStyle, inPassword ? UInt32 { kUnicodeTextObjOptionsPassword } : UInt32 { 0 }),
        "CantInitializeUnicodeTextObj");
    fLastRect = bounds;
    fUnicodeText.SetSyncBoundsProc([](PxView* inView) {
        auto* const field = dynamic_cast<PxTextField*>(inView);
        PX_REQUIRE(field != nullptr, nullptr);
        field->SyncBounds();
    });
    SyncBounds();
    return noErr;
}

OSStatus PxTextField::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxTextField_CantInitializePxView");
    Ref<KyStringRef> text;
    bool singleLine = false;
    bool password = false;
    ControlFontStyleRec style {};
    ArchiveReader reader(inArchive);
    reader.Get(kTextKey, text).Get(kSingleLineKey, singleLine).Get(kPasswordKey, password);
    GetFontStyle(reader, style, "PxTextField_CantDecodeFontStyle");
    PX_PROPAGATE(reader.Status());
    PX_TRY(InitializeCommon(text, style, password), "PxTextField_CantInitializeCommon");
    fUnicodeText.SetSingleLineControl(singleLine);
    return noErr;
}

OSStatus PxTextField::Encode(PxArchiveRef inArchive)
{
    const auto text = Adopted(fUnicodeText.CopyKyString());
    PX_TRY(PxView::Encode(inArchive), "PxTextField_CantEncodeSuperClass");
    Boolean singleLine = false;
    fUnicodeText.GetSingleLineControl(&singleLine);
    const bool password = fUnicodeText.IsPasswordField();
    ControlFontStyleRec style {};
    fUnicodeText.GetFontStyle(&style);
    ArchiveWriter writer(inArchive);
    // A password's text stays out of the archive: only that the field is one is kept.
    writer.PutIf(!password && !IsNullOrEmpty(text), kTextKey, text.Get())
        .PutIf(singleLine != 0, kSingleLineKey, true)
        .PutIf(password, kPasswordKey, true);
    PutFontStyle(writer, style, "PxTextField_CantEncodeFontStyleData");
    return writer.Status();
}

// Rectangles.

Rect PxTextField::FrameMetrics() const
{
    if (IsRound()) {
        return { Metric(kThemeMetricRoundTextFieldContentInsetTop), Metric(kThemeMetricRoundTextFieldContentInsetLeft),
            Metric(kThemeMetricRoundTextFieldContentInsetBottom), Metric(kThemeMetricRoundTextFieldContentInsetRight) };
    }
    const SInt16 inset = Metric(kThemeMetricEditTextWhitespace) + Metric(kThemeMetricEditTextFrameOutset);
    return { inset, inset, inset, inset };
}

Rect PxTextField::FrameRect() const
{
    const Rect bounds = GetSkBounds();
    const Rect metrics = FrameMetrics();
    const SInt16 contentHeight = Metric(kThemeMetricRoundTextFieldContentHeight);
    if (IsSearch()) {
        Rect frame = bounds;
        frame.bottom = SInt16(bounds.top + contentHeight + metrics.top + metrics.bottom);
        return frame;
    }
    if (IsRound()) {
        return { SInt16(bounds.top - metrics.top), SInt16(bounds.left - metrics.left),
            SInt16(bounds.top + contentHeight + metrics.bottom), SInt16(bounds.right + metrics.right) };
    }
    return Grown(bounds, metrics);
}

Rect PxTextField::TextRect() const
{
    Rect text = GetSkBounds();
    if (!IsRound())
        return text;
    if (IsSearch()) {
        const Rect metrics = FrameMetrics();
        text.left += metrics.left;
        text.right -= metrics.right;
        text.top += metrics.top;
    }
    text.bottom = SInt16(text.top + Metric(kThemeMetricRoundTextFieldContentHeight));
    if (IsSearch() && HasCancelButton())
        text.right -= kCancelButtonRoom;
    return text;
}

Rect PxTextField::TotalRect() const
{
    const SInt16 outset = Metric(kThemeMetricFocusRectOutset);
    return Grown(FrameRect(), { outset, outset, outset, outset });
}

PxRect PxTextField::CancelImageRect(DwImageRef inImage) const
{
    const DwSize size = inImage != nullptr ? SizeOfImage(inImage) : SizeOfThemeImage(kThemeImageControlRoundTextCancel);
    const Rect frame = FrameRect();
    return { { float(frame.right) - size.width, float(frame.top) }, { size.width, size.height } };
}

void PxTextField::SyncBounds()
{
    const Rect text = TextRect();
    if (EqualRect(&text, &fLastRect))
        return;
    fUnicodeText.SetBounds(text);
    fLastRect = text;
}

void PxTextField::VariantChanged()
{
    SyncBounds();
    if (IsCompositingEnabled())
        ReshapeStructure();
}

// Parts and tracking.

ControlPartCode PxTextField::GetPartHitSelf(const PxPoint& inPoint)
{
    const Rect text = TextRect();
    if (DwRectContainsPoint(ToPxRect(text), inPoint))
        return kControlEditTextPart;
    if (HasCancelButton() && DwRectContainsPoint(CancelImageRect(), inPoint))
        return kCancelPart;
    return kControlNoPart;
}

OSStatus PxTextField::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    PX_REQUIRE(outPart != NULL, nullptr, OSStatus { paramErr });
    const PxPoint where = GetParamOrZero<PxPoint>(inEvent, kEventParamMouseLocation);
    const ControlPartCode part = GetPartHitSelf(where);
    *outPart = part;
    if (part == kControlEditTextPart) {
        if (!fLocked)
            fUnicodeText.HandleTracking(ToSkPoint(where), EventModifiers {}, nullptr);
        return noErr;
    }
    if (part == kCancelPart)
        return PxView::TrackSelf(inEvent, outPart);
    return noErr;
}

OSStatus PxTextField::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart == kControlStructureMetaPart)
        return AnswerPartShape(ToPxRect(TotalRect()), ioRegion, outShape);
    if (inPart == kControlEditTextPart)
        return AnswerPartShape(ToPxRect(TextRect()), ioRegion, outShape);
    return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
}

bool PxTextField::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    SInt16 height = 0;
    SInt16 width = 0;
    SInt16 baseline = 0;
    fUnicodeText.GetTextRect(&height, &width, &baseline);
    PxSize size { float(width), float(height) };
    if (IsSearch()) {
        const Rect metrics = FrameMetrics();
        size.width = float(metrics.left + metrics.right + width);
        size.height = float(metrics.top + metrics.bottom + Metric(kThemeMetricRoundTextFieldContentHeight));
    }
    PX_CHECK(outSize != NULL);
    StoreIfWanted(outSize, size);
    StoreIfWanted(outBaseline, float(baseline));
    return true;
}

// Focus, activation and commands.

bool PxTextField::SetFocusPartSelf(ControlFocusPart inDesired, bool, ControlPartCode* outActual)
{
    PX_REQUIRE(outActual != NULL, nullptr, false);
    if (fLocked)
        return false;
    const ControlPartCode current = GetFocusPartSelf();
    ControlPartCode next = kControlNoPart;
    if (inDesired == kControlEditTextPart)
        next = kControlEditTextPart;
    else if (inDesired == kControlFocusNextPart || inDesired == kControlFocusPrevPart)
        next =
            current == kControlNoPart ? ControlPartCode { kControlEditTextPart } : ControlPartCode { kControlNoPart };
    if (next != current) {
        SetCachedFocusPart(next);
        fUnicodeText.HandleFocus(next == kControlEditTextPart);
        if (IsCompositingEnabled())
            Invalidate();
        else
            Draw1Control(GetControlRef());
    }
    *outActual = next;
    return true;
}

void PxTextField::ActivationChangedSelf()
{
    if (IsCompositingEnabled())
        Invalidate(ToPxRect(TotalRect()));
    if (HasFocus())
        fUnicodeText.HandleActivate(IsActive());
}

void PxTextField::HandleEditCommandSelf(ControlDefProcMessage inMessage)
{
    PX_VERIFY(fUnicodeText.HandleEditCommand(static_cast<SInt16>(inMessage)));
}

// Control data.

OSStatus PxTextField::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    if (TControlText::IsTaggedDataTag(inTag)) {
        SInt32 size = 0;
        const OSStatus status = fUnicodeText.GetTaggedData(inTag, static_cast<SInt32>(inSize), &size, outBuffer);
        StoreIfWanted(outSize, Size { size });
        return status;
    }
    switch (inTag) {
    case kControlEditTextLockedTag: return AnswerData(Boolean(fLocked), inSize, outSize, outBuffer);
    case kControlEditUnicodeTextRoundTag: return AnswerData(Boolean(fRound), inSize, outSize, outBuffer);
    }
    return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
}

OSStatus PxTextField::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    if (TControlText::IsTaggedDataTag(inTag))
        return fUnicodeText.SetTaggedData(inTag, static_cast<SInt32>(inSize), inData);
    switch (inTag) {
    case kControlEditTextLockedTag: return SetLocked(inSize, inData);
    case kControlEditUnicodeTextRoundTag: return SetRound(inSize, inData);
    case kControlEditUnicodeTextSearchTag: return SetSearchFeatures(inSize, inData);
    case kControlEditUnicodeTextCancelSearchTag: return SetCancelShown(inSize, inData);
    }
    return PxView::SetDataSelf(inTag, inPart, inSize, inData);
}

OSStatus PxTextField::SetLocked(Size inSize, const void* inData)
{
    bool locked = false;
    PX_PROPAGATE(TakeData(locked, inSize, inData));
    if (HasFocus() && locked)
        ClearKeyboardFocus(GetWindowRef());
    fLocked = locked;
    // Refusing the focus is not enough: commands and keys sent to the field itself must not change its text either.
    fUnicodeText.SetLocked(locked);
    return noErr;
}

OSStatus PxTextField::SetRound(Size inSize, const void* inData)
{
    bool round = false;
    PX_PROPAGATE(TakeData(round, inSize, inData));
    fRound = round;
    if (!fRound) {
        fSearchFeatures = 0;
        fCancelSearch = false;
    }
    VariantChanged();
    return noErr;
}

OSStatus PxTextField::SetSearchFeatures(Size inSize, const void* inData)
{
    UInt32 features = 0;
    PX_PROPAGATE(TakeData(features, inSize, inData));
    fSearchFeatures = features;
    if (fSearchFeatures != 0)
        fRound = true;
    VariantChanged();
    return noErr;
}

OSStatus PxTextField::SetCancelShown(Size inSize, const void* inData)
{
    if (fSearchFeatures == 0)
        return kDataNotSupportedErr;
    bool shown = false;
    PX_PROPAGATE(TakeData(shown, inSize, inData));
    if (IsCompositingEnabled() && shown != fCancelSearch)
        Invalidate();
    fCancelSearch = shown;
    return noErr;
}

// Drawing.

void PxTextField::DrawSelf(ControlPartCode, PxShapeRef inLimit, DwContextRef inContext)
{
    if (!IsVisible())
        return;
    const StSaveColorPenState saved;
    if (!IsCompositingEnabled()) {
        SetUpControlBackground(GetControlRef(), kViewDrawingDepth, true);
        const Rect total = TotalRect();
        EraseRect(&total);
        NormalizeColorAndPen();
    }
    const Rect frame = FrameRect();
    Rect clip = frame;
    if (inLimit != nullptr) {
        PxRect limit {};
        PxShapeGetBounds(inLimit, &limit);
        clip = ToSkRect(limit);
    }
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, "CantCreateContext");

    const Rect background = ContentBackgroundRect();
    const PxRect backgroundArea = ToPxRect(background);
    DwContextSetRGBFillColor(context, 1.0f, 1.0f, 1.0f, 1.0f);
    DwContextFillRect(context, backgroundArea);
    Rect narrowed {};
    const bool textInvalid = SectRect(&clip, &background, &narrowed);

    const bool acceptsInput = ShouldAcceptInput();
    const PxThemeFrameDrawInfo info { 0, fRound ? kPxThemeFrameTextFieldRound : kPxThemeFrameTextFieldSquare,
        acceptsInput ? ThemeDrawState { kThemeStateActive } : ThemeDrawState { kThemeStateInactive },
        HasFocus() && acceptsInput && GetWindowRef() == GetUserFocusWindow() };
    PxRect frameArea = ToPxRect(frame);
    if (!fRound)
        frameArea = DwRectInset(frameArea, kSquareFrameInset, kSquareFrameInset);
    PX_VERIFY(PxThemeDrawFrame(&frameArea, &info, context, kPxThemeOrientationNormal));

    // Only the frame may need drawing again, as when the focus ring comes or goes.
    if (textInvalid)
        fUnicodeText.Draw(context, &narrowed);

    if (fCancelSearch && HasCancelButton()) {
        const ThemeDrawState state = GetSyntheticHilite() == kCancelPart ? kThemeStatePressed : kThemeStateActive;
        if (const auto image = ThemeImage(kThemeImageControlRoundTextCancel, kThemeImageSizeNormal, state)) {
            const PxRect area = CancelImageRect(image);
            PX_VERIFY(PxViewDrawDwImage(context, &area, image));
        }
    }
}

// Accessibility.

PxObjectRef PxTextField::AccessibilityObject()
{
    return TextAccessibilityObjectWithHandler(
        fUnicodeText, AccessibilityHandler, this, fAccessibilityObject, fAccessibilityHandler);
}

OSStatus PxTextField::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    if (inIdentifier != 0)
        return eventNotHandledErr;
    PX_REQUIRE(ioChildren != NULL, nullptr, OSStatus { paramErr });
    const auto child = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(AccessibilityObject(), 0));
    PX_REQUIRE(child != nullptr, "CantCreateChild", OSStatus { memFullErr });
    KyArrayAppendValue(ioChildren, child.Get());
    return noErr;
}

OSStatus PxTextField::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    if (inIdentifier != 0)
        return eventNotHandledErr;
    PX_REQUIRE(outChild != NULL, nullptr, OSStatus { paramErr });
    PxPoint point = inGlobalPoint;
    PX_PROPAGATE(GlobalToWindowPoint(&point));
    WindowToLocalPoint(point, &point);
    if (GetPartHitSelf(point) != kControlEditTextPart)
        return eventNotHandledErr;
    return GetAccessibleChildAtFocusSelf(inIdentifier, outChild);
}

OSStatus PxTextField::GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild)
{
    if (inIdentifier != 0)
        return eventNotHandledErr;
    PX_REQUIRE(outChild != NULL, nullptr, OSStatus { paramErr });
    *outChild = AXUIElementCreateWithPxObjectAndIdentifier(AccessibilityObject(), 0);
    return *outChild != nullptr ? noErr : memFullErr;
}

OSStatus PxTextField::AccessibilityHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData)
{
    auto* const field = static_cast<PxTextField*>(inUserData);
    PX_REQUIRE(field != NULL, nullptr, OSStatus { eventNotHandledErr });
    return field->HandleAccessibilityEvent(inCallRef, inEvent);
}

OSStatus PxTextField::HandleAccessibilityEvent(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    TextAccessibilityRequest request;
    PX_PROPAGATE(ReadTextAccessibilityRequest(inEvent, &request));
    const auto [identifier, name, attribute] = request;
    if (GetEventKind(inEvent) == kEventAccessibleGetAllAttributeNames) {
        return AnswerTextAttributeNames(inCallRef, inEvent, fUnicodeText,
            { KYSTR("AXParent"), KYSTR("AXWindow"), KYSTR("AXRole"), KYSTR("AXRoleDescription"),
                KYSTR("AXTopLevelUIElement"), KYSTR("AXPosition"), KYSTR("AXSize") });
    }
    OSStatus status = eventNotHandledErr;
    switch (GetEventKind(inEvent)) {
    case kEventAccessibleGetNamedAttribute:
        status = GetFieldAttribute(identifier, name, attribute, inEvent);
        if (status == eventNotHandledErr)
            status = fUnicodeText.GetNamedAccessibleAttribute(name, attribute, inEvent);
        return status;
    case kEventAccessibleSetNamedAttribute:
        if (attribute == kAXAttributeFocused)
            return FocusFromAccessibility(*this, inEvent);
        return fUnicodeText.SetNamedAccessibleAttribute(name, attribute, inEvent);
    case kEventAccessibleIsNamedAttributeSettable:
        status = IsFieldAttributeSettable(attribute, inEvent);
        if (status == eventNotHandledErr) {
            Boolean settable = false;
            status = fUnicodeText.IsNamedAccessibleAttributeSettable(name, attribute, &settable);
            if (status == noErr)
                status = SetParam(inEvent, kEventParamAccessibleAttributeSettable, typeBoolean, settable);
        }
        return status;
    }
    return eventNotHandledErr;
}

OSStatus PxTextField::GetFieldAttribute(UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (const OSStatus role = AnswerTextFieldRole(inAttributeID, ioEvent); role != eventNotHandledErr)
        return role;
    switch (inAttributeID) {
    case kAXAttributeEnabled:
    case kAXAttributePosition:
    case kAXAttributeSize: return GetNamedAccessibleAttributeSelf(0, inName, inAttributeID, ioEvent);
    case kAXAttributeFocused:
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeBoolean, Boolean(HasFocus()));
    case kAXAttributeParent: {
        const auto parent = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), 0));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeAccessibleObjectRef, parent.Get());
    }
    case kAXAttributeWindow:
    case kAXAttributeTopLevelUIElement: {
        OSStatus status = eventNotHandledErr;
        if (inIdentifier == 0)
            status = fUnicodeText.GetNamedAccessibleAttribute(inName, inAttributeID, ioEvent);
        if (status == eventNotHandledErr)
            status = GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
        return status;
    }
    }
    return eventNotHandledErr;
}

OSStatus PxTextField::IsFieldAttributeSettable(UInt32 inAttributeID, EventRef ioEvent)
{
    bool settable = false;
    switch (inAttributeID) {
    case kAXAttributeFocused:
    case kAXAttributeSelectedTextRange: settable = ShouldAcceptInput(); break;
    case kAXAttributeValue:
    case kAXAttributeSelectedText: {
        UInt32 state = 0;
        fUnicodeText.GetUserCanModifyState(&state);
        settable = ShouldAcceptInput() && state != 1;
        break;
    }
    default: return eventNotHandledErr;
    }
    if (!settable)
        return eventNotHandledErr;
    return SetParam(ioEvent, kEventParamAccessibleAttributeSettable, typeBoolean, Boolean(true));
}

}

PX_BUILT_IN_CLASS(_PxTextFieldRegisterClass, PxTextField)

OSStatus CreateEditUnicodeTextControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inText,
    Boolean inIsPassword, const ControlFontStyleRec* inStyle, ControlRef* outControl)
try {
    ControlBuilder builder(inWindow, inBounds, "CantCreateConstructEvent");
    if (inText != nullptr)
        builder.With(kEventParamText, inText);
    return builder.WithRecord(kEventParamControlFontStyle, inStyle)
        .With(kEventParamPasswordField, typeBoolean, inIsPassword)
        .Create(PxTextField::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
