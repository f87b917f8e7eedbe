// A data browser written into an archive and read back keeps what a client set through its calls.

#include "Support/Archives.h"
#include "Support/KyValues.h"

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

namespace {

constexpr Rect kContent { 100, 100, 400, 500 };
constexpr Rect kBrowserBounds { 10, 10, 210, 310 };

class BrowserArchiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute,
                      &kContent, &fWindow),
            noErr);
        ASSERT_EQ(CreateDataBrowserControl(fWindow, &kBrowserBounds, kDataBrowserListView, &fBrowser), noErr);
    }

    void TearDown() override { DisposeWindow(fWindow); }

    ControlRef RoundTrip()
    {
        fCopy = ArchiveRoundTrip(fBrowser, KYSTR("browser"));
        return reinterpret_cast<ControlRef>(const_cast<void*>(fCopy.Get()));
    }

    WindowRef fWindow = nullptr;
    ControlRef fBrowser = nullptr;
    Ref<KyTypeRef> fCopy;
};

TEST_F(BrowserArchiveTest, TheSettingsComeBack)
{
    ASSERT_EQ(SetDataBrowserTableViewRowHeight(fBrowser, 22), noErr);
    ASSERT_EQ(SetDataBrowserSelectionFlags(fBrowser, kBrowserSelectOnlyOne), noErr);
    ASSERT_EQ(SetDataBrowserHasScrollBars(fBrowser, false, true), noErr);

    const ControlRef copy = RoundTrip();
    ASSERT_NE(copy, nullptr);
    DataBrowserViewStyle style = 0;
    EXPECT_EQ(GetDataBrowserViewStyle(copy, &style), noErr);
    EXPECT_EQ(style, static_cast<DataBrowserViewStyle>(kDataBrowserListView));
    UInt16 height = 0;
    EXPECT_EQ(GetDataBrowserTableViewRowHeight(copy, &height), noErr);
    EXPECT_EQ(height, 22);
    DataBrowserSelectionFlags flags = 0;
    EXPECT_EQ(GetDataBrowserSelectionFlags(copy, &flags), noErr);
    EXPECT_EQ(flags, static_cast<DataBrowserSelectionFlags>(kBrowserSelectOnlyOne));
    Boolean horizontal = true;
    Boolean vertical = false;
    EXPECT_EQ(GetDataBrowserHasScrollBars(copy, &horizontal, &vertical), noErr);
    EXPECT_FALSE(horizontal);
    EXPECT_TRUE(vertical);

    UInt32 columns = 7;
    EXPECT_EQ(GetDataBrowserTableViewColumnCount(copy, &columns), noErr);
    EXPECT_EQ(columns, 0u);
}

}
