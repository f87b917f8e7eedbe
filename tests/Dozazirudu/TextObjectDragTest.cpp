// Drags over and onto a text object in a window: text dropped at the caret goes on the undo list as one change, a
// read-only object refuses every item, and the text scrolls only while the mouse stays in the band just outside it.

#include "Dozazirudu/Document/Document.h"

#include <gtest/gtest.h>

#include <Platform/SketchaPorts.h>
#include <Plexa/Drag.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

#include <string>

namespace {

struct DragFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &kBounds, &fWindow), noErr);
        ASSERT_EQ(RUVNewObject(nullptr, fWindow, nullptr, 0, 0, 0, 0, &fObject, nullptr, nullptr), noErr);
        RUVFocus(fObject, true);
        const std::u16string_view text = u"one two";
        ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
        RUVClearUndo(fObject);
        ASSERT_EQ(NewDrag(&fDrag), noErr);
        const std::u16string_view dropped = u"new ";
        ASSERT_EQ(AddDragItemFlavor(fDrag, 1, 'utxt', dropped.data(), dropped.size() * sizeof(char16_t), 0), noErr);
    }
    void TearDown() override
    {
        DisposeDrag(fDrag);
        RUVDeleteObject(fObject);
        DisposeWindow(fWindow);
    }
    std::u16string Text()
    {
        Handle data = nullptr;
        EXPECT_EQ(RUVGetData(fObject, 0, kRUVEndOffset, &data), noErr);
        std::u16string text(reinterpret_cast<const char16_t*>(*data), GetHandleSize(data) / sizeof(char16_t));
        DisposeHandle(data);
        return text;
    }
    /// The drag's mouse at a point of the object's view, given in its window's local coordinates.
    void MouseAt(Point inLocal)
    {
        Rect content {};
        GetWindowBounds(fWindow, kWindowContentRgn, &content);
        SetDragMouse(fDrag,
            Point { static_cast<SInt16>(content.top + inLocal.v), static_cast<SInt16>(content.left + inLocal.h) });
    }
    /// The drag manager tracks with the window's port current.
    OSErr Track(DragTrackingMessage inMessage)
    {
        SetPort(GetWindowPort(fWindow));
        return RUVDragTracker(fObject, 0, inMessage, fWindow, fDrag, false);
    }

    static constexpr Rect kBounds { 100, 100, 300, 400 };
    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
    DragRef fDrag = nullptr;
};

}

TEST_F(DragFixture, TextDroppedAtTheStartIsOneChangeThatUndoes)
{
    MouseAt(Point { 5, 1 });
    EXPECT_EQ(Track(kDragTrackingEnterWindow), noErr);
    EXPECT_EQ(Track(kDragTrackingInWindow), noErr);
    EXPECT_EQ(fObject->GetDragObject()->GetDropOffset().offset, 0);
    EXPECT_EQ(RUVDragReceiver(fObject, 0, fWindow, fDrag, false), noErr);
    EXPECT_EQ(Text(), u"new one two");
    ASSERT_TRUE(RUVCanUndo(fObject, nullptr));
    RUVUndo(fObject);
    EXPECT_EQ(Text(), u"one two");
}

TEST_F(DragFixture, AReadOnlyObjectRefusesTheDrag)
{
    const RUVControlTag tag = kRUVIOPrivilegesTag;
    RUVControlData data {};
    data.uValue = kRUVReadOnly;
    ASSERT_EQ(RUVSetRUVObjectControls(fObject, false, 1, &tag, &data), noErr);
    EXPECT_EQ(fObject->GetDragObject()->CanAcceptDragItem(fDrag, 1), dragNotAcceptedErr);
    EXPECT_EQ(Track(kDragTrackingEnterWindow), paramErr);
    EXPECT_EQ(fObject->DragReceive(fDrag, false), dragNotAcceptedErr);
}

TEST_F(DragFixture, TheTextScrollsOnlyWhileTheMouseStaysInTheBandOutsideIt)
{
    Rect view {};
    fObject->fDozazirudu->GetViewRect(&view);
    MouseAt(Point { static_cast<SInt16>(view.bottom + 10), 20 });
    fObject->CheckDragScroll(fDrag);
    EXPECT_GE(fObject->fDragTicks, 0);
    MouseAt(Point { static_cast<SInt16>(view.bottom + 16), 20 });
    fObject->CheckDragScroll(fDrag);
    EXPECT_EQ(fObject->fDragTicks, -1);
    MouseAt(Point { 5, 20 });
    fObject->CheckDragScroll(fDrag);
    EXPECT_EQ(fObject->fDragTicks, -1);
    // Leaving the window forgets the band.
    fObject->fDragTicks = 5;
    EXPECT_EQ(Track(kDragTrackingLeaveWindow), noErr);
    EXPECT_EQ(fObject->fDragTicks, -1);
}
