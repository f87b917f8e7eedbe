// The catalog services, over the file system and its change notifications.

#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "System/Files/HostFiles.h"

#include <Platform/Files.h>
#include <Platform/KyArray.h>
#include <Platform/KyBundle.h>
#include <Platform/KyDate.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyRunLoop.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/TypeIdentifiers.h>
#include <Platform/Zelvar.h>

#include <climits>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Describes files as nodes, which are little more than a path: properties are read from the file
// system at each request. News arrives as events. A registration watches its node through inotify
// and posts to the queue of its notifier; the queue's run loop source calls the tickle procedure,
// and the client takes the events out one at a time and releases them. A node owns its
// registrations, but these hold only a plain pointer to the queue, so the queue has to outlive
// them.
struct OpaqueNodeEvent {
    NodeEventKind kind;
    void* listener;
    Ref<KyDictionaryRef> values;
};

// The event is stored before the source is signalled, so the tickle procedure finds it waiting.
// Signals may merge when several events are posted in a row; Tickle makes up for that.
struct OpaqueNodeEventQueue {
    void Post(OpaqueNodeEvent inEvent)
    {
        events.push_back(std::move(inEvent));
        KyRunLoopSourceSignal(source);
        KyRunLoopWakeUp(runLoop);
    }

    NodeEventTickleProcPtr tickle = nullptr;
    // The loop of the thread that creates the queue. The file watchers that post to this queue are
    // added to it as well.
    Ref<KyRunLoopRef> runLoop = Retained(KyRunLoopGetCurrent());
    Ref<KyRunLoopSourceRef> source;
    std::deque<OpaqueNodeEvent> events;
};

namespace {

struct Registration {
    ~Registration()
    {
        // Null when registering failed before the source was made. The source watches the
        // descriptor, so it goes first.
        if (source != nullptr)
            KyRunLoopSourceInvalidate(source);
        if (changes >= 0)
            close(changes);
    }

    NodeNotifier notifier {};
    // Non-blocking, so that FileChanged can read until nothing is left.
    int changes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    Ref<KyRunLoopSourceRef> source;
};

}

struct OpaqueNode {
    fs::path path;
    // Held by pointer because each source keeps the address of its registration, which must not
    // move when the vector grows.
    mutable std::vector<std::unique_ptr<Registration>> registrations;
};

namespace {

// st_blocks counts in units of 512 bytes, whatever the block size of the file system.
constexpr SInt64 kBytesPerBlock = 512;

Ref<KyStringRef> StringOf(const std::string& inText)
{
    return Adopted(KyStringCreateWithCString(nullptr, inText.c_str(), kKyStringEncodingUTF8));
}

Ref<KyMutableDictionaryRef> NewDictionary()
{
    return Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
}

bool IsFolder(NodeRef inNode)
{
    std::error_code ignored;
    // An error, such as a path that is gone, counts as not being a folder.
    return fs::is_directory(inNode->path, ignored);
}

Ref<KyStringRef> TypeIdentifierOf(NodeRef inNode)
{
    if (IsFolder(inNode) && !NodeIsPackage(inNode))
        return Retained(kUTTypeFolder);
    // A name such as ".profile" has no extension by the rules of std::filesystem, so it is plain
    // data.
    if (!inNode->path.has_extension())
        return Retained(kUTTypeData);
    // The extension comes with its dot: "a.png" gives ".png" and then "png". A name that ends in a
    // dot leaves an empty tag, for which no identifier is made, so the result is null.
    const auto extension = StringOf(inNode->path.extension().string().substr(1));
    return Adopted(extension != nullptr
            ? UTTypeCreatePreferredIdentifierForTag(kUTTagClassFilenameExtension, extension, nullptr)
            : nullptr);
}

Ref<KyStringRef> KindOf(NodeRef inNode)
{
    const auto type = TypeIdentifierOf(inNode);
    // Asked before the folder test, because an application can be a folder as well. A null type
    // falls through to the kinds below.
    if (type != nullptr && UTTypeConformsTo(type, kUTTypeApplication))
        return StringOf("Application");
    if (IsFolder(inNode))
        return StringOf(NodeIsPackage(inNode) ? "Package" : "Folder");
    return StringOf(type != nullptr && UTTypeConformsTo(type, kUTTypeImage) ? "Image" : "Document");
}

Ref<KyStringRef> ShortVersionOf(NodeRef inNode)
{
    const std::string& path = inNode->path.native();
    const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.data()), path.size(), true));
    // Only a package is opened as a bundle; for other nodes no version is looked up.
    const auto bundle = Adopted(NodeIsPackage(inNode) ? KyBundleCreate(nullptr, url) : nullptr);
    const KyTypeRef version =
        bundle != nullptr ? KyBundleGetValueForInfoDictionaryKey(bundle, kKyBundleShortVersionStringKey) : nullptr;
    return Retained(KyGetTypeID(version) == KyStringGetTypeID() ? static_cast<KyStringRef>(version) : KYSTR(""));
}

SInt64 SizeOfPackage(const fs::path& inPackage)
{
    SInt64 total = 0;
    for (const fs::path& item : ListFolderTree(inPackage)) {
        struct stat status;
        // lstat leaves out symbolic links and what they point to, and files that vanish during the
        // walk are skipped.
        if (lstat(item.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            total += status.st_size;
    }
    return total;
}

/// Adds the width and the height from the head of a PNG file.
void AddPixelSize(const fs::path& inFile, KyMutableDictionaryRef ioValues)
{
    // A PNG file starts with an 8-byte signature and the 4-byte length of its first chunk. The
    // tag, the width and the height follow, 4 bytes each, so 12 + 3 * 4 = 24 bytes are enough.
    constexpr size_t kHeaderTagOffset = 12;
    constexpr OSType kHeaderTag = 'IHDR';
    UInt8 head[kHeaderTagOffset + 3 * sizeof(UInt32)];
    const Owned<FILE*, std::fclose> file(std::fopen(inFile.c_str(), "rbe"));
    BigEndianReader reader(head, file != nullptr ? std::fread(head, 1, sizeof(head), file) : 0);
    reader.Skip(kHeaderTagOffset);
    // A file of another format has no such tag here and adds nothing.
    if (reader.Read<OSType>() != kHeaderTag)
        return;
    // The file stores the width first, so the order of these names matters.
    for (const KyStringRef name : { kMDItemPixelWidth, kMDItemPixelHeight }) {
        const auto pixels = reader.Read<SInt32>();
        KyDictionarySetValue(ioValues, name, Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &pixels)));
    }
}

void FileChanged(void* inRegistration)
{
    const auto& registration = *static_cast<const Registration*>(inRegistration);
    // Room for one record with the longest possible name; inotify refuses a read into a buffer too
    // small for the next record.
    char records[sizeof(inotify_event) + NAME_MAX + 1];
    // Empties the descriptor, so that a burst of changes becomes one event and the source does not
    // fire again for old records.
    while (read(registration.changes, records, sizeof(records)) > 0) { }
    registration.notifier.queue->Post({ kNodeEventPropertyChanged, registration.notifier.listener });
}

void Tickle(void* inQueue)
{
    // The procedure may dispose of the queue, so the next call is arranged first.
    const auto queue = static_cast<NodeEventQueueRef>(inQueue);
    // With three events waiting and a procedure that takes one per call, the calls see 3, 2 and 1,
    // and the last one signals no more.
    if (queue->events.size() > 1) {
        KyRunLoopSourceSignal(queue->source);
        KyRunLoopWakeUp(queue->runLoop);
    }
    queue->tickle(queue);
}

}

OSStatus InitializeCatalog(const char*)
{
    return noErr;
}

OSStatus NodeCreateWithPath(const char* inPath, NodeRef* outNode)
try {
    std::error_code error;
    // Resolves links and relative parts and demands that the file exists, so a new node has an
    // absolute path.
    const fs::path path = fs::canonical(inPath, error);
    if (error)
        return fnfErr;
    *outNode = new OpaqueNode { path };
    return noErr;
}
PX_CATCH(memFullErr)

NodeRef CopyNodeRef(NodeRef inNode)
try {
    // The copy shares the path but not the registrations, so it gets no notices of its own.
    return new OpaqueNode { inNode->path };
}
PX_CATCH(nullptr)

void DisposeNode(NodeRef inNode)
{
    // The registrations go with the node, which ends their watches.
    delete inNode;
}

Boolean NodeIsPackage(NodeRef inNode)
try {
    // The comparison heeds case, and a plain file with one of these extensions is not a package.
    const fs::path extension = inNode->path.extension();
    return IsFolder(inNode) && (extension == ".app" || extension == ".bundle" || extension == ".prefPane");
}
PX_CATCH(false)

OSStatus GetNodePropertyAsStringNew(
    NodeRef inNode, NodeProperty inProperty, UniCharCount inRoom, UniCharCount* outLength, UniChar* outText)
try {
    Ref<KyStringRef> text;
    switch (inProperty) {
    // The root folder has no file name, so its whole path is shown.
    case prDisplayName: text = StringOf(inNode->path.has_filename() ? inNode->path.filename() : inNode->path); break;
    case prKind: text = KindOf(inNode); break;
    case prTypeIdentifier: text = TypeIdentifierOf(inNode); break;
    case prShortVersion: text = ShortVersionOf(inNode); break;
    }
    // Covers a property not listed above as well as a value that could not be made.
    if (text == nullptr)
        return paramErr;
    *outLength = std::min(inRoom, static_cast<UniCharCount>(KyStringGetLength(text)));
    // Text longer than the room is cut: ten characters with room for four give four, and the
    // length reported is four as well.
    KyStringGetCharacters(text, { 0, *outLength }, outText);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetNodePropertyAsInt64(NodeRef inNode, NodeProperty inProperty, SInt64* outValue)
try {
    struct stat status;
    if (inProperty != prLogicalSize && inProperty != prPhysicalSize)
        return paramErr;
    if (stat(inNode->path.c_str(), &status) != 0)
        return fnfErr;

    // A package gives the sum of its files' lengths for both properties; any other folder has no
    // known size.
    if (S_ISDIR(status.st_mode))
        *outValue = NodeIsPackage(inNode) ? SizeOfPackage(inNode->path) : SInt64 { kNodeSizeUnknown };
    else
        *outValue = inProperty == prLogicalSize ? status.st_size : status.st_blocks * kBytesPerBlock;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetNodePropertyAsUTCDateTime(NodeRef inNode, NodeProperty inProperty, UTCDateTime* outValue)
try {
    if (inProperty != prCreationDate && inProperty != prModificationDate)
        return paramErr;
    FSRef file {};
    FSCatalogInfo info {};
    // The dates come from the catalog calls because stat has no creation date.
    PX_PROPAGATE(FSPathMakeRef(reinterpret_cast<const UInt8*>(inNode->path.c_str()), &file, nullptr));
    PX_PROPAGATE(
        FSGetCatalogInfo(&file, kFSCatInfoCreateDate | kFSCatInfoContentMod, &info, nullptr, nullptr, nullptr));
    *outValue = inProperty == prCreationDate ? info.createDate : info.contentModDate;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus NodeGetMDAttributes(NodeRef inNode, KyArrayRef inNames)
try {
    struct stat status;
    if (stat(inNode->path.c_str(), &status) != 0)
        return fnfErr;

    const auto values = NewDictionary();
    KyDictionarySetValue(values, kNodeAttributesArrayKey, inNames);
    // Moves the access time from the 1970 epoch to the one that KyDate counts from.
    KyDictionarySetValue(values, kMDItemLastUsedDate,
        Adopted(KyDateCreate(nullptr, status.st_atime - kKyAbsoluteTimeIntervalSince1970)));
    // Asking for the height brings both the width and the height, and only then is the file
    // opened.
    if (S_ISREG(status.st_mode) && KyArrayContainsValue(inNames, { 0, KyArrayGetCount(inNames) }, kMDItemPixelHeight))
        AddPixelSize(inNode->path, values);
    // The answer travels only as events, all sharing one dictionary. A node without registrations
    // succeeds but delivers nothing.
    for (const auto& registration : inNode->registrations)
        registration->notifier.queue->Post({ kNodeEventMetadataArrived, registration->notifier.listener, values });
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus NodeRegisterPropertyChangedNotification(NodeRef inNode, const NodeNotifier* inNotifier)
try {
    auto registration = std::make_unique<Registration>();
    registration->notifier = *inNotifier;
    // A failed inotify_init1 shows up here too, since its -1 is no valid descriptor.
    if (inotify_add_watch(registration->changes, inNode->path.c_str(), IN_ATTRIB | IN_MODIFY | IN_MOVE_SELF) < 0)
        return ioErr;

    // The bare pointer stays good when the unique_ptr moves into the node's list below.
    const KyRunLoopSourceContext context = { .info = registration.get(), .perform = FileChanged };
    registration->source =
        Adopted(KyRunLoopSourceCreateWithFileDescriptor(nullptr, 0, registration->changes, &context));
    KyRunLoopAddSource(inNotifier->queue->runLoop, registration->source, kKyRunLoopCommonModes);
    inNode->registrations.push_back(std::move(registration));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus NodeUnRegisterPropertyChangedNotification(NodeRef inNode, const NodeNotifier* inNotifier)
try {
    const auto isListeners = [&](const auto& inEntry) { return inEntry->notifier.listener == inNotifier->listener; };
    // Matches by listener alone, so all of its registrations on this node go, whatever their
    // queue.
    return std::erase_if(inNode->registrations, isListeners) > 0 ? noErr : paramErr;
}
PX_CATCH(memFullErr)

OSStatus NodeEventNewEventQueue(NodeEventTickleProcPtr inTickleProc, NodeEventQueueRef* outQueue)
try {
    const NodeEventQueueRef queue = *outQueue = new OpaqueNodeEventQueue { inTickleProc };
    const KyRunLoopSourceContext context = { .info = queue, .perform = Tickle };
    queue->source = Adopted(KyRunLoopSourceCreate(nullptr, 0, &context));
    KyRunLoopAddSource(queue->runLoop, queue->source, kKyRunLoopCommonModes);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus NodeEventDisposeEventQueue(NodeEventQueueRef inQueue)
try {
    // The source holds a bare pointer to the queue, so it is invalidated before the queue is
    // deleted. Events not yet taken are lost.
    KyRunLoopSourceInvalidate(inQueue->source);
    delete inQueue;
    return noErr;
}
PX_CATCH(memFullErr)

Boolean NodeEventBlockUntilNextEventNew(NodeEventRef* outEvent, NodeEventQueueRef inQueue)
try {
    // Despite the name this does not wait: an empty queue gives false at once.
    if (inQueue->events.empty())
        return false;
    *outEvent = new OpaqueNodeEvent(std::move(inQueue->events.front()));
    // The event was moved out, so only an empty shell is removed. The caller owns the new one
    // until NodeEventRelease.
    inQueue->events.pop_front();
    return true;
}
PX_CATCH(false)

NodeEventKind NodeEventGetKind(NodeEventRef inEvent)
{
    return inEvent->kind;
}

void* NodeEventGetClientRef(NodeEventRef inEvent)
{
    return inEvent->listener;
}

KyDictionaryRef NodeEventGetMDAttributeValues(NodeEventRef inEvent)
{
    // Still owned by the event, so it has to be retained to outlive it; a property change carries
    // none.
    return inEvent->values;
}

void NodeEventRelease(NodeEventRef inEvent)
{
    delete inEvent;
}

KyDictionaryRef MDSchemaCopyAttributesForContentType(KyStringRef inContentType)
try {
    // The date comes first because types other than PNG take only the first name.
    const KyTypeRef names[] = { kMDItemLastUsedDate, kMDItemPixelHeight, kMDItemPixelWidth };
    const KyIndex count = UTTypeConformsTo(inContentType, kUTTypePNG) ? std::size(names) : 1;
    auto attributes = NewDictionary();
    KyDictionarySetValue(
        attributes, kMDAttributePreviewValues, Adopted(KyArrayCreate(nullptr, names, count, &kKyTypeArrayCallBacks)));
    return attributes.Leak();
}
PX_CATCH(nullptr)

KyStringRef MDSchemaCopyDisplayNameForAttribute(KyStringRef inName)
try {
    if (KyEqual(inName, kMDItemLastUsedDate))
        return KYSTR("Last opened");
    // An attribute without a name of its own here is shown under its identifier, with a reference
    // for the caller.
    return KyEqual(inName, kMDItemDurationSeconds) ? KYSTR("Duration") : Retained(inName).Leak();
}
PX_CATCH(nullptr)
