// The cells of a list as accessibility elements: a cell is a group of its parts, or one part that stands alone, by
// its column's type; a part is legal only for the types that have it.
#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/List/AccessibleAnswers.h"
#include "DataBrowser/List/ListView.h"
#include "DataBrowser/Table/TableCell.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Controls.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using ID = TListView::AccessibilityID;

// HitTestCell's data value for a hit on the triangle. CellGetChildAtPoint tests it before it looks
// at the column type.
constexpr UInt32 kHitDisclosure = 4;
// CellValue answers this when no number object can be made for a slider's fraction.
constexpr OSStatus kAXErrorBadValue = -4960;

// The part code of the cell as a group. The IDs of rows built in CellGetParent carry 0 in the same
// place, so the element kind tells the two apart.
constexpr UInt32 kWholeCell = 0;

/// Column types whose one part has the type's own code.
bool IsSinglePartType(UInt32 inType)
{
    switch (inType) {
    case kDataBrowserPopupMenuType:
    case kDataBrowserCheckboxType:
    case kDataBrowserIconType:
    case kDataBrowserProgressBarType:
    case kDataBrowserRelevanceRankType:
    case kDataBrowserTextType: return true;
    default: return false;
    }
}

// Null means the part has no role. CellGetAttribute turns that into eventNotHandledErr for both
// the role and its description.
const char* RoleOfPart(UInt32 inPart)
{
    switch (inPart) {
    case kWholeCell: return "AXGroup";
    case kBrowserDisclosurePart: return "AXDisclosureTriangle";
    case kBrowserPopupMenuPart: return "AXMenuButton";
    case kBrowserCheckboxPart: return "AXCheckBox";
    case kBrowserProgressBarPart: return "AXProgressIndicator";
    case kBrowserRelevanceRankPart: return "AXRelevanceIndicator";
    case kBrowserSliderPart: return "AXSlider";
    case kBrowserSliderIndicatorPart: return "AXValueIndicator";
    case kBrowserTextPart: return "AXStaticText";
    case kBrowserIconPart: return "AXImage";
    default: return nullptr;
    }
}

} // namespace

// Picks the element that stands for a cell in its row. A checkbox cell is normally its checkbox
// part, with no group around it. In the disclosure column of a container row the same cell becomes
// a group, since it then also holds a triangle. Icon-and-text and custom cells match no branch and
// keep kWholeCell. CellGetParent has to agree with this choice, or walking down and up the tree
// would give different elements.
TListView::AccessibilityID TListView::RowGetChildAtCell(UInt32 inRow, UInt32 inColumn) const
{
    PX_CHECK(inRow < GetNumRows() && inColumn < GetNumColumns());
    const UInt32 type = fListData.ColumnStyle(inColumn);
    UInt32 part = kWholeCell;
    if (IsDisclosureCell(inRow, inColumn))
        part = kWholeCell;
    else if (IsSinglePartType(type) || type == kDataBrowserSliderType)
        part = type;
    else if (type == kDataBrowserDateTimeType)
        part = kBrowserTextPart;
    return AccessibilityID(AccessibilityID::kCell, inRow, inColumn, part);
}

// The answer depends on the row as well as the column, so one column can hold both groups and lone
// parts. A disclosure column outside the table's columns means that no cell is one, and the client
// is asked about the item only when the column matches.
bool TListView::IsDisclosureCell(UInt32 inRow, UInt32 inColumn) const
{
    return fDisclosureColumn < GetNumColumns() && inColumn == fDisclosureColumn
        && ClientProxy()->ItemIsContainer(fListData.RowID(inRow));
}

// Gatekeeper for the element calls below: an ID may be out of date by the time it is used, so its
// row, column and part are tested against the table as it is now. The out parameters may be null,
// and they are written only when the ID is legal.
bool TListView::CellIsLegalID(
    const AccessibilityID& inID, bool* outIsDisclosureCell, DataBrowserPropertyType* outColumnType) const
{
    // Must come first, because ColumnStyle and RowID below take these indexes.
    if (!PX_CHECK(inID.row < GetNumRows() && inID.col < GetNumColumns()))
        return false;
    const UInt32 type = fListData.ColumnStyle(inID.col);
    const bool disclosure = IsDisclosureCell(inID.row, inID.col);
    const UInt32 part = inID.cellPart;
    // A type with no group of its own gains two more legal parts while the cell has a triangle:
    // the group and the triangle. For a text column, kWholeCell is legal on a container's row in
    // the disclosure column and illegal on a plain item's row.
    const bool groupPart = disclosure && (part == kWholeCell || part == kBrowserDisclosurePart);
    bool legal = false;
    // A column type that matches none of these branches leaves legal false, so a new type needs a
    // branch here before its cells can answer anything.
    if (IsSinglePartType(type))
        legal = part == type || groupPart;
    else if (type == kDataBrowserSliderType)
        legal = part == kBrowserSliderPart || part == kBrowserSliderIndicatorPart || groupPart;
    else if (type == kDataBrowserDateTimeType)
        legal = part == kBrowserTextPart || groupPart;
    else if (type == kDataBrowserIconAndTextType)
        legal = part == kWholeCell || part == kBrowserTextPart || part == kBrowserIconPart
            || (disclosure && part == kBrowserDisclosurePart);
    else if (type == kDataBrowserCustomType)
        legal = part == kWholeCell;
    if (!PX_CHECK(legal))
        return false;
    if (outIsDisclosureCell != nullptr)
        *outIsDisclosureCell = disclosure;
    if (outColumnType != nullptr)
        *outColumnType = type;
    return true;
}

// Gives the step upwards that mirrors the children listed in CellGetAttribute. In a slider cell
// with a triangle the indicator's parent is the slider, the slider's is the whole cell, and the
// whole cell's is the row. Without the triangle the slider's parent is the row itself.
TListView::AccessibilityID TListView::CellGetParent(const AccessibilityID& inID, UInt32 inType, bool inDisclosure) const
{
    const AccessibilityID row(AccessibilityID::kRow, inID.row, 0, 0);
    const AccessibilityID whole(AccessibilityID::kCell, inID.row, inID.col, kWholeCell);
    if (inType == kDataBrowserCustomType)
        return row;
    if (inType == kDataBrowserSliderType && inID.cellPart == kBrowserSliderIndicatorPart)
        return AccessibilityID(AccessibilityID::kCell, inID.row, inID.col, kBrowserSliderPart);
    // Icon-and-text cells are groups with or without a triangle, so their parts go to the whole
    // cell in both cases.
    if (inType == kDataBrowserIconAndTextType)
        return inID.cellPart != kWholeCell ? whole : row;
    // For the remaining types the group exists only in a disclosure cell. Elsewhere the part
    // stands alone and hangs directly from the row.
    return inID.cellPart != kWholeCell && inDisclosure ? whole : row;
}

// A part is enabled when both the control and the row's item are, so disabling the whole browser
// disables its cells too.
bool TListView::CellIsEnabled(const AccessibilityID& inID) const
{
    return IsControlEnabled(Browser().GetControlRef()) && ClientProxy()->ItemIsEnabled(fListData.RowID(inID.row));
}

// The names offered here have to match what CellGetAttribute and CellValue answer for the same
// part. A change to one of them needs a change to the others.
OSStatus TListView::CellGetAllAttributeNames(const AccessibilityID& inID, KyMutableArrayRef ioNames) const
{
    if (!CellIsLegalID(inID, nullptr, nullptr))
        return kAXErrorInvalidUIElement;
    AppendAccessibleNames(ioNames,
        { "AXRole", "AXRoleDescription", "AXParent", "AXSize", "AXPosition", "AXWindow", "AXTopLevelUIElement" });
    switch (inID.cellPart) {
    case kWholeCell: AppendAccessibleNames(ioNames, { "AXChildren" }); break;
    case kBrowserDisclosurePart:
    case kBrowserPopupMenuPart: AppendAccessibleNames(ioNames, { "AXEnabled", "AXValue" }); break;
    case kBrowserCheckboxPart:
    case kBrowserProgressBarPart:
    case kBrowserRelevanceRankPart:
        AppendAccessibleNames(ioNames, { "AXEnabled", "AXValue", "AXMinValue", "AXMaxValue" });
        break;
    // The slider is a single part and also a parent: it lists children because its indicator is an
    // element beneath it.
    case kBrowserSliderPart:
        AppendAccessibleNames(
            ioNames, { "AXChildren", "AXEnabled", "AXValue", "AXMinValue", "AXMaxValue", "AXOrientation" });
        break;
    case kBrowserSliderIndicatorPart: AppendAccessibleNames(ioNames, { "AXEnabled" }); break;
    case kBrowserTextPart: {
        // The text is fetched just to see whether there is any. CellValue does not handle the
        // value of a cell without text, so the name is left out here as well.
        const Ref<KyStringRef> text = Adopted(CopyCellText(inID.row, inID.col));
        if (text != nullptr)
            AppendAccessibleNames(ioNames, { "AXValue" });
        AppendAccessibleNames(ioNames, { "AXEnabled" });
        break;
    }
    default: break;
    }
    return noErr;
}

// The bounds are in the view's coordinates; CellGetSizeOrPositionAttributeInternal converts them.
// The indicator goes through its own call because its place follows from the slider's geometry,
// not from a part of the cell.
Rect TListView::CellPartBounds(const AccessibilityID& inID) const
{
    Rect bounds {};
    if (inID.cellPart == kBrowserSliderIndicatorPart)
        GetCellIndicatorBounds(inID.row, inID.col, &bounds);
    else
        GetCellPartBounds(inID.row, inID.col, inID.cellPart, &bounds);
    return bounds;
}

// Checks the ID once and passes what it learned, the type and the disclosure state, to the
// helpers. An illegal ID gives kAXErrorInvalidUIElement, while an attribute that a legal part
// lacks gives eventNotHandledErr.
OSStatus TListView::CellGetAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent)
{
    bool disclosure = false;
    DataBrowserPropertyType type = 0;
    if (!CellIsLegalID(inID, &disclosure, &type))
        return kAXErrorInvalidUIElement;
    const UInt32 part = inID.cellPart;
    const char* role = RoleOfPart(part);
    switch (inAttribute) {
    case kAXAttributeRole:
        return role != nullptr ? AnswerAccessibleString(ioEvent, role) : OSStatus(eventNotHandledErr);
    case kAXAttributeRoleDescription:
        return role != nullptr ? AnswerAccessibleRoleDescription(ioEvent, role) : OSStatus(eventNotHandledErr);
    case kAXAttributeParent:
        return AnswerElement(ioEvent, CellGetParent(inID, type, disclosure), kEventParamAccessibleAttributeValue,
            typeAccessibleObjectRef);
    case kAXAttributePosition:
    case kAXAttributeSize: return CellGetSizeOrPositionAttributeInternal(inID, inAttribute, ioEvent);
    // Groups and icons do not offer AXEnabled in CellGetAllAttributeNames, so they do not answer
    // it here.
    case kAXAttributeEnabled:
        if (part == kWholeCell || part == kBrowserIconPart)
            return eventNotHandledErr;
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeBoolean, Boolean(CellIsEnabled(inID)));
    // The triangle comes first, then the cell's content. A checkbox cell with a triangle lists the
    // triangle and the checkbox, an icon-and-text cell without one lists the icon and the text,
    // and a custom cell answers with an empty array. A slider cell's group lists the slider alone,
    // since the indicator is reached through the slider.
    case kAXAttributeChildren: {
        if (part != kWholeCell && part != kBrowserSliderPart)
            return eventNotHandledErr;
        const auto children = NewAccessibleArray();
        const auto add = [&](UInt32 inPart) { AppendElement(children, ID(ID::kCell, inID.row, inID.col, inPart)); };
        if (part == kBrowserSliderPart) {
            add(kBrowserSliderIndicatorPart);
        } else {
            if (disclosure)
                add(kBrowserDisclosurePart);
            if (type == kDataBrowserIconAndTextType) {
                add(kBrowserIconPart);
                add(kBrowserTextPart);
            } else if (type != kDataBrowserCustomType) {
                // Date-time cells show their content as text and have no part with their type's
                // code. For the other types left here the type doubles as the part code, as in
                // RowGetChildAtCell.
                add(type == kDataBrowserDateTimeType ? kBrowserTextPart : type);
            }
        }
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, KyTypeRef(children.Get()));
    }
    case kAXAttributeValue:
    case kAXAttributeMinValue:
    case kAXAttributeMaxValue: return CellValue(inID, inAttribute, ioEvent);
    case kAXAttributeOrientation:
        return part == kBrowserSliderPart ? AnswerAccessibleString(ioEvent, "AXHorizontalOrientation")
                                          : OSStatus(eventNotHandledErr);
    // The window and top-level element attributes, though offered by name, have no case above and
    // end here unhandled.
    default: return eventNotHandledErr;
    }
}

// Works on global bounds. A part from left 10 to right 110 and top 20 to bottom 36 answers a size
// of 100 by 16 or a position of 10, 20.
OSStatus TListView::CellGetSizeOrPositionAttributeInternal(
    const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent) const
{
    Rect bounds = CellPartBounds(inID);
    Browser().ViewToGlobalRect(&bounds);
    if (inAttribute == kAXAttributeSize)
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typePxSize,
            PxSize { float(bounds.right - bounds.left), float(bounds.bottom - bounds.top) });
    return SetParam(
        ioEvent, kEventParamAccessibleAttributeValue, typePxPoint, PxPoint { float(bounds.left), float(bounds.top) });
}

OSStatus TListView::CellGetChildAtFocus(const AccessibilityID& inID, EventRef) const
{
    if (!CellIsLegalID(inID, nullptr, nullptr))
        return kAXErrorInvalidUIElement;
    // A cell has no focused child.
    return eventNotHandledErr;
}

// Does not check the ID itself: CellGetAttribute has done so before it calls this. Three
// attributes share the method because one fetch gives the value and both limits.
OSStatus TListView::CellValue(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent)
{
    const UInt32 part = inID.cellPart;
    const auto answerSigned = [&](SInt32 inValue) {
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeSInt32, inValue);
    };
    if (part == kBrowserDisclosurePart)
        return inAttribute == kAXAttributeValue ? answerSigned(fListData.RowIsDisclosed(inID.row))
                                                : OSStatus(eventNotHandledErr);
    // Text has a value but no minimum or maximum. A cell without text leaves the value unhandled
    // too, and does not answer with an empty string.
    if (part == kBrowserTextPart || part == kBrowserPopupMenuPart) {
        const Ref<KyStringRef> text = Adopted(CopyCellText(inID.row, inID.col));
        if (inAttribute != kAXAttributeValue || text == nullptr)
            return eventNotHandledErr;
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, KyTypeRef(text.Get()));
    }
    // Turns away the group, the icon and the slider's indicator, which have no value of their own.
    if (part != kBrowserCheckboxPart && part != kBrowserProgressBarPart && part != kBrowserRelevanceRankPart
        && part != kBrowserSliderPart)
        return eventNotHandledErr;
    SInt32 value = 0;
    // A checkbox never fills this in, so its minimum is the 0 set here.
    SInt32 minimum = 0;
    SInt32 maximum = 0;
    if (part == kBrowserCheckboxPart) {
        // A checkbox has no range to ask for: it goes from 0 to 1.
        GetCellValueMinMax(inID.row, inID.col, &value, nullptr, nullptr);
        maximum = 1;
    } else {
        GetCellValueMinMax(inID.row, inID.col, &value, &minimum, &maximum);
    }
    // Checkbox, progress bar and relevance rank answer in their own units, unscaled.
    if (part != kBrowserSliderPart)
        return answerSigned(inAttribute == kAXAttributeValue ? value
                : inAttribute == kAXAttributeMinValue        ? minimum
                                                             : maximum);
    // A slider reads as a fraction of its range; an empty or reversed range reads as its start.
    Float32 fraction = 0;
    // With a range of 10 to 50, a value of 20 reads as 10 / 40 = 0.25. The subtraction is done in
    // Float64 because the distance between two SInt32 values can overflow SInt32. Testing maximum
    // > minimum also prevents a division by zero. The minimum reads as 0 and the maximum as 1,
    // whatever the cell's real limits are.
    if (inAttribute == kAXAttributeValue && maximum > minimum)
        fraction = Float32(Float64(value) - minimum) / Float32(Float64(maximum) - minimum);
    else if (inAttribute == kAXAttributeMaxValue)
        fraction = 1;
    const Ref<KyNumberRef> number = MakeNumber(fraction);
    if (number == nullptr)
        return kAXErrorBadValue;
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, KyTypeRef(number.Get()));
}

// CellSetAttribute relies on this answer: it treats its input as a slider's fraction without
// looking at the part again.
bool TListView::CellIsAttributeSettable(const AccessibilityID& inID, UInt32 inAttribute) const
{
    return inID.cellPart == kBrowserSliderPart && inAttribute == kAXAttributeValue;
}

// Reverses the scaling in CellValue: the caller sends a fraction of the range and the cell gets a
// whole number in its own units.
OSStatus TListView::CellSetAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef inEvent)
{
    if (!CellIsLegalID(inID, nullptr, nullptr))
        return kAXErrorInvalidUIElement;
    if (!CellIsAttributeSettable(inID, inAttribute))
        return eventNotHandledErr;
    // Stays null if the parameter cannot be read, so a missing value and one that is not a number
    // both end as an illegal argument.
    KyTypeRef value = nullptr;
    ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, value);
    const std::optional<Float32> fraction = value != nullptr ? NumberValue<Float32>(value) : std::nullopt;
    if (!fraction)
        return kAXErrorIllegalArgument;
    SInt32 current = 0;
    SInt32 minimum = 0;
    SInt32 maximum = 0;
    GetCellValueMinMax(inID.row, inID.col, &current, &minimum, &maximum);
    // For a range of 10 to 50, a fraction of 0.25 gives 40 * 0.25 = 10, and the cell is set to 20.
    // A fraction of 2 gives 80, so 90, which is then cut back to 50.
    const Float32 product = Float32(Float64(maximum) - minimum) * *fraction;
    // Stands for a product that is not a number. Added to the minimum it falls below the range, so
    // the final clamp yields the minimum.
    SInt64 offset = std::numeric_limits<SInt32>::min();
    // Clamping does not remove a NaN, and converting one to an integer is undefined, so it is kept
    // out of the conversion. Huge or infinite products are clamped to SInt32's limits first for
    // the same reason.
    if (!std::isnan(product))
        offset = SInt64(
            std::clamp<Float64>(product, std::numeric_limits<SInt32>::min(), std::numeric_limits<SInt32>::max()));
    // The sum is 64 bits wide because minimum plus offset can leave SInt32. The upper bound is
    // never below the lower one, as std::clamp requires, so a reversed range gives its minimum.
    const SInt64 wanted = std::clamp<SInt64>(SInt64(minimum) + offset, minimum, std::max(minimum, maximum));
    SetCellValue(inID.row, inID.col, SInt32(wanted));
    return noErr;
}

// Lists the actions that CellPerformAction carries out. Parts without actions leave the array as
// it was and still succeed.
OSStatus TListView::CellGetAllActionNames(const AccessibilityID& inID, KyMutableArrayRef ioNames) const
{
    if (!CellIsLegalID(inID, nullptr, nullptr))
        return kAXErrorInvalidUIElement;
    switch (inID.cellPart) {
    case kBrowserDisclosurePart:
    case kBrowserCheckboxPart:
    case kBrowserPopupMenuPart: AppendAccessibleNames(ioNames, { "AXPress" }); break;
    case kBrowserSliderPart: AppendAccessibleNames(ioNames, { "AXIncrement", "AXDecrement" }); break;
    default: break;
    }
    return noErr;
}

// A disabled triangle, checkbox or slider accepts its action and does nothing, while a disabled
// pop-up menu reports the action as not handled.
OSStatus TListView::CellPerformAction(const AccessibilityID& inID, UInt32 inAction, bool inQueued)
{
    if (!CellIsLegalID(inID, nullptr, nullptr))
        return kAXErrorInvalidUIElement;
    const bool enabled = CellIsEnabled(inID);
    switch (inID.cellPart) {
    case kBrowserDisclosurePart:
        if (inAction != kAXActionPress)
            return eventNotHandledErr;
        if (enabled)
            fListData.DiscloseRow(inID.row, fListData.RowIsDisclosed(inID.row) ? kTurnOff : kTurnOn, false);
        return noErr;
    case kBrowserCheckboxPart:
        if (inAction != kAXActionPress)
            return eventNotHandledErr;
        if (enabled)
            AdjustCellValue(inID.row, inID.col, kAXActionPress);
        return noErr;
    case kBrowserPopupMenuPart:
        if (inAction != kAXActionPress || !enabled)
            return eventNotHandledErr;
        // A direct call is answered with the defer error and opens nothing; the press happens in a
        // later, queued call.
        if (!inQueued)
            return eventDeferAccessibilityEventErr;
        PressCell(inID.row, inID.col);
        return noErr;
    case kBrowserSliderPart:
        if (inAction != kAXActionIncrement && inAction != kAXActionDecrement)
            return eventNotHandledErr;
        if (enabled)
            AdjustCellValue(inID.row, inID.col, inAction);
        return noErr;
    default: return eventNotHandledErr;
    }
}

// Goes one level down per call. A point on the indicator of a grouped slider cell first gives the
// slider, and asking the slider with the same point gives the indicator. Success without a child
// parameter means that nothing lies deeper there. The point is in view coordinates, like the
// rectangles it is tested against.
OSStatus TListView::CellGetChildAtPoint(const AccessibilityID& inID, Point inWhere, EventRef ioEvent)
{
    DataBrowserPropertyType type = 0;
    if (!CellIsLegalID(inID, nullptr, &type))
        return kAXErrorInvalidUIElement;
    if (type == kDataBrowserCustomType)
        return noErr;
    const UInt32 hit = HitTestCell(inID.row, inID.col, inWhere).data;
    const auto answer = [&](UInt32 inPart) {
        return AnswerElement(
            ioEvent, ID(ID::kCell, inID.row, inID.col, inPart), kEventParamAccessibleChild, typeKyTypeRef);
    };
    if (type == kDataBrowserSliderType && inID.cellPart == kBrowserSliderPart) {
        Rect indicator {};
        GetCellIndicatorBounds(inID.row, inID.col, &indicator);
        return hit != 0 && PtInRect(inWhere, &indicator) ? answer(kBrowserSliderIndicatorPart) : OSStatus(noErr);
    }
    // Parts other than the group have no children left to find, and a hit of 0 means the point
    // missed the cell's content.
    if (inID.cellPart != kWholeCell || hit == 0)
        return noErr;
    if (hit == kHitDisclosure)
        return answer(kBrowserDisclosurePart);
    // The triangle has been ruled out, so a hit that is not on the text counts as the icon.
    if (type == kDataBrowserIconAndTextType)
        return answer(hit == kHitIconAndTextText ? kBrowserTextPart : kBrowserIconPart);
    return answer(type == kDataBrowserDateTimeType ? kBrowserTextPart : type);
}
