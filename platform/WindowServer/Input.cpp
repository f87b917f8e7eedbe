// The mouse and the keyboard.

#include "WindowServer/Input.h"

#include "Support/Numeric.h"
#include "WindowServer/Server.h"

#include <Platform/EventStatus.h>

#include <cmath>

namespace WindowServer {

namespace {

// Turns changes of the pointer, buttons, wheel and keys into event records and posts them to
// connections. The stored state is updated first, because MakeRecord and its helpers read
// position, buttons and modifiers from it. Mouse records get their window from TargetOf, which
// honours a capture, and DeliverMouse and Deliver then settle who receives them. A press lasts
// from Press through MoveMouse to Release, which share the pressed window, the drag and the mark
// that the launcher has the press. Keys pass through SetKey, where registered hot keys come before
// the focused window.
constexpr float kDoubleClickDistance = 5;
constexpr int kPixelsPerLine = 10;
constexpr int kFixedOne = 1 << 16;
constexpr UInt8 kFullPressure = 255;
constexpr UInt32 kKeyboardType = 198;
constexpr DwSEventMask kKeyMask = DwSEventMaskBit(kDwSEventKeyDown) | DwSEventMaskBit(kDwSEventKeyUp);

struct ButtonTypes {
    DwSEventType down;
    DwSEventType up;
    DwSEventType dragged;
};

ButtonTypes TypesOfButton(UInt32 inButton)
{
    constexpr ButtonTypes kTypes[] = {
        { kDwSEventLeftMouseDown, kDwSEventLeftMouseUp, kDwSEventLeftMouseDragged },
        { kDwSEventRightMouseDown, kDwSEventRightMouseUp, kDwSEventRightMouseDragged },
        { kDwSEventOtherMouseDown, kDwSEventOtherMouseUp, kDwSEventOtherMouseDragged },
    };
    // Every button from the third on shares the last row: button 4 is capped to index 2.
    return kTypes[std::min<size_t>(inButton, std::size(kTypes) - 1)];
}

bool IsModifierKey(UInt16 inKeyCode)
{
    return std::ranges::any_of(kModifierKeys,
        [&](const ModifierKeys& inKeys) { return inKeyCode == inKeys.left || inKeyCode == inKeys.right; });
}

bool IsKeypadKey(UInt16 inKeyCode)
{
    // A plain range, so every key code between the two counts as a keypad key.
    return inKeyCode >= kVirtualKeyKeypadDecimal && inKeyCode <= kVirtualKeyKeypad9;
}

double DoubleClickTime()
{
    const Owned<HxEventHandle, HxCloseEventStatus> status(HxOpenEventStatus());
    return HxClickTime(status);
}

// Clamping comes before narrowing, so 40000 becomes 32767 and does not wrap to a negative number.
SInt16 Saturated(int inValue)
{
    return SInt16(std::clamp<int>(inValue, INT16_MIN, INT16_MAX));
}

}

DwSEventRecord Input::MakeRecord(DwSEventType inType, const Window* inWindow) const
{
    DwSEventRecord record {};
    record.major = kDwSEventRecordVersion;
    record.length = sizeof record;
    record.type = inType;
    record.location = fPointer;
    // Without a window, the window location is the place on the screen.
    record.windowLocation = inWindow ? inWindow->Look().FromScreen(fPointer) : fPointer;
    record.time = UInt64(Now() * kNanosecondsPerSecond);
    record.flags = Modifiers();
    record.window = inWindow ? inWindow->ID() : kDwSNullWindowID;
    // Only a default: ReportHotKeys puts in the key's own connection, and Deliver clears it when
    // the client is not to have the event.
    record.connection = kMainConnection;
    return record;
}

// Posts straight to the client and past Deliver, so background masks do not apply and the times of
// last input stay as they are.
void Input::PostCompound(DwSEventType inType, SInt16 inSubtype, const Window* inWindow)
{
    DwSEventRecord record = MakeRecord(inType, inWindow);
    record.data.compound.subtype = inSubtype;
    fServer.Client().Post(record);
}

void Input::Deliver(DwSEventRecord inRecord, bool inIsForClient)
{
    // The time counts as input even if no connection takes the event.
    fLastInputTimes[inRecord.type] = Now();
    // Without its connection the record can reach a client only through that client's background
    // mask.
    if (!inIsForClient)
        inRecord.connection = kDwSNullConnectionID;
    // While any connection wants secure input, key presses and releases go only to the connection
    // they are meant for. Changes of modifiers are not in the mask and still reach background
    // listeners.
    const bool isSecret = MaskHas(kKeyMask, inRecord.type) && IsSecure();
    for (auto& [id, connection] : fServer.connections) {
        if (id == inRecord.connection || (!isSecret && MaskHas(connection.backgroundMask, inRecord.type)))
            connection.Post(inRecord);
    }
}

void Input::DeliverMouse(const DwSEventRecord& inRecord)
{
    const Window* window = fServer.windows.Find(inRecord.window);
    // Moves depend on whether the process is in front; other events over a window depend on that
    // window's own event mask.
    if (window == nullptr || inRecord.type == kDwSEventMouseMoved)
        Deliver(inRecord, fServer.process.IsFront());
    else
        Deliver(inRecord, MaskHas(window->options.eventMask, inRecord.type));
}

DwSWindowID Input::WindowUnderPointer()
{
    const Window* window = fServer.windows.At(fPointer);
    return window ? window->ID() : kDwSNullWindowID;
}

// Changes the state of the capture, so it must be called once for each event.
Window* Input::TargetOf(DwSEventType inType, DwSWindowID inUsual)
{
    // Judged before the state is updated, so the event that ends a capture still goes to the
    // captor. With a start on button down and an end on button up, the down, the drags and the up
    // are all captured, and the next move is not.
    const bool isCaptured = capture.isActive || MaskHas(capture.mask | capture.startMask, inType);
    capture.isActive = (capture.isActive || MaskHas(capture.startMask, inType)) && !MaskHas(capture.endMask, inType);
    Window* captor = isCaptured ? fServer.windows.Find(capture.window) : nullptr;
    // If the captor no longer exists, the event goes where it usually would.
    return captor ? captor : fServer.windows.Find(inUsual);
}

DwSEventRecord Input::MakeMouseRecord(DwSEventType inType, UInt32 inButton, DwSWindowID inUsualWindow)
{
    DwSEventRecord record = MakeRecord(inType, TargetOf(inType, inUsualWindow));
    DwSMouseData& mouse = record.data.mouse;
    mouse.eventNum = fEventNumber;
    mouse.click = inType == kDwSEventMouseMoved ? 0 : fLastClick.count;
    // Release clears its button before it makes the record, so the last button's up event has no
    // pressure, while one released with others still held has full pressure.
    mouse.pressure = fButtons.any() ? kFullPressure : 0;
    mouse.buttonNumber = SInt8(inButton);
    // The window really under the pointer, even when a capture sends the event elsewhere; Press
    // compares the two.
    mouse.windowUnderMousePointer = WindowUnderPointer();
    return record;
}

void Input::MoveMouse(DwPoint inWhere)
{
    // Stored before anything else, as the drag, the records and the tracking below all read the
    // new position.
    const DwPoint from = std::exchange(fPointer, inWhere);
    if (from.x == inWhere.x && from.y == inWhere.y)
        return;
    if (std::exchange(fServer.cursor.isObscured, false))
        fServer.RefreshHost();
    fServer.launcher.PointerMoved();
    // A press that began in the launcher keeps its moves from the windows until all buttons are
    // up.
    if (fIsPressInLauncher)
        return;
    // The window moves before the record is made, so the record's window location fits the
    // window's new place.
    ContinueDrag();

    UInt32 button = 0;
    // With several buttons held, the lowest one names the drag; with none, the number stays 0.
    while (fButtons.any() && !fButtons[button])
        ++button;
    const DwSWindowID focus = fServer.windows.focus;
    // Drags stay with the window that was pressed, wherever the pointer goes. Plain moves go to
    // the focused window, or to the one under the pointer if there is no such window.
    DwSEventRecord record = fButtons.any()
        ? MakeMouseRecord(TypesOfButton(button).dragged, button, fPressedWindow)
        : MakeMouseRecord(kDwSEventMouseMoved, button, fServer.windows.Find(focus) ? focus : WindowUnderPointer());
    record.data.mouse.deltaX = Saturated(ToPixel(inWhere.x - from.x));
    record.data.mouse.deltaY = Saturated(ToPixel(inWhere.y - from.y));
    DeliverMouse(record);
    UpdateTracking();
}

void Input::SetButton(UInt32 inButton, bool inDown, int inClickCount)
{
    // Repeating a button's present state does nothing, so each Release follows a Press of the same
    // button.
    if (inButton >= kButtonCount || fButtons[inButton] == inDown)
        return;
    if (inDown)
        Press(inButton, inClickCount);
    else
        Release(inButton);
}

int Input::CountClick(UInt32 inButton) const
{
    // Each axis is tested alone, so a click 5 across and 5 down still follows. The distance is
    // from the last click and not the first of the series, and the click time is fetched only when
    // the rest fits.
    const bool follows = fLastClick.count > 0 && fLastClick.button == inButton
        && std::abs(fPointer.x - fLastClick.where.x) <= kDoubleClickDistance
        && std::abs(fPointer.y - fLastClick.where.y) <= kDoubleClickDistance
        && Now() - fLastClick.time <= DoubleClickTime();
    return follows ? fLastClick.count + 1 : 1;
}

bool Input::ActivateForClick(const Window* inWindow)
{
    if (inWindow == nullptr || fServer.process.IsFront() || inWindow->options.avoidsActivation
        || inWindow->options.preventsActivation)
        return false;
    // With deferred activation the process stays where it is, but the click is still reported as
    // an activating one.
    if (!inWindow->options.defersActivation)
        fServer.process.BringToFront(inWindow);
    return true;
}

void Input::Press(UInt32 inButton, int inClickCount)
{
    // Only the first button down decides whether the launcher has the press; later buttons go the
    // same way. An open launcher menu takes a press anywhere, while a capture mask or a window
    // under the pointer keeps the launcher's own area from taking it.
    if (fButtons.none())
        fIsPressInLauncher = fServer.launcher.HasMenu()
            || (capture.mask == 0 && WindowUnderPointer() == kDwSNullWindowID && fServer.launcher.Contains(fPointer));
    fButtons.set(inButton);
    if (fIsPressInLauncher)
        return;

    // A count from the caller wins over our own. CountClick still sees the previous click, as the
    // new value is complete before it is assigned.
    fLastClick = { inButton, fPointer, Now(), inClickCount > 0 ? inClickCount : CountClick(inButton) };
    ++fEventNumber;
    DwSEventRecord record = MakeMouseRecord(TypesOfButton(inButton).down, inButton, WindowUnderPointer());
    // Taken from the record, since a capture may have chosen another window than the one under the
    // pointer.
    fPressedWindow = record.window;

    const Window* window = fServer.windows.Find(fPressedWindow);
    SetBits(record.flags, kDwSFlagActivatingClick, ActivateForClick(window));
    // A captor that is not itself under the pointer must not start to move.
    if (window != nullptr && inButton == 0 && fPressedWindow == record.data.mouse.windowUnderMousePointer)
        BeginDrag(*window);
    DeliverMouse(record);
}

void Input::Release(UInt32 inButton)
{
    fButtons.reset(inButton);
    if (fIsPressInLauncher) {
        // The launcher gets its click only when the last button is up, so pressing two buttons
        // makes one click.
        fIsPressInLauncher = fButtons.any();
        if (!fIsPressInLauncher)
            fServer.launcher.Click(fPointer, inButton != 0 || (Modifiers() & kDwSFlagControl) != 0);
        return;
    }
    // Ends the drag first, so the client hears that the move is complete before the button goes
    // up.
    if (inButton == 0)
        EndDrag();
    DeliverMouse(MakeMouseRecord(TypesOfButton(inButton).up, inButton, fPressedWindow));
}

void Input::BeginDrag(const Window& inWindow)
{
    const DwPoint local = inWindow.Look().FromScreen(fPointer);
    // With Command held, a press in the excluded area is left to the client and starts no drag.
    const bool isExcluded = (Modifiers() & kDwSFlagCommand) != 0 && inWindow.options.commandExclusion.Contains(local);
    if (inWindow.HasTag(kDwSTagServerDrags) && inWindow.options.dragRegion.Contains(local) && !isExcluded)
        fDrag = WindowDrag { inWindow.ID(), fPointer, inWindow.Bounds() };
}

void Input::ContinueDrag()
{
    // The window may have closed or been ordered out since the press.
    Window* window = fDrag ? fServer.windows.Find(fDrag->window) : nullptr;
    if (window == nullptr || !window->IsOrderedIn())
        return;
    // Announced once, at the first movement; a press without movement posts nothing about moving.
    if (!std::exchange(fDrag->hasMoved, true))
        PostCompound(kDwSEventKitDefined, kDwSKitWindowWillMove, window);

    // The point that was grabbed stays on the screen, and the top edge below the menu bar, so that it can be grabbed
    // again.
    const PixelBox screen = fServer.screen.Bounds();
    const PixelBox& start = fDrag->startBounds;
    // Reckoned from the start of the drag and not from the last step, so rounding does not build
    // up. With a left edge of 100, grabbed at 150 and now at 180, the window goes to 130.
    const int left = start.left + ToPixel(std::clamp<float>(fPointer.x, 0, screen.right - 1) - fDrag->start.x);
    const int top = start.top + ToPixel(std::clamp<float>(fPointer.y, 0, screen.bottom - 1) - fDrag->start.y);
    // A window that started higher than the menu bar's lower edge may return to its own height.
    // With a bar of 22, one that started at 100 stops at 22, and one that started at 10 stops at
    // 10.
    fServer.windows.MoveWithGroup(*window, left, std::max(top, std::min(start.top, fServer.windows.MenuBarHeight())));
    for (const Window* member : fServer.windows.MovementGroupOf(*window))
        PostCompound(kDwSEventKitDefined, kDwSKitWindowMoved, member);
}

void Input::EndDrag()
{
    const auto drag = std::exchange(fDrag, std::nullopt);
    if (const Window* window = drag && drag->hasMoved ? fServer.windows.Find(drag->window) : nullptr)
        PostCompound(kDwSEventKitDefined, kDwSKitWindowMoveCompleted, window);
}

void Input::Scroll(int inUp, int inLeft, bool inIsContinuous)
{
    // Continuous amounts are in pixels, the others in lines.
    const int unit = inIsContinuous ? kPixelsPerLine : 1;
    const auto fill = [&](int inAmount, SInt16& outLines, SInt32& outFixed, SInt32& outPixels) {
        // A continuous 25 gives 2 lines, 163840 in fixed point, which is 2.5, and 25 pixels; 3
        // lines give 3, 196608 and 30. Limiting the amount to 16 bits first keeps the fixed-point
        // product within 32 bits.
        const SInt16 amount = Saturated(inAmount);
        outLines = SInt16(amount / unit);
        outFixed = amount * kFixedOne / unit;
        outPixels = amount * kPixelsPerLine / unit;
    };
    DwSEventRecord record = MakeRecord(kDwSEventScrollWheel, TargetOf(kDwSEventScrollWheel, WindowUnderPointer()));
    DwSScrollWheelData& wheel = record.data.scrollWheel;
    fill(inUp, wheel.deltaAxis1, wheel.fixedDeltaAxis1, wheel.pointDeltaAxis1);
    fill(inLeft, wheel.deltaAxis2, wheel.fixedDeltaAxis2, wheel.pointDeltaAxis2);
    SetBits(wheel.reserved1, kDwSScrollIsContinuous, inIsContinuous);
    DeliverMouse(record);
}

void Input::UpdateTracking()
{
    std::optional<DwSWindowID> under;
    // Exits go first, so that a client never sees the pointer in two places.
    for (const bool entering : { false, true }) {
        for (auto& [id, window] : fServer.windows.All()) {
            for (TrackingArea& area : window.trackingAreas) {
                if (!area.isEnabled || area.isInside == entering)
                    continue;
                // Looked up at most once, and only if some area needs it.
                if (!under)
                    under = WindowUnderPointer();
                // An area holds the pointer only if its window is the one under it, so an area
                // covered by another window counts as left.
                if ((id == under && area.shape.Contains(window.Look().FromScreen(fPointer))) != entering)
                    continue;
                area.isInside = entering;
                DwSEventRecord record = MakeRecord(entering ? kDwSEventMouseEntered : kDwSEventMouseExited, &window);
                record.data.tracking = {
                    .eventNum = fEventNumber, .userData = area.ownerType, .trackingNum = area.identifier
                };
                fServer.Client().Post(record);
            }
        }
    }
}

DwSEventFlags Input::Modifiers() const
{
    DwSEventFlags flags = 0;
    // Worked out from the keys that are down, so a flag stays set until both its left and right
    // keys are up.
    for (const ModifierKeys& keys : kModifierKeys)
        SetBits(flags, keys.flag, fKeys[keys.left] || fKeys[keys.right]);
    return flags;
}

void Input::SetKey(UInt16 inKeyCode, bool inDown, UInt16 inCharacter)
{
    const bool wasDown = fKeys[inKeyCode];
    const bool isModifier = IsModifierKey(inKeyCode);
    // A second down of an ordinary key is a repeat and goes on. A repeated modifier, or an up for
    // a key that is not down, is dropped.
    if (wasDown == inDown && (isModifier || !inDown))
        return;
    // Stored before the records are made, so a change of modifiers already carries the new flags.
    fKeys[inKeyCode] = inDown;

    // Only the first down looks for hot keys. If one takes it, the repeats and the final up are
    // swallowed below, and the focused window sees none of them.
    if (inDown && !wasDown && !isModifier)
        fHotKeysDown[inKeyCode] = ReportHotKeys(inKeyCode, true);
    if (fHotKeysDown[inKeyCode]) {
        fHotKeysDown[inKeyCode] = inDown;
        if (!inDown)
            ReportHotKeys(inKeyCode, false);
        return;
    }

    const DwSEventType type = isModifier ? kDwSEventFlagsChanged : inDown ? kDwSEventKeyDown : kDwSEventKeyUp;
    DwSEventRecord record = MakeRecord(type, fServer.windows.Find(fServer.windows.focus));
    SetBits(record.flags, kDwSFlagNumericPad, IsKeypadKey(inKeyCode));
    record.data.key = {
        .repeat = wasDown && inDown, .charCode = inCharacter, .keyCode = inKeyCode, .keyboardType = kKeyboardType
    };
    Deliver(record, fServer.process.HasKeyFocus());
}

bool Input::ReportHotKeys(UInt16 inKeyCode, bool inDown)
{
    bool isTaken = false;
    for (HotKey& key : fServer.hotKeys.registered) {
        // A press needs exactly the registered modifiers. A release goes by the key being down, so
        // letting go of Command first still reports it.
        if (key.keyCode != inKeyCode || !(inDown ? key.modifiers == (Modifiers() & kHotKeyModifiers) : key.isDown))
            continue;
        key.isDown = inDown;
        isTaken = true;
        DwSEventRecord record = MakeRecord(kDwSEventSystemDefined);
        record.connection = key.connection;
        record.data.compound.subtype = inDown ? kDwSSystemHotKeyPressed : kDwSSystemHotKeyReleased;
        record.data.compound.value = key.identifier;
        fServer.FindConnection(key.connection)->Post(record);
    }
    return isTaken;
}

void Input::SetModifiers(DwSEventFlags inModifiers)
{
    for (const ModifierKeys& keys : kModifierKeys) {
        if ((inModifiers & keys.flag) == 0) {
            SetKey(keys.left, false);
            SetKey(keys.right, false);
        } else if ((Modifiers() & keys.flag) == 0) {
            // A flag does not tell which side is held, so the left key stands for it, unless one
            // of the two is down already.
            SetKey(keys.left, true);
        }
    }
}

void Input::ReleaseAllKeys()
{
    // Goes through SetKey, so clients get their key-up events and held hot keys are reported as
    // released.
    for (UInt16 keyCode = 0; keyCode < kVirtualKeyCount; ++keyCode)
        SetKey(keyCode, false);
}

double Input::SecondsSinceLast(DwSEventType inType) const
{
    // A type outside the table asks for the latest input of any type.
    const double last = inType < fLastInputTimes.size() ? fLastInputTimes[inType] : std::ranges::max(fLastInputTimes);
    // With no input since launch, the time is counted from the launch.
    return Now() - std::max(last, fServer.process.LaunchTime());
}

bool Input::IsSecure() const
{
    return std::ranges::any_of(
        fServer.connections, [](const auto& inEntry) { return inEntry.second.wantsSecureInput; });
}

}
