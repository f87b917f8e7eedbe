// The keyword editor view: its atoms and the text entry's place among them, layout in rows, drawing, focus, clicks,
// control data, accessibility and the public calls.

#include "Controls/Definitions/Text/KeywordEditor.h"

#include "Controls/Definitions/StandardControl.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <Plexa/Controls.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kAtomInsetFromLeftOfField = 5.0f;
constexpr float kAtomInsetFromTopOfField = 3.0f;
constexpr float kPadBetweenAtoms = 10.0f;
constexpr UInt32 kKeywordEditorBehaviors = 0x800376;
constexpr UInt32 kAllAutoInvalidation = 15;
constexpr SInt16 kFrameInset = 1;
constexpr ControlFontStyleRec kDefaultStyle { kControlUseFontMask, -1 };

constexpr EventTypeSpec kKeywordEditorEvents[] = {
    { kEventClassKeyboard, kEventRawKeyDown },
    { kEventClassKeyboard, kEventRawKeyRepeat },
    { kEventClassTextDataList, kEventTextDataListItemSelected },
    { kEventClassTextDataList, kEventTextDataListItemChosen },
    { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
};

/// The tags that the text object answers for the editor.
bool IsTextTag(OSType inTag)
{
    static constexpr OSType kTextTags[] = { 'font', 'text', 'kyst', 'sele', 'kscr', 'fltr', 'vali', 'pass', 'pwcf',
        'incf', 'intx', 'ftxt', 'chrc', 'sglc', 'upup' };
    return std::ranges::find(kTextTags, inTag) != std::end(kTextTags);
}

Rect Grown(const Rect& inRect, SInt16 inBy)
{
    return { SInt16(inRect.top - inBy), SInt16(inRect.left - inBy), SInt16(inRect.bottom + inBy),
        SInt16(inRect.right + inBy) };
}

}

KyStringRef PxKeywordEditor::GetClassID()
{
    return RegisteredBuiltInClassID<PxKeywordEditor, PxView>(KYSTR("orvel.PxKeywordEditor"), "PxKeywordEditor");
}

PxKeywordEditor::PxKeywordEditor(PxObjectRef inRef)
    : PxView(inRef)
    , fList(this, nullptr)
{
    ActivateInterface(kKeyboardFocus);
    ChangeAutoInvalidateFlags(kAllAutoInvalidation, 0);
    SetAccessibilityFocusPart(kControlEditTextPart);
}

PxKeywordEditor::~PxKeywordEditor()
{
    fUnicodeText.Dispose();
    if (fTimer != nullptr)
        PX_VERIFY(RemoveEventLoopTimer(fTimer));
    if (fHandler != nullptr)
        PX_VERIFY(RemoveEventHandler(fHandler));
    // The atoms may outlive the editor: none keeps a handler that calls into it.
    for (const WatchedAtom& watched : fAtomHandlers)
        RemoveEventHandler(watched.handler);
    fAtomHandlers.clear();
    if (fAtomList != nullptr)
        KyRelease(fAtomList);
}

UInt32 PxKeywordEditor::GetBehaviors()
{
    return PxView::GetBehaviors() | kKeywordEditorBehaviors;
}

OSStatus PxKeywordEditor::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxView::Initialize(inEvent));
    const KyStringRef text = GetParamOrZero<KyStringRef>(inEvent, kEventParamText);
    ControlFontStyleRec style = kDefaultStyle;
    ReadParam(inEvent, kEventParamControlFontStyle, typeControlFontStyleRec, style);
    PX_TRY(fUnicodeText.Init(this, GetSkBounds(), text, style, 0), "CantInitializeUnicodeTextObj");
    fUnicodeText.SetSyncBoundsProc([](PxView* inView) {
        if (auto* const editor = dynamic_cast<PxKeywordEditor*>(inView))
            editor->SyncBounds();
    });
    RequestNotification(kOwningWindowChanged);
    PX_VERIFY(InstallEventHandler(
        GetEventTarget(), ClassEventHandler, std::size(kKeywordEditorEvents), kKeywordEditorEvents, this, &fHandler));
    return noErr;
}

// The atoms.

KyMutableArrayRef PxKeywordEditor::GetAtomList()
{
    if (fAtomList == nullptr)
        fAtomList = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    return fAtomList;
}

KyIndex PxKeywordEditor::AtomCount()
{
    return KyArrayGetCount(GetAtomList());
}

SInt32 PxKeywordEditor::MaxTextLocation()
{
    return SInt32(2 * AtomCount());
}

PxRect PxKeywordEditor::AtomFrame(KyIndex inIndex)
{
    PxRect frame {};
    PxViewGetFrame(static_cast<ControlRef>(const_cast<void*>(KyArrayGetValueAtIndex(GetAtomList(), inIndex))), &frame);
    return frame;
}

OSStatus PxKeywordEditor::AddAtoms(KyArrayRef inAtoms)
{
    // An atom that cannot be placed stays its caller's, and so do those after it.
    const KyIndex count = KyArrayGetCount(inAtoms);
    OSStatus status = noErr;
    for (KyIndex index = 0; index < count && status == noErr; ++index) {
        const auto atom = static_cast<ControlRef>(const_cast<void*>(KyArrayGetValueAtIndex(inAtoms, index)));
        status = PX_VERIFY(AppendAtomInField(atom, false));
    }
    Relayout();
    return status;
}

OSStatus PxKeywordEditor::AppendAtomInField(ControlRef inAtom, bool inForceLayout)
{
    return InsertAtomInField(inAtom, AtomCount(), inForceLayout);
}

OSStatus PxKeywordEditor::InsertAtomInField(ControlRef inAtom, KyIndex inIndex, bool inForceLayout)
{
    PxView* const atom = PxView::FindPxView(inAtom);
    PX_REQUIRE(atom != nullptr, "BadParam", OSStatus { paramErr });
    const KyMutableArrayRef list = GetAtomList();
    PX_REQUIRE(list != nullptr, "NoList", OSStatus { kybaseUnknownErr });
    const KyIndex count = AtomCount();
    const KyIndex index = std::clamp<KyIndex>(inIndex, 0, count);
    // An atom that is shown but not listed could be neither laid out, selected nor deleted.
    KyArrayInsertValueAtIndex(list, index, inAtom);
    PX_REQUIRE(AtomCount() > count, "CantInsertAtom", OSStatus { memFullErr });
    // An atom that cannot be embedded, for a status or for memory, leaves the editor as it came.
    ScopeExit unplace([&] {
        UnwatchAtom(inAtom);
        if (atom->GetParentPane() == this)
            atom->RemoveFromSuperView(true, true);
        KyArrayRemoveValueAtIndex(list, index);
    });
    WatchAtom(inAtom);
    PX_PROPAGATE(AddSubView(atom));
    unplace.Dismiss();
    PX_VERIFY(PxViewSetVisible(inAtom, true));
    if (inForceLayout)
        Relayout();
    return noErr;
}

OSStatus PxKeywordEditor::ReleaseAtomFromField(ControlRef inAtom)
{
    const KyIndex index = KyArrayGetFirstIndexOfValue(GetAtomList(), { 0, AtomCount() }, inAtom);
    PX_REQUIRE(index != kKyNotFound, "atom != NULL", OSStatus { paramErr });
    UnwatchAtom(inAtom);
    if (PxView* const atom = PxView::FindPxView(inAtom))
        atom->RemoveFromSuperView(true, true);
    KyArrayRemoveValueAtIndex(GetAtomList(), index);
    KyRelease(inAtom);
    Relayout();
    return noErr;
}

void PxKeywordEditor::WatchAtom(ControlRef inAtom)
{
    static constexpr EventTypeSpec kHit { kEventClassControl, kEventControlHit };
    // Room first: a handler that is installed but not kept would outlive the editor.
    fAtomHandlers.reserve(fAtomHandlers.size() + 1);
    EventHandlerRef handler = nullptr;
    if (PX_VERIFY(InstallEventHandler(GetControlEventTarget(inAtom), AtomHitHandler, 1, &kHit, this, &handler))
        == noErr)
        fAtomHandlers.push_back({ inAtom, handler });
}

void PxKeywordEditor::UnwatchAtom(ControlRef inAtom)
{
    const auto watched = std::ranges::find(fAtomHandlers, inAtom, &WatchedAtom::atom);
    if (watched == fAtomHandlers.end())
        return;
    RemoveEventHandler(watched->handler);
    fAtomHandlers.erase(watched);
}

OSStatus PxKeywordEditor::AtomHitHandler(EventHandlerCallRef, EventRef inEvent, void* inUserData)
{
    auto* const editor = static_cast<PxKeywordEditor*>(inUserData);
    ControlRef atom = nullptr;
    PX_TRY(ReadParam(inEvent, kEventParamDirectObject, typeControlRef, atom), "CantGetView");
    const KyIndex index = KyArrayGetFirstIndexOfValue(editor->GetAtomList(), { 0, editor->AtomCount() }, atom);
    if (index != kKyNotFound) {
        editor->fSelection.location = 2 * index + 1;
        editor->AdjustTextField();
        editor->Invalidate();
    }
    return eventNotHandledErr;
}

void PxKeywordEditor::Relayout()
{
    PX_VERIFY(LayoutChildren());
    AdjustTextField();
    Invalidate();
}

// Geometry.

Rect PxKeywordEditor::GetFrameMetrics() const
{
    const SInt16 outset =
        SInt16(MetricValue(kThemeMetricEditTextWhitespace) + MetricValue(kThemeMetricEditTextFrameOutset));
    return { outset, outset, outset, outset };
}

Rect PxKeywordEditor::CalcFrameBounds() const
{
    return Grown(GetSkBounds(), GetFrameMetrics().top);
}

Rect PxKeywordEditor::CalcTotalBounds() const
{
    return Grown(CalcFrameBounds(), SInt16(MetricValue(kThemeMetricFocusRectOutset)));
}

bool PxKeywordEditor::LayoutChildrenSelf()
{
    const Rect frame = CalcFrameBounds();
    const PxRect bounds = GetBounds();
    float x = frame.left + kAtomInsetFromLeftOfField;
    float y = frame.top + kAtomInsetFromTopOfField;
    float needed = bounds.size.height;
    const KyIndex count = AtomCount();
    const KyIndex rightOfText = IsTextFocused() ? fSelection.location / 2 : -1;
    for (KyIndex index = 0; index < count; ++index) {
        const auto atom = static_cast<ControlRef>(const_cast<void*>(KyArrayGetValueAtIndex(GetAtomList(), index)));
        PxRect atomBounds {};
        PxViewGetBounds(atom, &atomBounds);
        const PxSize size = atomBounds.size;
        // Rows count from the top of the bounds, so that both kinds of window grow alike.
        if (x + size.width > frame.right) {
            x = frame.left + kAtomInsetFromLeftOfField;
            y += size.height + kAtomInsetFromTopOfField;
            if (y - bounds.origin.y > needed)
                needed += size.height + kAtomInsetFromTopOfField;
        }
        if (index == rightOfText) {
            PxRect text {};
            PX_VERIFY(fUnicodeText.GetRectBounds(nullptr, nullptr, &text, false));
            x += text.size.width;
        }
        const PxRect atomFrame { { x, y }, size };
        PxViewSetFrame(atom, &atomFrame);
        x += size.width + kPadBetweenAtoms;
        // A row that starts inside a height that holds no whole number of rows would end below it, clipped: the
        // editor holds the whole of it too.
        needed = std::max(needed, y + size.height - bounds.origin.y);
    }
    if (needed != bounds.size.height) {
        PxRect grown = GetFrame();
        grown.size.height = needed;
        SetFrame(grown);
    }
    return true;
}

bool PxKeywordEditor::GetTextPositionAndMetrics(Rect* outRect)
{
    PX_REQUIRE(IsTextFocused(), "TextNotFocused", false);
    const PxRect bounds = GetBounds();
    PxPoint topLeft = bounds.origin;
    PxPoint bottomRight { DwRectGetMaxX(bounds), DwRectGetMaxY(bounds) };
    const KyIndex count = AtomCount();
    if (fSelection.location > 0) {
        const PxRect left = AtomFrame((fSelection.location - 1) / 2);
        topLeft = { DwRectGetMaxX(left) + kAtomInsetFromLeftOfField, DwRectGetMinY(left) };
    }
    if (const KyIndex right = fSelection.location / 2; right < count) {
        const PxRect frame = AtomFrame(right);
        bottomRight = { DwRectGetMinX(frame), DwRectGetMaxY(frame) };
    }
    *outRect = { SInt16(std::floor(topLeft.y)), SInt16(std::floor(topLeft.x)), SInt16(std::ceil(bottomRight.y)),
        SInt16(std::ceil(bottomRight.x)) };
    return true;
}

void PxKeywordEditor::AdjustTextField()
{
    if (IsTextFocused()) {
        Rect text {};
        if (!GetTextPositionAndMetrics(&text))
            return;
        if (!fTextFocus) {
            PX_VERIFY(fUnicodeText.HandleActivate(true));
            fTextFocus = true;
        }
        fUnicodeText.SetBounds(text);
    } else if (fTextFocus) {
        PX_VERIFY(fUnicodeText.HandleActivate(false));
        fTextFocus = false;
    }
}

ControlPartCode PxKeywordEditor::GetPartHitSelf(const PxPoint& inPoint)
{
    const Rect bounds = GetSkBounds();
    return PtInRect(ToSkPoint(inPoint), &bounds) ? ControlPartCode { kControlEditTextPart }
                                                 : ControlPartCode { kControlNoPart };
}

bool PxKeywordEditor::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    SInt16 height = 0, width = 0, baseline = 0;
    fUnicodeText.GetTextRect(&height, &width, &baseline);
    StoreIfWanted(outSize, PxSize { float(width), float(height) });
    StoreIfWanted(outBaseline, float(baseline));
    return true;
}

OSStatus PxKeywordEditor::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart == kControlStructureMetaPart)
        return AnswerPartShape(ToPxRect(CalcTotalBounds()), ioRegion, outShape);
    if (inPart == kControlEditTextPart || inPart == kControlOpaqueMetaPart)
        return AnswerPartShape(GetBounds(), ioRegion, outShape);
    return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
}

// Clicks, focus and activation.

OSStatus PxKeywordEditor::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    PX_REQUIRE(outPart != nullptr, nullptr, OSStatus { paramErr });
    PxPoint where {};
    ControlPartCode part = kControlNoPart;
    if (PX_VERIFY(ReadParam(inEvent, kEventParamMouseLocation, typePxPoint, where)) == noErr)
        part = GetPartHitSelf(where);
    if (part == kControlEditTextPart) {
        if (!IsTextFocused())
            PlaceTextBefore(where);
        const UInt32 modifiers = GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers);
        PX_VERIFY(fUnicodeText.HandleTracking(ToSkPoint(where), EventModifiers(modifiers), nullptr));
    }
    *outPart = part;
    return noErr;
}

void PxKeywordEditor::PlaceTextBefore(const PxPoint& inWhere)
{
    // The keys step from atom to atom once one is selected, and keep the text without a gap for good; a click beside
    // the atoms is where the user asks to type again.
    const KyIndex count = AtomCount();
    KyIndex gap = count;
    for (KyIndex index = 0; index < count; ++index) {
        const PxRect frame = AtomFrame(index);
        const bool inLaterRow = inWhere.y < DwRectGetMinY(frame);
        const bool inFrontInRow = inWhere.y < DwRectGetMaxY(frame) && inWhere.x < DwRectGetMinX(frame);
        if (inLaterRow || inFrontInRow) {
            gap = index;
            break;
        }
    }
    fSelection = { SInt32(kPlacesPerAtom * gap), 0 };
    Relayout();
}

bool PxKeywordEditor::SetFocusPartSelf(ControlFocusPart inDesired, bool, ControlPartCode* outActual)
{
    PX_REQUIRE(outActual != nullptr, nullptr, false);
    const ControlPartCode current = GetFocusPartSelf();
    ControlPartCode next = kControlNoPart;
    if (inDesired == kControlEditTextPart || inDesired == kControlFocusNextPart || inDesired == kControlFocusPrevPart)
        next =
            current == kControlNoPart ? ControlPartCode { kControlEditTextPart } : ControlPartCode { kControlNoPart };
    if (next != current) {
        SetCachedFocusPart(next);
        PX_VERIFY(fUnicodeText.HandleFocus(next == kControlEditTextPart));
        if (IsCompositingEnabled())
            Invalidate();
        else
            Draw1Control(GetControlRef());
    }
    *outActual = next;
    return true;
}

void PxKeywordEditor::ActivationChangedSelf()
{
    if (IsCompositingEnabled())
        Invalidate(ToPxRect(CalcTotalBounds()));
    if (HasFocus())
        PX_VERIFY(fUnicodeText.HandleFocus(IsActive()));
}

void PxKeywordEditor::HandleEditCommandSelf(ControlDefProcMessage inMessage)
{
    PX_VERIFY(fUnicodeText.HandleEditCommand(static_cast<SInt16>(inMessage)));
}

// Drawing.

void PxKeywordEditor::DrawSelf(ControlPartCode, PxShapeRef inLimit, DwContextRef inContext)
{
    if (!IsVisible())
        return;
    const StSaveColorPenState saved;
    if (!IsCompositingEnabled()) {
        SetUpControlBackground(GetControlRef(), kViewDrawingDepth, true);
        const Rect total = CalcTotalBounds();
        EraseRect(&total);
        NormalizeColorAndPen();
    }
    const Rect frame = CalcFrameBounds();
    Rect limit = frame;
    if (inLimit != nullptr) {
        PxRect shape {};
        PxShapeGetBounds(inLimit, &shape);
        limit = ToSkRect(shape);
    }
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, "CantCreateContext");
    DwContextSetRGBFillColor(context, 1, 1, 1, 1);
    DwContextFillRect(context, ToPxRect(frame));
    const bool acceptsInput = ShouldAcceptInput();
    const PxThemeFrameDrawInfo info { 0, kPxThemeFrameTextFieldSquare,
        acceptsInput ? ThemeDrawState { kThemeStateActive } : ThemeDrawState { kThemeStateInactive },
        HasFocus() && acceptsInput && GetWindowRef() == GetUserFocusWindow() };
    const PxRect frameArea = DwRectInset(ToPxRect(frame), kFrameInset, kFrameInset);
    PX_VERIFY(PxThemeDrawFrame(&frameArea, &info, context, kPxThemeOrientationNormal));
    Rect narrowed {};
    SectRect(&limit, &frame, &narrowed);
    PX_VERIFY(fUnicodeText.Draw(context, &narrowed));
}

// Control data and accessibility.

OSStatus PxKeywordEditor::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    if (!IsTextTag(inTag))
        return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
    SInt32 size = 0;
    const OSStatus status = fUnicodeText.GetTaggedData(inTag, SInt32(inSize), &size, outBuffer);
    StoreIfWanted(outSize, Size { size });
    return status;
}

OSStatus PxKeywordEditor::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    if (!IsTextTag(inTag))
        return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    return fUnicodeText.SetTaggedData(inTag, SInt32(inSize), inData);
}

OSStatus PxKeywordEditor::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    const OSStatus status = PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames);
    if (inIdentifier == 0)
        PX_VERIFY(fUnicodeText.GetAllAccessibleAttributeNames(ioNames));
    return status;
}

OSStatus PxKeywordEditor::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inIdentifier == 0) {
        const OSStatus status = fUnicodeText.GetNamedAccessibleAttribute(inName, inAttributeID, ioEvent);
        if (status != eventNotHandledErr)
            return status;
    }
    return PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxKeywordEditor::SetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent)
{
    PX_CHECK(inName != nullptr && inEvent != nullptr);
    if (inIdentifier != 0)
        return noErr;
    const OSStatus status = fUnicodeText.SetNamedAccessibleAttribute(inName, inAttributeID, inEvent);
    if (status != eventNotHandledErr)
        return status;
    return PxView::SetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, inEvent);
}

OSStatus PxKeywordEditor::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    const OSStatus status = fUnicodeText.IsNamedAccessibleAttributeSettable(inName, inAttributeID, outSettable);
    if (status != eventNotHandledErr)
        return status;
    return PxView::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
}

KyStringRef PxKeywordEditor::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    return inIdentifier == 0 ? fUnicodeText.GetAccessibleRole() : PxObject::GetAccessibleRoleSelf(inIdentifier);
}

// The public calls.

namespace {

/// The editor behind a reference, or null (reported with the label) for anything else.
PxKeywordEditor* RequireEditor(PxViewRef inView, const char* inLabel)
{
    auto* const editor = ViewCast<PxKeywordEditor>(inView);
    PX_CHECK_AS(editor != nullptr, "editor != NULL", inLabel);
    return editor;
}

}

PX_BUILT_IN_CLASS(_PxKeywordEditorRegisterClass, PxKeywordEditor)

OSStatus _PxKeywordEditorCreate(const PxRect* inBounds, OptionBits, KyArrayRef, PxViewRef* outView)
try {
    PX_REQUIRE(outView != nullptr, "InvalidParam", OSStatus { paramErr });
    Rect bounds {};
    if (inBounds != nullptr)
        PxRectToSkRect(inBounds, &bounds);
    Ref<EventRef> event;
    PX_TRY(CreateControlConstructEvent(nullptr, &bounds, nullptr, event.Out()), "CantCreateConstructEvent");
    return CreateObjectOfOwnClass(PxKeywordEditor::GetClassID(), event, reinterpret_cast<PxObjectRef*>(outView));
}
PX_CATCH(memFullErr)

OSStatus _PxKeywordEditorAddAtoms(PxViewRef inView, KyArrayRef inAtoms)
try {
    PxKeywordEditor* const editor = RequireEditor(inView, "AddAtoms_InvalidParam");
    PX_REQUIRE(editor != nullptr && inAtoms != nullptr, "AddAtoms_InvalidParam", OSStatus { paramErr });
    return editor->AddAtoms(inAtoms);
}
PX_CATCH(memFullErr)

OSStatus _PxKeywordEditorCreateAtomArray(PxViewRef inView, KyArrayRef* outAtoms)
try {
    PxKeywordEditor* const editor = RequireEditor(inView, "CreateAtomArray_InvalidParam");
    PX_REQUIRE(editor != nullptr && outAtoms != nullptr, "CreateAtomArray_InvalidParam", OSStatus { paramErr });
    *outAtoms = KyArrayCreateCopy(nullptr, editor->GetAtomList());
    PX_REQUIRE(*outAtoms != nullptr, "CreateAtomArray_CantCopy", OSStatus { memFullErr });
    return noErr;
}
PX_CATCH(memFullErr)
