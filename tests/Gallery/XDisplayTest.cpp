// The gallery program on a virtual X server of the test's own, driven by xdotool as a person would drive it.
// The gallery in this process, on the in-memory screen, says where things are; what the X server shows says what
// each action did. Without Xvfb and xdotool the test is skipped.

#include "Gallery/GalleryFixture.h"
#include "Support/TestFolder.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 800;
constexpr auto kTimeLimit = std::chrono::seconds(30);
constexpr auto kPollingTime = std::chrono::milliseconds(20);

/// The pointers that exec takes, to strings that outlive them.
std::vector<char*> Pointers(const std::vector<std::string>& inStrings)
{
    std::vector<char*> pointers;
    for (const std::string& string : inStrings)
        pointers.push_back(const_cast<char*>(string.c_str()));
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
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(nowhere, STDERR_FILENO);
        execvpe(arguments[0], arguments.data(), environment.data());
        _exit(EXIT_FAILURE);
    }
    close(nowhere);
    return child;
}

/// Polls another process's work, in real time.
bool Eventually(const std::function<bool()>& inCondition)
{
    for (const auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < kTimeLimit;
         std::this_thread::sleep_for(kPollingTime)) {
        if (inCondition())
            return true;
    }
    return false;
}

/// A rectangle moved by so many pixels.
Rect Offset(Rect inRect, int inAcross, int inDown)
{
    return { SInt16(inRect.top + inDown), SInt16(inRect.left + inAcross), SInt16(inRect.bottom + inDown),
        SInt16(inRect.right + inAcross) };
}

std::string At(DwPoint inPoint)
{
    return std::to_string(int(inPoint.x)) + " " + std::to_string(int(inPoint.y));
}

class XDisplayTest : public GalleryTest {
protected:
    void SetUp() override
    {
        if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
            GTEST_SKIP() << "Xvfb and xdotool are needed";
        StartXServer();
        if (!HasFatalFailure())
            StartGallery();
    }

    void TearDown() override
    {
        for (const pid_t child : { fGalleryProcess, fXServer }) {
            if (child > 0 && waitpid(child, nullptr, WNOHANG) == 0) {
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
            }
        }
    }

    void StartXServer()
    {
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        fXServer = Spawn({ "Xvfb", "-displayfd", std::to_string(channel[1]), "-screen", "0", screen, "-nocursor",
                             "-fbdir", TestFolder() },
            Environment({}, {}));
        close(channel[1]);
        fDisplay = ":";
        for (char digit; read(channel[0], &digit, 1) == 1 && digit != '\n';)
            fDisplay += digit;
        close(channel[0]);
        ASSERT_GT(fDisplay.size(), 1u) << "the X server did not start";
    }

    /// The gallery gets folders of its own, so that it and this process do not share a session.
    void StartGallery()
    {
        const std::filesystem::path home = std::filesystem::path(TestFolder()) / "gallery";
        for (const char* folder : { "run", "config", "data" })
            std::filesystem::create_directories(home / folder);
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        // The font library keeps its configuration behind offsets, which the leak checker cannot follow.
        std::ofstream(home / "leaks") << "leak:libfontconfig.so\n";
        fGalleryProcess = Spawn({ GALLERY_PATH },
            Environment(
                {
                    { "DISPLAY", fDisplay },
                    { "XDG_RUNTIME_DIR", home / "run" },
                    { "XDG_CONFIG_HOME", home / "config" },
                    { "XDG_DATA_HOME", home / "data" },
                    { "LSAN_OPTIONS", "suppressions=" + (home / "leaks").string() },
                },
                { "PLEXA_DISPLAY" }));
    }

    /// Runs xdotool on the test's display.
    void Do(const std::string& inCommands) const
    {
        const std::string command = "DISPLAY=" + fDisplay + " xdotool " + inCommands;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    /// What the X server shows: the end of its frame buffer's file.
    static std::vector<UInt32> XPixels(const Rect& inArea)
    {
        std::vector<UInt32> screen(kScreenWidth * kScreenHeight);
        const std::streamoff size = screen.size() * sizeof(UInt32);
        std::ifstream(TestFolder() + "/Xvfb_screen0", std::ios::binary)
            .seekg(-size, std::ios::end)
            .read(reinterpret_cast<char*>(screen.data()), size);
        std::vector<UInt32> pixels;
        for (int y = inArea.top; y < inArea.bottom; ++y) {
            for (int x = inArea.left; x < inArea.right; ++x)
                pixels.push_back(screen[y * kScreenWidth + x] | 0xFF000000);
        }
        return pixels;
    }

    /// An empty area would show anything.
    bool XShows(const Rect& inArea, const std::vector<UInt32>& inPixels) const
    {
        return !EmptyRect(&inArea) && Eventually([&] { return XPixels(inArea) == inPixels; });
    }

    bool XChanges(const Rect& inArea, const std::vector<UInt32>& inPixels) const
    {
        return !EmptyRect(&inArea) && Eventually([&] { return XPixels(inArea) != inPixels; });
    }

    static Rect GlobalBounds(PxViewRef inView)
    {
        PxRect bounds {};
        PxViewGetBounds(inView, &bounds);
        PxPoint corners[] = { bounds.origin, { DwRectGetMaxX(bounds), DwRectGetMaxY(bounds) } };
        for (PxPoint& corner : corners)
            PxPointConvert(&corner, kPxSpaceView, inView, kPxSpacePixel, nullptr);
        return { SInt16(corners[0].y), SInt16(corners[0].x), SInt16(corners[1].y), SInt16(corners[1].x) };
    }

    static Rect WindowPart(WindowRef inWindow, WindowRegionCode inPart)
    {
        Rect bounds {};
        GetWindowBounds(inWindow, inPart, &bounds);
        return bounds;
    }

    /// Where a menu's title is in the bar, and where one of its items is while it is open.
    std::pair<DwPoint, DwPoint> MenuItemSpots(UInt32 inCommand)
    {
        MenuRef menu = nullptr;
        MenuItemIndex item = 0;
        GetIndMenuItemWithCommandID(nullptr, inCommand, 1, &menu, &item);
        Rect title {};
        GetMenuTitleRect(GetMenuID(menu), &title);
        return { Middle(title), ItemSpot(menu, item, { Middle(title) }) };
    }

    std::string fDisplay;
    pid_t fXServer = -1;
    pid_t fGalleryProcess = -1;
};

TEST_F(XDisplayTest, ClickChooseDragResizeAndQuit)
{
    const WindowRef main = fGallery.MainWindow();
    const Rect paletteButton = GlobalBounds(fGallery.View(kPaletteButtonView));
    ASSERT_TRUE(XShows(paletteButton, Desk::Pixels(paletteButton))) << "the gallery did not come up";

    const Rect content = WindowPart(main, kWindowContentRgn);
    const Rect paletteArea { content.top, SInt16(content.right + 20), content.bottom, kScreenWidth };
    const std::vector<UInt32> noPalette = XPixels(paletteArea);
    Do("mousemove " + At(Middle(paletteButton)) + " click 1");
    EXPECT_TRUE(XChanges(paletteArea, noPalette)) << "the palette did not open";

    // The pages lie inside the tabs view, below its row of tabs.
    constexpr SInt16 kTabRowHeight = 30, kInset = 10;
    const Rect tabs = GlobalBounds(fGallery.View(kPageChooserView));
    const Rect pageArea { SInt16(tabs.top + kTabRowHeight), SInt16(tabs.left + kInset), SInt16(tabs.bottom - kInset),
        SInt16(tabs.right - kInset) };
    const std::vector<UInt32> firstPage = XPixels(pageArea);
    const auto [title, item] = MenuItemSpots(kShowPage + 2);
    Do("mousemove " + At(title) + " mousedown 1 sleep 0.3 mousemove " + At(item) + " sleep 0.3 mouseup 1");
    fGallery.Perform(kShowPage + 2);
    fDesk.Run();
    EXPECT_TRUE(XChanges(pageArea, firstPage)) << "the menu's command did not act";
    EXPECT_TRUE(XShows(pageArea, Desk::Pixels(pageArea))) << "the second page is not shown";

    constexpr int kAcross = 60, kDown = 40;
    const std::vector<UInt32> button = XPixels(paletteButton);
    const DwPoint bar = Middle(WindowPart(main, kWindowTitleBarRgn));
    Do("mousemove " + At(bar) + " mousedown 1 mousemove " + At({ bar.x + kAcross / 2, bar.y + kDown / 2 })
        + " mousemove " + At({ bar.x + kAcross, bar.y + kDown }) + " mouseup 1");
    EXPECT_TRUE(XShows(Offset(paletteButton, kAcross, kDown), button)) << "the window did not move";

    constexpr int kWider = 80, kTaller = 30;
    const Rect quitButton = Offset(GlobalBounds(fGallery.View(kQuitButtonView)), kAcross, kDown);
    const std::vector<UInt32> quit = XPixels(quitButton);
    const DwPoint corner { content.right + kAcross - 5.0f, content.bottom + kDown - 5.0f };
    Do("mousemove " + At(corner) + " mousedown 1 mousemove " + At({ corner.x + kWider / 2, corner.y + kTaller / 2 })
        + " mousemove " + At({ corner.x + kWider, corner.y + kTaller }) + " mouseup 1");
    EXPECT_TRUE(XShows(Offset(quitButton, kWider, kTaller), quit)) << "the window did not grow";
    EXPECT_TRUE(XShows(Offset(paletteButton, kAcross, kDown + kTaller), button)) << "the views did not follow";

    Do("key ctrl+q");
    int status = -1;
    const bool ended = Eventually([&] { return waitpid(fGalleryProcess, &status, WNOHANG) == fGalleryProcess; });
    ASSERT_TRUE(ended) << "the gallery did not quit";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS) << "status " << status;
}

}
