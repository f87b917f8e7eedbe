// The column view's accessibility elements: the browser, its horizontal scroll area, one scroll area and list per
// column and their rows, each the browser's control with two identifiers that name the element, and the item
// descriptions that stand for them in the public calls.
#include "DataBrowser/Column/ColumnView.h"

#include "Accessibility/Elements.h"
#include "Support/Report.h"

namespace {

constexpr UInt32 kDescriptionVersion0 = 0;
constexpr UInt32 kDescriptionVersion1 = 1;

} // namespace

TColumnView::AccessibilityID::AccessibilityID(UInt32 inType, UInt32 inColumn, UInt32 inRow, UInt32 inRowPart)
    : type(inType)
    , rowPart(inRowPart)
    , row(inRow)
    , col(inColumn)
{
}

UInt64 TColumnView::AccessibilityID::Identifier() const
{
    return static_cast<UInt64>(type) | (static_cast<UInt64>(rowPart) << 32);
}

UInt64 TColumnView::AccessibilityID::AdditionalIdentifier() const
{
    return static_cast<UInt64>(row) | (static_cast<UInt64>(col) << 32);
}

void TColumnView::AccessibilityID::FillFromAXUIElement(AXUIElementRef inElement)
{
    UInt64 identifier = 0;
    UInt64 additional = 0;
    AXUIElementGetIdentifier(inElement, &identifier);
    AXUIElementGetAdditionalIdentifier(inElement, &additional);
    type = static_cast<UInt32>(identifier);
    rowPart = static_cast<UInt32>(identifier >> 32);
    row = static_cast<UInt32>(additional);
    col = static_cast<UInt32>(additional >> 32);
    PX_CHECK(type != kBrowser || identifier == 0);
}

AXUIElementRef TColumnView::CreateElement(const AccessibilityID& inID) const
{
    return AXUIElementCreateWithPxObjectAndTwoIdentifiers(
        reinterpret_cast<PxObjectRef>(Browser().GetControlRef()), inID.Identifier(), inID.AdditionalIdentifier());
}

bool TColumnView::RowIsLegalID(const AccessibilityID& inID) const
{
    const TSingleColumnView* column = fColumnData.GetSingleColumnView(inID.col);
    if (!PX_CHECK(column != nullptr) || !PX_CHECK(inID.row < column->TTableLayout::GetNumRows()))
        return false;
    switch (column->ColumnStyle(0)) {
    case kIconPropertyType: return inID.rowPart == kIconPropertyType;
    case kTextPropertyType: return inID.rowPart == kTextPropertyType;
    case kCustomPropertyType: return inID.rowPart == 0;
    case kIconAndTextPropertyType:
        return inID.rowPart == 0 || inID.rowPart == kTextPropertyType || inID.rowPart == kIconPropertyType;
    default: PX_CHECK_AS(false, "oh my. an unsupported display type in column view!"); return false;
    }
}

UInt32 TColumnView::RowPartOfColumn(UInt32 inColumn) const
{
    const DataBrowserPropertyType style = fColumnData.GetSingleColumnView(inColumn)->ColumnStyle(0);
    return style == kTextPropertyType || style == kIconPropertyType ? style : 0;
}

AXUIElementRef TColumnView::CopyAXUIElementRefForFocus() const
{
    return CreateElement(AccessibilityID(AccessibilityID::kBrowser, 0, 0, 0));
}

AXUIElementRef TColumnView::CopyAXUIElementRefForSingleColumn(const TSingleColumnView& inColumn) const
{
    for (UInt32 index = 0; index < fColumnData.PathLength(); ++index) {
        if (fColumnData.GetSingleColumnView(index) == &inColumn)
            return CreateElement(AccessibilityID(AccessibilityID::kColumnList, index, 0, 0));
    }
    return nullptr;
}

OSStatus TColumnView::GetItemInfoForAXUIElement(
    AXUIElementRef inElement, UInt32 inDesiredInfoVersion, DataBrowserAccessibilityItemInfo& outInfo) const
{
    if (!PX_CHECK(inDesiredInfoVersion == kDescriptionVersion0 || inDesiredInfoVersion == kDescriptionVersion1))
        return paramErr;
    outInfo = {};
    outInfo.version = inDesiredInfoVersion;
    AccessibilityID id;
    id.FillFromAXUIElement(inElement);
    const bool version1 = inDesiredInfoVersion == kDescriptionVersion1;
    DataBrowserAccessibilityItemInfoV1& info = outInfo.u.v1;
    switch (id.type) {
    case AccessibilityID::kColumnScrollArea:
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

AXUIElementRef TColumnView::CreateAXUIElementForItemInfo(const DataBrowserAccessibilityItemInfo& inInfo) const
{
    const UInt32 version = inInfo.version;
    if (!PX_CHECK(version == kDescriptionVersion0 || version == kDescriptionVersion1))
        return nullptr;
    const bool version1 = version == kDescriptionVersion1;
    const DataBrowserAccessibilityItemInfoV1& info = inInfo.u.v1;
    const UInt32 rowIndex = version1 ? info.rowIndex : 0;
    if (info.columnProperty == kColumnViewPreviewProperty) {
        const bool plain = info.container == kDataBrowserNoItem && info.item == kDataBrowserNoItem
            && info.propertyPart == 0 && rowIndex == 0 && (!version1 || info.columnIndex == 0);
        const UInt32 preview = fColumnData.PathLength();
        if (!PX_CHECK(plain) || !fColumnData.PreviewColumn(preview))
            return nullptr;
        return CreateElement(AccessibilityID(AccessibilityID::kColumnScrollArea, preview, 0, 0));
    }
    const UInt32 column = version1 ? info.columnIndex : fColumnData.ColumnIndex(info.container);
    if (!PX_CHECK(column < fColumnData.PathLength()))
        return nullptr;
    if (version1 && !PX_CHECK(fColumnData.ColumnID(column) == info.container))
        return nullptr;
    if (info.item == kDataBrowserNoItem) {
        if (!PX_CHECK(info.columnProperty == 0 && info.propertyPart == 0 && rowIndex == 0))
            return nullptr;
        return CreateElement(AccessibilityID(AccessibilityID::kColumnList, column, 0, 0));
    }
    TContainer* container = fColumnData.GetContainer(info.container, false, false);
    const TContainer::ListItemRef ref =
        container != nullptr ? container->FindItem(info.item) : TContainer::ListItemRef();
    if (!PX_CHECK(ref.Valid()) || !PX_CHECK(info.columnProperty == 0))
        return nullptr;
    if (version1 && !PX_CHECK(ref.ItemIndex() == info.rowIndex))
        return nullptr;
    const AccessibilityID id(AccessibilityID::kRow, column, ref.ItemIndex(), info.propertyPart);
    if (!PX_CHECK(RowIsLegalID(id)))
        return nullptr;
    return CreateElement(id);
}
