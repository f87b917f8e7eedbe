// One header button of a list, made for one draw or one press: the theme's list header button with its column's
// content, drawn in the state that the column keeps.
#pragma once

#include "DataBrowser/List/ListView.h"
#include "DataBrowser/Table/ButtonObj.h"

class HeaderButton : public ButtonObj {
public:
    /// A column equal to the column count is the filler past the last column.
    HeaderButton(TListView& inList, const Rect& inRect, UInt32 inColumn, const ExtraUncachedLayoutInfo& inExtraInfo);

    /// State 1 stands for the column's own state while the control is active, and inactive otherwise.
    void Draw(UInt32 inState, const TDeviceRenderer::Context& inContext) override;
    void LabelProc(const Rect* inBounds, const PxThemeButtonDrawInfo* inInfo, HiliteMode inHiliteMode,
        bool inDrawHilite, const TDeviceRenderer::Context& inContext) override;
    /// Keeps the state for the column, so that the button draws in it until it changes.
    void NewState(UInt32 inState) override;

    /// The content that shows a description's title and icon in a column of the type; null for neither. The caller
    /// owns it.
    static BrowserObj* Content(
        DataBrowserPropertyType inPropertyType, bool inPreferTextOnly, const DataBrowserListViewHeaderDesc& inDesc);

private:
    NonOwningSharedPtr<TListView> list;
    const UInt32 column;
    ThemeDrawState storedState = kThemeStateActive;
    const TDeviceRenderer::Context* context = nullptr;
};
