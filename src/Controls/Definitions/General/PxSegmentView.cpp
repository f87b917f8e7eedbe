// The segmented view's segments: what each holds, the calls that change them, and the archive.

#include "Controls/Definitions/General/PxSegmentView.h"

#include "Controls/Definitions/Buttons/PxPressableView.h"
#include "Controls/Definitions/StandardControl.h"
#include "Support/CallGuard.h"

#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/SegmentViewPrivate.h>
#include <Plexa/PxObject.h>

#include <algorithm>
#include <new>

namespace {

constexpr float kWidthToCompute = -1;
/// The view tells accessibility itself which of its segments has the focus.
constexpr UInt32 kAnnouncesFocusItself = kPxViewPostsNoFocusNotification;

constexpr ArchiveKey<SInt32> kCountKey { "PxCount", "PxSegmentView_CantEncodeSegmentCount",
    "PxSegmentView_CantDecodeSegmentCount" };
constexpr ArchiveKey<bool> kInsetKey { "PxInset", "PxSegmentView_CantEncodeInset", "PxSegmentView_CantDecodeIsInset" };
constexpr ArchiveKey<KyArrayRef> kEntriesKey { "PxEntries", PX_KEY_LABELS("PxSegmentView", "Entries") };

/// The largest number of segments that an archive may ask for: far more than a row can show.
constexpr SInt32 kMostArchivedSegments = 4096;

const KyStringRef kBehaviorEntry = KYSTR("Behavior");
const KyStringRef kAttributesEntry = KYSTR("Attributes");
const KyStringRef kOptionsEntry = KYSTR("Options");
const KyStringRef kValueEntry = KYSTR("Value");
const KyStringRef kCommandEntry = KYSTR("Command");
const KyStringRef kEnabledEntry = KYSTR("Enabled");
const KyStringRef kLabelEntry = KYSTR("Label");
const KyStringRef kAutoCalcWidthEntry = KYSTR("AutoCalcWidth");
const KyStringRef kContentWidthEntry = KYSTR("ContentWidth");

bool IsSupportedContent(ControlContentType inType)
{
    return inType == kControlNoContent || inType == kControlContentDwImageRef || inType == kControlContentIconRef;
}

void RetainImage(const ControlButtonContentInfo& inContent)
{
    if (inContent.contentType == kControlContentIconRef)
        AcquireIconRef(inContent.u.iconRef);
    else if (inContent.contentType == kControlContentDwImageRef)
        DwImageRetain(inContent.u.imageRef);
}

void ReleaseImage(const ControlButtonContentInfo& inContent)
{
    if (inContent.contentType == kControlContentIconRef)
        ReleaseIconRef(inContent.u.iconRef);
    else if (inContent.contentType == kControlContentDwImageRef)
        DwImageRelease(inContent.u.imageRef);
}

template<typename T>
void PutNumber(KyMutableDictionaryRef ioEntry, KyStringRef inKey, T inValue, T inDefault)
{
    if (inValue != inDefault)
        KyDictionarySetValue(ioEntry, inKey, MakeNumber(inValue));
}

template<typename T>
void TakeNumber(KyDictionaryRef inEntry, KyStringRef inKey, T& ioField)
{
    if (const auto value = NumberValue<SInt64>(DictionaryValue<KyNumberRef>(inEntry, inKey)))
        ioField = static_cast<T>(*value);
}

void TakeBoolean(KyDictionaryRef inEntry, KyStringRef inKey, bool& ioField)
{
    if (const auto value = DictionaryValue<KyBooleanRef>(inEntry, inKey))
        ioField = KyBooleanGetValue(value) != 0;
}

}

PxSegmentView::PxSegmentView(PxObjectRef inRef)
    : PxFocusableView(inRef)
{
    ChangeAutoInvalidateFlags(kOnHilite | kOnValue, 0);
}

KyStringRef PxSegmentView::GetClassID()
{
    static const bool sBothRegistered = (RegisteredClassID<PxSegmentView, PxView>(KYSTR("orvel.PxSegmentView")), true);
    static_cast<void>(sBothRegistered);
    return RegisteredClassID<PxSegmentView, PxView>(KYSTR("orvel.PxSegmentedView"));
}

UInt32 PxSegmentView::GetBehaviors()
{
    return PxView::GetBehaviors() | kBehaviorClickThrough;
}

OSStatus PxSegmentView::Create(const PxRect* inBounds, ControlRef* outView)
{
    const Rect bounds = inBounds != nullptr ? ToSkRect(*inBounds) : Rect {};
    Ref<EventRef> event;
    PX_TRY_AS(
        CreateControlConstructEvent(nullptr, &bounds, nullptr, event.Out()), "err == 0 ", "CantCreateConstructEvent");
    return CreateObjectOfOwnClass(GetClassID(), event, reinterpret_cast<PxObjectRef*>(outView));
}

PxSegmentView::SegmentEntry& PxSegmentView::Entry(UInt32 inIndex)
{
    PX_CHECK_AS(IsValidSegment(inIndex), "inSegmentIndexOneBased > 0 && inSegmentIndexOneBased <= fSegmentCount");
    return fSegmentEntries[inIndex - 1];
}

const PxSegmentView::SegmentEntry& PxSegmentView::Entry(UInt32 inIndex) const
{
    PX_CHECK_AS(IsValidSegment(inIndex), "inSegmentIndexOneBased > 0 && inSegmentIndexOneBased <= fSegmentCount");
    return fSegmentEntries[inIndex - 1];
}

void PxSegmentView::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        const PxDebugLog::Section section(ioLog, "PxSegmentView");
        DisplayDebugInfoForControlSize(GetSizeInternal(), ioLog);
        ioLog.WriteProperty("Segment Count = ", "%d", static_cast<int>(fSegmentCount));
    }
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxSegmentView::Initialize(EventRef inEvent)
{
    PX_TRY_AS(PxView::Initialize(inEvent), "err == 0 ", "CantInitPxView");
    return InitializeCommon();
}

OSStatus PxSegmentView::InitializeCommon()
{
    SetArchivingIgnored(false);
    LoadMetrics();
    ChangeFeatures(kAnnouncesFocusItself, 0);
    return noErr;
}

// The number of segments

OSStatus PxSegmentView::SetSegmentCount(UInt32 inCount)
{
    if (inCount == fSegmentCount)
        return noErr;
    std::unique_ptr<SegmentEntry[]> entries(new (std::nothrow) SegmentEntry[inCount]);
    PX_REQUIRE_AS(entries != nullptr || inCount == 0, "newEntries != NULL", "CantAllocate", OSStatus { memFullErr });
    const UInt32 kept = std::min(inCount, fSegmentCount);
    for (UInt32 index = 0; index < kept; ++index)
        entries[index] = std::move(fSegmentEntries[index]);
    for (UInt32 index = kept; index < fSegmentCount; ++index)
        ReleaseSegmentImages(fSegmentEntries[index]);
    fSegmentEntries = std::move(entries);
    fSegmentCount = inCount;
    if (IsCompositingEnabled())
        ReshapeStructure();
    SetMinimum(1);
    SetMaximum(static_cast<SInt32>(inCount));
    return noErr;
}

void PxSegmentView::ReleaseSegmentImages(SegmentEntry& ioEntry)
{
    ioEntry.imageSet.ReleaseImages();
    ReleaseImage(ioEntry.content);
    // The record keeps its old value until it is replaced, but holds nothing any more.
    ioEntry.content.contentType = kControlNoContent;
}

void PxSegmentView::ReleaseAndClearSegmentEntries()
{
    for (UInt32 index = 0; index < fSegmentCount; ++index)
        ReleaseSegmentImages(fSegmentEntries[index]);
    fSegmentEntries.reset();
    fSegmentCount = 0;
}

// What each segment holds

void PxSegmentView::ChangeSegmentAttributes(UInt32 inIndex, UInt32 inSet, UInt32 inClear)
{
    SegmentEntry& entry = Entry(inIndex);
    entry.attributes = (entry.attributes | inSet) & ~inClear;
}

void PxSegmentView::SetSegmentValue(UInt32 inIndex, SInt32 inValue)
{
    SegmentEntry& entry = Entry(inIndex);
    if (entry.behavior == kPxSegmentBehaviorRadio)
        SetValue(static_cast<SInt32>(inIndex));
    else
        entry.value = inValue;
    if (IsCompositingEnabled())
        Invalidate();
}

SInt32 PxSegmentView::GetSegmentValue(UInt32 inIndex) const
{
    const SegmentEntry& entry = Entry(inIndex);
    if (entry.behavior == kPxSegmentBehaviorRadio)
        return GetValue() == static_cast<SInt32>(inIndex) ? 1 : 0;
    return entry.value;
}

bool PxSegmentView::IsSegmentOn(UInt32 inIndex) const
{
    return GetSegmentValue(inIndex) != 0;
}

void PxSegmentView::SetSegmentEnabled(UInt32 inIndex, bool inEnabled)
{
    SegmentEntry& entry = Entry(inIndex);
    if (std::exchange(entry.enabled, inEnabled) != inEnabled)
        InvalidateMinimally();
}

void PxSegmentView::ContentChanged(SegmentEntry& ioEntry)
{
    if (!ioEntry.autoCalculateWidth)
        return InvalidateMinimally();
    ioEntry.contentWidth = kWidthToCompute;
    if (IsCompositingEnabled())
        ReshapeStructure();
}

OSStatus PxSegmentView::SetSegmentLabel(UInt32 inIndex, KyStringRef inLabel)
{
    SegmentEntry& entry = Entry(inIndex);
    Ref<KyStringRef> label;
    if (!IsNullOrEmpty(inLabel)) {
        label = Adopted(KyStringCreateCopy(nullptr, inLabel));
        PX_REQUIRE_AS(label != nullptr, "inLabel != NULL", "CantCreateLabelCopy", OSStatus { kybaseUnknownErr });
    }
    entry.label = std::move(label);
    ContentChanged(entry);
    return noErr;
}

OSStatus PxSegmentView::CopySegmentLabel(UInt32 inIndex, KyStringRef* outLabel) const
{
    const SegmentEntry& entry = Entry(inIndex);
    *outLabel = nullptr;
    if (entry.label == nullptr)
        return noErr;
    *outLabel = KyStringCreateCopy(nullptr, entry.label);
    PX_REQUIRE_AS(*outLabel != nullptr, "*outLabel != NULL", "CantCreateLabelCopy", OSStatus { kybaseUnknownErr });
    return noErr;
}

void PxSegmentView::SetSegmentContentWidth(UInt32 inIndex, bool inAutomatic, float inWidth)
{
    SegmentEntry& entry = Entry(inIndex);
    entry.autoCalculateWidth = inAutomatic;
    entry.contentWidth = inAutomatic ? kWidthToCompute : inWidth;
    if (IsCompositingEnabled())
        ReshapeStructure();
}

float PxSegmentView::GetSegmentContentWidth(UInt32 inIndex, Boolean* outAutomatic)
{
    SegmentEntry& entry = Entry(inIndex);
    StoreIfWanted(outAutomatic, static_cast<Boolean>(entry.autoCalculateWidth));
    if (entry.autoCalculateWidth && entry.contentWidth == kWidthToCompute)
        entry.contentWidth = CalcSegmentContentWidth(inIndex);
    return entry.contentWidth;
}

OSStatus PxSegmentView::SetSegmentImage(UInt32 inIndex, const ControlButtonContentInfo& inImage)
{
    PX_REQUIRE_AS(IsSupportedContent(inImage.contentType),
        "inImage->contentType == kControlNoContent || inImage->contentType == kControlContentDwImageRef || "
        "inImage->contentType == kControlContentIconRef",
        "UnsupportedContentType", OSStatus { paramErr });
    SegmentEntry& entry = Entry(inIndex);
    ReleaseSegmentImages(entry);
    entry.content = inImage;
    RetainImage(entry.content);
    if (entry.content.contentType == kControlContentDwImageRef)
        entry.imageSet.SetBaseImage(entry.content.u.imageRef);
    ContentChanged(entry);
    return noErr;
}

OSStatus PxSegmentView::CopySegmentImage(UInt32 inIndex, ControlButtonContentInfo* ioImage) const
{
    const SegmentEntry& entry = Entry(inIndex);
    PX_REQUIRE_AS(ioImage->contentType == entry.content.contentType,
        "ioImage->contentType == fSegmentEntries[ inSegmentIndexOneBased - 1 ].content.contentType",
        "IncorrectContentTypeRequested", OSStatus { paramErr });
    *ioImage = entry.content;
    RetainImage(*ioImage);
    return noErr;
}

void PxSegmentView::SetIsInset(bool inInset)
{
    if (std::exchange(fIsInset, inInset) != inInset)
        Invalidate();
}

// The archive

OSStatus PxSegmentView::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxSegmentView_CantEncodeSuperClass");
    PX_PROPAGATE(ArchiveWriter(inArchive)
                     .PutIf(fSegmentCount != 0, kCountKey, static_cast<SInt32>(fSegmentCount))
                     .PutIf(fIsInset, kInsetKey, true)
                     .Status());
    return fSegmentCount != 0 ? EncodeEntries(inArchive) : OSStatus { noErr };
}

OSStatus PxSegmentView::EncodeEntries(PxArchiveRef inArchive)
{
    const auto entries = MakeMutableArray();
    PX_REQUIRE_AS(
        entries != nullptr, "entries != NULL", "PxSegmentView_CantCreateEntriesArray", OSStatus { kybaseUnknownErr });
    for (UInt32 index = 0; index < fSegmentCount; ++index) {
        const SegmentEntry& segment = fSegmentEntries[index];
        const auto entry = MakeMutableDictionary();
        PX_REQUIRE_AS(entry != nullptr, "entry != NULL", "PxSegmentView_CantCreateEntryDictionary",
            OSStatus { kybaseUnknownErr });
        PutNumber<SInt32>(entry, kBehaviorEntry, static_cast<SInt32>(segment.behavior), kPxSegmentBehaviorMomentary);
        PutNumber<SInt32>(entry, kAttributesEntry, static_cast<SInt32>(segment.attributes), 0);
        PutNumber<SInt32>(entry, kOptionsEntry, static_cast<SInt32>(segment.options), 0);
        PutNumber<SInt32>(entry, kValueEntry, segment.value, 0);
        PutNumber<SInt32>(entry, kCommandEntry, static_cast<SInt32>(segment.command), 0);
        if (!segment.enabled)
            KyDictionarySetValue(entry, kEnabledEntry, BooleanObject(false));
        if (segment.label != nullptr)
            KyDictionarySetValue(entry, kLabelEntry, segment.label);
        if (!segment.autoCalculateWidth)
            KyDictionarySetValue(entry, kAutoCalcWidthEntry, BooleanObject(false));
        PutNumber<float>(entry, kContentWidthEntry, segment.contentWidth, kWidthToCompute);
        KyArrayAppendValue(entries, entry);
    }
    return ArchiveWriter(inArchive).Put(kEntriesKey, entries.Get()).Status();
}

OSStatus PxSegmentView::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxSegmentView_CantInitializePxView");
    SInt32 count = 0;
    ArchiveReader reader(inArchive);
    PX_PROPAGATE(reader.Get(kCountKey, count).Status());
    // The count comes from outside: a negative one or one beyond any row is refused.
    PX_REQUIRE_AS(count >= 0 && count <= kMostArchivedSegments, "count >= 0 && count <= kMostArchivedSegments",
        kCountKey.decodeLabel, OSStatus { paramErr });
    PX_PROPAGATE(SetSegmentCount(static_cast<UInt32>(count)));
    const Ref<KyArrayRef> entries = reader.Get(kInsetKey, fIsInset).Find(kEntriesKey);
    PX_PROPAGATE(reader.Status());
    if (entries != nullptr)
        DecodeEntries(entries);
    return InitializeCommon();
}

void PxSegmentView::DecodeEntries(KyArrayRef inEntries)
{
    const std::vector<KyTypeRef> dictionaries = ValuesOfArray(inEntries);
    for (UInt32 index = 0; index < fSegmentCount; ++index) {
        const auto entry = index < dictionaries.size() ? KyCast<KyDictionaryRef>(dictionaries[index]) : nullptr;
        PX_REQUIRE_AS(entry != nullptr, "entryDict != NULL", "PxSegmentView_CantGetEntryDictionary");
        SegmentEntry& segment = fSegmentEntries[index];
        TakeNumber(entry, kBehaviorEntry, segment.behavior);
        TakeNumber(entry, kAttributesEntry, segment.attributes);
        TakeNumber(entry, kOptionsEntry, segment.options);
        TakeNumber(entry, kValueEntry, segment.value);
        TakeNumber(entry, kCommandEntry, segment.command);
        TakeBoolean(entry, kEnabledEntry, segment.enabled);
        TakeBoolean(entry, kAutoCalcWidthEntry, segment.autoCalculateWidth);
        if (const auto label = DictionaryValue<KyStringRef>(entry, kLabelEntry))
            segment.label = Retained(label);
        if (const auto width = NumberValue<float>(DictionaryValue<KyNumberRef>(entry, kContentWidthEntry)))
            segment.contentWidth = *width;
    }
}

PX_BUILT_IN_CLASS(_PxSegmentViewRegisterClass, PxSegmentView)

// The calls

namespace {

/// Declares `view` for a caller's reference, and `entryOK` when the index names one of its segments.
#define PX_REQUIRE_SEGMENT_VIEW(view, ref, ...)                                                                        \
    auto* const view = ViewCast<PxSegmentView>(ref);                                                                   \
    PX_REQUIRE_AS(view != nullptr, "view != NULL", "InvalidView" __VA_OPT__(, ) __VA_ARGS__)

#define PX_REQUIRE_SEGMENT(view, index, ...)                                                                           \
    PX_REQUIRE_AS(view->IsValidSegment(index),                                                                         \
        "inSegmentIndexOneBased > 0 && inSegmentIndexOneBased <= view->GetSegmentCount()",                             \
        "InvalidSegmentIndex" __VA_OPT__(, ) __VA_ARGS__)

}

OSStatus PxSegmentedViewCreate(const PxRect* inBounds, ControlRef* outView)
try {
    PX_REQUIRE_AS(outView != nullptr, "outControl != NULL", "InvalidOutput", OSStatus { paramErr });
    return PxSegmentView::Create(inBounds, outView);
}
PX_CATCH(memFullErr)

OSStatus PxSegmentedViewSetSegmentCount(ControlRef inView, UInt32 inCount)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, OSStatus { kInvalidViewErr });
    return view->SetSegmentCount(inCount);
}
PX_CATCH(memFullErr)

UInt32 PxSegmentedViewGetSegmentCount(ControlRef inView)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, UInt32 { 0 });
    return view->GetSegmentCount();
}
PX_CATCH(UInt32 {})

OSStatus PxSegmentedViewSetSegmentBehavior(ControlRef inView, UInt32 inSegment, PxSegmentBehavior inBehavior)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, OSStatus { kInvalidViewErr });
    PX_REQUIRE_SEGMENT(view, inSegment, OSStatus { paramErr });
    view->SetSegmentBehavior(inSegment, inBehavior);
    return noErr;
}
PX_CATCH(memFullErr)

PxSegmentBehavior PxSegmentedViewGetSegmentBehavior(ControlRef inView, UInt32 inSegment)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, PxSegmentBehavior { kPxSegmentBehaviorMomentary });
    PX_REQUIRE_SEGMENT(view, inSegment, PxSegmentBehavior { kPxSegmentBehaviorMomentary });
    return view->GetSegmentBehavior(inSegment);
}
PX_CATCH(PxSegmentBehavior {})

OSStatus PxSegmentedViewChangeSegmentAttributes(
    ControlRef inView, UInt32 inSegment, UInt32 inAttributesToSet, UInt32 inAttributesToClear)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, OSStatus { kInvalidViewErr });
    PX_REQUIRE_SEGMENT(view, inSegment, OSStatus { paramErr });
    view->ChangeSegmentAttributes(inSegment, inAttributesToSet, inAttributesToClear);
    return noErr;
}
PX_CATCH(memFullErr)

UInt32 PxSegmentedViewGetSegmentAttributes(ControlRef inView, UInt32 inSegment)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, UInt32 { 0 });
    PX_REQUIRE_SEGMENT(view, inSegment, UInt32 { 0 });
    return view->GetSegmentAttributes(inSegment);
}
PX_CATCH(UInt32 {})

OSStatus PxSegmentedViewSetSegmentValue(ControlRef inView, UInt32 inSegment, SInt32 inValue)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, OSStatus { kInvalidViewErr });
    PX_REQUIRE_SEGMENT(view, inSegment, OSStatus { paramErr });
    view->SetSegmentValue(inSegment, inValue);
    return noErr;
}
PX_CATCH(memFullErr)

SInt32 PxSegmentedViewGetSegmentValue(ControlRef inView, UInt32 inSegment)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, SInt32 { 0 });
    PX_REQUIRE_SEGMENT(view, inSegment, SInt32 { 0 });
    return view->GetSegmentValue(inSegment);
}
PX_CATCH(SInt32 {})

OSStatus PxSegmentedViewSetSegmentEnabled(ControlRef inView, UInt32 inSegment, Boolean inEnabled)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, OSStatus { kInvalidViewErr });
    PX_REQUIRE_SEGMENT(view, inSegment, OSStatus { paramErr });
    view->SetSegmentEnabled(inSegment, inEnabled != 0);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxSegmentedViewIsSegmentEnabled(ControlRef inView, UInt32 inSegment)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, Boolean { false });
    PX_REQUIRE_SEGMENT(view, inSegment, Boolean { false });
    return view->IsSegmentEnabled(inSegment);
}
PX_CATCH(false)

OSStatus PxSegmentedViewSetSegmentCommand(ControlRef inView, UInt32 inSegment, UInt32 inCommand)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, OSStatus { kInvalidViewErr });
    PX_REQUIRE_SEGMENT(view, inSegment, OSStatus { paramErr });
    view->SetSegmentCommand(inSegment, inCommand);
    return noErr;
}
PX_CATCH(memFullErr)

UInt32 PxSegmentedViewGetSegmentCommand(ControlRef inView, UInt32 inSegment)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, UInt32 { 0 });
    PX_REQUIRE_SEGMENT(view, inSegment, UInt32 { 0 });
    return view->GetSegmentCommand(inSegment);
}
PX_CATCH(UInt32 {})

OSStatus PxSegmentedViewSetSegmentLabel(ControlRef inView, UInt32 inSegment, KyStringRef inLabel)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, OSStatus { kInvalidViewErr });
    PX_REQUIRE_SEGMENT(view, inSegment, OSStatus { paramErr });
    return view->SetSegmentLabel(inSegment, inLabel);
}
PX_CATCH(memFullErr)

OSStatus PxSegmentedViewCopySegmentLabel(ControlRef inView, UInt32 inSegment, KyStringRef* outLabel)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, OSStatus { kInvalidViewErr });
    PX_REQUIRE_SEGMENT(view, inSegment, OSStatus { paramErr });
    PX_REQUIRE_AS(outLabel != nullptr, "outLabel != NULL", "InvalidOutput", OSStatus { paramErr });
    return view->CopySegmentLabel(inSegment, outLabel);
}
PX_CATCH(memFullErr)

OSStatus PxSegmentedViewSetSegmentContentWidth(
    ControlRef inView, UInt32 inSegment, Boolean inAutoCalculateWidth, float inWidth)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, OSStatus { kInvalidViewErr });
    PX_REQUIRE_SEGMENT(view, inSegment, OSStatus { paramErr });
    view->SetSegmentContentWidth(inSegment, inAutoCalculateWidth != 0, inWidth);
    return noErr;
}
PX_CATCH(memFullErr)

float PxSegmentedViewGetSegmentContentWidth(ControlRef inView, UInt32 inSegment, Boolean* outAutoCalculateWidth)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, 0.f);
    PX_REQUIRE_SEGMENT(view, inSegment, 0.f);
    return view->GetSegmentContentWidth(inSegment, outAutoCalculateWidth);
}
PX_CATCH(float {})

OSStatus PxSegmentedViewSetSegmentImage(ControlRef inView, UInt32 inSegment, const ControlButtonContentInfo* inImage)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, OSStatus { kInvalidViewErr });
    PX_REQUIRE_SEGMENT(view, inSegment, OSStatus { paramErr });
    PX_REQUIRE_AS(inImage != nullptr, "inImage != NULL", nullptr, OSStatus { paramErr });
    return view->SetSegmentImage(inSegment, *inImage);
}
PX_CATCH(memFullErr)

ControlContentType PxSegmentedViewGetSegmentImageContentType(ControlRef inView, UInt32 inSegment)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, ControlContentType { kControlNoContent });
    PX_REQUIRE_SEGMENT(view, inSegment, ControlContentType { kControlNoContent });
    return view->GetSegmentImageContentType(inSegment);
}
PX_CATCH(ControlContentType {})

OSStatus PxSegmentedViewCopySegmentImage(ControlRef inView, UInt32 inSegment, ControlButtonContentInfo* ioImage)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, OSStatus { kInvalidViewErr });
    PX_REQUIRE_SEGMENT(view, inSegment, OSStatus { paramErr });
    PX_REQUIRE_AS(ioImage != nullptr, "ioImage != NULL", nullptr, OSStatus { paramErr });
    return view->CopySegmentImage(inSegment, ioImage);
}
PX_CATCH(memFullErr)

OSStatus _PxSegmentViewSetSegments(ControlRef inView, UInt32 inCount, const PxSegmentEntry* inEntries)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, OSStatus { kInvalidViewErr });
    PX_REQUIRE_AS(inEntries != nullptr || inCount == 0, "inEntries != NULL", nullptr, OSStatus { paramErr });
    PX_TRY(view->SetSegmentCount(inCount), "CantSetSegmentCount");
    for (UInt32 index = 1; index <= inCount; ++index) {
        const PxSegmentEntry& entry = inEntries[index - 1];
        view->SetSegmentBehavior(index, entry.behavior);
        view->ChangeSegmentAttributes(index, entry.options, 0);
        view->SetSegmentEnabled(index, entry.enabled != 0);
        view->SetSegmentLabel(index, entry.text);
        view->SetSegmentContentWidth(index, entry.contentWidth == 0, entry.contentWidth);
        view->SetSegmentImage(index, entry.content);
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxSegmentViewSetIsInset(ControlRef inView, Boolean inInset)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, OSStatus { paramErr });
    view->SetIsInset(inInset != 0);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean _PxSegmentViewGetIsInset(ControlRef inView)
try {
    PX_REQUIRE_SEGMENT_VIEW(view, inView, Boolean { false });
    return view->IsInset();
}
PX_CATCH(false)

OSStatus _PxSegmentViewSetSegmentEnabled(ControlRef inView, UInt32 inSegment, Boolean inEnabled)
try {
    return PxSegmentedViewSetSegmentEnabled(inView, inSegment, inEnabled);
}
PX_CATCH(memFullErr)

Boolean _PxSegmentViewGetSegmentEnabled(ControlRef inView, UInt32 inSegment)
try {
    return PxSegmentedViewIsSegmentEnabled(inView, inSegment);
}
PX_CATCH(false)
