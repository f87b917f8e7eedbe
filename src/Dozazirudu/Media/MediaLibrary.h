// The media library's calls, each bound by name the first time it is made. A call whose function the library
// lacks (or a missing library) is reported and answers a failure without calling anything.
#pragma once

#include "Dozazirudu/Media/MediaCalls.h"

#include <string>

/// The address of a symbol of the library at a path, or none.
void* LookupOrNullSymbol(const char* inSymbol, const char* inLibraryPath);
/// Where a library or bundle of the toolbox lies: in the PlugIns folder of its bundle.
std::string PlugInPath(const char* inName);
/// Where the media library lies.
const std::string& MediaLibraryPath();

namespace Media {

OSErr GetGraphicsImporterForFile(const FSSpec* inFile, GraphicsImportComponent* outImporter);
OSErr GetGraphicsImporterForFileWithFlags(const FSSpec* inFile, GraphicsImportComponent* outImporter, SInt32 inFlags);
OSErr OpenGraphicsImporterForType(OSType inType, GraphicsImportComponent* outImporter);
OSErr CloseGraphicsImporter(GraphicsImportComponent inImporter);
OSErr GetGraphicsImporterType(GraphicsImportComponent inImporter, OSType* outType);
SInt32 CountGraphicsImporterTypes(OSType* outTypes, SInt32 inCapacity);
OSStatus GraphicsImportDraw(GraphicsImportComponent inImporter);
OSStatus GraphicsImportValidate(GraphicsImportComponent inImporter, Boolean* outValid);
OSStatus GraphicsImportGetNaturalBounds(GraphicsImportComponent inImporter, Rect* outBounds);
OSStatus GraphicsImportGetBoundsRect(GraphicsImportComponent inImporter, Rect* outBounds);
OSStatus GraphicsImportSetBoundsRect(GraphicsImportComponent inImporter, const Rect* inBounds);
OSStatus GraphicsImportSetClip(GraphicsImportComponent inImporter, RgnHandle inClip);
OSStatus GraphicsImportSetGWorld(GraphicsImportComponent inImporter, CGrafPtr inPort, GDHandle inDevice);
OSStatus GraphicsImportSetDataHandle(GraphicsImportComponent inImporter, Handle inData);
OSStatus GraphicsImportGetDataHandle(GraphicsImportComponent inImporter, Handle* outData);
OSStatus GraphicsImportSetDataReference(GraphicsImportComponent inImporter, Handle inReference, OSType inType);
OSStatus GraphicsImportGetDataOffsetAndSize(GraphicsImportComponent inImporter, UInt32* outOffset, UInt32* outSize);
OSStatus GraphicsImportReadData(GraphicsImportComponent inImporter, void* outBuffer, UInt32 inOffset, UInt32 inSize);
OSStatus GraphicsImportGetAsPicture(GraphicsImportComponent inImporter, PicHandle* outPicture);
OSStatus GraphicsImportCreateDwImage(GraphicsImportComponent inImporter, DwImageRef* outImage, UInt32 inFlags);
OSStatus GraphicsImportGetMIMETypeList(GraphicsImportComponent inImporter, MvAtomContainer* outList);
MvAtom MvFindChildByID(MvAtomContainer inContainer, MvAtom inParent, OSType inType, SInt16 inID, SInt16* outIndex);
OSErr MvCopyAtomDataToPtr(MvAtomContainer inContainer, MvAtom inAtom, Boolean inSizeOrLessOK, SInt32 inSize,
    void* outData, SInt32* outActualSize);
OSErr MvDisposeAtomContainer(MvAtomContainer inContainer);

/// Installs the library's graphics importers as components of the process, one for each type that the library
/// decodes, so that the list of installed importers knows them; a type that is installed already is left as it is.
/// memFullErr when memory keeps one from being installed. Throws std::bad_alloc when memory keeps the library from
/// being found.
OSStatus InstallGraphicsImporterComponents();

/// Starts the library's movie support.
OSErr EnterMovies();
/// A movie view without a window or a frame, showing the movie (which may be null).
OSStatus PxMovieViewCreate(Movie inMovie, OptionBits inAttributes, PxViewRef* outView);

}
