// The column view's accessibility elements: the browser, its horizontal scroll area, one scroll area and list per
// column and their rows, each the browser's control with two identifiers that name the element, and the item
// descriptions that stand for them in the public calls.
#include "DataBrowser/Column/ColumnView.h"

#include "Accessibility/Elements.h"
#include "Controls/Source/PxViewInternal.h"
#include "DataBrowser/List/AccessibleAnswers.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Plexa/AccessibilityEvents.h>
#include <Plexa/Controls.h>

#include <algorithm>

namespace {

// Answers accessibility requests for a column view by decoding each element into an
// AccessibilityID and building new elements from such identities; it stores no elements of its
// own. HandleAccessibilityEvent decodes the event's element, turns away an illegal identity, then
// routes the request by kind. The answers step one level up or down a fixed chain: browser,
// horizontal scroll area, column scroll area, column list, row, row part. Two further methods map
// the same identities to and from public item descriptions. Several of the answering methods
// dereference a column without testing it, so the legality check must run first.
constexpr SInt16 kColumnDownArrowChar = 31;

} // namespace

// The column comes before the row here, and all four arguments are UInt32, so a swapped pair
// compiles silently. Callers pass 0 for every coordinate the type does not use, which keeps one
// element from having several identities.
TColumnView::AccessibilityID::AccessibilityID(UInt32 inType, UInt32 inColumn, UInt32 inRow, UInt32 inRowPart)
    : type(inType)
    , rowPart(inRowPart)
    , row(inRow)
    , col(inColumn)
{
}

// The type fills the low 32 bits and the row part the high 32. The part is widened before the
// shift because shifting a 32-bit value by 32 is undefined. FillFromAXUIElement must unpack the
// same layout.
UInt64 TColumnView::AccessibilityID::Identifier() const
{
    return static_cast<UInt64>(type) | (static_cast<UInt64>(rowPart) << 32);
}

// The row fills the low half and the column the high half, so row 5 of column 2 becomes
// 0x0000000200000005.
UInt64 TColumnView::AccessibilityID::AdditionalIdentifier() const
{
    return static_cast<UInt64>(row) | (static_cast<UInt64>(col) << 32);
}

// Rebuilds the four fields by undoing the packing of Identifier and AdditionalIdentifier. It only
// decodes: the numbers may name a column or row that no longer exists, so callers have to test the
// result before using it as an index.
void TColumnView::AccessibilityID::FillFromAXUIElement(AXUIElementRef inElement)
{
    // Both start at zero because the results of the two calls are not examined; a call that writes
    // nothing then leaves zeros to decode instead of indeterminate values.
    UInt64 identifier = 0;
    UInt64 additional = 0;
    AXUIElementGetIdentifier(inElement, &identifier);
    AXUIElementGetAdditionalIdentifier(inElement, &additional);
    type = static_cast<UInt32>(identifier);
    rowPart = static_cast<UInt32>(identifier >> 32);
    row = static_cast<UInt32>(additional);
    col = static_cast<UInt32>(additional >> 32);
    // A browser element has no row part, so its whole first identifier has to be zero. The check
    // does not stop the decoding.
    PX_CHECK(type != kBrowser || identifier == 0);
}

// Every element is made on the browser's own control and differs from the others only by its two
// identifiers. The caller owns the returned reference; the methods here hand it to Adopted or pass
// the ownership on to their own caller.
AXUIElementRef TColumnView::CreateElement(const AccessibilityID& inID) const
{
    return AXUIElementCreateWithPxObjectAndTwoIdentifiers(
        reinterpret_cast<PxObjectRef>(Browser().GetControlRef()), inID.Identifier(), inID.AdditionalIdentifier());
}

// Tells whether a row identity names an existing row and a part that the column's display type
// really has. Code that has passed this test may dereference the column and index the row without
// testing again.
bool TColumnView::RowIsLegalID(const AccessibilityID& inID) const
{
    const TSingleColumnView* column = fColumnData.GetSingleColumnView(inID.col);
    // The column is tested first because the row count is read through it; the short circuit keeps
    // a null column from being dereferenced.
    if (!PX_CHECK(column != nullptr) || !PX_CHECK(inID.row < column->TTableLayout::GetNumRows()))
        return false;
    switch (column->ColumnStyle(0)) {
    case kDataBrowserIconType: return inID.rowPart == kDataBrowserIconType;
    case kDataBrowserTextType: return inID.rowPart == kDataBrowserTextType;
    case kDataBrowserCustomType: return inID.rowPart == 0;
    // Only this type has three legal identities for one row: part 0 for the group, and one each
    // for its text and its icon.
    case kDataBrowserIconAndTextType:
        return inID.rowPart == 0 || inID.rowPart == kDataBrowserTextType || inID.rowPart == kDataBrowserIconType;
    default: PX_CHECK_AS(false, "oh my. an unsupported display type in column view!"); return false;
    }
}

// Gives the part that stands for a whole row: the style itself in a text-only or icon-only column,
// otherwise 0. The result agrees with what RowIsLegalID accepts. The column must exist, since it
// is dereferenced untested.
UInt32 TColumnView::RowPartOfColumn(UInt32 inColumn) const
{
    const DataBrowserPropertyType style = fColumnData.GetSingleColumnView(inColumn)->ColumnStyle(0);
    return style == kDataBrowserTextType || style == kDataBrowserIconType ? style : 0;
}

// Focus is reported as the browser element itself; a client reaches the focused column from there
// through GetFocusedChild. The caller releases the element.
AXUIElementRef TColumnView::CopyAXUIElementRefForFocus() const
{
    return CreateElement(AccessibilityID(AccessibilityID::kBrowser, 0, 0, 0));
}

// Finds the column by address along the path, because its index is what identifies the list. A
// view that is not on the path gives null; otherwise the caller owns the element.
AXUIElementRef TColumnView::CopyAXUIElementRefForSingleColumn(const TSingleColumnView& inColumn) const
{
    for (UInt32 index = 0; index < fColumnData.PathLength(); ++index) {
        if (fColumnData.GetSingleColumnView(index) == &inColumn)
            return CreateElement(AccessibilityID(AccessibilityID::kColumnList, index, 0, 0));
    }
    return nullptr;
}

// Describes an element in public terms: a list by its container, a row by container, item and
// part, and the preview by a property alone. The browser, the horizontal scroll area and the
// scroll area of an ordinary column have no description and give errDataBrowserItemNotFound.
OSStatus TColumnView::GetItemInfoForAXUIElement(
    AXUIElementRef inElement, UInt32 inDesiredInfoVersion, DataBrowserAccessibilityItemInfo& outInfo) const
{
    if (!PX_CHECK(inDesiredInfoVersion == kBrowserItemInfoVersion0 || inDesiredInfoVersion == kBrowserItemInfoVersion1))
        return paramErr;
    // Clearing comes before the version is stored, and lets each case below set only the fields it
    // needs while the rest read as zero.
    outInfo = {};
    outInfo.version = inDesiredInfoVersion;
    AccessibilityID id;
    id.FillFromAXUIElement(inElement);
    const bool version1 = inDesiredInfoVersion == kBrowserItemInfoVersion1;
    // Both versions are filled through the version 1 member. The row and column indexes are
    // written only when version 1 was asked for.
    DataBrowserAccessibilityItemInfoV1& info = outInfo.u.v1;
    switch (id.type) {
    case AccessibilityID::kColumnScrollArea:
        // Only the preview's scroll area can be described. No index is stored for it, which is why
        // CreateAXUIElementForItemInfo insists on zero indexes for a preview.
        if (!fColumnData.PreviewColumn(id.col))
            return errDataBrowserItemNotFound;
        info.columnProperty = kColumnViewPreviewProperty;
        return noErr;
    case AccessibilityID::kColumnList:
        if (id.col >= fColumnData.PathLength())
            return errDataBrowserItemNotFound;
        info.container = fColumnData.ColumnID(id.col);
        if (version1)
            info.columnIndex = id.col;
        return noErr;
    case AccessibilityID::kRow: {
        // The identity came from outside, so it is tested before its column is dereferenced and
        // its row is turned into an item.
        if (!RowIsLegalID(id))
            return errDataBrowserItemNotFound;
        info.container = fColumnData.ColumnID(id.col);
        info.item = fColumnData.GetSingleColumnView(id.col)->RowID(id.row);
        info.propertyPart = id.rowPart;
        if (version1) {
            info.rowIndex = id.row;
            info.columnIndex = id.col;
        }
        return noErr;
    }
    default: return errDataBrowserItemNotFound;
    }
}

// The reverse of GetItemInfoForAXUIElement. Descriptions that contradict themselves or name
// something not on the path give null, and so does a preview that is not showing. A returned
// element belongs to the caller.
AXUIElementRef TColumnView::CreateAXUIElementForItemInfo(const DataBrowserAccessibilityItemInfo& inInfo) const
{
    const UInt32 version = inInfo.version;
    if (!PX_CHECK(version == kBrowserItemInfoVersion0 || version == kBrowserItemInfoVersion1))
        return nullptr;
    const bool version1 = version == kBrowserItemInfoVersion1;
    const DataBrowserAccessibilityItemInfoV1& info = inInfo.u.v1;
    // The index fields count only in version 1. Version 0 uses 0 here, so the tests for an unused
    // row index below pass for it.
    const UInt32 rowIndex = version1 ? info.rowIndex : 0;
    if (info.columnProperty == kColumnViewPreviewProperty) {
        // The preview is named by its property alone, so a container, item, part or index given
        // along with it makes the description contradictory.
        const bool plain = info.container == kDataBrowserNoItem && info.item == kDataBrowserNoItem
            && info.propertyPart == 0 && rowIndex == 0 && (!version1 || info.columnIndex == 0);
        // The preview sits just past the path: with three path columns at 0 to 2, it is column 3.
        const UInt32 preview = fColumnData.PathLength();
        if (!PX_CHECK(plain) || !fColumnData.PreviewColumn(preview))
            return nullptr;
        return CreateElement(AccessibilityID(AccessibilityID::kColumnScrollArea, preview, 0, 0));
    }
    // Version 1 states the column directly; version 0 has to look it up from the container. Both
    // results go through the same range test before being used as an index.
    const UInt32 column = version1 ? info.columnIndex : fColumnData.ColumnIndex(info.container);
    if (!PX_CHECK(column < fColumnData.PathLength()))
        return nullptr;
    // A version 1 description carries both the index and the container. If the path has changed
    // since it was made, the two can disagree, and the description is refused instead of naming
    // another column.
    if (version1 && !PX_CHECK(fColumnData.ColumnID(column) == info.container))
        return nullptr;
    // No item means the column's list is meant, so anything that would describe a row must be
    // unset.
    if (info.item == kDataBrowserNoItem) {
        if (!PX_CHECK(info.columnProperty == 0 && info.propertyPart == 0 && rowIndex == 0))
            return nullptr;
        return CreateElement(AccessibilityID(AccessibilityID::kColumnList, column, 0, 0));
    }
    TContainer* container = fColumnData.GetContainer(info.container, false, false);
    // A null container yields a default reference, so a missing container and a missing item both
    // end at the Valid test below.
    const TContainer::ListItemRef ref =
        container != nullptr ? container->FindItem(info.item) : TContainer::ListItemRef();
    if (!PX_CHECK(ref.Valid()) || !PX_CHECK(info.columnProperty == 0))
        return nullptr;
    // The row always comes from looking up the item. A version 1 index is only compared with it,
    // so a row that has moved since is refused.
    if (version1 && !PX_CHECK(ref.ItemIndex() == info.rowIndex))
        return nullptr;
    // Part 0 stands for the whole row, which a text-only or icon-only column hands out as its text or its image.
    const UInt32 part = info.propertyPart != 0 ? info.propertyPart : RowPartOfColumn(column);
    const AccessibilityID id(AccessibilityID::kRow, column, ref.ItemIndex(), part);
    // Refuses a part that the column does not show, such as the icon part in a text-only column.
    if (!PX_CHECK(RowIsLegalID(id)))
        return nullptr;
    return CreateElement(id);
}

// Events

namespace {

using ID = TColumnView::AccessibilityID;

OSStatus AnswerArray(EventRef ioEvent, KyMutableArrayRef inArray)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyTypeRef, KyTypeRef(inArray));
}

OSStatus AnswerBoolean(EventRef ioEvent, bool inValue)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeBoolean, Boolean(inValue));
}

// A row's role depends on its part: text, image, or a group for part 0. The group role therefore
// covers icon-and-text rows and custom rows alike. An unknown type gives null, but IsLegalID has
// turned those away before GetAttribute asks.
const char* RoleOf(const ID& inID)
{
    switch (inID.type) {
    case ID::kBrowser: return "AXBrowser";
    case ID::kColumnScrollArea:
    case ID::kHorizScrollArea: return "AXScrollArea";
    case ID::kColumnList: return "AXList";
    case ID::kRow:
        if (inID.rowPart == kDataBrowserTextType)
            return "AXStaticText";
        return inID.rowPart == kDataBrowserIconType ? "AXImage" : "AXGroup";
    default: return nullptr;
    }
}

bool IsFrame(UInt32 inAttribute)
{
    return inAttribute == kAXAttributeSize || inAttribute == kAXAttributePosition;
}

} // namespace

// Answers either half of a frame from one set of numbers in the browser view's coordinates. A size
// is sent as it is, while a position is first converted to global coordinates. Any attribute other
// than size is taken to be the position, so callers test for the two first.
OSStatus TColumnView::AnswerFrame(
    EventRef ioEvent, UInt32 inAttribute, SInt64 inLeft, SInt64 inTop, SInt64 inWidth, SInt64 inHeight) const
{
    if (inAttribute == kAXAttributeSize) {
        const PxSize size { float(inWidth), float(inHeight) };
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typePxSize, size);
    }
    // Point holds 16-bit coordinates, while a long scrolled column can lie further away. Pinning
    // turns 40000 into 32767, where a plain cast would wrap to -25536 and put the element on the
    // opposite side.
    const auto pinned = [](SInt64 inValue) { return static_cast<SInt16>(std::clamp<SInt64>(inValue, -32768, 32767)); };
    // Point stores the vertical coordinate first, hence top before left.
    Point corner { pinned(inTop), pinned(inLeft) };
    Browser().ViewToGlobalPoint(&corner);
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeSkPoint, corner);
}

namespace {

bool HasScrollBar(const TBrowserView& inView, TBrowserView::WhichScrollBar inWhich)
{
    return inWhich == TBrowserView::VScrollBar ? inView.HasVScrollBar() : inView.HasHScrollBar();
}

/// The scroll bar's own element; null when it cannot be made.
Ref<AXUIElementRef> ScrollBarElement(const TBrowserView& inView, TBrowserView::WhichScrollBar inWhich)
{
    // AcquireScrollBar is not const, so the cast is needed to call it from the const answering
    // methods. Callers test HasScrollBar first, so that asking about a missing bar does not get
    // this far.
    const ControlRef bar = const_cast<TBrowserView&>(inView).AcquireScrollBar(inWhich);
    return bar != nullptr ? Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(bar), 0))
                          : Ref<AXUIElementRef>();
}

/// Whether the point, in the browser view's coordinates, lies on the view's scroll bar.
bool PointOnScrollBar(const TBrowserView& inView, TBrowserView::WhichScrollBar inWhich, Point inWhere)
{
    // Without a bar there are no bounds worth testing, so the answer is no before they are asked
    // for.
    if (!HasScrollBar(inView, inWhich))
        return false;
    Rect bounds {};
    inView.GetBounds(
        bounds, inWhich == TBrowserView::VScrollBar ? kBrowserViewVScrollBarPart : kBrowserViewHScrollBarPart);
    return PtInRect(inWhere, &bounds);
}

} // namespace

// Serves both the attribute and the hit-test requests; inParam selects the event parameter that
// receives the element. A view without the bar gives eventNotHandledErr, and a bar whose element
// cannot be made gives memFullErr.
OSStatus TColumnView::AnswerScrollBar(
    EventRef ioEvent, const TBrowserView& inView, WhichScrollBar inWhich, EventParamName inParam) const
{
    if (!HasScrollBar(inView, inWhich))
        return eventNotHandledErr;
    const Ref<AXUIElementRef> element = ScrollBarElement(inView, inWhich);
    if (element == nullptr)
        return memFullErr;
    return SetParam(ioEvent, inParam, typeKyTypeRef, KyTypeRef(element.Get()));
}

// A missing bar adds nothing, so the array of children holds no empty entry for it.
void TColumnView::AppendScrollBar(KyMutableArrayRef ioArray, const TBrowserView& inView, WhichScrollBar inWhich)
{
    if (HasScrollBar(inView, inWhich))
        AppendAccessibleValue(ioArray, ScrollBarElement(inView, inWhich).Get());
}

/// The frame of a layout column's scroll area, or of a path column's list inside it.
OSStatus TColumnView::AnswerColumnFrame(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent) const
{
    const Rect content = ContentBounds();
    const UPoint32 scroll = GetScrollPosition();
    // Widened to 64 bits before subtracting, because the scroll position is unsigned and a column
    // scrolled off to the left has a negative edge. An edge at 200, content starting at 10 and a
    // scroll of 300 give -90.
    const SInt64 left = SInt64(CellGeometry().LeftEdge(inID.col)) + content.left - scroll.h;
    const SInt64 rowTop = SInt64(CellGeometry().TopEdge(0)) + content.top - scroll.v;
    const SInt64 width = SInt64(CellGeometry().RightEdge(inID.col)) - CellGeometry().LeftEdge(inID.col);
    const SInt64 rowHeight = RowHeight(0);
    // This returns before the column is dereferenced, which the preview needs: it has a scroll
    // area but no column view.
    if (inID.type == AccessibilityID::kColumnScrollArea)
        return AnswerFrame(ioEvent, inAttribute, left, rowTop, width, rowHeight);
    const TSingleColumnView& column = *fColumnData.GetSingleColumnView(inID.col);
    // The offset of the list's first row from the top of its scroll area; it is negative once the
    // column has been scrolled down.
    const SInt64 inner = SInt64(column.CellGeometry().TopEdge(0)) - column.GetScrollPosition().v;
    const SInt64 top = std::min<SInt64>(0, inner);
    // The list covers all its rows, seen or not, and at least fills the scroll area. With an area
    // 200 high, 300 of rows scrolled by 40 give -40 to 260, a height of 300; 100 of unscrolled
    // rows give 0 to 200.
    const SInt64 bottom = std::max<SInt64>(top + column.Height(), rowHeight);
    // The vertical bar is a sibling of the list inside the scroll area, so its width is not part
    // of the list.
    const SInt64 listWidth = width - (column.HasVScrollBar() ? Browser().GetScrollBarWidth() : 0);
    return AnswerFrame(ioEvent, inAttribute, left, rowTop + inner, listWidth, bottom - top);
}

// The gate for identities decoded from events. A scroll area may belong to any layout column, the
// preview included, but a list needs a column on the path. Elements held by a client can outlive
// their column, so this has to be asked for each event.
bool TColumnView::IsLegalID(const AccessibilityID& inID) const
{
    switch (inID.type) {
    case AccessibilityID::kBrowser:
    case AccessibilityID::kHorizScrollArea: return true;
    case AccessibilityID::kColumnScrollArea: return PX_CHECK(inID.col < GetNumColumns());
    case AccessibilityID::kColumnList: return PX_CHECK(inID.col < fColumnData.PathLength());
    case AccessibilityID::kRow: return RowIsLegalID(inID);
    default: return false;
    }
}

// Makes the element, puts it into the named parameter and gives up its own reference on return.
// The same method answers for children and for attribute values, so the parameter name must suit
// the event.
OSStatus TColumnView::AnswerElement(EventRef ioEvent, const AccessibilityID& inID, EventParamName inName) const
{
    const Ref<AXUIElementRef> element = Adopted(CreateElement(inID));
    if (element == nullptr)
        return memFullErr;
    return SetParam(ioEvent, inName, typeKyTypeRef, KyTypeRef(element.Get()));
}

void TColumnView::AppendElement(KyMutableArrayRef ioArray, const AccessibilityID& inID) const
{
    AppendAccessibleValue(ioArray, Adopted(CreateElement(inID)).Get());
}

// Focus belongs to the control as a whole; which column has it is kept apart in fFocusedColumn.
// Callers need both to decide whether a particular list is focused.
bool TColumnView::BrowserHasFocus() const
{
    ControlRef focus = nullptr;
    GetKeyboardFocus(Browser().GetWindow(), &focus);
    return focus == Browser().GetControlRef();
}

// The entry point for accessibility events. Other classes and kinds are left to the next handler,
// then the element is decoded and checked, and only then is the request passed on.
OSStatus TColumnView::HandleAccessibilityEvent(EventHandlerCallRef, EventRef inEvent)
{
    if (GetEventClass(inEvent) != kEventClassAccessibility)
        return eventNotHandledErr;
    const UInt32 kind = GetEventKind(inEvent);
    // Kinds that are not served leave here, before any parameter is read, so an event without an
    // accessible object causes no error. The second switch relies on this list: its default
    // branches stand for the named-attribute kinds.
    switch (kind) {
    case kEventAccessibleGetChildAtPoint:
    case kEventAccessibleGetFocusedChild:
    case kEventAccessibleGetAllAttributeNames:
    case kEventAccessibleGetNamedAttribute:
    case kEventAccessibleSetNamedAttribute:
    case kEventAccessibleIsNamedAttributeSettable: break;
    default: return eventNotHandledErr;
    }
    AXUIElementRef element = nullptr;
    const OSStatus read = ReadParam(inEvent, kEventParamAccessibleObject, typeKyTypeRef, element);
    if (!PX_CHECK(read == noErr))
        return read;
    AccessibilityID id;
    id.FillFromAXUIElement(element);
    // A stale or malformed identity stops here. GetAttribute, ListAttribute, RowAttribute and
    // SetListFocus dereference the column on the strength of this test.
    if (!IsLegalID(id))
        return kAXErrorInvalidUIElement;
    switch (kind) {
    case kEventAccessibleGetChildAtPoint: return GetChildAtPoint(id, inEvent);
    case kEventAccessibleGetFocusedChild: return GetFocusedChild(id, inEvent);
    case kEventAccessibleGetAllAttributeNames: {
        // The event brings its own mutable array, and the names are added to it in place; nothing
        // is written back to the event.
        KyMutableArrayRef names = nullptr;
        PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeNames, typeKyMutableArrayRef, names));
        return GetAttributeNames(id, names);
    }
    default: break;
    }
    KyStringRef name = nullptr;
    PX_PROPAGATE(ReadParam(inEvent, kEventParamAccessibleAttributeName, typeKyStringRef, name));
    const UInt32 attribute = GetAccessibilityAttributeID(name);
    const bool list = id.type == AccessibilityID::kColumnList;
    switch (kind) {
    // Focus on a list is the only attribute that can be set. A list answers false for every other
    // attribute, while other elements leave the question to the next handler.
    case kEventAccessibleIsNamedAttributeSettable:
        if (!list)
            return eventNotHandledErr;
        return SetParam(
            inEvent, kEventParamAccessibleAttributeSettable, typeBoolean, Boolean(attribute == kAXAttributeFocused));
    case kEventAccessibleSetNamedAttribute: return list ? SetListFocus(id, attribute, inEvent) : eventNotHandledErr;
    default: return GetAttribute(id, name, attribute, inEvent);
    }
}

// Goes one level down from the given element towards the point, so a client repeats the call on
// each answer to reach the deepest element. Returning noErr without setting the child parameter
// means that nothing lies there.
OSStatus TColumnView::GetChildAtPoint(const AccessibilityID& inID, EventRef ioEvent) const
{
    Point where {};
    PX_PROPAGATE(ReadParam(ioEvent, kEventParamMouseLocation, typeSkPoint, where));
    Browser().GlobalToViewPoint(&where);
    const Rect content = ContentBounds();
    switch (inID.type) {
    case AccessibilityID::kBrowser:
        if (!PtInRect(where, &content))
            return noErr;
        return AnswerElement(
            ioEvent, AccessibilityID(AccessibilityID::kHorizScrollArea, 0, 0, 0), kEventParamAccessibleChild);
    case AccessibilityID::kHorizScrollArea: {
        // The bar is tried before the columns, so a point on it is not taken for the column at the
        // same horizontal offset.
        if (PointOnScrollBar(*this, HScrollBar, where))
            return AnswerScrollBar(ioEvent, *this, HScrollBar, kEventParamAccessibleChild);
        // Turns the point into an offset within the scrolled layout: a point at 250 with content
        // starting at 10 and a scroll of 300 is at offset 540.
        const UInt32 column =
            CellGeometry().ColumnAtOffset(UInt32(SInt64(where.h) + GetScrollPosition().h - content.left));
        if (column >= GetNumColumns())
            return noErr;
        return AnswerElement(
            ioEvent, AccessibilityID(AccessibilityID::kColumnScrollArea, column, 0, 0), kEventParamAccessibleChild);
    }
    case AccessibilityID::kColumnScrollArea:
    case AccessibilityID::kColumnList: {
        // Null for the preview column, which has no list; the tests below then end without a
        // child.
        const TSingleColumnView* column = fColumnData.GetSingleColumnView(inID.col);
        if (inID.type == AccessibilityID::kColumnScrollArea && column != nullptr
            && PointOnScrollBar(*column, VScrollBar, where))
            return AnswerScrollBar(ioEvent, *column, VScrollBar, kEventParamAccessibleChild);
        Cell32 row {};
        // The point must be over a real row, even when the answer is only the list. The blank
        // space below the last row therefore gives no child.
        if (column == nullptr || !column->PointInCell(row, where, column->ContentBounds(), column->GetScrollPosition()))
            return noErr;
        // The same hit gives the list when asked of the scroll area, and the row when asked of the
        // list. The row carries the part that its column uses for a whole row.
        const AccessibilityID child = inID.type == AccessibilityID::kColumnScrollArea
            ? AccessibilityID(AccessibilityID::kColumnList, inID.col, 0, 0)
            : AccessibilityID(AccessibilityID::kRow, inID.col, row.row, RowPartOfColumn(inID.col));
        return AnswerElement(ioEvent, child, kEventParamAccessibleChild);
    }
    case AccessibilityID::kRow: {
        // Only an icon-and-text row is a group with parts of its own.
        const TSingleColumnView& column = *fColumnData.GetSingleColumnView(inID.col);
        if (inID.rowPart != 0 || column.ColumnStyle(0) != kDataBrowserIconAndTextType)
            return noErr;
        const UInt32 hit = column.HitTestCell(inID.row, 0, where).data;
        if (hit == 0)
            return noErr;
        // A hit that is not on the text counts as the icon, since a miss has already returned
        // above.
        const UInt32 part = hit == kHitIconAndTextText ? kDataBrowserTextType : kDataBrowserIconType;
        return AnswerElement(
            ioEvent, AccessibilityID(AccessibilityID::kRow, inID.col, inID.row, part), kEventParamAccessibleChild);
    }
    default: return noErr;
    }
}

OSStatus TColumnView::GetFocusedChild(const AccessibilityID& inID, EventRef ioEvent) const
{
    // Lists and rows have no focused child of their own to give; the next handler answers for them.
    if (inID.type == AccessibilityID::kColumnList || inID.type == AccessibilityID::kRow)
        return eventNotHandledErr;
    // Without keyboard focus, or with a focused column outside the layout, the answer is that no
    // child has it: noErr with the parameter left unset.
    if (!BrowserHasFocus() || fFocusedColumn >= GetNumColumns())
        return noErr;
    switch (inID.type) {
    case AccessibilityID::kBrowser:
        return AnswerElement(
            ioEvent, AccessibilityID(AccessibilityID::kHorizScrollArea, 0, 0, 0), kEventParamAccessibleChild);
    case AccessibilityID::kHorizScrollArea:
        return AnswerElement(ioEvent, AccessibilityID(AccessibilityID::kColumnScrollArea, fFocusedColumn, 0, 0),
            kEventParamAccessibleChild);
    case AccessibilityID::kColumnScrollArea:
        // Just one column's area leads to the focus, and only if it has a list. A focused preview
        // lies past the path and ends the chain at its scroll area.
        if (inID.col != fFocusedColumn || fFocusedColumn >= fColumnData.PathLength())
            return noErr;
        return AnswerElement(
            ioEvent, AccessibilityID(AccessibilityID::kColumnList, inID.col, 0, 0), kEventParamAccessibleChild);
    default: return noErr;
    }
}

// Combines the names the control's view supplies with those the column view adds. The array may
// already hold entries.
void TColumnView::AppendBrowserNames(KyMutableArrayRef ioNames) const
{
    AppendAccessibleNames(ioNames, { "AXRole", "AXRoleDescription" });
    // The qualified call bypasses virtual dispatch and runs PxView's own version, even if the
    // view's class overrides it.
    if (PxView* const view = PxView::FindPxView(Browser().GetControlRef()))
        view->PxView::GetAllAccessibleAttributeNamesSelf(0, ioNames);
    const KyStringRef children = KYSTR("AXChildren");
    // The view may already have listed its children, and the name must not appear twice.
    if (!KyArrayContainsValue(ioNames, KyRange { 0, KyArrayGetCount(ioNames) }, children))
        AppendAccessibleValue(ioNames, children);
    AppendAccessibleNames(ioNames, { "AXColumns", "AXVisibleColumns" });
}

// Adds the names that suit the element's type and, for rows, its part. The names have to be kept
// in step with GetAttribute, ListAttribute and RowAttribute, which supply the values.
OSStatus TColumnView::GetAttributeNames(const AccessibilityID& inID, KyMutableArrayRef ioNames) const
{
    switch (inID.type) {
    case AccessibilityID::kBrowser:
        AppendBrowserNames(ioNames);
        if (HasHScrollBar())
            AppendAccessibleNames(ioNames, { "AXHorizontalScrollBar" });
        return noErr;
    case AccessibilityID::kHorizScrollArea:
    case AccessibilityID::kColumnScrollArea:
        AppendAccessibleNames(ioNames,
            { "AXRole", "AXRoleDescription", "AXChildren", "AXVisibleChildren", "AXParent", "AXWindow",
                "AXTopLevelUIElement", "AXSize", "AXPosition", "AXEnabled",
                inID.type == AccessibilityID::kHorizScrollArea ? "AXHorizontalScrollBar" : "AXVerticalScrollBar",
                "AXContents" });
        return noErr;
    case AccessibilityID::kColumnList:
        AppendAccessibleNames(ioNames,
            { "AXRole", "AXRoleDescription", "AXChildren", "AXVisibleChildren", "AXSelectedChildren", "AXParent",
                "AXWindow", "AXTopLevelUIElement", "AXSize", "AXPosition", "AXFocused", "AXEnabled", "AXOrientation" });
        return noErr;
    case AccessibilityID::kRow: {
        AppendAccessibleNames(ioNames,
            { "AXRole", "AXRoleDescription", "AXParent", "AXWindow", "AXTopLevelUIElement", "AXSize", "AXPosition" });
        if (inID.rowPart == 0)
            AppendAccessibleNames(ioNames, { "AXChildren" });
        if (inID.rowPart == kDataBrowserTextType) {
            // The title is fetched only to learn whether there is one, because RowAttribute gives
            // no value for a text part without a title. Adopting it releases the copy at the end
            // of the test.
            if (const Ref<KyStringRef> text = Adopted(GetBrowserCellTitle(inID.col, inID.row)))
                AppendAccessibleNames(ioNames, { "AXValue" });
            AppendAccessibleNames(ioNames, { "AXEnabled" });
        }
        return noErr;
    }
    default: return eventNotHandledErr;
    }
}

// Runs over the layout's columns rather than the path, so the preview's scroll area is included.
void TColumnView::AppendColumnAreas(KyMutableArrayRef ioArray, bool inVisibleOnly) const
{
    const Rect content = ContentBounds();
    const UPoint32 scroll = GetScrollPosition();
    for (UInt32 column = 0; column < GetNumColumns(); ++column) {
        const Rect bounds = ColBounds(column, content, scroll);
        // A column counts as visible when any of it overlaps the content. Merely touching an edge
        // is not enough: with content from 0 to 400, a column starting at 400 is left out and one
        // starting at 399 is kept.
        if (inVisibleOnly && (bounds.left >= content.right || bounds.right <= content.left))
            continue;
        AppendElement(ioArray, AccessibilityID(AccessibilityID::kColumnScrollArea, column, 0, 0));
    }
}

// Handles the attributes that all types share first, then those of each type. Lists and rows have
// their own methods. An attribute that does not apply gives eventNotHandledErr, so that the next
// handler can answer.
OSStatus TColumnView::GetAttribute(
    const AccessibilityID& inID, KyStringRef inName, UInt32 inAttribute, EventRef ioEvent)
{
    // The window is the same for every element here, so the question goes to the control's view
    // with identifier 0, whichever element was asked.
    if (inAttribute == kAXAttributeWindow || inAttribute == kAXAttributeTopLevelUIElement) {
        PxView* const view = PxView::FindPxView(Browser().GetControlRef());
        return view != nullptr ? view->GetNamedAccessibleAttributeSelf(0, inName, inAttribute, ioEvent)
                               : OSStatus(eventNotHandledErr);
    }
    const char* role = RoleOf(inID);
    if (inAttribute == kAXAttributeRole)
        return AnswerAccessibleString(ioEvent, role);
    if (inAttribute == kAXAttributeRoleDescription)
        return AnswerAccessibleRoleDescription(ioEvent, role);
    // A row is enabled only if both the control and its item are; a disabled browser therefore
    // disables all its rows. The other elements follow the control alone.
    if (inAttribute == kAXAttributeEnabled) {
        bool enabled = IsControlEnabled(Browser().GetControlRef());
        if (inID.type == AccessibilityID::kRow)
            enabled = enabled && Browser().ItemIsEnabled(fColumnData.GetSingleColumnView(inID.col)->RowID(inID.row));
        return AnswerBoolean(ioEvent, enabled);
    }
    const Ref<KyMutableArrayRef> array = NewAccessibleArray();
    switch (inID.type) {
    case AccessibilityID::kBrowser:
        if (inAttribute == kAXAttributeChildren) {
            AppendElement(array.Get(), AccessibilityID(AccessibilityID::kHorizScrollArea, 0, 0, 0));
            return AnswerArray(ioEvent, array.Get());
        }
        if (inAttribute == kAXAttributeHorizontalScrollBar)
            return AnswerScrollBar(ioEvent, *this, HScrollBar, kEventParamAccessibleAttributeValue);
        if (inAttribute == kAXAttributeColumns || inAttribute == kAXAttributeVisibleColumns) {
            AppendColumnAreas(array.Get(), inAttribute == kAXAttributeVisibleColumns);
            return AnswerArray(ioEvent, array.Get());
        }
        return eventNotHandledErr;
    case AccessibilityID::kHorizScrollArea:
        if (inAttribute == kAXAttributeParent)
            return AnswerElement(
                ioEvent, AccessibilityID(AccessibilityID::kBrowser, 0, 0, 0), kEventParamAccessibleAttributeValue);
        if (inAttribute == kAXAttributeHorizontalScrollBar)
            return AnswerScrollBar(ioEvent, *this, HScrollBar, kEventParamAccessibleAttributeValue);
        if (IsFrame(inAttribute)) {
            const Rect content = ContentBounds();
            const SInt64 start = SInt64(CellGeometry().LeftEdge(0)) + content.left - GetScrollPosition().h;
            // The area covers the whole width of the columns and is never narrower than the
            // visible content. With content from 0 to 500, a first edge at 0 and a scroll of 100,
            // 800 of columns run from -100 to 700; 300 of unscrolled columns still give 500.
            const SInt64 end = start + Width();
            const SInt64 left = std::min<SInt64>(content.left, start);
            const SInt64 right = std::max<SInt64>(content.right, end);
            return AnswerFrame(ioEvent, inAttribute, SInt64(content.left) - GetScrollPosition().h, content.top,
                right - left, content.bottom - content.top);
        }
        if (inAttribute == kAXAttributeChildren || inAttribute == kAXAttributeContents
            || inAttribute == kAXAttributeVisibleChildren) {
            AppendColumnAreas(array.Get(), inAttribute == kAXAttributeVisibleChildren);
            // The contents are the columns alone, while both kinds of children include the scroll
            // bar as well.
            if (inAttribute != kAXAttributeContents)
                AppendScrollBar(array.Get(), *this, HScrollBar);
            return AnswerArray(ioEvent, array.Get());
        }
        return eventNotHandledErr;
    case AccessibilityID::kColumnScrollArea:
        if (inAttribute == kAXAttributeParent)
            return AnswerElement(ioEvent, AccessibilityID(AccessibilityID::kHorizScrollArea, 0, 0, 0),
                kEventParamAccessibleAttributeValue);
        if (IsFrame(inAttribute))
            return AnswerColumnFrame(inID, inAttribute, ioEvent);
        if (inAttribute == kAXAttributeVerticalScrollBar) {
            const TSingleColumnView* column = fColumnData.GetSingleColumnView(inID.col);
            return column != nullptr
                ? AnswerScrollBar(ioEvent, *column, VScrollBar, kEventParamAccessibleAttributeValue)
                : OSStatus(eventNotHandledErr);
        }
        if (inAttribute == kAXAttributeChildren || inAttribute == kAXAttributeContents
            || inAttribute == kAXAttributeVisibleChildren) {
            // The preview column has a scroll area but neither list nor column view. It answers
            // with an empty array, and the test also protects the dereference below.
            if (inID.col < fColumnData.PathLength()) {
                AppendElement(array.Get(), AccessibilityID(AccessibilityID::kColumnList, inID.col, 0, 0));
                if (inAttribute != kAXAttributeContents)
                    AppendScrollBar(array.Get(), *fColumnData.GetSingleColumnView(inID.col), VScrollBar);
            }
            return AnswerArray(ioEvent, array.Get());
        }
        return eventNotHandledErr;
    case AccessibilityID::kColumnList: return ListAttribute(inID, inAttribute, ioEvent);
    case AccessibilityID::kRow: return RowAttribute(inID, inAttribute, ioEvent);
    default: return eventNotHandledErr;
    }
}

// Needs an identity that IsLegalID has accepted, because the column is dereferenced at once. Rows
// are named by the part RowPartOfColumn gives, so the elements listed here match those from
// GetChildAtPoint.
OSStatus TColumnView::ListAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent) const
{
    const TSingleColumnView& column = *fColumnData.GetSingleColumnView(inID.col);
    const Ref<KyMutableArrayRef> array = NewAccessibleArray();
    const auto appendRow = [&](UInt32 inRow) {
        AppendElement(array.Get(), AccessibilityID(AccessibilityID::kRow, inID.col, inRow, RowPartOfColumn(inID.col)));
    };
    // Takes a half-open range, so equal bounds answer with an empty array.
    const auto appendRange = [&](UInt32 inFirst, UInt32 inEnd) {
        for (UInt32 row = inFirst; row < inEnd; ++row)
            appendRow(row);
        return AnswerArray(ioEvent, array.Get());
    };
    const UInt32 rows = column.TTableLayout::GetNumRows();
    switch (inAttribute) {
    case kAXAttributeParent:
        return AnswerElement(ioEvent, AccessibilityID(AccessibilityID::kColumnScrollArea, inID.col, 0, 0),
            kEventParamAccessibleAttributeValue);
    // A list is focused only while the browser has the keyboard and this is its focused column.
    case kAXAttributeFocused: return AnswerBoolean(ioEvent, BrowserHasFocus() && inID.col == fFocusedColumn);
    case kAXAttributeChildren: return appendRange(0, rows);
    case kAXAttributeSelectedChildren:
        for (const UInt32 row : column.SelectedRows())
            appendRow(row);
        return AnswerArray(ioEvent, array.Get());
    case kAXAttributeVisibleChildren: {
        const Rect content = column.ContentBounds();
        const UInt32 top = column.TopVisibleRow(content, column.GetScrollPosition(), false);
        const UInt32 bottom = column.BottomVisibleRow(content, column.GetScrollPosition(), false);
        // The last visible row is inclusive and may lie past the data, so it is limited and turned
        // into an end. With 5 rows and a bottom of 9, the end is 5. The empty column is handled
        // apart because rows - 1 would wrap to the largest UInt32.
        const UInt32 end = rows == 0 ? 0 : std::min(bottom, rows - 1) + 1;
        return appendRange(std::min(top, end), end);
    }
    case kAXAttributeOrientation: return AnswerAccessibleString(ioEvent, "AXVerticalOrientation");
    case kAXAttributeSize:
    case kAXAttributePosition: return AnswerColumnFrame(inID, inAttribute, ioEvent);
    default: return eventNotHandledErr;
    }
}

// Answers for a whole row and for its parts; the part and the column's style together tell which
// of the two the element is. RowIsLegalID must have accepted the identity.
OSStatus TColumnView::RowAttribute(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent) const
{
    const TSingleColumnView& column = *fColumnData.GetSingleColumnView(inID.col);
    switch (inAttribute) {
    case kAXAttributeParent:
        // A nonzero part alone does not mean a part of a group: in a text-only column it stands
        // for the whole row. Only in an icon-and-text column is the parent the row's group,
        // otherwise it is the list.
        if (inID.rowPart != 0 && column.ColumnStyle(0) == kDataBrowserIconAndTextType)
            return AnswerElement(ioEvent, AccessibilityID(AccessibilityID::kRow, inID.col, inID.row, 0),
                kEventParamAccessibleAttributeValue);
        return AnswerElement(ioEvent, AccessibilityID(AccessibilityID::kColumnList, inID.col, 0, 0),
            kEventParamAccessibleAttributeValue);
    case kAXAttributeChildren: {
        // Only a group has children; a text or image element is a leaf even when it stands for the
        // whole row.
        if (inID.rowPart != 0)
            return eventNotHandledErr;
        const Ref<KyMutableArrayRef> array = NewAccessibleArray();
        const DataBrowserPropertyType style = column.ColumnStyle(0);
        if (style == kDataBrowserIconAndTextType) {
            AppendElement(
                array.Get(), AccessibilityID(AccessibilityID::kRow, inID.col, inID.row, kDataBrowserIconType));
            AppendElement(
                array.Get(), AccessibilityID(AccessibilityID::kRow, inID.col, inID.row, kDataBrowserTextType));
        } else if (style == kDataBrowserCustomType) {
            AppendElement(
                array.Get(), AccessibilityID(AccessibilityID::kRow, inID.col, inID.row, kDataBrowserCustomType));
        }
        return AnswerArray(ioEvent, array.Get());
    }
    case kAXAttributeValue: {
        if (inID.rowPart != kDataBrowserTextType)
            return eventNotHandledErr;
        const Ref<KyStringRef> text = Adopted(GetBrowserCellTitle(inID.col, inID.row));
        // No title means no value, in agreement with GetAttributeNames, which leaves AXValue out
        // in that case.
        if (text == nullptr)
            return eventNotHandledErr;
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typeKyStringRef, KyStringRef(text.Get()));
    }
    case kAXAttributeSize:
    case kAXAttributePosition: {
        Rect bounds {};
        // The part is passed on, so the text and the icon of one row get frames of their own
        // rather than the whole row's.
        column.GetCellPartBounds(inID.row, 0, inID.rowPart, &bounds);
        if (inAttribute == kAXAttributeSize) {
            const PxSize size { float(bounds.right - bounds.left), float(bounds.bottom - bounds.top) };
            return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typePxSize, size);
        }
        Point corner { bounds.top, bounds.left };
        Browser().ViewToGlobalPoint(&corner);
        const PxPoint position { float(corner.h), float(corner.v) };
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, typePxPoint, position);
    }
    default: return eventNotHandledErr;
    }
}

// Moves the keyboard focus to a list on a client's request: first to the browser if it lacks it,
// then to the column, and then the selection and the display are brought up to date.
OSStatus TColumnView::SetListFocus(const AccessibilityID& inID, UInt32 inAttribute, EventRef ioEvent)
{
    if (inAttribute != kAXAttributeFocused)
        return eventNotHandledErr;
    Boolean focus = false;
    const OSStatus read = ReadParam(ioEvent, kEventParamAccessibleAttributeValue, typeBoolean, focus);
    if (!PX_CHECK(read == noErr))
        return read;
    // Focus can be given but not taken away through this attribute, since false does not say where
    // it should go.
    if (!focus)
        return kAXErrorIllegalArgument;
    if (!BrowserHasFocus())
        PX_PROPAGATE(SetKeyboardFocus(Browser().GetWindow(), Browser().GetControlRef(), kControlFocusNextPart));
    // Compared after the browser has taken the keyboard. If the column is already the focused one,
    // its selection is left as it is.
    if (inID.col == fFocusedColumn)
        return noErr;
    ChangeFocusedColumn(inID.col, true);
    TSingleColumnView& column = *fColumnData.GetSingleColumnView(inID.col);
    // A column with no highlighted item is sent a down-arrow press, as though the user had typed
    // it. This comes before ProcessSelection, which then works on the selection as the key left
    // it.
    if (!column.HilitedItem().Valid())
        column.KeyDown(0, kColumnDownArrowChar, 0);
    ProcessSelection(inID.col);
    RefreshColumns(0, kTableEnd);
    return noErr;
}
