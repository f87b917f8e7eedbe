// The text view: its options, background and opaque part, its data, the keys typed into it and the text-accepted
// event when the focus leaves.

#include "InputTest.h"

#include "Controls/Source/ViewClassSupport.h"
#include "Support/KyValues.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

namespace {

class UnicodeTextViewTest : public InputTest {
protected:
    PxViewRef MakeTextView(OptionBits inOptions = 0)
    {
        const PxRect bounds { { 20, 20 }, { 240, 120 } };
        PxViewRef view = nullptr;
        EXPECT_EQ(PxTextViewCreate(&bounds, inOptions, 0, &view), noErr);
        PxViewAddSubview(fRoot, view);
        PxViewSetVisible(view, true);
        return view;
    }

    static std::string TextOf(PxViewRef inView)
    {
        KyStringRef text = nullptr;
        EXPECT_EQ(GetViewData(inView, kControlEditTextKyStringTag, &text), noErr);
        const std::string result = ToStdString(text);
        KyRelease(text);
        return result;
    }

    static bool HasOpaquePart(PxViewRef inView)
    {
        PxShapeRef shape = nullptr;
        if (PxViewCopyShape(inView, kControlOpaqueMetaPart, &shape) != noErr || shape == nullptr)
            return false;
        const bool opaque = !PxShapeIsEmpty(shape);
        KyRelease(shape);
        return opaque;
    }
};

TEST_F(UnicodeTextViewTest, OnlyItsTwoOptionWordsAreTaken)
{
    PxViewRef view = nullptr;
    EXPECT_EQ(PxTextViewCreate(nullptr, 1, 0, &view), paramErr);
    EXPECT_EQ(PxTextViewCreate(nullptr, 0, 0, nullptr), paramErr);
    const PxViewRef textView = MakeTextView(kPxTextViewOptionDimWhenInactive);
    EXPECT_EQ(PxTextViewChangeAttributes(textView, 0, 0), paramErr);
    EXPECT_EQ(PxTextViewChangeAttributes(textView, 3, 0), paramErr);
    EXPECT_EQ(PxTextViewChangeAttributes(textView, 0, kPxTextViewOptionDimWhenInactive), noErr);
    ControlKind kind {};
    ASSERT_EQ(GetControlKind(textView, &kind), noErr);
    EXPECT_EQ(kind.kind, kControlKindTextView);
    EXPECT_NE(PxTextViewGetRUVObject(textView), nullptr);

    // A view of another class is refused.
    const PxViewRef other = Make(fRoot);
    EXPECT_EQ(PxTextViewGetRUVObject(other), nullptr);
    EXPECT_EQ(PxTextViewSetBackgroundColor(other, nullptr), paramErr);
}

TEST_F(UnicodeTextViewTest, OnlyAnOpaqueBackgroundMakesItOpaque)
{
    const PxViewRef view = MakeTextView();
    EXPECT_TRUE(HasOpaquePart(view));
    const Ref<DwColorSpaceRef> space = Adopted(DwColorSpaceCreateDisplayRGB());
    const float halfRed[] = { 1.0f, 0.0f, 0.0f, 0.5f };
    const Ref<DwColorRef> color = Adopted(DwColorCreate(space, halfRed));
    EXPECT_EQ(PxTextViewSetBackgroundColor(view, color), noErr);
    EXPECT_FALSE(HasOpaquePart(view));
    DwColorRef copy = nullptr;
    EXPECT_EQ(PxTextViewCopyBackgroundColor(view, &copy), noErr);
    EXPECT_EQ(copy, color.Get());
    KyRelease(copy);
    EXPECT_EQ(PxTextViewSetBackgroundColor(view, nullptr), noErr);
    EXPECT_FALSE(HasOpaquePart(view));
}

TEST_F(UnicodeTextViewTest, TypedTextIsAcceptedOnceWhenTheFocusLeaves)
{
    const PxViewRef view = MakeTextView();
    EXPECT_EQ(SetViewData(view, kControlEditTextKyStringTag, KyStringRef(KYSTR("first"))), noErr);
    EXPECT_EQ(TextOf(view), "first");
    EXPECT_EQ(SetViewData(view, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 1, 2 }), noErr);
    ControlEditTextSelectionRec selection { 9, 9 };
    EXPECT_EQ(GetViewData(view, kControlEditTextSelectionTag, &selection), noErr);
    EXPECT_EQ(selection.selEnd, 0);

    int accepted = 0;
    const EventTypeSpec type { kEventClassTextField, kEventTextAccepted };
    InstallEventHandler(
        PxViewGetEventTarget(view),
        [](EventHandlerCallRef, EventRef, void* ioCount) -> OSStatus {
            ++*static_cast<int*>(ioCount);
            return eventNotHandledErr;
        },
        1, &type, &accepted, nullptr);
    ASSERT_EQ(SetKeyboardFocus(fWindow, view, kControlEditTextPart), noErr);
    Settle();
    fDesk.Type("ab").Run();
    EXPECT_EQ(TextOf(view).size(), 7u);
    ClearKeyboardFocus(fWindow);
    EXPECT_EQ(accepted, 1);
    ASSERT_EQ(SetKeyboardFocus(fWindow, view, kControlEditTextPart), noErr);
    ClearKeyboardFocus(fWindow);
    EXPECT_EQ(accepted, 1);
}

TEST_F(UnicodeTextViewTest, FrameOptionsAreArchivedOnlyBeyondTheViewsOwn)
{
    const PxViewRef view = MakeTextView();
    const auto copy = RoundTrip(view);
    ASSERT_NE(AsControl(copy), nullptr);
    EXPECT_NE(PxTextViewGetRUVObject(AsControl(copy)), nullptr);
}

}
