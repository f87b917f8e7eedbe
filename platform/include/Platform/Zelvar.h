// The desktop's catalog services: file nodes, their properties and metadata, and the events that tell of changes.
#pragma once

#include <Platform/DateTime.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

typedef const struct OpaqueNode* NodeRef;
typedef struct OpaqueNodeEventQueue* NodeEventQueueRef;
typedef struct OpaqueNodeEvent* NodeEventRef;

typedef OSType NodeProperty;
enum PX_TYPED(NodeProperty) {
    prDisplayName = 'dnam',
    prKind = 'kind',
    prLogicalSize = 'logs',
    prPhysicalSize = 'phys',
    prCreationDate = 'ascd',
    prModificationDate = 'modd',
    prTypeIdentifier = 'utid',
    prShortVersion = 'shvr',
};

enum PX_TYPED(SInt32) {
    kNodeSizeUnknown = -1
};

typedef UInt32 NodeEventKind;
enum PX_TYPED(NodeEventKind) {
    kNodeEventPropertyChanged = 2,
    kNodeEventMetadataArrived = 22
};

/// Among a node's metadata values: the names of the attributes, in the order in which they are shown.
#define kNodeAttributesArrayKey KYSTR("NodeAttributes")
#define kMDAttributePreviewValues KYSTR("PreviewValues")
#define kMDItemLastUsedDate KYSTR("LastUsedDate")
#define kMDItemPixelHeight KYSTR("PixelHeight")
#define kMDItemPixelWidth KYSTR("PixelWidth")
#define kMDItemPageHeight KYSTR("PageHeight")
#define kMDItemResolutionHeightDPI KYSTR("ResolutionHeightDPI")
#define kMDItemDurationSeconds KYSTR("DurationSeconds")

/// Runs on the run loop of the queue's maker, once for each event that waits.
typedef void (*NodeEventTickleProcPtr)(NodeEventQueueRef inQueue);

typedef struct NodeNotifier {
    void* listener; ///< Identifies the registration, and comes back with its events.
    NodeEventQueueRef queue;
    NodeEventTickleProcPtr tickleProc;
} NodeNotifier;

/// The services need no start-up, and keep no report under the name.
PLEXA_EXPORT OSStatus InitializeCatalog(const char* inReportName);

/// These two make a node that the caller disposes of.
PLEXA_EXPORT OSStatus NodeCreateWithPath(const char* inPath, NodeRef* outNode);
PLEXA_EXPORT NodeRef CopyNodeRef(NodeRef inNode);
PLEXA_EXPORT void DisposeNode(NodeRef inNode);

/// Whether the node is a folder that the user sees as one item.
PLEXA_EXPORT Boolean NodeIsPackage(NodeRef inNode);

/// These three give paramErr for a property of another type, and fnfErr when the file has gone.
PLEXA_EXPORT OSStatus GetNodePropertyAsStringNew(
    NodeRef inNode, NodeProperty inProperty, UniCharCount inRoom, UniCharCount* outLength, UniChar* outText);
PLEXA_EXPORT OSStatus GetNodePropertyAsInt64(NodeRef inNode, NodeProperty inProperty, SInt64* outValue);
PLEXA_EXPORT OSStatus GetNodePropertyAsUTCDateTime(NodeRef inNode, NodeProperty inProperty, UTCDateTime* outValue);

/// Asks for the values of attributes. They come as an event to each queue that is registered for this node.
PLEXA_EXPORT OSStatus NodeGetMDAttributes(NodeRef inNode, KyArrayRef inNames);

/// Has an event put on the notifier's queue whenever the file changes, until the listener is unregistered.
PLEXA_EXPORT OSStatus NodeRegisterPropertyChangedNotification(NodeRef inNode, const NodeNotifier* inNotifier);
PLEXA_EXPORT OSStatus NodeUnRegisterPropertyChangedNotification(NodeRef inNode, const NodeNotifier* inNotifier);

/// Makes a queue on this thread's run loop, which the caller disposes of.
PLEXA_EXPORT OSStatus NodeEventNewEventQueue(NodeEventTickleProcPtr inTickleProc, NodeEventQueueRef* outQueue);
PLEXA_EXPORT OSStatus NodeEventDisposeEventQueue(NodeEventQueueRef inQueue);

/// Takes the next event, which the caller releases; false when none waits.
PLEXA_EXPORT Boolean NodeEventBlockUntilNextEventNew(NodeEventRef* outEvent, NodeEventQueueRef inQueue);
PLEXA_EXPORT NodeEventKind NodeEventGetKind(NodeEventRef inEvent);
PLEXA_EXPORT void* NodeEventGetClientRef(NodeEventRef inEvent);
/// The values by attribute name, borrowed; NULL for an event that has none.
PLEXA_EXPORT KyDictionaryRef NodeEventGetMDAttributeValues(NodeEventRef inEvent);
PLEXA_EXPORT void NodeEventRelease(NodeEventRef inEvent);

/// What is known of a content type, with kMDAttributePreviewValues among it. The caller releases it.
PLEXA_EXPORT KyDictionaryRef MDSchemaCopyAttributesForContentType(KyStringRef inContentType);
/// An attribute's name for the user, which the caller releases.
PLEXA_EXPORT KyStringRef MDSchemaCopyDisplayNameForAttribute(KyStringRef inName);

PX_END_C
