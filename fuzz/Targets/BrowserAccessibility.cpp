// Requests of accessibility clients to a list and to a column browser, as other processes send them: forged and
// stale element identifiers, attribute and action names known and unknown, values of every type or none, and
// parameters left out; and the translation of those elements to the browser's items and back.

#include "FuzzTarget.h"

#include "Accessibility/Elements.h"
#include "DataBrowser/Core/ClientProxy.h"
#include "Events/EventParameters.h"
#include "Support/KyValues.h"

#include <Platform/AXValue.h>
#include <Platform/KyNumber.h>
#include <Platform/KyString.h>
#include <Plexa/Controls.h>
#include <Plexa/DataBrowser.h>

#include <array>
#include <cstring>

namespace {

constexpr DataBrowserPropertyID kNameProperty = 'name';
constexpr DataBrowserPropertyID kBoxProperty = 'box ';
constexpr DataBrowserPropertyID kColumnViewProperty = 10;
constexpr DataBrowserTableViewColumnIndex kAppendColumn = 0xFFFFFFFF;
constexpr DataBrowserItemID kContainer = 1;
constexpr Rect kBounds { 10, 10, 210, 310 };
/// Bytes of one request: kind, parameters, four identifier fields, names and a value.
constexpr size_t kRequestSize = 24;
constexpr size_t kMostRequests = 16;

constexpr UInt32 kKinds[] = { kEventAccessibleGetChildAtPoint, kEventAccessibleGetFocusedChild,
    kEventAccessibleGetAllAttributeNames, kEventAccessibleGetNamedAttribute, kEventAccessibleSetNamedAttribute,
    kEventAccessibleIsNamedAttributeSettable, kEventAccessibleGetAllActionNames, kEventAccessiblePerformNamedAction,
    kEventAccessibleGetNamedActionDescription };

constexpr const char* kAttributes[] = { "AXRole", "AXRoleDescription", "AXSubrole", "AXParent", "AXChildren",
    "AXVisibleChildren", "AXSelectedChildren", "AXRows", "AXVisibleRows", "AXSelectedRows", "AXColumns",
    "AXVisibleColumns", "AXSelectedColumns", "AXHeader", "AXContents", "AXValue", "AXMinValue", "AXMaxValue",
    "AXEnabled", "AXFocused", "AXSelected", "AXDisclosing", "AXDisclosedRows", "AXDisclosedByRow", "AXDisclosureLevel",
    "AXIndex", "AXTitle", "AXHelp", "AXSize", "AXPosition", "AXWindow", "AXTopLevelUIElement", "AXSortDirection",
    "AXOrientation", "AXHorizontalScrollBar", "AXVerticalScrollBar", "AXNoSuchAttribute", "" };

constexpr const char* kActions[] = { "AXPress", "AXIncrement", "AXDecrement", "AXShowMenu", "AXConfirm", "AXNope" };

/// Which parameters a request carries.
enum Parameters : UInt8 {
    kObject = 0x01,
    kAttributeName = 0x02,
    kNameArrays = 0x04,
    kValue = 0x08,
    kActionName = 0x10,
    kDescription = 0x20,
    kMouse = 0x40,
    kQueued = 0x80,
};

OSStatus AnswerItem(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    if (inSet)
        return noErr;
    if (inProperty == kItemIsContainerProperty)
        return SetDataBrowserItemDataBooleanValue(ioData, inItem == kContainer);
    if (inProperty == kBoxProperty)
        return SetDataBrowserItemDataButtonValue(ioData, kThemeButtonOn);
    if (inProperty != kNameProperty && inProperty != kColumnViewProperty)
        return errDataBrowserPropertyNotSupported;
    KyStringRef text =
        KyStringCreateWithCString(nullptr, inItem == kContainer ? "folder" : "leaf", kKyStringEncodingUTF8);
    const OSStatus status = SetDataBrowserItemDataText(ioData, text);
    KyRelease(text);
    return status;
}

ControlRef MakeBrowser(DataBrowserViewStyle inStyle)
{
    ControlRef browser = nullptr;
    if (CreateDataBrowserControl(FuzzWindow(), &kBounds, inStyle, &browser) != noErr)
        return nullptr;
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = &AnswerItem;
    callbacks.u.v1.itemNotificationCallback = &FillOpenedBrowserContainer;
    SetDataBrowserCallbacks(browser, &callbacks);
    if (inStyle == kDataBrowserListView) {
        for (const auto& [property, type] :
            { std::pair<DataBrowserPropertyID, DataBrowserPropertyType> { kNameProperty, 'text' },
                { kBoxProperty, 'chbx' } }) {
            DataBrowserListViewColumnDesc column {};
            column.propertyDesc = { property, type, 0x40000 };
            column.headerBtnDesc.maximumWidth = 100;
            AddDataBrowserListViewColumn(browser, &column, kAppendColumn);
        }
        SetDataBrowserListViewDisclosureColumn(browser, kNameProperty, true);
    }
    AddDataBrowserItems(browser, kDataBrowserRootContainer, 3, nullptr, 0);
    if (inStyle == kDataBrowserListView) {
        OpenDataBrowserContainer(browser, kContainer);
    } else {
        const DataBrowserItemID path[] = { kDataBrowserRootContainer, kContainer };
        SetDataBrowserColumnViewPath(browser, 2, path);
    }
    const DataBrowserItemID selected = 2;
    SetDataBrowserSelectedItems(browser, 1, &selected, kDataBrowserItemsAssign);
    return browser;
}

/// A field of an identifier: mostly small, so that it names something, sometimes anything.
UInt32 FieldOf(UInt8 inHigh, UInt8 inLow)
{
    return (inHigh & 0x80) != 0 ? (UInt32(inHigh) << 24 | UInt32(inLow) << 8 | inLow) : UInt32(inLow % 8);
}

/// The element a request names: type, part, row and column as the view style packs them.
Ref<AXUIElementRef> ElementOf(ControlRef inBrowser, bool inList, const UInt8* inBytes)
{
    const UInt32 type = FieldOf(inBytes[0], inBytes[1]);
    const UInt32 part = FieldOf(inBytes[2], inBytes[3]);
    const UInt32 row = FieldOf(inBytes[4], inBytes[5]);
    const UInt32 column = FieldOf(inBytes[6], inBytes[7]);
    const UInt64 identifier = inList ? (UInt64(type) << 32 | part) : (UInt64(part) << 32 | type);
    const UInt64 additional = inList ? (UInt64(row) << 32 | column) : (UInt64(column) << 32 | row);
    return Adopted(AXUIElementCreateWithPxObjectAndTwoIdentifiers(
        reinterpret_cast<PxObjectRef>(inBrowser), identifier, additional));
}

/// A value of the type the first byte chooses, made from the next eight.
Ref<KyTypeRef> ValueOf(ControlRef inBrowser, bool inList, const UInt8* inBytes)
{
    SInt32 whole = 0;
    double real = 0;
    std::memcpy(&whole, inBytes + 1, sizeof(whole));
    std::memcpy(&real, inBytes + 1, sizeof(real));
    switch (inBytes[0] % 8) {
    case 0: return Ref<KyTypeRef>::Adopt(KyNumberCreate(nullptr, kKyNumberSInt32Type, &whole));
    case 1: return Ref<KyTypeRef>::Adopt(KyNumberCreate(nullptr, kKyNumberDoubleType, &real));
    case 2: return Ref<KyTypeRef>::Retain((whole & 1) != 0 ? kKyBooleanTrue : kKyBooleanFalse);
    case 3: return Ref<KyTypeRef>::Adopt(KyStringCreateWithCString(nullptr, "AXRow", kKyStringEncodingUTF8));
    case 4: {
        const DwPoint point { float(real), float(whole) };
        return Ref<KyTypeRef>::Adopt(AXValueCreate(kAXValueDwPointType, &point));
    }
    case 5: {
        const Ref<AXUIElementRef> element = ElementOf(inBrowser, inList, inBytes + 1);
        const KyTypeRef elements[] = { element.Get(), element.Get() };
        return Ref<KyTypeRef>::Adopt(KyArrayCreate(nullptr, elements, (whole & 1) + 1, &kKyTypeArrayCallBacks));
    }
    case 6: return Ref<KyTypeRef>::Retain(ElementOf(inBrowser, inList, inBytes + 1).Get());
    default: return {};
    }
}

/// The element's item, asked for in a version of the request's choosing, and an element made back from a forged one.
void TranslateItemInfo(ControlRef inBrowser, AXUIElementRef inElement, const UInt8* inRequest)
{
    const UInt32 version = inRequest[23] >> 1;
    DataBrowserAccessibilityItemInfo info {};
    AXUIElementGetDataBrowserItemInfo(inElement, inBrowser, version, &info);
    info.version = version;
    info.u.v1 = { FieldOf(inRequest[2], inRequest[3]), FieldOf(inRequest[4], inRequest[5]),
        inRequest[10] % 2 != 0 ? kNameProperty : FieldOf(inRequest[11], inRequest[12]),
        FieldOf(inRequest[13], inRequest[14]), FieldOf(inRequest[6], inRequest[7]),
        FieldOf(inRequest[8], inRequest[9]) };
    if (const AXUIElementRef made = AXUIElementCreateWithDataBrowserAndItemInfo(inBrowser, &info))
        KyRelease(made);
}

void Send(ControlRef inBrowser, bool inList, const UInt8* inRequest)
{
    const UInt8 carried = inRequest[1];
    NewEvent event(kEventClassAccessibility, kKinds[inRequest[0] % std::size(kKinds)]);
    const Ref<AXUIElementRef> element = ElementOf(inBrowser, inList, inRequest + 2);
    event.WithIf((carried & kObject) != 0, kEventParamAccessibleObject, typeKyTypeRef, KyTypeRef(element.Get()));
    const Ref<KyStringRef> attribute = MakeString(kAttributes[inRequest[10] % std::size(kAttributes)]);
    event.WithIf((carried & kAttributeName) != 0, kEventParamAccessibleAttributeName, typeKyStringRef,
        KyStringRef(attribute.Get()));
    const Ref<KyMutableArrayRef> names = MakeMutableArray();
    event.WithIf((carried & kNameArrays) != 0, kEventParamAccessibleAttributeNames, typeKyMutableArrayRef,
        KyMutableArrayRef(names.Get()));
    event.WithIf((carried & kNameArrays) != 0, kEventParamAccessibleActionNames, typeKyMutableArrayRef,
        KyMutableArrayRef(names.Get()));
    const Ref<KyTypeRef> value = ValueOf(inBrowser, inList, inRequest + 11);
    if ((carried & kValue) != 0 && value != nullptr)
        event.With(kEventParamAccessibleAttributeValue, typeKyTypeRef, KyTypeRef(value.Get()));
    else if ((carried & kValue) != 0)
        event.With(kEventParamAccessibleAttributeValue, typeSInt32, SInt32(inRequest[12]));
    const Ref<KyStringRef> action = MakeString(kActions[inRequest[20] % std::size(kActions)]);
    event.WithIf(
        (carried & kActionName) != 0, kEventParamAccessibleActionName, typeKyStringRef, KyStringRef(action.Get()));
    const Ref<KyMutableStringRef> description = Adopted(KyStringCreateMutable(nullptr, 0));
    event.WithIf((carried & kDescription) != 0, kEventParamAccessibleActionDescription, typeKyMutableStringRef,
        KyMutableStringRef(description.Get()));
    const Point mouse { SInt16(inRequest[21] * 2), SInt16(inRequest[22] * 2) };
    event.WithIf((carried & kMouse) != 0, kEventParamMouseLocation, typeSkPoint, mouse);
    event.WithIf((carried & kQueued) != 0, kEventParamAccessibleEventQueued, typeBoolean, Boolean(inRequest[23] & 1));
    event.Send(GetControlEventTarget(inBrowser), kEventTargetDontPropagate);
    TranslateItemInfo(inBrowser, element, inRequest);
}

void Run(ByteSpan inInput)
{
    const bool list = inInput.empty() || (inInput[0] & 1) == 0;
    const ControlRef browser = MakeBrowser(list ? kDataBrowserListView : kDataBrowserColumnView);
    if (browser == nullptr)
        return;
    const ByteSpan requests = inInput.empty() ? inInput : inInput.subspan(1);
    for (size_t start = 0; start + kRequestSize <= requests.size() && start < kMostRequests * kRequestSize;
         start += kRequestSize)
        Send(browser, list, requests.data() + start);
    DisposeControl(browser);
}

std::vector<std::vector<UInt8>> Seeds()
{
    // A list's row 1 asked for its value; the column view's list told to select a row; a cell pressed.
    std::vector<UInt8> getRow = { 0, 3, kObject | kAttributeName, 0, 4, 0, 0, 0, 1, 0, 0, 15 };
    getRow.resize(1 + kRequestSize);
    std::vector<UInt8> setSelected = { 1, 4, kObject | kAttributeName | kValue, 0, 2, 0, 0, 0, 0, 0, 1, 9, 5 };
    setSelected.resize(1 + kRequestSize);
    std::vector<UInt8> press = { 0, 7, kObject | kActionName, 0, 5, 0, 0, 0, 0, 0, 1 };
    press.resize(1 + kRequestSize);
    return { getRow, setSelected, press };
}

}

PLEXA_FUZZ_TARGET(BrowserAccessibility, Run, Seeds);
