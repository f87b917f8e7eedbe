// The list of a file's attributes that the open and save panels show beside it.
#pragma once

#include <Platform/Zelvar.h>
#include <Plexa/Types.h>

PX_BEGIN_C

typedef struct TPreviewMetadata* NavPreviewMDRef;

/// Called when metadata has arrived or the file has changed: the lists should be asked for again.
typedef void (*NavPreviewMetadataProcPtr)(NavPreviewMDRef inMDRef, void* inContext);
typedef NavPreviewMetadataProcPtr NavPreviewMetadataUPP;

PLEXA_EXPORT NavPreviewMetadataUPP NewNavPreviewMetadataUPP(NavPreviewMetadataProcPtr inProc);
PLEXA_EXPORT void InvokeNavPreviewMetadataUPP(NavPreviewMDRef inMDRef, void* inContext, NavPreviewMetadataUPP inUPP);
PLEXA_EXPORT void DisposeNavPreviewMetadataUPP(NavPreviewMetadataUPP inUPP);

/// Starts to follow a file. The caller disposes of the reference.
PLEXA_EXPORT OSStatus NavCreatePreviewMDReference(
    NodeRef inNodeRef, NavPreviewMetadataUPP inMetadataCallback, void* context, NavPreviewMDRef* outMDRef);

/// Two parallel arrays of strings, labels and values, which the caller releases.
PLEXA_EXPORT OSStatus NavCopyPreviewMetadata(
    NavPreviewMDRef inMDRef, KyArrayRef* outAttributeLabels, KyArrayRef* outFormattedAttributes);

/// Stops following the file.
PLEXA_EXPORT OSStatus NavDisposePreviewMDReference(NavPreviewMDRef inMDRef);

PX_END_C
