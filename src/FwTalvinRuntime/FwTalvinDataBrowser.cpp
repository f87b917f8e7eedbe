// The data browsers of a design file, in a list view with its columns or in a column view.

#include "FwTalvinRuntime/FwDataBrowserSettings.h"
#include "FwTalvinRuntime/FwTalvinClasses.h"
#include "FwTalvinRuntime/FwTalvinControl.h"
#include "FwTalvinRuntime/FwTalvinDecoding.h"

#include "Controls/Source/ViewClassSupport.h"

#include <Plexa/DataBrowser.h>

namespace {

constexpr SInt32 kNoHeaderHeight = -1;

class FwTalvinDBListViewColumn : public FwObject {
public:
    ~FwTalvinDBListViewColumn() override { KyRelease(fColumnDesc.titleString); }

    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwObject::initWithDecoder(inDecoder);
        auto& property = fColumnDesc.propertyDesc;
        auto& header = fColumnDesc.headerBtnDesc;
        property.propertyID = FwXDecoderDecodeOSType(inDecoder, KYSTR("propertyID"), property.propertyID);
        property.propertyType = FwXDecoderDecodeOSType(inDecoder, KYSTR("propertyType"), property.propertyType);
        DecodeIntInto(inDecoder, "propertyFlags", property.propertyFlags);
        DecodeIntInto(inDecoder, "sortOrder", header.sortOrder);
        DecodeIntInto(inDecoder, "minWidth", header.minimumWidth);
        DecodeIntInto(inDecoder, "maxWidth", header.maximumWidth);
        header.btnContentInfo.contentType = static_cast<ControlContentType>(FwXDecoderDecodeOSType(
            inDecoder, KYSTR("contentType"), static_cast<OSType>(header.btnContentInfo.contentType)));
        DecodeIntInto(inDecoder, "textAlignment", header.titleAlignment);
        DecodeIntInto(inDecoder, "titleOffset", header.titleOffset);
        const KyStringRef title = FwXDecoderDecodeString(inDecoder, KYSTR("titleString"), fColumnDesc.titleString);
        KyRelease(std::exchange(fColumnDesc.titleString, title));
    }

    const DataBrowserListViewColumnDescObsolete* getColumnDesc() const { return &fColumnDesc; }

private:
    DataBrowserListViewColumnDescObsolete fColumnDesc { { 0, 'text', 0x00060000 },
        { 0, 20, 100, { kControlNoContent, {} }, -1, 1, -1, -4, 0, 0, 0 },
        static_cast<KyStringRef>(KyRetain(KYSTR(""))) };
};

/// What the two view styles share; they differ in their defaults and in what the list view adds.
class FwTalvinDataBrowser : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeUnsignedInto(inDecoder, "hiliteStyle", fHiliteStyle);
        DecodeIntInto(inDecoder, "rowHeight", fRowHeight);
        DecodeIntInto(inDecoder, "columnWidth", fColumnWidth);
        DecodeBooleanInto(inDecoder, "variableWidthColumns", fVariableWidthColumns);
        DecodeBooleanInto(inDecoder, "variableHeightRows", fVariableHeightRows);
        fScrollBarInset = FwXDecoderDecodeRectangle(inDecoder, KYSTR("scrollBarInset"), fScrollBarInset);
        DecodeBooleanInto(inDecoder, "horzScrollBar", fHorzScrollBar);
        DecodeBooleanInto(inDecoder, "vertScrollBar", fVertScrollBar);
        DecodeUnsignedInto(inDecoder, "selectionFlags", fSelectionFlags);
        DecodeBooleanInto(inDecoder, "showFocusRing", fShowFocusRing);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef outControl = nullptr;
        if (CreateDataBrowserControl(inWindow, &getBounds(), ViewStyle(), &outControl) != noErr)
            return nullptr;
        if (!fShowFocusRing) {
            const Boolean theFalse = false;
            PX_VERIFY_AS(SetViewData(outControl, kControlDataBrowserIncludesFrameAndFocusTag, theFalse),
                "::SetControlData(outControl, kControlEntireControl, kControlDataBrowserIncludesFrameAndFocusTag, "
                "sizeof(Boolean), (char*)&theFalse) == 0 ");
        }
        FwDataBrowserSettings settings { fHiliteStyle, static_cast<SInt16>(fRowHeight), std::nullopt,
            fVariableWidthColumns, fVariableHeightRows, fScrollBarInset, fHorzScrollBar, fVertScrollBar,
            fSelectionFlags, std::nullopt, std::nullopt, {} };
        AddSettings(settings);
        FwConfigureDataBrowser(outControl, settings);
        return outControl;
    }

    // The base gives the view its font style again, and a browser whose font changes takes its row height from the
    // font: the file's own row height is set again after it.
    void postCreateControl(WindowRef inWindow, ControlRef inControl) override
    {
        FwTalvinControl::postCreateControl(inWindow, inControl);
        SetDataBrowserTableViewRowHeight(inControl, static_cast<UInt16>(fRowHeight));
    }

protected:
    virtual DataBrowserViewStyle ViewStyle() const = 0;
    virtual void AddSettings(FwDataBrowserSettings& ioSettings) const = 0;

    UInt32 fHiliteStyle = 0;
    SInt32 fRowHeight = 24;
    SInt32 fColumnWidth = 80;
    Boolean fVariableWidthColumns = true;
    Boolean fVariableHeightRows = false;
    Rect fScrollBarInset { 0, 0, 15, 15 };
    Boolean fHorzScrollBar = true;
    Boolean fVertScrollBar = true;
    UInt32 fSelectionFlags = 9;
    Boolean fShowFocusRing = true;
};

class FwTalvinDBListView : public FwTalvinDataBrowser {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinDataBrowser::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "listViewHeaderBtnHeight", fListViewHeaderBtnHeight);
        DecodeBooleanInto(inDecoder, "listViewUsePlainBackground", fListViewUsePlainBackground);
        fColumns = DecodeObject<FwArray>(inDecoder, KYSTR("listViewColumns"));
    }

    void DropReferences() override
    {
        FwTalvinDataBrowser::DropReferences();
        fColumns = nullptr;
    }

private:
    DataBrowserViewStyle ViewStyle() const override { return kDataBrowserListView; }

    void AddSettings(FwDataBrowserSettings& ioSettings) const override
    {
        ioSettings.columnWidth = static_cast<SInt16>(fColumnWidth);
        if (fListViewHeaderBtnHeight != kNoHeaderHeight)
            ioSettings.headerButtonHeight = static_cast<SInt16>(fListViewHeaderBtnHeight);
        ioSettings.usePlainBackground = fListViewUsePlainBackground;
        for (size_t i = 0; fColumns != nullptr && i < fColumns->objects.size(); ++i) {
            if (const auto* column = dynamic_cast<const FwTalvinDBListViewColumn*>(fColumns->objects[i].Get()))
                ioSettings.columns.push_back(column->getColumnDesc());
        }
    }

    SInt32 fListViewHeaderBtnHeight = kNoHeaderHeight;
    Boolean fListViewUsePlainBackground = true;
    Ref<FwArray> fColumns;
};

class FwTalvinDBColumnView : public FwTalvinDataBrowser {
public:
    FwTalvinDBColumnView()
    {
        fHiliteStyle = 1;
        fRowHeight = 22;
        fColumnWidth = 0;
        fVariableWidthColumns = false;
        fScrollBarInset = { 0, 0, 0, 15 };
        fVertScrollBar = false;
    }

private:
    DataBrowserViewStyle ViewStyle() const override { return kDataBrowserColumnView; }

    void AddSettings(FwDataBrowserSettings& ioSettings) const override
    {
        if (fColumnWidth != 0)
            ioSettings.columnWidth = static_cast<SInt16>(fColumnWidth);
    }
};

}

const FwMakeFunction makeFwTalvinDBListView = MakeFwObject<FwTalvinDBListView>;
const FwMakeFunction makeFwTalvinDBListViewColumn = MakeFwObject<FwTalvinDBListViewColumn>;
const FwMakeFunction makeFwTalvinDBColumnView = MakeFwObject<FwTalvinDBColumnView>;
