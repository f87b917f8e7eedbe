// Helpers for files, stored collections and checksums.
#pragma once

#include "Support/Ref.h"

#include <Platform/Aliases.h>
#include <Platform/Files.h>

/// An open data file, closed when it goes: `OpenedFile file; FSpOpenDF(&spec, fsRdPerm, file.Out())`.
using OpenedFile = Owned<SInt16, FSClose>;

/// How a drag carries a file.
struct FileFlavor {
    OSType fileType;
    OSType fileCreator;
    UInt16 fdFlags;
    FSSpec fileSpec;
};

OSStatus BuildDragFileFlavor(const FSRef* inFile, FileFlavor* outFlavor);

/// Resolves an alias without asking the user anything. `outTarget` may be null.
OSStatus ResolveAliasQuiet(const FSRef* inFromFile, AliasHandle inAlias, FSRef* outTarget, Boolean* outWasChanged);

bool FSpEqual(const FSSpec* inSpec1, const FSSpec* inSpec2);
OSErr GetFSSpecFromFileRefNum(SInt16 inRefNum, FSSpec* outSpec);
OSErr GetProcessFSSpec(const ProcessSerialNumber* inProcess, FSSpec* outSpec);
OSErr FindFileInFolderByTypeAndCreator(
    FSVolumeRefNum inVolume, SInt32 inFolderID, OSType inType, OSType inCreator, FSSpec* outSpec);

/// The collection in a resource, which the caller disposes of, or null.
Collection TBGetStoredCollection(ResType inType, SInt16 inID, bool inSearchAllFiles);

/// Borrowed; null when no open resource file has any.
Collection TBGetToolboxDefaults();

/// A value that tells whether a block of bytes has changed.
UInt32 CheckSumDataPtr(const void* inData, Size inLength);
UInt32 CheckSumDataHandle(Handle inData);
