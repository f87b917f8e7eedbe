// Selected input methods: the process's table of the selectable ones of each class, and the instances that each
// document opens for those that are selected.

#include "TextServicesMgr/Sources/SelectedInputMethods.h"
#include "TextServicesMgr/Sources/InlineHoles.h"

#include "InputServices/InputServices.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyArray.h>

#include <algorithm>

namespace {

/// Class, then component: whether the component is selected.
auto& gSelectableIMInfoCollection = *new std::map<OSType, std::map<Component, SelectableIMInfoElem>>;

SelectedIMInstanceCollection& SelectedCollectionOf(TSMDocumentID inDocument)
{
    auto& collection = RecordOf(inDocument).iDocSelectedIMInstanceCollection;
    if (collection == nullptr)
        collection = std::make_unique<SelectedIMInstanceCollection>();
    return *collection;
}

/// The (class, component) pairs that the document has instances of.
std::vector<std::pair<OSType, Component>> DocumentPairs(TSMDocumentID inDocument)
{
    std::vector<std::pair<OSType, Component>> pairs;
    if (const auto& collection = RecordOf(inDocument).iDocSelectedIMInstanceCollection) {
        for (const auto& [tsClass, components] : *collection) {
            for (const auto& [component, element] : components)
                pairs.emplace_back(tsClass, component);
        }
    }
    return pairs;
}

}

OSErr SetIMInfoComponentSelectedState(OSType inClass, Component inComponent, Boolean inSelected)
{
    auto& components = gSelectableIMInfoCollection[inClass];
    components[inComponent].isSelected = inSelected;
    return components.contains(inComponent) ? OSErr { noErr } : OSErr { tsmUnknownErr };
}

OSErr SelectIMInfoComponent(OSType inClass, Component inComponent)
{
    return SetIMInfoComponentSelectedState(inClass, inComponent, true);
}

OSErr DeselectIMInfoComponent(OSType inClass, Component inComponent)
{
    return SetIMInfoComponentSelectedState(inClass, inComponent, false);
}

Boolean IsSelectableComponentInIMInfo(OSType inClass, Component inComponent)
{
    const auto found = gSelectableIMInfoCollection.find(inClass);
    return found != gSelectableIMInfoCollection.end() && found->second.contains(inComponent);
}

Boolean IsSelectableIMInfoComponentSelected(OSType inClass, Component inComponent)
{
    const auto found = gSelectableIMInfoCollection.find(inClass);
    if (found == gSelectableIMInfoCollection.end())
        return false;
    const auto element = found->second.find(inComponent);
    return element != found->second.end() && element->second.isSelected;
}

std::vector<std::pair<OSType, Component>> BuildSelectedIMInfoArray()
{
    std::vector<std::pair<OSType, Component>> pairs;
    for (const auto& [tsClass, components] : gSelectableIMInfoCollection) {
        for (const auto& [component, element] : components) {
            if (element.isSelected)
                pairs.emplace_back(tsClass, component);
        }
    }
    return pairs;
}

std::vector<std::pair<OSType, Component>> ExcludeIMInfoFromIMInstanceInfo(
    const std::vector<std::pair<OSType, Component>>& inInstances,
    const std::vector<std::pair<OSType, Component>>& inSelected)
{
    std::vector<std::pair<OSType, Component>> left;
    std::ranges::copy_if(inInstances, std::back_inserter(left),
        [&](const auto& inPair) { return std::ranges::find(inSelected, inPair) == inSelected.end(); });
    return left;
}

OSErr utUpdateSelectableInputMethod(Component inComponent, OSType inClass, Boolean inSelect)
{
    const TSMComponentID id = ConvertToTSMID(inComponent);
    return static_cast<OSErr>(inSelect ? InsertSpecificSelectedInputMethodOfClass(inClass, id)
                                       : RemoveSpecificSelectedInputMethodOfClass(inClass, id));
}

OSErr utGetTSMSelectedInputMethod(TSMComponentID inComponent, OSType inClass)
{
    const Component component = ConvertToComponentID(inComponent);
    if (component == nullptr)
        return tsmTextServiceNotFoundErr;
    Ref<KyArrayRef> stored;
    PX_PROPAGATE(static_cast<OSErr>(ReadSelectedInputMethodsOfClass(inClass, stored.Out())));
    bool selected =
        stored != nullptr && KyArrayContainsValue(stored, WholeRange(stored), MakeNumber<SInt32>(inComponent));
    if (selected) {
        Str255 name {};
        ComponentDescription description {};
        selected = ReadComponentDescriptionAndName(component, &description, name) == noErr
            && IsInputMethodOfClassEnabled(inClass, name);
    }
    return selected ? SelectIMInfoComponent(inClass, component) : DeselectIMInfoComponent(inClass, component);
}

SelectedIMInstanceElem* FindSelectedIMInstanceElem(TSMDocumentID inDocument, Component inComponent, OSType inClass)
{
    const auto& collection = RecordOf(inDocument).iDocSelectedIMInstanceCollection;
    if (collection == nullptr)
        return nullptr;
    const auto found = collection->find(inClass);
    if (found == collection->end())
        return nullptr;
    const auto element = found->second.find(inComponent);
    return element != found->second.end() ? &element->second : nullptr;
}

OSErr utActivateSelectedInputMethodInDoc(Component inComponent, TSMDocumentID inDocument, OSType inClass)
{
    SelectedIMInstanceElem* element = FindSelectedIMInstanceElem(inDocument, inComponent, inClass);
    if (element == nullptr || element->openedSelectedIMCInstance == nullptr)
        return tsmTSNotOpenErr;
    if (!element->openedSelectedIMActiveP)
        PX_PROPAGATE(utActivateSelectedInputMethod(element->openedSelectedIMCInstance));
    element->openedSelectedIMActiveP = true;
    element->openedSelectedIMMenuVisibleP = false;
    return noErr;
}

OSErr utOpenSelectedInputMethodInDoc(
    Component inComponent, TSMDocumentID inDocument, OSType inClass, Boolean inActivate)
{
    const ComponentInstance instance = OpenComponent(inComponent);
    if (instance == nullptr)
        return tsmCantOpenComponentErr;
    TextServiceTextType type = TextServiceTextType::Legacy;
    ScriptLanguageRecord record {};
    OSType tsClass = inClass;
    if (const OSErr err = GetComponentTSMInfo(instance, nullptr, &type, &record, &tsClass); err != noErr) {
        CloseComponent(instance);
        return err;
    }
    // The new instance goes again, with any element that names it, when the records that name it cannot be made.
    ScopeExit closeUnrecorded([&] {
        if (FindSelectedIMInstanceElem(inDocument, inComponent, tsClass) != nullptr)
            SelectedCollectionOf(inDocument)[tsClass].erase(inComponent);
        CloseComponent(instance);
    });
    SelectedIMInstanceElem& element = SelectedCollectionOf(inDocument)[tsClass][inComponent];
    element = SelectedIMInstanceElem { instance };
    PX_PROPAGATE(SetComponentInstanceElemInfo(instance, inComponent, record, type, inDocument, tsClass));
    closeUnrecorded.Dismiss();
    if (inActivate) {
        if (const OSErr err = utActivateSelectedInputMethod(instance); err != noErr) {
            SelectedCollectionOf(inDocument)[tsClass].erase(inComponent);
            RemoveComponentInstanceElem(instance);
            CloseComponent(instance);
            return err;
        }
        element.openedSelectedIMActiveP = true;
    }
    return noErr;
}

OSErr utOpenActivateSelectedInputMethodInDoc(
    Component inComponent, TSMDocumentID inDocument, OSType inClass, Boolean inActivate)
{
    if (FindSelectedIMInstanceElem(inDocument, inComponent, inClass) != nullptr)
        return utActivateSelectedInputMethodInDoc(inComponent, inDocument, inClass);
    return utOpenSelectedInputMethodInDoc(inComponent, inDocument, inClass, inActivate);
}

OSErr utDeactivateSelectedIMInDoc(TSMDocumentID inDocument, Component inComponent, OSType inClass, Boolean inHide)
{
    SelectedIMInstanceElem* element = FindSelectedIMInstanceElem(inDocument, inComponent, inClass);
    if (element == nullptr || element->openedSelectedIMCInstance == nullptr)
        return tsmTSNotOpenErr;
    if (!element->openedSelectedIMActiveP)
        return noErr;
    if (inHide)
        HidePaletteWindows(element->openedSelectedIMCInstance);
    const auto err = static_cast<OSErr>(DeactivateTextService(element->openedSelectedIMCInstance));
    element->openedSelectedIMActiveP = false;
    return err;
}

OSErr utCloseSelectedInputMethodInDoc(TSMDocumentID inDocument, Component inComponent, OSType inClass, Boolean inHide)
{
    SelectedIMInstanceElem* element = FindSelectedIMInstanceElem(inDocument, inComponent, inClass);
    if (element == nullptr)
        return noErr;
    const ComponentInstance instance = element->openedSelectedIMCInstance;
    const bool active = element->openedSelectedIMActiveP;
    SelectedCollectionOf(inDocument)[inClass].erase(inComponent);
    if (instance == nullptr)
        return noErr;
    if (inHide)
        HidePaletteWindows(instance);
    if (active)
        DeactivateTextService(instance);
    RemoveAllCompInlineHoles(instance);
    RemoveComponentInstanceElem(instance);
    CloseComponent(instance);
    return noErr;
}

OSErr utOpenActivateAllSelectedIMInDoc(TSMDocumentID inDocument, Boolean inActivate)
{
    OSErr result = noErr;
    const auto selected = BuildSelectedIMInfoArray();
    for (const auto& [tsClass, component] : selected) {
        if (const OSErr err = utOpenActivateSelectedInputMethodInDoc(component, inDocument, tsClass, inActivate))
            result = err;
    }
    for (const auto& [tsClass, component] : ExcludeIMInfoFromIMInstanceInfo(DocumentPairs(inDocument), selected))
        utCloseSelectedInputMethodInDoc(inDocument, component, tsClass, true);
    return result;
}

OSErr utDeactivateAllSelectedIMInDoc(TSMDocumentID inDocument, Boolean inHide)
{
    OSErr result = noErr;
    for (const auto& [tsClass, component] : DocumentPairs(inDocument)) {
        if (const OSErr err = utDeactivateSelectedIMInDoc(inDocument, component, tsClass, inHide))
            result = err;
    }
    return result;
}

void utCloseAllSelectedIMInDoc(TSMDocumentID inDocument, Boolean inHide)
{
    for (const auto& [tsClass, component] : DocumentPairs(inDocument))
        utCloseSelectedInputMethodInDoc(inDocument, component, tsClass, inHide);
}

std::vector<ComponentInstance> utSelectedComponentInstancesOfClass(TSMDocumentID inDocument, OSType inClass)
{
    std::vector<ComponentInstance> instances;
    const auto& collection = RecordOf(inDocument).iDocSelectedIMInstanceCollection;
    if (collection == nullptr)
        return instances;
    if (const auto found = collection->find(inClass); found != collection->end()) {
        for (const auto& [component, element] : found->second) {
            if (element.openedSelectedIMCInstance != nullptr && element.openedSelectedIMActiveP)
                instances.push_back(element.openedSelectedIMCInstance);
        }
    }
    return instances;
}
