// Files as the editor writes them: a draft beside the file takes its place only once it is whole, so that a full
// disk or a kill in the middle of a save leaves the old file as it was; and what went wrong, in words.

#include "Editor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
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

/// The draft of a file or package: hidden, beside it, of this process alone, and with the same extension, which
/// the writer of packages asks for.
fs::path DraftOf(const fs::path& inTarget)
{
    const std::string name = "." + inTarget.stem().string() + ".draft-" + std::to_string(getpid());
    return inTarget.parent_path() / (name + inTarget.extension().string());
}

/// Makes the draft, empty: a file, with the owner and the permissions of the file that it replaces, or a folder.
/// The result is an error number, or 0.
int MakeDraft(const fs::path& inDraft, const fs::path& inTarget, bool inIsPackage)
{
    std::error_code ignored;
    fs::remove_all(inDraft, ignored);
    if (inIsPackage)
        return mkdir(inDraft.c_str(), ACCESSPERMS) == 0 ? 0 : errno;
    const int file = open(inDraft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, DEFFILEMODE);
    if (file < 0)
        return errno;
    struct stat old { };
    int error = 0;
    if (stat(inTarget.c_str(), &old) == 0) {
        // Only the superuser may give the file back to its owner; anyone else keeps the file as their own.
        if (fchown(file, old.st_uid, old.st_gid) != 0 && errno != EPERM)
            error = errno;
        if (error == 0 && fchmod(file, old.st_mode & ALLPERMS) != 0)
            error = errno;
    }
    close(file);
    return error;
}

/// Puts what the draft holds on the disk, and then the draft in the file's place: a package changes places with
/// the old one, which goes. The result is an error number, or 0.
int Settle(const fs::path& inDraft, const fs::path& inTarget, bool inIsPackage)
{
    if (!inIsPackage) {
        const int file = open(inDraft.c_str(), O_RDONLY | O_CLOEXEC);
        const int error = file < 0 || fsync(file) != 0 ? errno : 0;
        if (file >= 0)
            close(file);
        if (error != 0)
            return error;
    }
    std::error_code error;
    if (inIsPackage && fs::exists(inTarget, error)) {
        if (renameat2(AT_FDCWD, inDraft.c_str(), AT_FDCWD, inTarget.c_str(), RENAME_EXCHANGE) != 0)
            return errno;
        fs::remove_all(inDraft, error);
        return 0;
    }
    return std::rename(inDraft.c_str(), inTarget.c_str()) == 0 ? 0 : errno;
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

OSStatus WriteBytes(const std::string& inPath, const std::string& inBytes)
{
    std::ofstream file(inPath, std::ios::binary | std::ios::trunc);
    file.write(inBytes.data(), std::streamsize(inBytes.size()));
    file.close();
    if (file.good())
        return noErr;
    return errno == ENOSPC ? OSStatus(dskFulErr) : errno == EACCES ? OSStatus(permErr) : OSStatus(ioErr);
}

Outcome ReplaceFile(
    const std::string& inPath, bool inIsPackage, const std::function<OSStatus(const std::string&)>& inWrite)
{
    // A link stays a link: the file that it leads to is the one replaced.
    std::error_code error;
    const fs::path target = fs::is_symlink(inPath, error) ? fs::weakly_canonical(inPath, error) : fs::path(inPath);
    const fs::path draft = DraftOf(target);
    if (const int made = MakeDraft(draft, target, inIsPackage); made != 0)
        return FailedCall(made, inPath);
    if (const OSStatus status = inWrite(draft.string()); status != noErr) {
        fs::remove_all(draft, error);
        return FailedStatus(status);
    }
    if (const int settled = Settle(draft, target, inIsPackage); settled != 0) {
        fs::remove_all(draft, error);
        return FailedCall(settled, inPath);
    }
    return {};
}
