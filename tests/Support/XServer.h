// A virtual X server of the test's own, the programs it shows, and xdotool driving them as a person would.
#pragma once

#include <Plexa/Plexa.h>

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class XServer {
public:
    static constexpr int kScreenWidth = 1280, kScreenHeight = 800;

    /// Whether Xvfb and xdotool are installed.
    static bool IsAvailable();
    /// Polls another process's work, in real time, for up to the time limit.
    static bool Eventually(const std::function<bool()>& inCondition);

    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    /// Ends the server and every program it started that is still running.
    ~XServer();

    /// Starts the server; false when it does not come up.
    bool Start();
    /// Starts a program on the display, with its standard error thrown away. The program gets folders of its own
    /// under the name, so that it and the test do not share a session, and the environment's settings as given.
    pid_t Launch(const std::string& inName, const std::vector<std::string>& inArguments,
        const std::vector<std::pair<std::string, std::string>>& inSettings = {});
    /// The display's name, as DISPLAY takes it.
    const std::string& Display() const { return fDisplay; }
    /// Runs xdotool on the display; false when it fails.
    bool Do(const std::string& inCommands) const;
    /// Gives the server's keyboard a layout as setxkbmap takes it, as "de -option compose:ralt"; false when that fails.
    bool SetKeyboardLayout(const std::string& inLayout) const;
    /// Waits for the program to end; false if it does not within the time limit.
    bool Ended(pid_t inProgram, int* outStatus);

    /// What the server shows in the area: the end of its frame buffer's file.
    std::vector<UInt32> Pixels(const Rect& inArea) const;
    /// Whether the area comes to show these pixels, or other ones; an empty area would show anything.
    bool Shows(const Rect& inArea, const std::vector<UInt32>& inPixels) const;
    bool Changes(const Rect& inArea, const std::vector<UInt32>& inPixels) const;

    /// "X Y" of a point, as xdotool takes it.
    static std::string At(DwPoint inPoint);

private:
    std::string fDisplay;
    pid_t fServer = -1;
    std::vector<pid_t> fPrograms;
};
