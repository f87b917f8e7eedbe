// A service provider that the menu tests start as a program of its own, so that it reads its own main bundle and
// registers its services at its first event. It makes the text it is given louder, and then quits.
//
//     ServiceProvider READY-FD      closes READY-FD once its loop runs; PLEXA_MAIN_BUNDLE names its bundle

#include <Plexa/Plexa.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

/// How long the provider waits for its request, in seconds, before it gives up.
constexpr unsigned kPatience = 60;
constexpr Size kMostText = 32;

OSStatus Perform(EventHandlerCallRef, EventRef inEvent, void*)
{
    ScrapRef scrap = nullptr;
    GetEventParameter(inEvent, kEventParamScrapRef, typeScrapRef, nullptr, sizeof(scrap), nullptr, &scrap);
    char text[kMostText];
    Size size = sizeof(text);
    std::string louder(text, GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, text) == noErr ? size : 0);
    louder += "!";
    ClearScrap(&scrap);
    QuitApplicationEventLoop();
    return PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, static_cast<Size>(louder.size()), louder.data());
}

void CloseReadyPipe(EventLoopTimerRef, void* inPipe)
{
    close(*static_cast<int*>(inPipe));
}

}

int main(int argc, char** argv)
{
    if (argc != 2)
        return EXIT_FAILURE;
    int ready = std::atoi(argv[1]);
    alarm(kPatience);
    const EventTypeSpec perform { kEventClassService, kEventServicePerform };
    InstallEventHandler(GetApplicationEventTarget(), Perform, 1, &perform, nullptr, nullptr);
    InstallEventLoopTimer(GetMainEventLoop(), 0, 0, CloseReadyPipe, &ready, nullptr);
    RunApplicationEventLoop();
    return EXIT_SUCCESS;
}
