// The tables of the window classes and of the definition ids, and the calls that answer from them.

#include "Windows/Source/WindowClasses.h"

#include "Support/CallGuard.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Source/WindowData.h"

#include <algorithm>
#include <array>

namespace {

/// Bits 14 and up say how a window behaves. Any class may have them, but for bit 22 and the place in the Window menu.
constexpr WindowAttributes kBehaviors = ~0u << 14 & ~(1u << 22 | kWindowInWindowMenuAttribute);
// These bits change only how a window is drawn, so the classes that list them as optional can ask
// for either without it deciding their definition id.
constexpr WindowAttributes kLooks = kWindowMetalAttribute | kWindowToolbarLookAttribute;
// Boxes, toolbar button and missing title bar are optional for a titled window and do not take
// part in the search for its definition id. The grow and zoom bits are not named here, because
// kVariantAttributes uses them to tell the ids of one family apart.
constexpr WindowAttributes kTitled = kBehaviors | kLooks | kWindowCloseBoxAttribute | kWindowCollapseBoxAttribute
    | kWindowToolbarButtonAttribute | kWindowNoTitleBarAttribute;
// The Window menu bit that kBehaviors leaves out comes back for documents, so a document that
// carries it still finds its definition id.
constexpr WindowAttributes kDocumentOptions = kTitled | kWindowPlasticAttribute | kWindowInWindowMenuAttribute;
// There is one drawer row and it has no attributes. Listing the grow bit as optional lets a
// resizable drawer match that row and get id 1184 too.
constexpr WindowAttributes kDrawerOptions = kBehaviors | kLooks | kWindowResizableAttribute;

struct WindowShadow {
    UInt8 style;
    UInt8 weight;
};

constexpr WindowShadow kShadowless { kWindowNoShadow, 0 };
constexpr WindowShadow kRimless { kWindowShadowWithoutRim, kWindowNormalShadow };
constexpr WindowShadow kLight { kWindowShadowWithRim, kWindowFloatingShadow };
constexpr WindowShadow kNormal { kWindowShadowWithRim, kWindowNormalShadow };
constexpr WindowShadow kHeavy { kWindowShadowWithRim, kWindowMenuShadow };

constexpr WindowActivationScope kNone = kWindowActivationScopeNone;
constexpr WindowActivationScope kIndependent = kWindowActivationScopeIndependent;
constexpr WindowActivationScope kAll = kWindowActivationScopeAll;

// One row holds what the lookups below answer for a class. A new class needs its row at the index
// equal to its value, since nothing in a row repeats the class.
struct ClassTraits {
    const char* name;
    // Attributes that a request may carry without any effect on which definition id it maps to.
    // Zero here also makes IsValidWindowClass refuse the class.
    WindowAttributes optionalAttributes;
    WindowTier tier;
    WindowActivationScope scope;
    WindowShadow shadow;
    // Rows that leave this out are hidden in the overview. Documents give 0 and the menu bar gives
    // its own value.
    PxWindowAvailability availability = kPxWindowHiddenInOverview;
};

/// Indexed by class.
constexpr ClassTraits kClassTraits[] = {
    { "", 0, kInvalidTier, kNone, kShadowless },
    { "Alert", kBehaviors, kModalTier, kAll, kNormal },
    { "Movable Alert", kBehaviors, kModalTier, kAll, kNormal },
    { "Modal", kBehaviors, kModalTier, kAll, kNormal },
    { "Movable Modal", kBehaviors | kLooks, kModalTier, kAll, kNormal },
    { "Floating", kTitled, kFloatingTier, kIndependent, kLight },
    { "Document", kDocumentOptions, kDocumentTier, kAll, kNormal, 0 },
    { "NonRetained", 0, kDocumentTier, kNone, kShadowless },
    { "Utility", kTitled, kUtilityTier, kIndependent, kLight },
    { "Menu", kBehaviors, kMenuTier, kNone, kHeavy },
    { "Help", kBehaviors, kHelpTier, kNone, kLight },
    { "Sheet", kBehaviors, kDocumentTier, kAll, kLight },
    { "Toolbar", kBehaviors, kToolbarTier, kNone, kShadowless },
    { "Plain", kBehaviors, kDocumentTier, kAll, kRimless },
    { "Overlay", kBehaviors, kOverlayTier, kNone, kShadowless },
    { "SheetAlert", kBehaviors, kDocumentTier, kAll, kLight },
    { "AltPlain", kBehaviors, kDocumentTier, kAll, kRimless },
    { "Selection", kBehaviors, kDocumentTier, kNone, kShadowless },
    { "SimpleWindow", kBehaviors, kDocumentTier, kAll, kRimless },
    { "Desktop", kBehaviors, kDesktopTier, kAll, kShadowless },
    { "Drawer", kDrawerOptions, kDocumentTier, kAll, kNormal },
    { "MenuBar", kBehaviors, kMenuBarTier, kNone, kShadowless, kPxWindowAlwaysAvailable },
    { "TearOffMenu", kBehaviors, kTearOffMenuTier, kIndependent, kLight },
};

// The table has 23 rows, so classes 0 to 22 pass; row 0 is a placeholder and no usable class.
bool HasTraits(WindowClass inClass)
{
    return inClass < std::size(kClassTraits);
}

// A class outside the table is answered from row 0: empty name, no optional attributes, invalid
// tier, no scope and no shadow. The index thus stays inside the array even where a caller's check
// has failed.
const ClassTraits& TraitsOf(WindowClass inClass)
{
    return kClassTraits[HasTraits(inClass) ? inClass : 0];
}

// Pairs an id with a class for lookups in both directions. Neither side is unique: id 1104 serves
// three classes, and a class has a row for each set of attributes that needs its own match.
struct ProcIDToClassEntry {
    SInt16 defProcID;
    WindowClass windowClass;
    WindowAttributes attributes = kWindowNoAttributes;
};

// These rows come before kOtherDefinitions, which settles the plain class: without a hint it maps
// to 1040 from here. Only a hint from resource 69, such as 1105, reaches its second row further
// down.
constexpr ProcIDToClassEntry kDialogDefinitions[] = {
    { kWindowPlainDialogProc, kPlainWindowClass },
    { kWindowShadowDialogProc, kAltPlainWindowClass },
    { kWindowModalDialogProc, kModalWindowClass },
    { kWindowMovableModalDialogProc, kMovableModalWindowClass },
    { kWindowMovableModalGrowProc, kMovableModalWindowClass, kWindowResizableAttribute },
    { kWindowAlertProc, kAlertWindowClass },
    { kWindowMovableAlertProc, kMovableAlertWindowClass },
};

// Where an id occurs more than once, its first row decides what it maps back to. Id 1104 therefore
// means the simple class and not help or toolbar, 1168 means the desktop class, and 1088 means a
// sheet without the grow bit. Reordering these rows changes those answers.
constexpr ProcIDToClassEntry kOtherDefinitions[] = {
    { kWindowFramelessProc, kDesktopWindowClass },
    { kWindowSheetProc, kSheetWindowClass },
    { kWindowSheetProc, kSheetWindowClass, kWindowResizableAttribute },
    { kWindowSheetAlertProc, kSheetAlertWindowClass },
    { kWindowSimpleProc, kSimpleWindowClass },
    { kWindowSimpleFrameProc, kPlainWindowClass },
    { kWindowSimpleProc, kHelpWindowClass },
    { kWindowSimpleProc, kToolbarWindowClass },
    { kWindowOverlayProc, kOverlayWindowClass },
    { kWindowSelectionProc, kSelectionWindowClass },
    { kWindowFramelessProc, kNonRetainedWindowClass },
    { kWindowDrawerProc, kDrawerWindowClass },
    { kWindowMenuProc, kMenuWindowClass },
    { kWindowMenuBarProc, kMenuBarWindowClass },
    { kWindowTearOffMenuProc, kTearOffMenuWindowClass },
};

/// The eight variants of a titled definition count through its grow box and its two ways to zoom.
constexpr WindowAttributes kVariantAttributes[] = {
    kWindowNoAttributes,
    kWindowResizableAttribute,
    kWindowVerticalZoomAttribute,
    kWindowVerticalZoomAttribute | kWindowResizableAttribute,
    kWindowHorizontalZoomAttribute,
    kWindowHorizontalZoomAttribute | kWindowResizableAttribute,
    kWindowFullZoomAttribute,
    kWindowFullZoomAttribute | kWindowResizableAttribute,
};

/// Searched in order, in both directions.
constexpr auto kAppearanceDefinitions = [] {
    // One document family plus two for each of the floating and utility classes, with the title
    // bar on top or at the side. With 8 variants each that makes 40 rows, and the 7 dialog and 15
    // other rows bring the table to 62. A family added without raising this number would write
    // past the array, which a constant expression does not allow.
    constexpr size_t kTitledFamilies = 5;
    std::array<ProcIDToClassEntry,
        kTitledFamilies * std::size(kVariantAttributes) + std::size(kDialogDefinitions) + std::size(kOtherDefinitions)>
        rows {};
    auto next = rows.begin();
    // Writes eight rows whose ids grow by the step while the attributes follow kVariantAttributes.
    // With step 2 the floating ids run 1057, 1059 and so on to 1071, which is 1057 plus 7 times 2,
    // and so stay within resource 66.
    const auto addVariants = [&](SInt16 inID, SInt16 inStep, WindowClass inClass, WindowAttributes inCommon) {
        for (const WindowAttributes attributes : kVariantAttributes) {
            *next++ = { inID, inClass, inCommon | attributes };
            inID += inStep;
        }
    };
    addVariants(kWindowDocumentProc, 1, kDocumentWindowClass, kWindowNoAttributes);
    next = std::ranges::copy(kDialogDefinitions, next).out;
    // Both classes get the same ids. The floating rows come first, so an id such as 1057 maps back
    // to the floating class, and the utility class is found only by a search that starts from the
    // class.
    for (const WindowClass windowClass : { kFloatingWindowClass, kUtilityWindowClass }) {
        addVariants(kWindowFloatProc, 2, windowClass, kWindowNoAttributes);
        addVariants(kWindowFloatSideProc, 2, windowClass, kWindowSideTitlebarAttribute);
    }
    std::ranges::copy(kOtherDefinitions, next);
    return rows;
}();

/// A classic id has the class and the attributes of the id that replaces it.
struct ClassicDefinition {
    SInt16 defProcID;
    SInt16 newProcID;
};

// Looked up by exact id, and ids that are not listed pass through unchanged. For example 1989
// becomes 1069, which is 1057 plus 6 times 2: the seventh floating variant, with full zoom and no
// grow box.
constexpr ClassicDefinition kClassicDefinitions[] = {
    { 0, 1025 },
    { 1, 1042 },
    { 2, 1040 },
    { 3, 1041 },
    { 4, 1024 },
    { 5, 1043 },
    { 8, 1031 },
    { 12, 1030 },
    { 1985, 1057 },
    { 1987, 1059 },
    { 1989, 1069 },
    { 1991, 1071 },
    { 1993, 1073 },
    { 1995, 1075 },
    { 1997, 1085 },
    { 1999, 1087 },
};

// The modal feature is tested first, and the alert feature counts only together with it. A window
// that is not modal is told apart by its definition's resource: id 1999 shifted right by four is
// 124, so it is floating. Utility windows share those resources and are answered as floating too.
WindowClass VisualClassFromFeatures(UInt32 inFeatures, SInt16 inProcID)
{
    const bool movable = (inFeatures & kWindowHasTitleBar) != 0;
    if ((inFeatures & kWindowIsModal) != 0) {
        if ((inFeatures & kWindowIsAlert) != 0)
            return movable ? kMovableAlertWindowClass : kAlertWindowClass;
        return movable ? kMovableModalWindowClass : kModalWindowClass;
    }
    switch (ProcIDToResourceID(inProcID)) {
    case kFloatingDefinitionResID:
    case kSideFloatingDefinitionResID:
    case kClassicFloatingDefinitionResID: return kFloatingWindowClass;
    default: return kDocumentWindowClass;
    }
}

}

const char* NameOfWindowClass(WindowClass inClass)
{
    return TraitsOf(inClass).name;
}

WindowTier TierFromClass(WindowClass inClass)
{
    PX_CHECK_AS(HasTraits(inClass), "windowClass < sizeof_array( sClassToTierMap )");
    const WindowTier tier = TraitsOf(inClass).tier;
    // Row 0 is the only one with the invalid tier, so this catches class 0 as well as a class
    // outside the table.
    PX_CHECK(tier != kInvalidTier);
    return tier;
}

WindowActivationScope ScopeFromClass(WindowClass inClass)
{
    PX_CHECK_AS(HasTraits(inClass), "windowClass < sizeof_array( sClassToScopeMap )");
    return TraitsOf(inClass).scope;
}

WindowAttributes GetOptionalAttributes(WindowClass inClass)
{
    PX_CHECK_AS(HasTraits(inClass), "windowClass < sizeof_array( sClassToOptionalAttrMap )");
    return TraitsOf(inClass).optionalAttributes;
}

void ShadowFromClass(WindowClass inClass, UInt8* outStyle, UInt8* outWeight)
{
    PX_CHECK_AS(HasTraits(inClass), "inClass < sizeof_array( sClassToShadowMap )");
    *outStyle = TraitsOf(inClass).shadow.style;
    *outWeight = TraitsOf(inClass).shadow.weight;
}

PxWindowAvailability AvailabilityFromClass(WindowClass inClass)
{
    PX_CHECK_AS(HasTraits(inClass), "inClass < sizeof_array( sClassToAvailMap )");
    // With this compatibility switch on, plain windows get the document row's availability of 0 in
    // place of the hidden value in their own row.
    if (inClass == kPlainWindowClass && ShouldMarkPlainWindowsAsDocumentsForVistra())
        return TraitsOf(kDocumentWindowClass).availability;
    return TraitsOf(inClass).availability;
}

void AdjustAttributes(WindowClass inClass, WindowAttributes* ioAttributes)
{
    switch (inClass) {
    case kFloatingWindowClass:
    case kHelpWindowClass:
    case kToolbarWindowClass: *ioAttributes |= kWindowHideOnSuspendAttribute; break;
    case kDocumentWindowClass: *ioAttributes |= kWindowInWindowMenuAttribute; break;
    case kUtilityWindowClass: *ioAttributes |= kWindowHideOnFullScreenAttribute | kWindowUtilityAttribute; break;
    case kOverlayWindowClass: *ioAttributes |= kWindowNoShadowAttribute; break;
    case kSheetWindowClass:
    case kSheetAlertWindowClass:
    case kDrawerWindowClass: *ioAttributes |= kWindowDoesNotCycleAttribute; break;
    }
    // Cleared after the additions. The collapse box is optional for both classes, so a request
    // with it still finds a definition id, but the attributes that leave here do not have it.
    if (inClass == kFloatingWindowClass || inClass == kUtilityWindowClass)
        *ioAttributes &= ~kWindowCollapseBoxAttribute;
}

// Takes the first row of the class whose decisive attributes equal those of the request. A
// document with a close box, full zoom and a grow box drops the close box as optional and matches
// the eighth document row, id 1031.
bool MapClassAndAttributesToDefProc(
    WindowClass inClass, WindowAttributes inAttributes, SInt16 inHint, SInt16* outProcID)
{
    // Everything that is not optional must match exactly. The non-retained class has no optional
    // attributes, so it maps only when the request has none at all.
    const WindowAttributes decisive = ~GetOptionalAttributes(inClass);
    // A hint narrows the search to rows of the same resource and its variant is ignored, so a hint
    // of 1057 accepts any id from 1057 to 1071.
    const auto row = std::ranges::find_if(kAppearanceDefinitions, [&](const ProcIDToClassEntry& inRow) {
        return inRow.windowClass == inClass && (inRow.attributes & decisive) == (inAttributes & decisive)
            && (inHint == kUnknownProcID || ProcIDToResourceID(inRow.defProcID) == ProcIDToResourceID(inHint));
    });
    *outProcID = row != kAppearanceDefinitions.end() ? row->defProcID : kUnknownProcID;
    // No row has the id -1, so the stored value alone tells whether the search succeeded.
    return *outProcID != kUnknownProcID;
}

// Both outputs are written even when the id is unknown, as a document without attributes, so a
// caller may ignore the result and still read defined values.
bool MapDefProcToClassAndAttributes(SInt16 inProcID, WindowClass* outClass, WindowAttributes* outAttributes)
{
    // Classic ids are replaced before the search, since the table holds only the newer ones. Id 0
    // becomes 1025, the second document row, and so gives a document with a grow box.
    const auto row = std::ranges::find(
        kAppearanceDefinitions, MapClassicToAppearanceDefProc(inProcID), &ProcIDToClassEntry::defProcID);
    const bool found = row != kAppearanceDefinitions.end();
    *outClass = found ? row->windowClass : kDocumentWindowClass;
    *outAttributes = found ? row->attributes : kWindowNoAttributes;
    return found;
}

SInt16 MapClassicToAppearanceDefProc(SInt16 inProcID)
{
    const auto row = std::ranges::find(kClassicDefinitions, inProcID, &ClassicDefinition::defProcID);
    return row != std::end(kClassicDefinitions) ? row->newProcID : inProcID;
}

Boolean IsValidWindowClass(WindowClass inClass)
try {
    // The range is tested first, so GetOptionalAttributes is not asked about a class outside the
    // table. The second test turns away the non-retained class, whose optional attributes are 0.
    return ValidWindowClass(inClass) && GetOptionalAttributes(inClass) != 0;
}
PX_CATCH(false)

WindowAttributes GetAvailableWindowAttributes(WindowClass inClass)
try {
    PX_REQUIRE_AS(IsValidWindowClass(inClass), "IsValidWindowClass( inClass )",
        "exception_GetAvailableWindowAttributes_InvalidClass", kWindowNoAttributes);
    // Starts from the optional attributes and adds those of every row of the class, since grow,
    // zoom and side title bar bits appear only in the rows. A movable modal window gets its grow
    // bit from the row of id 1046.
    WindowAttributes attributes = GetOptionalAttributes(inClass);
    for (const ProcIDToClassEntry& row : kAppearanceDefinitions) {
        if (row.windowClass == inClass)
            attributes |= row.attributes;
    }
    // Must come last: it also takes the collapse box away from floating and utility windows, which
    // their optional attributes had brought in.
    AdjustAttributes(inClass, &attributes);
    return attributes;
}
PX_CATCH(WindowAttributes {})

OSStatus GetWindowClass(WindowRef inWindow, WindowClass* outClass)
try {
    PX_REQUIRE(outClass != NULL, "exception_GetWindowClass_nilOutClass", noErr);
    *outClass = kDocumentWindowClass;
    // The document class is already stored at this point, so a caller that passes an invalid
    // window reads a defined class along with the error.
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowClass_InvalidWindowPtr", errInvalidWindowRef);
    *outClass = data->GetClass();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetWindowVisualClass(WindowRef inWindow, WindowClass* outClass)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "paramErr_GetWindowVisualClass_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(outClass != NULL, nullptr, paramErr);
    UInt32 features = 0;
    // When the features cannot be had, the class is guessed from the window kind: modal for a
    // dialog, document otherwise. It is stored even so, and the failure is still returned.
    const OSStatus status = GetWindowFeatures(inWindow, &features);
    if (status == noErr)
        *outClass = VisualClassFromFeatures(features, data->GetDefProcID());
    else
        *outClass = data->GetWindowKind() == kDialogWindowKind ? kModalWindowClass : kDocumentWindowClass;
    return status;
}
PX_CATCH(memFullErr)
