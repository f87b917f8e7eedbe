// What a cell shows and the actions on one cell that accessibility clients take: its text and title, a slider's
// thumb and the range of a slider, progress or relevance bar, pressing a check box or a popup, and setting a slider.
#include "DataBrowser/Table/TableCell.h"

#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/Table/ButtonObj.h"
#include "DataBrowser/Table/DateTimeObj.h"
#include "DataBrowser/Table/IconObj.h"
#include "DataBrowser/Table/TrackObj.h"
#include "Support/Report.h"

#include <Platform/KyString.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/MenuItems.h>

namespace {

enum : UInt32 {
    kAXPressActionID = 1,
    kAXIncrementActionID = 2,
    kAXDecrementActionID = 3,
};

constexpr DataBrowserPropertyFlags kCheckboxHasMixedState = 0x100;
constexpr UInt16 kTwoStates = 2;
constexpr UInt16 kThreeStates = 3;

} // namespace

TrackObj* TTableCell::SliderOf(const Content& inContent) const
{
    auto* track = inContent.As<TrackObj>();
    if (track != nullptr)
        track->Info().trackInfo.slider.thumbDir = OptionByte();
    return track;
}

void TTableCell::GetIndicatorBounds(Rect* outBounds) const
{
    PX_REQUIRE(outBounds != nullptr, nullptr);
    if (DataType() != kDataBrowserSliderType) {
        PX_CHECK_MESSAGE(false, "false", "GetIndicatorBounds not yet supported for the cell type");
        return;
    }
    const Content content(*this, State());
    TrackObj* track = SliderOf(content);
    if (track == nullptr)
        return;
    const TRegion thumb;
    GetThemeTrackThumbRgn(&track->Info(), thumb);
    GetRegionBounds(thumb, outBounds);
}

void TTableCell::GetValueMinMax(SInt32* outValue, SInt32* outMin, SInt32* outMax) const
{
    const DataBrowserPropertyType type = DataType();
    switch (type) {
    case kDataBrowserCheckboxType: {
        const Content content(*this, State());
        if (auto* box = content.As<CheckboxButton>(); box != nullptr && outValue != nullptr)
            *outValue = box->DrawInfoData()._ThemeButtonDrawInfo().value;
        PX_CHECK_MESSAGE(outMin == nullptr, "outMin == NULL", "get cell minimum not supported for checkboxes");
        PX_CHECK_MESSAGE(outMax == nullptr, "outMax == NULL", "get cell maximum not supported for checkboxes");
        return;
    }
    case kDataBrowserSliderType:
    case kDataBrowserProgressBarType:
    case kDataBrowserRelevanceRankType: {
        const Content content(*this, State());
        TrackObj* track = type == kDataBrowserSliderType ? SliderOf(content) : content.As<TrackObj>();
        if (track == nullptr)
            return;
        const ThemeTrackDrawInfo& info = track->Info();
        if (outValue != nullptr)
            *outValue = info.value;
        if (outMin != nullptr)
            *outMin = info.min;
        if (outMax != nullptr)
            *outMax = info.max;
        return;
    }
    default: PX_CHECK_MESSAGE(false, "false", "GetValueMinMax not yet supported for cell type"); return;
    }
}

KyStringRef TTableCell::ShownText(const Content& inContent) const
{
    if (inContent.Get() == nullptr)
        return nullptr;
    switch (DataType()) {
    case kDataBrowserTextType:
    case kDataBrowserDateTimeType: return inContent.As<TextObj>()->OriginalString();
    case kDataBrowserIconAndTextType: return inContent.As<IconAndTextObj>()->Text().OriginalString();
    default: return nullptr;
    }
}

KyStringRef TTableCell::GetText() const
{
    const DataBrowserPropertyType type = DataType();
    if (type != kDataBrowserTextType && type != kDataBrowserDateTimeType && type != kDataBrowserIconAndTextType)
        return nullptr;
    const Content content(*this, State());
    return ShownText(content);
}

KyStringRef TTableCell::CopyTitle() const
{
    switch (DataType()) {
    case kDataBrowserTextType:
    case kDataBrowserDateTimeType:
    case kDataBrowserIconAndTextType: {
        const Content content(*this, State());
        KyStringRef text = ShownText(content);
        return text != nullptr ? KyStringCreateCopy(nullptr, text) : nullptr;
    }
    case kDataBrowserPopupMenuType: {
        const Content content(*this, State());
        auto* popup = content.As<PopupMenuButton>();
        if (popup == nullptr || popup->MenuData()._MenuRef() == nullptr)
            return nullptr;
        KyStringRef title = nullptr;
        if (CopyMenuItemTextAsKyString(popup->MenuData()._MenuRef(), popup->MenuData()._MenuItemIndex(), &title)
            != noErr)
            return nullptr;
        return title;
    }
    default: PX_CHECK_MESSAGE(false, "false", "CopyTitle not yet supported for the cell type"); return nullptr;
    }
}

void TTableCell::KeepCachedContent() const
{
    const Content cached(*this, State(), false);
}

void TTableCell::AdjustValue(UInt32 inAccessibilityActionID) const
{
    if (!enabled)
        return KeepCachedContent();
    switch (DataType()) {
    case kDataBrowserCheckboxType: {
        PX_CHECK_AS(inAccessibilityActionID == kAXPressActionID, "accessibilityActionID == kAXPressActionID");
        const Content content(*this, State());
        auto* box = content.As<CheckboxButton>();
        if (box == nullptr)
            return;
        ThemeButtonValue& value = box->DrawInfoData()._ThemeButtonDrawInfo().value;
        const ThemeButtonValue old = value;
        const UInt16 count = (PropertyFlags() & kCheckboxHasMixedState) != 0 ? kThreeStates : kTwoStates;
        value = static_cast<ThemeButtonValue>((old + 1) % count);
        OfferOrRestore(*box, value, old);
        return;
    }
    case kDataBrowserSliderType: {
        const bool increment = inAccessibilityActionID == kAXIncrementActionID;
        PX_CHECK_AS(increment || inAccessibilityActionID == kAXDecrementActionID,
            "accessibilityActionID == kAXIncrementActionID || accessibilityActionID == kAXDecrementActionID");
        const Content content(*this, State());
        TrackObj* track = SliderOf(content);
        if (track == nullptr)
            return;
        ThemeTrackDrawInfo& info = track->Info();
        const SInt32 old = info.value;
        SInt32 value = old;
        if (increment) {
            if (old == info.max)
                return;
            value = old + 1;
        } else if (inAccessibilityActionID == kAXDecrementActionID) {
            if (old == info.min)
                return;
            value = old - 1;
        }
        info.value = value;
        OfferOrRestore(*track, info.value, old);
        return;
    }
    default: PX_CHECK_MESSAGE(false, "false", "AdjustValue not yet supported for the cell type"); return;
    }
}

void TTableCell::SetValue(SInt32 inValue) const
{
    if (!enabled)
        return KeepCachedContent();
    if (DataType() != kDataBrowserSliderType) {
        PX_CHECK_MESSAGE(false, "false", "SetValue not yet supported for the cell type");
        return;
    }
    const Content content(*this, State());
    TrackObj* track = SliderOf(content);
    if (track == nullptr)
        return;
    ThemeTrackDrawInfo& info = track->Info();
    const SInt32 old = info.value;
    info.value = inValue;
    OfferOrRestore(*track, info.value, old);
}

void TTableCell::Press() const
{
    if (!enabled)
        return KeepCachedContent();
    if (DataType() != kDataBrowserPopupMenuType) {
        PX_CHECK_MESSAGE(false, "false", "Press not yet supported for the cell type");
        return;
    }
    const Content content(*this, kThemeStateActive);
    auto* popup = content.As<PopupMenuButton>();
    if (popup == nullptr || popup->MenuData()._MenuRef() == nullptr)
        return;
    const MenuItemIndex old = popup->MenuData()._MenuItemIndex();
    const Rect contentRect = ContentRect();
    const Point center { static_cast<SInt16>(contentRect.top + (contentRect.bottom - contentRect.top) / 2),
        static_cast<SInt16>(contentRect.left + (contentRect.right - contentRect.left) / 2) };
    if (!popup->Track(center, table->Browser().GetControlRef()))
        return;
    if (SetClientData(*popup) == noErr) {
        popup->MarkCachedDataInvalid();
        table->RefreshCell(coordinates);
    } else {
        popup->MenuData()._MenuItemIndex(old);
    }
}
