// Switching input sources from the keyboard. The previous-source hot key toggles between the source that was
// current and the one before it, the next-source hot key steps through the selectable sources; while the modifiers
// stay down the interface server shows the choice, and letting every modifier go commits it. The JIS Kana and Eisu
// keys go to the key scripts here too.

#include "TextServicesMgr/Sources/InputSourceSwitching.h"

#include "Events/EventParameters.h"
#include "InputSources/InputSources.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/InputSourceSelection.h"
#include "TextServicesMgr/Sources/Messages.h"

#include "Keyboards/Source/KeyboardMenu.h"
#include "Support/CallGuard.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSHotKeys.h>
#include <Platform/VirtualKeys.h>
#include <Plexa/Application.h>
#include <Plexa/EventTargets.h>
#include <Plexa/KeyScripts.h>
#include <Plexa/KeyboardTypes.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>

#include <array>
#include <memory>
#include <utility>

namespace {

/// Command, shift, option and control; caps lock is left out of every comparison.
constexpr UInt32 kSwitchModifierMask = 0x1B00;
constexpr UInt32 kRawKeyDown = kEventRawKeyDown;
constexpr UInt32 kRawKeyRepeat = kEventRawKeyRepeat;
constexpr UInt32 kRawKeyModifiersChanged = kEventRawKeyModifiersChanged;
constexpr ScriptCode kJapaneseScript = 1;
// Must equal what KyArrayGetFirstIndexOfValue yields on a miss, since IndexIn passes that result
// through and callers compare it with this value.
constexpr KyIndex kNotFound = -1;

// The switch in progress, or null between switches. StepSwitch fills it on the first hot-key
// press, and HandleModifiersChanged takes it out when the last modifier goes up.
InputSourceSwitchContext* sInputSourceSwitchContext = nullptr;
// Follows the window server's global hot-key notifications through GlobalHotKeyModeChanged. While
// it is false, HandleKeyDown leaves both switching keys unhandled.
Boolean sHotKeysEnabled = true;

struct HotKey {
    UInt32 keyCode = 0;
    UInt32 modifiers = 0;
    Boolean enabled = false;
};

// Reads the setting anew on each call, so a changed shortcut counts from the next key event. The
// status is not looked at; the initial values describe a disabled key.
HotKey ReadHotKey(DwSSymbolicHotKey inHotKey)
{
    HotKey key;
    _GetSymbolicHotKeyValue(inHotKey, &key.keyCode, &key.modifiers, &key.enabled);
    return key;
}

bool Matches(const HotKey& inKey, UInt32 inKeyCode, UInt32 inModifiers)
{
    // Both sides are masked, so a stray caps lock does not matter: 0x1400 (control and caps lock)
    // becomes 0x1000 and matches a control hot key. Whether the key is enabled is left to the
    // caller.
    return inKey.keyCode == inKeyCode && (inKey.modifiers & kSwitchModifierMask) == (inModifiers & kSwitchModifierMask);
}

KyIndex IndexIn(KyArrayRef inArray, TSMInputSourceRef inSource)
{
    if (inArray == nullptr || inSource == nullptr)
        return kNotFound;
    return KyArrayGetFirstIndexOfValue(inArray, WholeRange(inArray), inSource);
}

TSMInputSourceRef SourceAt(KyArrayRef inArray, KyIndex inIndex)
{
    // Does no range check and adds no reference: the index must be valid, and the result lives
    // only as long as the array holds it.
    return InputSourceValue(KyArrayGetValueAtIndex(inArray, inIndex));
}

bool IsInputMode(TSMInputSourceRef inSource)
{
    const auto kind = KyCast<KyStringRef>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyKind));
    return kind != nullptr && KyEqual(kind, kTSMInputSourceKindKeyboardInputMode);
}

struct SwitchContextDisposer {
    void operator()(InputSourceSwitchContext* inContext) const { DisposeShowInputSourceState(inContext); }
};

/// Starts a switch in the mode when none runs, then steps it.
OSStatus StepSwitch(UInt32 inNextState)
{
    // The mode passed in counts only when a switch starts. During a running switch the record's
    // own nextState decides the step, and HandleModifiersChanged keeps that current.
    if (sInputSourceSwitchContext == nullptr)
        InitInputSourceSwitchContext(inNextState, &sInputSourceSwitchContext);
    // Still null when the record could not be set up, for instance because the current source is
    // not among the selectable ones. The key is then left unhandled.
    if (sInputSourceSwitchContext == nullptr) {
        PX_REPORT("context != NULL", "ProcessInputSourceSwitchKeySequenceCandidate_Fatal", eventNotHandledErr);
        return eventNotHandledErr;
    }
    // Runs on the very first press too, so one press already moves away from the starting source.
    return ShowNextInputSource(sInputSourceSwitchContext);
}

OSStatus HandleJISKeyDown(UInt32 inKeyCode, UInt32 inModifiers)
{
    // Returning noErr consumes the key without any effect when the Japanese script is off or
    // command is held.
    if (!GetKeyScriptState(kJapaneseScript) || (inModifiers & cmdKey) != 0)
        return noErr;
    // The Kana/Eisu processing has the first say. Only its eventNotHandledErr lets the key travel
    // on as a raw key event to the input method.
    if (const OSStatus handled = ProcessKanaEisuKey(kRawKeyDown, inKeyCode); handled != eventNotHandledErr)
        return handled;
    Ref<EventRef> event;
    if (CreateKeyboardEvent(kRawKeyDown, 0, 0, inKeyCode, inModifiers, event.Out()) != noErr)
        return eventNotHandledErr;
    // CreateKeyboardEvent takes no keyboard type, so it is attached separately, before the event
    // is routed.
    const UInt32 keyboardType = LMGetKbdType();
    SetEventParameter(event, kEventParamKeyboardType, typeUInt32, sizeof(keyboardType), &keyboardType);
    return TSMProcessRawKeyEvent(event);
}

bool IsJISKey(UInt32 inKeyCode)
{
    return inKeyCode == kVirtualKeyEisu || inKeyCode == kVirtualKeyKana;
}

OSStatus HandleKeyDown(UInt32 inKeyCode, UInt32 inModifiers)
{
    const HotKey previous = ReadHotKey(kDwSHotKeyPreviousInputSource);
    const HotKey next = ReadHotKey(kDwSHotKeyNextInputSource);
    // The previous-source key is tested first and so wins if both hot keys share a combination. A
    // match that is disabled ends the search here: the key goes unhandled and is not tried as a
    // JIS key.
    if (Matches(previous, inKeyCode, inModifiers))
        return previous.enabled && sHotKeysEnabled ? StepSwitch(kSwitchToggle) : eventNotHandledErr;
    if (Matches(next, inKeyCode, inModifiers))
        return next.enabled && sHotKeysEnabled ? StepSwitch(kSwitchCycle) : eventNotHandledErr;
    if (IsJISKey(inKeyCode))
        return HandleJISKeyDown(inKeyCode, inModifiers);
    return eventNotHandledErr;
}

OSStatus HandleModifiersChanged(UInt32 inModifiers)
{
    InputSourceSwitchContext* context = sInputSourceSwitchContext;
    // Expects modifiers already masked by the caller and compares them exactly. With control
    // (0x1000) for the previous source and control-option (0x1800) for the next, pressing option
    // in mid-switch turns toggling into cycling, and releasing it turns it back. Only the mode
    // changes; the shown source moves at the next key press.
    if (inModifiers == (ReadHotKey(kDwSHotKeyPreviousInputSource).modifiers & kSwitchModifierMask)) {
        if (context != nullptr && context->nextState == kSwitchCycle)
            context->nextState = kSwitchToggle;
    } else if (inModifiers == (ReadHotKey(kDwSHotKeyNextInputSource).modifiers & kSwitchModifierMask)) {
        if (context != nullptr && context->nextState == kSwitchToggle)
            context->nextState = kSwitchCycle;
    } else if (inModifiers == 0) {
        // Cleared before the commit, because the commit frees the record; a key event arriving
        // meanwhile then finds no switch running instead of a dying one.
        sInputSourceSwitchContext = nullptr;
        if (context != nullptr)
            return CommitDisplayedInputSource(context);
    }
    // Modifier changes are passed on to other handlers, except for the one that commits a switch,
    // which returns the commit's status.
    return eventNotHandledErr;
}

/// The walk over the sibling modes of the starting source: the primary and the first other mode of each kind.
struct ModeCandidates {
    // These references are borrowed from the source array and stay valid only while it lives.
    TSMInputSourceRef asciiPrimary = nullptr;
    TSMInputSourceRef ascii = nullptr;
    TSMInputSourceRef otherPrimary = nullptr;
    TSMInputSourceRef other = nullptr;
    // False when the walk stopped at a mode without a dictionary. What was found up to then stays
    // in the fields, but the choosers trust it less.
    bool complete = true;
};

/// The sibling input modes of an input-mode source: the other modes of the same bundle, in array order.
std::vector<TSMInputSourceRef> SiblingModes(TSMInputSourceRef inStart, KyArrayRef inArray)
{
    std::vector<TSMInputSourceRef> siblings;
    if (!IsInputMode(inStart))
        return siblings;
    const KyTypeRef bundle = TSMGetInputSourceProperty(inStart, kTSMInputSourcePropertyBundleID);
    for (const KyTypeRef value : ValuesOfArray(inArray)) {
        const TSMInputSourceRef source = InputSourceValue(value);
        // Comparing pointers is enough to skip the start, since it was taken from this same array.
        if (source == inStart || !IsInputMode(source))
            continue;
        const KyTypeRef other = TSMGetInputSourceProperty(source, kTSMInputSourcePropertyBundleID);
        // A source without a bundle identifier is nobody's sibling, so two missing identifiers do
        // not count as equal.
        if (bundle != nullptr && other != nullptr && KyEqual(bundle, other))
            siblings.push_back(source);
    }
    return siblings;
}

/// Whether a mode is the primary one of its script; nothing for a mode without a dictionary.
std::optional<bool> IsPrimaryMode(TSMInputSourceRef inMode)
{
    const auto dictionary =
        KyCast<KyDictionaryRef>(TSMGetInputSourceProperty(inMode, kTSMInputSourcePropertyDictionary));
    if (dictionary == nullptr)
        return std::nullopt;
    // A missing key means "not primary", which differs from the missing dictionary above: that one
    // stops the walk.
    const auto primary = DictionaryValue<KyBooleanRef>(dictionary, MakeString("tsInputModePrimaryInScriptKey"));
    return primary != nullptr && KyBooleanGetValue(primary);
}

/// Walks the modes, preferring those of the other kind than the starting source's: their primary ends the walk.
ModeCandidates WalkModes(const std::vector<TSMInputSourceRef>& inModes, bool inStartIsAscii, const char* inLabel)
{
    ModeCandidates found;
    for (const TSMInputSourceRef mode : inModes) {
        const auto primary = IsPrimaryMode(mode);
        if (!primary) {
            PX_REPORT("modeDict != NULL", inLabel, paramErr);
            found.complete = false;
            break;
        }
        const bool ascii = TSMIsInputSourceAsciiCapable(mode);
        // The references pick the pair of slots for this mode's kind, so the code below fills
        // either pair alike. The first mode found for a slot keeps it.
        TSMInputSourceRef& wantedPrimary = ascii ? found.asciiPrimary : found.otherPrimary;
        TSMInputSourceRef& wantedOther = ascii ? found.ascii : found.other;
        if (*primary && wantedPrimary == nullptr) {
            wantedPrimary = mode;
            // Starting from an ASCII source with siblings ASCII primary, kana, hiragana primary
            // and one more, the walk fills asciiPrimary, other and otherPrimary, then stops
            // without looking at the fourth.
            if (ascii != inStartIsAscii)
                break;
        } else if (!*primary && wantedOther == nullptr) {
            wantedOther = mode;
        }
    }
    return found;
}

// Searches every source in the array, not just siblings. Callers ask for the kind opposite to the
// start's, so the start itself is never the answer.
TSMInputSourceRef FirstOfKind(KyArrayRef inArray, bool inAscii)
{
    for (const KyTypeRef value : ValuesOfArray(inArray)) {
        if (static_cast<bool>(TSMIsInputSourceAsciiCapable(InputSourceValue(value))) == inAscii)
            return InputSourceValue(value);
    }
    return nullptr;
}

TSMInputSourceRef FirstOf(std::initializer_list<TSMInputSourceRef> inChoices)
{
    for (const TSMInputSourceRef choice : inChoices) {
        if (choice != nullptr)
            return choice;
    }
    return nullptr;
}

TSMInputSourceRef PreviousForAsciiStart(KyArrayRef inArray, const ModeCandidates& inModes)
{
    // After an incomplete walk the non-ASCII siblings are passed over for the first non-ASCII
    // source of the array. ASCII siblings found before the stop still serve as the last resort.
    const TSMInputSourceRef walked = inModes.complete ? FirstOf({ inModes.otherPrimary, inModes.other }) : nullptr;
    return FirstOf({ walked, FirstOfKind(inArray, false), inModes.asciiPrimary, inModes.ascii });
}

TSMInputSourceRef PreviousForOtherStart(KyArrayRef inArray, TSMInputSourceRef inStart, const ModeCandidates& inModes)
{
    if (inModes.complete && inModes.asciiPrimary != nullptr)
        return inModes.asciiPrimary;
    // Without an ASCII primary sibling, the ASCII-capable source now current comes next, provided
    // that it is not the start and is selectable.
    const auto current = Adopted(TSMCurrentAsciiCapableInputSourceRefCreate());
    if (current != nullptr && !KyEqual(current, inStart)) {
        const KyIndex index = IndexIn(inArray, current);
        // Returns the array's own entry rather than the local reference, so the result lives as
        // long as the array, like the other choices.
        if (index != kNotFound)
            return SourceAt(inArray, index);
    }
    return FirstOf({ inModes.ascii, FirstOfKind(inArray, true), inModes.otherPrimary, inModes.other });
}

}

OSStatus CmdSpaceKeyDownHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    if (GetEventClass(inEvent) != kEventClassKeyboard)
        return eventNotHandledErr;
    // Both start at zero because the results of the reads below are not checked.
    UInt32 modifiers = 0;
    UInt32 keyCode = 0;
    GetEventParameter(inEvent, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(modifiers), nullptr, &modifiers);
    GetEventParameter(inEvent, kEventParamKeyCode, typeUInt32, nullptr, sizeof(keyCode), nullptr, &keyCode);
    // The status goes straight back to the event dispatcher: eventNotHandledErr lets the event
    // reach further handlers, while noErr ends it here.
    return ProcessInputSourceSwitchKeySequenceCandidate(GetEventKind(inEvent), modifiers, keyCode);
}

void InstallCmdSpaceKeyDownHandler()
{
    static constexpr EventTypeSpec kTypes[] = {
        { kEventClassKeyboard, kRawKeyDown },
        { kEventClassKeyboard, kRawKeyRepeat },
        { kEventClassKeyboard, kRawKeyModifiersChanged },
    };
    PX_VERIFY(InstallEventHandler(
                  GetApplicationEventTarget(), CmdSpaceKeyDownHandler, std::size(kTypes), kTypes, nullptr, nullptr),
        "InstallKeyboardMenuKeyDownHandler_Failed");
}

OSStatus ProcessInputSourceSwitchKeySequenceCandidate(UInt32 inEventKind, UInt32 inModifiers, UInt32 inKeyCode)
try {
    const UInt32 modifiers = inModifiers & kSwitchModifierMask;
    switch (inEventKind) {
    // The hot keys compare the switching modifiers alone; a JIS key goes on to the input method with all of them.
    case kRawKeyDown: return HandleKeyDown(inKeyCode, inModifiers);
    // Holding a hot key down does not step the switch again; only the JIS keys react to repeats,
    // and with the Japanese script off these are swallowed.
    case kRawKeyRepeat:
        if (!IsJISKey(inKeyCode))
            return eventNotHandledErr;
        return GetKeyScriptState(kJapaneseScript) ? ProcessKanaEisuKey(kRawKeyRepeat, inKeyCode) : OSStatus { noErr };
    case kRawKeyModifiersChanged: return HandleModifiersChanged(modifiers);
    default: return eventNotHandledErr;
    }
}
PX_CATCH(memFullErr)

void InitInputSourceSwitchContext(UInt32 inNextState, InputSourceSwitchContext** outContext)
try {
    *outContext = nullptr;
    // Owned while it is made: a record that cannot be finished goes with what it holds.
    std::unique_ptr<InputSourceSwitchContext, SwitchContextDisposer> context(new InputSourceSwitchContext {});
    context->nextState = inNextState;
    // The list is taken once per switch, so the indexes kept in the record stay valid even if the
    // enabled sources change before the commit.
    context->array = SectSelectableInputSourcesArrayFromCurrentState(gActiveDocID);
    context->origInputSource = TSMCurrentKeyboardInputSourceRefCreate();
    context->origIndex = IndexIn(context->array, context->origInputSource);
    if (!PX_CHECK_AS(
            context->origIndex != kNotFound, "context->origIndex != kKyNotFound", "InitInputSourceSwitchContext_Fatal"))
        return;
    // Stays unset for a cycling switch. ShowNextInputSource allows for that when the mode later
    // turns to toggling.
    context->prevIndex = kNotFound;
    if (inNextState == kSwitchToggle) {
        context->prevInputSource = TSMPreviousKeyboardInputSourceRefCreate();
        context->prevIndex = IndexIn(context->array, context->prevInputSource);
        const KyIndex count = KyArrayGetCount(context->array);
        // A recorded previous source is unusable if it is no longer selectable, or if it is the
        // current one while others exist. With A, B, C, current A and recorded A, a substitute is
        // worked out instead.
        if (context->prevIndex == kNotFound || (count > 1 && context->prevIndex == context->origIndex)) {
            // The field is emptied as its reference is released, so the disposer cannot release it
            // a second time should the next call throw.
            if (context->prevInputSource != nullptr)
                KyRelease(std::exchange(context->prevInputSource, nullptr));
            context->prevInputSource = DeterminePreviousInputSource(context->origIndex, context->array);
            context->prevIndex = IndexIn(context->array, context->prevInputSource);
        } else if (context->prevIndex == context->origIndex) {
            // The only selectable source is its own predecessor here, so there is nothing to
            // toggle to and the check below abandons the switch.
            context->prevIndex = kNotFound;
        }
        if (!PX_CHECK_AS(context->prevIndex != kNotFound, "context->prevIndex != kKyNotFound",
                "InitInputSourceSwitchContext_Fatal"))
            return;
    }
    context->index = context->origIndex;
    // Sent only after every check has passed, so an abandoned switch never reaches the interface
    // server, and always before the first message showing a choice.
    SendInputSourceSwitchBeginMessageToUIServer(context->origInputSource);
    *outContext = context.release();
}
PX_CATCH()

TSMInputSourceRef DeterminePreviousInputSource(KyIndex inStartIndex, KyArrayRef inArray)
{
    const KyIndex count = KyArrayGetCount(inArray);
    const TSMInputSourceRef start =
        inStartIndex >= 0 && inStartIndex < count ? SourceAt(inArray, inStartIndex) : nullptr;
    if (!PX_CHECK_AS(start != nullptr, "origInputSource != NULL", "DeterminePreviousInputSource_Exit"))
        return nullptr;
    if (count < 2)
        return nullptr;
    // With two sources this is simply the other one. With more it is the fallback, for example for
    // three unrelated ASCII layouts, where no kind or sibling rule finds anything.
    const KyIndex neighbour = inStartIndex == 0 ? 1 : 0;
    TSMInputSourceRef chosen = nullptr;
    if (count == 2) {
        chosen = SourceAt(inArray, neighbour);
    } else {
        const auto modes = SiblingModes(start, inArray);
        const bool startIsAscii = TSMIsInputSourceAsciiCapable(start);
        const ModeCandidates found = WalkModes(modes, startIsAscii,
            startIsAscii ? "DeterminePreviousInputSource_Ascii_ModeDictErr"
                         : "DeterminePreviousInputSource_NonAscii_ModeDictErr");
        chosen = startIsAscii ? PreviousForAsciiStart(inArray, found) : PreviousForOtherStart(inArray, start, found);
        if (chosen == nullptr)
            chosen = SourceAt(inArray, neighbour);
    }
    // The chosen entry is borrowed from the array, so it is retained here; the caller owns the
    // result and must release it.
    return static_cast<TSMInputSourceRef>(const_cast<void*>(KyRetain(chosen)));
}

OSStatus ShowNextInputSource(InputSourceSwitchContext* ioContext)
{
    if (!PX_CHECK_AS(ioContext != nullptr && ioContext->array != nullptr, "context != NULL && context->array != NULL",
            "ShowNextInputSource_Fatal"))
        return paramErr;
    if (ioContext->nextState == kSwitchCycle) {
        const KyIndex count = KyArrayGetCount(ioContext->array);
        // Wraps at the end: with three sources, index 2 goes to 0. With a single source the index
        // does not change and no message is sent.
        const KyIndex next = (ioContext->index + 1) % count;
        if (next != ioContext->index) {
            ioContext->index = next;
            SendInputSourceSwitchMessageToUIServer(SourceAt(ioContext->array, next));
        }
        return noErr;
    }
    // Toggling moves between two places: with origin 0 and previous 2, presses show 2, 0, 2. From
    // anywhere else, such as after some cycling, it first returns to the origin.
    if (ioContext->index != ioContext->origIndex)
        ioContext->index = ioContext->origIndex;
    else if (ioContext->prevIndex != kNotFound)
        ioContext->index = ioContext->prevIndex;
    SendInputSourceSwitchMessageToUIServer(SourceAt(ioContext->array, ioContext->index));
    return noErr;
}

// Takes ownership of the record; the caller must not use it afterwards.
OSStatus CommitDisplayedInputSource(InputSourceSwitchContext* inContext)
{
    // The record goes however the commit ends.
    const std::unique_ptr<InputSourceSwitchContext, SwitchContextDisposer> owned(inContext);
    if (!PX_CHECK_AS(inContext != nullptr && inContext->array != nullptr, "context != NULL && context->array != NULL",
            "CommitDisplayedInputSource_Fatal"))
        return paramErr;
    const TSMInputSourceRef shown = SourceAt(inContext->array, inContext->index);
    // Selects without notification, since the interface server is told by the commit message that
    // follows.
    const OSStatus status = _TSMSetInputSourceSelected(shown, true, false);
    if (status == noErr) {
        CommitInputSourceSwitchMessageToUIServer(shown);
        TearDownCurrentInputSourceStack();
    } else {
        PX_REPORT("err == noErr", "CommitDisplayedInputSource_Failure_RevertToOrig", status);
        // The selection failed, so the server is given the starting source and does not go on
        // showing one that was not chosen.
        CommitInputSourceSwitchMessageToUIServer(inContext->origInputSource);
    }
    return status;
}

void DisposeShowInputSourceState(InputSourceSwitchContext* inContext)
{
    if (inContext == nullptr)
        return;
    // Also used for half-built records, so any of the three may be null; prevInputSource is null
    // throughout a switch begun by cycling.
    for (const KyTypeRef owned :
        { KyTypeRef(inContext->array), KyTypeRef(inContext->origInputSource), KyTypeRef(inContext->prevInputSource) }) {
        if (owned != nullptr)
            KyRelease(owned);
    }
    delete inContext;
}

void GlobalHotKeyModeChanged(DwSNotificationType inType, void*, UInt32, void*)
{
    switch (inType) {
    case kDwSEventNotificationHotKeysGloballyDisabled:
    // The variants that except accessibility keys count the same here, because the switching keys
    // are treated as ordinary hot keys.
    case kDwSEventNotificationHotKeysGloballyDisabledExceptAccess: sHotKeysEnabled = false; break;
    case kDwSEventNotificationHotKeysGloballyEnabled:
    case kDwSEventNotificationHotKeysGloballyEnabledExceptAccess: sHotKeysEnabled = true; break;
    default: break;
    }
}

void RegisterGlobalHotKeyModeNotifications()
{
    static constexpr std::array kNotifications { kDwSEventNotificationHotKeysGloballyDisabled,
        kDwSEventNotificationHotKeysGloballyEnabled, kDwSEventNotificationHotKeysGloballyDisabledExceptAccess,
        kDwSEventNotificationHotKeysGloballyEnabledExceptAccess };
    for (const DwSNotificationType type : kNotifications)
        PX_VERIFY(DwSRegisterNotifyProc(GlobalHotKeyModeChanged, type, nullptr), "InitTSMFirstEventTime_NoNotifyProc");
}

Boolean AreHotKeysGloballyEnabled()
{
    return sHotKeysEnabled;
}

// Null between switches. The record stays owned by the switch and is freed by the commit, so
// callers should not keep the pointer.
InputSourceSwitchContext* CurrentInputSourceSwitch()
{
    return sInputSourceSwitchContext;
}
