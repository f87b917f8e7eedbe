#include "DataBrowser/List/HeaderButton.h"

#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Table/IconObj.h"
#include "Support/Report.h"

#include <Platform/Icons.h>
#include <Platform/KyString.h>

#include <memory>

namespace {

constexpr UInt32 kOwnState = 1;
constexpr SInt16 kSmallSystemFont = -2;

/// The description's title font, with the view's system font made the small one. The swap follows the parse, which
/// gives a record without a font flag the view's font.
FontCache::FontStyle TitleFont(const DataBrowserListViewHeaderDesc& inDesc)
{
    FontCache::FontStyle font(&inDesc.btnFontStyle);
    if (font.Font() == kDefaultControlFont) {
        font.Font(kSmallSystemFont);
        font.ReparseFont();
    }
    return font;
}

/// An empty rectangle stands for the column's own bounds in the header at the current scroll position.
Rect ButtonRect(const TListView& inList, const Rect& inRect, UInt32 inColumn)
{
    if (!EmptyRect(&inRect) || inColumn >= inList.GetNumColumns())
        return inRect;
    return inList.ColBounds(inColumn, inList.Bounds(kListViewHeaderAndCornerPart), inList.GetScrollPosition());
}

} // namespace

BrowserObj* HeaderButton::Content(
    DataBrowserPropertyType inPropertyType, bool inPreferTextOnly, const DataBrowserListViewHeaderDesc& inDesc)
{
    const KyStringRef title =
        inDesc.titleString != nullptr && KyStringGetLength(inDesc.titleString) > 0 ? inDesc.titleString : nullptr;
    const ControlButtonContentInfo& info = inDesc.btnContentInfo;
    const IconRef icon =
        info.contentType == kControlContentIconRef && IsValidIconRef(info.u.iconRef) ? info.u.iconRef : nullptr;
    const DwImageRef image = info.contentType == kControlContentDwImageRef ? info.u.imageRef : nullptr;
    const bool hasIcon = icon != nullptr || image != nullptr;
    if (title == nullptr && !hasIcon)
        return nullptr;
    // Each content is held until it is whole, so that memory that runs out while it is filled leaks none.
    if (title == nullptr) {
        auto content = std::make_unique<IconObj>();
        content->IconData()._IconRef(icon);
        content->IconData()._DwImageRef(image);
        return content.release();
    }
    if (hasIcon || (inPropertyType == kDataBrowserIconAndTextType && !inPreferTextOnly)) {
        auto content = std::make_unique<IconAndTextObj>(0);
        content->Font() = TitleFont(inDesc);
        content->Text().OriginalString(title);
        BrowserIconAndTextData& data = content->IconAndTextData();
        // The new record holds no string, so the -50 of giving back none says nothing here.
        data._KyStringRef(title);
        data._IconRef(icon);
        data._DwImageRef(image);
        return content.release();
    }
    auto content = std::make_unique<TextObj>(0);
    content->Font() = TitleFont(inDesc);
    content->OriginalString(title);
    return content.release();
}

HeaderButton::HeaderButton(
    TListView& inList, const Rect& inRect, UInt32 inColumn, const ExtraUncachedLayoutInfo& inExtraInfo)
    : ButtonObj(ButtonRect(inList, inRect, inColumn), kNoAlignment, inExtraInfo, kThemeListHeaderButton)
    , list(&inList)
    , column(inColumn)
{
    PX_CHECK(inList.HeaderBtnHeight() != 0);
    data._ThemeButtonDrawInfo() = inList.HeaderButtonInfo(inColumn);
    storedState = inColumn < inList.GetNumColumns() ? data._ThemeButtonDrawInfo().state : kThemeStateActive;
}

void HeaderButton::Draw(UInt32 inState, const TDeviceRenderer::Context& inContext)
{
    if (inState == kOwnState)
        inState = list->Browser().Active() ? storedState : kThemeStateInactive;
    data._ThemeButtonDrawInfo().state = inState;
    context = &inContext;
    ButtonObj::Draw(inState, inContext);
    context = nullptr;
}

void HeaderButton::LabelProc(
    const Rect*, const PxThemeButtonDrawInfo* inInfo, HiliteMode, bool, const TDeviceRenderer::Context& inContext)
{
    PX_CHECK(context != nullptr);
    if (column < list->GetNumColumns())
        list->DrawHeaderContent(column, buttonRect, inInfo->state, inContext);
}

void HeaderButton::NewState(UInt32 inState)
{
    ButtonObj::NewState(inState);
    storedState = static_cast<ThemeDrawState>(inState);
    if (column >= list->GetNumColumns())
        return;
    const TableDataLock lock(list->ListData());
    list->ColumnHeader(column).state = storedState;
}
