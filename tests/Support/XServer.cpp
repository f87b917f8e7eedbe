// The test's own X server: Xvfb writes its screen into a file in the test's folder, which the test reads.

#include "Support/XServer.h"

#include "Support/LeakChecker.h"
#include "Support/TestFolder.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A sanitized program runs several times slower, and more so on a busy machine: it is given longer to get there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr auto kTimeLimit = std::chrono::seconds(90);
#else
constexpr auto kTimeLimit = std::chrono::seconds(30);
#endif
constexpr auto kPollingTime = std::chrono::milliseconds(20);
// The top byte of a pixel in the 24-bit screen carries no colour. Pixels fills it in, so
// 0x00123456 becomes 0xFF123456 and compares equal to an opaque pixel.
constexpr UInt32 kOpaque = 0xFF000000;

/// The pointers that exec takes, to strings that outlive them.
std::vector<char*> Pointers(const std::vector<std::string>& inStrings)
{
    std::vector<char*> pointers;
    for (const std::string& string : inStrings)
        pointers.push_back(const_cast<char*>(string.c_str()));
    // The exec calls find the end of each list by this null.
    pointers.push_back(nullptr);
    return pointers;
}

/// This process's environment with some variables set and others taken away.
std::vector<std::string> Environment(
    const std::vector<std::pair<std::string, std::string>>& inSettings, const std::vector<std::string>& inRemovals)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        // The whole name up to the equals sign is compared, so removing PLEXA_DISPLAY leaves
        // DISPLAY alone. Inherited entries that are to be set anew are dropped here and added
        // below with their new values.
        const std::string_view name = entry.substr(0, entry.find('='));
        const auto isNamed = [&](const auto& inName) { return name == inName; };
        if (std::ranges::none_of(inRemovals, isNamed)
            && std::ranges::none_of(inSettings, [&](const auto& inSetting) { return name == inSetting.first; }))
            environment.emplace_back(entry);
    }
    for (const auto& [name, value] : inSettings)
        environment.push_back(name + "=" + value);
    return environment;
}

/// Runs a program that ends with this process, with its standard error thrown away. Everything is made before the
/// fork, since the child of a process with threads may only exec.
pid_t Spawn(const std::vector<std::string>& inArguments, const std::vector<std::string>& inEnvironment)
{
    const std::vector<char*> arguments = Pointers(inArguments);
    const std::vector<char*> environment = Pointers(inEnvironment);
    // The descriptor closes itself at the exec, but the copy that dup2 makes does not inherit that
    // flag, so the program keeps its standard error on /dev/null.
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = fork();
    if (child == 0) {
        // The request outlasts the exec. Linux sends the signal when the thread that forked ends,
        // so a program started from a short-lived thread would go with that thread.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(nowhere, STDERR_FILENO);
        // The program is looked up on this process's PATH; a PATH in inEnvironment reaches the
        // program but does not change which one is found.
        execvpe(arguments[0], arguments.data(), environment.data());
        // Leaves at once when the exec fails: a plain exit would run the test program's exit
        // handlers and flush its buffers a second time, in the child.
        _exit(EXIT_FAILURE);
    }
    close(nowhere);
    return child;
}

void Kill(pid_t inChild)
{
    // The check for a positive number keeps -1, for a server never started or a failed fork, away
    // from kill, where it would mean every process. The waitpid gives 0 only for a child still
    // running; one already reaped by Ended gives an error and is not signalled, as its number may
    // belong to another process by now.
    if (inChild > 0 && waitpid(inChild, nullptr, WNOHANG) == 0) {
        kill(inChild, SIGKILL);
        waitpid(inChild, nullptr, 0);
    }
}

}

bool XServer::IsAvailable()
{
    return std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") == 0;
}

bool XServer::Eventually(const std::function<bool()>& inCondition)
{
    // The condition is tried at once and then after each pause. The limit is checked only between
    // tries, so a slow condition can run past it.
    for (const auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < kTimeLimit;
         std::this_thread::sleep_for(kPollingTime)) {
        if (inCondition())
            return true;
    }
    return false;
}

XServer::~XServer()
{
    for (const pid_t program : fPrograms)
        Kill(program);
    Kill(fServer);
}

bool XServer::Start()
{
    // The pipe stays open across the exec, because Xvfb writes the number of the display it chose
    // into the end named by -displayfd.
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    fServer = Spawn({ "Xvfb", "-displayfd", std::to_string(channel[1]), "-screen", "0", screen, "-nocursor", "-fbdir",
                        TestFolder() },
        Environment({}, {}));
    // With this copy of the writing end open, the read below would never meet the end of the pipe
    // if Xvfb died without writing, and Start would hang.
    close(channel[1]);
    fDisplay = ":";
    // "99" and a newline give ":99". If the pipe ends with nothing written, only the colon is left
    // and Start returns false.
    for (char digit; read(channel[0], &digit, 1) == 1 && digit != '\n';)
        fDisplay += digit;
    close(channel[0]);
    return fDisplay.size() > 1;
}

pid_t XServer::Launch(const std::string& inName, const std::vector<std::string>& inArguments,
    const std::vector<std::pair<std::string, std::string>>& inSettings)
{
    const std::filesystem::path home = std::filesystem::path(TestFolder()) / inName;
    for (const char* folder : { "run", "config", "data" })
        std::filesystem::create_directories(home / folder);
    // The XDG rules want the runtime folder open to its owner alone, and programs may refuse one
    // that is not.
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    std::ofstream(home / "leaks") << kLeakSuppressions;
    std::vector<std::pair<std::string, std::string>> settings {
        { "DISPLAY", fDisplay },
        { "XDG_RUNTIME_DIR", home / "run" },
        { "XDG_CONFIG_HOME", home / "config" },
        { "XDG_DATA_HOME", home / "data" },
        { "LSAN_OPTIONS", "suppressions=" + (home / "leaks").string() + ":" + kLeakCheckerOptions },
    };
    settings.insert(settings.end(), inSettings.begin(), inSettings.end());
    // An inherited PLEXA_DISPLAY is taken away, so that it does not reach the program beside the
    // DISPLAY set here.
    const pid_t program = Spawn(inArguments, Environment(settings, { "PLEXA_DISPLAY" }));
    fPrograms.push_back(program);
    return program;
}

bool XServer::Do(const std::string& inCommands) const
{
    // The shell reads the whole line, so the caller must quote whatever the shell would otherwise
    // split or expand.
    const std::string command = "DISPLAY=" + fDisplay + " xdotool " + inCommands;
    return std::system(command.c_str()) == 0;
}

bool XServer::SetKeyboardLayout(const std::string& inLayout) const
{
    const std::string command = "DISPLAY=" + fDisplay + " setxkbmap " + inLayout;
    return std::system(command.c_str()) == 0;
}

bool XServer::Ended(pid_t inProgram, int* outStatus)
{
    // Success also reaps the program, so this works once for each: a second call would poll in
    // vain until the time limit. The status is the raw one, to be read with WIFEXITED and its kin.
    return Eventually([&] { return waitpid(inProgram, outStatus, WNOHANG) == inProgram; });
}

std::vector<UInt32> XServer::Pixels(const Rect& inArea) const
{
    std::vector<UInt32> screen(kScreenWidth * kScreenHeight);
    // 1280 x 800 pixels of 4 bytes are the last 4,096,000 bytes of the file; counting from the end
    // passes over the header, whatever its length.
    const std::streamoff size = screen.size() * sizeof(UInt32);
    std::ifstream(TestFolder() + "/Xvfb_screen0", std::ios::binary)
        .seekg(-size, std::ios::end)
        .read(reinterpret_cast<char*>(screen.data()), size);
    std::vector<UInt32> pixels;
    for (int y = inArea.top; y < inArea.bottom; ++y) {
        // The area must lie within the screen, as the index is not checked: x 10, y 2 is pixel 2 *
        // 1280 + 10 = 2570.
        for (int x = inArea.left; x < inArea.right; ++x)
            pixels.push_back(screen[y * kScreenWidth + x] | kOpaque);
    }
    return pixels;
}

bool XServer::Shows(const Rect& inArea, const std::vector<UInt32>& inPixels) const
{
    return !EmptyRect(&inArea) && Eventually([&] { return Pixels(inArea) == inPixels; });
}

bool XServer::Changes(const Rect& inArea, const std::vector<UInt32>& inPixels) const
{
    // One differing pixel is enough. The pixels must come from an area of the same size, since a
    // list of another length differs at once.
    return !EmptyRect(&inArea) && Eventually([&] { return Pixels(inArea) != inPixels; });
}

std::string XServer::At(DwPoint inPoint)
{
    // Fractions are cut off, not rounded: (10.9, 20.2) gives "10 20".
    return std::to_string(int(inPoint.x)) + " " + std::to_string(int(inPoint.y));
}
