// The numbers of attributes and actions, and the descriptions of roles and actions.

#include "Accessibility/AccessibilityInternal.h"

#include "Support/CallGuard.h"
#include "Support/KyValues.h"

#include <unordered_map>

namespace {

using NameTable = std::unordered_map<std::string_view, UInt32>;

// Each name that handlers are to recognise needs a row here as well as a number in the enum;
// without the row its lookup gives 0, the unknown attribute. The keys are views of string
// literals, which last as long as the program, so the map built from them never holds a dangling
// key. Names must be unique, since the map keeps one entry for a key.
constexpr NameTable::value_type kAttributes[] = {
    { "AXRole", kAXAttributeRole },
    { "AXRoleDescription", kAXAttributeRoleDescription },
    { "AXHelp", kAXAttributeHelp },
    { "AXTitle", kAXAttributeTitle },
    { "AXValue", kAXAttributeValue },
    { "AXMinValue", kAXAttributeMinValue },
    { "AXMaxValue", kAXAttributeMaxValue },
    { "AXEnabled", kAXAttributeEnabled },
    { "AXFocused", kAXAttributeFocused },
    { "AXParent", kAXAttributeParent },
    { "AXChildren", kAXAttributeChildren },
    { "AXSelectedChildren", kAXAttributeSelectedChildren },
    { "AXVisibleChildren", kAXAttributeVisibleChildren },
    { "AXWindow", kAXAttributeWindow },
    { "AXPosition", kAXAttributePosition },
    { "AXSize", kAXAttributeSize },
    { "AXOrientation", kAXAttributeOrientation },
    { "AXSubrole", kAXAttributeSubrole },
    { "AXTopLevelUIElement", kAXAttributeTopLevelUIElement },
    { "AXText", kAXAttributeText },
    { "AXSelectedText", kAXAttributeSelectedText },
    { "AXSelectedTextRange", kAXAttributeSelectedTextRange },
    { "AXNumberOfCharacters", kAXAttributeNumberOfCharacters },
    { "AXMain", kAXAttributeMain },
    { "AXMinimized", kAXAttributeMinimized },
    { "AXCloseButton", kAXAttributeCloseButton },
    { "AXZoomButton", kAXAttributeZoomButton },
    { "AXMinimizeButton", kAXAttributeMinimizeButton },
    { "AXToolbarButton", kAXAttributeToolbarButton },
    { "AXProxy", kAXAttributeProxy },
    { "AXGrowArea", kAXAttributeGrowArea },
    { "AXModal", kAXAttributeModal },
    { "AXDefaultButton", kAXAttributeDefaultButton },
    { "AXCancelButton", kAXAttributeCancelButton },
    { "AXMenuItemCmdChar", kAXAttributeMenuItemCmdChar },
    { "AXMenuItemCmdVirtualKey", kAXAttributeMenuItemCmdVirtualKey },
    { "AXMenuItemCmdGlyph", kAXAttributeMenuItemCmdGlyph },
    { "AXMenuItemCmdModifiers", kAXAttributeMenuItemCmdModifiers },
    { "AXMenuItemMarkChar", kAXAttributeMenuItemMarkChar },
    { "AXMenuItemPrimaryUIElement", kAXAttributeMenuItemPrimaryUIElement },
    { "AXMenuBar", kAXAttributeMenuBar },
    { "AXWindows", kAXAttributeWindows },
    { "AXFrontmost", kAXAttributeFrontmost },
    { "AXMainWindow", kAXAttributeMainWindow },
    { "AXFocusedWindow", kAXAttributeFocusedWindow },
    { "AXFocusedUIElement", kAXAttributeFocusedUIElement },
    { "AXHidden", kAXAttributeHidden },
    { "AXEnhancedUserInterface", kAXAttributeEnhancedUserInterface },
    { "AXHeader", kAXAttributeHeader },
    { "AXEdited", kAXAttributeEdited },
    { "AXValueIncrement", kAXAttributeValueIncrement },
    { "AXValueWraps", kAXAttributeValueWraps },
    { "AXTabs", kAXAttributeTabs },
    { "AXTitleUIElement", kAXAttributeTitleUIElement },
    { "AXHorizontalScrollBar", kAXAttributeHorizontalScrollBar },
    { "AXVerticalScrollBar", kAXAttributeVerticalScrollBar },
    { "AXOverflowButton", kAXAttributeOverflowButton },
    { "AXContents", kAXAttributeContents },
    { "AXDocument", kAXAttributeDocument },
    { "AXIncrementor", kAXAttributeIncrementor },
    { "AXIncrementButton", kAXAttributeIncrementButton },
    { "AXDecrementButton", kAXAttributeDecrementButton },
    { "AXHourField", kAXAttributeHourField },
    { "AXMinuteField", kAXAttributeMinuteField },
    { "AXSecondField", kAXAttributeSecondField },
    { "AXAMPMField", kAXAttributeAMPMField },
    { "AXDayField", kAXAttributeDayField },
    { "AXMonthField", kAXAttributeMonthField },
    { "AXYearField", kAXAttributeYearField },
    { "AXExpanded", kAXAttributeExpanded },
    { "AXVisibleColumns", kAXAttributeVisibleColumns },
    { "AXIndex", kAXAttributeIndex },
    { "AXSortDirection", kAXAttributeSortDirection },
    { "AXShownMenuUIElement", kAXAttributeShownMenuUIElement },
    { "AXSelected", kAXAttributeSelected },
    { "AXColumns", kAXAttributeColumns },
    { "AXServesAsTitleForUIElements", kAXAttributeServesAsTitleForUIElements },
    { "AXSearchButton", kAXAttributeSearchButton },
    { "AXClearButton", kAXAttributeClearButton },
    { "AXRows", kAXAttributeRows },
    { "AXSelectedRows", kAXAttributeSelectedRows },
    { "AXVisibleRows", kAXAttributeVisibleRows },
    { "AXDisclosing", kAXAttributeDisclosing },
    { "AXDisclosedByRow", kAXAttributeDisclosedByRow },
    { "AXDisclosedRows", kAXAttributeDisclosedRows },
    { "AXDisclosureLevel", kAXAttributeDisclosureLevel },
    { "AXSelectedColumns", kAXAttributeSelectedColumns },
};

// These numbers overlap those of the attributes: AXPress and AXRole are both 1. A number therefore
// means something only together with the lookup it came from, and the two kinds must not be mixed
// in one switch.
constexpr NameTable::value_type kActions[] = {
    { "AXPress", kAXActionPress },
    { "AXIncrement", kAXActionIncrement },
    { "AXDecrement", kAXActionDecrement },
    { "AXConfirm", kAXActionConfirm },
    { "AXPick", kAXActionPick },
    { "AXCancel", kAXActionCancel },
    { "AXRaise", kAXActionRaise },
    { "AXShowMenu", kAXActionShowMenu },
};

/// Without the memory for the table or the name this throws std::bad_alloc rather than answering 0: a name taken for
/// an unknown one would have its request answered as for one, short of what the element holds, where the handler's
/// catch answers the failure.
UInt32 Find(const NameTable& inTable, KyStringRef inName)
{
    // The temporary string lives until the end of this statement, long enough for the view that
    // find takes of it. The match is exact and heeds case: "AXRole" gives 1, "axrole" gives 0.
    const auto found = inTable.find(ToStdString(inName));
    // The 0 equals both kAXAttributeUnknown and kAXActionUnknown, so it serves either table, and
    // no row may use it as its own number.
    return found != inTable.end() ? found->second : 0;
}

}

// An element may well have attributes of its own that are not in the table. They all come back as
// 0, so a handler that wants to tell them apart has to compare the names themselves.
UInt32 GetAccessibilityAttributeID(KyStringRef inAttribute)
{
    // Built on the first call and kept for the rest of the run. If memory runs out while it is
    // built, the exception leaves the static uninitialised, and the next call builds it afresh.
    static const NameTable sTable(std::begin(kAttributes), std::end(kAttributes));
    return Find(sTable, inAttribute);
}

// Works as the attribute lookup does, with a table of its own: "AXShowMenu" gives 8, and a name
// outside the table gives kAXActionUnknown.
UInt32 GetAccessibilityActionID(KyStringRef inAction)
{
    static const NameTable sTable(std::begin(kActions), std::end(kActions));
    return Find(sTable, inAction);
}

// A null subrole is allowed and means that the role alone decides the description. The result
// follows the Copy rule, so the caller releases it.
KyStringRef PxCopyAccessibilityRoleDescription(KyStringRef inRole, KyStringRef inSubrole)
try {
    return inSubrole != nullptr ? _AXCopyRoleDescriptionWithSubrole(inRole, inSubrole) : _AXCopyRoleDescription(inRole);
}
// Closes the function's try block: an exception from the body becomes a null description instead
// of passing into the caller, so a caller must be ready for null.
PX_CATCH(nullptr)

KyStringRef PxCopyAccessibilityActionDescription(KyStringRef inAction)
try {
    // The action's name goes on as it is, without a look in kActions, so an action missing from
    // that table can still get a description.
    return _AXCopyActionDescription(inAction);
}
PX_CATCH(nullptr)
