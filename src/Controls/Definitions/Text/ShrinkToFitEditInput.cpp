// The shrink-to-fit edit field's input: focus, activation and the key-script rule, its font, clicks, keys as classic
// key messages and as Unicode text input, the edit commands with the scrap, the caret timer, and the answers it gives
// accessibility clients for its display window and its text.

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Definitions/Text/ClassicDefinitionSupport.h"
#include "Controls/Definitions/Text/ShrinkToFitEditField.h"
#include "Controls/Source/DefinitionEvents.h"
#include "Events/EventParameters.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/AXElement.h>
#include <Platform/Clock.h>
#include <Platform/Fonts.h>
#include <Platform/KyArray.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaText.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Application.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/EventLoop.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyScripts.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/PxObject.h>
#include <Plexa/Scrap.h>
#include <Plexa/TextEdit.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/ThemeText.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <cstring>
#include <iterator>
#include <vector>

namespace {

// The value none differs from a missing command: ShortcutCommand answers none for a function or
// command key that has no edit command, and an empty optional for an ordinary key. The classic key
// path swallows the first, while text input hands both on.
enum class EditCommand {
    none,
    cut,
    copy,
    paste,
    clear,
    selectAll
};

constexpr SInt16 kRomanScriptVerb = -17;
constexpr SInt16 kRomanOnlyVerb = -23;
constexpr SInt16 kAllScriptsVerb = -7;

constexpr UInt16 kCommandModifier = 0x0100;
constexpr UInt16 kShiftModifier = 0x0200;
// Function keys share this one character code, so ShortcutCommand has to look at the key code to
// tell them apart.
constexpr SInt16 kFunctionKeyCharacter = 16;
constexpr SInt16 kTabCharacter = 9;
constexpr SInt16 kCutKeyCode = 120;
constexpr SInt16 kCopyKeyCode = 99;
constexpr SInt16 kPasteKeyCode = 118;
constexpr SInt16 kJustificationFlag = 0x40;
constexpr ScrapFlavorType kUnicodeFlavor = 'utxt';
constexpr ScrapFlavorType kTextFlavor = 'TEXT';
/// The most that a paste takes from the scrap, whoever put it there.
constexpr Size kMaxPasteSize = 0x7FFFFFF;
constexpr EventKind kMouseDownKind = 1;
constexpr EventKind kKeyDownKind = 3;
// The parameter value that turns an edit command message into a question. With another value
// HandleEditCommandMessage carries the command out.
constexpr UInt32 kAskedWhetherPossible = 1;
constexpr UInt32 kTicksPerSecond = 60;

// A hilite of 254 or above counts as inactive. A selected field, with hilite 5, is therefore still
// active.
bool IsActiveField(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    return GetControlHilite(inGlobals.control) < kShrinkToFitInactiveHilite;
}

/// The display window's port current and its colour and pen black on white, for the scope.
class [[nodiscard]] FocusColors {
public:
    // The port is switched before the colours are saved, so what is saved and normalized belongs
    // to the display window's port and not to the caller's.
    explicit FocusColors(const ShrinkToFitEditFieldGlobals& inGlobals)
        : fPort(DisplayPort(inGlobals))
    {
        NormalizeColorAndPen();
    }

private:
    // The order of these two members matters. Members are destroyed in reverse, so the colours and
    // pen go back while the display window's port is still current, and the caller's port returns
    // last.
    SavedPort fPort;
    StSaveColorPenState fColors;
};

/// The view and its display window kept alive while a procedure that the field calls may dispose of them: the
/// display window's port stays current until the caller's drawing state is put back.
class [[nodiscard]] RetainedView {
public:
    // Both references are copied out of the record now, because the record may be gone by the time
    // the destructor has to release them.
    explicit RetainedView(const ShrinkToFitEditFieldGlobals& inGlobals)
        : fControl(inGlobals.control)
        , fDisplay(inGlobals.Data().displayWindow)
    {
        KyRetain(reinterpret_cast<KyTypeRef>(fControl));
        KyRetain(reinterpret_cast<KyTypeRef>(fDisplay));
    }
    // A copy would release both objects a second time.
    RetainedView(const RetainedView&) = delete;
    ~RetainedView()
    {
        KyRelease(reinterpret_cast<KyTypeRef>(fDisplay));
        KyRelease(reinterpret_cast<KyTypeRef>(fControl));
    }

    /// The field's globals while it still has its record.
    std::optional<ShrinkToFitEditFieldGlobals> Alive() const
    {
        // Retaining keeps the view's memory but not its record, so a disposed view can still be
        // asked about here. Validity is tested first, and the data handle is asked for only if the
        // view passes.
        if (!IsValidControlHandle(fControl) || GetControlDataHandle(fControl) == nullptr)
            return std::nullopt;
        return ShrinkToFitGlobalsOf(fControl);
    }

private:
    ControlRef fControl;
    WindowRef fDisplay;
};

// The two flags tell a change of focus from a change of activation. A field that prefers Roman
// switches the keyboard only when it gains the focus; one that requires Roman restricts the
// scripts on focus and activation alike and gives them back on the way out. Other behaviours leave
// the keyboard alone.
void AdjustKeyboardMenu(const ShrinkToFitEditFieldGlobals& inGlobals, bool inActivating, bool inFocusing)
{
    switch (inGlobals.Data().keyScriptBehavior) {
    case kControlKeyScriptBehaviorPrefersRoman:
        if (inActivating && inFocusing)
            KeyScript(kRomanScriptVerb);
        break;
    case kControlKeyScriptBehaviorRequiresRoman: KeyScript(inActivating ? kRomanOnlyVerb : kAllScriptsVerb); break;
    default: break;
    }
}

// The caret.

void CursorBlinkTimer(EventLoopTimerRef, void* inControl)
{
    const auto control = static_cast<ControlRef>(inControl);
    // The timer holds only the view, so each tick looks the record up again and does nothing when
    // there is none.
    const ShrinkToFitEditFieldGlobals globals = ShrinkToFitGlobalsOf(control);
    if (globals.data == nullptr)
        return;
    // The timer ends itself here. HandleActivate does not stop it on deactivation; the first tick
    // that finds the view inactive does. A selection that is not empty has no caret to blink.
    if (!globals.Focused() || !IsActiveField(globals) || !RUVIsSelectionEmpty(globals.Data().textObject)) {
        StopCaretTimer(globals);
        return;
    }
    const FocusColors colors(globals);
    RUVIdle(globals.Data().textObject);
}

void StartCaretTimer(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    // Focus and activation both start the timer. A second one would overwrite the only reference
    // to the first, which could then never be removed.
    if (data.blinkTimer != nullptr)
        return;
    // The caret time is in ticks and the timer wants seconds: 30 ticks give 0.5. The cast comes
    // before the division, because whole-number division would turn any time under 60 ticks into
    // 0.
    const EventTimerInterval interval = static_cast<EventTimerInterval>(GetCaretTime()) / kTicksPerSecond;
    PX_VERIFY(InstallEventLoopTimer(
        GetMainEventLoop(), interval, interval, CursorBlinkTimer, inGlobals.control, &data.blinkTimer));
}

// Focus and activation.

/// The text object is hidden while it takes the input, and the key that it takes may end the focus: a hidden object
/// has no scroll bars to show in either state, and refuses to be asked.
void SetScrollBarsActive(RUVObject inText, bool inActive)
{
    // The text object is asked for its visibility first. When it refuses, or answers 0, the scroll
    // bars are left as they are.
    const RUVControlTag tag = kRUVVisibilityTag;
    RUVControlData visible {};
    if (RUVGetRUVObjectControls(inText, 1, &tag, &visible) == noErr && visible.uValue != 0)
        RUVSetScrollbarState(inText, inActive);
}

void GainFocus(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    const FocusColors colors(inGlobals);
    const RUVObject text = inGlobals.Data().textObject;
    // Gaining the focus selects the whole text, so the first key typed replaces it. HandleActivate
    // leaves this out and thereby keeps the user's selection.
    RUVSelectAll(text);
    RUVFocus(text, true);
    SetScrollBarsActive(text, true);
    AdjustKeyboardMenu(inGlobals, true, true);
    // HandleFocus records the new focus only after this function returns. The timer fires from the
    // event loop, one interval later at the earliest, so its first tick already finds the field
    // focused.
    StartCaretTimer(inGlobals);
}

void LoseFocus(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    const FocusColors colors(inGlobals);
    const ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    // The selection is collapsed to the start before the focus goes, so an unfocused field keeps
    // no selected range.
    RUVSetSelection(data.textObject, 0, 0);
    RUVFocus(data.textObject, false);
    SetScrollBarsActive(data.textObject, false);
    Rect area = data.maxTextRect;
    // Negative insets enlarge the rectangle: 0, 0, 100, 20 becomes -5, -5, 105, 25. The redraw
    // thus reaches five pixels beyond the largest text area on each side. The change is made to a
    // copy, and the record keeps its own rectangle.
    InsetRect(&area, -5, -5);
    InvalWindowRect(data.displayWindow, &area);
    AdjustKeyboardMenu(inGlobals, false, true);
    StopCaretTimer(inGlobals);
}

}

void StopCaretTimer(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    // The field is cleared in the same step that hands the timer over for removal. StartCaretTimer
    // reads null as no timer running, and a second stop finds nothing to do.
    if (inGlobals.Data().blinkTimer != nullptr)
        RemoveEventLoopTimer(std::exchange(inGlobals.Data().blinkTimer, nullptr));
}

PxRefCon HandleFocus(const ShrinkToFitEditFieldGlobals& inGlobals, ControlFocusPart inPart)
{
    // The answer is the part that has the focus afterwards. A part other than none or the field's
    // own changes nothing: with the field focused, a request for part 7 still answers 5.
    ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    const SInt16 old = data.focus;
    SInt16 part = old;
    if (inPart == kControlNoPart) {
        // Asking an unfocused field to lose its focus must not touch the text object, the keyboard
        // or the display window, so the work is done only on a real change.
        if (old != kControlNoPart)
            LoseFocus(inGlobals);
        part = kControlNoPart;
    } else if (inPart == kShrinkToFitFieldPart) {
        // A field that has the focus keeps it.
        if (old == kControlNoPart)
            GainFocus(inGlobals);
        part = kShrinkToFitFieldPart;
    }
    // The new focus is recorded before the adjustment and the drawing, so that Focused() gives
    // them the new state.
    data.focus = part;
    if (part != old) {
        // The text itself has not changed, only the focus, so the adjustment is forced.
        AdjustAndNotify(inGlobals, true);
        HandleDraw(inGlobals);
    }
    return part;
}

void HandleActivate(const ShrinkToFitEditFieldGlobals& inGlobals, bool inActivating)
{
    // An unfocused field has no caret, input focus or keyboard setting to switch with its window.
    if (!inGlobals.Focused())
        return;
    const FocusColors colors(inGlobals);
    const RUVObject text = inGlobals.Data().textObject;
    if (inActivating) {
        // One hide that is still counted is taken back before the text object gets the input focus
        // again.
        if (inGlobals.Data().invisibilityCount > 0)
            SetTextVisibility(inGlobals, true);
        RUVFocus(text, true);
        SetScrollBarsActive(text, true);
        // The last flag says that this is not a new focus, so a field that merely prefers Roman
        // does not override the keyboard the user has chosen since.
        AdjustKeyboardMenu(inGlobals, true, false);
        StartCaretTimer(inGlobals);
    } else {
        // Deactivation takes the input focus from the text object but leaves the record's focus
        // and the selection alone. That is how the next activation knows to resume the field.
        RUVFocus(text, false);
        SetScrollBarsActive(text, false);
        AdjustKeyboardMenu(inGlobals, false, false);
    }
}

OSStatus SetKeyScriptBehavior(const ShrinkToFitEditFieldGlobals& inGlobals, const ControlDataAccessRec& inAccess)
{
    // A value of the wrong size is refused before anything has changed.
    const auto behavior = GivenValue<OSType>(inAccess);
    if (!behavior)
        return kDataSizeMismatchErr;
    ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    // The keyboard belongs to the focused, active field. For another field the new behaviour is
    // just stored and takes effect when it gains the focus or becomes active.
    const bool applies = *behavior != data.keyScriptBehavior && inGlobals.FocusedAndActive();
    // AdjustKeyboardMenu reads the behaviour from the record, so the old one has to be undone
    // before it is replaced. Going from requires Roman to prefers Roman sends -7 first, to allow
    // all scripts again, and then -17.
    if (applies)
        AdjustKeyboardMenu(inGlobals, false, true);
    data.keyScriptBehavior = *behavior;
    if (applies)
        AdjustKeyboardMenu(inGlobals, true, true);
    return noErr;
}

// The font.

namespace {

SInt16 JustificationOf(SInt16 inStyleJust)
{
    SInt16 just = inStyleJust;
    // The default follows the system's writing direction and is resolved to left or right before
    // the lookup below. Whatever is neither left nor centre after that counts as right.
    if (just == teFlushDefault)
        just = GetSysDirection() != 0 ? teFlushRight : teFlushLeft;
    switch (just) {
    case teFlushLeft: return kRUVFlushLeft;
    case teCenter: return kRUVCenter;
    default: return kRUVFlushRight;
    }
}

}

void ApplyControlFontStyleToTERecord(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    const SavedPort port(DisplayPort(inGlobals));
    const StSaveColorPenState colors;
    FontState saved {};
    ThemeFontID themeFont = kThemeSystemFont;
    // The calculated font is set in the display window's port, and the code below reads it back
    // from there. The port's earlier font is kept in saved and restored at the end. On failure the
    // text object keeps the attributes it has.
    if (const OSStatus status = CalculateControlFont(
            inGlobals.control, DisplayPort(inGlobals), &data.style, false, &themeFont, nullptr, &saved);
        status != noErr) {
        PX_REPORT("err == noErr", "CantCalculateControlFont", status);
        return;
    }
    const GrafPtr current = DisplayPort(inGlobals);
    SInt16 family = GetPortTextFont(current);
    // The text object takes its size as a 16.16 fixed number: 12 points become 12 << 16, which is
    // 786432.
    Fixed size = static_cast<Fixed>(GetPortTextSize(current)) << 16;
    const auto face = static_cast<UInt8>(GetPortTextFace(current));
    // A zero family or size means the system default, which the text object needs spelled out.
    // Each is replaced on its own: family 0 with size 14 takes the theme's family and keeps 14. If
    // the theme font cannot be read, the zeros stay.
    if (family == 0 || size == 0) {
        Str255 name {};
        SInt16 themeSize = 0;
        Style themeStyle = 0;
        if (GetThemeFont(kThemeSystemFont, FontToScript(family), name, &themeSize, &themeStyle) == noErr) {
            if (family == 0)
                GetFNum(name, &family);
            if (size == 0)
                size = static_cast<Fixed>(themeSize) << 16;
        }
    }
    // This hide and the show after the attributes are set must stay paired, with no return between
    // them, or the counter would leave the text hidden.
    SetTextVisibility(inGlobals, false);
    RUVTypeAttributes attributes[3] {};
    attributes[0] = { kRUVFontAttribute, 2, {} };
    attributes[0].data.dataValue = static_cast<UInt16>(family);
    attributes[1] = { kRUVStyleAttribute, 1, {} };
    attributes[1].data.dataValue = face;
    // The size field says 2, but a 16.16 value in the data word is read whole.
    attributes[2] = { kRUVSizeAttribute, 2, {} };
    attributes[2].data.dataValue = static_cast<UInt32>(size);
    // The range from 0 to the end offset covers the whole text, whatever is selected.
    PX_VERIFY(RUVSetTypeAttributes(data.textObject, std::size(attributes), attributes, 0, kRUVEndOffset));
    SetTextVisibility(inGlobals, true);
    // A style that does not carry the justification flag leaves the recorded justification as it
    // was.
    if ((data.style.flags & kJustificationFlag) != 0)
        data.ruvJust = JustificationOf(data.style.just);
    RestorePortFontState(current, &saved);
}

// Clicks.

PxRefCon HandleTracking(const ShrinkToFitEditFieldGlobals& inGlobals, const ControlTrackingRec& inTracking)
{
    // The click arrives in the owner window's coordinates, while the text lies in another window.
    // It is made global with the owner's port current, because LocalToGlobal works on the current
    // port, and the event record below expects a global point.
    Point where = inTracking.startPt;
    {
        const SavedPort parent(GetWindowPort(GetControlOwner(inGlobals.control)));
        LocalToGlobal(&where);
    }
    const SavedPort port(DisplayPort(inGlobals));
    // Only a focused field passes the click to its text. Otherwise the click selects the view as a
    // whole, by its hilite, and does not move the focus.
    if (inGlobals.Focused()) {
        const FocusColors colors(inGlobals);
        EventRecord event {};
        event.what = kMouseDownKind;
        event.when = TickCount();
        event.where = where;
        event.modifiers = inTracking.modifiers;
        // The text object may draw while it follows the mouse, so its drawing is held to the
        // text's rectangle for that time.
        const SavedClip clip(inGlobals.Data().ruvDestRect);
        RUVClick(inGlobals.Data().textObject, &event);
        return kShrinkToFitFieldPart;
    }
    // A shift-click on a field that is already selected takes the selection back, and the answer
    // of no part says that nothing was hit. Without shift the field stays selected.
    if (GetControlHilite(inGlobals.control) == kShrinkToFitSelectedHilite
        && (inTracking.modifiers & kShiftModifier) != 0) {
        HiliteControl(inGlobals.control, kControlNoPart);
        return kControlNoPart;
    }
    HiliteControl(inGlobals.control, kShrinkToFitSelectedHilite);
    return kShrinkToFitFieldPart;
}

// Edit commands.

namespace {

// The letter to compare with must be a capital. For 'X', 88, the second test looks for 88 - 65 +
// 97 = 120, which is 'x', so shift and caps lock make no difference to a shortcut.
bool IsLetter(SInt16 inCharacter, char inLetter)
{
    return inCharacter == inLetter || inCharacter == inLetter - 'A' + 'a';
}

/// The edit command a function or command key stands for.
std::optional<EditCommand> ShortcutCommand(SInt16 inKeyCode, SInt16 inCharacter, UInt16 inModifiers)
{
    // Function keys are tested before the command modifier, so they work with or without it. One
    // that has no command still counts as a shortcut, with the value none.
    if (inCharacter == kFunctionKeyCharacter) {
        switch (inKeyCode) {
        case kCutKeyCode: return EditCommand::cut;
        case kCopyKeyCode: return EditCommand::copy;
        case kPasteKeyCode: return EditCommand::paste;
        default: return EditCommand::none;
        }
    }
    // Without the command key this is ordinary typing, which the empty answer tells the caller.
    if ((inModifiers & kCommandModifier) == 0)
        return std::nullopt;
    const std::pair<char, EditCommand> commands[] = { { 'A', EditCommand::selectAll }, { 'C', EditCommand::copy },
        { 'V', EditCommand::paste }, { 'X', EditCommand::cut } };
    for (const auto& [letter, command] : commands) {
        if (IsLetter(inCharacter, letter))
            return command;
    }
    return EditCommand::none;
}

/// Replaces the selection with one flavour of the scrap; answers whether the text changed.
bool PasteFlavor(RUVObject inText, ScrapRef inScrap, ScrapFlavorType inFlavor, Size inSize)
{
    // The size comes from whichever program filled the scrap, so it is checked before memory is
    // set aside for it.
    if (inSize < 0 || inSize > kMaxPasteSize) {
        PX_REPORT("err == noErr", "Scrap_Failure", noErr);
        return false;
    }
    // Half a character of Unicode text is dropped.
    const Size size = inFlavor == kUnicodeFlavor ? inSize & ~Size { 1 } : inSize;
    // An empty flavour still gets one byte, because the data pointer of an empty vector may be
    // null.
    std::vector<UInt8> buffer(static_cast<size_t>(std::max<Size>(size, 1)));
    Size read = size;
    if (const OSStatus status = GetScrapFlavorData(inScrap, inFlavor, &read, buffer.data()); status != noErr) {
        PX_REPORT("err == noErr", "Scrap_Falure_Dispose", status);
        return false;
    }
    // The call writes its own count into read. The clamp keeps that count within the buffer: if 10
    // bytes were asked for and 14 are reported, 10 are used. For Unicode text the count is then
    // made even again, so 9 becomes 8.
    read = std::clamp<Size>(read, 0, size);
    if (inFlavor == kUnicodeFlavor)
        read &= ~Size { 1 };
    // The current selection is both start and end of the range, so the data replaces the selected
    // text, or goes in at the caret when nothing is selected.
    const OSStatus status = RUVSetData(inText, inFlavor, buffer.data(), static_cast<ByteCount>(read),
        kRUVUseCurrentSelection, kRUVUseCurrentSelection);
    if (status != noErr)
        PX_REPORT("err == noErr", "Scrap_Falure_Dispose", status);
    return status == noErr;
}

bool Paste(RUVObject inText)
{
    ScrapRef scrap = nullptr;
    if (const OSStatus status = GetCurrentScrap(&scrap); status != noErr) {
        PX_REPORT("err == noErr", "Scrap_Failure", status);
        return false;
    }
    Size size = 0;
    ScrapFlavorFlags flags = 0;
    // Unicode text is preferred. Plain text is tried when the Unicode flavour is absent or its
    // size cannot be read, but not when the Unicode paste itself fails.
    if (GetScrapFlavorFlags(scrap, kUnicodeFlavor, &flags) == noErr
        && GetScrapFlavorSize(scrap, kUnicodeFlavor, &size) == noErr)
        return PasteFlavor(inText, scrap, kUnicodeFlavor, size);
    if (const OSStatus status = GetScrapFlavorFlags(scrap, kTextFlavor, &flags); status != noErr) {
        PX_REPORT("err == noErr", "Scrap_Failure", status);
        return false;
    }
    if (const OSStatus status = GetScrapFlavorSize(scrap, kTextFlavor, &size); status != noErr) {
        PX_REPORT("err == noErr", "Scrap_Failure", status);
        return false;
    }
    return PasteFlavor(inText, scrap, kTextFlavor, size);
}

void Validate(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    // The client's procedure is optional. Both callers run it as their last step, so that it sees
    // the text after the change.
    if (const ControlEditTextValidationUPP validate = inGlobals.Data().validationProc)
        validate(inGlobals.control);
}

void HandleInternalEditCommand(const ShrinkToFitEditFieldGlobals& inGlobals, EditCommand inCommand)
{
    const RUVObject text = inGlobals.Data().textObject;
    bool changed = false;
    // Only a cut, paste or clear that succeeded counts as a change. Copying, selecting all and
    // failed commands return below without new geometry, drawing or validation.
    switch (inCommand) {
    case EditCommand::cut: changed = RUVCut(text) == noErr; break;
    case EditCommand::copy: RUVCopy(text); break;
    case EditCommand::paste: changed = Paste(text); break;
    case EditCommand::clear: changed = RUVClear(text) == noErr; break;
    case EditCommand::selectAll: RUVSelectAll(text); break;
    case EditCommand::none: break;
    }
    if (!changed)
        return;
    {
        const SavedPort port(DisplayPort(inGlobals));
        // The window is fitted to the new text before the field is drawn, so the drawing uses the
        // new size.
        AdjustAndNotify(inGlobals, false);
        HandleDraw(inGlobals);
    }
    Validate(inGlobals);
}

void HandleRawKey(
    const ShrinkToFitEditFieldGlobals& inGlobals, SInt16 inKeyCode, SInt16 inCharacter, UInt16 inModifiers)
{
    EventRecord event {};
    event.what = kKeyDownKind;
    event.when = TickCount();
    GetGlobalMouse(&event.where);
    event.modifiers = inModifiers;
    // The classic layout puts the character in the low byte and the key code in the byte above it:
    // key code 36 with character 13 gives 0x240D. The masks keep a negative character from filling
    // the upper bits. TextInputFilter unpacks the same layout.
    event.message = static_cast<uintptr_t>((inCharacter & 0xFF) | (inKeyCode & 0xFF) << 8);
    RUVKeyDown(inGlobals.Data().textObject, &event);
    // Validation follows every raw key, including one such as an arrow key that only moves the
    // caret.
    Validate(inGlobals);
}

/// Runs the key; the answer is the part that took it, or none.
PxRefCon EditTextField(const ShrinkToFitEditFieldGlobals& inGlobals, const ControlKeyDownRec& inKey)
{
    // The filter gets pointers to these copies and may alter them. The shortcut test and the raw
    // key then use the altered values.
    SInt16 keyCode = inKey.keyCode;
    SInt16 character = inKey.charCode;
    EventModifiers modifiers = inKey.modifiers;
    // Tab is turned down even before the filter sees it, so the caller learns that the key was not
    // taken and can use it otherwise.
    if (character == kTabCharacter)
        return kControlNoPart;
    if (const ControlKeyFilterUPP filter = inGlobals.Data().filter) {
        const ControlKeyFilterResult result = filter(inGlobals.control, &keyCode, &character, &modifiers);
        // Blocked and passed-on keys get the same answer here, because this message has no way to
        // tell them apart. TextInputFilter does make the difference.
        if (result == kControlKeyFilterBlockKey || result == kControlKeyFilterPassEvent)
            return kControlNoPart;
    }
    const auto shortcut = ShortcutCommand(keyCode, character, modifiers);
    // A shortcut with the value none is taken as well and does nothing, so an unassigned command
    // key never ends up as typed text.
    if (shortcut) {
        HandleInternalEditCommand(inGlobals, *shortcut);
        return kShrinkToFitFieldPart;
    }
    switch (character) {
    // These four keys are reported as taken but have no effect in this field.
    case kHomeCharCode:
    case kEndCharCode:
    case kPageUpCharCode:
    case kPageDownCharCode: return kShrinkToFitFieldPart;
    default: break;
    }
    HandleRawKey(inGlobals, keyCode, character, modifiers);
    return kShrinkToFitFieldPart;
}

}

PxRefCon HandleKeyDown(const ShrinkToFitEditFieldGlobals& inGlobals, const ControlKeyDownRec& inKey)
{
    if (!IsActiveField(inGlobals) || !inGlobals.Focused())
        return kControlNoPart;
    // The filter and the validation procedure are the client's and may dispose of the view. This
    // object is made before the inner scope, so that the display window still exists when that
    // scope puts its port and colours back.
    const RetainedView retained(inGlobals);
    PxRefCon answer = kControlNoPart;
    {
        const FocusColors colors(inGlobals);
        answer = EditTextField(inGlobals, inKey);
    }
    // The globals that were passed in may refer to a record that has gone, so the work after the
    // key uses new ones, or is left out.
    if (const auto alive = retained.Alive()) {
        AdjustAndNotify(*alive, false);
        HandleDraw(*alive);
    }
    return answer;
}

PxRefCon HandleEditCommandMessage(const ShrinkToFitEditFieldGlobals& inGlobals, ControlDefProcMessage inMessage)
{
    // The order must match the numbering of the messages, since the distance from the first edit
    // command is the index: 0 is cut and 3 is clear. The caller may send only these four messages
    // here.
    static constexpr EditCommand kCommands[] = { EditCommand::cut, EditCommand::copy, EditCommand::paste,
        EditCommand::clear };
    const EditCommand command = kCommands[inMessage - kControlMsgFirstEditCommand];
    if (inGlobals.param == kAskedWhetherPossible) {
        if (!inGlobals.Focused())
            return 0;
        // Paste is offered to a focused field without looking at the scrap. The other three
        // commands need a selection to work on.
        if (command == EditCommand::paste)
            return 1;
        return RUVIsSelectionEmpty(inGlobals.Data().textObject) ? 0 : 1;
    }
    if (!inGlobals.Focused())
        return 0;
    const FocusColors colors(inGlobals);
    HandleInternalEditCommand(inGlobals, command);
    return 0;
}

// Unicode text input.

namespace {

// The answer decides whether the frame is widened and the geometry adjusted, not whether the key
// is delivered. A key missing from the list counts as a change, which costs at most an adjustment
// that finds nothing new.
bool WillEventChangeText(UInt32 inCharacter)
{
    switch (inCharacter) {
    case 0:
    case kHomeCharCode:
    case kEndCharCode:
    case kHelpCharCode:
    case 7:
    case kPageUpCharCode:
    case kPageDownCharCode:
    case kFunctionKeyCharCode:
    case kEscapeCharCode:
    case kLeftArrowCharCode:
    case kRightArrowCharCode:
    case kUpArrowCharCode:
    case kDownArrowCharCode: return false;
    default: return true;
    }
}

OSStatus TextInputFilter(const ShrinkToFitEditFieldGlobals& inGlobals, EventRef inEvent)
{
    EventRecord record {};
    // Without the key's record there is nothing to filter, so the event is left to the next
    // handler.
    if (const OSStatus status =
            ReadParam(inEvent, kEventParamTextInputSendKeyboardEventRecord, typeEventRecord, record);
        status != noErr) {
        PX_REPORT("err == noErr", "GetEventParameter_Failed", status);
        return eventNotHandledErr;
    }
    EventModifiers modifiers = record.modifiers;
    // Takes apart what the classic message packs: 0x240D gives key code 36 and character 13.
    SInt16 keyCode = static_cast<SInt16>((record.message >> 8) & 0xFF);
    SInt16 character = static_cast<SInt16>(record.message & 0xFF);
    if (const ControlKeyFilterUPP filter = inGlobals.Data().filter) {
        // Here the filter's two refusals differ. A blocked key is reported as handled, so it goes
        // nowhere else; a passed-on key is refused, so the event can travel further.
        switch (filter(inGlobals.control, &keyCode, &character, &modifiers)) {
        case kControlKeyFilterBlockKey: return noErr;
        case kControlKeyFilterPassEvent: return eventTargetRefusedErr;
        default: break;
        }
    }
    const auto shortcut = ShortcutCommand(keyCode, character, modifiers);
    // Unlike the classic path, an unassigned command or function key is not swallowed here but
    // goes to the next handler like ordinary typing.
    if (!shortcut || *shortcut == EditCommand::none)
        return eventNotHandledErr;
    // The text object edits only while it is shown, and text input hides it until the input is in.
    SetTextVisibility(inGlobals, true);
    HandleInternalEditCommand(inGlobals, *shortcut);
    SetTextVisibility(inGlobals, false);
    return noErr;
}

/// The frame as wide as the field can grow, so that typing does not wrap early.
void WidenFrame(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    const ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    const Rect& text = data.ruvDestRect;
    // Only the right edge moves: a left edge of 10 and a largest width of 200 put it at 210. The
    // recorded rectangle stays as it is, and the adjustment after the input fits the field to the
    // text again.
    const SInt32 right = text.left + (data.maxTextRect.right - data.maxTextRect.left);
    RUVSetFrameBounds(data.textObject, text.top, text.left, text.bottom, right, data.textFrame);
}

/// Lets the text object take the event; answers the handler's reply.
OSStatus RunTextInput(
    const ShrinkToFitEditFieldGlobals& inGlobals, EventHandlerCallRef inCallRef, EventRef inEvent, bool inChanges)
{
    const FocusColors colors(inGlobals);
    // The matching show is in FinishTextInput, which runs only when the view has survived the
    // event.
    SetTextVisibility(inGlobals, false);
    if (inChanges)
        WidenFrame(inGlobals);
    // The filter has the first word. Only its answer of not handled lets the event reach the next
    // handler, which does the typing; any other answer is the reply as it stands.
    OSStatus reply = TextInputFilter(inGlobals, inEvent);
    if (reply == eventNotHandledErr)
        reply = CallNextEventHandler(inCallRef, inEvent);
    PX_CHECK(reply == noErr, "handlerReply == 0 ");
    return reply;
}

/// After the text object took the input: the geometry, the text shown again, the field drawn.
void FinishTextInput(const ShrinkToFitEditFieldGlobals& inGlobals, bool inChanges)
{
    const GrafPtr parent = GetWindowPort(GetControlOwner(inGlobals.control));
    Rect bounds {};
    GetPortBounds(parent, &bounds);
    // An owner window whose origin has been shifted is set to 0, 0 while the geometry is worked
    // out and the field drawn, and gets its origin back after. With bounds starting at -20, -40
    // the last step sets -20, -40 again.
    const bool moved = bounds.left != 0 || bounds.top != 0;
    if (moved) {
        // SetOrigin works on the current port. The owner's port is therefore current just for that
        // call, and the display window's port is back for the steps that follow.
        const SavedPort port(parent);
        SetOrigin(0, 0);
    }
    // The geometry is settled while the text is still hidden, so the text is not shown in its old
    // frame first.
    if (inChanges)
        AdjustAndNotify(inGlobals, false);
    SetTextVisibility(inGlobals, true);
    HandleDraw(inGlobals);
    if (moved) {
        const SavedPort port(parent);
        SetOrigin(bounds.left, bounds.top);
    }
}

OSStatus HandleTextInputEvent(
    const ShrinkToFitEditFieldGlobals& inGlobals, EventHandlerCallRef inCallRef, EventRef inEvent)
{
    if (!IsActiveField(inGlobals) || !inGlobals.Focused())
        return eventNotHandledErr;
    // Events other than a key, such as an update of the active input area, are taken to change the
    // text.
    bool changes = true;
    if (GetEventKind(inEvent) == kEventTextInputUnicodeForKeyEvent) {
        // If the keyboard event is missing, the character stays 0, which WillEventChangeText
        // counts as no change.
        UInt32 character = 0;
        if (const EventRef key = GetParamOrZero<EventRef>(inEvent, kEventParamTextInputSendKeyboardEvent))
            GetKeyboardEventKeyChar(key, &character);
        // The refusal comes before RunTextInput hides the text, so no show is owed on this way
        // out.
        if (character == kTabCharacter)
            return eventTargetRefusedErr;
        changes = WillEventChangeText(character);
    }
    // Must be declared before the saved port: it is then destroyed after it, and the display
    // window outlives the moment its port stops being current.
    const RetainedView retained(inGlobals);
    // The display window's port stays current until the field has been drawn with what was typed.
    const SavedPort port(DisplayPort(inGlobals));
    const OSStatus reply = RunTextInput(inGlobals, inCallRef, inEvent, changes);
    if (const auto alive = retained.Alive())
        FinishTextInput(*alive, changes);
    return reply;
}

OSStatus OwningWindowChanged(const ShrinkToFitEditFieldGlobals& inGlobals, EventRef inEvent)
{
    WindowRef original = nullptr;
    WindowRef current = nullptr;
    // If a parameter cannot be read, its window stays null and the handler goes on, since the
    // focus has to be dropped either way.
    if (ReadParam(inEvent, kEventParamControlOriginalOwningWindow, typeWindowRef, original) != noErr
        || ReadParam(inEvent, kEventParamControlCurrentOwningWindow, typeWindowRef, current) != noErr)
        PX_REPORT("err == noErr", "CantGetEventParameter", noErr);
    if (inGlobals.Focused()) {
        // The keyboard focus is cleared in the window that the view has left. The record is then
        // set to none even if no such window was named.
        if (original != nullptr)
            ClearKeyboardFocus(original);
        inGlobals.Data().focus = kControlNoPart;
    }
    return noErr;
}

OSStatus TextInputHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inControl)
{
    const ShrinkToFitEditFieldGlobals globals = ShrinkToFitGlobalsOf(static_cast<ControlRef>(inControl));
    // A view without its record handles nothing, and the event goes on to the other handlers.
    if (globals.data == nullptr)
        return eventNotHandledErr;
    // The one event of the control class that is installed for this handler is the change of
    // owning window. The rest is text input.
    if (GetEventClass(inEvent) == kEventClassControl)
        return OwningWindowChanged(globals, inEvent);
    return HandleTextInputEvent(globals, inCallRef, inEvent);
}

}

OSStatus InstallTextInputHandler(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    static constexpr EventTypeSpec kTextInputEvents[] = {
        { kEventClassTextInput, kEventTextInputUpdateActiveInputArea },
        { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
        { kEventClassControl, kEventControlOwningWindowChanged },
    };
    const OSStatus status = InstallEventHandler(GetControlEventTarget(inGlobals.control), TextInputHandler,
        std::size(kTextInputEvents), kTextInputEvents, inGlobals.control, &inGlobals.Data().textInputHandlerRef);
    if (status != noErr)
        PX_REPORT("status == 0 ", "InstallEventHandler_Failed", status);
    return status;
}

// Accessibility.

namespace {

Ref<AXUIElementRef> DisplayWindowElement(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    return Adopted(
        AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(inGlobals.Data().displayWindow), 0));
}

OSStatus AnswerTextAttribute(const ShrinkToFitEditFieldGlobals& inGlobals, EventRef inEvent, UInt32 inAttribute)
{
    const KyStringRef kRole = KYSTR("AXTextField");
    switch (inAttribute) {
    case kAXAttributeRole: return SetParam(inEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, kRole);
    case kAXAttributeRoleDescription: {
        const auto description = Adopted(_AXCopyRoleDescription(kRole));
        return SetParam(inEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, description.Get());
    }
    case kAXAttributeFocused:
        return SetParam(inEvent, kEventParamAccessibleAttributeValue, typeBoolean, Boolean { inGlobals.Focused() });
    case kAXAttributeParent:
    case kAXAttributeWindow:
    // All three answers name the display window, because the text sits in that window and not in
    // the one that holds the view.
    case kAXAttributeTopLevelUIElement: {
        const Ref<AXUIElementRef> window = DisplayWindowElement(inGlobals);
        if (window.Get() == nullptr)
            return memFullErr;
        return SetParam(
            inEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, reinterpret_cast<KyTypeRef>(window.Get()));
    }
    case kAXAttributePosition:
    case kAXAttributeSize: {
        Rect content {};
        // The content rectangle is in global coordinates, as the position has to be: 100, 50, 220,
        // 70 gives the position 100, 50 and the size 120 by 20.
        GetWindowBounds(inGlobals.Data().displayWindow, kWindowContentRgn, &content);
        if (inAttribute == kAXAttributePosition)
            return SetParam(inEvent, kEventParamAccessibleAttributeValue, typePxPoint,
                PxPoint { static_cast<float>(content.left), static_cast<float>(content.top) });
        return SetParam(inEvent, kEventParamAccessibleAttributeValue, typePxSize,
            PxSize {
                static_cast<float>(content.right - content.left), static_cast<float>(content.bottom - content.top) });
    }
    default: return eventNotHandledErr;
    }
}

OSStatus AppendTextAttributeNames(EventHandlerCallRef inCallRef, EventRef inEvent)
{
    // The next handler runs first, so that its names are already in the array. The names below are
    // then appended to that same array, which needs no setting back into the event.
    CallNextEventHandler(inCallRef, inEvent);
    KyMutableArrayRef names = nullptr;
    if (const OSStatus status = ReadParam(inEvent, kEventParamAccessibleAttributeNames, typeKyMutableArrayRef, names);
        status != noErr) {
        PX_REPORT("err == noErr", "CantGetNamesArray", status);
        return status;
    }
    // Each name listed here needs its case in AnswerTextAttribute, or a client would be offered an
    // attribute that gets no answer from it.
    for (const KyStringRef name : { KYSTR("AXRole"), KYSTR("AXRoleDescription"), KYSTR("AXParent"), KYSTR("AXWindow"),
             KYSTR("AXTopLevelUIElement"), KYSTR("AXPosition"), KYSTR("AXSize") })
        KyArrayAppendValue(names, name);
    return noErr;
}

OSStatus SetTextAttribute(const ShrinkToFitEditFieldGlobals& inGlobals, EventRef inEvent, UInt32 inAttribute)
{
    // The focus is the one attribute taken here. A request to set it to false is refused below, so
    // a client cannot take the focus away this way.
    if (inAttribute != kAXAttributeFocused)
        return eventNotHandledErr;
    Boolean focused = false;
    PX_TRY(ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeBoolean, focused), "CantGetAttribute");
    if (!focused)
        return kAXErrorIllegalArgument;
    PX_CHECK(inGlobals.Focused(), "(**data).focus != kControlNoPart");
    return noErr;
}

/// Identifies the request; only the text's own element (identifier 0) is answered.
std::optional<std::pair<UInt64, KyStringRef>> ReadRequest(EventRef inEvent, bool inNamed)
{
    AXUIElementRef element = nullptr;
    if (ReadParam(inEvent, kEventParamAccessibleObject, typeAccessibleObjectRef, element) != noErr)
        return std::nullopt;
    UInt64 identifier = 0;
    AXUIElementGetIdentifier(element, &identifier);
    KyStringRef name = nullptr;
    // The name is read only for requests that carry one. For the others the pair holds a null
    // name, which the callers do not use.
    if (inNamed && ReadParam(inEvent, kEventParamAccessibleAttributeName, typeKyStringRef, name) != noErr)
        return std::nullopt;
    return std::pair { identifier, name };
}

OSStatus RUVAccessibilityHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inControl)
{
    const ShrinkToFitEditFieldGlobals globals = ShrinkToFitGlobalsOf(static_cast<ControlRef>(inControl));
    const UInt32 kind = GetEventKind(inEvent);
    const bool named = kind == kEventAccessibleGetNamedAttribute || kind == kEventAccessibleSetNamedAttribute;
    const auto request = ReadRequest(inEvent, named);
    // An identifier other than 0 stands for a part inside the text, and such a request is left to
    // the other handlers.
    if (globals.data == nullptr || !request || request->first != 0)
        return eventNotHandledErr;
    switch (kind) {
    case kEventAccessibleGetAllAttributeNames: return AppendTextAttributeNames(inCallRef, inEvent);
    case kEventAccessibleGetNamedAttribute:
        return AnswerTextAttribute(globals, inEvent, GetAccessibilityAttributeID(request->second));
    case kEventAccessibleSetNamedAttribute:
        return SetTextAttribute(globals, inEvent, GetAccessibilityAttributeID(request->second));
    case kEventAccessibleGetWindowID: {
        // The window id of the display window's server window, in the word the bridge reads.
        auto* const window =
            reinterpret_cast<void*>(static_cast<uintptr_t>(GetNativeWindowFromWindowRef(globals.Data().displayWindow)));
        return SetParam(inEvent, kEventParamAccessibleWindowID, typeVoidPtr, window);
    }
    default: return eventNotHandledErr;
    }
}

OSStatus AppAccessibilityHandler(EventHandlerCallRef, EventRef inEvent, void* inControl)
{
    const ShrinkToFitEditFieldGlobals globals = ShrinkToFitGlobalsOf(static_cast<ControlRef>(inControl));
    const UInt32 kind = GetEventKind(inEvent);
    const auto request = ReadRequest(inEvent, kind == kEventAccessibleGetNamedAttribute);
    if (globals.data == nullptr || !request || request->first != 0)
        return eventNotHandledErr;
    // The answer goes by whether the display window is visible. While it is hidden, the
    // application's usual answer stands.
    const bool shown = IsWindowVisible(globals.Data().displayWindow);
    if (kind == kEventAccessibleGetFocusedChild) {
        if (!shown)
            return eventNotHandledErr;
        // First link of a chain: the application names the display window as its focused child,
        // and AnswerDisplayWindowAccessibility then names the text as that window's focused child.
        const Ref<AXUIElementRef> window = DisplayWindowElement(globals);
        return SetParam(inEvent, kEventParamAccessibleChild, typeKyTypeRef, reinterpret_cast<KyTypeRef>(window.Get()));
    }
    // The focused window is the application's own; the display window never stands in for it.
    return eventNotHandledErr;
}

}

void InstallAccessibilityHandlers(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    PxObjectRef object = nullptr;
    // Without an accessibility object nothing is installed and no text element is made.
    if (RUVGetAccessibilityPxObject(data.textObject, &object) != noErr || object == nullptr)
        return;
    data.textPxObject = object;
    // Created here and owned by the record, which AnswerDisplayWindowAccessibility reads it from.
    data.textElement = AXUIElementCreateWithPxObjectAndIdentifier(object, 0);
    static constexpr EventTypeSpec kTextEvents[] = {
        { kEventClassAccessibility, kEventAccessibleGetAllAttributeNames },
        { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
        { kEventClassAccessibility, kEventAccessibleSetNamedAttribute },
        { kEventClassAccessibility, kEventAccessibleGetWindowID },
    };
    PX_VERIFY(InstallEventHandler(PxObjectGetEventTarget(object), RUVAccessibilityHandler, std::size(kTextEvents),
        kTextEvents, inGlobals.control, nullptr));
    static constexpr EventTypeSpec kAppEvents[] = {
        { kEventClassAccessibility, kEventAccessibleGetFocusedChild },
        { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
    };
    // The application's event target outlives the field, so the reference to this handler is kept
    // in the record, where it can be found for removal.
    PX_VERIFY(InstallEventHandler(GetApplicationEventTarget(), AppAccessibilityHandler, std::size(kAppEvents),
        kAppEvents, inGlobals.control, &data.appHandler));
}

OSStatus AnswerDisplayWindowAccessibility(const ShrinkToFitEditFieldGlobals& inGlobals, EventRef inEvent)
{
    // There is no element when InstallAccessibilityHandlers got no accessibility object, and the
    // window then keeps its usual answers.
    const AXUIElementRef text = inGlobals.Data().textElement;
    if (text == nullptr)
        return eventNotHandledErr;
    switch (GetEventKind(inEvent)) {
    case kEventAccessibleGetChildAtPoint:
    case kEventAccessibleGetFocusedChild:
        // The text is the display window's one child, so it is the answer for whatever point is
        // asked about, and for the focus as well.
        return SetParam(inEvent, kEventParamAccessibleChild, typeKyTypeRef, reinterpret_cast<KyTypeRef>(text));
    case kEventAccessibleGetNamedAttribute: {
        KyStringRef name = nullptr;
        // The list of children is the one attribute answered for the window. A request without a
        // readable name, or for another attribute, goes on to the other handlers.
        if (ReadParam(inEvent, kEventParamAccessibleAttributeName, typeKyStringRef, name) != noErr
            || GetAccessibilityAttributeID(name) != kAXAttributeChildren)
            return eventNotHandledErr;
        const void* children[] = { text };
        // The array holds its own reference to the text's element through the type callbacks, so
        // the record's reference is not used up.
        const auto array = Adopted(KyArrayCreate(nullptr, children, 1, &kKyTypeArrayCallBacks));
        return SetParam(
            inEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, reinterpret_cast<KyTypeRef>(array.Get()));
    }
    default: return eventNotHandledErr;
    }
}
