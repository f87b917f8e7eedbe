// Views written to an archive and read back, and views describing themselves.
#include "ViewTest.h"

namespace {

TEST_F(ViewTest, StateLayoutAndPersistentPropertiesSurviveAnArchive)
{
    const PxViewRef view = Make(nullptr, Box(10, 20, 100, 50));
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(view), false);
    PxViewSetMaximum(view, 70000);
    PxViewSetValue(view, 40000);
    PxViewSetEnabled(view, false);
    PxViewSetID(view, { 'abcd', 7 });
    SetControlTitleWithKyString(view, KYSTR("Name"));
    SetControlProperty(view, 'test', 'keep', 4, "kept");
    SetControlProperty(view, 'test', 'drop', 4, "lost");
    ChangeControlPropertyAttributes(view, 'test', 'keep', kControlPropertyPersistent, 0);
    PxLayoutInfo layout {};
    layout.position.x = { nullptr, kPxLayoutPositionCenter, 2.5 };
    PxViewSetLayoutInfo(view, &layout);
    PxViewSuspendLayout(view);

    const Ref<KyTypeRef> decoded = RoundTrip(view);
    ASSERT_NE(decoded.Get(), nullptr);
    const PxViewRef copy = AsControl(decoded);

    EXPECT_EQ(FrameOf(copy), Box(10, 20, 100, 50));
    EXPECT_EQ(PxViewGetValue(copy), 40000);
    EXPECT_FALSE(IsControlEnabled(copy));
    EXPECT_TRUE(KyEqual(Adopted(PxViewCopyText(copy)), KYSTR("Name")));
    char bytes[5] {};
    OptionBits attributes = 0;
    EXPECT_EQ(GetControlProperty(copy, 'test', 'drop', 4, nullptr, bytes), controlPropertyNotFoundErr);
    GetControlProperty(copy, 'test', 'keep', 4, nullptr, bytes);
    GetControlPropertyAttributes(copy, 'test', 'keep', &attributes);
    EXPECT_STREQ(bytes, "kept");
    EXPECT_EQ(attributes, kControlPropertyPersistent);

    layout = {};
    PxViewGetLayoutInfo(copy, &layout);
    EXPECT_EQ(layout.position.x.kind, kPxLayoutPositionCenter);
    EXPECT_EQ(layout.position.x.offset, 2.5);
    EXPECT_FALSE(PxViewIsLayoutActive(copy));
}

TEST_F(WindowedViewTest, TheDumpDescribesEachViewOnALine)
{
    const PxViewRef view = Make(fRoot, Box(10, 20, 100, 50));
    PxViewSetID(view, { 'abcd', 16777217 });
    PxViewSetEnabled(view, false);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DebugPrintControlHierarchy(fWindow), noErr);
    DebugPrintControl(view);
    const std::string text = testing::internal::GetCapturedStdout();
    for (const char* piece : { "Window found. Dumping views...\n",
             "<orvl/base> ( \"\" ), ID 'abcd'/16777217, tlbr (20,10,70,110), Embedder, Vis, ", ", Dis, Comp",
             "Allows Subviews\n", ": 20 10 70 110\n" })
        EXPECT_NE(text.find(piece), std::string::npos) << piece << " in\n" << text;
}

TEST_F(WindowedViewTest, TheDrawingTestRedrawsTheViews)
{
    Note(Make(fRoot), kEventControlDraw, "draw");
    const PxPerfInfo info { 3, 50 };
    PxPerfResults results {};
    EXPECT_EQ(PxPerfTestDrawWindow(fWindow, &info, nullptr), paramErr);
    EXPECT_EQ(PxPerfTestDrawWindow(fWindow, &info, &results), noErr);
    EXPECT_GE(TakeLog().size(), 103u);
}

}
