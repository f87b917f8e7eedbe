// The record that the drag manager keeps beside each drag of the drag service, and the registry that finds it.
#pragma once

#include <Platform/Vantor.h>
#include <Plexa/Drag.h>

/// Allocated cleared; the drag manager owns it, its image, its trash icon, its image region when the region is its
/// own, and while the drag is tracked the three highlight regions and the port.
struct DragInfo {
    UInt32 length;
    UInt32 flags; ///< kDragInfoPatternPhase alone.
    VantorRef vantorRef;
    Point portSynch;
    RgnHandle scratch;
    RgnHandle onScreenHilite;
    RgnHandle idealHilite;
    CGrafPtr dragRegionPort;
    DragSendDataUPP sendProc;
    void* sendProcRefCon;
    DragInputUPP inputProc;
    void* inputProcRefCon;
    DwImageRef dragImage;
    RgnHandle dragImageRgn;
    DwPoint dragImagePt;
    float dragImageAlpha;
    UInt32 dragImageFlags;
    Boolean dragImageRgnOurs;
    IconRef dragTrashIcon;
};

/// The phase of the one-bit highlight pattern.
constexpr UInt32 kDragInfoPatternPhase = 8;
/// Set in dragImageFlags once the image was given to the service with its offset from the mouse.
constexpr UInt32 kDragImageGivenToService = 1u << 31;

/// Registers the process with the drag service, once.
void InitializeVantor();

/// A new record for a service drag, registered; *outInfo may be null.
OSStatus CreateDragWrapper(VantorRef inDrag, DragInfo** outInfo);
/// Everything of DisposeDrag but the service's own disposal.
void DisposeDragWrapper(DragInfo* inInfo);
/// False for a drag without a record.
bool GetDragInfo(DragRef inDrag, DragInfo** outInfo);
/// True for a drag that this process's NewDrag made, and not for the record lent to another's drag.
bool IsDragOfThisProcess(DragRef inDrag);

/// The port and highlight regions that exist while a drag is tracked.
OSStatus InitDragRegion(DragInfo* ioInfo);
void DisposeDragRegion(DragInfo* ioInfo);

UInt32 KivModifiersToVantorModifiers(EventModifiers inModifiers);
EventModifiers VantorModifiersToKivModifiers(UInt32 inModifiers);

/// The image's translucency, and the service's image options, from the application's flags.
float AlphaFromImageFlags(DragImageFlags inFlags);
UInt32 VantorFlagsFromImageFlags(DragImageFlags inFlags);
