// Files as the editor writes them: the new contents are whole before they take the file's place, so that a full disk
// or a kill in the middle of a save leaves the old file as it was; a file that the user may not write is never
// changed, and one that they may keeps its owner, its group and its permissions; and what went wrong, in words.

#include "Editor.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/limits.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// What the statuses of the system mean, as the user is told.
struct StatusReason {
    OSStatus status;
    const char* reason;
};

constexpr StatusReason kStatusReasons[] = {
    { fnfErr, "The file does not exist." },
    { dirNFErr, "The folder does not exist." },
    { permErr, "Permission denied." },
    { wrPermErr, "Permission denied." },
    { wPrErr, "The disk is read-only." },
    { dskFulErr, "The disk is full." },
    { ioErr, "The disk could not be read or written." },
    { eofErr, "The file ends before its contents do." },
    { bdNamErr, "The name is not allowed, or too long." },
    { fBsyErr, "The file is in use." },
    { memFullErr, "There is not enough memory." },
    { kRUVUnsupportedDataTypeErr, "The file does not hold what its name says." },
    { kRUVWriteAbandonedErr, "The writing was abandoned." },
};

/// What a draft's name holds between the name of its file and the number of its process: a mark that no name of the
/// user's own is likely to hold, since the drafts of processes that are gone are removed by it.
constexpr std::string_view kDraftMark = ".plexa-draft-";

/// The start of a name of a file, cut where the whole name, with the ending that follows, would be longer than a
/// folder takes: never inside a character of UTF-8.
std::string CutToFit(const std::string& inStart, size_t inEnding)
{
    constexpr size_t kLongestName = NAME_MAX;
    constexpr unsigned char kContinuationMask = 0xC0, kContinuation = 0x80;
    size_t length = inEnding < kLongestName ? std::min(inStart.size(), kLongestName - inEnding) : 0;
    while (length > 0 && length < inStart.size()
        && (static_cast<unsigned char>(inStart[length]) & kContinuationMask) == kContinuation)
        --length;
    return inStart.substr(0, length);
}

/// The draft of a file or package with a name: hidden, beside it, of this process alone, and with the same
/// extension, which the writer of packages asks for. The name of a long one is cut to make room for the rest; an
/// extension that leaves no room for the mark, as after a dot near the start of a long name, names no type of file,
/// and is cut with the rest.
fs::path DraftOf(const fs::path& inTarget)
{
    const std::string mark = std::string(kDraftMark) + std::to_string(getpid());
    const std::string extension = inTarget.extension().string();
    const bool keepsExtension = 1 + mark.size() + extension.size() <= NAME_MAX;
    const std::string ending = keepsExtension ? mark + extension : mark;
    const std::string start = keepsExtension ? inTarget.stem().string() : inTarget.filename().string();
    return inTarget.parent_path() / ("." + CutToFit(start, 1 + ending.size()) + ending);
}

/// The process whose draft an entry of a folder is: none when its name is not a draft's.
std::optional<pid_t> DraftOwner(const std::string& inName)
{
    const size_t mark = inName.rfind(kDraftMark);
    if (!inName.starts_with('.') || mark == std::string::npos)
        return std::nullopt;
    const char* digits = inName.c_str() + mark + kDraftMark.size();
    char* end = nullptr;
    errno = 0;
    const long long process = std::strtoll(digits, &end, 10);
    if (end == digits || (*end != '\0' && *end != '.') || errno != 0 || process <= 0 || pid_t(process) != process)
        return std::nullopt;
    return pid_t(process);
}

/// Removes from the folder the drafts of processes that were killed in the middle of a save and are gone.
void RemoveDraftsOfGoneProcesses(const fs::path& inFolder)
{
    std::error_code error;
    for (fs::directory_iterator entry(inFolder, error), end; !error && entry != end; entry.increment(error)) {
        const std::optional<pid_t> owner = DraftOwner(entry->path().filename().string());
        std::error_code ignored;
        if (owner && *owner != getpid() && kill(*owner, 0) != 0 && errno == ESRCH)
            fs::remove_all(entry->path(), ignored);
    }
}

/// The file that a save of the path replaces: a link stays a link, and the file that it leads to is the one
/// replaced.
fs::path TargetOf(const std::string& inPath)
{
    std::error_code error;
    return fs::is_symlink(inPath, error) ? fs::weakly_canonical(inPath, error) : fs::path(inPath);
}

/// The folder that holds the file.
fs::path FolderOf(const fs::path& inFile)
{
    return inFile.has_parent_path() ? inFile.parent_path() : fs::path(".");
}

/// Whether the user may change the file that stands at the target, if one does: a failure when they may not.
Outcome MayChange(const fs::path& inTarget, const std::string& inPath)
{
    if (faccessat(AT_FDCWD, inTarget.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT)
        return {};
    if (errno == EACCES || errno == EPERM)
        return { "You may not change “" + inTarget.filename().string()
            + "”. Save it under another name with Save As." };
    return FailedCall(errno, inPath);
}

/// A descriptor of an open file, closed with the object.
class OpenFile {
public:
    explicit OpenFile(int inFile)
        : fFile(inFile)
    {
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile()
    {
        if (fFile >= 0)
            close(fFile);
    }

    int Get() const { return fFile; }

private:
    int fFile;
};

/// Writes all the bytes from the file's start: an error number, or 0.
int WriteAll(int inFile, const std::string& inBytes)
{
    for (size_t done = 0; done < inBytes.size();) {
        const ssize_t written = pwrite(inFile, inBytes.data() + done, inBytes.size() - done, off_t(done));
        if (written < 0 && errno != EINTR)
            return errno;
        done += written > 0 ? size_t(written) : 0;
    }
    return 0;
}

/// Writes all the bytes over the file, which ends where they do, and puts them on the disk: an error number, or 0.
int Overwrite(int inFile, const std::string& inBytes)
{
    if (const int error = WriteAll(inFile, inBytes); error != 0)
        return error;
    return ftruncate(inFile, off_t(inBytes.size())) == 0 && fsync(inFile) == 0 ? 0 : errno;
}

/// All the bytes of the open file, or none when it cannot be read.
std::optional<std::string> ReadAll(int inFile)
{
    std::string bytes;
    char buffer[1 << 16];
    for (off_t offset = 0;;) {
        const ssize_t count = pread(inFile, buffer, sizeof(buffer), offset);
        if (count == 0)
            return bytes;
        if (count < 0 && errno != EINTR)
            return std::nullopt;
        if (count > 0) {
            bytes.append(buffer, size_t(count));
            offset += count;
        }
    }
}

/// A new file's contents on their way to its place, as a file in the same folder: one without a name where the file
/// system allows it, so that nothing is left when the process is killed, or else one with a hidden name of this
/// process, which a later save removes. It goes with the object unless it took the file's place.
class Draft {
public:
    /// Makes the draft beside the target; Error says why when it cannot be made there.
    explicit Draft(const fs::path& inTarget)
        : fTarget(inTarget)
    {
        fFile = open(FolderOf(inTarget).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, DEFFILEMODE);
        if (fFile < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            fName = DraftOf(inTarget);
            std::error_code ignored;
            fs::remove(fName, ignored);
            fFile = open(fName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, DEFFILEMODE);
        }
        fError = fFile < 0 ? errno : 0;
    }
    Draft(const Draft&) = delete;
    Draft& operator=(const Draft&) = delete;
    ~Draft()
    {
        if (fFile >= 0)
            close(fFile);
        if (!fName.empty())
            unlink(fName.c_str());
    }

    /// Why the draft could not be made, or 0.
    int Error() const { return fError; }

    /// Gives the draft the owner, the group and the permissions of the file that it replaces: false when the owner
    /// or the group cannot be kept, which only the superuser may give away.
    bool TakeOwnerOf(const struct stat& inOld) const
    {
        if (fchown(fFile, inOld.st_uid, inOld.st_gid) != 0)
            return false;
        // A change of owner drops the bits that run a program as its owner, which are now given back.
        return fchmod(fFile, inOld.st_mode & ALLPERMS) == 0;
    }

    /// Writes the bytes, puts them on the disk and puts the draft in the target's place: an error number, or 0.
    int Settle(const std::string& inBytes)
    {
        if (const int error = Overwrite(fFile, inBytes); error != 0)
            return error;
        if (fName.empty()) {
            // A file without a name is given one for as long as it takes to move into the target's place.
            fName = DraftOf(fTarget);
            std::error_code ignored;
            fs::remove(fName, ignored);
            const std::string descriptor = "/proc/self/fd/" + std::to_string(fFile);
            if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, fName.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                fName.clear();
                return errno;
            }
        }
        if (std::rename(fName.c_str(), fTarget.c_str()) != 0)
            return errno;
        fName.clear();
        return 0;
    }

private:
    fs::path fTarget;
    fs::path fName;
    int fFile = -1;
    int fError = 0;
};

/// The old contents of a file kept aside in the user's folder for temporary files while new ones are written over
/// them: they stay there only when the process is killed before the new contents are whole, or when they could not
/// be put back.
class KeptAside {
public:
    KeptAside(const fs::path& inTarget, const std::string& inBytes)
    {
        std::error_code error;
        const std::string ending = ".before-saving-" + std::to_string(getpid());
        fName = fs::temp_directory_path(error) / (CutToFit(inTarget.filename().string(), ending.size()) + ending);
        const OpenFile file(
            open(fName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
        fError = file.Get() < 0 ? errno : Overwrite(file.Get(), inBytes);
        if (fError != 0 && file.Get() >= 0)
            unlink(fName.c_str());
    }
    KeptAside(const KeptAside&) = delete;
    KeptAside& operator=(const KeptAside&) = delete;
    ~KeptAside()
    {
        if (fError == 0 && !fKept)
            unlink(fName.c_str());
    }

    int Error() const { return fError; }
    const fs::path& Name() const { return fName; }
    void Keep() { fKept = true; }

private:
    fs::path fName;
    int fError = 0;
    bool fKept = false;
};

/// Writes the bytes over the file where it stands, for a file whose folder the user may not write or whose owner a
/// new file could not have: the old contents are kept, and put back unless the new ones are whole in the file and
/// read back the same.
Outcome OverwriteInPlace(const fs::path& inTarget, const std::string& inBytes, const std::string& inPath)
{
    const OpenFile file(open(inTarget.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat status { };
    if (file.Get() < 0 || fstat(file.Get(), &status) != 0)
        return FailedCall(errno, inPath);
    if (!S_ISREG(status.st_mode))
        return { "“" + inTarget.filename().string() + "” is not a file that can be written over." };
    const std::optional<std::string> old = ReadAll(file.Get());
    if (!old)
        return FailedCall(errno, inPath);
    KeptAside aside(inTarget, *old);
    if (aside.Error() != 0)
        return { "Its old contents could not be kept aside in “" + aside.Name().parent_path().string()
            + "” while the new ones are written: " + FailedCall(aside.Error(), aside.Name()).reason };
    // Room for the new contents is taken first where the file system can, so that a full disk leaves the file alone.
    if (fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, 0, off_t(inBytes.size())) != 0
        && (errno == ENOSPC || errno == EDQUOT))
        return FailedCall(errno, inPath);
    int error = Overwrite(file.Get(), inBytes);
    if (error == 0 && ReadAll(file.Get()) != inBytes)
        error = EIO;
    if (error == 0)
        return {};
    Outcome failed = FailedCall(error, inPath);
    if (Overwrite(file.Get(), *old) != 0) {
        aside.Keep();
        failed.reason += " Its old contents are in “" + aside.Name().string() + "”.";
    }
    return failed;
}

}

Outcome FailedCall(int inError, const std::string& inPath)
{
    const fs::path path(inPath);
    switch (inError) {
    case ENOENT: return { "The folder “" + path.parent_path().string() + "” does not exist." };
    case ENOTDIR: return { "A part of “" + path.parent_path().string() + "” is not a folder." };
    case EACCES:
    case EPERM: return { "Permission denied." };
    case EROFS: return { "The disk is read-only." };
    case ENOSPC:
    case EDQUOT: return { "The disk is full." };
    case EISDIR: return { "“" + path.filename().string() + "” is a folder." };
    case ENAMETOOLONG: return { "The name is too long." };
    default: return { std::string(std::strerror(inError)) + "." };
    }
}

Outcome FailedStatus(OSStatus inStatus, const char* inOtherwise)
{
    const auto found = std::ranges::find(kStatusReasons, inStatus, &StatusReason::status);
    return { found != std::end(kStatusReasons) ? found->reason : inOtherwise, inStatus };
}

std::string FileBytes(const std::string& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

bool FileStamp::operator==(const FileStamp& inOther) const
{
    return device == inOther.device && node == inOther.node && size == inOther.size
        && modified.tv_sec == inOther.modified.tv_sec && modified.tv_nsec == inOther.modified.tv_nsec;
}

std::optional<FileStamp> StampOf(const std::string& inPath)
{
    struct stat status { };
    if (stat(inPath.c_str(), &status) != 0)
        return std::nullopt;
    return FileStamp { status.st_dev, status.st_ino, status.st_size, status.st_mtim };
}

Outcome ReplaceFile(const std::string& inPath, const std::string& inBytes)
{
    const fs::path target = TargetOf(inPath);
    RemoveDraftsOfGoneProcesses(FolderOf(target));
    if (Outcome refused = MayChange(target, inPath); refused.Failed())
        return refused;
    struct stat old { };
    const bool exists = stat(target.c_str(), &old) == 0;
    Draft draft(target);
    // Where no new file can stand beside the old one, or a new one would have another owner, the old one takes the
    // new contents itself.
    if (exists
        && (draft.Error() == EACCES || draft.Error() == EPERM || (draft.Error() == 0 && !draft.TakeOwnerOf(old))))
        return OverwriteInPlace(target, inBytes, inPath);
    if (draft.Error() != 0)
        return FailedCall(draft.Error(), inPath);
    if (const int error = draft.Settle(inBytes); error != 0)
        return FailedCall(error, inPath);
    return {};
}

Outcome ReplacePackage(const std::string& inPath, const std::function<OSStatus(const std::string&)>& inWrite)
{
    const fs::path target = TargetOf(inPath);
    RemoveDraftsOfGoneProcesses(FolderOf(target));
    if (Outcome refused = MayChange(target, inPath); refused.Failed())
        return refused;
    const fs::path draft = DraftOf(target);
    std::error_code error;
    fs::remove_all(draft, error);
    if (mkdir(draft.c_str(), ACCESSPERMS) != 0)
        return FailedCall(errno, inPath);
    struct stat old { };
    // A package whose owner the draft cannot have is not given away: only the superuser may give a folder to another.
    if (stat(target.c_str(), &old) == 0
        && (chown(draft.c_str(), old.st_uid, old.st_gid) != 0 || chmod(draft.c_str(), old.st_mode & ALLPERMS) != 0)) {
        fs::remove_all(draft, error);
        return { "You may not change “" + target.filename().string()
            + "”, which is another user’s. Save it under "
              "another name with Save As." };
    }
    if (const OSStatus status = inWrite(draft.string()); status != noErr) {
        fs::remove_all(draft, error);
        return FailedStatus(status);
    }
    // An old package changes places with the draft, which then goes.
    const bool replaces = fs::exists(target, error);
    if (replaces ? renameat2(AT_FDCWD, draft.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0
                 : std::rename(draft.c_str(), target.c_str()) != 0) {
        const int failure = errno;
        fs::remove_all(draft, error);
        return FailedCall(failure, inPath);
    }
    if (replaces)
        fs::remove_all(draft, error);
    return {};
}
