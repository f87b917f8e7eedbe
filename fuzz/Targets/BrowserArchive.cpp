// A data browser decoded from an archive: the browser's keys, its column entries and what they hold.

#include "FuzzTarget.h"

#include <Platform/KyString.h>
#include <Plexa/Controls.h>
#include <Plexa/DataBrowser.h>
#include <Plexa/PxArchive.h>
#include <Plexa/PxObject.h>

namespace {

const KyStringRef kBrowserKey = KYSTR("browser");

void Run(ByteSpan inInput)
{
    const KyDataRef data = KyDataCreate(nullptr, inInput.data(), static_cast<KyIndex>(inInput.size()));
    PxArchiveRef decoder = nullptr;
    if (PxArchiveCreateForDecoding(data, 0, &decoder) == noErr) {
        if (KyTypeRef browser = nullptr; PxArchiveCopyDecodedKyType(decoder, kBrowserKey, &browser) == noErr)
            KyRelease(browser);
        KyRelease(decoder);
    }
    KyRelease(data);
}

/// Two columns with every key that a column entry may hold.
void AddColumns(ControlRef inBrowser)
{
    const struct {
        DataBrowserPropertyID property;
        DataBrowserPropertyType type;
        DataBrowserPropertyFlags flags;
        const char* title;
    } columns[] = { { 'name', kDataBrowserTextType, kListViewSortableColumn, "Name" },
        { 'done', kDataBrowserCheckboxType, kListViewMovableColumn | kPropertyIsEditable, "Done" } };
    for (const auto& column : columns) {
        DataBrowserListViewColumnDesc desc {};
        desc.propertyDesc = { column.property, column.type, column.flags };
        desc.headerBtnDesc.minimumWidth = 30;
        desc.headerBtnDesc.maximumWidth = 400;
        desc.headerBtnDesc.titleOffset = 2;
        desc.headerBtnDesc.btnFontStyle.just = 1;
        desc.headerBtnDesc.initialOrder = 2;
        desc.headerBtnDesc.titleString = KyStringCreateWithCString(nullptr, column.title, kKyStringEncodingUTF8);
        AddDataBrowserListViewColumn(inBrowser, &desc, 0xFFFFFFFF);
        KyRelease(desc.headerBtnDesc.titleString);
    }
}

std::vector<UInt8> Encoded(DataBrowserViewStyle inStyle, bool inSettings, bool inColumns = false)
{
    constexpr Rect kBounds { 10, 10, 210, 310 };
    ControlRef browser = nullptr;
    CreateDataBrowserControl(FuzzWindow(), &kBounds, inStyle, &browser);
    if (inSettings) {
        SetDataBrowserTableViewRowHeight(browser, 30);
        SetDataBrowserTableViewColumnWidth(browser, 120);
        SetDataBrowserSelectionFlags(browser, kBrowserSelectOnlyOne);
        SetDataBrowserHasScrollBars(browser, false, true);
        SetDataBrowserListViewHeaderBtnHeight(browser, 24);
    }
    if (inColumns)
        AddColumns(browser);
    PxArchiveRef encoder = nullptr;
    PxArchiveCreateForEncoding(&encoder);
    if (browser != nullptr)
        PxArchiveEncodeKyType(encoder, kBrowserKey, browser);
    KyDataRef data = nullptr;
    PxArchiveCopyEncodedData(encoder, &data);
    KyRelease(encoder);
    if (browser != nullptr)
        DisposeControl(browser);
    return TakeDataBytes(data);
}

std::vector<std::vector<UInt8>> Seeds()
{
    return { Encoded(kDataBrowserListView, false), Encoded(kDataBrowserListView, true),
        Encoded(kDataBrowserColumnView, true), Encoded(kDataBrowserListView, true, true) };
}

}

PLEXA_FUZZ_TARGET(BrowserArchive, Run, Seeds);
