// Making, deleting, reading and writing files.

#include "System/Files/OpenFiles.h"

#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Files/FileNodes.h"
#include "System/Files/HostFiles.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The table's entry owns the descriptor, so erasing the entry closes the file. The reference is
// the one that the file was opened with, kept for FSGetOpenFileRef.
struct OpenFile {
    FileDescriptor descriptor;
    FSRef ref;
};

// Guards the table and is held for the whole of an action on a file, so that FSClose on another
// thread cannot close a descriptor in the middle of a transfer. The price is that a slow read
// holds up calls on other files.
std::mutex sLock;

// Callers hold sLock while they use the table or anything found in it.
std::map<SInt16, OpenFile>& OpenFiles()
{
    static Immortal<std::map<SInt16, OpenFile>> sFiles;
    return *sFiles;
}

// The action runs under sLock, which is not recursive: an action that called another function
// taking the lock would hang.
template<typename Action>
OSErr WithOpenFile(SInt16 inRefNum, Action inAction)
{
    const std::lock_guard guard(sLock);
    const auto found = OpenFiles().find(inRefNum);
    return found != OpenFiles().end() ? inAction(found->second) : OSErr(rfNumErr);
}

/// Runs a transfer of *ioCount bytes. One that stops short without an error has met the end of the file.
template<typename Transfer>
OSErr TransferData(SInt16 inRefNum, SInt32* ioCount, const void* inBuffer, Transfer inTransfer)
{
    // A null buffer is accepted when there is nothing to transfer.
    if (ioCount == nullptr || *ioCount < 0 || (inBuffer == nullptr && *ioCount != 0))
        return paramErr;
    // The count is 0 from here on, so an unknown file number reports that no bytes were moved.
    const SInt32 wanted = std::exchange(*ioCount, 0);
    return WithOpenFile(inRefNum, [&](const OpenFile& inFile) -> OSErr {
        // Reaching the end of a file does not set errno, so a value left by an earlier call would
        // pass for an error. With 40 bytes left and 100 wanted, the count becomes 40 and the
        // status eofErr.
        errno = 0;
        *ioCount = inTransfer(inFile.descriptor.Get(), wanted);
        if (*ioCount == wanted)
            return noErr;
        return errno != 0 ? StatusFromErrno() : OSErr(eofErr);
    });
}

}

OSErr OpenFileRef(const FSRef* inFile, SInt8 inPermission, SInt16& outRefNum)
{
    const auto item = LocateFileRef(inFile);
    std::error_code ignored;
    // Folders, devices and pipes are reported as not found.
    if (!item || !std::filesystem::is_regular_file(item->path, ignored))
        return fnfErr;
    const auto openWith = [&](int inAccess) { return FileDescriptor(open(item->path.c_str(), inAccess | O_CLOEXEC)); };
    // Permissions other than plain reading or plain writing ask for both. Only fsCurPerm then
    // settles for reading, so a caller who insisted on writing gets the error instead.
    FileDescriptor descriptor = openWith(inPermission == fsRdPerm ? O_RDONLY
            : inPermission == fsWrPerm                            ? O_WRONLY
                                                                  : O_RDWR);
    if (!descriptor.IsOpen() && inPermission == fsCurPerm)
        descriptor = openWith(O_RDONLY);
    if (!descriptor.IsOpen())
        return StatusFromErrno();

    // The lock is taken after the open, so a slow open does not hold up other files.
    const std::lock_guard guard(sLock);
    // Takes the lowest free number from 1 up, so 0 is never given out: with 1, 2 and 4 in use the
    // result is 3. A closed file's number is soon used again, so callers must not keep it.
    for (outRefNum = 1; OpenFiles().contains(outRefNum);)
        ++outRefNum;
    OpenFiles().emplace(outRefNum, OpenFile { std::move(descriptor), *inFile });
    return noErr;
}

namespace {

OSErr CreateWithMode(const FSSpec* inSpec, OSType inCreator, OSType inType, mode_t inMode)
{
    std::filesystem::path path;
    if (const OSErr status = PathOfFileSpec(inSpec, path))
        return status;
    // O_EXCL makes an existing item fail with dupFNErr rather than be opened. The temporary
    // descriptor closes at once and leaves an empty file; one that did not open closes nothing, so
    // errno is intact for the return.
    if (!FileDescriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, inMode)).IsOpen())
        return StatusFromErrno();

    // Not every file system keeps a type and a creator, and the file is good without them.
    FSCatalogInfo info {};
    // The type comes first here, whereas the parameters have the creator first.
    info.fileInfo = { inType, inCreator, 0 };
    if (FSRef ref; FSpMakeFSRef(inSpec, &ref) == noErr)
        FSSetCatalogInfo(&ref, kFSCatInfoFileInfo, &info);
    return noErr;
}

}

OSErr FSpCreate(const FSSpec* inSpec, OSType inCreator, OSType inType, ScriptCode)
try {
    return CreateWithMode(inSpec, inCreator, inType, DEFFILEMODE);
}
PX_CATCH(memFullErr)

OSErr FSpCreatePrivate(const FSSpec* inSpec, OSType inCreator, OSType inType, ScriptCode)
try {
    // The mode is given to open itself, so the file never exists with wider rights.
    return CreateWithMode(inSpec, inCreator, inType, S_IRUSR | S_IWUSR);
}
PX_CATCH(memFullErr)

OSErr FSpDelete(const FSSpec* inSpec)
try {
    std::filesystem::path path;
    if (const OSErr status = PathOfFileSpec(inSpec, path))
        return status;
    // remove also takes an empty folder; one that holds something fails with ENOTEMPTY, which
    // becomes fBsyErr.
    return remove(path.c_str()) == 0 ? OSErr(noErr) : StatusFromErrno();
}
PX_CATCH(memFullErr)

OSErr FSpOpenDF(const FSSpec* inSpec, SInt8 inPermission, SInt16* outRefNum)
try {
    FSRef ref;
    const OSErr status = outRefNum != nullptr ? FSpMakeFSRef(inSpec, &ref) : OSErr(paramErr);
    return status == noErr ? OpenFileRef(&ref, inPermission, *outRefNum) : status;
}
PX_CATCH(memFullErr)

OSErr FSRead(SInt16 inRefNum, SInt32* ioCount, void* outBuffer)
try {
    // The mark is the descriptor's own offset in the kernel, so successive reads and writes carry
    // on from each other without any position being kept here.
    return TransferData(inRefNum, ioCount, outBuffer, [&](int inDescriptor, size_t inCount) {
        return ReadFully(inDescriptor, { static_cast<UInt8*>(outBuffer), inCount });
    });
}
PX_CATCH(memFullErr)

OSErr FSWrite(SInt16 inRefNum, SInt32* ioCount, const void* inBuffer)
try {
    return TransferData(inRefNum, ioCount, inBuffer,
        [&](int inDescriptor, size_t inCount) { return WriteFully(inDescriptor, BytesOf(inBuffer, inCount)); });
}
PX_CATCH(memFullErr)

OSErr FSClose(SInt16 inRefNum)
try {
    const std::lock_guard guard(sLock);
    // Erasing destroys the FileDescriptor, which closes the file.
    return OpenFiles().erase(inRefNum) != 0 ? OSErr(noErr) : OSErr(rfNumErr);
}
PX_CATCH(memFullErr)

OSErr FSGetOpenFileRef(SInt16 inRefNum, FSRef* outRef)
try {
    return WithOpenFile(inRefNum, [&](const OpenFile& inFile) -> OSErr {
        StoreIfWanted(outRef, inFile.ref);
        return noErr;
    });
}
PX_CATCH(memFullErr)

ItemCount FSCountOpenFiles()
try {
    const std::lock_guard guard(sLock);
    return static_cast<ItemCount>(OpenFiles().size());
}
PX_CATCH(ItemCount {})

namespace {

/// The length of the open file, or a negative number when it cannot be had.
off_t LengthOf(int inDescriptor)
{
    struct stat status;
    return fstat(inDescriptor, &status) == 0 ? status.st_size : -1;
}

}

OSErr GetEOF(SInt16 inRefNum, SInt32* outLength)
try {
    if (outLength == nullptr)
        return paramErr;
    return WithOpenFile(inRefNum, [&](const OpenFile& inFile) -> OSErr {
        // The result is a signed 32-bit number, so a longer file is reported at the limit:
        // 3,000,000,000 bytes read as 2,147,483,647.
        const off_t length = LengthOf(inFile.descriptor.Get());
        if (length < 0)
            return StatusFromErrno();
        *outLength = static_cast<SInt32>(std::min<off_t>(length, INT32_MAX));
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSErr SetEOF(SInt16 inRefNum, SInt32 inLength)
try {
    if (inLength < 0)
        return paramErr;
    return WithOpenFile(inRefNum, [&](const OpenFile& inFile) -> OSErr {
        const int descriptor = inFile.descriptor.Get();
        // ftruncate leaves the offset alone, hence the step after it. A length past the end
        // extends the file with zeros.
        if (ftruncate(descriptor, inLength) != 0)
            return StatusFromErrno();
        // The mark never stays past the end.
        if (lseek(descriptor, 0, SEEK_CUR) > inLength)
            lseek(descriptor, inLength, SEEK_SET);
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSErr GetFPos(SInt16 inRefNum, SInt32* outMark)
try {
    if (outMark == nullptr)
        return paramErr;
    return WithOpenFile(inRefNum, [&](const OpenFile& inFile) -> OSErr {
        // Moving by 0 from the current place returns the mark without changing it.
        const off_t mark = lseek(inFile.descriptor.Get(), 0, SEEK_CUR);
        if (mark < 0)
            return StatusFromErrno();
        *outMark = static_cast<SInt32>(std::min<off_t>(mark, INT32_MAX));
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSErr SetFPos(SInt16 inRefNum, SInt16 inMode, SInt32 inOffset)
try {
    return WithOpenFile(inRefNum, [&](const OpenFile& inFile) -> OSErr {
        const int descriptor = inFile.descriptor.Get();
        // The length is needed in each mode that moves the mark, not just for fsFromLEOF, because
        // the new mark is held to it below.
        const off_t length = LengthOf(descriptor);
        off_t base = 0;
        switch (inMode) {
        case fsAtMark: return noErr;
        case fsFromStart: break;
        case fsFromLEOF: base = length; break;
        case fsFromMark: base = lseek(descriptor, 0, SEEK_CUR); break;
        default: return paramErr;
        }
        if (length < 0 || base < 0)
            return StatusFromErrno();
        const off_t mark = base + inOffset;
        // With the mark at 40, fsFromMark and -50 give -10: posErr, and the mark stays at 40.
        if (mark < 0)
            return posErr;
        // A target past the end moves the mark to the end and still reports eofErr. In a file of
        // 100 bytes with the mark at 40, +80 gives 120, so the mark becomes 100.
        lseek(descriptor, std::min(mark, length), SEEK_SET);
        return mark > length ? OSErr(eofErr) : OSErr(noErr);
    });
}
PX_CATCH(memFullErr)
