// The calls of the media library's graphics importers and movies, which the toolbox binds by name when it first
// needs them, and the library's own name and place in the toolbox's bundle.
#pragma once

#include <Platform/DwGeometry.h>
#include <Platform/Files.h>
#include <Platform/SketchaPictures.h>
#include <Platform/SketchaTypes.h>
#include <Plexa/Types.h>

/// An importer that decodes one image.
typedef struct OpaqueGraphicsImporter* GraphicsImportComponent;
/// A container of tagged values, as an importer describes itself in one.
typedef Handle MvAtomContainer;
typedef SInt32 MvAtom;
/// A movie of the library.
typedef struct OpaqueMovie* Movie;

/// The importer type through which a data handle is attached.
constexpr OSType kMvHandleDataType = 'hndl';
/// The importer description of the file-name extensions an importer reads.
constexpr OSType kMvExtensionAtomType = 'ext ';
/// The importer component type, for importers opened by the type of the data they read.
constexpr OSType kGraphicsImporterComponentType = 'grip';
/// The library, in the PlugIns folder of the toolbox's bundle.
constexpr char kMediaLibraryName[] = "libPlexaMedia.so";

/// Failures of the media library.
enum : OSStatus {
    kMvNoImporterErr = -9405,
    kMvCannotReadDataErr = -8969,
};

extern "C" {
using GetGraphicsImporterForFileProc = OSErr (*)(const FSSpec*, GraphicsImportComponent*);
using GetGraphicsImporterForFileWithFlagsProc = OSErr (*)(const FSSpec*, GraphicsImportComponent*, SInt32);
using MvOpenGraphicsImporterForTypeProc = OSErr (*)(OSType, GraphicsImportComponent*);
using MvCloseGraphicsImporterProc = OSErr (*)(GraphicsImportComponent);
using MvGetGraphicsImporterTypeProc = OSErr (*)(GraphicsImportComponent, OSType*);
using MvCountGraphicsImporterTypesProc = SInt32 (*)(OSType*, SInt32);
using GraphicsImportDrawProc = OSStatus (*)(GraphicsImportComponent);
using GraphicsImportValidateProc = OSStatus (*)(GraphicsImportComponent, Boolean*);
using GraphicsImportRectProc = OSStatus (*)(GraphicsImportComponent, Rect*);
using GraphicsImportSetBoundsRectProc = OSStatus (*)(GraphicsImportComponent, const Rect*);
using GraphicsImportSetClipProc = OSStatus (*)(GraphicsImportComponent, RgnHandle);
using GraphicsImportSetGWorldProc = OSStatus (*)(GraphicsImportComponent, CGrafPtr, GDHandle);
using GraphicsImportSetDataHandleProc = OSStatus (*)(GraphicsImportComponent, Handle);
using GraphicsImportGetDataHandleProc = OSStatus (*)(GraphicsImportComponent, Handle*);
using GraphicsImportSetDataReferenceProc = OSStatus (*)(GraphicsImportComponent, Handle, OSType);
using GraphicsImportGetDataOffsetAndSizeProc = OSStatus (*)(GraphicsImportComponent, UInt32*, UInt32*);
using GraphicsImportReadDataProc = OSStatus (*)(GraphicsImportComponent, void*, UInt32, UInt32);
using GraphicsImportGetAsPictureProc = OSStatus (*)(GraphicsImportComponent, PicHandle*);
using GraphicsImportCreateDwImageProc = OSStatus (*)(GraphicsImportComponent, DwImageRef*, UInt32);
using GraphicsImportGetMIMETypeListProc = OSStatus (*)(GraphicsImportComponent, MvAtomContainer*);
using MvFindChildByIDProc = MvAtom (*)(MvAtomContainer, MvAtom, OSType, SInt16, SInt16*);
using MvCopyAtomDataToPtrProc = OSErr (*)(MvAtomContainer, MvAtom, Boolean, SInt32, void*, SInt32*);
using MvDisposeAtomContainerProc = OSErr (*)(MvAtomContainer);
using EnterMoviesProc = OSErr (*)();
using PxMovieViewCreateProc = OSStatus (*)(Movie, OptionBits, PxViewRef*);
}
