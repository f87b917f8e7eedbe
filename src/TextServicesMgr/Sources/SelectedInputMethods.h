// Selected input methods of the process and the instances that documents open for them.
#pragma once

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "InputServices/InputServicesPasteboard.h"

#include <utility>
#include <vector>

/// Whether a selectable component of a class is selected, as the process keeps it.
struct SelectableIMInfoElem {
    Boolean isSelected = false;
};

OSErr SetIMInfoComponentSelectedState(OSType inClass, Component inComponent, Boolean inSelected);
OSErr SelectIMInfoComponent(OSType inClass, Component inComponent);
OSErr DeselectIMInfoComponent(OSType inClass, Component inComponent);
Boolean IsSelectableComponentInIMInfo(OSType inClass, Component inComponent);
Boolean IsSelectableIMInfoComponentSelected(OSType inClass, Component inComponent);
/// The (class, component) pairs that the process table counts as selected.
std::vector<std::pair<OSType, Component>> BuildSelectedIMInfoArray();
/// The (class, component) pairs of a document's instances that the selected ones do not hold.
std::vector<std::pair<OSType, Component>> ExcludeIMInfoFromIMInstanceInfo(
    const std::vector<std::pair<OSType, Component>>& inInstances,
    const std::vector<std::pair<OSType, Component>>& inSelected);
/// Adds the component to the stored selection of its class, or takes it out.
OSErr utUpdateSelectableInputMethod(Component inComponent, OSType inClass, Boolean inSelect);
/// Loads the stored selection of one component into the process table.
OSErr utGetTSMSelectedInputMethod(TSMComponentID inComponent, OSType inClass);

SelectedIMInstanceElem* FindSelectedIMInstanceElem(TSMDocumentID inDocument, Component inComponent, OSType inClass);
OSErr utOpenActivateSelectedInputMethodInDoc(
    Component inComponent, TSMDocumentID inDocument, OSType inClass, Boolean inActivate);
OSErr utActivateSelectedInputMethodInDoc(Component inComponent, TSMDocumentID inDocument, OSType inClass);
OSErr utOpenSelectedInputMethodInDoc(
    Component inComponent, TSMDocumentID inDocument, OSType inClass, Boolean inActivate);
OSErr utDeactivateSelectedIMInDoc(TSMDocumentID inDocument, Component inComponent, OSType inClass, Boolean inHide);
OSErr utCloseSelectedInputMethodInDoc(TSMDocumentID inDocument, Component inComponent, OSType inClass, Boolean inHide);
/// Opens and activates what the process table selects, and closes what it no longer does.
OSErr utOpenActivateAllSelectedIMInDoc(TSMDocumentID inDocument, Boolean inActivate);
OSErr utDeactivateAllSelectedIMInDoc(TSMDocumentID inDocument, Boolean inHide);
void utCloseAllSelectedIMInDoc(TSMDocumentID inDocument, Boolean inHide);
/// The active instances that the document opened for selected input methods of the class.
std::vector<ComponentInstance> utSelectedComponentInstancesOfClass(TSMDocumentID inDocument, OSType inClass);
