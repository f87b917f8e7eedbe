// File references and specifications, and what the catalog says of files, folders and volumes.

#include <Platform/Files.h>

#include "Kybase/Strings.h"
#include "Support/CallGuard.h"
#include "System/Calendar.h"
#include "System/Files/FileNodes.h"
#include "System/Files/HostFiles.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Answers questions about files by first turning a reference, specification or volume number into
// a present path and identity through the node table, then asking the host about that path.
// Results go to whichever outputs the caller supplied. Type, creator and flags live in an extended
// attribute, which FSSetCatalogInfo writes and ReadFileInfo reads in the same layout. An iterator
// holds a list of paths taken when it was opened, which the bulk call works through until the
// caller closes it.
struct OpaqueFSIterator {
    std::vector<fs::path> entries;
    size_t next = 0;
};

namespace {

constexpr const char* kFileInfoAttribute = "user.plexa.fileinfo";
constexpr UInt32 kNetworkFileSystems[] = { NFS_SUPER_MAGIC, SMB_SUPER_MAGIC, SMB2_SUPER_MAGIC, CIFS_SUPER_MAGIC,
    AFS_SUPER_MAGIC, CEPH_SUPER_MAGIC };

UTCDateTime DateFromHostTime(SInt64 inSeconds)
{
    // Dates before 1904 become 0, as the count is unsigned. The bits above the lower 32 go to the
    // high part, which is 0 until 2040.
    const UInt64 seconds = std::max<SInt64>(inSeconds + kSecondsFrom1904To1970, 0);
    return { static_cast<UInt16>(seconds >> UINT32_WIDTH), static_cast<UInt32>(seconds), 0 };
}

FileInfo ReadFileInfo(const fs::path& inPath)
{
    UInt8 stored[sizeof(FileInfo)];
    BigEndianReader reader(BytesOf(stored, getxattr(inPath.c_str(), kFileInfoAttribute, stored, sizeof stored)));
    // Braces fix the order of the reads, which must match the order of the writes in
    // FSSetCatalogInfo.
    FileInfo info { reader.Read<OSType>(), reader.Read<OSType>(), reader.Read<UInt16>() };
    // A leading dot hides a file whatever its stored flags say.
    if (inPath.filename().native().starts_with('.'))
        info.fileFlags |= kFileIsInvisible;
    return info;
}

OSErr Describe(const FileLocation& inItem, FSCatalogInfoBitmap inWhich, FSCatalogInfo& outInfo)
{
    struct stat status;
    if (stat(inItem.path.c_str(), &status) != 0)
        return StatusFromErrno();
    outInfo = {};
    outInfo.nodeFlags = (S_ISDIR(status.st_mode) ? kFSNodeIsDirectoryMask : 0)
        | ((status.st_mode & S_IWUSR) == 0 ? kFSNodeLockedMask : 0);
    outInfo.volume = VolumeNumber(inItem);
    outInfo.nodeID = FolderNumber(inItem);
    outInfo.contentModDate = DateFromHostTime(status.st_mtime);
    // A birth of 0 means the file system records none, so the modification date stands in. Birth
    // is in nanoseconds and is divided down to seconds.
    outInfo.createDate =
        inItem.identity.birth != 0 ? DateFromHostTime(inItem.identity.birth / std::nano::den) : outInfo.contentModDate;
    outInfo.mode = status.st_mode;
    outInfo.dataLogicalSize = S_ISREG(status.st_mode) ? status.st_size : 0;
    // These two are filled on request alone, as they cost further lookups on the host; the fields
    // above are filled whatever was asked.
    if ((inWhich & kFSCatInfoParentDirID) != 0)
        outInfo.parentDirID = MakeFileSpec(inItem).parID;
    if ((inWhich & kFSCatInfoFileInfo) != 0)
        outInfo.fileInfo = ReadFileInfo(inItem.path);
    return noErr;
}

void StoreName(const fs::path& inPath, FSUniStr255* outName)
{
    if (outName == nullptr)
        return;
    // The root directory has no file name, so its whole path, a single slash, serves as its name.
    const std::string bytes = inPath.has_filename() ? inPath.filename() : inPath;
    const std::u16string name = Kybase::FromUTF8(bytes);
    // The length counts UTF-16 units, not bytes, and a longer name is cut to fit the array.
    outName->length = std::min(name.size(), std::size(outName->unicode));
    std::copy_n(name.begin(), outName->length, outName->unicode);
}

OSErr MakeRefForPath(const fs::path& inPath, FSRef* outRef)
{
    const auto item = LocateFile(inPath);
    if (!item)
        return fnfErr;
    *outRef = MakeFileRef(*item);
    return noErr;
}

template<typename T>
T* ElementIfWanted(T* inArray, size_t inIndex)
{
    // An absent array must stay null at each index, since the callee takes a null pointer to mean
    // that the output isn't wanted.
    return inArray != nullptr ? inArray + inIndex : nullptr;
}

}

OSStatus FSPathMakeRef(const UInt8* inPath, FSRef* outRef, Boolean* outIsDirectory)
try {
    if (inPath == nullptr || outRef == nullptr)
        return paramErr;
    const fs::path path = reinterpret_cast<const char*>(inPath);
    std::error_code ignored;
    // With an error code the test doesn't throw for a missing path but gives false; the next line
    // then reports fnfErr.
    StoreIfWanted(outIsDirectory, fs::is_directory(path, ignored));
    return MakeRefForPath(path, outRef);
}
PX_CATCH(memFullErr)

OSStatus FSRefMakePath(const FSRef* inRef, UInt8* outPath, UInt32 inMaxPathSize)
try {
    if (inRef == nullptr || outPath == nullptr)
        return paramErr;
    const auto item = LocateFileRef(inRef);
    if (!item)
        return fnfErr;
    // A path as long as the buffer is refused too, because the closing zero needs a byte: 10 bytes
    // of path take a buffer of 11.
    if (item->path.native().size() >= inMaxPathSize)
        return pathTooLongErr;
    outPath[CopyWhatFits(BytesOf(item->path.native()), outPath, inMaxPathSize)] = '\0';
    return noErr;
}
PX_CATCH(memFullErr)

OSErr FSCompareFSRefs(const FSRef* inFirst, const FSRef* inSecond)
try {
    const auto first = LocateFileRef(inFirst);
    const auto second = LocateFileRef(inSecond);
    if (!first || !second)
        return errFSBadFSRef;
    // Identities are compared and not the bytes of the references, since two node numbers can come
    // to lead to one file after it was replaced at its path.
    return first->identity == second->identity ? OSErr(noErr) : OSErr(errFSRefsDifferent);
}
PX_CATCH(memFullErr)

OSErr FSGetCatalogInfo(const FSRef* inRef, FSCatalogInfoBitmap inWhich, FSCatalogInfo* outInfo, FSUniStr255* outName,
    FSSpec* outSpec, FSRef* outParent)
try {
    const auto item = LocateFileRef(inRef);
    if (!item)
        return fnfErr;
    StoreName(item->path, outName);
    if (outSpec != nullptr)
        *outSpec = MakeFileSpec(*item);
    // The parent stays zeroed for the root directory or when it can't be found. Such a reference
    // lacks the signature and is turned down by LocateFileRef.
    if (outParent != nullptr) {
        *outParent = {};
        if (item->path.has_filename())
            MakeRefForPath(item->path.parent_path(), outParent);
    }
    return outInfo != nullptr ? Describe(*item, inWhich, *outInfo) : OSErr(noErr);
}
PX_CATCH(memFullErr)

OSErr FSSetCatalogInfo(const FSRef* inRef, FSCatalogInfoBitmap inWhich, const FSCatalogInfo* inInfo)
try {
    // The mask must match exactly, so a request to set anything else fails instead of being
    // dropped in silence.
    if (inInfo == nullptr || inWhich != kFSCatInfoFileInfo)
        return paramErr;
    const auto item = LocateFileRef(inRef);
    if (!item)
        return fnfErr;
    BigEndianWriter writer;
    writer.Write<OSType>(inInfo->fileInfo.fileType)
        .Write<OSType>(inInfo->fileInfo.fileCreator)
        .Write<UInt16>(inInfo->fileInfo.fileFlags);
    if (setxattr(item->path.c_str(), kFileInfoAttribute, writer.Bytes().data(), writer.Position(), 0) != 0)
        return StatusFromErrno();
    return noErr;
}
PX_CATCH(memFullErr)

OSErr FSGetVolumeInfo(FSVolumeRefNum inVolume, ItemCount inIndex, FSVolumeRefNum* outVolume, FSVolumeInfoBitmap,
    FSVolumeInfo* outInfo, FSUniStr255* outName, FSRef* outRoot)
try {
    // Volumes are found by number alone; an index other than 0 ends in nsvErr.
    const auto root = inIndex == 0 ? LocateVolume(inVolume) : std::nullopt;
    struct statvfs status;
    if (!root || statvfs(root->path.c_str(), &status) != 0)
        return nsvErr;
    StoreIfWanted(outVolume, inVolume);
    StoreIfWanted(
        outInfo, FSVolumeInfo { (status.f_flag & ST_RDONLY) != 0 ? UInt16(kFSVolFlagSoftwareLockedMask) : UInt16(0) });
    StoreName(root->path, outName);
    StoreIfWanted(outRoot, MakeFileRef(*root));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus FSGetVolumeParms(FSVolumeRefNum inVolume, GetVolParmsInfoBuffer* outParameters, ByteCount inSize)
try {
    if (outParameters == nullptr || inSize < sizeof *outParameters)
        return paramErr;
    const auto root = LocateVolume(inVolume);
    struct statfs status;
    if (!root || statfs(root->path.c_str(), &status) != 0)
        return nsvErr;
    // Gives 1 for a network file system and 0 for others. The type is narrowed to 32 unsigned bits
    // to compare equal to the table's constants.
    outParameters->vMServerAdr = std::ranges::count(kNetworkFileSystems, static_cast<UInt32>(status.f_type));
    return noErr;
}
PX_CATCH(memFullErr)

OSErr FSMakeFSSpec(FSVolumeRefNum inVolume, SInt32 inFolderID, ConstStr255Param inName, FSSpec* outSpec)
try {
    if (outSpec == nullptr)
        return paramErr;
    FSSpec spec { inVolume, inFolderID, {} };
    // The length byte takes one place in the array, so a name may have at most one byte less than
    // its size.
    if (CountedBytes(inName).size() >= sizeof spec.name)
        return bdNamErr;
    StoreCounted(TextOf(CountedBytes(inName)), spec.name);
    fs::path path;
    if (const OSErr status = PathOfFileSpec(&spec, path))
        return status;
    // An empty name stands for the folder itself, and its specification is rewritten to name it
    // within its parent. A missing file still yields a specification, along with fnfErr.
    const auto item = LocateFile(path);
    *outSpec = item && spec.name[0] == 0 ? MakeFileSpec(*item) : spec;
    return item ? noErr : fnfErr;
}
PX_CATCH(memFullErr)

OSErr FSpMakeFSRef(const FSSpec* inSpec, FSRef* outRef)
try {
    fs::path path;
    const OSErr status = outRef != nullptr ? PathOfFileSpec(inSpec, path) : OSErr(paramErr);
    return status == noErr ? MakeRefForPath(path, outRef) : status;
}
PX_CATCH(memFullErr)

OSErr FSOpenIterator(const FSRef* inFolder, OptionBits inFlags, FSIterator* outIterator)
try {
    if (outIterator == nullptr || inFlags != kFSIterateFlat)
        return paramErr;
    const auto folder = LocateFileRef(inFolder);
    std::error_code ignored;
    if (!folder)
        return fnfErr;
    // Tested ahead of the access check, so that a plain file is reported as such and not by an
    // errno status.
    if (!fs::is_directory(folder->path, ignored))
        return errFSNotAFolder;
    if (access(folder->path.c_str(), R_OK) != 0)
        return StatusFromErrno();
    *outIterator = new OpaqueFSIterator { ListFolder(folder->path) };
    return noErr;
}
PX_CATCH(memFullErr)

OSErr FSCloseIterator(FSIterator inIterator)
{
    delete inIterator;
    return noErr;
}

OSErr PBGetCatalogInfoBulkSync(FSCatalogBulkParam* ioParameters)
try {
    if (ioParameters == nullptr || ioParameters->iterator == nullptr || ioParameters->maximumItems == 0)
        return paramErr;
    OpaqueFSIterator& iterator = *ioParameters->iterator;
    // Bound to the caller's field, so the number of items filled so far is right at each return
    // below.
    ItemCount& count = ioParameters->actualItems;
    // An entry is passed only once it is read or gone, so that one that memory was too short for comes next time.
    for (count = 0; count < ioParameters->maximumItems; ++iterator.next) {
        // The end can come with items already filled: with 5 entries and room for 3, the first
        // call gives 3 and noErr, the second gives 2 and errFSNoMoreItems.
        if (iterator.next == iterator.entries.size())
            return errFSNoMoreItems;
        FSRef ref;
        if (MakeRefForPath(iterator.entries[iterator.next], &ref) != noErr)
            continue;
        StoreIfWanted(ElementIfWanted(ioParameters->refs, count), ref);
        // On another failure the count stays, so the next entry overwrites this one's place in the
        // arrays.
        const OSErr status =
            FSGetCatalogInfo(&ref, ioParameters->whichInfo, ElementIfWanted(ioParameters->catalogInfo, count),
                ElementIfWanted(ioParameters->names, count), ElementIfWanted(ioParameters->specs, count), nullptr);
        // Returning here skips the loop's increment, which leaves the iterator on this entry for
        // the next call.
        if (status == memFullErr)
            return memFullErr;
        if (status == noErr)
            ++count;
    }
    return noErr;
}
PX_CATCH(memFullErr)
