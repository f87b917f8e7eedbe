// What accessibility clients see of a list: the control as a scroll area, the outline with its rows, columns and
// header, the header buttons, and the cells with their parts. Each element is the browser's control with two
// identifiers that name it; the list answers every request for them and checks the names against its rows and columns.
#include "Accessibility/Elements.h"
#include "Controls/Source/PxViewInternal.h"
#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/List/AccessibleAnswers.h"
#include "DataBrowser/List/ListView.h"
#include "DataBrowser/Table/TableCell.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/Private/AccessibilityPrivate.h>

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace {

/// An identifier holds two 32-bit fields, the first in its high half.
constexpr int kHighFieldShift = 32;

using ID = TListView::AccessibilityID;

// How far inside the content's top left corner the contextual menu opens when an accessibility
// client asks for it.
constexpr SInt16 kShowMenuInset = 5;
// The set operations passed to SetSelection: the first when rows are selected through
// accessibility, the second when a row is deselected or an empty selection is given.
constexpr BrowserSetOption kAssignOperation = 1;
constexpr BrowserSetOption kRemoveOperation = 3;

OSStatus AnswerValue(EventRef ioEvent, KyTypeRef inValue)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, inValue);
}

OSStatus AnswerBoolean(EventRef ioEvent, bool inValue)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeBoolean, Boolean(inValue));
}

OSStatus AnswerUnsigned(EventRef ioEvent, UInt32 inValue)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeUInt32, inValue);
}

/// A view coordinate that a 16-bit point can hold.
SInt16 Pinned(SInt64 inCoordinate)
{
    using Limits = std::numeric_limits<SInt16>;
    // Clamping keeps a far-off element on its own side of the view: 40000 becomes 32767, where a
    // plain cast would wrap to -25536.
    return static_cast<SInt16>(std::clamp<SInt64>(inCoordinate, Limits::min(), Limits::max()));
}

} // namespace

// Identifiers

TListView::AccessibilityID::AccessibilityID(UInt32 inType, UInt32 inRow, UInt32 inCol, UInt32 inCellPart)
    : type(inType)
    , cellPart(inCellPart)
    , row(inRow)
    , col(inCol)
{
}

// The type is widened before the shift, or its bits would be lost. A type of value 3 with part 7
// gives 0x0000000300000007. FillFromAXUIElement undoes the packing, so the two must change
// together.
UInt64 TListView::AccessibilityID::Identifier() const
{
    return (UInt64(type) << kHighFieldShift) | cellPart;
}

// Packed like Identifier: row 2 and column 1 give 0x0000000200000001. A row's element leaves the
// column 0, and a column's or header button's element leaves the row 0.
UInt64 TListView::AccessibilityID::AdditionalIdentifier() const
{
    return (UInt64(row) << kHighFieldShift) | col;
}

void TListView::AccessibilityID::FillFromAXUIElement(AXUIElementRef inElement)
{
    // The results of the two calls below are not looked at, so these zeros are what an element
    // without identifiers is read as.
    UInt64 identifier = 0;
    UInt64 additional = 0;
    AXUIElementGetIdentifier(inElement, &identifier);
    AXUIElementGetAdditionalIdentifier(inElement, &additional);
    // The casts keep the low 32 bits, so the shift picks out the first field and the plain cast
    // the second. The numbers are taken as they come; whether the row or column still exists is
    // for the legality tests to say.
    type = static_cast<UInt32>(identifier >> kHighFieldShift);
    cellPart = static_cast<UInt32>(identifier);
    row = static_cast<UInt32>(additional >> kHighFieldShift);
    col = static_cast<UInt32>(additional);
}

AXUIElementRef TListView::AccessibilityID::AXUIElementCreate(ControlRef inControl) const
{
    // The scroll area must have the identifier 0, the number under which this code names whole
    // controls, such as the scroll bars and the parent control.
    PX_CHECK(type != kScrollView || Identifier() == 0);
    return AXUIElementCreateWithPxObjectAndTwoIdentifiers(
        reinterpret_cast<PxObjectRef>(inControl), Identifier(), AdditionalIdentifier());
}

// The returned Ref takes over the reference that AXUIElementCreate made, so callers release
// nothing. It is null when the element could not be made.
Ref<AXUIElementRef> TListView::Element(const AccessibilityID& inID) const
{
    return Adopted(inID.AXUIElementCreate(Browser().GetControlRef()));
}

void TListView::AppendElement(KyMutableArrayRef ioArray, const AccessibilityID& inID) const
{
    // A null element makes this throw, so an array of children or rows is not answered with an
    // entry missing.
    AppendAccessibleValue(ioArray, Element(inID).Get());
}

OSStatus TListView::AnswerElement(
    EventRef ioEvent, const AccessibilityID& inID, EventParamName inName, EventParamType inType) const
{
    const Ref<AXUIElementRef> element = Element(inID);
    // A single element that cannot be made is answered with an error code, not with the exception
    // that the array answers use.
    if (element == nullptr)
        return memFullErr;
    return SetParam(ioEvent, inName, inType, KyTypeRef(element.Get()));
}

// The outline stands for the list as a whole. The caller owns the new reference, as nothing here
// adopts it.
AXUIElementRef TListView::CopyAXUIElementRef() const
{
    return ID(ID::kOutline, 0, 0, 0).AXUIElementCreate(Browser().GetControlRef());
}

AXUIElementRef TListView::CopyAXUIElementRefForFocus() const
{
    return CopyAXUIElementRef();
}

bool TListView::HeaderIsShowing() const
{
    // A header button height of zero is how the list records that it has no header.
    return fHeaderBtnHeight != 0;
}

// Geometry

OSStatus TListView::AnswerFrame(
    EventRef ioEvent, UInt32 inAttribute, SInt64 inLeft, SInt64 inTop, UInt32 inWidth, UInt32 inHeight) const
{
    // Anything but the size is answered as a position, so callers pass only these two attributes.
    // The size goes out as floats and needs no pinning.
    if (inAttribute == kAXAttributeSize) {
        const PxSize size { float(inWidth), float(inHeight) };
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typePxSize, size);
    }
    // A Point holds the vertical coordinate first. The pinning comes before the conversion because
    // the conversion works on a 16-bit point.
    Point corner { Pinned(inTop), Pinned(inLeft) };
    Browser().ViewToGlobalPoint(&corner);
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeSkPoint, corner);
}

OSStatus TListView::AnswerFrame(EventRef ioEvent, UInt32 inAttribute, const Rect& inViewRect) const
{
    // The differences become unsigned, so the rectangle must not have its right before its left or
    // its bottom above its top.
    return AnswerFrame(ioEvent, inAttribute, inViewRect.left, inViewRect.top,
        UInt32(inViewRect.right - inViewRect.left), UInt32(inViewRect.bottom - inViewRect.top));
}

/// The row's or column's first visible index and its end, from the visible range.
std::pair<UInt32, UInt32> TListView::VisibleRows() const
{
    const UInt32 count = GetNumRows();
    if (count == 0)
        return { 0, 0 };
    const Rect content = ContentBounds();
    const UInt32 top = TopVisibleRow(content, GetScrollPosition(), false);
    const UInt32 bottom = BottomVisibleRow(content, GetScrollPosition(), false);
    if (top >= count)
        return { 0, 0 };
    // The end is one past the last visible row and is held to the count: with 10 rows and a bottom
    // of 12, the end is 10. The early return for no rows keeps count - 1 from wrapping.
    return { top, std::min(bottom, count - 1) + 1 };
}

std::pair<UInt32, UInt32> TListView::VisibleColumns() const
{
    const UInt32 count = GetNumColumns();
    if (count == 0)
        return { 0, 0 };
    const Rect content = ContentBounds();
    UInt32 left = LeftVisibleColumn(content, GetScrollPosition(), false);
    UInt32 right = RightVisibleColumn(content, GetScrollPosition(), false);
    // The two edges may come in either order, while callers loop upwards from the first to the
    // end. A left of 3 and a right of 1 give the range from 1 up to, but not including, 4.
    if (left > right)
        std::swap(left, right);
    if (left >= count)
        return { 0, 0 };
    return { left, std::min(right, count - 1) + 1 };
}

// Events

OSStatus TListView::HandleAccessibilityEvent(EventHandlerCallRef, EventRef inEvent)
{
    if (GetEventClass(inEvent) != kEventClassAccessibility)
        return eventNotHandledErr;
    const UInt32 kind = GetEventKind(inEvent);
    AXUIElementRef element = nullptr;
    // This kind is served before the element is read, because its answer depends on the action's
    // name alone.
    if (kind == kEventAccessibleGetNamedActionDescription) {
        KyStringRef action = nullptr;
        KyMutableStringRef description = nullptr;
        PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleActionName, typeKyStringRef, action));
        PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleActionDescription, typeKyMutableStringRef, description));
        const Ref<KyStringRef> text = Adopted(PxCopyAccessibilityActionDescription(action));
        // The text goes into the string that the event brought. Without a description that string
        // stays as it was, and the event still counts as handled.
        if (text != nullptr)
            KyStringReplaceAll(description, text);
        return noErr;
    }
    // Kinds that the list does not answer leave here, before the element is read, so that a
    // missing object parameter is reported only for the kinds that need one.
    switch (kind) {
    case kEventAccessibleGetChildAtPoint:
    case kEventAccessibleGetFocusedChild:
    case kEventAccessibleGetAllAttributeNames:
    case kEventAccessibleGetNamedAttribute:
    case kEventAccessibleSetNamedAttribute:
    case kEventAccessibleIsNamedAttributeSettable:
    case kEventAccessibleGetAllActionNames:
    case kEventAccessiblePerformNamedAction: break;
    default: return eventNotHandledErr;
    }
    const OSStatus read = ReadParam(inEvent, kEventParamAccessibleObject, typeKyTypeRef, element);
    if (!PX_CHECK(read == noErr))
        return read;
    // An element is no more than numbers, and a client can hold one while rows and columns come
    // and go. So the handlers below test the row or column before they use it.
    ID id;
    id.FillFromAXUIElement(element);
    // A header button past the columns is gone, or forged, whatever is asked of it.
    if (id.type == ID::kHeaderButton && !ColumnIsLegal(id))
        return kAXErrorInvalidUIElement;
    switch (kind) {
    case kEventAccessibleGetChildAtPoint: return GetChildAtPoint(id, inEvent);
    case kEventAccessibleGetFocusedChild: return GetFocusedChild(id, inEvent);
    case kEventAccessibleGetAllAttributeNames: {
        KyMutableArrayRef names = nullptr;
        PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeNames, typeKyMutableArrayRef, names));
        return GetAttributeNames(id, names);
    }
    case kEventAccessibleGetAllActionNames: {
        KyMutableArrayRef names = nullptr;
        PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleActionNames, typeKyMutableArrayRef, names));
        return GetActionNames(id, names);
    }
    case kEventAccessiblePerformNamedAction: {
        KyStringRef action = nullptr;
        PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleActionName, typeKyStringRef, action));
        // An event without this parameter counts as not queued, which makes PerformAction put off
        // showing a menu.
        const bool queued = GetParamOrZero<Boolean>(inEvent, kEventParamAccessibleEventQueued) != 0;
        return PerformAction(id, GetAccessibilityActionID(action), queued);
    }
    // The three kinds that concern one named attribute go on below, where they share the reading
    // of its name.
    default: break;
    }
    KyStringRef name = nullptr;
    PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeName, typeKyStringRef, name));
    const UInt32 attribute = GetAccessibilityAttributeID(name);
    // The name goes along with its number because the window attributes are handed to the
    // control's view, which takes both.
    if (kind == kEventAccessibleGetNamedAttribute)
        return GetAttribute(id, name, attribute, inEvent);
    if (kind == kEventAccessibleIsNamedAttributeSettable) {
        bool settable = false;
        // An error leaves before the parameter is set. A cell attribute that cannot be set takes
        // this way, since IsAttributeSettable answers eventNotHandledErr for it.
        PX_PROPAGATE(IsAttributeSettable(id, attribute, settable));
        return SetParam(inEvent, kEventParamAccessibleAttributeSettable, typeBoolean, Boolean(settable));
    }
    return SetAttribute(id, attribute, inEvent);
}

// An illegal row is both reported and returned as false, so callers can test and leave in one
// step. With no rows, every row is illegal.
bool TListView::RowIsLegal(const AccessibilityID& inID) const
{
    return PX_CHECK(inID.row < GetNumRows());
}

bool TListView::ColumnIsLegal(const AccessibilityID& inID) const
{
    return PX_CHECK(inID.col < GetNumColumns());
}

bool TListView::ElementIsLegal(const AccessibilityID& inID) const
{
    switch (inID.type) {
    case ID::kRow: return RowIsLegal(inID);
    case ID::kColumn:
    case ID::kHeaderButton: return ColumnIsLegal(inID);
    // The null pointers leave out the further results that CellIsLegalID can give; just its
    // verdict is wanted here.
    case ID::kCell: return CellIsLegalID(inID, nullptr, nullptr);
    // The scroll area, the outline and the header depend on no row or column, so there is no index
    // to test.
    default: return true;
    }
}

// Attribute names

OSStatus TListView::GetAttributeNames(const AccessibilityID& inID, KyMutableArrayRef ioNames) const
{
    // Each list of names should match what the attribute methods below answer, so a new attribute
    // has to be added in both places.
    switch (inID.type) {
    case ID::kScrollView:
        AppendAccessibleNames(ioNames,
            { "AXRole", "AXRoleDescription", "AXParent", "AXSize", "AXPosition", "AXChildren", "AXHelp", "AXWindow",
                "AXTopLevelUIElement", "AXHorizontalScrollBar", "AXVerticalScrollBar", "AXContents" });
        return noErr;
    case ID::kOutline:
        AppendAccessibleNames(ioNames,
            { "AXRole", "AXRoleDescription", "AXParent", "AXSize", "AXPosition", "AXChildren", "AXHeader", "AXRows",
                "AXHelp", "AXFocused", "AXWindow", "AXTopLevelUIElement", "AXEnabled", "AXVisibleRows",
                "AXSelectedRows", "AXColumns", "AXVisibleColumns", "AXSelectedColumns" });
        // The name is listed only while a contextual menu is up, as OutlineAttribute answers
        // eventNotHandledErr for it at other times.
        if (Browser().GetCurrentlyDisplayedContextualMenu() != nullptr)
            AppendAccessibleNames(ioNames, { "AXShownMenuUIElement" });
        return noErr;
    case ID::kHeader:
        AppendAccessibleNames(ioNames,
            { "AXRole", "AXRoleDescription", "AXParent", "AXSize", "AXPosition", "AXChildren", "AXVisibleChildren" });
        return noErr;
    // The column needs no test here: HandleAccessibilityEvent has already turned away header
    // buttons past the last column.
    case ID::kHeaderButton:
        AppendAccessibleNames(ioNames,
            { "AXRole", "AXRoleDescription", "AXParent", "AXSize", "AXPosition", "AXSubrole", "AXTitle",
                "AXSortDirection" });
        return noErr;
    case ID::kRow:
        if (!RowIsLegal(inID))
            return kAXErrorInvalidUIElement;
        AppendAccessibleNames(ioNames,
            { "AXRole", "AXRoleDescription", "AXParent", "AXSize", "AXPosition", "AXChildren", "AXVisibleChildren" });
        // Disclosure names belong to a list with a disclosure column. A column index that is not
        // below the count means that there is none, and the rows then look flat to clients.
        if (fDisclosureColumn < GetNumColumns())
            AppendAccessibleNames(
                ioNames, { "AXDisclosing", "AXDisclosedRows", "AXDisclosedByRow", "AXDisclosureLevel" });
        AppendAccessibleNames(ioNames, { "AXSelected", "AXWindow", "AXTopLevelUIElement", "AXIndex" });
        return noErr;
    case ID::kColumn:
        if (!ColumnIsLegal(inID))
            return kAXErrorInvalidUIElement;
        AppendAccessibleNames(ioNames,
            { "AXRole", "AXRoleDescription", "AXParent", "AXSize", "AXPosition", "AXChildren", "AXRows",
                "AXVisibleRows" });
        // A column refers to its header button, so the name is left out when the list has no
        // header.
        if (HeaderIsShowing())
            AppendAccessibleNames(ioNames, { "AXHeader" });
        AppendAccessibleNames(ioNames, { "AXSelected", "AXIndex", "AXWindow", "AXTopLevelUIElement" });
        return noErr;
    case ID::kCell: return CellGetAllAttributeNames(inID, ioNames);
    // Other types, such as a number that this list does not use, get the five basic names, though
    // GetAttribute answers eventNotHandledErr for them.
    default:
        AppendAccessibleNames(ioNames, { "AXRole", "AXRoleDescription", "AXParent", "AXSize", "AXPosition" });
        return noErr;
    }
}

// Attribute values

OSStatus TListView::GetAttribute(const AccessibilityID& inID, KyStringRef inName, UInt32 inAttribute, EventRef ioEvent)
{
    // These two answers are the same for each element of the control, so the control's view gives
    // them. The legality test must come first, as the view is not told which element was asked
    // about.
    if (inAttribute == kAXAttributeWindow || inAttribute == kAXAttributeTopLevelUIElement) {
        // An element that is gone has no window either.
        if (!ElementIsLegal(inID))
            return kAXErrorInvalidUIElement;
        PxView* const view = PxView::FindPxView(Browser().GetControlRef());
        return view != nullptr ? view->GetNamedAccessibleAttributeSelf(0, inName, inAttribute, ioEvent)
                               : OSStatus(eventNotHandledErr);
    }
    switch (inID.type) {
    case ID::kScrollView: return ScrollAreaAttribute(inAttribute, ioEvent);
    case ID::kOutline: return OutlineAttribute(inAttribute, ioEvent);
    case ID::kHeader: return HeaderAttribute(inAttribute, ioEvent);
    case ID::kHeaderButton: return HeaderButtonAttribute(inID, inAttribute, ioEvent);
    case ID::kRow: return RowAttribute(inID, inAttribute, ioEvent);
    case ID::kColumn: return ColumnAttribute(inID, inAttribute, ioEvent);
    case ID::kCell: return CellGetAttribute(inID, inAttribute, ioEvent);
    default: return eventNotHandledErr;
    }
}

OSStatus TListView::ScrollAreaAttribute(UInt32 inAttribute, EventRef ioEvent)
{
    const ControlRef control = Browser().GetControlRef();
    Rect bounds {};
    GetControlBounds(control, &bounds);
    switch (inAttribute) {
    case kAXAttributeRole: return AnswerAccessibleString(ioEvent, "AXScrollArea");
    case kAXAttributeRoleDescription: return AnswerAccessibleRoleDescription(ioEvent, "AXScrollArea");
    case kAXAttributeParent: {
        ControlRef parent = nullptr;
        // A control without a parent is no failure: the event is handled and holds no value.
        // Several attribute methods below use noErr without a value in this way.
        if (GetSuperControl(control, &parent) != noErr || parent == nullptr)
            return noErr;
        const Ref<AXUIElementRef> element =
            Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(parent), 0));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeAccessibleObjectRef, element.Get());
    }
    case kAXAttributeChildren: {
        const auto children = NewAccessibleArray();
        AppendElement(children, ID(ID::kOutline, 0, 0, 0));
        // Both scroll bars are always children, made here when they are not there yet.
        for (const WhichScrollBar which : { VScrollBar, HScrollBar }) {
            const ControlRef bar = AcquireScrollBar(which);
            // A missing scroll bar fails the whole answer here, unlike the scroll bar attributes
            // below, which return noErr without a value.
            if (bar == nullptr)
                throw std::bad_alloc();
            AppendAccessibleValue(children,
                Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(bar), 0)).Get());
        }
        return AnswerValue(ioEvent, children.Get());
    }
    // The contents are what the area scrolls, so the scroll bars, which are children too, are left
    // out.
    case kAXAttributeContents: {
        const auto contents = NewAccessibleArray();
        AppendElement(contents, ID(ID::kOutline, 0, 0, 0));
        return AnswerValue(ioEvent, contents.Get());
    }
    case kAXAttributePosition:
    case kAXAttributeSize: {
        // AnswerFrame takes view coordinates, in which the control's own corner is 0, 0. Bounds
        // with left 20, top 30, right 220 and bottom 130 become 0, 0, 200 and 100.
        Rect local = bounds;
        OffsetRect(&local, SInt16(-bounds.left), SInt16(-bounds.top));
        return AnswerFrame(ioEvent, inAttribute, local);
    }
    case kAXAttributeHelp: return AnswerAccessibleString(ioEvent, "");
    case kAXAttributeHorizontalScrollBar:
    case kAXAttributeVerticalScrollBar: {
        const ControlRef bar = AcquireScrollBar(inAttribute == kAXAttributeVerticalScrollBar ? VScrollBar : HScrollBar);
        if (bar == nullptr)
            return noErr;
        const Ref<AXUIElementRef> element =
            Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(bar), 0));
        return AnswerValue(ioEvent, element.Get());
    }
    default: return noErr;
    }
}

OSStatus TListView::OutlineAttribute(UInt32 inAttribute, EventRef ioEvent)
{
    const ControlRef control = Browser().GetControlRef();
    const UInt32 numRows = GetNumRows();
    const UInt32 numColumns = GetNumColumns();
    // Builds the array for the indexes from inFirst up to, but not including, inEnd that inWanted
    // accepts. The index goes into the row field for rows and into the column field for other
    // types; equal first and end give an empty array.
    const auto elements = [&](UInt32 inType, UInt32 inFirst, UInt32 inEnd, auto inWanted) {
        const auto array = NewAccessibleArray();
        for (UInt32 index = inFirst; index < inEnd; ++index)
            if (inWanted(index))
                AppendElement(array, inType == ID::kRow ? ID(ID::kRow, index, 0, 0) : ID(inType, 0, index, 0));
        return AnswerValue(ioEvent, array.Get());
    };
    const auto all = [](UInt32) { return true; };
    switch (inAttribute) {
    case kAXAttributeRole: return AnswerAccessibleString(ioEvent, "AXOutline");
    case kAXAttributeRoleDescription: return AnswerAccessibleRoleDescription(ioEvent, "AXOutline");
    case kAXAttributeParent: return AnswerElement(ioEvent, ID(ID::kScrollView, 0, 0, 0));
    case kAXAttributeChildren: {
        const auto children = NewAccessibleArray();
        // Rows come first, then columns, then the header, so a row's position among the children
        // equals its row index.
        for (UInt32 row = 0; row < numRows; ++row)
            AppendElement(children, ID(ID::kRow, row, 0, 0));
        for (UInt32 column = 0; column < numColumns; ++column)
            AppendElement(children, ID(ID::kColumn, 0, column, 0));
        if (HeaderIsShowing())
            AppendElement(children, ID(ID::kHeader, 0, 0, 0));
        return AnswerValue(ioEvent, children.Get());
    }
    case kAXAttributePosition:
    case kAXAttributeSize: {
        // The frame joins the visible content with the whole table as it is scrolled. With content
        // from 0 to 200 and a table 1000 high scrolled by 300, the table runs from -300 to 700,
        // and so does the frame. A table only 50 high gets the content's 200.
        const Rect content = ContentBounds();
        const UPoint32 offset = GetScrollPosition();
        // The sums are made in 64 bits, since an edge less the scroll offset may be negative or
        // beyond what a 16-bit coordinate holds.
        const SInt64 left = content.left + SInt64(CellGeometry().LeftEdge(0)) - offset.h;
        const SInt64 top = content.top + SInt64(CellGeometry().TopEdge(0)) - offset.v;
        const SInt64 right = std::max<SInt64>(content.right, left + Width());
        const SInt64 bottom = std::max<SInt64>(content.bottom, top + Height());
        const SInt64 unionLeft = std::min<SInt64>(content.left, left);
        const SInt64 unionTop = std::min<SInt64>(content.top, top);
        return AnswerFrame(
            ioEvent, inAttribute, unionLeft, unionTop, UInt32(right - unionLeft), UInt32(bottom - unionTop));
    }
    case kAXAttributeHeader: return AnswerElement(ioEvent, ID(ID::kHeader, 0, 0, 0));
    case kAXAttributeRows: return elements(ID::kRow, 0, numRows, all);
    case kAXAttributeColumns: return elements(ID::kColumn, 0, numColumns, all);
    case kAXAttributeHelp: return AnswerAccessibleString(ioEvent, "");
    case kAXAttributeFocused: {
        // If the lookup finds no focus, this stays null and the answer is false.
        ControlRef focus = nullptr;
        GetKeyboardFocus(GetControlOwner(control), &focus);
        return AnswerBoolean(ioEvent, focus == control);
    }
    case kAXAttributeEnabled: return AnswerBoolean(ioEvent, IsControlEnabled(control));
    case kAXAttributeSelectedRows: return AnswerValue(ioEvent, SelectedRowElements().Get());
    case kAXAttributeVisibleRows: {
        const auto [first, end] = VisibleRows();
        return elements(ID::kRow, first, end, all);
    }
    // Columns cannot be selected through these elements, so the array is empty, in step with the
    // false that each column gives for AXSelected.
    case kAXAttributeSelectedColumns: return AnswerValue(ioEvent, NewAccessibleArray().Get());
    case kAXAttributeVisibleColumns: {
        const auto [first, end] = VisibleColumns();
        return elements(ID::kColumn, first, end, all);
    }
    case kAXAttributeShownMenuUIElement: {
        const MenuRef menu = Browser().GetCurrentlyDisplayedContextualMenu();
        // The menu may have closed since the client read the attribute names, so its absence is
        // tested again.
        if (menu == nullptr)
            return eventNotHandledErr;
        const Ref<AXUIElementRef> element =
            Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(menu), 0));
        return AnswerValue(ioEvent, element.Get());
    }
    default: return eventNotHandledErr;
    }
}

Ref<KyMutableArrayRef> TListView::SelectedRowElements() const
{
    // The selection sets know the selected items; their rows come from the list, in row order.
    const auto array = NewAccessibleArray();
    for (const UInt32 row : fListData.SelectedRows())
        AppendElement(array, ID(ID::kRow, row, 0, 0));
    return array;
}

OSStatus TListView::HeaderAttribute(UInt32 inAttribute, EventRef ioEvent)
{
    const Rect header = Bounds(kListViewHeaderAndCornerPart);
    switch (inAttribute) {
    case kAXAttributeRole: return AnswerAccessibleString(ioEvent, "AXGroup");
    case kAXAttributeRoleDescription: return AnswerAccessibleRoleDescription(ioEvent, "AXGroup");
    case kAXAttributeParent: return AnswerElement(ioEvent, ID(ID::kOutline, 0, 0, 0));
    case kAXAttributeChildren:
    case kAXAttributeVisibleChildren: {
        const auto children = NewAccessibleArray();
        const SInt64 h = GetScrollPosition().h;
        const SInt64 width = header.right - header.left;
        for (UInt32 column = 0; column < GetNumColumns(); ++column) {
            // Edges are measured from the header's left side after scrolling, and one of them
            // strictly inside the width makes the button visible. In a header 200 wide scrolled by
            // 150, a column from 100 to 180 lies at -50 to 30 and is listed; one from 50 to 150
            // ends at 0 and is not.
            const SInt64 left = SInt64(CellGeometry().LeftEdge(column)) - h;
            const SInt64 right = SInt64(CellGeometry().RightEdge(column)) - h;
            const bool visible = (left > 0 && left < width) || (right > 0 && right < width);
            if (inAttribute == kAXAttributeChildren || visible)
                AppendElement(children, ID(ID::kHeaderButton, 0, column, 0));
        }
        return AnswerValue(ioEvent, children.Get());
    }
    case kAXAttributePosition:
    // A header that is not showing has no frame, so the event is handled without a value.
    case kAXAttributeSize: return HeaderIsShowing() ? AnswerFrame(ioEvent, inAttribute, header) : OSStatus(noErr);
    default: return noErr;
    }
}

OSStatus TListView::HeaderButtonAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent)
{
    const Rect header = Bounds(kListViewHeaderAndCornerPart);
    switch (inAttribute) {
    case kAXAttributeRole: return AnswerAccessibleString(ioEvent, "AXButton");
    case kAXAttributeSubrole: return AnswerAccessibleString(ioEvent, "AXSortButton");
    case kAXAttributeRoleDescription: return AnswerAccessibleRoleDescription(ioEvent, "AXButton", "AXSortButton");
    case kAXAttributeTitle: {
        const KyStringRef title = GetOutlineHeaderButtonTitle(inID.col);
        return title != nullptr ? SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, title)
                                : OSStatus(noErr);
    }
    case kAXAttributeParent: return AnswerElement(ioEvent, ID(ID::kHeader, 0, 0, 0));
    case kAXAttributePosition:
    case kAXAttributeSize: {
        if (!HeaderIsShowing())
            return noErr;
        // The header scrolls sideways with the columns but not up and down, so just the horizontal
        // offset is taken off. A column edge at 100, a header at 10 and a scroll of 30 give 80.
        const SInt64 left = SInt64(CellGeometry().LeftEdge(inID.col)) + header.left - SInt64(GetScrollPosition().h);
        return AnswerFrame(ioEvent, inAttribute, left, header.top,
            CellGeometry().RightEdge(inID.col) - CellGeometry().LeftEdge(inID.col), UInt32(header.bottom - header.top));
    }
    case kAXAttributeSortDirection: {
        // This stays the answer for each column but the sort column, and for the sort column too
        // if its order is neither of the two below.
        const char* direction = "AXUnknownSortDirection";
        if (inID.col == fSortColumn && DataProxy().GetSortOrder() == kIncreasingOrder)
            direction = "AXAscendingSortDirection";
        else if (inID.col == fSortColumn && DataProxy().GetSortOrder() == kDecreasingOrder)
            direction = "AXDescendingSortDirection";
        return AnswerAccessibleString(ioEvent, direction);
    }
    default: return noErr;
    }
}

OSStatus TListView::RowAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent)
{
    if (!RowIsLegal(inID))
        return kAXErrorInvalidUIElement;
    const UInt32 row = inID.row;
    const Rect content = ContentBounds();
    const UPoint32 offset = GetScrollPosition();
    switch (inAttribute) {
    case kAXAttributeRole: return AnswerAccessibleString(ioEvent, "AXRow");
    case kAXAttributeRoleDescription: return AnswerAccessibleRoleDescription(ioEvent, "AXRow");
    case kAXAttributeParent: return AnswerElement(ioEvent, ID(ID::kOutline, 0, 0, 0));
    case kAXAttributeChildren:
    case kAXAttributeVisibleChildren: {
        const auto children = NewAccessibleArray();
        // Both attributes share one loop over a range of columns: the whole table for the
        // children, the visible range for the visible ones. RowGetChildAtCell picks the element
        // that stands for each cell.
        const auto [first, end] =
            inAttribute == kAXAttributeChildren ? std::pair<UInt32, UInt32>(0, GetNumColumns()) : VisibleColumns();
        for (UInt32 column = first; column < end; ++column)
            AppendElement(children, RowGetChildAtCell(row, column));
        return AnswerValue(ioEvent, children.Get());
    }
    case kAXAttributePosition:
    case kAXAttributeSize:
        // A row's frame spans the full width of the table, including columns that are scrolled out
        // of view, so its left edge may lie outside the content.
        return AnswerFrame(ioEvent, inAttribute, content.left + SInt64(CellGeometry().LeftEdge(0)) - offset.h,
            content.top + SInt64(CellGeometry().TopEdge(row)) - offset.v, Width(), RowHeight(row));
    case kAXAttributeDisclosing: return AnswerBoolean(ioEvent, fListData.RowIsDisclosed(row));
    case kAXAttributeDisclosedByRow: {
        const UInt32 parent = fListData.ParentRow(row);
        // A parent row that is not below the row count means that the row has no parent in the
        // list, and no value is given.
        return parent < GetNumRows() ? AnswerElement(ioEvent, ID(ID::kRow, parent, 0, 0)) : OSStatus(noErr);
    }
    case kAXAttributeDisclosedRows: {
        const BrowserItemID item = fListData.RowID(row);
        // A closed container and an item that holds nothing are treated alike: the answer has no
        // value, not an empty array.
        if (!ClientProxy()->ItemIsContainer(item) || !fListData.RowIsDisclosed(row))
            return noErr;
        TContainer* container = fListData.GetContainer(item, false, false);
        if (container == nullptr)
            return noErr;
        // Every item of the open container, whatever its state.
        const auto rows = NewAccessibleArray();
        // Testing before decrementing lets the unsigned index run from the last item down to 0
        // without wrapping, and skips the loop for an empty container. The rows are therefore
        // added from the container's last item to its first.
        for (UInt32 index = container->NumItems(); index-- > 0;) {
            const UInt32 itemRow = fListData.ItemRow(container->Item(index).ItemID());
            // An item that has no row in the list is passed over, as there would be no element to
            // name it with.
            if (itemRow < GetNumRows())
                AppendElement(rows, ID(ID::kRow, itemRow, 0, 0));
        }
        return AnswerValue(ioEvent, rows.Get());
    }
    case kAXAttributeDisclosureLevel: return AnswerUnsigned(ioEvent, fListData.RowDepth(row));
    case kAXAttributeSelected: return AnswerBoolean(ioEvent, fListData.RowIsSelected(row));
    case kAXAttributeIndex: return AnswerUnsigned(ioEvent, row);
    default: return noErr;
    }
}

OSStatus TListView::ColumnAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent)
{
    if (!ColumnIsLegal(inID))
        return kAXErrorInvalidUIElement;
    const UInt32 column = inID.col;
    const Rect content = ContentBounds();
    const UPoint32 offset = GetScrollPosition();
    switch (inAttribute) {
    case kAXAttributeRole: return AnswerAccessibleString(ioEvent, "AXColumn");
    case kAXAttributeRoleDescription: return AnswerAccessibleRoleDescription(ioEvent, "AXColumn");
    case kAXAttributeParent: return AnswerElement(ioEvent, ID(ID::kOutline, 0, 0, 0));
    // The cells are presented as children of their rows. A column gives the same elements under
    // AXRows and AXVisibleRows and has no children of its own, so a client walking the tree meets
    // each cell once.
    case kAXAttributeChildren: return AnswerValue(ioEvent, NewAccessibleArray().Get());
    case kAXAttributeRows:
    case kAXAttributeVisibleRows: {
        const auto rows = NewAccessibleArray();
        const auto [first, end] =
            inAttribute == kAXAttributeRows ? std::pair<UInt32, UInt32>(0, GetNumRows()) : VisibleRows();
        for (UInt32 row = first; row < end; ++row)
            AppendElement(rows, RowGetChildAtCell(row, column));
        return AnswerValue(ioEvent, rows.Get());
    }
    case kAXAttributePosition:
    case kAXAttributeSize:
        // The class name in front of ColumnWidth picks the table layout's own version, whatever a
        // derived class may define. The height is the whole table's, not the visible part's.
        return AnswerFrame(ioEvent, inAttribute, content.left + SInt64(CellGeometry().LeftEdge(column)) - offset.h,
            content.top + SInt64(CellGeometry().TopEdge(0)) - offset.v, TTableLayout::ColumnWidth(column), Height());
    case kAXAttributeSelected: return AnswerBoolean(ioEvent, false);
    case kAXAttributeHeader: return AnswerElement(ioEvent, ID(ID::kHeaderButton, 0, column, 0));
    case kAXAttributeIndex: return AnswerUnsigned(ioEvent, column);
    default: return noErr;
    }
}

// Setting

OSStatus TListView::IsAttributeSettable(const AccessibilityID& inID, UInt32 inAttribute, bool& outSettable) const
{
    // Set before any return, so that the caller finds a definite value even when the status is an
    // error.
    outSettable = false;
    switch (inID.type) {
    case ID::kOutline:
        outSettable = inAttribute == kAXAttributeFocused || inAttribute == kAXAttributeSelectedRows;
        return noErr;
    case ID::kRow: {
        if (!RowIsLegal(inID))
            return kAXErrorInvalidUIElement;
        const BrowserItemID item = fListData.RowID(inID.row);
        // A row can be opened or closed only if its item is a container and is enabled; for the
        // selection the client decides item by item. Other attributes of a row keep the false set
        // above.
        if (inAttribute == kAXAttributeDisclosing)
            outSettable = ClientProxy()->ItemIsContainer(item) && ClientProxy()->ItemIsEnabled(item);
        else if (inAttribute == kAXAttributeSelected)
            outSettable = ClientProxy()->ItemIsSelectable(item);
        return noErr;
    }
    case ID::kColumn: return ColumnIsLegal(inID) ? OSStatus(noErr) : kAXErrorInvalidUIElement;
    case ID::kCell:
        if (!CellIsLegalID(inID, nullptr, nullptr))
            return kAXErrorInvalidUIElement;
        outSettable = CellIsAttributeSettable(inID, inAttribute);
        // For a cell, an attribute that cannot be set is an error status as well as false, while
        // rows and the outline answer false with noErr.
        return outSettable ? OSStatus(noErr) : OSStatus(eventNotHandledErr);
    default: return noErr;
    }
}

OSStatus TListView::SetAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef inEvent)
{
    switch (inID.type) {
    case ID::kOutline:
        if (inAttribute == kAXAttributeFocused) {
            const std::optional<Boolean> focus = GetParam<Boolean>(inEvent, kEventParamAccessibleAttributeValue);
            // Focus can be given but not taken away: false is refused in the same way as a missing
            // value.
            if (!focus || !*focus)
                return kAXErrorIllegalArgument;
            const ControlRef control = Browser().GetControlRef();
            return SetKeyboardFocus(GetControlOwner(control), control, kControlFocusNextPart);
        }
        if (inAttribute == kAXAttributeSelectedRows)
            return SetSelectedRows(inEvent);
        return eventNotHandledErr;
    case ID::kRow: {
        if (!RowIsLegal(inID))
            return kAXErrorInvalidUIElement;
        bool settable = false;
        // This call also repeats the row test. For attributes other than the two below it leaves
        // settable false, so the order of the next two tests decides which error the client gets.
        PX_PROPAGATE(IsAttributeSettable(inID, inAttribute, settable));
        if (inAttribute != kAXAttributeDisclosing && inAttribute != kAXAttributeSelected)
            return eventNotHandledErr;
        // The attribute is one that rows do have, but this item does not allow the change, which
        // is why the error differs from the one for unknown attributes.
        if (!settable)
            return kAXErrorAttributeUnsupported;
        const std::optional<Boolean> value = GetParam<Boolean>(inEvent, kEventParamAccessibleAttributeValue);
        if (!value)
            return kAXErrorIllegalArgument;
        if (inAttribute == kAXAttributeDisclosing) {
            // Opening or closing a row can change the row indexes below it, so the method returns
            // without using inID.row again.
            fListData.DiscloseRow(inID.row, *value ? kTurnOn : kTurnOff, false);
            return noErr;
        }
        const BrowserItemID item = fListData.RowID(inID.row);
        const OSStatus status = DataProxy().SetSelection(1, &item, *value ? kAssignOperation : kRemoveOperation);
        // Selecting assigns a new selection, so other rows may lose theirs and all of them are
        // refreshed. Deselecting concerns this row alone. The refresh takes place whatever the
        // status, which is returned afterwards.
        if (*value)
            RefreshRows(0, kTableEnd);
        else
            RefreshRows(inID.row, inID.row);
        return status;
    }
    case ID::kColumn: return ColumnIsLegal(inID) ? OSStatus(eventNotHandledErr) : kAXErrorInvalidUIElement;
    case ID::kCell: return CellSetAttribute(inID, inAttribute, inEvent);
    default: return eventNotHandledErr;
    }
}

OSStatus TListView::SetSelectedRows(EventRef inEvent)
{
    KyTypeRef value = nullptr;
    if (ReadParam(inEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, value) != noErr)
        return kAXErrorIllegalArgument;
    // The cast gives null for a value of another type, so a client that passes a single row
    // instead of an array gets an error.
    const KyArrayRef array = KyCast<KyArrayRef>(value);
    if (array == nullptr)
        return kAXErrorIllegalArgument;
    OSStatus status = noErr;
    if (KyArrayGetCount(array) == 0) {
        status = DataProxy().SetSelection(0, nullptr, kRemoveOperation);
    } else {
        // The items are gathered before the selection is touched, so one bad entry rejects the
        // whole request and leaves the selection as it was.
        std::vector<BrowserItemID> items;
        const PxObjectRef control = reinterpret_cast<PxObjectRef>(Browser().GetControlRef());
        for (const KyTypeRef entry : ValuesOfArray(array)) {
            const auto element = static_cast<AXUIElementRef>(entry);
            ID id;
            // The type test runs first, so that AXUIElementGetPxObject is given nothing but
            // elements. Comparing the control keeps out elements of another list, whose row
            // numbers would mean other items here.
            if (IsAXUIElement(entry) && AXUIElementGetPxObject(element) == control)
                id.FillFromAXUIElement(element);
            if (id.type != ID::kRow || id.row >= GetNumRows()) {
                status = kAXErrorIllegalArgument;
                break;
            }
            items.push_back(fListData.RowID(id.row));
        }
        if (status == noErr)
            status = DataProxy().SetSelection(UInt32(items.size()), items.data(), kAssignOperation);
    }
    // Reached after a refused request as well as after a successful one; the status still tells
    // the client which it was.
    RefreshRows(0, kTableEnd);
    return status;
}

// Actions

OSStatus TListView::GetActionNames(const AccessibilityID& inID, KyMutableArrayRef ioNames) const
{
    switch (inID.type) {
    case ID::kOutline:
        // The menu action is offered only when the client has set the callback for contextual
        // menus; without it the list has no actions.
        if (Browser().StdCallbacks().u.v1.getContextualMenuCallback == nullptr)
            return eventNotHandledErr;
        AppendAccessibleNames(ioNames, { "AXShowMenu" });
        return noErr;
    case ID::kHeaderButton: AppendAccessibleNames(ioNames, { "AXPress" }); return noErr;
    case ID::kCell: return CellGetAllActionNames(inID, ioNames);
    default: return noErr;
    }
}

OSStatus TListView::PerformAction(const AccessibilityID& inID, UInt32 inAction, bool inQueued)
{
    switch (inID.type) {
    case ID::kOutline: {
        if (inAction != kAXActionShowMenu)
            return eventNotHandledErr;
        // The menu is already up, so the request counts as fulfilled and no second one is opened.
        if (Browser().GetCurrentlyDisplayedContextualMenu() != nullptr)
            return noErr;
        // A direct request is answered with the deferral code, and the menu opens only for a
        // request that is marked as queued. The test comes before the edit session is cancelled,
        // so a deferred request changes nothing.
        if (!inQueued)
            return eventDeferAccessibilityEventErr;
        CancelEditSession(false);
        const Rect content = ContentBounds();
        Browser().ShowContextualMenu(
            Point { SInt16(content.top + kShowMenuInset), SInt16(content.left + kShowMenuInset) }, true);
        return noErr;
    }
    case ID::kHeaderButton: {
        if (inAction != kAXActionPress)
            return noErr;
        // A press acts as a click on the header would: another column becomes the sort column, and
        // the current one has its order reversed. The return keeps a column change from also
        // flipping the order.
        if (inID.col != fSortColumn) {
            Browser().SetSortProperty(fListData.ColumnID(inID.col));
            return noErr;
        }
        const bool increasing = DataProxy().GetSortOrder() == kIncreasingOrder;
        // An order other than increasing turns into increasing, so a list that has no order yet
        // starts with that one.
        Browser().SetSortOrder(increasing ? kDecreasingOrder : kIncreasingOrder);
        return noErr;
    }
    case ID::kCell: return CellPerformAction(inID, inAction, inQueued);
    default: return noErr;
    }
}

// Hit testing and focus

OSStatus TListView::GetChildAtPoint(const AccessibilityID& inID, EventRef ioEvent)
{
    Point where {};
    PX_PROPAGATE(ReadParam(ioEvent, kEventParamMouseLocation, typeSkPoint, where));
    // From here on the point is in view coordinates, like the bounds that it is compared with.
    Browser().GlobalToViewPoint(&where);
    const auto answer = [&](const ID& inChild, EventParamType inType) {
        return AnswerElement(ioEvent, inChild, kEventParamAccessibleChild, inType);
    };
    const Rect content = ContentBounds();
    const UPoint32 offset = GetScrollPosition();
    switch (inID.type) {
    case ID::kScrollView: {
        // The scroll bars are tried before the whole view, which would otherwise claim their
        // points for the outline.
        for (const WhichScrollBar which : { VScrollBar, HScrollBar }) {
            const Rect bounds = Bounds(which == VScrollBar ? kBrowserViewVScrollBarPart : kBrowserViewHScrollBarPart);
            const bool has = which == VScrollBar ? HasVScrollBar() : HasHScrollBar();
            // Whether the bar is in use is tested before AcquireScrollBar is called, because that
            // call makes a bar that is not there yet.
            if (!has || !PtInRect(where, &bounds))
                continue;
            const ControlRef bar = AcquireScrollBar(which);
            const Ref<AXUIElementRef> element = bar != nullptr
                ? Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(bar), 0))
                : Ref<AXUIElementRef>();
            if (element == nullptr)
                return memFullErr;
            return SetParam(ioEvent, kEventParamAccessibleChild, typeAccessibleObjectRef, element.Get());
        }
        const Rect whole = Bounds(kBrowserViewWholeViewPart);
        return PtInRect(where, &whole) ? answer(ID(ID::kOutline, 0, 0, 0), typeAccessibleObjectRef)
                                       : OSStatus(eventNotHandledErr);
    }
    case ID::kOutline: {
        const ControlPartCode part = HitTest(where, 0);
        if (part == kListViewHeaderHitPart)
            return answer(ID(ID::kHeader, 0, 0, 0), typeAccessibleObjectRef);
        // Points outside the header and the rows' area have no child, and the outline itself
        // remains the answer.
        if (part != kBrowserViewDraggedPart)
            return eventNotHandledErr;
        // Turns the view coordinate into one within the table: a point at 50 with content starting
        // at 20 and a scroll of 300 is at 330. The sum is made in 64 bits before it becomes
        // unsigned.
        const UInt32 row = CellGeometry().RowAtOffset(UInt32(SInt64(where.v) - content.top + offset.v));
        return row < GetNumRows() ? answer(ID(ID::kRow, row, 0, 0), typeKyTypeRef) : OSStatus(eventNotHandledErr);
    }
    case ID::kHeader: {
        const Rect header = Bounds(kListViewHeaderAndCornerPart);
        if (!PtInRect(where, &header))
            return eventNotHandledErr;
        const SInt64 x = SInt64(where.h) - header.left + offset.h;
        // Both comparisons are strict, so a point exactly on the edge between two buttons belongs
        // to neither.
        for (UInt32 column = 0; column < GetNumColumns(); ++column)
            if (SInt64(CellGeometry().LeftEdge(column)) < x && x < SInt64(CellGeometry().RightEdge(column)))
                return answer(ID(ID::kHeaderButton, 0, column, 0), typeAccessibleObjectRef);
        return eventNotHandledErr;
    }
    case ID::kRow: {
        if (!RowIsLegal(inID))
            return kAXErrorInvalidUIElement;
        // The row is already known from the element, so only the horizontal coordinate counts,
        // even if the point lies above or below that row.
        const UInt32 column = CellGeometry().ColumnAtOffset(UInt32(SInt64(where.h) - content.left + offset.h));
        if (column >= GetNumColumns())
            return eventNotHandledErr;
        return answer(RowGetChildAtCell(inID.row, column), typeKyTypeRef);
    }
    case ID::kCell: return CellGetChildAtPoint(inID, where, ioEvent);
    default: return eventNotHandledErr;
    }
}

OSStatus TListView::GetFocusedChild(const AccessibilityID& inID, EventRef ioEvent)
{
    if (inID.type == ID::kCell)
        return CellGetChildAtFocus(inID, ioEvent);
    if (inID.type == ID::kRow && !RowIsLegal(inID))
        return kAXErrorInvalidUIElement;
    // Below the control itself, focus exists only while text is being edited. Otherwise the event
    // is handled with no child, which leaves the focus with the element that was asked.
    if (!Browser().EditingText())
        return noErr;
    // The cell in which text is edited is taken to be the one clicked last. The outline answers
    // with its row and the row with a cell, so a client reaches the text one level at a time.
    const Cell32 clicked = PrevClickCell();
    if (inID.type == ID::kOutline)
        return AnswerElement(ioEvent, ID(ID::kRow, clicked.row, 0, 0), kEventParamAccessibleChild, typeKyTypeRef);
    if (inID.type == ID::kRow)
        return AnswerElement(
            ioEvent, ID(ID::kCell, inID.row, clicked.column, 0), kEventParamAccessibleChild, typeKyTypeRef);
    return noErr;
}

// Item descriptions

OSStatus TListView::GetItemInfoForAXUIElement(
    AXUIElementRef inElement, UInt32 inDesiredInfoVersion, DataBrowserAccessibilityItemInfo& outInfo) const
{
    if (!PX_CHECK(inDesiredInfoVersion == kBrowserItemInfoVersion0 || inDesiredInfoVersion == kBrowserItemInfoVersion1))
        return paramErr;
    // Cleared first, so the fields that a kind of element does not use read as zero.
    outInfo = {};
    outInfo.version = inDesiredInfoVersion;
    const bool version1 = inDesiredInfoVersion == kBrowserItemInfoVersion1;
    // The fields common to both versions are written through the version 1 form, which relies on
    // their having the same places in version 0. The indexes, which version 0 lacks, are written
    // only when version 1 was asked for.
    DataBrowserAccessibilityItemInfoV1& info = outInfo.u.v1;
    ID id;
    id.FillFromAXUIElement(inElement);
    switch (id.type) {
    // The outline is described by its container alone, the browser's target.
    // CreateAXUIElementForItemInfo turns such a description back into the outline.
    case ID::kOutline: info.container = DataProxy().Target(); return noErr;
    case ID::kRow:
        if (!RowIsLegal(id))
            return errDataBrowserItemNotFound;
        info.container = fListData.ParentID(id.row);
        info.item = fListData.RowID(id.row);
        if (version1)
            info.rowIndex = id.row;
        return noErr;
    case ID::kCell:
        // The slider's indicator is refused here and in CreateAXUIElementForItemInfo, so it has no
        // description in either direction.
        if (id.cellPart == kBrowserSliderIndicatorPart || !RowIsLegal(id) || !ColumnIsLegal(id))
            return errDataBrowserItemNotFound;
        info.container = fListData.ParentID(id.row);
        info.item = fListData.RowID(id.row);
        info.columnProperty = fListData.ColumnID(id.col);
        info.propertyPart = id.cellPart;
        if (version1) {
            info.rowIndex = id.row;
            info.columnIndex = id.col;
        }
        return noErr;
    default: return errDataBrowserItemNotFound;
    }
}

// The reverse of GetItemInfoForAXUIElement. It gives null when the description does not match the
// list as it stands; otherwise the caller owns the new element.
AXUIElementRef TListView::CreateAXUIElementForItemInfo(const DataBrowserAccessibilityItemInfo& inInfo) const
{
    const UInt32 version = inInfo.version;
    if (version != kBrowserItemInfoVersion0 && version != kBrowserItemInfoVersion1)
        return nullptr;
    const bool version1 = version == kBrowserItemInfoVersion1;
    const DataBrowserAccessibilityItemInfoV1& info = inInfo.u.v1;
    // A version 0 description has no indexes, so these fields are not read from it. The zeros
    // serve the tests for unused fields below, and the real positions are looked up from the item
    // and the property.
    const UInt32 rowIndex = version1 ? info.rowIndex : 0;
    const UInt32 columnIndex = version1 ? info.columnIndex : 0;
    const ControlRef control = Browser().GetControlRef();
    if (info.item == kDataBrowserNoItem) {
        if (info.container != DataProxy().Target())
            return nullptr;
        // With no item, a column, part or index would have nothing to refer to, so a description
        // that has one is reported and refused.
        if (!PX_CHECK(info.columnProperty == 0 && info.propertyPart == 0 && rowIndex == 0 && columnIndex == 0))
            return nullptr;
        return ID(ID::kOutline, 0, 0, 0).AXUIElementCreate(control);
    }
    TContainer* container = fListData.GetContainer(info.container, true, true);
    // The item must be in the very container that the description names; being somewhere in the
    // list is not enough.
    if (container == nullptr || !container->FindItem(info.item).Valid())
        return nullptr;
    const UInt32 row = version1 ? rowIndex : fListData.ItemRow(info.item);
    // The index from a version 1 description may be out of date, so the row must still show the
    // same item. For version 0 this also catches an item that has no row, such as one in a closed
    // container.
    if (row >= GetNumRows() || fListData.RowID(row) != info.item)
        return nullptr;
    // Without a column property the description means the whole row, and a column index beside it
    // is a contradiction.
    if (info.columnProperty == 0)
        return columnIndex == 0 ? ID(ID::kRow, row, 0, 0).AXUIElementCreate(control) : nullptr;
    const UInt32 column = version1 ? columnIndex : fListData.ColumnIndex(info.columnProperty);
    // The same test as for the row: columns may have been moved or removed since the description
    // was made.
    if (column >= GetNumColumns() || fListData.ColumnID(column) != info.columnProperty)
        return nullptr;
    const ID cell(ID::kCell, row, column, info.propertyPart);
    // Part 0 is the cell itself, for which the row and column tests above suffice. Other parts
    // depend on the cell's content, so CellIsLegalID has to confirm them.
    if (info.propertyPart != 0
        && (info.propertyPart == kBrowserSliderIndicatorPart || !CellIsLegalID(cell, nullptr, nullptr)))
        return nullptr;
    return cell.AXUIElementCreate(control);
}

KyStringRef TListView::GetCustomSelectedSetChangedNotificationName() const
{
    return KYSTR("AXSelectedRowsChanged");
}

KyStringRef TListView::GetCustomRowCountChangedNotificationName() const
{
    return KYSTR("AXRowCountChanged");
}
