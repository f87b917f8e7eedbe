// The host's files as the platform needs them.

#include "System/Files/HostFiles.h"

#include "Support/Ref.h"

#include <Platform/Files.h>

#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Repeats the transfer from where the last one stopped: for 10 bytes, a call that moves 6 is
// followed by one at offset 6 for the other 4. It ends early on 0 or -1, and errno then still
// tells the caller why. Calls interrupted by a signal are repeated.
template<typename Transfer>
size_t TransferFully(size_t inCount, Transfer inTransfer)
{
    size_t done = 0;
    while (done < inCount) {
        const ssize_t count = TEMP_FAILURE_RETRY(inTransfer(done));
        if (count <= 0)
            break;
        done += count;
    }
    return done;
}

}

// A descriptor that was moved from holds -1 and closes nothing.
FileDescriptor::~FileDescriptor()
{
    if (IsOpen())
        close(fDescriptor);
}

OSErr StatusFromErrno(int inError)
{
    constexpr std::pair<int, OSErr> kStatuses[] = {
        { ENOENT, fnfErr },
        { ENOTDIR, dirNFErr },
        { EEXIST, dupFNErr },
        { EACCES, permErr },
        { EPERM, permErr },
        { EROFS, wPrErr },
        { ENOSPC, dskFulErr },
        { ENOTEMPTY, fBsyErr },
        { EBUSY, fBsyErr },
        { ENAMETOOLONG, bdNamErr },
        { EBADF, wrPermErr },
        { ENOMEM, memFullErr },
        { ENOTSUP, unimpErr },
    };
    // An error without an entry becomes ioErr, and so does 0; call this only after something has
    // failed.
    const auto found = std::ranges::find(kStatuses, inError, &std::pair<int, OSErr>::first);
    return found != std::end(kStatuses) ? found->second : OSErr(ioErr);
}

size_t ReadFully(int inDescriptor, std::span<UInt8> outBytes)
{
    return TransferFully(outBytes.size(),
        [&](size_t inDone) { return read(inDescriptor, &outBytes[inDone], outBytes.size() - inDone); });
}

size_t WriteFully(int inDescriptor, ByteSpan inBytes)
{
    return TransferFully(
        inBytes.size(), [&](size_t inDone) { return write(inDescriptor, &inBytes[inDone], inBytes.size() - inDone); });
}

std::filesystem::path CanonicalPath(const std::filesystem::path& inPath, std::error_code& outError)
{
    std::filesystem::path path = std::filesystem::canonical(inPath, outError);
    if (outError == std::errc::not_enough_memory)
        throw std::bad_alloc();
    return path;
}

std::optional<ByteVector> ReadFileBytes(const std::filesystem::path& inPath)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe, which the
    // check for a regular file then turns away. After a failed open, fstat fails on -1 and ends in
    // the same return.
    const FileDescriptor file(open(inPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status;
    if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > INT32_MAX)
        return std::nullopt;
    ByteVector bytes(status.st_size);
    // The file may have shrunk since fstat, so the vector is cut to what was read.
    bytes.resize(ReadFully(file.Get(), bytes));
    return bytes;
}

OSErr ReplaceFileBytes(const std::filesystem::path& inPath, ByteSpan inBytes)
{
    static std::atomic<UInt32> sDrafts;
    // The process number keeps processes apart and the counter keeps threads apart. The draft lies
    // in the target's own folder because rename cannot cross file systems.
    const auto draft = inPath.parent_path() / (".draft-" + std::to_string(getpid()) + "-" + std::to_string(++sDrafts));
    // An earlier process with the same number may have left a draft, on which O_EXCL would fail.
    unlink(draft.c_str());
    const FileDescriptor file(open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, DEFFILEMODE));
    if (!file.IsOpen())
        return StatusFromErrno();
    if (WriteFully(file.Get(), inBytes) == inBytes.size() && rename(draft.c_str(), inPath.c_str()) == 0)
        return noErr;
    // Taken before unlink, which may overwrite errno.
    const OSErr status = StatusFromErrno();
    unlink(draft.c_str());
    return status;
}

// The C library's walk: the standard library's ends the process when memory runs out while it steps.
std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& inFolder)
{
    std::vector<std::filesystem::path> entries;
    const Owned<DIR*, closedir> folder(opendir(inFolder.c_str()));
    if (folder == nullptr && errno == ENOMEM)
        throw std::bad_alloc();
    if (folder == nullptr)
        return entries;
    while (const dirent* entry = readdir(folder.Get())) {
        const std::string_view name = entry->d_name;
        // Following these two would send ListFolderTree round without end.
        if (name != "." && name != "..")
            entries.push_back(inFolder / name);
    }
    // readdir promises no order, and the folder cache's fingerprint depends on one.
    std::ranges::sort(entries);
    return entries;
}

std::vector<std::filesystem::path> ListFolderTree(const std::filesystem::path& inFolder)
{
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::path& entry : ListFolder(inFolder)) {
        // lstat sees a link as a link, so a link back to a parent cannot cause a loop.
        struct stat status { };
        const bool isFolder = lstat(entry.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        // This must come before the entry is moved into the list, since the walk needs its path.
        std::vector<std::filesystem::path> below =
            isFolder ? ListFolderTree(entry) : std::vector<std::filesystem::path> {};
        entries.push_back(std::move(entry));
        entries.insert(entries.end(), std::make_move_iterator(below.begin()), std::make_move_iterator(below.end()));
    }
    return entries;
}

std::optional<std::filesystem::path> PathFromEnvironment(const char* inVariable)
{
    const char* value = getenv(inVariable);
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    return value;
}
