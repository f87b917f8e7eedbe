// The combo box view: its creation and archive, parts, clicks, focus, drawing, control data and public calls.

#include "Controls/Definitions/Text/ComboBox.h"

#include "Controls/Definitions/StandardControl.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Events/Tracking/MouseTracking.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/Controls.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <iterator>

namespace {

constexpr UInt32 kComboBoxBehaviors = 0x00800314;
constexpr UInt32 kAllAutoInvalidation = 15;

// The events the view listens for at all times. Mouse-down is not among them, though HandleEvent
// answers it while the list is visible.
constexpr EventTypeSpec kComboBoxEvents[] = {
    { kEventClassKeyboard, kEventRawKeyDown },
    { kEventClassKeyboard, kEventRawKeyRepeat },
    { kEventClassMouse, kEventMouseWheelMoved },
};

constexpr ArchiveKey<KyStringRef> kDefaultTextKey { "PxDefaultText", PX_KEY_LABELS("PxComboBox", "DefaultText") };
constexpr ArchiveKey<SInt32> kAttributesKey { "PxAttributes", PX_KEY_LABELS("PxComboBox", "Attributes") };
const KyStringRef kComboListKey = KYSTR("PxComboList");

/// A list shows and measures its strings, so it holds nothing else.
/// The tags that the text object answers for the combo box; every other tag is the view's own.
bool IsTextTag(OSType inTag)
{
    static constexpr OSType kTextTags[] = { kControlEditTextKyStringTag, kControlEditTextCharCountTag,
        kControlEditTextKeyFilterTag, kControlEditTextFixedTextTag, kControlEditTextKeyScriptBehaviorTag,
        kControlEditTextSelectionTag, kControlEditTextTextTag, kControlEditTextPostUpdateProcTag,
        kControlEditTextValidationProcTag };
    return std::ranges::find(kTextTags, inTag) != std::end(kTextTags);
}

// A single element of another type rejects the whole array, while an empty array passes. The array
// must not be null; callers test for that first.
bool IsArrayOfStrings(KyArrayRef inArray)
{
    const KyIndex count = KyArrayGetCount(inArray);
    for (KyIndex index = 0; index < count; ++index)
        if (KyCast<KyStringRef>(KyArrayGetValueAtIndex(inArray, index)) == nullptr)
            return false;
    return true;
}

}

KyStringRef PxComboBox::GetClassID()
{
    return RegisteredBuiltInClassID<PxComboBox, PxView>(KYSTR("orvel.PxComboBox"), "PxComboBox");
}

PxComboBox::PxComboBox(PxObjectRef inRef)
    : PxFocusableView(inRef)
    , fList(this, nullptr)
{
    SetSizeInternal(kControlSizeNormal);
    ActivateInterface(kKeyboardFocus);
    ChangeAutoInvalidateFlags(kAllAutoInvalidation, 0);
}

// The timer and the handlers are registered outside the object, so they are removed first. A
// callback arriving later would reach a combo box that is half torn down.
PxComboBox::~PxComboBox()
{
    if (fTimer != nullptr)
        RemoveEventLoopTimer(fTimer);
    if (fListDisplayHandler != nullptr)
        RemoveEventHandler(fListDisplayHandler);
    if (fTextAXHandler != nullptr)
        RemoveEventHandler(fTextAXHandler);
    ReleaseAdapter();
    fEditableText.Dispose();
}

UInt32 PxComboBox::GetBehaviors()
{
    return PxFocusableView::GetBehaviors() | kComboBoxBehaviors;
}

// Initialisation and archiving.

OSStatus PxComboBox::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxFocusableView::Initialize(inEvent));
    // With no flags set, a font style record specifies nothing. That is the state the combo box
    // keeps when the event carries no style.
    fStyle.flags = 0;
    const KyStringRef text = GetParamOrZero<KyStringRef>(inEvent, kEventParamText);
    ReadParam(inEvent, kEventParamControlFontStyle, typeControlFontStyleRec, fStyle);
    ReadParam(inEvent, kEventParamOptionBits, typeUInt32, fAttributes);
    const KyArrayRef list = GetParamOrZero<KyArrayRef>(inEvent, kEventParamComboBoxList);
    // Checked before anything is built, so a bad list fails the creation and never reaches fList.
    // No list at all is allowed.
    PX_REQUIRE(list == nullptr || IsArrayOfStrings(list), "PxComboBox_ListNotStrings", OSStatus { paramErr });
    return InitializeCommon(text, list);
}

// The part shared by creation and unarchiving. Both must have filled fStyle and fAttributes
// beforehand, since the text object is built with the style and the list takes its sorting from
// the attributes.
OSStatus PxComboBox::InitializeCommon(KyStringRef inText, KyArrayRef inList)
{
    const TComboBoxThemeData theme = ThemeData();
    PX_TRY(PxObjectSetArchivingIgnored(GetEncodedRef(), false), "PxComboBox_CantSetArchivingIgnored");
    if (inList != nullptr)
        PX_VERIFY(fList.SetList(inList));
    fList.SetAutoSort(IsAttributeEnabled(kPxComboBoxAutoSortAttribute));
    {
        // The text object is set up with a port in place, and the previous port returns at the end
        // of the block.
        const SavedPort saved(PortOrCurrent());
        Rect field {};
        theme.GetTextFieldSkRect(&field);
        PX_VERIFY(fEditableText.Init(this, field, inText, fStyle, kUnicodeTextObjOptionsRefuseReturnEnter));
        fEditableText.SetSingleLineControl(true);
        // The lambda captures nothing and finds its combo box through the view it is given. The
        // cast makes it do nothing for a view of another class.
        fEditableText.SetSyncBoundsProc([](PxView* inView) {
            if (auto* const comboBox = dynamic_cast<PxComboBox*>(inView))
                comboBox->SyncTextBounds();
        });
    }
    // Asks for the notification that OwningWindowChangedSelf relies on to move its handler between
    // windows.
    RequestNotification(kOwningWindowChanged);
    PX_VERIFY(InstallEventHandler(
        GetEventTarget(), PxComboBoxEventHandlerProc, std::size(kComboBoxEvents), kComboBoxEvents, this, nullptr));
    return noErr;
}

// A missing key is passed on as its own status, so that the caller can tell an absent list from a
// damaged one. outList is set only on success.
OSStatus PxComboBox::DecodeComboList(PxArchiveRef inArchive, Ref<KyArrayRef>& outList)
{
    Ref<KyTypeRef> value;
    if (const OSStatus status = Archiving::Decode(inArchive, kComboListKey, value); status != noErr)
        return status;
    // Only an array of strings is a list; anything else in its place is damage, not an empty list.
    const auto array = KyCast<KyArrayRef>(value.Get());
    PX_REQUIRE(array != nullptr && IsArrayOfStrings(array), nullptr, OSStatus { paramErr });
    outList = Retained(array);
    return noErr;
}

OSStatus PxComboBox::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxFocusableView::InitializeFromArchive(inEvent, inArchive), "PxComboBox_CantInitializePxFocusableView");
    Ref<KyStringRef> text;
    // Encode leaves out attributes that equal the standard ones, so the standard value has to
    // stand here for when the key is missing.
    SInt32 attributes = SInt32(kPxComboBoxStandardAttributes);
    ArchiveReader reader(inArchive);
    reader.Get(kDefaultTextKey, text).Get(kAttributesKey, attributes);
    PX_PROPAGATE(reader.Status());
    fAttributes = UInt32(attributes);
    Ref<KyArrayRef> list;
    const OSStatus listStatus = DecodeComboList(inArchive, list);
    // An archive without a list is valid and leaves the list null, which InitializeCommon skips.
    // Any other failure stops the decoding.
    if (listStatus != pxArchiveKeyNotAvailableErr)
        PX_TRY(listStatus, "PxComboBox_CantDecodeComboBoxList");
    ArchiveReader styleReader(inArchive);
    GetFontStyle(styleReader, fStyle, "PxComboBox_CantDecodeFontStyle");
    PX_PROPAGATE(styleReader.Status());
    return InitializeCommon(text, list);
}

OSStatus PxComboBox::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxFocusableView::Encode(inArchive), "PxComboBox_CantEncodeSuperClass");
    // The text is taken from the live field, so what the user has typed is archived as the default
    // text. An empty text writes no key.
    const auto text = Adopted(fEditableText.CopyKyString());
    ArchiveWriter writer(inArchive);
    writer.PutIf(!IsNullOrEmpty(text), kDefaultTextKey, text.Get())
        .PutIf(fAttributes != kPxComboBoxStandardAttributes, kAttributesKey, SInt32(fAttributes));
    PX_PROPAGATE(writer.Status());
    // The list is written in every case, unlike the text and the attributes, which are skipped at
    // their defaults.
    PX_TRY(PxArchiveEncodeKyType(inArchive, kComboListKey, fList.GetList()), "PxComboBox_CantEncodeComboBoxList");
    PutFontStyle(writer, fStyle, "PxComboBox_CantEncodeFontStyleData");
    return writer.Status();
}

// Geometry and parts.

TComboBoxThemeData PxComboBox::ThemeData(bool inWindowHasUserFocus)
{
    return { GetBounds(), GetFocusPartSelf(), IsEnabled(), IsActive(), inWindowHasUserFocus, GetSizeInternal() };
}

GrafPtr PxComboBox::PortOrCurrent() const
{
    GrafPtr port = GetSkPort();
    if (port == nullptr)
        GetPort(&port);
    return port;
}

// The theme decides where the text field lies within the bounds. This must run whenever the bounds
// or the control size change, or the text would stay at its old place.
void PxComboBox::SyncTextBounds()
{
    Rect field {};
    ThemeData().GetTextFieldSkRect(&field);
    fEditableText.SetBounds(field);
}

ControlPartCode PxComboBox::GetPartHitSelf(const PxPoint& inPoint)
{
    // Points outside the view are turned away first, so the theme is only asked to choose a part
    // for points inside it.
    if (!DwRectContainsPoint(GetBounds(), inPoint))
        return kControlNoPart;
    return ThemeData().GetPart(ToSkPoint(inPoint));
}

bool PxComboBox::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    SInt16 height = 0, width = 0, baseline = 0;
    // The ideal size is worked out from the text: its height and width are measured, and the theme
    // turns them into the size of the whole control. Either output may be null.
    fEditableText.GetTextRect(&height, &width, &baseline);
    PxSize size {};
    ThemeData().GetOptimalMetricsForTextMetrics(height, width, &size.height, &size.width);
    StoreIfWanted(outSize, size);
    StoreIfWanted(outBaseline, float(baseline));
    return true;
}

OSStatus PxComboBox::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    // Only the structure is special, being the frame the theme draws. Every other part is left to
    // the superclass.
    if (inPart != kControlStructureMetaPart)
        return PxFocusableView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    Rect frame {};
    ThemeData().GetFrameSkRect(&frame);
    return AnswerPartShape(ToPxRect(frame), ioRegion, outShape);
}

void PxComboBox::BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&)
{
    SyncTextBounds();
    // The list is only marked here. Its layout is put off until it is needed, as in
    // GetListWidthHeight, so a series of changes costs one layout.
    fListRequiresLayout = true;
}

bool PxComboBox::IsSizeAllowedSelf(ControlSize inSize)
{
    return inSize == kControlSizeNormal || inSize == kControlSizeSmall || inSize == kControlSizeMini;
}

void PxComboBox::SizeChangedSelf(ControlSize inSize)
{
    {
        const SavedPort saved(PortOrCurrent());
        SyncTextBounds();
    }
    PX_VERIFY(fList.SetSize(inSize));
    fListRequiresLayout = true;
}

void PxComboBox::OwningWindowChangedSelf(WindowRef, WindowRef inNew)
{
    // Without a handler there is nothing to move. Otherwise it leaves the old window and is
    // installed on the new one. A view taken out of its window ends with a null handler, which the
    // destructor also accepts.
    if (fListDisplayHandler == nullptr)
        return;
    RemoveEventHandler(fListDisplayHandler);
    fListDisplayHandler = nullptr;
    if (inNew != nullptr)
        InstallListDisplayHandler(inNew);
}

// Clicks.

void PxComboBox::ToggleList()
{
    if (IsListVisible())
        PX_VERIFY(HideList());
    else if (GetItemCount() > 0)
        PX_VERIFY(DisplayList());
}

OSStatus PxComboBox::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    const TMouseCoalescer coalescer;
    const PxPoint where = GetParamOrZero<PxPoint>(inEvent, kEventParamMouseLocation);
    const ControlPartCode part = GetPartHitSelf(where);
    ControlPartCode tracked = kControlNoPart;
    if (part == kComboBoxDisclosurePart) {
        // The superclass tracks the press, and the list is toggled only if tracking also ends on
        // the button. Sliding off before letting go leaves the list as it was.
        PX_VERIFY(PxFocusableView::TrackSelf(inEvent, &tracked));
        if (tracked == kComboBoxDisclosurePart)
            ToggleList();
    } else if (part == kComboBoxTextPart) {
        Point start {};
        // The location is read a second time as an integer point, the form the text object takes
        // for its own tracking.
        ReadParam(inEvent, kEventParamMouseLocation, typeSkPoint, start);
        const UInt32 modifiers = GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers);
        const EventModifiers clickModifiers = EventModifiers(modifiers);
        PX_VERIFY(fEditableText.HandleTracking(start, clickModifiers, nullptr));
        tracked = kComboBoxTextPart;
    }
    StoreIfWanted(outPart, tracked);
    return noErr;
}

OSStatus PxComboBox::SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart)
{
    // Only the disclosure button does something when hit by simulation, and it skips the mouse
    // tracking that TrackSelf needs.
    if (inPart != kComboBoxDisclosurePart)
        return PxFocusableView::SimulateHitSelf(inPart, inModifiers, outPart);
    ToggleList();
    return noErr;
}

// Focus and activation.

bool PxComboBox::SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual)
{
    const ControlPartCode current = GetFocusPartSelf();
    ControlFocusPart desired = inDesired;
    ControlPartCode focusable = kComboBoxTextPart;
    if (inDesired == kComboBoxTextPart || inDesired == kComboBoxDisclosurePart) {
        focusable = inDesired;
    } else if (inDesired == kControlFocusNextPart || inDesired == kControlFocusPrevPart) {
        // Although there are two parts, keyboard navigation sees one stop. From no focus, next or
        // previous asks for the text part. From the text or the button it asks for no part, which
        // lets the focus move on to the next view.
        desired =
            current == kControlNoPart ? ControlFocusPart { kComboBoxTextPart } : ControlFocusPart { kControlNoPart };
        focusable = current == kControlNoPart ? kComboBoxTextPart : current;
    }
    ControlPartCode actual = kControlNoPart;
    const bool answered =
        SetFocusPartSimple(desired, inFocusEverything, true, focusable, kControlStructureMetaPart, &actual);
    // The text object follows the part that was actually granted, which may differ from the one
    // requested.
    PX_VERIFY(HandleFocus(actual));
    StoreIfWanted(outActual, actual);
    return answered;
}

OSStatus PxComboBox::HandleFocus(ControlPartCode inPart)
{
    // Focus on either part counts as focus for the text. Losing it altogether also closes the
    // list, so that no list is left open behind an unfocused combo box.
    PX_VERIFY(fEditableText.HandleFocus(inPart != kControlNoPart));
    if (inPart == kControlNoPart && IsListVisible())
        return HideList();
    return noErr;
}

OSStatus PxComboBox::HandleActivate(bool inActive)
{
    // Text that has no focus has no active state to change, so it is told nothing.
    if (GetFocusPartSelf() != kControlNoPart)
        PX_VERIFY(fEditableText.HandleActivate(inActive));
    // The list goes away completely, as any other hiding does: no pressed button, no handler on the window.
    if (!inActive && IsListVisible())
        PX_VERIFY(HideList());
    return noErr;
}

// Drawing.

void PxComboBox::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    const TComboBoxThemeData theme = ThemeData(GetWindowRef() == GetUserFocusWindow());
    ThemeDrawState state = kThemeStateInactive;
    // The pressed look belongs to the button alone; a press in the text leaves the control drawn
    // as active. A disabled or inactive view stays inactive whatever is pressed.
    if (IsActive() && IsEnabled())
        state = GetSyntheticHilite() == kComboBoxDisclosurePart ? kThemeStatePressed : kThemeStateActive;
    const StSaveColorPenState saved;
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, "CantCreateContext");
    // Without compositing the view has to clear its own background before drawing. Colour and pen
    // are then reset, so that the background setup does not tint the theme drawing.
    if (!IsCompositingEnabled()) {
        SetUpControlBackground(GetControlRef(), kViewDrawingDepth, true);
        const Rect bounds = GetSkBounds();
        EraseRect(&bounds);
        NormalizeColorAndPen();
    }
    // The frame is drawn first and the text over it. In the other order the frame could cover the
    // text.
    PX_VERIFY(theme.Draw(state, context));
    // The text's own background stays inside the field, off the frame below it.
    Rect field {};
    theme.GetTextFieldSkRect(&field);
    PX_VERIFY(fEditableText.Draw(context, &field));
}

// Control data.

OSStatus PxComboBox::GetListWidthHeight(UInt32* outWidth, UInt32* outHeight)
{
    PX_REQUIRE(outWidth != nullptr || outHeight != nullptr, nullptr, OSStatus { paramErr });
    OSStatus status = noErr;
    // The stored size may be out of date, so a pending layout is done first. If that fails, the
    // stored values are still handed out, together with the error.
    if (fListRequiresLayout)
        status = LayoutList();
    // Going through UInt16 avoids sign extension. A width of 40000 is held in the signed field as
    // -25536, and this turns it back into 40000, not into a huge 32-bit number.
    StoreIfWanted(outWidth, UInt32(UInt16(fListDimensions.h)));
    StoreIfWanted(outHeight, UInt32(UInt16(fListDimensions.v)));
    return status;
}

OSStatus PxComboBox::SetListWidthHeight(const UInt32* inWidth, const UInt32* inHeight)
{
    PX_REQUIRE(inWidth != nullptr || inHeight != nullptr, nullptr, OSStatus { paramErr });
    if (inWidth != nullptr)
        fListDimensions.h = SInt16(UInt16(*inWidth));
    // Only the low 16 bits are kept, so 70000 would be held as 4464.
    if (inHeight != nullptr)
        fListDimensions.v = SInt16(UInt16(*inHeight));
    // A size given by the caller ends automatic sizing, even if only one dimension was given. It
    // is turned on again through ChangeAttributes.
    fAttributes &= ~kPxComboBoxAutoSizeListAttribute;
    fListRequiresLayout = true;
    return noErr;
}

// eventNotHandledErr means that the tag is not one of the list's. SetDataSelf relies on that
// answer to pass the tag on, so a known tag must not return it.
OSStatus PxComboBox::SetListData(OSType inTag, Size inSize, const void* inData)
{
    switch (inTag) {
    case kPxComboBoxListTag: {
        KyArrayRef list = nullptr;
        PX_PROPAGATE(TakeData(list, inSize, inData));
        PX_REQUIRE(list == nullptr || IsArrayOfStrings(list), "SetList_NotStrings", OSStatus { paramErr });
        const OSStatus status = fList.SetList(list);
        fListRequiresLayout = true;
        return status;
    }
    case kPxComboBoxListWidthTag:
        // The result of SetListWidthHeight can be dropped: its one error is for two null pointers,
        // and one of them is always given here.
        return TakeAndSet<UInt32>(inSize, inData, [this](UInt32 inWidth) { SetListWidthHeight(&inWidth, nullptr); });
    case kPxComboBoxListHeightTag:
        return TakeAndSet<UInt32>(inSize, inData, [this](UInt32 inHeight) { SetListWidthHeight(nullptr, &inHeight); });
    case kPxComboBoxNumVisibleItemsTag:
        return TakeAndSet<UInt32>(inSize, inData, [this](UInt32 inCount) {
            fNumItems = inCount;
            fListRequiresLayout = true;
        });
    }
    return eventNotHandledErr;
}

OSStatus PxComboBox::GetListData(OSType inTag, Size inSize, Size* outSize, void* outBuffer)
{
    UInt32 width = 0, height = 0;
    switch (inTag) {
    case kPxComboBoxListTag:
        // The caller receives its own reference and must release it. The test mirrors the case in
        // which the array is really handed over, so a mere query for the size leaves no extra
        // reference behind.
        if (outBuffer != nullptr && inSize == sizeof(KyArrayRef))
            KyRetain(fList.GetList());
        return AnswerData(fList.GetList(), inSize, outSize, outBuffer);
    case kPxComboBoxListWidthTag:
    case kPxComboBoxListHeightTag: {
        StoreIfWanted(outSize, Size { sizeof(UInt32) });
        // A query for the size alone stops here, before it could set off a layout.
        if (outBuffer == nullptr)
            return noErr;
        if (inSize != sizeof(UInt32))
            return kDataSizeMismatchErr;
        // The value is written even when the layout failed, and the layout's status is then
        // returned in place of noErr.
        const OSStatus status = GetListWidthHeight(&width, &height);
        return AnswerData(inTag == kPxComboBoxListWidthTag ? width : height, inSize, outSize, outBuffer) == noErr
            ? status
            : kDataSizeMismatchErr;
    }
    case kPxComboBoxNumVisibleItemsTag: return AnswerData(fNumItems, inSize, outSize, outBuffer);
    case kControlFontStyleTag: return AnswerData(fStyle, inSize, outSize, outBuffer);
    }
    return eventNotHandledErr;
}

OSStatus PxComboBox::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    if (inTag == kControlFontStyleTag) {
        // The view's copy is what GetListData and Encode use, so it must be updated along with the
        // text object. Data of the wrong size leaves the copy alone, and the text object's answer
        // goes to the caller.
        if (inSize == sizeof(fStyle) && inData != nullptr)
            std::memcpy(&fStyle, inData, sizeof(fStyle));
        return fEditableText.SetTaggedData(inTag, SInt32(inSize), inData);
    }
    if (IsTextTag(inTag))
        return fEditableText.SetTaggedData(inTag, SInt32(inSize), inData);
    if (const OSStatus status = SetListData(inTag, inSize, inData); status != eventNotHandledErr)
        return status;
    return PxFocusableView::SetDataSelf(inTag, inPart, inSize, inData);
}

OSStatus PxComboBox::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    if (IsTextTag(inTag)) {
        // The text object counts in SInt32 and the caller in Size, so the length passes through a
        // local of the right type.
        SInt32 size = 0;
        const OSStatus status = fEditableText.GetTaggedData(inTag, SInt32(inSize), &size, outBuffer);
        StoreIfWanted(outSize, Size { size });
        return status;
    }
    if (const OSStatus status = GetListData(inTag, inSize, outSize, outBuffer); status != eventNotHandledErr)
        return status;
    return PxFocusableView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
}

// The strings and the attributes.

OSStatus PxComboBox::InsertItemAtIndex(KyIndex inIndex, KyStringRef inString)
{
    const OSStatus status = fList.InsertItemAtIndex(inIndex, inString);
    // Only a change that took effect can alter the list's measurements, so a failed call leaves
    // the layout valid. Appending and removing follow the same rule.
    if (status == noErr)
        fListRequiresLayout = true;
    return status;
}

OSStatus PxComboBox::AppendItem(KyStringRef inString, KyIndex* outIndex)
{
    const OSStatus status = fList.AppendItem(inString, outIndex);
    if (status == noErr)
        fListRequiresLayout = true;
    return status;
}

OSStatus PxComboBox::RemoveItemAtIndex(KyIndex inIndex)
{
    const OSStatus status = fList.RemoveItemAtIndex(inIndex);
    if (status == noErr)
        fListRequiresLayout = true;
    return status;
}

OSStatus PxComboBox::ChangeAttributes(OptionBits inAttributesToSet, OptionBits inAttributesToClear)
{
    // Equal masks are refused, whether both are empty or both name the same bits, since neither
    // asks for a change that makes sense.
    PX_REQUIRE(inAttributesToSet != inAttributesToClear, "ChangeAttributes_NoSpecifiedChanges", OSStatus { paramErr });
    const auto set = [&](OptionBits inBit) { return (inAttributesToSet & inBit) != 0; };
    const auto clear = [&](OptionBits inBit) { return (inAttributesToClear & inBit) != 0; };
    if (set(kPxComboBoxAutoSortAttribute)) {
        // The list keeps its own sorting switch, so it must change together with the attribute bit
        // or the two would disagree.
        fList.SetAutoSort(true);
        fAttributes |= kPxComboBoxAutoSortAttribute;
    }
    for (const OptionBits bit : { kPxComboBoxAutoDisclosureAttribute, kPxComboBoxAutoCompletionAttribute })
        if (set(bit))
            fAttributes |= bit;
    if (set(kPxComboBoxAutoSizeListAttribute)) {
        fAttributes |= kPxComboBoxAutoSizeListAttribute;
        fListRequiresLayout = true;
    }
    if (clear(kPxComboBoxAutoSortAttribute))
        fList.SetAutoSort(false);
    // Clearing comes after setting, so a bit in both masks ends up off. Setting sort and
    // disclosure while clearing sort leaves disclosure on and sort off. Bits outside these four
    // are ignored.
    for (const OptionBits bit : { kPxComboBoxAutoSortAttribute, kPxComboBoxAutoDisclosureAttribute,
             kPxComboBoxAutoCompletionAttribute, kPxComboBoxAutoSizeListAttribute })
        if (clear(bit))
            fAttributes &= ~bit;
    return noErr;
}

OSStatus PxComboBox::SetListVisible(bool inVisible)
{
    if (!inVisible)
        return IsListVisible() ? HideList() : OSStatus { noErr };
    // Showing a list that is already visible, or one with no items, counts as success and does
    // nothing. A caller that must know should ask IsListVisible afterwards.
    if (IsListVisible() || GetItemCount() == 0)
        return noErr;
    return DisplayList();
}

// The handler on the view and, while the list is shown, on its window.

OSStatus PxComboBox::PxComboBoxEventHandlerProc(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData)
{
    // The user data is the combo box passed when the handler was installed.
    auto* const comboBox = static_cast<PxComboBox*>(inUserData);
    PX_REQUIRE(comboBox != nullptr, nullptr, OSStatus { eventNotHandledErr });
    return comboBox->HandleEvent(inCallRef, inEvent);
}

OSStatus PxComboBox::HandleEvent(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    OSStatus status = eventNotHandledErr;
    if (GetEventClass(inEvent) == kEventClassKeyboard
        && (GetEventKind(inEvent) == kEventRawKeyDown || GetEventKind(inEvent) == kEventRawKeyRepeat)) {
        // Keys are taken only while a part of the combo box has focus, so typing meant for other
        // views is left alone.
        if (GetFocusPartSelf() != kControlNoPart)
            status = HandleKeyboardEvent(inCallRef, inEvent);
    } else if (IsEvent(inEvent, kEventClassMouse, kEventMouseWheelMoved)) {
        status = HandleMouseWheelScrollEvent(inEvent);
    } else if (IsEvent(inEvent, kEventClassMouse, kEventMouseDown)) {
        if (IsListVisible())
            status = HandleMouseDownWithVisibleList(inEvent);
    }
    // A handler that declines its event lets the superclass try it, just as for an event that
    // matched no branch above.
    if (status != eventNotHandledErr)
        return status;
    return PxFocusableView::HandleEvent(inCallRef, inEvent);
}

// The public calls.

namespace {

/// The combo box behind a reference, or null (reported with the label) for anything else.
PxComboBox* RequireComboBox(PxViewRef inView, const char* inLabel)
{
    auto* const comboBox = ViewCast<PxComboBox>(inView);
    PX_CHECK_AS(comboBox != nullptr, "comboBox != NULL", inLabel);
    return comboBox;
}

}

PX_BUILT_IN_CLASS(_PxComboBoxRegisterClass, PxComboBox)

OSStatus PxComboBoxCreate(const PxRect* inBounds, KyStringRef inText, const ControlFontStyleRec* inStyle,
    KyArrayRef inList, OptionBits inAttributes, PxViewRef* outComboBox)
try {
    PX_REQUIRE(inBounds != nullptr && outComboBox != nullptr, "PxComboBoxCreate_InvalidParam", OSStatus { paramErr });
    Rect bounds {};
    PxRectToSkRect(inBounds, &bounds);
    Ref<EventRef> event;
    PX_PROPAGATE(CreateControlConstructEvent(nullptr, &bounds, nullptr, event.Out()));
    // Optional arguments are added only if given, so Initialize can tell an absent text, style or
    // list from a supplied one. The attributes are always sent.
    if (inText != nullptr)
        PX_VERIFY(SetParam(event, kEventParamText, typeKyStringRef, inText));
    if (inStyle != nullptr)
        PX_VERIFY(SetParam(event, kEventParamControlFontStyle, typeControlFontStyleRec, *inStyle));
    if (inList != nullptr)
        PX_VERIFY(SetParam(event, kEventParamComboBoxList, typeKyArrayRef, inList));
    PX_VERIFY(SetParam(event, kEventParamOptionBits, typeUInt32, UInt32 { inAttributes }));
    PxObjectRef object = nullptr;
    const OSStatus status = CreateObjectOfOwnClass(PxComboBox::GetClassID(), event, &object);
    // The output is written only on success; after a failure the caller's variable is as it was.
    if (status == noErr)
        *outComboBox = reinterpret_cast<PxViewRef>(object);
    return status;
}
// Keeps C++ exceptions from leaving a public call; the value in the parentheses is what the caller
// gets instead.
PX_CATCH(memFullErr)

ItemCount PxComboBoxGetItemCount(PxViewRef inComboBox)
try {
    const PxComboBox* const comboBox = RequireComboBox(inComboBox, "paramErr_ComboBoxGetItemCount_NoControl");
    // A count has no room for an error code, so a wrong view answers 0, the same as an empty list.
    return comboBox != nullptr ? ItemCount(comboBox->GetItemCount()) : 0;
}
PX_CATCH(ItemCount {})

OSStatus PxComboBoxInsertTextItemAtIndex(PxViewRef inComboBox, KyIndex inIndex, KyStringRef inText)
try {
    PxComboBox* const comboBox = RequireComboBox(inComboBox, "paramErr_ComboBoxInsertItemAtIndex_NoControl");
    if (comboBox == nullptr)
        return paramErr;
    PX_REQUIRE(inText != nullptr, "paramErr_ComboBoxInsertItemAtIndex_NoElement", OSStatus { paramErr });
    // Only a negative index is refused here. The upper end is left to the list, as inserting just
    // past the last item is a normal request.
    PX_REQUIRE(inIndex >= 0, "paramErr_ComboBoxInsertItemAtIndex_InvalidIndex", OSStatus { paramErr });
    return comboBox->InsertItemAtIndex(inIndex, inText);
}
PX_CATCH(memFullErr)

OSStatus PxComboBoxAppendTextItem(PxViewRef inComboBox, KyStringRef inText, KyIndex* outIndex)
try {
    PxComboBox* const comboBox = RequireComboBox(inComboBox, "paramErr_ComboBoxAppendItem_NoControl");
    if (comboBox == nullptr)
        return paramErr;
    PX_REQUIRE(inText != nullptr, "paramErr_ComboBoxAppendItem_NoElement", OSStatus { paramErr });
    return comboBox->AppendItem(inText, outIndex);
}
PX_CATCH(memFullErr)

OSStatus PxComboBoxCopyTextItemAtIndex(PxViewRef inComboBox, KyIndex inIndex, KyStringRef* outString)
try {
    const PxComboBox* const comboBox = RequireComboBox(inComboBox, "paramErr_ComboBoxGetItemAtIndex_NoControl");
    if (comboBox == nullptr)
        return paramErr;
    PX_REQUIRE(outString != nullptr, "paramErr_ComboBoxGetItemAtIndex_NoOutString", OSStatus { paramErr });
    // The index must name an existing item: with three items 0 to 2 are valid, and 3 gives
    // paramErr.
    PX_REQUIRE(inIndex >= 0 && inIndex < comboBox->GetItemCount(), "paramErr_ComboBoxGetItemAtIndex_IndexOutOfBounds",
        OSStatus { paramErr });
    KyStringRef string = nullptr;
    // The list lends its string, so it is retained before it is handed out, and the caller has to
    // release it. That way it outlives the item's removal.
    PX_PROPAGATE(comboBox->GetItemAtIndex(inIndex, &string));
    *outString = static_cast<KyStringRef>(KyRetain(string));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxComboBoxRemoveItemAtIndex(PxViewRef inComboBox, KyIndex inIndex)
try {
    PxComboBox* const comboBox = RequireComboBox(inComboBox, "paramErr_ComboBoxRemoveItemAtIndex_NoControl");
    if (comboBox == nullptr)
        return paramErr;
    // Unlike inserting, removing needs an item that exists, so both ends of the range are checked.
    PX_REQUIRE(inIndex >= 0 && inIndex < comboBox->GetItemCount(),
        "paramErr_ComboBoxRemoveItemAtIndex_IndexOutOfBounds", OSStatus { paramErr });
    return comboBox->RemoveItemAtIndex(inIndex);
}
PX_CATCH(memFullErr)

OSStatus PxComboBoxChangeAttributes(PxViewRef inComboBox, OptionBits inAttributesToSet, OptionBits inAttributesToClear)
try {
    PxComboBox* const comboBox = RequireComboBox(inComboBox, "paramErr_ComboBoxChangeAttributes_NoControl");
    return comboBox != nullptr ? comboBox->ChangeAttributes(inAttributesToSet, inAttributesToClear)
                               : OSStatus { paramErr };
}
PX_CATCH(memFullErr)

OSStatus PxComboBoxGetAttributes(PxViewRef inComboBox, OptionBits* outAttributes)
try {
    const PxComboBox* const comboBox = RequireComboBox(inComboBox, "paramErr_ComboBoxGetAttributes_NoControl");
    if (comboBox == nullptr)
        return paramErr;
    PX_REQUIRE(outAttributes != nullptr, "paramErr_ComboBoxGetAttributes_NoOutAttr", OSStatus { paramErr });
    *outAttributes = comboBox->GetAttributes();
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxComboBoxIsListVisible(PxViewRef inComboBox)
try {
    const PxComboBox* const comboBox = RequireComboBox(inComboBox, "paramErr_ComboBoxIsListVisible_NoControl");
    return comboBox != nullptr && comboBox->IsListVisible();
}
PX_CATCH(false)

OSStatus PxComboBoxSetListVisible(PxViewRef inComboBox, Boolean inVisible)
try {
    PxComboBox* const comboBox = RequireComboBox(inComboBox, "paramErr_ComboBoxSetListVisible_NoControl");
    // Boolean is a byte that may hold any nonzero value for true, so it is compared with 0 to give
    // a proper bool.
    return comboBox != nullptr ? comboBox->SetListVisible(inVisible != 0) : OSStatus { paramErr };
}
PX_CATCH(memFullErr)
