// Resources: typed, numbered blocks in a chain of open files, and mapped files that are read in place.
#pragma once

#include <Platform/Base.h>
#include <Platform/Files.h>

PX_BEGIN_C

typedef SInt16 ResID;
typedef SInt16 ResFileRefNum;

enum PX_TYPED(OSStatus) {
    resFNotFound = -193,
    addResFailed = -194,
    mapReadErr = -199
};
enum PX_TYPED(ResFileRefNum) {
    kResFileNotOpened = -1,
    kSystemResFile = 0
};

/// The status of this thread's last resource call.
PLEXA_EXPORT OSErr ResError(void);

// A search starts at the current file and goes through the files opened before it. The oldest is the system file;
// then comes the application's own, "<executable name>.rsrc" among its bundle's resources, where it has one.

// A resource file is its own fork. Any other file keeps its resources beside it, in a resource file of its name with
// ".rsrc" added: its resource fork.

/// Opens a file's fork and makes it the newest and the current one; kResFileNotOpened on failure, with fnfErr when
/// the file has no fork. With write permission, resources can be added and changed.
PLEXA_EXPORT ResFileRefNum FSOpenResFile(const FSRef* inFile, SInt8 inPermission);
PLEXA_EXPORT ResFileRefNum FSpOpenResFile(const FSSpec* inFile, SInt8 inPermission);
/// Makes the file when there is none, and an empty fork when it has none.
PLEXA_EXPORT void FSpCreateResFile(const FSSpec* inFile, OSType inCreator, OSType inType, ScriptCode inScript);

/// Closes a file and disposes of the handles of its resources.
PLEXA_EXPORT void CloseResFile(ResFileRefNum inFile);
/// The file that searches start from; kResFileNotOpened, with memFullErr, when memory is too short to find it.
PLEXA_EXPORT ResFileRefNum CurResFile(void);
PLEXA_EXPORT void UseResFile(ResFileRefNum inFile);

/// With loading off, a resource that is not in memory comes as an empty handle, for LoadResource.
PLEXA_EXPORT void SetResLoad(Boolean inLoad);

/// The resource's handle, which stays its file's and holds the bytes as stored (big-endian). Null and resNotFound
/// when there is none. The "1" forms look in the current file only.
PLEXA_EXPORT Handle GetResource(ResType inType, ResID inID);
PLEXA_EXPORT Handle Get1Resource(ResType inType, ResID inID);
PLEXA_EXPORT Handle GetNamedResource(ResType inType, ConstStr255Param inName);

/// Copies the string at an index from 1 of the string list 'STR#' of that id; an empty string when the list or the
/// index is not there.
PLEXA_EXPORT void GetIndString(Str255 outString, ResID inListID, SInt16 inIndex);

/// An id that no resource of the type has in any open file.
PLEXA_EXPORT ResID UniqueID(ResType inType);

/// Count and index (from 1) the resources of a type in all open files, newest first, or in the current one.
PLEXA_EXPORT SInt16 CountResources(ResType inType);
PLEXA_EXPORT SInt16 Count1Resources(ResType inType);
PLEXA_EXPORT Handle GetIndResource(ResType inType, SInt16 inIndex);
PLEXA_EXPORT Handle Get1IndResource(ResType inType, SInt16 inIndex);

/// These set resNotFound for a handle that is no resource, and leave it alone. Outputs may be null.
PLEXA_EXPORT void GetResInfo(Handle inResource, ResID* outID, ResType* outType, StringPtr outName);
PLEXA_EXPORT void LoadResource(Handle inResource);

/// Disposes of the handle; the resource is read afresh when it is next asked for.
PLEXA_EXPORT void ReleaseResource(Handle inResource);

/// Makes the handle the caller's own.
PLEXA_EXPORT void DetachResource(Handle inResource);

// Writing, in a file opened with write permission (else wrPermErr).

/// Makes the handle a resource of the current file, to be written; addResFailed when the file has one of that type
/// and ID or the handle is already a resource. The name may be null.
PLEXA_EXPORT void AddResource(Handle inData, ResType inType, ResID inID, ConstStr255Param inName);
/// Marks a resource whose handle was changed, so that it is written.
PLEXA_EXPORT void ChangedResource(Handle inResource);
/// Writes the resource's file when the resource was added or changed; closing the file does too.
PLEXA_EXPORT void WriteResource(Handle inResource);

typedef struct OpaqueMappedResourceFile* MappedResourceFileRef;

/// Maps a file, outside the chain; mapReadErr when it is damaged. The two reserved arguments are 0.
PLEXA_EXPORT OSStatus RMOpenResourceFileRef(
    const FSRef* inFile, UInt32 inReserved1, UInt32 inReserved2, MappedResourceFileRef* outFile);
PLEXA_EXPORT void RMCloseResourceFile(MappedResourceFileRef inFile);

/// The resource's bytes, aligned to 8 and good while the file is open; null and resNotFound. outSize may be null.
PLEXA_EXPORT const void* RMGetResource(
    MappedResourceFileRef inFile, ResType inType, ResID inID, Size* outSize, UInt32 inReserved);

/// The number of resources of a type in the file.
PLEXA_EXPORT ItemCount RMGetResourceCount(MappedResourceFileRef inFile, ResType inType);

/// The resource of a type at an index from 1, in the order of their IDs, as RMGetResource gives it; its ID and its
/// name (a counted string, empty when it has none) go to the outputs, which may be null.
PLEXA_EXPORT const void* RMGetIndexedResource(
    MappedResourceFileRef inFile, ResType inType, ItemCount inIndex, Size* outSize, ResID* outID, StringPtr outName);

typedef struct RMResourceEntry {
    ResType type;
    ResID id;
    const char* name; ///< Or null.
    const void* data;
    Size size;
} RMResourceEntry;

/// Writes or replaces a resource file; addResFailed when two entries have the same type and ID.
PLEXA_EXPORT OSStatus RMWriteResourceFile(const char* inPath, const RMResourceEntry* inEntries, ItemCount inCount);

/// Copies a resource into this process's system file; addResFailed when that has it already.
PLEXA_EXPORT OSStatus RMAddSystemResource(const RMResourceEntry* inEntry);

/// What SetResLoad was last given; true at first.
PLEXA_EXPORT Boolean LMGetResLoad(void);

/// Replaces what ResError answers.
PLEXA_EXPORT void LMSetResErr(OSErr inError);

PX_END_C
