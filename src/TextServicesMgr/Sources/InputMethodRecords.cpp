// What the process keeps about input methods: each script's default input method of a class, the instances that
// each document opened for them, and the table of every open instance with its document, class and script.

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "InputServices/InputServices.h"
#include "InputServices/InputServicesPasteboard.h"
#include "Support/Report.h"

#include <algorithm>
#include <deque>
#include <new>

namespace {

/// A script's default input method of a class, and the menu that its instances have.
struct DefIMInfoElem {
    // Null in an existing entry is itself an answer: the script is known to have no input method
    // of the class.
    Component fComponent = nullptr;
    MenuRef fMenuRef = nullptr;
};

/// Class, then script.
std::map<OSType, std::map<ScriptCode, DefIMInfoElem>> gDefIMInfoCollection;

// Looks up with find and not with the index operator, because an added entry would change what
// HasDefIMInfoElem and DefIMInfoClasses report.
const DefIMInfoElem* FindDefIMInfoElem(ScriptCode inScript, OSType inClass)
{
    const auto ofClass = gDefIMInfoCollection.find(inClass);
    if (ofClass == gDefIMInfoCollection.end())
        return nullptr;
    const auto element = ofClass->second.find(inScript);
    return element != ofClass->second.end() ? &element->second : nullptr;
}

/// Slots of open instances; a slot that is not valid is free. It grows by one slot and never shrinks, and a slot
/// stays where it is as the table grows, since callers hold elements while other instances open.
std::deque<ComponentInstanceXElem> gComponentInstTable(1);

// Returns the first valid slot that matches. The pointer stays good as the table grows, but the
// slot may be cleared and reused once its instance is removed.
ComponentInstanceXElem* FindElem(auto inMatches)
{
    const auto found = std::ranges::find_if(gComponentInstTable,
        [&](const ComponentInstanceXElem& inElem) { return inElem.compInstanceIsValid && inMatches(inElem); });
    return found != gComponentInstTable.end() ? &*found : nullptr;
}

/// The instance's element, made in a free slot or a new one; null when the table cannot grow.
ComponentInstanceXElem* GetComponentInstanceElem(ComponentInstance inInstance)
{
    if (ComponentInstanceXElem* existing = FindComponentInstanceElem(inInstance))
        return existing;
    // Free slots are used up before the table grows, which keeps it as long as the largest number
    // of instances open at once, with a minimum of one.
    auto free =
        std::ranges::find_if(gComponentInstTable, [](const auto& inElem) { return !inElem.compInstanceIsValid; });
    if (free == gComponentInstTable.end()) {
        try {
            gComponentInstTable.emplace_back();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        // Growing a deque invalidates its iterators though not its elements, so the position is
        // taken anew.
        free = std::prev(gComponentInstTable.end());
    }
    // Starts from default values, so nothing of the slot's former instance carries over. The use
    // count is not raised here; SetComponentInstanceElemInfo does that.
    ClearComponentInstanceElem(*free);
    free->compInstanceIsValid = true;
    free->compInstance = inInstance;
    return &*free;
}

}

// Null means either no entry or an entry without an input method; HasDefIMInfoElem tells the two
// apart.
Component GetDefIMInfoComponent(ScriptCode inScript, OSType inClass)
{
    const DefIMInfoElem* element = FindDefIMInfoElem(inScript, inClass);
    return element != nullptr ? element->fComponent : nullptr;
}

// Makes the class and script entries when they are missing, and leaves the menu of an existing one
// alone.
void SetDefIMInfoComponent(ScriptCode inScript, OSType inClass, Component inComponent)
{
    gDefIMInfoCollection[inClass][inScript].fComponent = inComponent;
}

// True even when the entry's component is null. GetDefaultInputMethodOfClass then returns that
// null at once and does not search for a default again.
Boolean HasDefIMInfoElem(ScriptCode inScript, OSType inClass)
{
    return FindDefIMInfoElem(inScript, inClass) != nullptr;
}

OSStatus utUpdateDefaultInputMethod(Component inComponent, const ScriptLanguageRecord& inRecord, OSType inClass)
{
    // Writes the stored preference only. The process's own table does not change, so ChooseDefault
    // also calls SetDefIMInfoComponent.
    return WriteDefaultInputMethodOfClass(inRecord.fScript, inClass, ConvertToTSMID(inComponent));
}

MenuRef GetDefIMInfoMenu(ScriptCode inScript, OSType inClass)
{
    const DefIMInfoElem* element = FindDefIMInfoElem(inScript, inClass);
    return element != nullptr ? element->fMenuRef : nullptr;
}

void SetDefIMInfoMenu(ScriptCode inScript, OSType inClass, MenuRef inMenu)
{
    gDefIMInfoCollection[inClass][inScript].fMenuRef = inMenu;
}

void RemoveDefIMInfoElem(ScriptCode inScript, OSType inClass)
{
    // The class stays in the table even after its last script is gone, so DefIMInfoClasses goes on
    // listing it. With the entry removed, the next request for the default reads the preferences
    // again.
    if (const auto ofClass = gDefIMInfoCollection.find(inClass); ofClass != gDefIMInfoCollection.end())
        ofClass->second.erase(inScript);
}

// Returns a copy, so callers can open and close input methods in their loop although that may add
// entries to the table. A listed class need not have an input method for the caller's script.
std::vector<OSType> DefIMInfoClasses()
{
    std::vector<OSType> classes;
    for (const auto& [tsClass, scripts] : gDefIMInfoCollection)
        classes.push_back(tsClass);
    return classes;
}

// An element that is found may still have no instance, because closing resets it in place. Callers
// therefore test openedDefIMCInstance as well.
DefaultIMInstanceElem* FindDefIMInstanceElem(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass)
{
    const auto& collection = RecordOf(inDocument).iDocDefIMInstanceCollection;
    if (collection == nullptr)
        return nullptr;
    const auto ofClass = collection->find(inClass);
    if (ofClass == collection->end())
        return nullptr;
    const auto element = ofClass->second.find(inScript);
    return element != ofClass->second.end() ? &element->second : nullptr;
}

// Unlike the find call this makes whatever is missing. Running out of memory leaves as an
// exception, which utOpenIM4Document covers with a guard that closes a newly opened instance.
DefaultIMInstanceElem& GetDefIMInstanceElem(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass)
{
    auto& collection = RecordOf(inDocument).iDocDefIMInstanceCollection;
    if (collection == nullptr)
        collection = std::make_unique<DefIMInstanceCollection>();
    return (*collection)[inClass][inScript];
}

// A document with nothing open for the class is no error: the list stays empty and the first step
// reports the end.
OSErr DefIMInstanceCollectionIteratorOfClassInit(
    OSType inClass, TSMDocumentID inDocument, DefIMInstanceCollectionIteratorRec* outIterator)
{
    PX_REQUIRE(outIterator != nullptr, "DefIMInstanceCollectionIteratorOfClassInit_NoIterator", OSErr { paramErr });
    *outIterator = DefIMInstanceCollectionIteratorRec {};
    outIterator->tsClass = inClass;
    const auto& collection = RecordOf(inDocument).iDocDefIMInstanceCollection;
    if (collection == nullptr)
        return noErr;
    const auto ofClass = collection->find(inClass);
    if (ofClass == collection->end())
        return noErr;
    // Points into the document's own collection, which the iterator does not own.
    outIterator->defIMInstanceCollectionOfClass = &ofClass->second;
    // The script codes are copied up front, so the walk follows this list even if entries are
    // added on the way.
    for (const auto& [script, element] : ofClass->second)
        outIterator->scriptCodeArray.push_back(script);
    return noErr;
}

// The index holds the position handed out last. With scripts 1 and 3 and the index at 0, the next
// call returns 3; the one after finds position 2 past the end, leaves the index at 1 and reports
// the end, as do further calls.
ScriptCode GetNextDefIMInstanceElem(DefIMInstanceCollectionIteratorRec* ioIterator)
{
    const auto next = static_cast<size_t>(ioIterator->curElemIndex + 1);
    if (next >= ioIterator->scriptCodeArray.size())
        return kNoMoreDefIMScripts;
    ioIterator->curElemIndex = static_cast<SInt16>(next);
    return ioIterator->scriptCodeArray[next];
}

void DefIMInstanceCollectionIteratorDispose(DefIMInstanceCollectionIteratorRec* ioIterator)
{
    *ioIterator = DefIMInstanceCollectionIteratorRec {};
}

ComponentInstanceXElem* FindComponentInstanceElem(ComponentInstance inInstance)
{
    return FindElem([&](const ComponentInstanceXElem& inElem) { return inElem.compInstance == inInstance; });
}

// Lets utOpenIM4Document find the instance that an input method with modes already has in the
// document, and share it between scripts.
ComponentInstanceXElem* FindCompInstanceElemByComponentAndDocAndClass(
    Component inComponent, TSMDocumentID inDocument, OSType inClass)
{
    return FindElem([&](const ComponentInstanceXElem& inElem) {
        return inElem.compComponent == inComponent && inElem.compInstanceTSMDoc == inDocument
            && inElem.compInstanceClass == inClass;
    });
}

// Each call counts one use and must be matched by one RemoveComponentInstanceElem. If scripts 1
// and 3 share an instance the count is 2; closing script 1 leaves 1, and closing script 3 clears
// the slot.
OSErr SetComponentInstanceElemInfo(ComponentInstance inInstance, Component inComponent,
    const ScriptLanguageRecord& inRecord, TextServiceTextType inType, TSMDocumentID inDocument, OSType inClass)
{
    ComponentInstanceXElem* found = GetComponentInstanceElem(inInstance);
    if (found == nullptr)
        return memFullErr;
    ComponentInstanceXElem& element = *found;
    const bool same = element.compComponent == inComponent && element.compInstanceTSMDoc == inDocument
        && element.compInstanceClass == inClass;
    if (!same) {
        element.compComponent = inComponent;
        element.compInstanceTSType = inType;
        element.compInstanceTSMDoc = inDocument;
        element.compInstanceClass = inClass;
    }
    // Updated for a shared instance too, so the record follows the latest caller's script.
    element.compInstanceSLRec = inRecord;
    ++element.compRefCount;
    return noErr;
}

void RemoveComponentInstanceElem(ComponentInstance inInstance)
{
    ComponentInstanceXElem* element = FindComponentInstanceElem(inInstance);
    // An instance that is not in the table is ignored.
    if (element == nullptr)
        return;
    if (--element->compRefCount <= 0)
        ClearComponentInstanceElem(*element);
}

void ClearComponentInstanceElem(ComponentInstanceXElem& ioElement)
{
    // The reference must be given up before the assignment overwrites its pointer, or it would
    // never be released. The reset also clears the valid flag, which frees the slot.
    ReleasePrimaryScriptInputMode(ioElement);
    ioElement = ComponentInstanceXElem {};
}

void ReleasePrimaryScriptInputMode(ComponentInstanceXElem& ioElement)
{
    if (ioElement.primaryScriptInputMode != nullptr)
        KyRelease(ioElement.primaryScriptInputMode);
    // Null afterwards, so that a repeated call releases nothing twice and a later mark can keep a
    // new mode.
    ioElement.primaryScriptInputMode = nullptr;
}

std::vector<ComponentInstance> utScriptComponentInstancesForDoc(TSMDocumentID inDocument, ScriptCode inScript)
{
    std::vector<ComponentInstance> instances;
    for (const OSType tsClass : DefIMInfoClasses()) {
        const DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, inScript, tsClass);
        // Instances that are open but not active are left out.
        if (element != nullptr && element->openedDefIMCInstance != nullptr && element->openedDefIMActiveP)
            instances.push_back(element->openedDefIMCInstance);
    }
    return instances;
}

// On failure the document is null and the error says that the instance is not in the table.
OSErr utMapInstance2DocID(ComponentInstance inInstance, TSMDocumentID* outDocument)
{
    const ComponentInstanceXElem* element = FindComponentInstanceElem(inInstance);
    *outDocument = element != nullptr ? element->compInstanceTSMDoc : nullptr;
    return element != nullptr ? noErr : +tsmInputMethodNotFoundErr;
}

OSErr utMapInstance2Refcon(ComponentInstance inInstance, PxRefCon* outRefCon)
{
    TSMDocumentID document = nullptr;
    *outRefCon = 0;
    // An unknown instance ends here with its error, and the caller's value stays zero.
    PX_PROPAGATE(utMapInstance2DocID(inInstance, &document));
    *outRefCon = GetTSMDocumentRefCon(document);
    return noErr;
}

// The table includes free slots, so callers must test compInstanceIsValid before they use an
// element.
const std::deque<ComponentInstanceXElem>& ComponentInstanceElems()
{
    return gComponentInstTable;
}

// Looks across all documents of this process, whatever the script or class.
Boolean ComponentHasOpenInstances(Component inComponent)
{
    return FindElem([&](const ComponentInstanceXElem& inElem) { return inElem.compComponent == inComponent; })
        != nullptr;
}
