// Spoken alerts: each registered alert waits on a thread of its own for its delay, then pipes its texts to the
// speech synthesiser, unless it is cancelled first.

#include <Platform/KyPreferences.h>
#include <Platform/TalkingAlerts.h>

#include "Support/CallGuard.h"
#include "Support/KyValues.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Registering an alert adds a node to a shared map and starts a thread that sleeps until the alert
// is due, runs the speech program and waits for it to end. Cancelling sets the alert's flag,
// signals a running speaker, joins the thread and only then erases the node, because the thread
// refers to that node while it works. One lock guards the map, the flags and the process IDs; it
// is released during the waits, so alerts do not hold each other up.
constexpr char kSpeechProgram[] = "espeak-ng";
constexpr char kReadStandardInput[] = "--stdin";
constexpr char kNullDevice[] = "/dev/null";
constexpr KyIndex kDefaultDelaySeconds = 10;
constexpr KyIndex kLongestDelaySeconds = 24 * 60 * 60;
#define kTalkingAlertsKey KYSTR("OrvelTalkingAlerts")
#define kTalkingAlertsDelayKey KYSTR("OrvelTalkingAlertsDelay")

using Clock = std::chrono::steady_clock;

struct TalkingAlert {
    std::string text;
    bool cancelled = false;
    pid_t speaker = 0; ///< While it speaks; the process is not reaped before this is cleared.
    std::thread waiter;
};

struct Service {
    std::mutex lock;
    std::condition_variable cancelled;
    std::map<TalkingAlertReference, TalkingAlert> alerts; ///< A node stays where it is while its thread runs.
    TalkingAlertReference last = 0;
};

Service& TheService()
{
    // Never deleted, so threads still waiting when the process exits keep a valid lock and map.
    static auto* const sService = new Service;
    return *sService;
}

KyIndex Preference(KyStringRef inKey, KyIndex inDefault)
{
    Boolean valid = false;
    const KyIndex value = KyPreferencesGetAppIntegerValue(inKey, kKyPreferencesAnyApplication, &valid);
    return valid ? value : inDefault;
}

/// The texts that are spoken, each on a line of its own.
std::string TextOf(KyDictionaryRef inProperties)
{
    std::string text;
    for (const KyStringRef key : { kTalkingAlertTitleTextKey, kTalkingAlertMainTextKey }) {
        const std::string part = ToStdString(DictionaryValue<KyStringRef>(inProperties, key));
        if (!part.empty())
            text += (text.empty() ? "" : "\n") + part;
    }
    return text;
}

/// Starts the synthesiser reading the text from its standard input; 0 when it cannot be started. Texts longer
/// than a pipe holds are cut there.
pid_t StartSpeaker(const std::string& inText)
{
    int pipeEnds[2];
    // Close-on-exec keeps a program started meanwhile by another thread from inheriting the write
    // end, which would keep the speaker from seeing the end of its input.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return 0;
    // Nothing reads the pipe yet, so a blocking write of a long text would hang here with the
    // service's lock held.
    fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], inText.data(), inText.size());
    close(pipeEnds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate does not carry the close-on-exec flag, so it stays open in the speaker.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kNullDevice, O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, kNullDevice, O_WRONLY, 0);
    std::string program = kSpeechProgram, option = kReadStandardInput;
    char* const arguments[] = { program.data(), option.data(), nullptr };
    pid_t speaker = 0;
    if (posix_spawnp(&speaker, kSpeechProgram, &actions, nullptr, arguments, environ) != 0)
        speaker = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[0]);
    return speaker;
}

void WaitAndSpeak(TalkingAlertReference inReference, Clock::time_point inDue)
{
    Service& service = TheService();
    std::unique_lock guard(service.lock);
    // Registration holds the lock until the node is filled in, so the entry is there once this
    // thread gets the lock.
    TalkingAlert& alert = service.alerts.at(inReference);
    // True also when the alert was cancelled before the wait began. A notification wakes the
    // waiting threads together, and each looks at its own flag.
    if (service.cancelled.wait_until(guard, inDue, [&] { return alert.cancelled; }))
        return;
    // Started under the lock, so a cancel either comes first and prevents the speech or finds the
    // process ID to signal.
    const pid_t speaker = alert.speaker = StartSpeaker(alert.text);
    guard.unlock();
    if (speaker == 0)
        return;
    siginfo_t ended {};
    // WNOWAIT leaves the ended process unreaped, so its ID cannot pass to another process while a
    // cancel may still signal it. It is reaped below, once the ID has been cleared.
    while (waitid(P_PID, static_cast<id_t>(speaker), &ended, WEXITED | WNOWAIT) != 0 && errno == EINTR) { }
    guard.lock();
    alert.speaker = 0;
    guard.unlock();
    while (waitpid(speaker, nullptr, 0) < 0 && errno == EINTR) { }
}

}

Boolean TalkingAlertsEnabled(void)
try {
    // Picks up a setting changed outside this process since the last look.
    KyPreferencesSynchronize(kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    return Preference(kTalkingAlertsKey, 0) != 0;
}
PX_CATCH(false)

TalkingAlertReference RegisterTalkingAlertWithProperties(KyDictionaryRef inProperties)
try {
    if (inProperties == nullptr || !TalkingAlertsEnabled())
        return 0;
    std::string text = TextOf(inProperties);
    if (text.empty())
        return 0;
    // A setting of -5 gives 0 seconds, and 100000 gives 86400, one day.
    const auto delay = std::chrono::seconds(
        std::clamp<KyIndex>(Preference(kTalkingAlertsDelayKey, kDefaultDelaySeconds), 0, kLongestDelaySeconds));

    Service& service = TheService();
    const std::lock_guard guard(service.lock);
    // 0 means that no alert was registered, so the counter steps over it when it wraps.
    const TalkingAlertReference reference = ++service.last != 0 ? service.last : ++service.last;
    TalkingAlert& alert = service.alerts[reference];
    alert.text = std::move(text);
    alert.waiter = std::thread(WaitAndSpeak, reference, Clock::now() + delay);
    return reference;
}
PX_CATCH(TalkingAlertReference {})

void CancelTalkingAlert(TalkingAlertReference inAlert)
try {
    Service& service = TheService();
    std::thread waiter;
    {
        const std::lock_guard guard(service.lock);
        const auto found = service.alerts.find(inAlert);
        if (found == service.alerts.end())
            return;
        TalkingAlert& alert = found->second;
        // The first cancel has taken the thread and will join it; a second one returns without
        // waiting.
        if (alert.cancelled)
            return;
        alert.cancelled = true;
        if (alert.speaker != 0)
            kill(alert.speaker, SIGTERM);
        // Moved out so that the join happens without the lock, which the thread needs in order to
        // finish; joining under it would deadlock.
        waiter = std::move(alert.waiter);
    }
    service.cancelled.notify_all();
    waiter.join();
    const std::lock_guard guard(service.lock);
    service.alerts.erase(inAlert);
}
PX_CATCH()
