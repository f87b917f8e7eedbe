// The toolbar's procedural interface: each call checks its toolbar and arguments, then asks the object.

#include "Events/EventParameters.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "TBObjects/PxDebugLog.h"
#include "Toolbar/PxToolbar.h"
#include "Toolbar/PxToolbarItem.h"

#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/Windows.h>

/// Leaves the call, with a report and the given result, unless the reference is a live toolbar.
#define PX_REQUIRE_TOOLBAR(name, reference, ...)                                                                       \
    PxToolbar* const name = PxToolbar::FromRef(reference);                                                             \
    PX_REQUIRE_AS(name != nullptr, "PxToolbarRef is valid", "InvalidToolbarRef" __VA_OPT__(, ) __VA_ARGS__)

#define PX_REQUIRE_ITEM(name, reference, ...)                                                                          \
    PxToolbarItem* const name = PxToolbarItem::FromRef(reference);                                                     \
    PX_REQUIRE_AS(name != nullptr, "PxToolbarItemRef is valid", "InvalidToolbarItemRef" __VA_OPT__(, ) __VA_ARGS__)

namespace {

/// The object model's dump of any live object, whatever its class. The model's call answers nothing, so a
/// reference that names no object is refused here rather than answered with success.
OSStatus PrintDebugInfoOf(PxObjectRef inObject)
{
    PX_REQUIRE(PxObject::Find(inObject) != nullptr, "InvalidObject", paramErr);
    PxObjectPrintDebugInfo(inObject);
    return noErr;
}

}

OSStatus PxToolbarCreate(KyStringRef inIdentifier, OptionBits inAttributes, PxToolbarRef* outToolbar)
{
    PX_REQUIRE(outToolbar != nullptr, "NullOutToolbar", paramErr);
    *outToolbar = nullptr;
    PX_REQUIRE(inIdentifier != nullptr, "NullIdentifier", paramErr);
    PX_REQUIRE(inAttributes <= kPxToolbarValidAttrs, "BadAttributes", paramErr);
    PxToolbar* const toolbar = PxToolbar::Create(inIdentifier, inAttributes);
    if (toolbar == nullptr)
        return memFullErr;
    *outToolbar = toolbar->GetRef();
    return noErr;
}

OSStatus PxToolbarGetAttributes(PxToolbarRef inToolbar, OptionBits* outAttributes)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outAttributes != nullptr, "NullOutAttributes", paramErr);
    *outAttributes = toolbar->GetAttributes();
    return noErr;
}

OSStatus PxToolbarChangeAttributes(PxToolbarRef inToolbar, OptionBits inSet, OptionBits inClear)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(inSet <= kPxToolbarValidAttrs, "BadAttributesToSet", paramErr);
    PX_REQUIRE(inClear <= kPxToolbarValidAttrs, "BadAttributesToClear", paramErr);
    PX_REQUIRE(inSet != inClear, "SameAttributesSetAndCleared", paramErr);
    toolbar->ChangeAttributes(inSet, inClear);
    return noErr;
}

OSStatus PxToolbarGetDisplayMode(PxToolbarRef inToolbar, PxToolbarDisplayMode* outMode)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outMode != nullptr, "NullOutMode", paramErr);
    *outMode = toolbar->GetDisplayMode();
    return noErr;
}

OSStatus PxToolbarSetDisplayMode(PxToolbarRef inToolbar, PxToolbarDisplayMode inMode)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(inMode <= kPxToolbarDisplayModeLabelOnly, "BadMode", paramErr);
    toolbar->SetDisplayMode(inMode);
    return noErr;
}

OSStatus PxToolbarGetDisplaySize(PxToolbarRef inToolbar, PxToolbarDisplaySize* outSize)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outSize != nullptr, "NullOutSize", paramErr);
    *outSize = toolbar->GetDisplaySize();
    return noErr;
}

OSStatus PxToolbarSetDisplaySize(PxToolbarRef inToolbar, PxToolbarDisplaySize inSize)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(inSize <= kPxToolbarDisplaySizeSmall, "BadSize", paramErr);
    toolbar->SetDisplaySize(inSize);
    return noErr;
}

OSStatus PxToolbarCopyIdentifier(PxToolbarRef inToolbar, KyStringRef* outIdentifier)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outIdentifier != nullptr, "NullOutIdentifier", paramErr);
    *outIdentifier = toolbar->CopyIdentifier();
    return noErr;
}

OSStatus PxToolbarSetDelegate(PxToolbarRef inToolbar, PxObjectRef inDelegate)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PxObject* const delegate = inDelegate != nullptr ? PxObject::Find(inDelegate) : nullptr;
    PX_REQUIRE(delegate != nullptr, "InvalidDelegate", paramErr);
    toolbar->SetDelegate(delegate);
    return noErr;
}

PxObjectRef PxToolbarGetDelegate(PxToolbarRef inToolbar)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, static_cast<PxObjectRef>(nullptr));
    PxObject* const delegate = toolbar->GetDelegate();
    return delegate != nullptr ? delegate->GetEncodedRef() : nullptr;
}

OSStatus PxToolbarCopyItems(PxToolbarRef inToolbar, KyArrayRef* outItems)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outItems != nullptr, "NullOutItems", paramErr);
    *outItems = toolbar->CopyItems();
    return noErr;
}

OSStatus PxToolbarCreateItemWithIdentifier(
    PxToolbarRef inToolbar, KyStringRef inIdentifier, KyTypeRef inConfigData, PxToolbarItemRef* outItem)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(inIdentifier != nullptr, "NullIdentifier", paramErr);
    PX_REQUIRE(outItem != nullptr, "NullOutItem", paramErr);
    *outItem = toolbar->CreateItemWithIdentifier(inIdentifier, inConfigData);
    return noErr;
}

OSStatus PxToolbarAppendItem(PxToolbarRef inToolbar, PxToolbarItemRef inItem)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    toolbar->AppendItem(item);
    return noErr;
}

OSStatus PxToolbarInsertItemAtIndex(PxToolbarRef inToolbar, PxToolbarItemRef inItem, SInt32 inIndex)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(inIndex >= 0, "NegativeIndex", paramErr);
    toolbar->InsertItem(item, inIndex);
    return noErr;
}

OSStatus PxToolbarRemoveItemAtIndex(PxToolbarRef inToolbar, SInt32 inIndex)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    return toolbar->RemoveItemAtIndex(inIndex);
}

OSStatus PxToolbarSetItemsWithIdentifiers(PxToolbarRef inToolbar, KyArrayRef inIdentifiers)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(inIdentifiers != nullptr, "NullIdentifiers", paramErr);
    toolbar->SetCurrentItemsToItemIdentifiers(inIdentifiers);
    return noErr;
}

OSStatus _PxToolbarSetItemsWithIdentifiers(PxToolbarRef inToolbar, KyArrayRef inIdentifiers)
{
    return PxToolbarSetItemsWithIdentifiers(inToolbar, inIdentifiers);
}

OSStatus PxToolbarGetSelectedItemInWindow(PxToolbarRef inToolbar, WindowRef inWindow, PxToolbarItemRef* outItem)
{
    PX_REQUIRE(outItem != nullptr, "NullOutItem", paramErr);
    *outItem = nullptr;
    PxToolbarRef windowToolbar = nullptr;
    GetWindowToolbar(inWindow, &windowToolbar);
    if (windowToolbar == nullptr || windowToolbar != inToolbar)
        return paramErr;
    const ControlRef view = _PxWindowGetToolbarView(inWindow);
    if (view == nullptr)
        return paramErr;
    return _PxToolbarViewGetSelectedItem(view, outItem);
}

PxToolbarItemRef _PxToolbarCopyFirstMatchingItem(PxToolbarRef inToolbar, PxToolbarItemRef inItem)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, static_cast<PxToolbarItemRef>(nullptr));
    PX_REQUIRE_ITEM(item, inItem, static_cast<PxToolbarItemRef>(nullptr));
    PxToolbarItem* const match = toolbar->GetFirstMatchingItem(item);
    return match != nullptr ? match->Retain()->GetEncodedRef() : nullptr;
}

static OSStatus AnswerIdentifiers(KyArrayRef inIdentifiers, KyArrayRef* outIdentifiers)
{
    *outIdentifiers = inIdentifiers;
    return inIdentifiers != nullptr ? noErr : memFullErr;
}

OSStatus _PxToolbarCopyDefaultIdentifiers(PxToolbarRef inToolbar, KyArrayRef* outIdentifiers)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outIdentifiers != nullptr, "NullOutIdentifiers", paramErr);
    return AnswerIdentifiers(toolbar->CopyDefaultItemIdentifiers(), outIdentifiers);
}

OSStatus _PxToolbarCopyAllowedIdentifiers(PxToolbarRef inToolbar, KyArrayRef* outIdentifiers)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outIdentifiers != nullptr, "NullOutIdentifiers", paramErr);
    return AnswerIdentifiers(toolbar->CopyAllowedItemIdentifiers(), outIdentifiers);
}

OSStatus _PxToolbarCopySelectableIdentifiers(PxToolbarRef inToolbar, KyArrayRef* outIdentifiers)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outIdentifiers != nullptr, "NullOutIdentifiers", paramErr);
    return AnswerIdentifiers(toolbar->CopySelectableItemIdentifiers(), outIdentifiers);
}

OSStatus _PxToolbarMoveItem(PxToolbarRef inToolbar, SInt32 inFromIndex, SInt32 inToIndex)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    const KyIndex count = toolbar->GetItemCount();
    PX_REQUIRE(inFromIndex >= 0 && inFromIndex < count, "BadFromIndex", paramErr);
    PX_REQUIRE(inToIndex >= 0 && inToIndex < count, "BadToIndex", paramErr);
    toolbar->MoveItem(inFromIndex, inToIndex);
    return noErr;
}

OSStatus _PxToolbarResetToDefaultItems(PxToolbarRef inToolbar)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    toolbar->ResetToDefaultItems();
    return noErr;
}

void _PxToolbarNotifyWindowWillShow(PxToolbarRef inToolbar)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar);
    toolbar->WindowWillShowToolbar();
}

void _PxToolbarNotifyWindowWillHide(PxToolbarRef inToolbar)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar);
    toolbar->WindowDidHideToolbar();
}

OSStatus _PxToolbarSetConfigurationWithDictionary(PxToolbarRef inToolbar, KyDictionaryRef inConfig)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(inConfig != nullptr, "NullConfiguration", paramErr);
    return toolbar->SetConfigurationWithDictionary(inConfig);
}

OSStatus _PxToolbarCopyConfigurationAsDictionary(PxToolbarRef inToolbar, KyDictionaryRef* outConfig)
{
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outConfig != nullptr, "NullOutConfiguration", paramErr);
    *outConfig = toolbar->CopyConfigurationAsDictionary();
    return *outConfig != nullptr ? noErr : memFullErr;
}

OSStatus _PxToolbarPrintDebugInfo(PxToolbarRef inToolbar)
{
    return PrintDebugInfoOf(inToolbar);
}

// Items

OSStatus PxToolbarItemCreate(KyStringRef inIdentifier, OptionBits inOptions, PxToolbarItemRef* outItem)
{
    PX_REQUIRE(outItem != nullptr, "NullOutItem", paramErr);
    *outItem = nullptr;
    PX_REQUIRE(inIdentifier != nullptr, "NullIdentifier", paramErr);
    NewEvent event(kEventClassPxObject, kEventPxObjectInitialize);
    event.With(kEventParamToolbarItemIdentifier, typeKyStringRef, inIdentifier)
        .With(kEventParamAttributes, typeUInt32, static_cast<UInt32>(inOptions));
    PX_TRY(event.Status(), "CantMakeInitializeEvent");
    return PxObjectCreate(PxToolbarItem::GetClassID(), event, outItem);
}

KyStringRef PxToolbarItemGetClassID()
{
    return PxToolbarItem::GetClassID();
}

KyStringRef _PxToolbarItemRegisterClass()
{
    return PxToolbarItem::GetClassID();
}

OSStatus PxToolbarItemCopyIdentifier(PxToolbarItemRef inItem, KyStringRef* outIdentifier)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outIdentifier != nullptr, "NullOutIdentifier", paramErr);
    *outIdentifier = KyStringCreateCopy(nullptr, item->GetIdentifier());
    return noErr;
}

OSStatus PxToolbarItemSetLabel(PxToolbarItemRef inItem, KyStringRef inLabel)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(inLabel != nullptr, "NullLabel", paramErr);
    item->SetLabel(inLabel);
    return noErr;
}

/// A copy of a text, or the empty string when there is none.
static KyStringRef CopyTextOrEmpty(KyStringRef inText)
{
    return inText != nullptr ? KyStringCreateCopy(nullptr, inText) : static_cast<KyStringRef>(KyRetain(KYSTR("")));
}

OSStatus PxToolbarItemCopyLabel(PxToolbarItemRef inItem, KyStringRef* outLabel)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outLabel != nullptr, "NullOutLabel", paramErr);
    *outLabel = CopyTextOrEmpty(item->GetLabel());
    return noErr;
}

OSStatus PxToolbarItemSetHelpText(PxToolbarItemRef inItem, KyStringRef inText, KyStringRef inLongText)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    item->SetHelpText(IsNullOrEmpty(inText) ? nullptr : inText, IsNullOrEmpty(inLongText) ? nullptr : inLongText);
    return noErr;
}

OSStatus PxToolbarItemCopyHelpText(PxToolbarItemRef inItem, KyStringRef* outText, KyStringRef* outLongText)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outText != nullptr || outLongText != nullptr, "NullOutTexts", paramErr);
    if (outText != nullptr)
        *outText = CopyTextOrEmpty(item->GetHelpText());
    if (outLongText != nullptr)
        *outLongText = CopyTextOrEmpty(item->GetLongHelpText());
    return noErr;
}

OSStatus PxToolbarItemSetCommandID(PxToolbarItemRef inItem, MenuCommand inCommandID)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    item->SetCommandID(inCommandID);
    return noErr;
}

OSStatus PxToolbarItemGetCommandID(PxToolbarItemRef inItem, MenuCommand* outCommandID)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outCommandID != nullptr, "NullOutCommand", paramErr);
    *outCommandID = item->GetCommandID();
    return noErr;
}

OSStatus PxToolbarItemSetIconRef(PxToolbarItemRef inItem, IconRef inIcon)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(inIcon != nullptr, "NullIcon", paramErr);
    item->SetIcon(inIcon);
    return noErr;
}

OSStatus _PxToolbarItemCopyIconRef(PxToolbarItemRef inItem, IconRef* outIcon)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outIcon != nullptr, "NullOutIcon", paramErr);
    *outIcon = item->GetIcon();
    if (*outIcon != nullptr)
        AcquireIconRef(*outIcon);
    return noErr;
}

OSStatus PxToolbarItemSetImage(PxToolbarItemRef inItem, DwImageRef inImage)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(inImage != nullptr, "NullImage", paramErr);
    item->SetImage(inImage);
    return noErr;
}

OSStatus PxToolbarItemCopyImage(PxToolbarItemRef inItem, DwImageRef* outImage)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outImage != nullptr, "NullOutImage", paramErr);
    *outImage = Retained(item->GetImage()).Leak();
    return noErr;
}

OSStatus PxToolbarItemSetMenu(PxToolbarItemRef inItem, MenuRef inMenu)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    item->SetMenu(inMenu);
    return noErr;
}

OSStatus PxToolbarItemCopyMenu(PxToolbarItemRef inItem, MenuRef* outMenu)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outMenu != nullptr, "NullOutMenu", paramErr);
    *outMenu = Retained(item->GetMenu()).Leak();
    return noErr;
}

OSStatus PxToolbarItemGetAttributes(PxToolbarItemRef inItem, OptionBits* outAttributes)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outAttributes != nullptr, "NullOutAttributes", paramErr);
    *outAttributes = item->GetAttributes();
    return noErr;
}

OSStatus PxToolbarItemChangeAttributes(PxToolbarItemRef inItem, OptionBits inAttrsToSet, OptionBits inAttrsToClear)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(inAttrsToSet != inAttrsToClear, "SameAttributesSetAndCleared", paramErr);
    return item->ChangeAttributes(inAttrsToSet, inAttrsToClear);
}

OSStatus PxToolbarItemGetAttributesInWindow(
    PxToolbarItemRef inItem, WindowRef inWindow, OptionBits* outOverrideMask, OptionBits* outCombinedAttributes)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    return item->GetAttributesInWindow(inWindow, outOverrideMask, outCombinedAttributes);
}

OSStatus PxToolbarItemChangeAttributesInWindow(PxToolbarItemRef inItem, WindowRef inWindow, OptionBits inAttrsToSet,
    OptionBits inAttrsToClear, OptionBits inAttrsToNoLongerOverride)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(inAttrsToSet != inAttrsToClear, "SameAttributesSetAndCleared", paramErr);
    return item->ChangeAttributesInWindow(inWindow, inAttrsToSet, inAttrsToClear, inAttrsToNoLongerOverride);
}

Boolean PxToolbarItemIsEnabled(PxToolbarItemRef inItem)
{
    PX_REQUIRE_ITEM(item, inItem, false);
    return (item->GetAttributes() & kPxToolbarItemAttrDisabled) == 0;
}

OSStatus PxToolbarItemSetEnabled(PxToolbarItemRef inItem, Boolean inEnabled)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    return item->SetEnabled(inEnabled != 0);
}

Boolean PxToolbarItemIsSelected(PxToolbarItemRef inItem)
{
    PX_REQUIRE_ITEM(item, inItem, false);
    return (item->GetAttributes() & kPxToolbarItemAttrSelected) != 0;
}

OSStatus PxToolbarItemSetSelected(PxToolbarItemRef inItem, Boolean inSelected)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    return item->SetSelected(inSelected != 0);
}

PxToolbarRef PxToolbarItemGetToolbar(PxObjectRef inItem)
{
    PX_REQUIRE_ITEM(item, inItem, static_cast<PxToolbarRef>(nullptr));
    PxToolbar* const toolbar = item->GetToolbar();
    return toolbar != nullptr ? toolbar->GetRef() : nullptr;
}

OSStatus PxToolbarItemConfigDataChanged(PxToolbarItemRef inItem)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    item->ConfigDataChanged();
    return noErr;
}

OSStatus _PxToolbarItemSetToolbar(PxToolbarItemRef inItem, PxToolbarRef inToolbar)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    item->SetToolbar(inToolbar != nullptr ? PxToolbar::FromRef(inToolbar) : nullptr);
    return noErr;
}

OSStatus _PxToolbarItemPerformAction(PxToolbarItemRef inItem)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    return item->PerformAction();
}

OSStatus _PxToolbarItemCreateCustomView(PxToolbarItemRef inItem, ControlRef* outView)
{
    PX_REQUIRE(outView != nullptr, "NullOutView", paramErr);
    *outView = nullptr;
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    NewEvent request(kEventClassToolbarItem, kPxToolbarItemEventCreateCustomView);
    const OSStatus status = request.Send(item->GetEventTarget(), kEventTargetDontPropagate);
    if (status == noErr)
        ReadParam(request, kEventParamControlRef, typeControlRef, *outView);
    return status;
}

Boolean _PxToolbarItemWouldAcceptDrop(PxToolbarItemRef inItem, DragRef inDrag)
{
    PX_REQUIRE_ITEM(item, inItem, false);
    PX_REQUIRE(inDrag != nullptr, "NullDrag", false);
    NewEvent request(kEventClassToolbarItem, kPxToolbarItemEventWouldAcceptDrop);
    request.With(kEventParamDragRef, typeDragRef, inDrag);
    if (request.Send(item->GetEventTarget(), kEventTargetDontPropagate) != noErr)
        return false;
    return GetParam<bool>(request, kEventParamResult, typeBoolean).value_or(false);
}

OSStatus _PxToolbarItemAcceptDrop(PxToolbarItemRef inItem, DragRef inDrag)
{
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(inDrag != nullptr, "NullDrag", paramErr);
    return NewEvent(kEventClassToolbarItem, kPxToolbarItemEventAcceptDrop)
        .With(kEventParamDragRef, typeDragRef, inDrag)
        .Send(item->GetEventTarget(), kEventTargetDontPropagate);
}

OSStatus _PxToolbarItemPrintDebugInfo(PxToolbarItemRef inItem)
{
    return PrintDebugInfoOf(inItem);
}
