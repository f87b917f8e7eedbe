// Where a text object's handlers go: the groups of event types that a dictionary names, each on its target; the one
// handler on an object that a view hands its events to; the default groups on the window of a bound object; and
// the entries that set the target and the families of commands that the object answers.

#include "Dozazirudu/Document/TalvinEventHandler.h"

#include "Dozazirudu/Document/CommandObject.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/FontMenuObject.h"
#include "Dozazirudu/Document/SpellChecker.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>
#include <Plexa/Application.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/FontPanel.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/Menus.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/PxObject.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/Windows.h>

#include <array>
#include <cstdlib>
#include <iterator>
#include <new>

namespace {

constexpr UInt32 kFirstTextBufferSize = 100;
// Returned when there is no new window. It is also the starting status of
// InstallTalvinEventHandler, where it leads to the default groups if the engine has no dictionary.
constexpr OSStatus kNoWindowToBind = -1;
constexpr UInt16 kDefaultDictionaryFlags = 1;

constexpr EventTypeSpec kTextInputTypes[] = {
    { kEventClassTextInput, kEventTextInputUpdateActiveInputArea },
    { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
    { kEventClassTextInput, kEventTextInputUnicodeText },
    { kEventClassTextInput, kEventTextInputOffsetToPos },
    { kEventClassTextInput, kEventTextInputPosToOffset },
    { kEventClassTextInput, kEventTextInputGetSelectedText },
};
constexpr EventTypeSpec kDocumentAccessTypes[] = {
    { kEventClassTSMDocumentAccess, kTSMDocAccessGetLength },
    { kEventClassTSMDocumentAccess, kTSMDocAccessGetSelectedRange },
    { kEventClassTSMDocumentAccess, kTSMDocAccessGetCharactersPtr },
    { kEventClassTSMDocumentAccess, kTSMDocAccessGetCharactersPtrForLargestBuffer },
    { kEventClassTSMDocumentAccess, kTSMDocAccessGetCharacters },
    { kEventClassTSMDocumentAccess, kTSMDocAccessGetFont },
    { kEventClassTSMDocumentAccess, kTSMDocAccessGetGlyphInfo },
};
constexpr EventTypeSpec kFontPanelTypes[] = { { kEventClassFont, kEventFontPanelClosed },
    { kEventClassFont, kEventFontSelection } };
constexpr EventTypeSpec kWheelTypes[] = { { kEventClassMouse, kEventMouseWheelMoved } };
constexpr EventTypeSpec kWindowTypes[] = {
    { kEventClassWindow, kEventWindowActivated },
    { kEventClassWindow, kEventWindowDeactivated },
    { kEventClassWindow, kEventWindowClickContentRgn },
    { kEventClassWindow, kEventWindowDrawContent },
};
// The end of a resize alone: a zoom reaches the object through RUVZoomWindow, which zooms and follows at once, or
// through a client that zoomed the window otherwise and binds the object to it again.
constexpr EventTypeSpec kResizeTypes[] = { { kEventClassWindow, kEventWindowResizeCompleted } };
constexpr EventTypeSpec kCommandTypes[] = { { kEventClassCommand, kEventCommandProcess } };
constexpr EventTypeSpec kFontMenuTypes[] = { { kEventClassMenu, kEventMenuEnableItems } };
constexpr EventTypeSpec kCommandUpdateTypes[] = { { kEventClassCommand, kEventCommandUpdateStatus } };

/// The types an object's one handler takes: text input, document access and the font panel.
constexpr auto kObjectTypes = [] {
    // The size is the sum of the three lists, 6 + 7 + 2 = 15 types, so a type added to one of them
    // makes room for itself.
    std::array<EventTypeSpec, std::size(kTextInputTypes) + std::size(kDocumentAccessTypes) + std::size(kFontPanelTypes)>
        types {};
    auto next = types.begin();
    for (const EventTypeSpec& type : kTextInputTypes)
        *next++ = type;
    for (const EventTypeSpec& type : kDocumentAccessTypes)
        *next++ = type;
    for (const EventTypeSpec& type : kFontPanelTypes)
        *next++ = type;
    return types;
}();

enum class GroupKind {
    ownHandler,
    sharedHandler
};

/// One group of event types, its dictionary key and the field that keeps its handler.
struct TGroup {
    // The handler field is named by a pointer to member, so one constant group serves every
    // handler object.
    const char* key;
    const EventTypeSpec* types;
    UInt32 count;
    EventHandlerRef CTalvinEventHandler::*ref;
};

// The count is deduced from the array, so it cannot drift from the list: kFontPanelTypes gives N =
// 2.
template<size_t N>
constexpr TGroup Group(
    const char* inKey, const EventTypeSpec (&inTypes)[N], EventHandlerRef CTalvinEventHandler::*inRef)
{
    return { inKey, inTypes, static_cast<UInt32>(N), inRef };
}

// InitTalvinEventHandler tells the special groups apart by the addresses of these constants, so
// its loops must go over the constants themselves and not over copies.
const TGroup kFontPanelGroup = Group("FontPanel", kFontPanelTypes, &CTalvinEventHandler::fFontPanelHandlerRef);
const TGroup kDocumentAccessGroup =
    Group("TSMDocumentAccess", kDocumentAccessTypes, &CTalvinEventHandler::fTSMDocumentAccessHandlerRef);
const TGroup kWheelGroup = Group("WheelMouseEvent", kWheelTypes, &CTalvinEventHandler::fWheelMouseHandlerRef);
const TGroup kTextInputGroup = Group("TextInput", kTextInputTypes, &CTalvinEventHandler::fTextHandlerRef);
const TGroup kWindowGroup = Group("WindowEvent", kWindowTypes, &CTalvinEventHandler::fWindowEventHandlerRef);
const TGroup kResizeGroup = Group("WindowResize", kResizeTypes, &CTalvinEventHandler::fWindowResizeEventHandlerRef);
const TGroup kCommandGroup = Group("CommandTarget", kCommandTypes, &CTalvinEventHandler::fCommandTargetRef);
const TGroup kFontMenuGroup = Group("FontMenuObject", kFontMenuTypes, &CTalvinEventHandler::fFontMenuTargetRef);
const TGroup kCommandUpdateGroup =
    Group("CommandUpdate", kCommandUpdateTypes, &CTalvinEventHandler::fCommandUpdateTargetRef);
// This key names no group of event types. Its value is a procedure pointer, read when the
// CommandUpdate group has gone in.
constexpr const char* kActionKeyMapperKey = "ActionKeyMapper";

/// The seven groups of the dictionary that a bound object makes for its window by itself.
constexpr const char* kDefaultGroupKeys[] = { "TextInput", "WindowEvent", "WindowResize", "WheelMouseEvent",
    "TSMDocumentAccess", "CommandTarget", "FontPanel" };

/// A dictionary value found by a key given as text.
const void* ValueOf(KyDictionaryRef inDictionary, const char* inKey)
{
    KyStringRef key = KyStringCreateWithCString(nullptr, inKey, kKyStringEncodingUTF8);
    // The value is borrowed from the dictionary, and releasing the key does not affect it. Null
    // means that the key is absent or holds null; the callers skip the group in both cases.
    const void* value = KyDictionaryGetValue(inDictionary, key);
    KyRelease(key);
    return value;
}

/// Removes the handler that a field keeps, if any, and clears the field.
void RemoveAndClear(EventHandlerRef& ioRef)
{
    if (ioRef != nullptr)
        RemoveEventHandler(ioRef);
    // Clearing the field makes a second call harmless and lets GetHandlerRefForAdds take a field
    // that is not null as a live handler.
    ioRef = nullptr;
}

// Tells a CTSMDozazirudu engine whether document access is on offer; for an engine of another
// class nothing happens.
void SetDocumentAccess(CDozazirudu* inEngine, Boolean inOffered)
{
    if (auto* engine = dynamic_cast<CTSMDozazirudu*>(inEngine); engine != nullptr)
        engine->SetTSMDocAccessProperty(inOffered);
}

/// A dictionary whose keys are copied strings and whose values are not retained: targets and the client's objects.
KyMutableDictionaryRef NewTargetsDictionary()
{
    // The null value callbacks are needed, since values such as event targets and the
    // ActionKeyMapper procedure are plain pointers that must not be retained as Ky objects.
    // Whoever fills the dictionary has to keep them valid.
    return KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, nullptr);
}

/// Adopts the key. False when memory was too short for it or for the pair: a group left out would leave the object
/// without its handlers, so the dictionary is not used.
bool StoreGroup(KyMutableDictionaryRef ioGroups, KyStringRef inKey, const void* inTarget)
{
    const Ref<KyStringRef> key = Adopted(inKey);
    return key != nullptr && StoreValue(ioGroups, key, inTarget) == noErr;
}

/// The dictionary moved to another window: values that named the old window's target name the new one's, the
/// others stay; null values are dropped. Null when memory is too short for any of it.
KyDictionaryRef MoveDictionary(KyDictionaryRef inDictionary, EventTargetRef inOldTarget, EventTargetRef inNewTarget)
{
    // The new dictionary is released on every early return; only Leak at the end hands it to the
    // caller, who then owns it.
    Ref<KyMutableDictionaryRef> moved = Adopted(NewTargetsDictionary());
    if (moved == nullptr)
        return nullptr;
    const KyIndex count = KyDictionaryGetCount(inDictionary);
    std::vector<const void*> keys(static_cast<size_t>(count));
    std::vector<const void*> values(static_cast<size_t>(count));
    // Fills two parallel arrays with borrowed pointers, so the old dictionary must live until the
    // loop is done.
    KyDictionaryGetKeysAndValues(inDictionary, keys.data(), values.data());
    for (KyIndex index = 0; index < count; ++index) {
        const void* value = values[static_cast<size_t>(index)];
        if (value == nullptr)
            continue;
        // With TextInput on the old window and CommandTarget on some other target, TextInput goes
        // to the new window and CommandTarget keeps its target.
        if (value == inOldTarget)
            value = inNewTarget;
        const auto key = static_cast<KyStringRef>(keys[static_cast<size_t>(index)]);
        if (!StoreGroup(moved, KyStringCreateCopy(nullptr, key), value))
            return nullptr;
    }
    return moved.Leak();
}

}

// The handler object.

CTalvinEventHandler::CTalvinEventHandler(CDozazirudu* inEngine, OpaqueRUVObject* inDocument)
    : ftxnObject(inEngine)
    , fdocObject(inDocument)
{
}

// Handlers go before the routine pointer, because an installed handler still calls through it with
// this object as its reference value. The handler from InstallHandlers is removed separately,
// since RemoveCurrentHandler leaves it alone. The engine must still be alive, as removal may
// withdraw its document access property.
CTalvinEventHandler::~CTalvinEventHandler()
{
    RemoveCurrentHandler();
    RemoveAndClear(fObjectEventHandlerRef);
    if (fHandlerUPP != nullptr)
        DisposeEventHandlerUPP(fHandlerUPP);
    std::free(fUniCharBuffer);
    std::free(fUpdateRangesBuffer);
    std::free(fHighlightRangesBuffer);
}

// Gives the first handler in this order that is installed. The font panel's is left out on purpose
// of use: it sits on the application target, so types added to it would wait for events there and
// not on the window.
EventHandlerRef CTalvinEventHandler::GetHandlerRefForAdds() const
{
    for (const EventHandlerRef ref :
        { fTSMDocumentAccessHandlerRef, fWheelMouseHandlerRef, fTextHandlerRef, fWindowEventHandlerRef,
            fWindowResizeEventHandlerRef, fCommandTargetRef, fCommandUpdateTargetRef, fFontMenuTargetRef })
        if (ref != nullptr)
            return ref;
    return nullptr;
}

// Installs a group, or joins its types to a handler already on the target. After success ioCurrent
// names the handler that took the types, for later groups to join. Any other error comes back with
// ioCurrent unchanged.
OSStatus CTalvinEventHandler::InstallGroup(EventTargetRef inTarget, UInt32 inCount, const EventTypeSpec* inTypes,
    EventHandlerRef* ioRef, EventHandlerRef* ioCurrent)
{
    OSStatus status = InstallEventHandler(inTarget, fHandlerUPP, inCount, inTypes, this, ioRef);
    PX_CHECK_AS(status == noErr || status == eventHandlerAlreadyInstalledErr,
        "status == noErr || status == eventHandlerAlreadyInstalledErr");
    if (status == eventHandlerAlreadyInstalledErr) {
        // This handler object is on that target already, through an earlier group: its types join that handler.
        *ioCurrent = GetHandlerRefForAdds();
        // With no handler to join, eventHandlerAlreadyInstalledErr itself is returned.
        if (*ioCurrent != nullptr)
            status = AddEventTypesToHandler(*ioCurrent, inCount, inTypes);
    } else if (status == noErr) {
        *ioCurrent = *ioRef;
    }
    return status;
}

// Puts the groups that the dictionary names in place, in two passes that share the current
// handler. A group without a value is skipped and its existing handler stays. A group that fails
// does not stop the ones after it.
OSStatus CTalvinEventHandler::InitTalvinEventHandler(RUVTalvinEventInfo* inInfo)
{
    if (fHandlerUPP == nullptr)
        fHandlerUPP = NewEventHandlerUPP(RUVEventHandler);
    PX_REQUIRE_AS(fHandlerUPP != nullptr, "fHandlerUPP != NULL", "EXIT", OSStatus { memFullErr });
    const KyDictionaryRef dictionary = inInfo->fDictionary;
    EventHandlerRef current = nullptr;
    OSStatus status = noErr;

    // These four groups are each tried on a target of their own. The handler that took the last of
    // them successfully is the one that the second pass adds to.
    for (const TGroup* group : { &kFontPanelGroup, &kDocumentAccessGroup, &kWheelGroup, &kTextInputGroup }) {
        const void* value = ValueOf(dictionary, group->key);
        if (value == nullptr)
            continue;
        // The old handler must go first: while it is installed, a new install on the same target
        // would be refused and its reference lost.
        RemoveAndClear(this->*group->ref);
        // For the font panel the dictionary's value is only a switch: any value that is not null
        // asks for the group, and the application target is used in its place.
        const auto target = group == &kFontPanelGroup ? GetApplicationEventTarget()
                                                      : static_cast<EventTargetRef>(const_cast<void*>(value));
        status = InstallGroup(target, group->count, group->types, &(this->*group->ref), &current);
        // Joining an earlier handler also ends in noErr, so document access is offered whether the
        // group got its own handler or shares one.
        if (group == &kDocumentAccessGroup && (status == noErr || status == eventHandlerAlreadyInstalledErr))
            SetDocumentAccess(ftxnObject, true);
    }

    for (const TGroup* group :
        { &kWindowGroup, &kResizeGroup, &kCommandGroup, &kFontMenuGroup, &kCommandUpdateGroup }) {
        const void* value = ValueOf(dictionary, group->key);
        if (value == nullptr)
            continue;
        RemoveAndClear(this->*group->ref);
        auto target = static_cast<EventTargetRef>(const_cast<void*>(value));
        // Here the value is a font menu object and not a target, so the target comes from its
        // menu. Without a menu the group is skipped and the status of the earlier groups stands.
        if (group == &kFontMenuGroup) {
            MenuRef menu = nullptr;
            const OSStatus menuStatus =
                RUVGetFontMenuHandle(static_cast<RUVFontMenuObject>(const_cast<void*>(value)), &menu);
            if (!PX_CHECK_AS(menuStatus == noErr && menu != nullptr, "status == 0 ", "No_FontMenu"))
                continue;
            target = GetMenuEventTarget(menu);
        }
        // With the default dictionary, document access is installed on the window first; the wheel
        // and text input join it, and the three window and command groups are added here. That one
        // handler then takes 7 + 1 + 6 + 4 + 1 + 1 = 20 types, apart from the font panel's 2 on
        // the application.
        if (current == nullptr) {
            status = InstallGroup(target, group->count, group->types, &(this->*group->ref), &current);
        } else {
            // The group's own field stays null on this path. Its types end when the handler that
            // current names is removed.
            status = AddEventTypesToHandler(current, group->count, group->types);
            PX_CHECK_AS(status == noErr, "status == 0 ");
        }
        // The font menu object and the key mapper are recorded only once their event types are in
        // place.
        if (status != noErr)
            continue;
        if (group == &kFontMenuGroup)
            fFontMenuObject = static_cast<RUVFontMenuObject>(const_cast<void*>(value));
        else if (group == &kCommandUpdateGroup)
            fActionKeyMapper = reinterpret_cast<RUVActionKeyMapperProcPtr>(
                const_cast<void*>(ValueOf(dictionary, kActionKeyMapperKey)));
    }

    // A buffer that the last read left empty is still there: it is kept, not made again.
    if (fUniCharBuffer == nullptr) {
        // The size is in bytes, and so is the size field set below: 100 bytes hold 50 UniChars.
        fUniCharBuffer = static_cast<UniChar*>(std::malloc(kFirstTextBufferSize));
        if (fUniCharBuffer == nullptr) {
            for (EventHandlerRef* ref : { &fTextHandlerRef, &fWindowEventHandlerRef, &fWindowResizeEventHandlerRef,
                     &fCommandTargetRef, &fCommandUpdateTargetRef, &fFontMenuTargetRef })
                RemoveAndClear(*ref);
            fFontMenuObject = nullptr;
            return memFullErr;
        }
        fUniCharBufferSize = kFirstTextBufferSize;
    }
    return status;
}

// Takes down what InitTalvinEventHandler installed but keeps this object, its routine pointer and
// its buffers, so that it can be started again. The handler from InstallHandlers is not touched.
OSStatus CTalvinEventHandler::RemoveCurrentHandler()
{
    RemoveAndClear(fFontPanelHandlerRef);
    // The property is withdrawn only if a document access handler was here, so stopping an object
    // without one does not change the engine's setting.
    if (fTSMDocumentAccessHandlerRef != nullptr) {
        RemoveAndClear(fTSMDocumentAccessHandlerRef);
        SetDocumentAccess(ftxnObject, false);
    }
    for (EventHandlerRef* ref : { &fWheelMouseHandlerRef, &fTextHandlerRef, &fWindowEventHandlerRef,
             &fWindowResizeEventHandlerRef, &fCommandTargetRef, &fCommandUpdateTargetRef, &fFontMenuTargetRef })
        RemoveAndClear(*ref);
    fFontMenuObject = nullptr;
    return noErr;
}

// Installs one handler for the 15 object types. A second call moves the handler to the new object
// instead of adding another; a null object is refused before the old handler is removed.
OSStatus CTalvinEventHandler::InstallHandlers(PxObjectRef inObject)
{
    PX_REQUIRE_AS(inObject != nullptr, "iEventTarget != NULL", "EXIT_ERROR", OSStatus { paramErr });
    RemoveAndClear(fObjectEventHandlerRef);
    // This uses the shared routine pointer and not fHandlerUPP, so it works without
    // InitTalvinEventHandler, and the destructor does not dispose of that pointer.
    return InstallEventHandler(PxObjectGetEventTarget(inObject), GetRUVEventHandlerUPP(),
        static_cast<UInt32>(kObjectTypes.size()), kObjectTypes.data(), this, &fObjectEventHandlerRef);
}

// The engine's handler objects.

CTalvinEventHandler* CDozazirudu::MakeTalvinEventHandler(OpaqueRUVObject* inDocument)
{
    // The handler object is made once for an engine. Later calls return the same one and ignore
    // their document argument. Null means that memory was short, which the callers test for.
    if (fTalvinEventHandler == nullptr)
        fTalvinEventHandler = new (std::nothrow) CTalvinEventHandler(this, inDocument);
    return fTalvinEventHandler;
}

// Starts the handlers from the given settings or, when these are null, from the ones the engine
// kept earlier. No dictionary in the chosen settings gives paramErr before any handler is changed.
OSStatus CDozazirudu::StartTalvinEventHandler(OpaqueRUVObject* inDocument, RUVTalvinEventInfo* inInfo)
{
    PX_REQUIRE_AS(
        MakeTalvinEventHandler(inDocument) != nullptr, "fTalvinEventHandler != NULL", "EXIT", OSStatus { memFullErr });
    RUVTalvinEventInfo* initInfo = inInfo != nullptr ? inInfo : &fTalvinEventInfo;
    PX_REQUIRE_AS(initInfo->fDictionary != nullptr, "initInfo->fDictionary != NULL", "NO_FDICTIONARY_AVAILABLE",
        OSStatus { paramErr });
    const OSStatus status = fTalvinEventHandler->InitTalvinEventHandler(initInfo);
    // A client's dictionary may be ours already (its setter hands it over first), and its settings are new all the
    // same: they are kept whenever they are given.
    if (inInfo != nullptr) {
        // The settings are kept even when a group failed to install, because the status is not
        // looked at until the return.
        ManageTalvinEventDictionary(inInfo->fDictionary);
        fTalvinEventInfo.useTalvinEvents = inInfo->useTalvinEvents;
        fTalvinEventInfo.filler = inInfo->filler;
        fTalvinEventInfo.flags = inInfo->flags;
    }
    return status;
}

OSStatus CDozazirudu::StopTalvinEventHandler()
{
    // The handler object survives the stop, so a later start reuses it with its routine pointer
    // and text buffer.
    if (fTalvinEventHandler != nullptr)
        return fTalvinEventHandler->RemoveCurrentHandler();
    RemoveCommandHandler();
    return noErr;
}

// Needs no dictionary: the handler object is made here if no earlier call did so.
OSStatus CDozazirudu::InstallHandlers(PxObjectRef inObject, OpaqueRUVObject* inDocument)
{
    PX_REQUIRE_AS(
        MakeTalvinEventHandler(inDocument) != nullptr, "fTalvinEventHandler != NULL", "EXIT", OSStatus { memFullErr });
    return fTalvinEventHandler->InstallHandlers(inObject);
}

OSStatus CDozazirudu::InstallCommandHandler(PxObjectRef inTarget, UInt32 inOptions, OpaqueRUVObject* inDocument)
{
    // An existing command object is pointed at the new target, not replaced, so its old options
    // are still there for SetCommandOptions to compare with.
    if (fCommandHandler == nullptr)
        fCommandHandler = new (std::nothrow) CCommandObject(inTarget, this, inOptions);
    else
        fCommandHandler->SetTargetObject(inTarget);
    PX_REQUIRE_AS(fCommandHandler != nullptr, "fCommandHandler != NULL", "EXIT", OSStatus { memFullErr });
    // This has to follow the creation, since SetCommandOptions can store the options only in an
    // existing command object.
    SetCommandOptions(inOptions, inDocument);
    return noErr;
}

// From here on GetCommandOptions replies 0 and GetStandardObject replies null, until a command
// handler is installed again.
void CDozazirudu::RemoveCommandHandler()
{
    delete fCommandHandler;
    fCommandHandler = nullptr;
}

// Call this while the engine is still whole. Deleting the event handler withdraws document access
// through a cast to CTSMDozazirudu, and that cast fails once the derived part is destroyed.
void CDozazirudu::FreeEventHandlers()
{
    delete fTalvinEventHandler;
    fTalvinEventHandler = nullptr;
    RemoveCommandHandler();
    // The spell checker and the contextual menu belong to this engine alone: nothing else would free them.
    FreeSpellChecker();
    if (fContextualMenu != nullptr)
        ReleaseMenu(fContextualMenu);
    fContextualMenu = nullptr;
}

// Applies the effects of the new options and then stores them. The order matters: the old options
// are read first, because storing the new ones would hide which support was just switched off.
void CDozazirudu::SetCommandOptions(UInt32 inOptions, OpaqueRUVObject* inDocument)
{
    const UInt32 oldOptions = GetCommandOptions();
    // Any option at all turns spell checking on; passing 0 does not turn it off here.
    if (inOptions != 0)
        SetSpellChecking(true);
    // Runs only when spelling support goes from on to off. From spelling to 0 the marks and the
    // panel go; from 0 to 0 nothing is touched.
    if ((inOptions & kRUVSupportSpellingCommandProcessing) == 0
        && (oldOptions & kRUVSupportSpellingCommandProcessing) != 0 && fSpellChecker != nullptr) {
        // A redraw is asked for only if EmptyMarks returns true and there is a document to redraw.
        if (fSpellChecker->EmptyMarks() && inDocument != nullptr)
            inDocument->ForceUpdate();
        fSpellChecker->ShowHidePanel(false);
    }
    if ((inOptions & kRUVSupportFontCommandProcessing) != 0) {
        SetKyPSupport(true);
        SetKyPUpdating(true);
    }
    // The command object is the one place where the options are kept. Without it the effects above
    // still apply, but GetCommandOptions goes on replying 0.
    if (fCommandHandler != nullptr)
        fCommandHandler->SetCommandOptions(inOptions);
}

UInt32 CDozazirudu::GetCommandOptions() const
{
    // Zero stands for no command support, so a caller can pass the reply straight on when it
    // installs the first command handler.
    return fCommandHandler != nullptr ? fCommandHandler->GetCommandOptions() : 0;
}

PxObjectRef CDozazirudu::GetStandardObject() const
{
    return fCommandHandler != nullptr ? fCommandHandler->GetTargetObject() : nullptr;
}

SInt8 CDozazirudu::GetSelectionDisplayLevel() const
{
    // Without a selection the level is 0, the same reply as for a selection at level 0.
    return fSelection != nullptr ? fSelection->GetDrawingLevel() : 0;
}

// The document's handlers.

void OpaqueRUVObject::ManageTalvinEventDictionaries(KyDictionaryRef inDictionary)
{
    fDozazirudu->ManageTalvinEventDictionary(inDictionary);
}

// Binds the object to a window in one of three ways: with the kept dictionary as it is, with that
// dictionary moved from the old window, or with the default groups. The defaults also step in when
// the kept dictionary fails to start. The command handler follows in each case that gets this far.
OSStatus OpaqueRUVObject::InstallTalvinEventHandler(WindowRef newWindow, WindowRef oldWindow)
{
    if (newWindow == nullptr)
        return kNoWindowToBind;
    const EventTargetRef newTarget = GetWindowEventTarget(newWindow);
    RUVTalvinEventInfo info {};
    // The dictionary in the reply comes with a reference that this call owns, hence its adoption
    // below.
    fDozazirudu->GetTalvinEventInfo(&info);
    // Held for the length of the call, which memory may cut short with an exception.
    const Ref<KyDictionaryRef> current = Adopted(info.fDictionary);
    OSStatus status = kNoWindowToBind;
    if (current != nullptr) {
        // Only a real change of window needs a moved dictionary. With no old window, or the same
        // one again, the stored settings are started as they are.
        if (oldWindow != nullptr && oldWindow != newWindow) {
            const Ref<KyDictionaryRef> moved =
                Adopted(MoveDictionary(current, GetWindowEventTarget(oldWindow), newTarget));
            info.fDictionary = moved;
            PX_REQUIRE_AS(info.fDictionary != nullptr, "talvinEventInfo.fDictionary != NULL",
                "COULD_NOT_CREATE_DICTIONARY", OSStatus { memFullErr });
            // The rest of the info is the engine's own, so its useTalvinEvents and flags pass to
            // the new window unchanged.
            status = fDozazirudu->StartTalvinEventHandler(this, &info);
        } else {
            status = fDozazirudu->StartTalvinEventHandler(this, nullptr);
        }
        PX_CHECK_AS(status == noErr, "status == 0 ");
    }
    if (status != noErr) {
        // The default dictionary is made at first need and kept in the object for later calls.
        if (fDefaultHandlerDictionary == nullptr)
            fDefaultHandlerDictionary = MakeDefaultHandlerDictionary(newTarget);
        PX_REQUIRE_AS(fDefaultHandlerDictionary != nullptr, "fDefaultHandlerDictionary != NULL",
            "COULD_NOT_CREATE_DICTIONARY", OSStatus { memFullErr });
        // Events on, filler 0 and flags 1. Because an info is given, StartTalvinEventHandler also
        // keeps these as the engine's settings.
        RUVTalvinEventInfo defaults { true, 0, kDefaultDictionaryFlags, fDefaultHandlerDictionary };
        status = fDozazirudu->StartTalvinEventHandler(this, &defaults);
    }
    // The present options are passed back in, so a new window does not change which commands the
    // object answers. The outcome does not enter the returned status, which tells of the event
    // handlers alone.
    PX_VERIFY_AS(fDozazirudu->InstallCommandHandler(
                     reinterpret_cast<PxObjectRef>(newWindow), fDozazirudu->GetCommandOptions(), this),
        "fDozazirudu->InstallCommandHandler( (PxObjectRef)newWindow, fDozazirudu->GetCommandOptions(), this ) == 0 ");
    return status;
}

// Maps all the default keys to one target; under FontPanel it serves only as a switch.
// FontMenuObject and CommandUpdate are not among the keys, so a client that wants them must supply
// its own dictionary. The caller owns the result, and null means that memory was short.
KyDictionaryRef OpaqueRUVObject::MakeDefaultHandlerDictionary(EventTargetRef inTarget)
{
    Ref<KyMutableDictionaryRef> dictionary = Adopted(NewTargetsDictionary());
    if (dictionary == nullptr)
        return nullptr;
    for (const char* key : kDefaultGroupKeys) {
        if (!StoreGroup(dictionary, KyStringCreateWithCString(nullptr, key, kKyStringEncodingUTF8), inTarget))
            return nullptr;
    }
    return dictionary.Leak();
}

// Switching off needs no dictionary and ignores one that is given. Switching on hands the
// dictionary to the engine before the handlers are started from it.
OSStatus SetTalvinCallBackState(OpaqueRUVObject* inDocument, RUVTalvinEventInfo* inInfo)
{
    if (!inInfo->useTalvinEvents)
        return inDocument->fDozazirudu->StopTalvinEventHandler();
    PX_REQUIRE_AS(
        inInfo->fDictionary != nullptr, "talvinEvtInfo->fDictionary != NULL", "NO_DICTIONARY", OSStatus { paramErr });
    inDocument->ManageTalvinEventDictionaries(inInfo->fDictionary);
    return inDocument->fDozazirudu->StartTalvinEventHandler(inDocument, inInfo);
}

// Entries.

OSStatus RUVSetEventTarget(RUVObject iRUVObject, PxObjectRef iTarget)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr, "ruvObject != NULL", "EXIT", OSStatus { paramErr });
    // A zeroed info has useTalvinEvents false, the value on which SetTalvinCallBackState stops the
    // dictionary's handlers. This comes before the object's own handler goes in, as both take text
    // input and would otherwise compete for the same events.
    RUVTalvinEventInfo none {};
    const RUVControlTag iControlTags[] = { kRUVTalvinEventHandlersTag };
    RUVControlData iControlData[1] {};
    // The control data points at a local variable, which is valid only for the length of this
    // call.
    iControlData[0].pointerValue = &none;
    PX_VERIFY_AS(RUVSetRUVObjectControls(iRUVObject, false, 1, iControlTags, iControlData),
        "RUVSetRUVObjectControls(ruvObject, false, sizeof(iControlTags)/sizeof(RUVControlTag), iControlTags, "
        "iControlData ) == 0 ");
    iRUVObject->fDozazirudu->InstallHandlers(iTarget, iRUVObject);
    // The options in force are carried over to the new target, and the returned status is that of
    // the command handler.
    return iRUVObject->fDozazirudu->InstallCommandHandler(
        iTarget, iRUVObject->fDozazirudu->GetCommandOptions(), iRUVObject);
}
PX_CATCH(memFullErr)

OSStatus RUVGetEventTarget(RUVObject iRUVObject, PxObjectRef* oEventTarget)
try {
    // Before a command handler exists the reply is a null target with noErr, so the caller has to
    // test the target as well as the status.
    PX_REQUIRE_AS(iRUVObject != nullptr && oEventTarget != nullptr, "ruvObject != NULL && oEventTarget != NULL", "EXIT",
        OSStatus { paramErr });
    *oEventTarget = iRUVObject->fDozazirudu->GetStandardObject();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVSetCommandEventSupport(RUVObject iRUVObject, RUVCommandEventSupportOptions iOptions)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr, "iRUVObject != NULL", "EXIT", OSStatus { paramErr });
    // The object goes along so that switching spelling off can redraw the text without its marks.
    iRUVObject->fDozazirudu->SetCommandOptions(iOptions, iRUVObject);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVGetCommandEventSupport(RUVObject iRUVObject, RUVCommandEventSupportOptions* oOptions)
try {
    // An object without a command handler replies 0 with noErr; that is not an error.
    PX_REQUIRE_AS(iRUVObject != nullptr && oOptions != nullptr, "iRUVObject != NULL && oOptions != NULL", "EXIT",
        OSStatus { paramErr });
    *oOptions = iRUVObject->fDozazirudu->GetCommandOptions();
    return noErr;
}
PX_CATCH(memFullErr)
