// A window with two buttons: one sends a command of our own, the other the standard command to quit.

#include <Plexa/Plexa.h>

// The program builds its window and buttons in main, then waits in the event loop. A click turns
// the button's command ID into a command event, which reaches HandleCommand through the window's
// event target. The window itself is the handler's user data, so no global state is needed.
enum {
    kGreetCommand = 'helo'
};

static OSStatus HandleCommand(EventHandlerCallRef inCall, EventRef inEvent, void* inWindow)
{
    (void)inCall;
    PxCommand command;
    GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, NULL, sizeof(command), NULL, &command);
    // Quit's command can arrive here too; eventNotHandledErr passes it on to the standard
    // handling, which ends the loop.
    if (command.commandID != kGreetCommand)
        return eventNotHandledErr;
    return SetWindowTitleWithKyString(inWindow, KYSTR("Hello, world"));
}

static void AddButton(WindowRef inWindow, SInt16 inLeft, KyStringRef inTitle, UInt32 inCommand)
{
    // Top, left, bottom, right: an inLeft of 150 gives a button from 150 to 250.
    const Rect bounds = { 40, inLeft, 60, inLeft + 100 };
    ControlRef button;
    if (CreatePushButtonControl(inWindow, &bounds, inTitle, &button) == noErr)
        SetControlCommandID(button, inCommand);
}

int main(void)
{
    const Rect bounds = { 200, 200, 300, 480 };
    const WindowAttributes attributes = kWindowCompositingAttribute | kWindowStandardHandlerAttribute;
    WindowRef window;
    if (CreateNewWindow(kDocumentWindowClass, attributes, &bounds, &window) != noErr)
        return 1;
    SetWindowTitleWithKyString(window, KYSTR("Plexa"));
    AddButton(window, 30, KYSTR("Say Hello"), kGreetCommand);
    AddButton(window, 150, KYSTR("Quit"), kPxCommandQuit);

    const EventTypeSpec event = { kEventClassCommand, kEventCommandProcess };
    InstallEventHandler(GetWindowEventTarget(window), HandleCommand, 1, &event, window, NULL);
    ShowWindow(window);
    RunApplicationEventLoop();
    DisposeWindow(window);
    return 0;
}
