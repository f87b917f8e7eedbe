// The files and folders that this process has referred to, each under a number, and the search for one that has moved.
#pragma once

#include <Platform/Files.h>

#include <compare>
#include <filesystem>
#include <optional>

/// What stays the same when a file is renamed.
struct FileIdentity {
    UInt64 device = 0;
    UInt64 inode = 0;
    UInt64 birth = 0; ///< Tells a file from an older one with the same inode; 0 where the file system does not say.

    auto operator<=>(const FileIdentity&) const = default;
};

/// A file as it was last seen.
struct FileLocation {
    std::filesystem::path path;
    FileIdentity identity;
};

/// The item at a path, with symbolic links resolved.
std::optional<FileLocation> LocateFile(const std::filesystem::path& inPath);

/// Where the file is now: in its place, else nearby (when searching), else whatever has taken its place.
std::optional<FileLocation> RelocateFile(const FileLocation& inLastSeen, bool inSearch);

/// The number of an item, which is never 0 and never changes.
UInt32 NodeNumber(const FileLocation& inLocation);
/// The number by which a folder's items name it: fsRtDirID for the root of a volume, else its node number.
UInt32 FolderNumber(const FileLocation& inLocation);
std::optional<FileLocation> LocateNode(UInt32 inNumber);

FSRef MakeFileRef(const FileLocation& inLocation);
std::optional<FileLocation> LocateFileRef(const FSRef* inRef);

/// The number of an item's volume, and the volume's root.
FSVolumeRefNum VolumeNumber(const FileLocation& inLocation);
std::optional<FileLocation> LocateVolume(FSVolumeRefNum inVolume);

FSSpec MakeFileSpec(const FileLocation& inLocation);

/// The path that a specification stands for, whether or not anything is there.
OSErr PathOfFileSpec(const FSSpec* inSpec, std::filesystem::path& outPath);
