// Helpers for inter-application events and their descriptors.
#pragma once

#include <Platform/OvEvents.h>

/// A descriptor that is disposed of with its scope.
struct ScopedDesc : OvDesc {
    ScopedDesc() { OvInitializeDesc(this); }
    ScopedDesc(const ScopedDesc&) = delete;
    ~ScopedDesc() { OvDisposeDesc(this); }
};

/// Disposes of a descriptor and makes it the null one.
OSErr OvClearDesc(OvDesc* descToClear);
bool OvDescIsNull(const OvDesc* desc);

/// The type and the size may be null in both.
OSErr OvSizeOfDescData(const OvDesc* desc, DescType* outType, Size* outSize);
OSErr OvFetchDescData(const OvDesc* desc, DescType* outType, void* dataBuffer, Size inBufferSize, Size* outActualSize);

OSErr OvGetEventClass(const OrvelEvent* inEvent, OvEventClass* outClass);
OSErr OvGetEventID(const OrvelEvent* inEvent, OvEventID* outID);

/// Makes a core event addressed to a process.
OSErr CreateCoreOv(OvEventID inEventID, const ProcessSerialNumber& inProcess, OrvelEvent* outEvent);

/// Sends a core event to this process, without waiting for a reply.
OSErr SendCoreOvToSelf(OvEventID inEventID);
