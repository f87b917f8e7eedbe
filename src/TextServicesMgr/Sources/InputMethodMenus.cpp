// The menus and palettes of input methods: the system's copy of the current input method's menu before the keyboard
// menu, hiding what belongs to an input source that is no longer current, and keeping a default input method loaded
// while documents come and go.

#include "TextServicesMgr/Sources/InputMethodMenus.h"

#include "InputServices/InputServicesPasteboard.h"
#include "InputServices/TextServicesLinks.h"
#include "InputSources/InputSources.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"

#include <Platform/Scripts.h>
#include <Plexa/KeyScripts.h>
#include <Plexa/MenuList.h>
#include <Plexa/Menus.h>

#include <optional>

namespace {

enum class Kind {
    Mode,
    Method,
    Other
};

// A source with no readable kind counts as Other, just like a keyboard layout.
Kind KindOf(TSMInputSourceRef inSource)
{
    const auto kind = KyCast<KyStringRef>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyKind));
    if (kind != nullptr && KyEqual(kind, kTSMInputSourceKindKeyboardInputMode))
        return Kind::Mode;
    if (kind != nullptr && KyEqual(kind, kTSMInputSourceKindKeyboardInputMethod))
        return Kind::Method;
    return Kind::Other;
}

Ref<TSMInputSourceRef> ParentOf(TSMInputSourceRef inMode)
{
    // The create call hands over a reference, which the returned Ref takes on and releases.
    return Adopted(_TSMParentInputMethodInputSourceForInputModeCreate(inMode));
}

/// Whether the palettes of the previous source's input method may stay: the new source belongs to the same one.
/// Nothing when a parent cannot be found, which hides nothing either.
std::optional<bool> SameInputMethod(TSMInputSourceRef inPrevious, TSMInputSourceRef inNew)
{
    const Kind previous = KindOf(inPrevious);
    const Kind next = KindOf(inNew);
    // A definite no, unlike the missing answer below: going from an input mode to a keyboard
    // layout lets the caller hide the palettes.
    if (previous == Kind::Other || next == Kind::Other)
        return false;
    const auto methodOf = [](TSMInputSourceRef inSource, Kind inKind) {
        // The source itself is only borrowed, so it is retained to match the reference that
        // ParentOf returns. Two modes of one input method thus both resolve to the same parent.
        return inKind == Kind::Mode ? ParentOf(inSource) : Retained(inSource);
    };
    const auto a = methodOf(inPrevious, previous);
    const auto b = methodOf(inNew, next);
    if (a == nullptr || b == nullptr)
        return std::nullopt;
    return static_cast<bool>(KyEqual(a, b));
}

// The script is that of the input method, even when the source is a mode that belongs to another
// script.
std::optional<ScriptCode> ScriptOfMethod(TSMInputSourceRef inSource)
{
    const auto method = KindOf(inSource) == Kind::Mode ? ParentOf(inSource) : Retained(inSource);
    if (method == nullptr)
        return std::nullopt;
    const auto script = NumberValue<SInt32>(TSMGetInputSourceProperty(method, kTSMInputSourcePropertyScriptCode));
    if (!script)
        return std::nullopt;
    return static_cast<ScriptCode>(*script);
}

ComponentInstance InstanceOf(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass)
{
    const DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, inScript, inClass);
    // Null covers both a missing element and one that utCloseIM4Document has reset, since closing
    // clears the entry but leaves it in place.
    return element != nullptr ? element->openedDefIMCInstance : nullptr;
}

Component ComponentOf(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass)
{
    const DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, inScript, inClass);
    return element != nullptr ? element->openedDefIMComponent : nullptr;
}

/// Whether an instance of the component is open in a document other than this one.
bool OpenElsewhere(Component inComponent, TSMDocumentID inDocument)
{
    for (const ComponentInstanceXElem& element : ComponentInstanceElems()) {
        // Free slots stay in the table, so validity is tested before the other fields mean
        // anything.
        if (element.compInstanceIsValid && element.compComponent == inComponent
            && element.compInstanceTSMDoc != inDocument)
            return true;
    }
    return false;
}

/// Brings the input method of another process's record into the document and takes it out again, hiding its
/// palettes; true when both went well.
bool DismissBackgroundInputMethod(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass, Component inComponent)
{
    OSErr err = noErr;
    // An instance of the right component that is already open is only activated. Otherwise
    // whatever the document had open for this script and class is closed first to make room.
    if (ComponentOf(inDocument, inScript, inClass) == inComponent && InstanceOf(inDocument, inScript, inClass)) {
        err = utActivateIM4Document(inDocument, inScript, inClass);
    } else {
        utCloseIM4Document(inDocument, inScript, inClass, true);
        err = utOpenIM4Document(inDocument, inComponent, inScript, inClass, true, false);
    }
    // Deactivation hides palettes only for an active instance, which is why the input method had
    // to be activated above. The instance stays open but inactive.
    return err == noErr && utDeactivateIMforDocument(inDocument, inScript, inClass, true) == noErr;
}

}

Boolean utCreateSystemVersionOfMenu(MenuRef inMenu)
{
    SetMenuID(inMenu, kSystemInputMethodMenuID);
    // The new id is set before this call, so a menu that is already installed is found and taken
    // out as well, and the insertion below does not meet it in the list.
    utDeleteSysMenu(kSystemInputMethodMenuID);
    ChangeMenuAttributes(inMenu, kMenuAttrHidden, 0);
    InsertMenu(inMenu, kKeyboardMenuID);
    return true;
}

void utDeleteMenu(MenuID inMenuID)
{
    // DeleteMenu takes the menu out of the menu list without disposing of it, so an element's menu
    // reference can be inserted again at the next activation.
    DeleteMenu(inMenuID);
}

void utDeleteSysMenu(MenuID inMenuID)
{
    DeleteMenu(inMenuID);
}

void utDeleteInputMethodsPreviousMenu(MenuID inMenuID)
{
    DeleteMenu(inMenuID);
}

// Three separate steps: the menu, the palettes and the pasteboard record. Each has its own
// conditions, so one that does not apply does not stop the others.
void utHidePaletteAndMenu(ScriptCode inScript, OSType inClass, TSMDocumentID inDocument, Component inComponent)
{
    DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, inScript, inClass);
    if (element != nullptr && element->openedDefIMMenuVisibleP && element->openedDefIMServiceMenuRef != nullptr) {
        utDeleteMenu(GetMenuID(element->openedDefIMServiceMenuRef));
        // The system copies share one id. Clearing the flag keeps a second call from deleting the
        // menu that another input method has put there since.
        element->openedDefIMMenuVisibleP = false;
    }
    const auto previous = inComponent != nullptr
        ? Adopted(_CreateInputSourceRefForParams(static_cast<SInt32>(GetComponentID(inComponent)), inClass, nullptr))
        : Retained(RecordOf(inDocument).iDocLastUsedInputSource);
    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    if (previous != nullptr && current != nullptr) {
        const auto same = SameInputMethod(previous, current);
        // Palettes go only on a definite no; when a parent could not be found they stay.
        if (same && !*same && element != nullptr && element->openedDefIMCInstance != nullptr)
            HidePaletteWindows(element->openedDefIMCInstance);
    }
    // The mark makes utHideBackgroundPalettes skip this record, as there is nothing more to
    // dismiss for it.
    if (element != nullptr && element->openedDefIMComponent != nullptr)
        MarkDeletePasteboardInputMethodComponent(inScript, inClass, ConvertToTSMID(element->openedDefIMComponent));
}

// Works on the document and script that utDeactivateIMforDocument remembered when it left the
// palettes showing. It does not forget them, because callers repeat it for several classes.
void utCleanUpPreviousDoc(TSMDocumentID inNewDocument, ScriptCode inNewScript, OSType inClass)
{
    const TSMDocumentID previous = gPreviousDocID;
    // The remembered document may have been deleted in the meantime, so it is verified before its
    // record is read.
    if (previous == nullptr || utVerifyTSMDocID(previous) != noErr)
        return;
    const Component previousComponent = ComponentOf(previous, gPreviousScript, inClass);
    // A new script without an input method gives null, which differs from whatever the previous
    // document used.
    const Component newComponent =
        utScriptNeedsInputMethod(inNewScript, inClass) ? ComponentOf(inNewDocument, inNewScript, inClass) : nullptr;
    if (previousComponent == nullptr || !ComponentHasOpenInstances(previousComponent))
        return;
    // The same component under another script also counts as different. From script 1 to script 3
    // of one input method the menu goes, while utHidePaletteAndMenu keeps the palettes if the
    // current source still belongs to that method.
    const bool differ = gPreviousScript != inNewScript || previousComponent != newComponent;
    if (differ && InstanceOf(previous, gPreviousScript, inClass) != nullptr)
        utHidePaletteAndMenu(gPreviousScript, inClass, previous, nullptr);
}

void utCleanupAllIMForScriptInDoc(TSMDocumentID inDocument, ScriptCode inScript)
{
    if (gPreviousDocID == nullptr)
        return;
    for (const OSType tsClass : DefIMInfoClasses())
        utCleanUpPreviousDoc(inDocument, inScript, tsClass);
    // Cleared only after the last class, since each call in the loop reads it.
    gPreviousDocID = nullptr;
}

void utBeSurePalettesAreHidden(TSMInputSourceRef inPrevious, TSMDocumentID inDocument)
{
    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    if (inPrevious == nullptr || current == nullptr || KindOf(inPrevious) == Kind::Other)
        return;
    const auto same = SameInputMethod(inPrevious, current);
    if (!same || *same)
        return;
    const auto previousScript = ScriptOfMethod(inPrevious);
    const auto newScript = ScriptOfMethod(current);
    // Two input methods of the same script are left alone here, as is a source whose script is
    // unknown. Going from script 1 to script 3 passes on to the hiding.
    if (!previousScript || !newScript || *previousScript == *newScript)
        return;
    for (const OSType tsClass : DefIMInfoClasses()) {
        if (!utScriptNeedsInputMethod(*previousScript, tsClass))
            continue;
        if (const ComponentInstance instance = InstanceOf(inDocument, *previousScript, tsClass))
            HidePaletteWindows(instance);
    }
}

void utHideBackgroundPalettes(ScriptCode inForegroundScript, TSMDocumentID inDocument)
{
    PasteboardInputMethodIteratorRef iterator = nullptr;
    if (!CreatePasteboardInputMethodIterator(&iterator))
        return;
    // Dismissing an input method may activate it first. While this count is above zero
    // utActivateInputMethod does not record that on the pasteboard, so the dismissed method is not
    // taken for the user's choice.
    ++gKeyboardMenuDontWrite;
    ScriptCode script = 0;
    TextServiceClass tsClass = 0;
    TSMComponentID id = 0;
    while (GetNextPasteboardInputMethod(iterator, &script, &tsClass, &id)) {
        // The front process is checked on every round, so the remaining records are left alone
        // once this process is no longer in front.
        if (IsMarkDeletePasteboardInputMethod(iterator) || !IsTSMFrontProcess())
            continue;
        const Component component = ConvertToComponentID(id);
        if (component == nullptr || component == ComponentOf(inDocument, inForegroundScript, tsClass)
            || !utScriptNeedsInputMethod(script, tsClass))
            continue;
        // A record is marked only after success; a failed one stays for a later pass.
        if (DismissBackgroundInputMethod(inDocument, script, tsClass, component))
            MarkDeletePasteboardInputMethod(iterator);
    }
    --gKeyboardMenuDontWrite;
    DisposePasteboardInputMethodIterator(iterator);
    // Activating other scripts' input methods may have moved the key script, so it is set back to
    // the foreground one.
    if (ReadKeyScript() != inForegroundScript) {
        const bool wasActivating = gKeyScriptFromActivateTSMDocumentSem;
        gKeyScriptFromActivateTSMDocumentSem = true;
        KeyScript(inForegroundScript);
        // The earlier value is restored rather than false, so that an outer activation keeps its
        // flag.
        gKeyScriptFromActivateTSMDocumentSem = wasActivating;
    }
}

void utPreventInputMethodZeroCount(ScriptCode inScript, TSMDocumentID inDocument)
{
    for (const OSType tsClass : DefIMInfoClasses()) {
        const Component systemDefault = GetDefIMInfoComponent(inScript, tsClass);
        if (systemDefault == nullptr || ComponentOf(inDocument, inScript, tsClass) != systemDefault
            || OpenElsewhere(systemDefault, inDocument))
            continue;
        // Every class needs the default document, so the loop ends if it cannot be made.
        if (gDefaultDocID == nullptr && InitializeDefaultContext() != noErr)
            return;
        // The default document cannot stand in for itself. The instance opened there is neither
        // activated nor given a menu.
        if (gDefaultDocID != nullptr && gDefaultDocID != inDocument)
            utOpenIM4Document(gDefaultDocID, systemDefault, inScript, tsClass, false, false);
    }
}
