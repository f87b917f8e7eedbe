// What the objects of the library need of the accessibility bridge to answer its requests.
#pragma once

#include "Events/EventParameters.h"
#include "Support/KyValues.h"

#include <Platform/Memory.h>
#include <Plexa/Accessibility.h>

#include <new>

PX_PARAM_TYPE(AXUIElementRef, typeAccessibleObjectRef);

/// The numbers that handlers switch on in place of an attribute's name: "AXRole" is kAXAttributeRole.
enum PX_TYPED(UInt32) {
    kAXAttributeUnknown = 0,
    kAXAttributeRole = 1,
    kAXAttributeRoleDescription = 2,
    kAXAttributeHelp = 3,
    kAXAttributeTitle = 4,
    kAXAttributeValue = 5,
    kAXAttributeMinValue = 6,
    kAXAttributeMaxValue = 7,
    kAXAttributeEnabled = 8,
    kAXAttributeFocused = 9,
    kAXAttributeParent = 10,
    kAXAttributeChildren = 11,
    kAXAttributeSelectedChildren = 12,
    kAXAttributeVisibleChildren = 13,
    kAXAttributeWindow = 14,
    kAXAttributePosition = 15,
    kAXAttributeSize = 16,
    kAXAttributeOrientation = 17,
    kAXAttributeSubrole = 18,
    kAXAttributeTopLevelUIElement = 19,
    kAXAttributeText = 50,
    kAXAttributeSelectedText = 51,
    kAXAttributeSelectedTextRange = 52,
    kAXAttributeNumberOfCharacters = 53,
    kAXAttributeMain = 100,
    kAXAttributeMinimized = 102,
    kAXAttributeCloseButton = 103,
    kAXAttributeZoomButton = 104,
    kAXAttributeMinimizeButton = 105,
    kAXAttributeToolbarButton = 106,
    kAXAttributeProxy = 107,
    kAXAttributeGrowArea = 108,
    kAXAttributeModal = 109,
    kAXAttributeDefaultButton = 110,
    kAXAttributeCancelButton = 111,
    kAXAttributeMenuItemCmdChar = 150,
    kAXAttributeMenuItemCmdVirtualKey = 151,
    kAXAttributeMenuItemCmdGlyph = 152,
    kAXAttributeMenuItemCmdModifiers = 153,
    kAXAttributeMenuItemMarkChar = 154,
    kAXAttributeMenuItemPrimaryUIElement = 155,
    kAXAttributeMenuBar = 200,
    kAXAttributeWindows = 201,
    kAXAttributeFrontmost = 202,
    kAXAttributeMainWindow = 203,
    kAXAttributeFocusedWindow = 204,
    kAXAttributeFocusedUIElement = 205,
    kAXAttributeHidden = 206,
    kAXAttributeEnhancedUserInterface = 207,
    kAXAttributeHeader = 250,
    kAXAttributeEdited = 251,
    kAXAttributeValueIncrement = 252,
    kAXAttributeValueWraps = 253,
    kAXAttributeTabs = 254,
    kAXAttributeTitleUIElement = 255,
    kAXAttributeHorizontalScrollBar = 256,
    kAXAttributeVerticalScrollBar = 257,
    kAXAttributeOverflowButton = 258,
    kAXAttributeContents = 259,
    kAXAttributeDocument = 260,
    kAXAttributeIncrementor = 261,
    kAXAttributeIncrementButton = 262,
    kAXAttributeDecrementButton = 263,
    kAXAttributeHourField = 264,
    kAXAttributeMinuteField = 265,
    kAXAttributeSecondField = 266,
    kAXAttributeAMPMField = 267,
    kAXAttributeDayField = 268,
    kAXAttributeMonthField = 269,
    kAXAttributeYearField = 270,
    kAXAttributeExpanded = 271,
    kAXAttributeVisibleColumns = 272,
    kAXAttributeIndex = 273,
    kAXAttributeSortDirection = 274,
    kAXAttributeShownMenuUIElement = 275,
    kAXAttributeSelected = 276,
    kAXAttributeColumns = 277,
    kAXAttributeServesAsTitleForUIElements = 278,
    kAXAttributeSearchButton = 279,
    kAXAttributeClearButton = 280,
    kAXAttributeRows = 350,
    kAXAttributeSelectedRows = 351,
    kAXAttributeVisibleRows = 352,
    kAXAttributeDisclosing = 353,
    kAXAttributeDisclosedByRow = 354,
    kAXAttributeDisclosedRows = 355,
    kAXAttributeDisclosureLevel = 356,
    kAXAttributeSelectedColumns = 357,
};

/// The same for actions.
enum PX_TYPED(UInt32) {
    kAXActionUnknown = 0,
    kAXActionPress = 1,
    kAXActionIncrement = 2,
    kAXActionDecrement = 3,
    kAXActionConfirm = 4,
    kAXActionPick = 5,
    kAXActionCancel = 6,
    kAXActionRaise = 7,
    kAXActionShowMenu = 8,
};

UInt32 GetAccessibilityAttributeID(KyStringRef inAttribute);
UInt32 GetAccessibilityActionID(KyStringRef inAction);

/// Drops every client's registrations for an object that is being destroyed.
void AXNotificationPxObjectDied(PxObjectRef inDeadPxObject);

inline UInt64 IdentifierOfElement(AXUIElementRef inElement)
{
    UInt64 identifier = 0;
    AXUIElementGetIdentifier(inElement, &identifier);
    return identifier;
}

/// Offers the attribute names of an element to a list that must be whole, since a list short of a name is taken for
/// the truth. A name that memory cannot add, or a text that memory could not make and so looks absent, throws
/// std::bad_alloc, and the event answers the failure.
class WholeNames {
public:
    explicit WholeNames(KyMutableArrayRef ioNames)
        : fNames(ioNames)
    {
    }

    void OfferIf(bool inPresent, KyTypeRef inName) const
    {
        ThrowIfShort();
        if (inPresent && !AppendValue(fNames, inName))
            throw std::bad_alloc();
    }

    /// Throws when memory ran short since the offers began.
    void ThrowIfShort() const
    {
        if (fShortage.Happened())
            throw std::bad_alloc();
    }

private:
    KyMutableArrayRef fNames;
    MemoryShortageWatch fShortage;
};

/// Registers the accessibility server, once.
void LazyInitializeAccessibility();

/// Stores the focused element in an event.
OSStatus SetEventParameterWithAccessibilityObjectSpecifierForFocus(EventRef ioEvent, EventParamName inName);
