// Drags into, out of and within a text object: the drag client that says what the object accepts and puts a drop
// on its undo list, the document's tracking with scrolling while the mouse stays just outside the text, receipt,
// and the entries for clients that install their own drag handlers.

#include "Dozazirudu/Document/EasyTextDrag.h"

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/ObjectHandlerSupport.h"
#include "Dozazirudu/Drag/DropCommand.h"
#include "Dozazirudu/IO/FileSuites.h"
#include "Dozazirudu/Media/GraphicsRun.h"
#include "Dozazirudu/Media/ImageRun.h"
#include "Dozazirudu/Media/MovieRun.h"
#include "Dozazirudu/Media/SoundRun.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/FileHelpers.h"
#include <Platform/Clock.h>
#include <Platform/Files.h>
#include <Platform/Memory.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/WindowPainting.h>

#include <string_view>
#include <vector>

namespace {

constexpr SInt16 kAutoScrollBand = 15;
constexpr UInt32 kAutoScrollDelayTicks = 19;
constexpr OSType kFileFlavor = 'hfs ';
constexpr OSType kUnknownFileType = '?\?\?\?';
constexpr OSType kPlainTextType = 'TEXT';
constexpr OSType kMovieFileType = 'MooV';
constexpr OSType kMovieType = 'moov';
constexpr OSType kUnicodeType = 'utxt';
constexpr OSType kEngineType = 'rozo';
constexpr SInt32 kLargestImageFile = 64 * 1024 * 1024;

/// Whether an installed importer reads the type as an image.
Boolean IsImageType(OSType inType)
{
    return CMvGraphicImportRun::CanImportType(inType);
}

/// Whether one of the item's flavours is of a type that the test takes.
template<typename Test>
bool HasFlavorOfType(DragRef inDrag, DragItemRef inItem, Test&& inTest)
{
    UInt16 count = 0;
    CountDragItemFlavors(inDrag, inItem, &count);
    for (UInt32 index = 1; index <= count; ++index) {
        FlavorType flavor = 0;
        if (GetFlavorType(inDrag, inItem, UInt16(index), &flavor) == noErr && inTest(flavor))
            return true;
    }
    return false;
}

/// A type that the engine knows what to do with: text, its own format, a movie, a sound or an image.
Boolean IsKnownType(OSType inType)
{
    switch (inType) {
    case kPlainTextType:
    case kUnicodeType:
    case kEngineType:
    case kMovieFileType:
    case kMovieType:
    case CResourceSoundRun::kSoundFileType:
    case CResourceSoundRun::kSoundClippingType: return true;
    default: return IsImageType(inType);
    }
}

/// The type itself when it is known; -22015 for a known type that this object may not take.
OSStatus ValidateDataType(const OpaqueRUVObject* inDocument, OSType inType, OSType* outValidType)
{
    *outValidType = IsKnownType(inType) ? inType : 0;
    if (*outValidType != 0 && !inDocument->fDozazirudu->AllowType(inType))
        return kRUVUnsupportedDataTypeErr;
    return noErr;
}

Boolean HasDataFilter(const OpaqueRUVObject* inDocument)
{
    UInt32 flags = 0;
    return inDocument->GetDataFilter(&flags) != nullptr;
}

Boolean AllowFileType(const OpaqueRUVObject* inDocument, OSType inType)
{
    for (SInt16 index = 0; index < inDocument->fCountSupportedFiles; ++index)
        if (inDocument->fSupportedFileTypes[index] == inType)
            return true;
    return inDocument->fDozazirudu->AllowType(inType);
}

OSStatus ReadFileFlavor(DragRef inDrag, DragItemRef inItem, FileFlavor* outFlavor)
{
    Size size = sizeof(*outFlavor);
    PX_PROPAGATE(GetFlavorData(inDrag, inItem, kFileFlavor, outFlavor, &size, 0));
    return size == static_cast<Size>(sizeof(*outFlavor)) ? OSStatus { noErr } : OSStatus { paramErr };
}

/// The bytes of a file's data, up to the largest image the importers take.
OSStatus ReadFileData(const FSSpec& inFile, std::vector<UInt8>* outBytes)
{
    // Closed also when the bytes find no room and throw.
    OpenedFile file;
    PX_PROPAGATE(FSpOpenDF(&inFile, fsRdPerm, file.Out()));
    SInt32 length = 0;
    PX_PROPAGATE(GetEOF(file, &length));
    if (length < 0 || length > kLargestImageFile)
        return paramErr;
    outBytes->resize(static_cast<size_t>(length));
    return FSRead(file, &length, outBytes->data());
}

/// The type of a file whose catalogue type says nothing, from its name's extension.
OSType TypeFromExtension(const FSSpec& inFile)
{
    const std::string_view name(reinterpret_cast<const char*>(inFile.name + 1), inFile.name[0]);
    return GetFileExtensionAsType(name);
}

}

// The drag client.

void CEasyTextDrag::IEasyTextDrag(CDozazirudu* inEngine, OpaqueRUVObject* inDocument)
{
    IDozaziruduDrag(inEngine);
    fDocument = inDocument;
}

OSStatus CEasyTextDrag::ClientDragTracking(SInt16 inMessage, DragRef inDrag, Boolean inSameWindDifferentObj)
{
    return fDocument != nullptr ? fDocument->DragTracking(inMessage, inDrag, inSameWindDifferentObj) : noErr;
}

OSStatus CEasyTextDrag::ClientDragReceive(DragRef inDrag, Boolean inSameWindDifferentObj)
{
    return fDocument != nullptr ? fDocument->DragReceive(inDrag, inSameWindDifferentObj) : noErr;
}

Boolean CEasyTextDrag::ClientFilterData(CDozaziruduIOSuite* inSuite, OSType inType)
{
    return fDocument != nullptr
        && fDocument->CallDataFilter(kFilterDragCommand, inSuite, inType, nullptr, 0, -1, -1, nullptr);
}

Boolean CEasyTextDrag::DoesClientNeedFiltering()
{
    return fDocument != nullptr && HasDataFilter(fDocument);
}

WindowRef CEasyTextDrag::GetClientWindow()
{
    return fDocument != nullptr ? fDocument->GetDocumentWindowRef() : nullptr;
}

OSStatus CEasyTextDrag::ClientNewDropCommand(CDozaziruduDropCommand* inCommand)
{
    if (fDocument == nullptr)
        return CDozaziruduDrag::ClientNewDropCommand(inCommand);
    if (inCommand != nullptr)
        return fDocument->NewCommand(inCommand);
    // Memory was too short for the command, and the items went in without one: the edits before them no longer
    // find the text that they changed, and an undo of one would change the wrong characters.
    fDocument->EmptyUndoStack();
    return noErr;
}

OSStatus CEasyTextDrag::ClientConvertFromHandleOfType(char** inData, OSType inType, CRunObject** outRun)
{
    if (fDocument == nullptr || inData == nullptr)
        return dragNotAcceptedErr;
    return fDocument->CreateGraphicsRunFromHandleOfType(inData, inType, outRun);
}

OSStatus CEasyTextDrag::ClientConvertFileData(FileFlavor* inFile, CRunObject** outRun)
{
    const OSType type = inFile->fileType;
    if (fDocument == nullptr || !AllowFileType(fDocument, type))
        return dragNotAcceptedErr;
    if (type == kMovieFileType)
        return fDocument->CreateMovieRunFromFile(inFile->fileSpec, outRun);
    if (CResourceSoundRun::IsSoundResourceFile(type))
        return fDocument->CreateResourceSoundRunFromFile(inFile->fileSpec, outRun, type);
    if (fDocument->IsTypeSupported(type, kSoundFileRunClassID))
        return fDocument->CreateSoundRunFromFile(inFile->fileSpec, outRun, type);
    // A file that no image reader reads could give no run, so it is refused before it is read.
    if (!IsImageType(type))
        return dragNotAcceptedErr;
    std::vector<UInt8> bytes;
    PX_PROPAGATE(ReadFileData(inFile->fileSpec, &bytes));
    return MakeImageRun(GetDozazirudu(), inFile->fileType, bytes.data(), bytes.size(), outRun);
}

Boolean CEasyTextDrag::ObjectCanAcceptDrag(DragRef inDrag, DragItemRef inItem)
{
    for (const OSType type : { kFileFlavor, kPlainTextType, kUnicodeType, kMovieType, kMovieFileType,
             CResourceSoundRun::kSoundClippingType }) {
        FlavorFlags flags = 0;
        if (GetFlavorFlags(inDrag, inItem, type, &flags) == noErr)
            return true;
    }
    // Sounds come in as movies do, and images need an importer for one of the item's flavours.
    const Boolean system = fDocument->ObjectBelongsToSystemClient();
    if (CMovieRun::DoesClientSupportMovies(system) && HasFlavorOfType(inDrag, inItem, IsSoundComponentType))
        return true;
    return CGraphicsRun::DoesClientSupportGraphics(system) && HasFlavorOfType(inDrag, inItem, IsImageType);
}

OSStatus CEasyTextDrag::CanAcceptDragItem(DragRef inDrag, DragItemRef inItem)
{
    if (fDocument == nullptr || !fDocument->UserCanModify() || !ObjectCanAcceptDrag(inDrag, inItem))
        return dragNotAcceptedErr;
    if (const OSStatus engine = CDozaziruduDrag::CanAcceptDragItem(inDrag, inItem); engine != dragNotAcceptedErr)
        return engine;
    FileFlavor file {};
    PX_PROPAGATE(ReadFileFlavor(inDrag, inItem, &file));
    OSType type = file.fileType;
    if (type == 0 || type == kPlainTextType || type == kUnknownFileType)
        type = TypeFromExtension(file.fileSpec);
    if (type == 0)
        return noErr;
    for (SInt16 index = 0; index < fDocument->fCountSupportedFiles; ++index)
        if (fDocument->fSupportedFileTypes[index] == type)
            return noErr;
    OSType validType = 0;
    if (ValidateDataType(fDocument, type, &validType) != kRUVUnsupportedDataTypeErr && validType != 0)
        return noErr;
    if (HasFlavorOfType(inDrag, inItem, IsImageType))
        return noErr;
    return validType != 0 ? OSStatus { dragNotAcceptedErr } : OSStatus { noErr };
}

OSStatus CEasyTextDrag::ReceiveDragItem(
    DragRef inDrag, DragItemRef inItem, TCharOffset inReceiveOffset, CDozaziruduDropCommand* inCommand)
{
    // Text, the engine's own data and files of either come in through the engine, and image files through
    // ClientConvertFileData; any other file that the document reads, such as one whose kind only its name tells,
    // goes in at the drop through the document's file reader.
    const OSStatus engine = CDozaziruduDrag::ReceiveDragItem(inDrag, inItem, inReceiveOffset, inCommand);
    if (engine != dragNotAcceptedErr || fDocument == nullptr)
        return engine;
    FileFlavor file {};
    PX_PROPAGATE(ReadFileFlavor(inDrag, inItem, &file));
    // Closed also when the reading runs short of memory and throws.
    OpenedFile fileRef;
    PX_PROPAGATE(FSpOpenDF(&file.fileSpec, fsRdPerm, fileRef.Out()));
    const OSType type = file.fileType == kPlainTextType ? 0 : file.fileType;
    // The file replaces the selection: an empty one at the drop.
    const TCharOffsetRange at(inReceiveOffset.offset, inReceiveOffset.offset, inReceiveOffset.trailEdge, true);
    GetDozazirudu()->SetSelectionRange(at, false, false, false);
    return fDocument->InsertFromFile(
        file.fileSpec, fileRef, type, at, false, OpaqueRUVObject::kAllBytes, true, nullptr, nullptr);
}

// The document's side.

void OpaqueRUVObject::InitDragging(Boolean inInstallHandlers)
{
    fDragger.DozaziruduDragStart(inInstallHandlers);
}

Boolean OpaqueRUVObject::IsDragEvent(const EventRecord& inEvent)
{
    Boolean trashed = false;
    const Boolean dragged = fDragger.Drag(inEvent, &trashed);
    if (trashed) {
        CommitLastCommand();
        fChangeCount.IncrementCount();
        fDoCounters.Increment(kCounterEdits);
        AdjustControls(false, true);
    }
    return dragged;
}

OSStatus OpaqueRUVObject::DragTracking(SInt16 inMessage, DragRef inDrag, Boolean inSameWindDifferentObj)
{
    if (inMessage != kDragTrackingInWindow)
        fDragTicks = -1;
    else if (fActiv)
        CheckDragScroll(inDrag);
    return fDragger.DragTracking(inMessage, inDrag, HasDataFilter(this), inSameWindDifferentObj);
}

void OpaqueRUVObject::CheckDragScroll(DragRef inDrag)
{
    CPortSwitch port(GetDocumentPort());
    Point mouse {};
    GetDragMouse(inDrag, nullptr, &mouse);
    GlobalToLocal(&mouse);
    Rect view {};
    fDozazirudu->GetViewRect(&view);
    Rect band = view;
    InsetRect(&band, -kAutoScrollBand, -kAutoScrollBand);
    if (PtInRect(mouse, &view) || !PtInRect(mouse, &band)) {
        fDragTicks = -1;
        return;
    }
    const auto now = static_cast<UInt32>(TickCount());
    if (fDragTicks < 0) {
        fDragTicks = static_cast<SInt32>(now);
        return;
    }
    const UInt32 elapsed = now - static_cast<UInt32>(fDragTicks);
    if (elapsed <= kAutoScrollDelayTicks || fDozazirudu->GetSelectionHandler() == nullptr)
        return;
    TLongPoint delta {};
    Point where = mouse;
    fDozazirudu->GetSelectionHandler()->CalcAutoScrollParams(&where, elapsed, &delta);
    if (delta.h == 0 && delta.v == 0)
        return;
    Point global = where;
    LocalToGlobal(&global);
    SetDragMouse(inDrag, global);
    fDragger.PreScroll(inDrag, static_cast<SInt16>(delta.h), static_cast<SInt16>(delta.v));
    if (CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler(); display != nullptr)
        display->Scroll(&delta);
    AdjustControls(false, false);
    fDragger.PostScroll(inDrag);
}

OSStatus OpaqueRUVObject::DragReceive(DragRef inDrag, Boolean inSameWindDifferentObj)
{
    PX_REQUIRE_AS(UserCanModify(), "this->UserCanModify()", "dragReceive_readOnly", OSStatus { dragNotAcceptedErr });
    PX_TRY_AS(fDragger.DragReceive(inDrag, inSameWindDifferentObj), "status == 0 ", "dragReceive_dragReceive");
    if (DrawingIntoWindow())
        InvalWindowRect(fWindow, &fDocViewRect);
    return noErr;
}

// Entries.

namespace {

OSStatus CheckDragObject(RUVObject inObject, const char* inLabel)
{
    PX_REQUIRE_AS(inObject != nullptr && inObject->fDozazirudu != nullptr,
        "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL", inLabel, OSStatus { paramErr });
    PX_REQUIRE_AS(inObject->UserCanModify(), "iRUVObject->UserCanModify()", inLabel, OSStatus { paramErr });
    PX_REQUIRE_AS(inObject->fDozazirudu->GetVisibilityState(), "iRUVObject->fDozazirudu->GetVisibilityState()", inLabel,
        OSStatus { paramErr });
    return noErr;
}

}

OSErr RUVDragTracker(RUVObject iRUVObject, RUVFrameID /*iRUVFrameID*/, DragTrackingMessage iMessage, WindowRef iWindow,
    DragRef iDragReference, Boolean iDifferentObjectSameWindow)
try {
    PX_PROPAGATE(CheckDragObject(iRUVObject, "ruvDragTracker_paramErr"));
    PX_TRY_AS(DragTrackingForDragFilter(
                  iMessage, iWindow, iRUVObject->GetDragObject(), iDragReference, iDifferentObjectSameWindow),
        "status == 0 ", "ruvDragTracker_dragTrackingForDragFilter");
    return noErr;
}
PX_CATCH(memFullErr)

OSErr RUVDragReceiver(RUVObject iRUVObject, RUVFrameID /*iRUVFrameID*/, WindowRef iWindow, DragRef iDragReference,
    Boolean iDifferentObjectSameWindow)
try {
    PX_PROPAGATE(CheckDragObject(iRUVObject, "ruvDragReceiver_paramErr"));
    PX_TRY_AS(DragReceiveContinuation(iWindow, iRUVObject->GetDragObject(), iDragReference, iDifferentObjectSameWindow),
        "status == 0 ", "ruvDragReceiver_dragReceiveContinuation");
    return noErr;
}
PX_CATCH(memFullErr)
