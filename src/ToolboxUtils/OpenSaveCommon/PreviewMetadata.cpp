// The attributes of one file, as the open and save panels list them.

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/OpenSaveCommon/PreviewFormats.h"

#include <Platform/TypeIdentifiers.h>
#include <Plexa/PreviewMetadata.h>

#include <atomic>
#include <new>

namespace {

constexpr UniCharCount kTextRoom = 256;
constexpr UniCharCount kVersionRoom = 1024;
constexpr SInt32 kSecondsPerMinute = 60;
constexpr SInt32 kSecondsPerHour = 3600;

/// Two lists of one length, or none: a list that cannot be made or grown throws, as the panel pairs them by index.
struct AttributeLists {
    AttributeLists()
    {
        if (labels == nullptr || values == nullptr)
            throw std::bad_alloc();
    }

    /// A missing value shows as a hyphen.
    void Append(KyStringRef inLabel, KyStringRef inValue)
    {
        KyArrayAppendValue(labels, inLabel);
        KyArrayAppendValue(values, inValue != nullptr ? inValue : ToolboxString(KYSTR("Hyphen")));
        ++count;
        // Appending answers nothing: a list that did not grow had no room.
        if (KyArrayGetCount(labels) != count || KyArrayGetCount(values) != count)
            throw std::bad_alloc();
    }

    Ref<KyMutableArrayRef> labels = MakeMutableArray();
    Ref<KyMutableArrayRef> values = MakeMutableArray();
    KyIndex count = 0;
};

Ref<KyStringRef> Fetching()
{
    return Retained(ToolboxString(KYSTR("Fetching")));
}

Ref<KyStringRef> DisplayName(KyStringRef inAttribute)
{
    return Adopted(MDSchemaCopyDisplayNameForAttribute(inAttribute));
}

/// The schema's label of the last-used date, asked for once; asked again while memory is too short to keep it.
KyStringRef LastUsedLabel()
{
    static std::atomic<KyStringRef> sLabel;
    return KeptOnceFound(
        sLabel, [] { return MDSchemaCopyDisplayNameForAttribute(kMDItemLastUsedDate); }, KyRelease);
}

Ref<KyStringRef> FormatDimensions(std::optional<SInt32> inWidth, std::optional<SInt32> inHeight)
{
    return inWidth && inHeight ? FormatString(ToolboxString(KYSTR("DimensionsFormat")), *inWidth, *inHeight)
                               : Fetching();
}

Ref<KyStringRef> FormatDuration(std::optional<SInt32> inSeconds)
{
    if (!inSeconds)
        return Fetching();
    const SInt32 minutes = *inSeconds % kSecondsPerHour / kSecondsPerMinute;
    const SInt32 seconds = *inSeconds % kSecondsPerMinute;
    return FormatString(ToolboxString(KYSTR("DurationFormat")), minutes / 10, minutes % 10, seconds / 10, seconds % 10);
}

Ref<KyStringRef> FormatValue(KyTypeRef inValue)
{
    if (const auto number = NumberValue<SInt32>(inValue))
        return FormatString(KYSTR("%d"), *number);
    if (const auto boolean = KyCast<KyBooleanRef>(inValue))
        return FormatString(KYSTR("%d"), KyBooleanGetValue(boolean));
    if (const auto date = KyCast<KyDateRef>(inValue))
        return Adopted(CreateFormattedDateTimeAttribute(KyDateGetAbsoluteTime(date)));
    return Retained(KyCast<KyStringRef>(inValue));
}

bool IsHeight(KyStringRef inAttribute)
{
    return KyEqual(inAttribute, kMDItemPixelHeight) || KyEqual(inAttribute, kMDItemPageHeight)
        || KyEqual(inAttribute, kMDItemResolutionHeightDPI);
}

}

struct TPreviewMetadata {
public:
    TPreviewMetadata(NodeRef inNode, NavPreviewMetadataUPP inCallback, void* inContext);
    TPreviewMetadata(const TPreviewMetadata&) = delete;
    ~TPreviewMetadata();

    void AppendStandardMetadata(AttributeLists& ioLists) const;
    void AppendSpecificMetadata(AttributeLists& ioLists) const;

private:
    static void PreviewMetadataTickler(NodeEventQueueRef inQueue);

    Ref<KyStringRef> TextProperty(NodeProperty inProperty, UniCharCount inRoom = kTextRoom) const;
    Ref<KyStringRef> DateProperty(NodeProperty inProperty) const;
    Ref<KyStringRef> SizeProperty() const;

    const Owned<NodeRef, DisposeNode> fNodeRef;
    const NavPreviewMetadataUPP fMetadataCallback;
    void* const fContext;
    Owned<NodeEventQueueRef, NodeEventDisposeEventQueue> fQueue;
    Ref<KyDictionaryRef> fMetaDataAttributes;
};

TPreviewMetadata::TPreviewMetadata(NodeRef inNode, NavPreviewMetadataUPP inCallback, void* inContext)
    : fNodeRef(CopyNodeRef(inNode))
    , fMetadataCallback(inCallback)
    , fContext(inContext)
{
    // Every line of the lists is read from the copy, so a preview without one is not made.
    if (fNodeRef == nullptr)
        throw std::bad_alloc();
    PX_VERIFY_AS(NodeEventNewEventQueue(PreviewMetadataTickler, fQueue.Out()),
        "NodeEventNewEventQueue( PreviewMetadataTickler, &fQueue ) == 0 ");
    // Changes would arrive through the queue; without one the preview goes on with what it reads now.
    if (fQueue != nullptr) {
        const NodeNotifier notifier = { this, fQueue, PreviewMetadataTickler };
        PX_VERIFY(NodeRegisterPropertyChangedNotification(fNodeRef, &notifier));
    }

    const auto type = TextProperty(prTypeIdentifier);
    const auto schema = Adopted(type != nullptr ? MDSchemaCopyAttributesForContentType(type) : nullptr);
    if (const auto names = DictionaryValue<KyArrayRef>(schema, kMDAttributePreviewValues))
        PX_VERIFY(NodeGetMDAttributes(fNodeRef, names));
}

TPreviewMetadata::~TPreviewMetadata()
{
    const NodeNotifier notifier = { this };
    PX_VERIFY(NodeUnRegisterPropertyChangedNotification(fNodeRef, &notifier));
    if (fQueue != nullptr)
        PX_VERIFY(NodeEventDisposeEventQueue(fQueue.Leak()));
}

void TPreviewMetadata::PreviewMetadataTickler(NodeEventQueueRef inQueue)
{
    Owned<NodeEventRef, NodeEventRelease> event;
    if (!NodeEventBlockUntilNextEventNew(event.Out(), inQueue))
        return;
    const NodeEventKind kind = NodeEventGetKind(event);
    if (kind != kNodeEventMetadataArrived && kind != kNodeEventPropertyChanged)
        return;

    auto* const self = static_cast<TPreviewMetadata*>(NodeEventGetClientRef(event));
    if (const KyDictionaryRef values = NodeEventGetMDAttributeValues(event))
        self->fMetaDataAttributes = Retained(values);
    if (self->fMetaDataAttributes != nullptr || kind == kNodeEventPropertyChanged)
        self->fMetadataCallback(self, self->fContext);
}

Ref<KyStringRef> TPreviewMetadata::TextProperty(NodeProperty inProperty, UniCharCount inRoom) const
{
    std::vector<UniChar> text(inRoom);
    UniCharCount length = 0;
    if (PX_VERIFY(GetNodePropertyAsStringNew(fNodeRef, inProperty, inRoom, &length, text.data())) != noErr)
        return nullptr;
    return Adopted(KyStringCreateWithCharacters(nullptr, text.data(), length));
}

Ref<KyStringRef> TPreviewMetadata::DateProperty(NodeProperty inProperty) const
{
    UTCDateTime date {};
    KyAbsoluteTime time = 0;
    PX_VERIFY(GetNodePropertyAsUTCDateTime(fNodeRef, inProperty, &date));
    if (!IsValidUTCDateTime(date) || UCConvertUTCDateTimeToKyAbsoluteTime(&date, &time) != noErr)
        return nullptr;
    return Adopted(CreateFormattedDateTimeAttribute(time));
}

Ref<KyStringRef> TPreviewMetadata::SizeProperty() const
{
    SInt64 size = 0;
    if (PX_VERIFY(GetNodePropertyAsInt64(fNodeRef, NodeIsPackage(fNodeRef) ? prLogicalSize : prPhysicalSize, &size))
        != noErr)
        return nullptr;
    if (size == kNodeSizeUnknown)
        return Retained(ToolboxString(KYSTR("Calculating")));
    Ref<KyStringRef> text;
    CopyFormatBytes(size, text.Out());
    return text;
}

void TPreviewMetadata::AppendStandardMetadata(AttributeLists& ioLists) const
{
    ioLists.Append(ToolboxString(KYSTR("Name")), TextProperty(prDisplayName));
    ioLists.Append(ToolboxString(KYSTR("Size")), SizeProperty());
    ioLists.Append(ToolboxString(KYSTR("Kind")), TextProperty(prKind));
    ioLists.Append(ToolboxString(KYSTR("Created")), DateProperty(prCreationDate));
    ioLists.Append(ToolboxString(KYSTR("Modified")), DateProperty(prModificationDate));
    ioLists.Append(LastUsedLabel(), FormatValue(DictionaryValue<KyDateRef>(fMetaDataAttributes, kMDItemLastUsedDate)));
}

void TPreviewMetadata::AppendSpecificMetadata(AttributeLists& ioLists) const
{
    if (const auto type = TextProperty(prTypeIdentifier);
        type != nullptr && UTTypeConformsTo(type, kUTTypeApplication)) {
        const auto version = TextProperty(prShortVersion, kVersionRoom);
        ioLists.Append(ToolboxString(KYSTR("Version")), IsNullOrEmpty(version) ? Fetching() : version);
    }

    const auto names = ValuesOfArray(DictionaryValue<KyArrayRef>(fMetaDataAttributes, kNodeAttributesArrayKey));
    const auto valueAt = [&](size_t inIndex) {
        return inIndex < names.size() ? KyDictionaryGetValue(fMetaDataAttributes, names[inIndex]) : nullptr;
    };
    for (size_t index = 0; index < names.size(); ++index) {
        const auto name = static_cast<KyStringRef>(names[index]);
        const KyTypeRef value = valueAt(index);
        if (IsHeight(name)) // The width is the next attribute.
            ioLists.Append(ToolboxString(KYSTR("Dimensions")),
                FormatDimensions(NumberValue<SInt32>(valueAt(++index)), NumberValue<SInt32>(value)));
        else if (KyEqual(name, kMDItemDurationSeconds))
            ioLists.Append(DisplayName(name), FormatDuration(NumberValue<SInt32>(value)));
        else if (!KyEqual(name, kMDItemLastUsedDate))
            ioLists.Append(DisplayName(name), FormatValue(value));
    }
}

NavPreviewMetadataUPP NewNavPreviewMetadataUPP(NavPreviewMetadataProcPtr inProc)
{
    return inProc;
}

void InvokeNavPreviewMetadataUPP(NavPreviewMDRef inMDRef, void* inContext, NavPreviewMetadataUPP inUPP)
{
    inUPP(inMDRef, inContext);
}

void DisposeNavPreviewMetadataUPP(NavPreviewMetadataUPP) { }

OSStatus NavCreatePreviewMDReference(
    NodeRef inNodeRef, NavPreviewMetadataUPP inMetadataCallback, void* context, NavPreviewMDRef* outMDRef)
try {
    PX_REQUIRE(inNodeRef != 0, "NavCreatePreviewMDReference_NullNodeRef", paramErr);
    PX_REQUIRE(inMetadataCallback != NULL, "NavCreatePreviewMDReference_NullMetadataCallback", paramErr);
    PX_REQUIRE(outMDRef != NULL, "NavCreatePreviewMDReference_NullPreviewMDRef", paramErr);
    InitializeCatalog(".OpenSaveCommon.report");
    *outMDRef = new TPreviewMetadata(inNodeRef, inMetadataCallback, context);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus NavCopyPreviewMetadata(
    NavPreviewMDRef inMDRef, KyArrayRef* outAttributeLabels, KyArrayRef* outFormattedAttributes)
try {
    PX_REQUIRE(outAttributeLabels != NULL, "NavCopyPreviewMetadata_NullAttributeLabelsArrayPtr", paramErr);
    PX_REQUIRE(outFormattedAttributes != NULL, "NavCopyPreviewMetadata_NullFormattedAttributesArrayPtr", paramErr);
    if (inMDRef == nullptr)
        return paramErr;

    AttributeLists lists;
    inMDRef->AppendStandardMetadata(lists);
    inMDRef->AppendSpecificMetadata(lists);
    *outAttributeLabels = lists.labels.Leak();
    *outFormattedAttributes = lists.values.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus NavDisposePreviewMDReference(NavPreviewMDRef inMDRef)
try {
    PX_REQUIRE(inMDRef != NULL, "NavDisposePreviewMDReference_NullPreviewMDRef", paramErr);
    delete inMDRef;
    return noErr;
}
PX_CATCH(memFullErr)
