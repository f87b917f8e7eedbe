#include "DataBrowser/List/HeaderButton.h"

#include "DataBrowser/Browser/Browser.h"
#include "Support/Report.h"

namespace {

constexpr UInt32 kOwnState = 1;

} // namespace

HeaderButton::HeaderButton(
    TListView& inList, const Rect& inRect, UInt32 inColumn, const ExtraUncachedLayoutInfo& inExtraInfo)
    : ButtonObj(inRect, kNoAlignment, inExtraInfo, kThemeListHeaderButton)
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
