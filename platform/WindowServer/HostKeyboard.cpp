// The host keyboard's layout lies in a folder of this process's own under the user's temporary folder, so that a
// program on another display, or one whose screen stays in memory, never takes it for its own. Folders left by
// processes that have ended go when the next one starts.

#include "WindowServer/HostKeyboard.h"

#include "System/Files/HostFiles.h"

#include <Platform/Files.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace WindowServer {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderPrefix = "keyboard-";
constexpr const char* kDocumentName = "Host.keylayout";
constexpr long kNanosecondsPerSecond = 1'000'000'000;

std::mutex sFolderMutex;
std::optional<fs::path> sFolder;
/// What makes the documents of layouts announced and not yet taken, oldest first.
std::mutex sQueueMutex;
std::deque<std::function<std::string()>> sQueued;

std::optional<fs::path> TemporaryFolder()
{
    FSRef folder;
    UInt8 path[PATH_MAX];
    if (FSFindFolder(kUserDomain, kTemporaryFolderType, true, &folder) != noErr
        || FSRefMakePath(&folder, path, sizeof path) != noErr)
        return std::nullopt;
    return fs::path(reinterpret_cast<const char*>(path));
}

/// The process that a folder of ours was made for, if it has ended.
bool IsLeftOver(const fs::path& inFolder)
{
    const std::string name = inFolder.filename();
    if (!name.starts_with(kFolderPrefix))
        return false;
    char* end = nullptr;
    const long process = std::strtol(name.c_str() + kFolderPrefix.size(), &end, 10);
    return end != nullptr && *end == '\0' && process > 0 && kill(pid_t(process), 0) != 0 && errno == ESRCH;
}

void RemoveOwnFolder()
{
    const std::lock_guard lock(sFolderMutex);
    std::error_code error;
    if (sFolder)
        fs::remove_all(*sFolder, error);
}

/// Gives the document a time of change later than the last one's. Documents of the same size may follow within the
/// clock's tick, and the folder cache would take them for the same.
bool Touch(const fs::path& inPath)
{
    static timespec sLast {};
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec < sLast.tv_sec || (now.tv_sec == sLast.tv_sec && now.tv_nsec <= sLast.tv_nsec)) {
        now = sLast;
        if (++now.tv_nsec == kNanosecondsPerSecond)
            now = { now.tv_sec + 1, 0 };
    }
    sLast = now;
    const timespec times[] = { now, now };
    return utimensat(AT_FDCWD, inPath.c_str(), times, 0) == 0;
}

std::optional<fs::path> MakeFolder()
{
    const auto temporary = TemporaryFolder();
    if (!temporary)
        return std::nullopt;
    std::error_code error;
    for (const fs::path& entry : ListFolder(*temporary)) {
        if (IsLeftOver(entry))
            fs::remove_all(entry, error);
    }
    const fs::path folder = *temporary / (std::string(kFolderPrefix) + std::to_string(getpid()));
    if (!fs::create_directories(folder, error) && error)
        return std::nullopt;
    std::atexit(RemoveOwnFolder);
    return folder;
}

}

std::optional<fs::path> HostKeyboardLayoutsFolder()
{
    const std::lock_guard lock(sFolderMutex);
    return sFolder;
}

bool WriteHostKeyboardLayout(std::string_view inDocument)
{
    std::unique_lock lock(sFolderMutex);
    if (!sFolder) {
        lock.unlock();
        auto folder = MakeFolder();
        lock.lock();
        sFolder = std::move(folder);
    }
    if (!sFolder)
        return false;
    const ByteSpan bytes(reinterpret_cast<const UInt8*>(inDocument.data()), inDocument.size());
    const fs::path path = *sFolder / kDocumentName;
    return ReplaceFileBytes(path, bytes) == noErr && Touch(path);
}

void QueueHostKeyboardLayout(std::function<std::string()> inMakeDocument)
{
    const std::lock_guard lock(sQueueMutex);
    sQueued.push_back(std::move(inMakeDocument));
}

bool WriteQueuedHostKeyboardLayout()
{
    std::function<std::string()> makeDocument;
    {
        const std::lock_guard lock(sQueueMutex);
        if (sQueued.empty())
            return false;
        makeDocument = std::move(sQueued.front());
        sQueued.pop_front();
    }
    return WriteHostKeyboardLayout(makeDocument());
}

}
