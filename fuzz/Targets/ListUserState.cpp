// A list's user state read from a property list and applied to a list of three columns, then written again.

#include "FuzzTarget.h"

#include <Platform/KyPropertyList.h>
#include <Plexa/Controls.h>
#include <Plexa/DataBrowser.h>

namespace {

// Parses the input as an XML property list and, when it is a dictionary, sets it as the user state
// of a fresh list, then reads the state back. MakeList builds the same three columns for Run and
// for Seeds, so the seed's state names columns that Run's list has.
constexpr DataBrowserPropertyID kColumns[] = { 'name', 'size', 'kind' };
constexpr DataBrowserPropertyType kTextColumn = 'text';
constexpr DataBrowserPropertyFlags kSortableColumn = 0x40000;
constexpr DataBrowserTableViewColumnIndex kAppendColumn = 0xFFFFFFFF;

ControlRef MakeList()
{
    constexpr Rect kBounds { 10, 10, 210, 310 };
    ControlRef browser = nullptr;
    CreateDataBrowserControl(FuzzWindow(), &kBounds, kDataBrowserListView, &browser);
    for (const DataBrowserPropertyID property : kColumns) {
        DataBrowserListViewColumnDesc column {};
        column.propertyDesc = { property, kTextColumn, kSortableColumn };
        column.headerBtnDesc.minimumWidth = 20;
        column.headerBtnDesc.maximumWidth = 400;
        // Each column is appended, so they stand in the order of kColumns.
        AddDataBrowserListViewColumn(browser, &column, kAppendColumn);
    }
    return browser;
}

void Run(ByteSpan inInput)
{
    const KyDataRef data = KyDataCreate(nullptr, inInput.data(), static_cast<KyIndex>(inInput.size()));
    const KyPropertyListRef list = KyPropertyListCreateFromXMLData(nullptr, data, kKyPropertyListImmutable, nullptr);
    KyRelease(data);
    if (list == nullptr)
        return;
    // The root may be of another type, such as an array or a string, and the cast below holds only
    // for a dictionary.
    if (KyGetTypeID(list) == KyDictionaryGetTypeID()) {
        const ControlRef browser = MakeList();
        SetDataBrowserUserState(browser, static_cast<KyDictionaryRef>(list));
        // The state comes back owned by the caller, so it is released here.
        if (KyDictionaryRef state = nullptr; GetDataBrowserUserState(browser, &state) == noErr)
            KyRelease(state);
        DisposeControl(browser);
    }
    KyRelease(list);
}

std::vector<std::vector<UInt8>> Seeds()
{
    const ControlRef browser = MakeList();
    SetDataBrowserSortProperty(browser, 'size');
    // 150 lies within the 20 to 400 that MakeList allows.
    SetDataBrowserTableViewNamedColumnWidth(browser, 'kind', 150);
    KyDictionaryRef state = nullptr;
    GetDataBrowserUserState(browser, &state);
    DisposeControl(browser);
    const KyDataRef written = KyPropertyListCreateXMLData(nullptr, state);
    KyRelease(state);
    return { TakeDataBytes(written) };
}

}

PLEXA_FUZZ_TARGET(ListUserState, Run, Seeds);
