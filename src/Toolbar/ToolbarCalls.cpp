// The toolbar's procedural interface: each call checks its toolbar and arguments, then asks the object.

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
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

// Like the macro above, this declares the pointer in the caller's own scope, so it has to stand as
// a statement of its own and can't follow a bare if. __VA_OPT__ drops the comma when no result is
// given, which is what lets the toolbar macro serve the void calls below.
#define PX_REQUIRE_ITEM(name, reference, ...)                                                                          \
    PxToolbarItem* const name = PxToolbarItem::FromRef(reference);                                                     \
    PX_REQUIRE_AS(name != nullptr, "PxToolbarItemRef is valid", "InvalidToolbarItemRef" __VA_OPT__(, ) __VA_ARGS__)

namespace {

/// The object model's dump of any live object, whatever its class. The model's call answers nothing, so a
/// reference that names no object is refused here rather than answered with success.
OSStatus PrintDebugInfoOf(PxObjectRef inObject)
{
    // The lookup asks for a live object without asking for its class: an item's reference given to
    // _PxToolbarPrintDebugInfo prints that item.
    PX_REQUIRE(PxObject::Find(inObject) != nullptr, "InvalidObject", paramErr);
    PxObjectPrintDebugInfo(inObject);
    return noErr;
}

}

// The out parameter is checked first because it is cleared next, before the other arguments are
// looked at: a caller that passes a null identifier or bad attributes gets paramErr and a null
// toolbar, not whatever the variable held before.
OSStatus PxToolbarCreate(KyStringRef inIdentifier, OptionBits inAttributes, PxToolbarRef* outToolbar)
try {
    PX_REQUIRE(outToolbar != nullptr, "NullOutToolbar", paramErr);
    *outToolbar = nullptr;
    PX_REQUIRE(inIdentifier != nullptr, "NullIdentifier", paramErr);
    // This compares by size and doesn't test bits: if the valid attributes made up 3, then 0 to 3
    // would pass and 4 would be refused.
    PX_REQUIRE(inAttributes <= kPxToolbarValidAttrs, "BadAttributes", paramErr);
    PxToolbar* const toolbar = PxToolbar::Create(inIdentifier, inAttributes);
    if (toolbar == nullptr)
        return memFullErr;
    *outToolbar = toolbar->GetRef();
    return noErr;
}
// The body is a function try block, so an exception thrown in it ends here as memFullErr and
// doesn't cross into callers of this procedural interface. The exported calls below close the same
// way, with nullptr or false where they don't return a status.
PX_CATCH(memFullErr)

OSStatus PxToolbarGetAttributes(PxToolbarRef inToolbar, OptionBits* outAttributes)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outAttributes != nullptr, "NullOutAttributes", paramErr);
    *outAttributes = toolbar->GetAttributes();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarChangeAttributes(PxToolbarRef inToolbar, OptionBits inSet, OptionBits inClear)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(inSet <= kPxToolbarValidAttrs, "BadAttributesToSet", paramErr);
    PX_REQUIRE(inClear <= kPxToolbarValidAttrs, "BadAttributesToClear", paramErr);
    // Overlapping sets get through, equal ones don't. Set 1 with clear 3 goes on to
    // ChangeAttributes, set 1 with clear 1 is refused, and so is 0 with 0, a call that would
    // change nothing.
    PX_REQUIRE(inSet != inClear, "SameAttributesSetAndCleared", paramErr);
    toolbar->ChangeAttributes(inSet, inClear);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarGetDisplayMode(PxToolbarRef inToolbar, PxToolbarDisplayMode* outMode)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outMode != nullptr, "NullOutMode", paramErr);
    *outMode = toolbar->GetDisplayMode();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarSetDisplayMode(PxToolbarRef inToolbar, PxToolbarDisplayMode inMode)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    // Label-only is the highest mode. A greater value must not reach the toolbar, because the mode
    // serves as an index into the layout's tables; the size is bounded for the same reason.
    PX_REQUIRE(inMode <= kPxToolbarDisplayModeLabelOnly, "BadMode", paramErr);
    toolbar->SetDisplayMode(inMode);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarGetDisplaySize(PxToolbarRef inToolbar, PxToolbarDisplaySize* outSize)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outSize != nullptr, "NullOutSize", paramErr);
    *outSize = toolbar->GetDisplaySize();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarSetDisplaySize(PxToolbarRef inToolbar, PxToolbarDisplaySize inSize)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(inSize <= kPxToolbarDisplaySizeSmall, "BadSize", paramErr);
    toolbar->SetDisplaySize(inSize);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarCopyIdentifier(PxToolbarRef inToolbar, KyStringRef* outIdentifier)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outIdentifier != nullptr, "NullOutIdentifier", paramErr);
    *outIdentifier = toolbar->CopyIdentifier();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarSetDelegate(PxToolbarRef inToolbar, PxObjectRef inDelegate)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    // Null and a reference to no live object end in the same refusal. The delegate can therefore
    // be replaced through this call but not taken away.
    PxObject* const delegate = inDelegate != nullptr ? PxObject::Find(inDelegate) : nullptr;
    PX_REQUIRE(delegate != nullptr, "InvalidDelegate", paramErr);
    toolbar->SetDelegate(delegate);
    return noErr;
}
PX_CATCH(memFullErr)

PxObjectRef PxToolbarGetDelegate(PxToolbarRef inToolbar)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, static_cast<PxObjectRef>(nullptr));
    PxObject* const delegate = toolbar->GetDelegate();
    // The reference is lent, not retained for the caller, in contrast to
    // _PxToolbarCopyFirstMatchingItem. Null stands for no delegate as well as for an invalid
    // toolbar; the latter also leaves a report.
    return delegate != nullptr ? delegate->GetEncodedRef() : nullptr;
}
PX_CATCH(nullptr)

OSStatus PxToolbarCopyItems(PxToolbarRef inToolbar, KyArrayRef* outItems)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outItems != nullptr, "NullOutItems", paramErr);
    *outItems = toolbar->CopyItems();
    // A null array counts as memory running out. It has already been stored, so the caller finds
    // null in *outItems along with memFullErr.
    return *outItems != nullptr ? noErr : memFullErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarCreateItemWithIdentifier(
    PxToolbarRef inToolbar, KyStringRef inIdentifier, KyTypeRef inConfigData, PxToolbarItemRef* outItem)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(inIdentifier != nullptr, "NullIdentifier", paramErr);
    PX_REQUIRE(outItem != nullptr, "NullOutItem", paramErr);
    *outItem = toolbar->CreateItemWithIdentifier(inIdentifier, inConfigData);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarAppendItem(PxToolbarRef inToolbar, PxToolbarItemRef inItem)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    toolbar->AppendItem(item);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarInsertItemAtIndex(PxToolbarRef inToolbar, PxToolbarItemRef inItem, SInt32 inIndex)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    // The lower end alone is checked here. What an index past the last item means is left to
    // InsertItem.
    PX_REQUIRE(inIndex >= 0, "NegativeIndex", paramErr);
    toolbar->InsertItem(item, inIndex);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarRemoveItemAtIndex(PxToolbarRef inToolbar, SInt32 inIndex)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    return toolbar->RemoveItemAtIndex(inIndex);
}
PX_CATCH(memFullErr)

OSStatus PxToolbarSetItemsWithIdentifiers(PxToolbarRef inToolbar, KyArrayRef inIdentifiers)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(inIdentifiers != nullptr, "NullIdentifiers", paramErr);
    toolbar->SetCurrentItemsToItemIdentifiers(inIdentifiers);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarSetItemsWithIdentifiers(PxToolbarRef inToolbar, KyArrayRef inIdentifiers)
try {
    return PxToolbarSetItemsWithIdentifiers(inToolbar, inIdentifiers);
}
PX_CATCH(memFullErr)

OSStatus PxToolbarGetSelectedItemInWindow(PxToolbarRef inToolbar, WindowRef inWindow, PxToolbarItemRef* outItem)
try {
    PX_REQUIRE(outItem != nullptr, "NullOutItem", paramErr);
    *outItem = nullptr;
    PxToolbarRef windowToolbar = nullptr;
    GetWindowToolbar(inWindow, &windowToolbar);
    // The reference is checked by comparing it with the window's toolbar, without
    // PX_REQUIRE_TOOLBAR. The null test comes first: a null inToolbar would otherwise match a
    // window that has no toolbar. A mismatch returns paramErr with no report.
    if (windowToolbar == nullptr || windowToolbar != inToolbar)
        return paramErr;
    // The selection is read from the toolbar view in this window, not from the toolbar object. A
    // window without such a view returns paramErr, with *outItem still null.
    const ControlRef view = _PxWindowGetToolbarView(inWindow);
    if (view == nullptr)
        return paramErr;
    return _PxToolbarViewGetSelectedItem(view, outItem);
}
PX_CATCH(memFullErr)

PxToolbarItemRef _PxToolbarCopyFirstMatchingItem(PxToolbarRef inToolbar, PxToolbarItemRef inItem)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, static_cast<PxToolbarItemRef>(nullptr));
    PX_REQUIRE_ITEM(item, inItem, static_cast<PxToolbarItemRef>(nullptr));
    PxToolbarItem* const match = toolbar->GetFirstMatchingItem(item);
    // The match is retained for the caller, who has to release it. A toolbar with no match yields
    // null without a report.
    return match != nullptr ? match->Retain()->GetEncodedRef() : nullptr;
}
PX_CATCH(nullptr)

static OSStatus AnswerIdentifiers(KyArrayRef inIdentifiers, KyArrayRef* outIdentifiers)
{
    *outIdentifiers = inIdentifiers;
    // The caller takes over the array that the toolbar's Copy method handed out, with no further
    // retain. Null is stored as well as reported, so *outIdentifiers doesn't keep an old value
    // once this helper has run.
    return inIdentifiers != nullptr ? noErr : memFullErr;
}

OSStatus _PxToolbarCopyDefaultIdentifiers(PxToolbarRef inToolbar, KyArrayRef* outIdentifiers)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outIdentifiers != nullptr, "NullOutIdentifiers", paramErr);
    return AnswerIdentifiers(toolbar->CopyDefaultItemIdentifiers(), outIdentifiers);
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarCopyAllowedIdentifiers(PxToolbarRef inToolbar, KyArrayRef* outIdentifiers)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outIdentifiers != nullptr, "NullOutIdentifiers", paramErr);
    return AnswerIdentifiers(toolbar->CopyAllowedItemIdentifiers(), outIdentifiers);
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarCopySelectableIdentifiers(PxToolbarRef inToolbar, KyArrayRef* outIdentifiers)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outIdentifiers != nullptr, "NullOutIdentifiers", paramErr);
    return AnswerIdentifiers(toolbar->CopySelectableItemIdentifiers(), outIdentifiers);
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarMoveItem(PxToolbarRef inToolbar, SInt32 inFromIndex, SInt32 inToIndex)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    // Both indexes must name existing items: with three items, 0 to 2 pass and 3 is refused, even
    // as a target. An empty toolbar refuses every move.
    const KyIndex count = toolbar->GetItemCount();
    PX_REQUIRE(inFromIndex >= 0 && inFromIndex < count, "BadFromIndex", paramErr);
    PX_REQUIRE(inToIndex >= 0 && inToIndex < count, "BadToIndex", paramErr);
    toolbar->MoveItem(inFromIndex, inToIndex);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarResetToDefaultItems(PxToolbarRef inToolbar)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    toolbar->ResetToDefaultItems();
    return noErr;
}
PX_CATCH(memFullErr)

void _PxToolbarNotifyWindowWillShow(PxToolbarRef inToolbar)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar);
    toolbar->WindowWillShowToolbar();
}
PX_CATCH()

void _PxToolbarNotifyWindowWillHide(PxToolbarRef inToolbar)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar);
    toolbar->WindowDidHideToolbar();
}
PX_CATCH()

OSStatus _PxToolbarSetConfigurationWithDictionary(PxToolbarRef inToolbar, KyDictionaryRef inConfig)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(inConfig != nullptr, "NullConfiguration", paramErr);
    // A list of more than 1000 items comes back as paramErr with nothing changed. A mode or size
    // out of range is passed over instead: the toolbar keeps its present one and the result can
    // still be noErr.
    return toolbar->SetConfigurationWithDictionary(inConfig);
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarCopyConfigurationAsDictionary(PxToolbarRef inToolbar, KyDictionaryRef* outConfig)
try {
    PX_REQUIRE_TOOLBAR(toolbar, inToolbar, paramErr);
    PX_REQUIRE(outConfig != nullptr, "NullOutConfiguration", paramErr);
    *outConfig = toolbar->CopyConfigurationAsDictionary();
    // The dictionary is all or nothing. If one value or one item's entry can't be made,
    // CopyConfigurationAsDictionary gives null, and the caller sees memFullErr instead of a
    // configuration with gaps.
    return *outConfig != nullptr ? noErr : memFullErr;
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarPrintDebugInfo(PxToolbarRef inToolbar)
try {
    return PrintDebugInfoOf(inToolbar);
}
PX_CATCH(memFullErr)

// Items

OSStatus PxToolbarItemCreate(KyStringRef inIdentifier, OptionBits inOptions, PxToolbarItemRef* outItem)
try {
    PX_REQUIRE(outItem != nullptr, "NullOutItem", paramErr);
    *outItem = nullptr;
    PX_REQUIRE(inIdentifier != nullptr, "NullIdentifier", paramErr);
    // The item isn't constructed directly: its identifier and options travel as parameters of an
    // initialize event, which CreateObjectOfOwnClass receives with the class ID. The options
    // aren't compared with a mask here, as a toolbar's attributes are in PxToolbarCreate.
    NewEvent event(kEventClassPxObject, kEventPxObjectInitialize);
    event.With(kEventParamToolbarItemIdentifier, typeKyStringRef, inIdentifier)
        .With(kEventParamAttributes, typeUInt32, static_cast<UInt32>(inOptions));
    // The event carries its status along, so the calls above can be chained without checks between
    // them. This one test comes before any object is created from the event.
    PX_TRY(event.Status(), "CantMakeInitializeEvent");
    return CreateObjectOfOwnClass(PxToolbarItem::GetClassID(), event, outItem);
}
PX_CATCH(memFullErr)

KyStringRef PxToolbarItemGetClassID()
try {
    return PxToolbarItem::GetClassID();
}
PX_CATCH(nullptr)

KyStringRef _PxToolbarItemRegisterClass()
try {
    // Registering has no step of its own here: it amounts to asking for the class ID, as
    // PxToolbarItemGetClassID does.
    return PxToolbarItem::GetClassID();
}
PX_CATCH(nullptr)

OSStatus PxToolbarItemCopyIdentifier(PxToolbarItemRef inItem, KyStringRef* outIdentifier)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outIdentifier != nullptr, "NullOutIdentifier", paramErr);
    *outIdentifier = KyStringCreateCopy(nullptr, item->GetIdentifier());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemSetLabel(PxToolbarItemRef inItem, KyStringRef inLabel)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(inLabel != nullptr, "NullLabel", paramErr);
    item->SetLabel(inLabel);
    return noErr;
}
PX_CATCH(memFullErr)

/// A copy of a text, or the empty string when there is none.
static KyStringRef CopyTextOrEmpty(KyStringRef inText)
{
    // The constant is retained so that either branch gives the caller a reference to release.
    // Without that, the two branches would differ in what the caller owns.
    return inText != nullptr ? KyStringCreateCopy(nullptr, inText) : static_cast<KyStringRef>(KyRetain(KYSTR("")));
}

OSStatus PxToolbarItemCopyLabel(PxToolbarItemRef inItem, KyStringRef* outLabel)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outLabel != nullptr, "NullOutLabel", paramErr);
    *outLabel = CopyTextOrEmpty(item->GetLabel());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemSetHelpText(PxToolbarItemRef inItem, KyStringRef inText, KyStringRef inLongText)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    // Null and empty input both reach the item as null, so it deals with one form of absence.
    // PxToolbarItemCopyHelpText turns a null text back into an empty string on the way out.
    item->SetHelpText(IsNullOrEmpty(inText) ? nullptr : inText, IsNullOrEmpty(inLongText) ? nullptr : inLongText);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemCopyHelpText(PxToolbarItemRef inItem, KyStringRef* outText, KyStringRef* outLongText)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outText != nullptr || outLongText != nullptr, "NullOutTexts", paramErr);
    if (outText != nullptr)
        *outText = CopyTextOrEmpty(item->GetHelpText());
    if (outLongText != nullptr)
        *outLongText = CopyTextOrEmpty(item->GetLongHelpText());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemSetCommandID(PxToolbarItemRef inItem, MenuCommand inCommandID)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    item->SetCommandID(inCommandID);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemGetCommandID(PxToolbarItemRef inItem, MenuCommand* outCommandID)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outCommandID != nullptr, "NullOutCommand", paramErr);
    *outCommandID = item->GetCommandID();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemSetIconRef(PxToolbarItemRef inItem, IconRef inIcon)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(inIcon != nullptr, "NullIcon", paramErr);
    item->SetIcon(inIcon);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarItemCopyIconRef(PxToolbarItemRef inItem, IconRef* outIcon)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outIcon != nullptr, "NullOutIcon", paramErr);
    *outIcon = item->GetIcon();
    // GetIcon lends the item's icon, so one more reference is acquired for the caller, who has to
    // release it. An item without an icon gives null and noErr, and there is nothing to acquire.
    if (*outIcon != nullptr)
        AcquireIconRef(*outIcon);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemSetImage(PxToolbarItemRef inItem, DwImageRef inImage)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(inImage != nullptr, "NullImage", paramErr);
    item->SetImage(inImage);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemCopyImage(PxToolbarItemRef inItem, DwImageRef* outImage)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    // Retained takes a reference and Leak gives it up to the caller without releasing it, so the
    // reference outlives the temporary holder. The caller releases the image, and likewise the
    // menu from PxToolbarItemCopyMenu.
    PX_REQUIRE(outImage != nullptr, "NullOutImage", paramErr);
    *outImage = Retained(item->GetImage()).Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemSetMenu(PxToolbarItemRef inItem, MenuRef inMenu)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    // Unlike an icon or an image, a menu may be null here; it goes on to SetMenu as it is.
    item->SetMenu(inMenu);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemCopyMenu(PxToolbarItemRef inItem, MenuRef* outMenu)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outMenu != nullptr, "NullOutMenu", paramErr);
    *outMenu = Retained(item->GetMenu()).Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemGetAttributes(PxToolbarItemRef inItem, OptionBits* outAttributes)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(outAttributes != nullptr, "NullOutAttributes", paramErr);
    *outAttributes = item->GetAttributes();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemChangeAttributes(PxToolbarItemRef inItem, OptionBits inAttrsToSet, OptionBits inAttrsToClear)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    // Two equal sets are refused as they are for a toolbar, but no upper limit is checked at this
    // level. The status returned is the item's own.
    PX_REQUIRE(inAttrsToSet != inAttrsToClear, "SameAttributesSetAndCleared", paramErr);
    return item->ChangeAttributes(inAttrsToSet, inAttrsToClear);
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemGetAttributesInWindow(
    PxToolbarItemRef inItem, WindowRef inWindow, OptionBits* outOverrideMask, OptionBits* outCombinedAttributes)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    return item->GetAttributesInWindow(inWindow, outOverrideMask, outCombinedAttributes);
}
PX_CATCH(memFullErr)

OSStatus PxToolbarItemChangeAttributesInWindow(PxToolbarItemRef inItem, WindowRef inWindow, OptionBits inAttrsToSet,
    OptionBits inAttrsToClear, OptionBits inAttrsToNoLongerOverride)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(inAttrsToSet != inAttrsToClear, "SameAttributesSetAndCleared", paramErr);
    return item->ChangeAttributesInWindow(inWindow, inAttrsToSet, inAttrsToClear, inAttrsToNoLongerOverride);
}
PX_CATCH(memFullErr)

Boolean PxToolbarItemIsEnabled(PxToolbarItemRef inItem)
try {
    // An invalid reference answers false, the same as a disabled item; the report is what sets
    // them apart.
    PX_REQUIRE_ITEM(item, inItem, false);
    // The attribute records the disabled state, so the test is inverted: with the bit clear the
    // item is enabled.
    return (item->GetAttributes() & kPxToolbarItemAttrDisabled) == 0;
}
PX_CATCH(false)

OSStatus PxToolbarItemSetEnabled(PxToolbarItemRef inItem, Boolean inEnabled)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    // Boolean is a byte-sized integer type, so the comparison folds any nonzero value, 2 as well
    // as 1, into true.
    return item->SetEnabled(inEnabled != 0);
}
PX_CATCH(memFullErr)

Boolean PxToolbarItemIsSelected(PxToolbarItemRef inItem)
try {
    PX_REQUIRE_ITEM(item, inItem, false);
    return (item->GetAttributes() & kPxToolbarItemAttrSelected) != 0;
}
PX_CATCH(false)

OSStatus PxToolbarItemSetSelected(PxToolbarItemRef inItem, Boolean inSelected)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    return item->SetSelected(inSelected != 0);
}
PX_CATCH(memFullErr)

PxToolbarRef PxToolbarItemGetToolbar(PxObjectRef inItem)
try {
    PX_REQUIRE_ITEM(item, inItem, static_cast<PxToolbarRef>(nullptr));
    PxToolbar* const toolbar = item->GetToolbar();
    // An item that is in no toolbar gives null. The toolbar's reference is lent, with no retain
    // for the caller.
    return toolbar != nullptr ? toolbar->GetRef() : nullptr;
}
PX_CATCH(nullptr)

OSStatus PxToolbarItemConfigDataChanged(PxToolbarItemRef inItem)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    item->ConfigDataChanged();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarItemSetToolbar(PxToolbarItemRef inItem, PxToolbarRef inToolbar)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    // Null is a valid argument meaning no toolbar, so the reference doesn't go through
    // PX_REQUIRE_TOOLBAR, which would refuse it.
    item->SetToolbar(inToolbar != nullptr ? PxToolbar::FromRef(inToolbar) : nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarItemPerformAction(PxToolbarItemRef inItem)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    // The path from the clipped items menu ends here too: its handler calls this with the item
    // taken from the chosen entry.
    return item->PerformAction();
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarItemCreateCustomView(PxToolbarItemRef inItem, ControlRef* outView)
try {
    // The out parameter is checked and cleared ahead of the item, so that an invalid item also
    // leaves the caller with a null view.
    PX_REQUIRE(outView != nullptr, "NullOutView", paramErr);
    *outView = nullptr;
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    NewEvent request(kEventClassToolbarItem, kPxToolbarItemEventCreateCustomView);
    // The item's own target is the one asked; kEventTargetDontPropagate keeps the request from
    // travelling on to other targets when the item doesn't answer.
    const OSStatus status = request.Send(item->GetEventTarget(), kEventTargetDontPropagate);
    // The view is read after success alone. Another status, such as eventNotHandledErr when no
    // handler supplies a view, is returned as it is and *outView stays null.
    if (status == noErr)
        ReadParam(request, kEventParamControlRef, typeControlRef, *outView);
    return status;
}
PX_CATCH(memFullErr)

Boolean _PxToolbarItemWouldAcceptDrop(PxToolbarItemRef inItem, DragRef inDrag)
try {
    PX_REQUIRE_ITEM(item, inItem, false);
    PX_REQUIRE(inDrag != nullptr, "NullDrag", false);
    NewEvent request(kEventClassToolbarItem, kPxToolbarItemEventWouldAcceptDrop);
    request.With(kEventParamDragRef, typeDragRef, inDrag);
    // Two things have to hold for a yes: a handler returned noErr, and it set the result parameter
    // to true. A handler that answers without the parameter counts as a no through value_or.
    if (request.Send(item->GetEventTarget(), kEventTargetDontPropagate) != noErr)
        return false;
    return GetParam<bool>(request, kEventParamResult, typeBoolean).value_or(false);
}
PX_CATCH(false)

OSStatus _PxToolbarItemAcceptDrop(PxToolbarItemRef inItem, DragRef inDrag)
try {
    PX_REQUIRE_ITEM(item, inItem, paramErr);
    PX_REQUIRE(inDrag != nullptr, "NullDrag", paramErr);
    // The temporary event lives until the whole expression ends, so it is still there while the
    // handler runs. The status of the send is the answer; unlike _PxToolbarItemWouldAcceptDrop, no
    // result parameter is read.
    return NewEvent(kEventClassToolbarItem, kPxToolbarItemEventAcceptDrop)
        .With(kEventParamDragRef, typeDragRef, inDrag)
        .Send(item->GetEventTarget(), kEventTargetDontPropagate);
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarItemPrintDebugInfo(PxToolbarItemRef inItem)
try {
    return PrintDebugInfoOf(inItem);
}
PX_CATCH(memFullErr)
