// The few kinds of view that the editor's own windows are made of.

#include "Editor.h"

namespace {

/// A click in a panel's content brings the panel forward and goes on to the control under it, so that one click on a
/// button of a panel behind the document presses it.
OSStatus TakeContentClick(EventHandlerCallRef, EventRef inEvent, void*)
{
    // Starts as 0, which isn't inContent, so a part that couldn't be read is treated as a click
    // elsewhere.
    WindowPartCode part = 0;
    GetEventParameter(inEvent, kEventParamWindowDefPart, typeWindowDefPartCode, nullptr, sizeof(part), nullptr, &part);
    // Clicks on the title bar and other parts of the frame are left to the standard handler.
    if (part != inContent)
        return eventNotHandledErr;
    const ClickActivationResult answer = kActivateAndHandleClick;
    return SetEventParameter(inEvent, kEventParamClickActivation, typeClickActivationResult, sizeof(answer), &answer);
}

}

// Creates a panel with compositing and the standard handler added to whatever attributes the
// caller asks for. The window isn't shown here, and null comes back if it can't be created.
WindowRef NewPanel(WindowClass inClass, WindowAttributes inAttributes, const Rect& inBounds)
{
    WindowRef window = nullptr;
    CreateNewWindow(
        inClass, inAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute, &inBounds, &window);
    if (window == nullptr)
        return nullptr;
    SetThemeWindowBackground(window, kThemeBrushDialogBackgroundActive, false);
    static const EventTypeSpec kClickActivation[] = { { kEventClassWindow, kEventWindowGetClickActivation } };
    InstallEventHandler(GetWindowEventTarget(window), TakeContentClick, 1, kClickActivation, nullptr, nullptr);
    return window;
}

// Puts a new view into the window's content and returns it. Null goes straight through, so the Add
// functions below can pass on a failed creation without a test of their own.
PxViewRef AddToContent(WindowRef inWindow, PxViewRef inView)
{
    if (inView == nullptr)
        return nullptr;
    PxViewRef content = nullptr;
    // The content view is looked up under the root, so that the bounds count from the content and
    // not from the window's frame.
    PxViewFindByID(PxViewGetRoot(inWindow), kPxViewWindowContentID, &content);
    PxViewAddSubview(content, inView);
    PxViewSetVisible(inView, true);
    return inView;
}

PxViewRef AddLabel(WindowRef inWindow, const Rect& inBounds, const std::string& inText)
{
    PxViewRef label = nullptr;
    CreateStaticTextControl(inWindow, &inBounds, Text(inText).Get(), nullptr, &label);
    return AddToContent(inWindow, label);
}

PxViewRef AddField(WindowRef inWindow, const Rect& inBounds, const std::string& inText)
{
    PxViewRef field = nullptr;
    // The false says that this isn't a password field.
    CreateEditUnicodeTextControl(inWindow, &inBounds, Text(inText).Get(), false, nullptr, &field);
    return AddToContent(inWindow, field);
}

PxViewRef AddButton(WindowRef inWindow, const Rect& inBounds, KyStringRef inTitle, UInt32 inCommand)
{
    PxViewRef button = nullptr;
    CreatePushButtonControl(inWindow, &inBounds, inTitle, &button);
    // Tested here because the command is set before AddToContent, which is where a null view is
    // otherwise caught.
    if (button != nullptr)
        SetControlCommandID(button, inCommand);
    return AddToContent(inWindow, button);
}

// The control hands out a string that the caller must release, so it is converted first and
// released after. If the call supplies none, text stays null and the release is skipped.
std::string FieldText(PxViewRef inField)
{
    KyStringRef text = nullptr;
    GetControlData(inField, kControlNoPart, kControlEditTextKyStringTag, sizeof(text), &text, nullptr);
    std::string result = Utf8(text);
    if (text != nullptr)
        KyRelease(text);
    return result;
}

void SetFieldText(PxViewRef inField, const std::string& inText)
{
    // A named Text keeps the string alive until SetControlData has taken it; from a temporary, the
    // reference would outlast its string.
    const Text text(inText);
    const KyStringRef string = text.Get();
    SetControlData(inField, kControlNoPart, kControlEditTextKyStringTag, sizeof(string), &string);
    // With everything selected, the next typing replaces the text that was just set.
    SelectAllOfField(inField);
}

// Asks for the number of characters and selects from 0 up to it: a field holding "Ada" gets the
// range 0 to 3, and an empty one gets 0 to 0.
void SelectAllOfField(PxViewRef inField)
{
    UInt32 length = 0;
    GetControlData(inField, kControlNoPart, kControlEditTextCharCountTag, sizeof(length), &length, nullptr);
    const ControlEditTextSelectionRec all { 0, SInt16(length) };
    SetControlData(inField, kControlNoPart, kControlEditTextSelectionTag, sizeof(all), &all);
}

UInt32 CommandOf(EventRef inEvent)
{
    // Zeroed first, so an event without a command gives the ID 0.
    PxCommand command {};
    GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
    return command.commandID;
}

// Digs the raw key event out of a text input event, then reads the character and the modifiers
// from it. The order matters, as both reads need the key event. When the result is false the
// outputs aren't to be used: the character may be set while the modifiers are not.
bool TypedKeyOf(EventRef inEvent, UInt32* outCharacter, UInt32* outModifiers)
{
    EventRef key = nullptr;
    return GetEventParameter(
               inEvent, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr, sizeof(key), nullptr, &key)
        == noErr
        && GetKeyboardEventKeyChar(key, outCharacter) == noErr
        && GetEventParameter(
               key, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(*outModifiers), nullptr, outModifiers)
        == noErr;
}
