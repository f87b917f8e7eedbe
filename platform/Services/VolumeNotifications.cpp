// Watching the kernel's table of mounts.

#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyRunLoop.h>
#include <Platform/VolumeNotifications.h>

#include <fcntl.h>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sys/epoll.h>
#include <unistd.h>

namespace {

// Tells registered procedures which mounts have come and gone. Each pair of procedure and
// reference value has its own watcher, which hooks the kernel's mount table into the main run
// loop. On a change the watcher reads the mount IDs again, compares them with the set it kept and
// reports the differences.
constexpr char kMountTable[] = "/proc/self/mountinfo";

std::set<int> ReadMountIDs()
{
    std::set<int> mounts;
    std::ifstream table(kMountTable);
    // Each line begins with the mount's ID; the rest of the line is skipped.
    for (int id = 0; table >> id; table.ignore(std::numeric_limits<std::streamsize>::max(), '\n'))
        mounts.insert(id);
    return mounts;
}

/// The table signals a change as urgent data, which a run loop does not watch for; the epoll descriptor around it
/// turns that into being readable.
class MountWatcher {
public:
    MountWatcher(VNUPP inProc, UInt32 inRefCon)
        : fProc(inProc)
        , fRefCon(inRefCon)
    {
        epoll_event wanted { .events = EPOLLPRI | EPOLLET };
        // A failed open or epoll_create1 leaves -1, which makes this call fail too, so one test
        // covers all three. fSource then stays null and IsWatching says so.
        if (epoll_ctl(fPoller, EPOLL_CTL_ADD, fTable, &wanted) != 0)
            return;
        const KyRunLoopSourceContext context { .info = this, .perform = TableChanged };
        fSource = Adopted(KyRunLoopSourceCreateWithFileDescriptor(nullptr, 0, fPoller, &context));
        KyRunLoopAddSource(KyRunLoopGetMain(), fSource, kKyRunLoopCommonModes);
    }
    // The source holds this object's address, so a watcher must stay where it was built.
    MountWatcher(const MountWatcher&) = delete;

    ~MountWatcher()
    {
        // The source watches fPoller, so it is invalidated before the descriptor closes.
        if (IsWatching())
            KyRunLoopSourceInvalidate(fSource);
        close(fPoller);
        close(fTable);
    }

    bool IsWatching() const { return fSource != nullptr; }

private:
    // The procedure may decline further notices, so the watcher is not used once it has been called.
    static void TableChanged(void* inWatcher)
    {
        auto& watcher = *static_cast<MountWatcher*>(inWatcher);
        epoll_event consumed;
        // Takes the pending event without waiting, so that the descriptor stops being readable.
        epoll_wait(watcher.fPoller, &consumed, 1, 0);
        const std::set<int> now = ReadMountIDs();
        const std::set<int> before = std::exchange(watcher.fMounts, now);

        // Holds copies of the procedure and its value, so it still works if the first call
        // destroys the watcher.
        const auto tell = [proc = watcher.fProc, refCon = watcher.fRefCon](
                              UInt16 inNotice, const std::set<int>& inMounts, const std::set<int>& inExcept) {
            for (const int id : inMounts) {
                VolumeNoticeBlk notice { sizeof(notice), inNotice, static_cast<SInt16>(-id), refCon, noErr };
                if (!inExcept.contains(id))
                    proc(&notice);
            }
        };
        // With 21 and 30 before and 21 and 35 now, -30 is reported as unmounted and then -35 as
        // mounted.
        tell(kVolumeNoticeUnmounted, before, now);
        tell(kVolumeNoticeMounted, now, before);
    }

    const VNUPP fProc;
    const UInt32 fRefCon;
    const int fTable = open(kMountTable, O_RDONLY | O_CLOEXEC);
    const int fPoller = epoll_create1(EPOLL_CLOEXEC);
    // The mounts present at the start are the baseline and cause no notices.
    std::set<int> fMounts = ReadMountIDs();
    Ref<KyRunLoopSourceRef> fSource;
};

std::map<std::pair<VNUPP, UInt32>, MountWatcher>& Watchers()
{
    static Immortal<std::map<std::pair<VNUPP, UInt32>, MountWatcher>> sWatchers;
    return *sWatchers;
}

}

OSErr RequestVolumeNotification(VNUPP inProc, UInt32 inRefCon)
try {
    if (inProc == nullptr)
        return paramErr;
    // Builds the watcher in place, and only for a new pair; a repeated request finds the existing
    // one and succeeds.
    const auto watcher = Watchers().try_emplace({ inProc, inRefCon }, inProc, inRefCon).first;
    if (watcher->second.IsWatching())
        return noErr;
    // A watcher that could not start is removed, so that a later request tries afresh.
    Watchers().erase(watcher);
    return ioErr;
}
PX_CATCH(memFullErr)

OSErr DeclineVolumeNotification(VNUPP inProc, UInt32 inRefCon)
try {
    // Erasing destroys the watcher, which ends its notices.
    return Watchers().erase({ inProc, inRefCon }) != 0 ? noErr : paramErr;
}
PX_CATCH(memFullErr)
