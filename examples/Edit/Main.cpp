// plexa-edit [--screenshot PICTURE] [FILE...]: a small editor of styled Unicode text. Each document has a window of
// its own; the files named are opened (one that does not exist yet is a new document that is saved there), or a
// new document when none is named. The name of a file says its form:
// .rtf and .rtfd rich text, .rozo the engine's own form with every style and picture, .utxt UTF-16, anything else
// plain text in UTF-8.
//
// With --screenshot the editor opens its sample document, writes a picture of the screen and ends.

#include "Editor.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

/// Long enough for any window to finish appearing.
constexpr EventTimerInterval kSettlingTime = 0.6;

void RunFor(EventTimerInterval inSeconds)
{
    EventLoopTimerRef timer = nullptr;
    const auto quit = [](EventLoopTimerRef, void*) { QuitApplicationEventLoop(); };
    InstallEventLoopTimer(GetMainEventLoop(), inSeconds, 0, quit, nullptr, &timer);
    RunApplicationEventLoop();
    RemoveEventLoopTimer(timer);
}

/// Closes the documents one after the other, each asking about its changes, and quits when none is left; a
/// document that stays open ends the quitting.
void CloseAllThenQuit()
{
    if (Document::All().empty()) {
        QuitApplicationEventLoop();
        return;
    }
    Document* document = Document::All().back();
    SelectWindow(document->Window());
    document->Close([](bool inClosed) {
        if (inClosed)
            CloseAllThenQuit();
    });
}

OSStatus Quit(EventHandlerCallRef, EventRef inEvent, void*)
{
    PxCommand command {};
    GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
    if (command.commandID != kPxCommandQuit)
        return eventNotHandledErr;
    CloseAllThenQuit();
    return noErr;
}

int TakePicture(const char* inFile)
{
    Document* document = Document::New();
    if (document == nullptr)
        return EXIT_FAILURE;
    FillWithSample(document->Object());
    RUVClearUndo(document->Object());
    RunFor(kSettlingTime);
    if (DwSWriteScreenToPNG(inFile) == kDwSErrorSuccess)
        return EXIT_SUCCESS;
    std::fprintf(stderr, "plexa-edit: cannot write %s\n", inFile);
    return EXIT_FAILURE;
}

}

int main(int argc, char** argv)
{
    const char* picture = nullptr;
    std::vector<std::string> files;
    for (int index = 1; index < argc; ++index) {
        if (std::string_view(argv[index]) == "--screenshot" && index + 1 < argc)
            picture = argv[++index];
        else if (argv[index][0] == '-') {
            std::fputs("usage: plexa-edit [--screenshot PICTURE] [FILE...]\n", stderr);
            return EXIT_FAILURE;
        } else
            files.emplace_back(argv[index]);
    }
    StartTextEngine();
    InstallMenus();
    if (picture != nullptr)
        return TakePicture(picture);

    static const EventTypeSpec kCommands[] = { { kEventClassCommand, kEventCommandProcess } };
    InstallEventHandler(GetApplicationEventTarget(), Quit, 1, kCommands, nullptr, nullptr);
    for (const std::string& file : files)
        Document::OpenOrCreate(file);
    if (files.empty())
        Document::New();
    return RunApplicationEventLoop() == noErr ? EXIT_SUCCESS : EXIT_FAILURE;
}
