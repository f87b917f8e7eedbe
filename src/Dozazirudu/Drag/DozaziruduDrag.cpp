// The engine's drag support: dragging the selection out, the drop caret and highlight, and receiving drops.

#include "Dozazirudu/Drag/DozaziruduDrag.h"

#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Drag/DropCommand.h"
#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/Frames/FrameFormatter.h"
#include "Dozazirudu/Frames/Frames.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Storage/Stream.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/FileHelpers.h"

#include <Plexa/ClassicEvents.h>
#include <Plexa/Private/DragPrivate.h>
#include <Plexa/ThemeCursors.h>
#include <Plexa/WindowOrder.h>

#include <Platform/Files.h>
#include <Platform/Memory.h>
#include <Platform/OvDescriptors.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

#include <algorithm>
#include <array>
#include <new>
#include <set>
#include <utility>

namespace {

// The whole selection travels as one drag item with this reference number; AddDragFlavors adds
// each flavour to that same item as another form of the same content.
constexpr DragItemRef kFirstItem = 1;
constexpr SInt16 kOptionKey = 0x0800;
// InsetRect takes a negative inset as growth, so the frame highlight stands 3 units outside the
// text bounds on each side.
constexpr SInt16 kHiliteInset = -3;
// Rect coordinates are 16-bit. With the bottom held to 32000, growing the highlight by 3 gives
// 32003, still below the limit of 32767, where a bottom of 32766 would wrap to a negative number.
constexpr SInt16 kFrameBottomClamp = 32000;
constexpr SInt16 kCaretDraw = 1;
constexpr SInt16 kCaretErase = 0;
constexpr UInt32 kDirectoryAttribute = 0x10;

/// The suites that 'lcal' flavours of this process named and that no receiver took yet.
std::set<CDozaziruduIOSuite*>& HandedOutSuites()
{
    // Made on first use and not destroyed at exit, so the set can still be reached while other
    // static objects are torn down.
    static auto* const sSuites = new std::set<CDozaziruduIOSuite*>;
    return *sSuites;
}

// Null is accepted because scope guards call this after ownership may have moved on and left a
// null pointer behind, as in ReceiveDragItem. Free has to come first, while the object still
// exists.
void DisposeSuite(CDozaziruduIOSuite* inSuite)
{
    if (inSuite == nullptr)
        return;
    inSuite->Free();
    delete inSuite;
}

// Null is accepted here too: DragReceive's guard runs after the command may already have been
// handed over or dropped.
void FreeDropCommand(CDozaziruduDropCommand* inCommand)
{
    if (inCommand == nullptr)
        return;
    inCommand->Free();
    delete inCommand;
}

/// Keeps a suite that an 'lcal' flavour is to name; false when memory is too short to keep it.
bool KeepHandedOutSuite(CDozaziruduIOSuite* inSuite)
try {
    HandedOutSuites().insert(inSuite);
    return true;
} catch (const std::bad_alloc&) {
    NoteMemoryShortage();
    return false;
}

/// Frees the local suites of drags that ended without a receiver.
void ForgetHandedOutSuites()
{
    for (CDozaziruduIOSuite* suite : HandedOutSuites())
        DisposeSuite(suite);
    // The loop leaves dangling pointers in the set, so it is emptied at once; otherwise
    // TakeLocalSuite could say yes to a suite that is already deleted.
    HandedOutSuites().clear();
}

DragAttributes AttributesOf(DragRef inDrag)
{
    // Starting from 0 means that a failed call reads as a drag with no attributes, so each test
    // for "inside the sender" then fails.
    DragAttributes attributes = 0;
    GetDragAttributes(inDrag, &attributes);
    return attributes;
}

// Asks for the flags of the flavour and not its data, so testing for a promised flavour does not
// make the sender produce it.
bool HasFlavor(DragRef inDrag, DragItemRef inItem, FlavorType inType)
{
    FlavorFlags flags = 0;
    return GetFlavorFlags(inDrag, inItem, inType, &flags) == noErr;
}

// The reference constant is the drag object that DozaziruduDragStart registered. Handlers called
// directly by the Drag Manager pass false for the "same window, different object" flag;
// DragTrackingForDragFilter is the entry for callers that know better.
OSErr MyDragTrackingProc(DragTrackingMessage inMessage, WindowRef /*inWindow*/, void* inRefCon, DragRef inDrag)
{
    if (inRefCon == nullptr)
        return noErr;
    return static_cast<OSErr>(static_cast<CDozaziruduDrag*>(inRefCon)->ClientDragTracking(inMessage, inDrag, false));
}

// Shared by the installed receive handler and DragReceiveContinuation. A null client counts as
// success with nothing received.
OSErr ReceiveAndSelect(WindowRef inWindow, void* inRefCon, DragRef inDrag, Boolean inSameWindDifferentObj)
{
    PX_CHECK_AS(inWindow != nullptr, "theWindow");
    const OSStatus status = inRefCon != nullptr
        ? static_cast<CDozaziruduDrag*>(inRefCon)->ClientDragReceive(inDrag, inSameWindDifferentObj)
        : OSStatus { noErr };
    // The window comes forward after a successful drop within the window the drag began in, when
    // that window is not already the active one. A refused drop leaves the window order alone.
    if (status == noErr && inWindow != nullptr && (AttributesOf(inDrag) & kDragInsideSenderWindow) != 0
        && inWindow != ActiveNonFloatingWindow())
        SelectWindow(inWindow);
    return static_cast<OSErr>(status);
}

OSErr MyDragReceiveProc(WindowRef inWindow, void* inRefCon, DragRef inDrag)
{
    return ReceiveAndSelect(inWindow, inRefCon, inDrag, false);
}

OSErr MySendProc(FlavorType inFlavor, void* inRefCon, DragItemRef inItem, DragRef inDrag)
{
    return static_cast<CDozaziruduDrag*>(inRefCon)->SendData(inFlavor, inDrag, inItem);
}

/// Whether a drop location names the trash folder of its volume.
bool DropLocationIsTilloTrash(const OvDesc& inLocation)
{
    // A null descriptor means that the receiver named no drop location, so there is nothing to
    // compare.
    if (inLocation.descriptorType == typeNull)
        return false;
    OvDesc coerced {};
    if (OvCoerceDesc(&inLocation, typeFSS, &coerced) != noErr)
        return false;
    FSSpec spec {};
    // The outcome is kept in a variable so that the coerced descriptor is disposed of before any
    // of the early returns below.
    const bool read = OvGetDescData(&coerced, &spec, sizeof spec) == noErr;
    OvDisposeDesc(&coerced);
    FSRef ref {};
    FSCatalogInfo info {};
    // The tests run in order, each needing the one before: the spec must have been read to make
    // the reference, and the reference must be good to fetch the catalog information. Anything
    // that is not a directory is turned down, since its node number is not a folder's.
    if (!read || FSpMakeFSRef(&spec, &ref) != noErr
        || FSGetCatalogInfo(
               &ref, kFSCatInfoNodeFlags | kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr)
            != noErr
        || (info.nodeFlags & kDirectoryAttribute) == 0)
        return false;
    SInt16 volume = 0;
    SInt32 trash = 0;
    // Node numbers are unique within one volume, so the trash folder is looked up on the volume of
    // the drop location itself before the numbers are compared. The cast is there because the
    // catalog gives an unsigned number and FindFolder a signed one.
    return FindFolder(info.volume, kTrashFolderType, kCreateFolder, &volume, &trash) == noErr
        && static_cast<SInt32>(info.nodeID) == trash;
}

}

// The object whose selection was last offered in a drag. AddDragFlavors sets it, and DragReceive
// and Free clear it; ShowDragFeedBack and DragReceive compare it with themselves to tell a drag of
// their own text from one that began in another object of the same window.
CDozaziruduDrag* CDozaziruduDrag::sSourceDragObject = nullptr;

// Looks the address up without following it, so a pointer value read from drag data can be tested
// before anyone relies on it. True passes ownership to the caller, and a second call for the same
// suite answers false.
bool CDozaziruduDrag::TakeLocalSuite(CDozaziruduIOSuite* inSuite)
{
    return HandedOutSuites().erase(inSuite) != 0;
}

// May be called again to switch the handlers on or off. It touches them when the request differs
// from fInstalledHandlers, so repeating the same request does not install them twice.
void CDozaziruduDrag::DozaziruduDragStart(Boolean inInstallHandlers)
{
    fHasDrag = true;
    if (fDragSendDataUPP == nullptr)
        fDragSendDataUPP = NewDragSendDataUPP(MySendProc);
    WindowRef window = GetClientWindow();
    if (inInstallHandlers && !fInstalledHandlers) {
        fDragTrackingHandlerUPP = NewDragTrackingHandlerUPP(MyDragTrackingProc);
        // The receive handler goes in after the tracking handler was accepted, because a drop
        // relies on the caret offset that tracking has set.
        if (_InstallTrackingHandlerUsingRefCon(fDragTrackingHandlerUPP, window, this) == noErr) {
            fDragReceiveHandlerUPP = NewDragReceiveHandlerUPP(MyDragReceiveProc);
            _InstallReceiveHandlerUsingRefCon(fDragReceiveHandlerUPP, window, this);
        }
    } else if (!inInstallHandlers && fInstalledHandlers) {
        // Removal has to name the same window, procedure and reference constant that were used to
        // install the handlers.
        _RemoveTrackingHandlerUsingRefCon(fDragTrackingHandlerUPP, window, this);
        _RemoveReceiveHandlerUsingRefCon(fDragReceiveHandlerUPP, window, this);
        fDragTrackingHandlerUPP = nullptr;
        fDragReceiveHandlerUPP = nullptr;
    }
    fInstalledHandlers = inInstallHandlers;
}

// Must run while GetClientWindow still gives the window the handlers were installed on. The fields
// are cleared as it goes, so a second call finds nothing to remove or dispose of.
void CDozaziruduDrag::Free()
{
    if (fInstalledHandlers) {
        WindowRef window = GetClientWindow();
        _RemoveTrackingHandlerUsingRefCon(fDragTrackingHandlerUPP, window, this);
        _RemoveReceiveHandlerUsingRefCon(fDragReceiveHandlerUPP, window, this);
        // Disposed of after removal, since the Drag Manager could otherwise still call through a
        // procedure pointer that is gone.
        DisposeDragTrackingHandlerUPP(fDragTrackingHandlerUPP);
        DisposeDragReceiveHandlerUPP(fDragReceiveHandlerUPP);
    }
    fDragTrackingHandlerUPP = nullptr;
    fDragReceiveHandlerUPP = nullptr;
    fInstalledHandlers = false;
    if (fDragSendDataUPP != nullptr)
        DisposeDragSendDataUPP(fDragSendDataUPP);
    fDragSendDataUPP = nullptr;
    fHasDrag = false;
    // Without this the static would keep pointing at a dead object, and a later object at the same
    // address could be taken for the source of the drag.
    if (sSourceDragObject == this)
        sSourceDragObject = nullptr;
}

GrafPtr CDozaziruduDrag::GetObjectGrafPort() const
{
    return fDozazirudu->GetObjectGrafPort();
}

Boolean CDozaziruduDrag::IsPointInDragableSelection(Point inLocal)
{
    return fDozazirudu->GetSelectionHandler() != nullptr
        && fDozazirudu->GetSelectionHandler()->IsPointInHilite(inLocal);
}

// Returns true when it has set the cursor, so the caller can tell whether the choice of cursor is
// still open.
Boolean CDozaziruduDrag::AdjustCursor(Point inLocal)
{
    if (!fHasDrag || !IsPointInDragableSelection(inLocal))
        return false;
    SetThemeCursor(kThemeArrowCursor);
    return true;
}

// Dragging out.

Boolean CDozaziruduDrag::Drag(const EventRecord& inEvent, Boolean* outTrashed)
{
    *outTrashed = false;
    if (!fHasDrag)
        return false;
    Point local = inEvent.where;
    if (fDozazirudu->IsCompositing()) {
        GlobalToLocal(&local);
    } else {
        GrafPtr saved = nullptr;
        GetPort(&saved);
        // GlobalToLocal converts against the current port, so the text port is made current for
        // the conversion and the earlier port is put back straight after.
        SetPort(fDozazirudu->GetTextPort());
        GlobalToLocal(&local);
        SetPort(saved);
    }
    // A double click never drags, nor does a click that is released before the mouse moves.
    if (!IsPointInDragableSelection(local)
        || fDozazirudu->GetSelectionHandler()->CalcCountClicks(local, inEvent.when) > 1
        || !WaitMouseMoved(inEvent.where))
        return false;
    DragRef drag = nullptr;
    if (NewDrag(&drag) != noErr)
        return false;
    if (PX_VERIFY_AS(AddDragFlavors(drag), "!(err)") != noErr) {
        DisposeDrag(drag);
        // A failure from here on still returns true: the mouse has already moved with the button
        // down, so the press is no longer a plain click.
        return true;
    }
    RgnHandle region = CalcDragRgn();
    SetDragTrackingMode(true);
    const OSErr tracked = TrackDrag(drag, &inEvent, region);
    SetDragTrackingMode(false);
    // The user calling the drag off is an ordinary end and is not reported.
    PX_CHECK_AS(tracked == noErr || tracked == userCanceledErr, "!(err)");
    auto* owner = dynamic_cast<CTSMDozazirudu*>(fDozazirudu);
    OpaqueRUVObject* object = owner != nullptr ? owner->GetOwnerObject() : nullptr;
    // The selection is cleared after a drop on the trash, and then just when the drop landed
    // outside this application and the owning object lets the user modify it. An engine that is
    // not a CTSMDozazirudu, or has no owner object, leaves its text alone.
    if (tracked == noErr && object != nullptr && object->UserCanModify()
        && (AttributesOf(drag) & kDragInsideSenderApplication) == 0) {
        OvDesc location {};
        if (GetDropLocation(drag, &location) == noErr) {
            if (DropLocationIsTilloTrash(location)) {
                fDozazirudu->Clear();
                *outTrashed = true;
            }
            OvDisposeDesc(&location);
        }
    }
    if (region != nullptr)
        DisposeRgn(region);
    DisposeDrag(drag);
    return true;
}

// The region belongs to the caller; Drag disposes of it after tracking and allows for a null one.
RgnHandle CDozaziruduDrag::CalcDragRgn()
{
    CSelection* selection = fDozazirudu->GetSelectionHandler();
    selection->ClearRunaiRegion();
    selection->Draw(nullptr);
    RgnHandle region = selection->GetSelectRgn(true, true);
    selection->ClearRunaiRegion();
    return region;
}

OSErr CDozaziruduDrag::AddDragFlavors(DragRef inDrag)
{
    sSourceDragObject = this;
    // Suites left over from an earlier drag that no receiver took are freed here, at the start of
    // the next one, so at most one drag's worth of them stays around.
    ForgetHandedOutSuites();
    const auto* run = dynamic_cast<CRunObject*>(fDozazirudu->GetContinuousRun());
    const OSType type = run != nullptr ? run->GetPublicType() : 0;
    // The engine's own two flavours come first, then the public ones with the run's native form
    // leading. A run of type kScrapTextFlavor offers text before Unicode, a Unicode run the
    // reverse; type 0 means no single typed run and offers text, style and Unicode. Any other type
    // is offered alone.
    std::vector<FlavorType> flavors { kLocalSuiteFlavor, kEngineFlavor };
    if (type == 0)
        flavors.insert(flavors.end(), { kScrapTextFlavor, kScrapStyleFlavor, kScrapUnicodeFlavor });
    else if (type == kScrapUnicodeFlavor)
        flavors.insert(
            flavors.end(), { kScrapUnicodeFlavor, kScrapTextFlavor, kScrapStyleFlavor, kScrapUnicodeStyleFlavor });
    else if (type == kScrapTextFlavor)
        flavors.insert(
            flavors.end(), { kScrapTextFlavor, kScrapUnicodeFlavor, kScrapStyleFlavor, kScrapUnicodeStyleFlavor });
    else
        flavors.push_back(type);
    // No data is given, so each flavour is a promise that MySendProc fulfils through SendData when
    // a receiver asks. The local suite flavour is marked sender-only because its data is a
    // pointer, which means nothing in another process.
    for (const FlavorType flavor : flavors)
        if (const OSErr err = AddDragItemFlavor(inDrag, kFirstItem, flavor, nullptr, -1,
                flavor == kLocalSuiteFlavor ? FlavorFlags { flavorSenderOnly } : FlavorFlags { 0 }))
            return err;
    if (fDragSendDataUPP == nullptr)
        fDragSendDataUPP = NewDragSendDataUPP(MySendProc);
    return SetDragSendProc(inDrag, fDragSendDataUPP, this);
}

OSErr CDozaziruduDrag::SendData(FlavorType inFlavor, DragRef inDrag, DragItemRef inItem)
{
    fDozazirudu->SetDragNDropMode(true);
    // Also when a step runs out of memory and throws.
    const ScopeExit modeEnded([this] { fDozazirudu->SetDragNDropMode(false); });
    OSErr err = noErr;
    if (inFlavor == kEngineFlavor) {
        err = SendDozaziruduFlavor(inDrag, inItem);
    } else if (inFlavor == kLocalSuiteFlavor) {
        err = SendDozaziruduLocalFlavor(inDrag, inItem);
    } else {
        // For a public flavour the selection is written into a scrap tied to this drag item, and
        // ChooseConverter is then asked for the wanted flavour. Each step runs only if the one
        // before succeeded, and the guard disposes of the scrap on every way out.
        auto* scrap = new (std::nothrow) CDragScrap;
        if (scrap == nullptr) {
            err = memFullErr;
        } else {
            const ScopeExit disposed([scrap] { DisposeSuite(scrap); });
            TCharOffsetRange range {};
            fDozazirudu->GetSelectionRange(&range);
            UInt8 flags = 0;
            err = static_cast<OSErr>(scrap->IDragScrap(inDrag, inItem, this));
            if (err == noErr)
                err = static_cast<OSErr>(fDozazirudu->OutputRangeIOSuite(&range, scrap, kIOFlagsAll));
            if (err == noErr)
                err = static_cast<OSErr>(scrap->ChooseConverter(inFlavor, &flags));
        }
    }
    return err;
}

namespace {

/// A suite of the selection, for a drag: local when it is to be named in this process only.
OSErr MakeSelectionSuite(CDozazirudu* inEngine, Boolean inLocal, CDozaziruduIOSuite** outSuite)
{
    *outSuite = nullptr;
    auto* suite = new (std::nothrow) CDozaziruduIOSuite;
    PX_REQUIRE_AS(suite != nullptr, "ioSuite", "NewSuite", OSErr { memFullErr });
    // Also when the writing throws for want of memory.
    ScopeExit disposing([suite] { DisposeSuite(suite); });
    OSErr err = static_cast<OSErr>(suite->IDozaziruduIOSuite(inLocal, nullptr, true, kScrapTextFlavor, 0));
    if (err != noErr) {
        PX_REPORT("!(err)", "IDozaziruduIOSuite", err);
        return err;
    }
    suite->SetIOToScrapOrDrag(true);
    TCharOffsetRange range {};
    inEngine->GetSelectionRange(&range);
    err = static_cast<OSErr>(inEngine->OutputRangeIOSuite(&range, suite, kIOFlagsAll));
    if (err != noErr) {
        PX_REPORT("!(err)", "OutputRangeIOSuite", err);
        return err;
    }
    // Up to here the guard frees the suite on any failure; from here on the caller owns it.
    disposing.Dismiss();
    *outSuite = suite;
    return noErr;
}

}

OSErr CDozaziruduDrag::SendDozaziruduFlavor(DragRef inDrag, DragItemRef inItem)
{
    CDozaziruduIOSuite* suite = nullptr;
    PX_PROPAGATE(MakeSelectionSuite(fDozazirudu, false, &suite));
    CStream* stream = suite->GetStream();
    // Writing the selection has moved the stream's position, so it goes back to the start before
    // the whole content is loaded.
    stream->SetPosition(0);
    char* data = nullptr;
    OSErr err = static_cast<OSErr>(stream->Load(stream->GetSize(), &data));
    if (err != noErr) {
        PX_REPORT("!(err)", "LoadData", err);
    } else {
        err = SetDragItemFlavorData(inDrag, inItem, kEngineFlavor, data, stream->GetSize(), 0);
        PX_CHECK_AS(err == noErr, "!(err)", "SetDragItemFlavorData");
        // The loaded data came from the suite's stream, so it is let go before the suite itself is
        // disposed of.
        stream->Unload(data);
    }
    DisposeSuite(suite);
    return err;
}

OSErr CDozaziruduDrag::SendDozaziruduLocalFlavor(DragRef inDrag, DragItemRef inItem)
{
    CDozaziruduIOSuite* suite = nullptr;
    PX_PROPAGATE(MakeSelectionSuite(fDozazirudu, true, &suite));
    // The receiver takes the suite; until then this process keeps it. It is kept before its address goes out, so that
    // a reference is never handed out to a suite that nothing would let go.
    if (!KeepHandedOutSuite(suite)) {
        PX_REPORT("ioSuite", "NewSuite", memFullErr);
        DisposeSuite(suite);
        return memFullErr;
    }
    // The flavour's data is the pointer itself, sizeof suite bytes, not the suite's content.
    // ReceiveDragItem checks for exactly this size.
    const OSErr err = SetDragItemFlavorData(inDrag, inItem, kLocalSuiteFlavor, &suite, sizeof suite, 0);
    if (err != noErr) {
        PX_REPORT("!(err)", "SetDragItemFlavorData", err);
        // The suite is taken out of the set before it is disposed of; left in,
        // ForgetHandedOutSuites would free it a second time at the next drag.
        TakeLocalSuite(suite);
        DisposeSuite(suite);
        return err;
    }
    return noErr;
}

// Tracking.

OSStatus CDozaziruduDrag::DragTracking(
    SInt16 inMessage, DragRef inDrag, Boolean /*inFilter*/, Boolean inSameWindDifferentObj)
{
    switch (inMessage) {
    case kDragTrackingEnterWindow:
        // The decision is made once on entry and holds until the next entry, so the items are not
        // examined again for each mouse move.
        fcanAcceptDrag = CanAcceptDrag(inDrag) == noErr;
        // Feedback state left by an earlier drag is reset without drawing: -1 stands for no
        // highlighted frame, no caret and no saved selection state.
        fhilitedFrame = -1;
        fdropCaretOffset = TCharOffset(-1, false);
        fsavedSelStat = -1;
        break;
    case kDragTrackingInWindow:
        if (fcanAcceptDrag)
            DragInWindow(inDrag, inSameWindDifferentObj);
        break;
    case kDragTrackingLeaveWindow: HideDragFeedBack(inDrag); break;
    default: break;
    }
    // Refusal is reported on entry alone. For a drag that cannot be accepted, the enter message
    // gets dragNotAcceptedErr, while later messages get noErr and show no feedback.
    return fcanAcceptDrag || inMessage != kDragTrackingEnterWindow ? OSStatus { noErr }
                                                                   : OSStatus { dragNotAcceptedErr };
}

// Every item must be acceptable: the first one refused decides for the whole drag, and so does a
// drag without items.
OSStatus CDozaziruduDrag::CanAcceptDrag(DragRef inDrag)
{
    UInt16 count = 0;
    CountDragItems(inDrag, &count);
    PX_REQUIRE_AS(count != 0, "countItems", nullptr, OSStatus { dragNotAcceptedErr });
    // The index is wider than the count on purpose. With 65535 items a 16-bit index would wrap to
    // 0 after the last one and the loop would not end.
    for (UInt32 index = 1; index <= count; ++index) {
        DragItemRef item = 0;
        GetDragItemReferenceNumber(inDrag, UInt16(index), &item);
        if (const OSStatus status = CanAcceptDragItem(inDrag, item))
            return status;
    }
    return noErr;
}

// An item with one of the engine's own flavours is accepted without looking further. For others a
// temporary scrap is asked whether it can be pasted, and being short of memory for that scrap
// counts as a refusal.
OSStatus CDozaziruduDrag::CanAcceptDragItem(DragRef inDrag, DragItemRef inItem)
{
    if (HasFlavor(inDrag, inItem, kLocalSuiteFlavor) || HasFlavor(inDrag, inItem, kEngineFlavor))
        return noErr;
    auto* scrap = new (std::nothrow) CDragScrap;
    if (scrap == nullptr)
        return dragNotAcceptedErr;
    const bool pastable = scrap->IDragScrap(inDrag, inItem, this) == noErr && scrap->IsPublicScrapPastable();
    DisposeSuite(scrap);
    return pastable ? OSStatus { noErr } : OSStatus { dragNotAcceptedErr };
}

// Returns the clip saved by the display, or null without a display. Each call is paired with one
// Unfocus that is given this same region.
RgnHandle CDozaziruduDrag::Focus()
{
    RgnHandle saved = nullptr;
    if (fDozazirudu->GetDisplayHandler() != nullptr)
        fDozazirudu->GetDisplayHandler()->Focus(&saved);
    return saved;
}

void CDozaziruduDrag::Unfocus(RgnHandle inSavedClip)
{
    if (fDozazirudu->GetDisplayHandler() != nullptr)
        fDozazirudu->GetDisplayHandler()->UnFocus(inSavedClip);
}

void CDozaziruduDrag::DragInWindow(DragRef inDrag, Boolean inSameWindDifferentObj)
{
    CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler();
    if (display == nullptr)
        return;
    Point mouse {}, pinned {};
    GetDragMouse(inDrag, &mouse, &pinned);
    RgnHandle saved = Focus();
    if (fDozazirudu->IsCompositing())
        display->GetCurrentMouseLocation(&pinned, true);
    else
        GlobalToLocal(&pinned);
    Rect view {};
    display->GetViewRect(&view);
    // The point is first tested against the view; PointToChar can then still declare it outside.
    // Either way the feedback is taken down, so no caret is left standing where a drop would not
    // land.
    Boolean outside = !PtInRect(pinned, &view);
    TCharOffsetRange range {};
    if (!outside) {
        Boolean outsideLine = false;
        display->PointToChar(pinned, &range, &outside, &outsideLine);
    }
    if (outside)
        HideDragFeedBack(inDrag);
    else
        ShowDragFeedBack(range.rangeStart, inDrag, inSameWindDifferentObj);
    Unfocus(saved);
}

void CDozaziruduDrag::ShowDragFeedBack(TCharOffset inOffset, DragRef inDrag, Boolean inSameWindDifferentObj)
{
    if (inOffset == fdropCaretOffset)
        return;
    const DragAttributes attributes = AttributesOf(inDrag);
    // The frame highlight appears once the drag has left the window it began in; moving text about
    // within its own window shows just the caret. It is redrawn when the frame changes, not at
    // each new character.
    if ((attributes & kDragHasLeftSenderWindow) != 0 && fDozazirudu->GetFrameFormatter() != nullptr) {
        const SInt32 frame = fDozazirudu->GetFrameFormatter()->CharToFrame(inOffset);
        if (frame != fhilitedFrame && fDozazirudu->GetFrames() != nullptr
            && fDozazirudu->GetDisplayHandler() != nullptr) {
            HideDragHilite(inDrag);
            Rect bounds {}, view {};
            fDozazirudu->GetFrames()->GetTextBounds(frame, &bounds, true);
            bounds.bottom = std::min(bounds.bottom, kFrameBottomClamp);
            InsetRect(&bounds, kHiliteInset, kHiliteInset);
            fDozazirudu->GetDisplayHandler()->GetViewRect(&view);
            // Cut down to the visible view after growing, so the highlight does not reach beyond
            // it.
            SectRect(&bounds, &view, &bounds);
            RgnHandle region = NewRgn();
            RectRgn(region, &bounds);
            ShowDragHilite(inDrag, region, true);
            fhilitedFrame = frame;
            DisposeRgn(region);
        }
    }
    // When the drag did not begin in this object, its selection is not the dragged text, so the
    // test below must not hide the caret there.
    if (sSourceDragObject != this)
        inSameWindDifferentObj = true;
    TCharOffset offset = inOffset;
    // Both ends count as part of the selection: with 10 to 20 selected, offsets 10 and 20 show no
    // caret and 21 does. The resulting offset of -1 also makes DragReceive refuse a drop there.
    if ((attributes & kDragInsideSenderWindow) != 0 && !inSameWindDifferentObj) {
        TCharOffsetRange selection {};
        fDozazirudu->GetSelectionRange(&selection);
        // No drop caret stands on the dragged text itself.
        if (!selection.IsEmpty() && selection.Start() <= offset.offset && offset.offset <= selection.End())
            offset = TCharOffset(-1, false);
    }
    SetDropCaret(offset);
}

void CDozaziruduDrag::HideDragFeedBack(DragRef inDrag)
{
    RgnHandle saved = Focus();
    SetDropCaret(TCharOffset(-1, false));
    HideDragHilite(inDrag);
    fhilitedFrame = -1;
    Unfocus(saved);
}

// The one place where fdropCaretOffset changes while a drag is tracked. The old caret is erased at
// the stored offset before the new one is drawn and stored; an offset of -1 leaves no caret.
void CDozaziruduDrag::SetDropCaret(TCharOffset inOffset)
{
    if (inOffset == fdropCaretOffset)
        return;
    RgnHandle saved = Focus();
    InvertCaret(fdropCaretOffset, kCaretErase);
    CSelection* selection = fDozazirudu->GetSelectionHandler();
    if (fsavedSelStat >= 0 && selection != nullptr) {
        selection->SetSelStat(fsavedSelStat, true);
        fsavedSelStat = -1;
    }
    TCharOffsetRange range {};
    fDozazirudu->GetSelectionRange(&range);
    // With an insertion point at 5 and the drop caret arriving at 5, the selection's state is
    // saved and set to 0, so that the two carets do not stand on the same spot. When the drop
    // caret moves on to 8, the block above puts the saved state back.
    if (selection != nullptr && range.IsEmpty() && inOffset.offset == range.Start()) {
        fsavedSelStat = selection->GetSelStat();
        selection->SetSelStat(0, true);
    } else {
        fsavedSelStat = -1;
    }
    InvertCaret(inOffset, kCaretDraw);
    Unfocus(saved);
    fdropCaretOffset = inOffset;
    if (fDozazirudu->GetDisplayHandler() != nullptr)
        fDozazirudu->GetDisplayHandler()->BroadcastInvalidatedArea();
}

// Draws the caret as a line, or erases it by drawing the text beneath it again. Nothing is
// inverted, so the modes do not cancel each other out and the caller must say which it wants. A
// negative offset does nothing.
void CDozaziruduDrag::InvertCaret(TCharOffset inOffset, SInt16 inMode)
{
    CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler();
    if (inOffset.offset < 0 || display == nullptr)
        return;
    SInt16 height = 0;
    const Point point = display->CharToPoint(inOffset, &height);
    // The area is two units wide around the caret: a point at h 100, v 50 with height 12 gives
    // left 99, right 101, top 50 and bottom 62.
    Rect area { point.v, static_cast<SInt16>(point.h - 1), static_cast<SInt16>(point.v + height),
        static_cast<SInt16>(point.h + 1) };
    // With no context to draw into, a compositing view has the area marked as invalid, and the
    // caret's look follows at the next redraw; DrawDropCaret paints it from the stored offset.
    if (!fDozazirudu->IsDwContextAvailable()) {
        if (fDozazirudu->IsCompositing())
            display->AddToInvalidatedArea(&area);
        return;
    }
    GrafPtr port = fDozazirudu->GetTextPort();
    if (inMode == kCaretDraw) {
        Rect bounds {};
        if (port != nullptr)
            GetPortBounds(port, &bounds);
        else
            display->GetViewRect(&bounds);
        DwContextRef context = fDozazirudu->GetDwContextRef();
        if (port != nullptr)
            ClipDwSContextToSkClip(context, port);
        DwDrawLine(context, point, 0, height, bounds, 1);
        return;
    }
    display->ClipForDw();
    RgnHandle clip = NewRgn();
    RgnHandle saved = NewRgn();
    RectRgn(clip, &area);
    // The current clip is copied before SetClip replaces it, so that it can be put back once the
    // small area has been redrawn.
    GetClip(saved);
    SetClip(clip);
    display->Draw(area, 1);
    SetClip(saved);
    DisposeRgn(clip);
    DisposeRgn(saved);
    display->RestoreDwendState();
}

// Paints the caret again at its stored offset without changing any state, for use when the view is
// redrawn during a drag.
void CDozaziruduDrag::DrawDropCaret()
{
    if (fIsDragTracking && fDozazirudu->GetSelectionHandler() != nullptr
        && !fDozazirudu->GetSelectionHandler()->IsDragSelectMode())
        InvertCaret(fdropCaretOffset, kCaretDraw);
}

void CDozaziruduDrag::PreScroll(DragRef inDrag, SInt16 inDH, SInt16 inDV)
{
    RgnHandle saved = Focus();
    InvertCaret(fdropCaretOffset, kCaretDraw);
    Unfocus(saved);
    DragPreScroll(inDrag, inDH, inDV);
}

void CDozaziruduDrag::PostScroll(DragRef inDrag)
{
    DragPostScroll(inDrag);
    RgnHandle saved = Focus();
    InvertCaret(fdropCaretOffset, kCaretErase);
    Unfocus(saved);
}

// Receiving.

OSStatus CDozaziruduDrag::DragReceive(DragRef inDrag, Boolean inSameWindDifferentObj)
{
    // A negative offset means no caret was showing when the button was released, for instance over
    // the dragged text itself, so there is no place to insert.
    if (fdropCaretOffset.offset < 0)
        return dragNotAcceptedErr;
    // Copied first, because HideDragFeedBack sets fdropCaretOffset back to -1.
    const TCharOffset dropOffset = fdropCaretOffset;
    HideDragFeedBack(inDrag);
    const DragAttributes attributes = AttributesOf(inDrag);
    SInt16 down = 0, up = 0;
    GetDragModifiers(inDrag, nullptr, &down, &up);
    if (sSourceDragObject != this)
        inSameWindDifferentObj = true;
    // Cleared after the comparison above, which still needs to know the source of this drag.
    sSourceDragObject = nullptr;
    // A move needs a drag within one object of one window and no Option key at either end.
    // Modifiers of 0 at the press and 0x0800 at the release make it a copy.
    const Boolean move = (attributes & kDragInsideSenderWindow) != 0 && (down & kOptionKey) == 0
        && (up & kOptionKey) == 0 && !inSameWindDifferentObj;
    UInt16 count = 0;
    CountDragItems(inDrag, &count);
    fDozazirudu->SetDragNDropMode(true);
    // The mode ends, and a command not handed on goes, also when an item runs out of memory and throws.
    CDozaziruduDropCommand* command = nullptr;
    const ScopeExit ended([this, &command] {
        FreeDropCommand(command);
        fDozazirudu->SetDragNDropMode(false);
    });
    OSStatus status = noErr;
    if (count > 0) {
        command = new (std::nothrow) CDozaziruduDropCommand;
        Boolean noMemory = false;
        // The memory flag can be set even when the call returns noErr, so both are tested. Without
        // a command the drop still goes on: PlaceSuite then puts each item straight into the text.
        if (command != nullptr
            && (command->IDozaziruduDropCommand(fDozazirudu, &noMemory, dropOffset, move) != noErr || noMemory))
            FreeDropCommand(std::exchange(command, nullptr));
        TCharOffset offset = dropOffset;
        bool received = false;
        for (UInt32 index = 1; index <= count; ++index) {
            DragItemRef item = 0;
            GetDragItemReferenceNumber(inDrag, UInt16(index), &item);
            status = ReceiveDragItem(inDrag, item, offset, command);
            if (status != noErr && status != kPrivateThisSuiteFiltered) {
                PX_REPORT("err==noErr || err == kPrivateThisSuiteFiltered", nullptr, status);
                break;
            }
            // The next item goes in after this one: if the drop was at 5 and the selection now
            // ends at 9, the second item is placed at 9. An item the client filtered leaves the
            // offset as it was and does not count as received.
            if (status == noErr) {
                received = true;
                TCharOffsetRange selection {};
                fDozazirudu->GetSelectionRange(&selection);
                offset = selection.rangeEnd;
            }
            status = noErr;
        }
        // Items that went in by other roads, such as a file read by the client, are not part of the command: an
        // empty one is not put on the undo list, where it would stand before their own changes.
        if (received && (command == nullptr || command->CountSuites() > 0))
            status = ClientNewDropCommand(std::exchange(command, nullptr));
    }
    // When a later item failed after earlier ones were received, what those put into the command
    // is still handed over, and the status returned is that of the handover.
    return status;
}

// A null command can arrive here, when DragReceive could not make one and the items went directly
// into the text.
OSStatus CDozaziruduDrag::ClientNewDropCommand(CDozaziruduDropCommand* inCommand)
{
    // The command is handed over to be kept; with no client to keep it, it goes.
    FreeDropCommand(inCommand);
    return dragNotAcceptedErr;
}

// Takes ownership of the suite whatever the outcome, so callers must let go of their own guard
// first. With a command, a successful AddSuite passes the suite on to it; without one, the suite
// is disposed of once its content has been put into the text.
OSStatus CDozaziruduDrag::PlaceSuite(
    CDozaziruduIOSuite* inSuite, TCharOffset inOffset, CDozaziruduDropCommand* inCommand)
{
    // The suite is the caller's to give: it goes with a step that runs short of memory and throws, as with a failure.
    ScopeExit disposing([inSuite] { DisposeSuite(inSuite); });
    if (inCommand != nullptr) {
        const OSStatus status = inCommand->AddSuite(inSuite);
        if (status == noErr)
            disposing.Dismiss();
        return status;
    }
    // A replace that runs short of memory after the suite's text went in takes the text out again.
    return ReplaceRangeOrPutBack(
        fDozazirudu, TCharOffsetRange(inOffset, inOffset), TReplaceParams(inSuite), false, false, std::nullopt);
}

OSStatus CDozaziruduDrag::ReceiveDozaziruduFlavor(
    DragRef inDrag, DragItemRef inItem, TCharOffset inOffset, CDozaziruduDropCommand* inCommand)
{
    Size size = 0;
    // An item without the engine's flavour ends here with the Drag Manager's error, and
    // badDragFlavorErr tells ReceiveDragItem to try the public flavours.
    PX_PROPAGATE(GetFlavorDataSize(inDrag, inItem, kEngineFlavor, &size));
    auto* suite = new (std::nothrow) CDragScrap;
    if (suite == nullptr)
        return memFullErr;
    // Held until it is placed: a step that runs short of memory on the way throws, and takes the suite with it.
    ScopeExit disposing([suite] { DisposeSuite(suite); });
    OSStatus status = suite->IDragScrap(inDrag, inItem, this);
    const auto data = Adopted(status == noErr ? suite->GetPublicScrapKyDataRef(kEngineFlavor) : nullptr);
    // Missing data is turned into badDragFlavorErr for the same reason: it lets the caller go on
    // to the public flavours and not give up.
    if (status == noErr && data == nullptr)
        status = badDragFlavorErr;
    UInt8 flags = 0;
    if (status == noErr)
        status = suite->TakeOwnFormat(data.Get(), &flags);
    if (status != noErr)
        return status;
    suite->SetIOToScrapOrDrag(true);
    // The client has dealt with the data itself, so the item counts as received, nothing is
    // placed, and the guard frees the suite.
    if (ClientFilterData(suite, kEngineFlavor))
        return noErr;
    // Dismissed before the call, since PlaceSuite disposes of the suite itself when it fails;
    // keeping the guard would free it twice.
    disposing.Dismiss();
    return PlaceSuite(suite, inOffset, inCommand);
}

// Works out a type to show the client, then offers it the suite. Any known type is shown as
// Unicode; otherwise Unicode is preferred to text, then the scrap's own type, then the item's
// first flavour.
OSStatus CDozaziruduDrag::FilterItem(CDozaziruduIOSuite* inSuite, DragRef inDrag, DragItemRef inItem,
    OSType inKnownType, TCharOffset inOffset, Boolean* outFiltered)
{
    *outFiltered = false;
    OSType type = inKnownType != 0 ? OSType { kScrapUnicodeFlavor } : OSType { 0 };
    if (type == 0)
        for (const OSType text : { kScrapUnicodeFlavor, kScrapTextFlavor })
            if (HasFlavor(inDrag, inItem, text)) {
                type = text;
                break;
            }
    if (type == 0) {
        auto* scrap = dynamic_cast<CDragScrap*>(inSuite);
        if (scrap == nullptr || scrap->GetScrapType(&type) != noErr) {
            FlavorType first = 0;
            if (GetFlavorType(inDrag, inItem, 1, &first) == noErr)
                type = first;
            // For a dropped file the client is told the type of the file, not the flavour that
            // merely says it is one.
            if (type == kDragFlavorTypeFile && scrap != nullptr) {
                FileFlavor file {};
                type = scrap->GetFileFlavor(&file) == noErr ? file.fileType : 0;
            }
        }
    }
    // Without a type the client is not asked, and outFiltered stays false, so the item is inserted
    // in the ordinary way.
    if (type == 0) {
        PX_REPORT("err == noErr", "FilterSetupFailed", paramErr);
        return noErr;
    }
    TCharOffsetRange saved {};
    fDozazirudu->GetSelectionRange(&saved);
    // The insertion point is moved to the drop offset before asking, so the client finds it there.
    // The former selection comes back only if the client declines; a client that took the data
    // leaves its own selection behind.
    fDozazirudu->SetSelectionRange(TCharOffsetRange(inOffset, inOffset), true, true, true);
    if (ClientFilterData(inSuite, type)) {
        *outFiltered = true;
        return noErr;
    }
    fDozazirudu->SetSelectionRange(saved, true, true, true);
    return noErr;
}

// Tries three sources in turn: a suite of this process named by pointer, the engine's own format,
// then public flavours or a file. The first that gives content wins.
OSStatus CDozaziruduDrag::ReceiveDragItem(
    DragRef inDrag, DragItemRef inItem, TCharOffset inOffset, CDozaziruduDropCommand* inCommand)
{
    CDozaziruduIOSuite* suite = nullptr;
    // The suite held goes with a step that fails or runs short of memory and throws; placing it hands it on.
    ScopeExit disposing([&suite] { DisposeSuite(suite); });
    OSType knownType = 0;
    OSStatus status = badDragFlavorErr;
    // A reference to a suite is followed only when this process offered the drag and still holds that suite.
    if ((AttributesOf(inDrag) & kDragInsideSenderApplication) != 0) {
        CDozaziruduIOSuite* named = nullptr;
        Size size = sizeof named;
        // The size must be exactly that of a pointer before the value is used, and TakeLocalSuite
        // both confirms the suite and moves its ownership here.
        if (GetFlavorData(inDrag, inItem, kLocalSuiteFlavor, &named, &size, 0) == noErr && size == sizeof named
            && TakeLocalSuite(named)) {
            suite = named;
            knownType = kLocalSuiteFlavor;
            status = noErr;
        }
    }
    if (suite == nullptr) {
        status = ReceiveDozaziruduFlavor(inDrag, inItem, inOffset, inCommand);
        // ReceiveDozaziruduFlavor has already placed the content or left it to the client, so
        // nothing remains to be done for this item.
        if (status == noErr)
            return noErr;
    }
    // Just a missing or unusable engine flavour leads on to the public ones; another error, such
    // as memFullErr, is returned as it is.
    if (suite == nullptr && status == badDragFlavorErr) {
        auto* scrap = new (std::nothrow) CDragScrap;
        if (scrap == nullptr)
            return memFullErr;
        suite = scrap;
        status = scrap->IDragScrap(inDrag, inItem, this);
        UInt8 converted = 0;
        if (status == noErr) {
            scrap->ConvertFromPublicScrap(&converted);
            // Zero means that no public flavour was converted, so the item is tried as a file. If
            // that yields nothing either, the item is refused.
            if (converted == 0) {
                status = scrap->GetDataFromFile(&converted, &knownType);
                if (status == noErr && converted == 0)
                    status = dragNotAcceptedErr;
            }
        }
    }
    if (suite == nullptr || status != noErr)
        return status;
    if (DoesClientNeedFiltering()) {
        Boolean filtered = false;
        FilterItem(suite, inDrag, inItem, knownType, inOffset, &filtered);
        // The special status tells DragReceive to go on to the next item without moving the
        // offset, while the guard frees the suite the client has finished with.
        if (filtered)
            return kPrivateThisSuiteFiltered;
    }
    // The local pointer is emptied as the suite is passed on, so the guard finds null and
    // PlaceSuite alone decides what becomes of it.
    return PlaceSuite(std::exchange(suite, nullptr), inOffset, inCommand);
}

// Does the work of MyDragTrackingProc for a caller that filters drags itself and knows whether the
// drag came from another object in the same window.
OSErr DragTrackingForDragFilter(
    SInt16 inMessage, WindowRef /*inWindow*/, void* inDragClient, DragRef inDrag, Boolean inSameWindDifferentObj)
{
    if (inDragClient == nullptr)
        return noErr;
    return static_cast<OSErr>(
        static_cast<CDozaziruduDrag*>(inDragClient)->ClientDragTracking(inMessage, inDrag, inSameWindDifferentObj));
}

// The receiving counterpart of DragTrackingForDragFilter: it passes the caller's flag on, where
// true rules out a move and makes the drop a copy.
OSErr DragReceiveContinuation(WindowRef inWindow, void* inDragClient, DragRef inDrag, Boolean inSameWindDifferentObj)
{
    return ReceiveAndSelect(inWindow, inDragClient, inDrag, inSameWindDifferentObj);
}
