// Drags: references, tracking from the press to the drop or a cancel, and the handlers that hear of them.

#include "Drag/CurrentDrag.h"
#include "Drag/DragFixture.h"
#include "Drag/DragInfo.h"
#include "Support/Bitmap.h"
#include "Support/FreshProcess.h"
#include "Support/ScaleFactor.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSWindows.h>
#include <Platform/Vantor.h>

#include <string>

namespace {

// Drives scripted drags and checks their result codes and what the registered handlers heard;
// other tests set values on a drag and read them back. Track presses at a point and plays the
// script during the drag, RecordTracking and RecordReceive append their calls to sCalls, and
// MessagesFor turns that list into a string to compare. The handlers are plain function pointers
// without a fixture to reach, so the list and the answer to a drop are static and outlive a test,
// and the destructor has to reset them. The constant given at installation tells apart
// registrations of the same procedure.
class DragObjectTest : public DragFixture {
protected:
    struct Call {
        DragTrackingMessage message;
        WindowRef window;
        void* refCon;
    };

    // The drag itself is not recorded, so the calls of several drags in one test land in the same
    // list unless it is cleared between them.
    static OSErr RecordTracking(DragTrackingMessage inMessage, WindowRef inWindow, void* inRefCon, DragRef)
    {
        sCalls.push_back({ inMessage, inWindow, inRefCon });
        return noErr;
    }

    // The call is recorded before the answer is chosen, so a refused drop still shows as an 'R'.
    static OSErr RecordReceive(WindowRef inWindow, void* inRefCon, DragRef)
    {
        sCalls.push_back({ kReceived, inWindow, inRefCon });
        return sAccept ? noErr : dragNotAcceptedErr;
    }

    ~DragObjectTest() override
    {
        // Results are ignored because a test installs only some of these. A test that registers a
        // handler for another window, or with the constant as part of its identity, has to remove
        // it itself.
        RemoveTrackingHandler(RecordTracking, fLeft);
        RemoveTrackingHandler(RecordTracking, fRight);
        RemoveTrackingHandler(RecordTracking, nullptr);
        RemoveReceiveHandler(RecordReceive, fRight);
        sCalls.clear();
        sAccept = true;
    }

    /// The messages that one window's handlers got, in order, as digits; 'R' for the drop.
    static std::string MessagesFor(WindowRef inWindow, void* inRefCon)
    {
        std::string messages;
        for (const Call& call : sCalls) {
            // A null window matches calls for every window, which leaves the constant alone to
            // select the registration.
            if (call.refCon == inRefCon && (call.window == inWindow || inWindow == nullptr))
                messages += call.message == kReceived ? 'R' : char('0' + call.message);
        }
        return messages;
    }

    // Kept outside the digits that MessagesFor prints: without its special case, '0' + -1 would
    // come out as '/'.
    static constexpr DragTrackingMessage kReceived = -1;
    static inline std::vector<Call> sCalls;
    static inline bool sAccept = true;
    // Only the addresses of these matter; their values are not read.
    static inline int kLeftRefCon, kRightRefCon, kAllRefCon;
};

TEST_F(DragObjectTest, ReferencesThatNoDragHasAreRefused)
{
    EXPECT_EQ(NewDrag(nullptr), paramErr);
    const EventRecord press { mouseDown, 0, 0, kInLeft, 0 };
    // No NewDrag returned this value, so the calls below have to recognise a reference before they
    // read through it.
    const auto never = reinterpret_cast<DragRef>(uintptr_t(0x5550));
    EXPECT_EQ(TrackDrag(never, &press, nullptr), badDragRefErr);
    EXPECT_EQ(DisposeDrag(never), badDragRefErr);
    EXPECT_EQ(SetDragSendProc(
                  never, [](FlavorType, void*, DragItemRef, DragRef) -> OSErr { return noErr; }, nullptr),
        badDragRefErr);
    const PxPoint origin {};
    EXPECT_EQ(SetDragImageWithDwImage(never, nullptr, &origin, 0), badDragRefErr);

    DragRef disposed = nullptr;
    ASSERT_EQ(NewDrag(&disposed), noErr);
    // With a live drag the missing event is what gets refused, and the refusal leaves the drag in
    // place, as the successful disposal after it shows.
    EXPECT_EQ(TrackDrag(disposed, nullptr, nullptr), paramErr);
    EXPECT_EQ(DisposeDrag(disposed), noErr);
    EXPECT_EQ(DisposeDrag(disposed), badDragRefErr);
    EXPECT_EQ(TrackDrag(disposed, &press, nullptr), badDragRefErr);
}

TEST_F(DragObjectTest, ModifierMapsAreInverses)
{
    constexpr EventModifiers kBits[] = { btnState, cmdKey, shiftKey, alphaLock, optionKey, controlKey };
    // Six bits give 2^6 = 64 combinations; combination 5, for example, sets bits 0 and 2, which
    // are btnState and shiftKey. Another entry in kBits needs twice the range.
    for (UInt32 combination = 0; combination < 64; ++combination) {
        EventModifiers modifiers = 0;
        for (size_t bit = 0; bit < std::size(kBits); ++bit)
            modifiers |= (combination & (1u << bit)) != 0 ? kBits[bit] : 0;
        EXPECT_EQ(VantorModifiersToKivModifiers(KivModifiersToVantorModifiers(modifiers)), modifiers);
    }
    EXPECT_EQ(KivModifiersToVantorModifiers(cmdKey | shiftKey), kVantorCommandKey | kVantorShiftKey);
    // The maps are inverses only over the bits listed above: the right shift key has no
    // counterpart and is dropped, so it could not come back.
    EXPECT_EQ(KivModifiersToVantorModifiers(rightShiftKey), 0u);
}

TEST_F(DragObjectTest, HandlersHearTheDragEnterMoveLeaveAndDrop)
{
    ASSERT_EQ(InstallTrackingHandler(RecordTracking, fLeft, &kLeftRefCon), noErr);
    ASSERT_EQ(InstallTrackingHandler(RecordTracking, fRight, &kRightRefCon), noErr);
    ASSERT_EQ(InstallTrackingHandler(RecordTracking, nullptr, &kAllRefCon), noErr);
    ASSERT_EQ(InstallReceiveHandler(RecordReceive, fRight, &kRightRefCon), noErr);
    const DragRef drag = MakeDrag();

    // Points are written vertical first, so the first move goes to h 160, v 210. The script then
    // crosses to the right window and lets go there.
    const OSErr result = Track(drag, kInLeft, [](Desk& ioDesk) {
        ioDesk.MoveTo(Point { 210, 160 }).MoveTo(kInRight).Release();
    });

    EXPECT_EQ(result, noErr);
    const std::string left = MessagesFor(fLeft, &kLeftRefCon);
    // The digits are 1 for entering the handler, 2 for entering the window, 3 for moving inside
    // it, 4 for leaving the window and 5 for leaving the handler. A window's own handler gets its
    // window even with 1 and 5, or the filter on fLeft would lose them.
    EXPECT_EQ(left.substr(0, 3), "123");
    EXPECT_EQ(left.substr(left.size() - 2), "45");
    const std::string right = MessagesFor(nullptr, &kRightRefCon);
    EXPECT_EQ(right.substr(0, 2), "12");
    // The drop is delivered while the drag is still in the window; the two leave messages follow
    // it.
    EXPECT_EQ(right.substr(right.size() - 3), "R45");
    EXPECT_EQ(right.find_first_of("06"), std::string::npos);

    // The handler of every window enters once and leaves once, and then without a window.
    std::vector<DragTrackingMessage> all;
    for (const Call& call : sCalls) {
        if (call.refCon == &kAllRefCon) {
            all.push_back(call.message);
            // For the handler installed without a window, the first and last messages belong to no
            // window, while those in between name the one under the mouse.
            if (call.message == kDragTrackingEnterHandler || call.message == kDragTrackingLeaveHandler)
                EXPECT_EQ(call.window, nullptr);
            else
                EXPECT_TRUE(call.window == fLeft || call.window == fRight);
        }
    }
    // This has to stop the test, since front and back of an empty vector are undefined.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), kDragTrackingEnterHandler);
    EXPECT_EQ(all.back(), kDragTrackingLeaveHandler);
    // One entry for the whole drag shows that crossing from the left window to the right does not
    // restart this handler.
    EXPECT_EQ(std::ranges::count(all, kDragTrackingEnterHandler), 1);
    EXPECT_TRUE(fReleaseQueued) << "the release stays for the caller";
}

TEST_F(DragObjectTest, ADropThatNobodyTakesOrACancelFails)
{
    ASSERT_EQ(InstallReceiveHandler(RecordReceive, fRight, &kRightRefCon), noErr);
    sAccept = false;
    EXPECT_EQ(Track(MakeDrag(), kInLeft, [](Desk& ioDesk) { ioDesk.MoveTo(kInRight).Release(); }), dragNotAcceptedErr);
    // The handler was asked once and its refusal became the result of the drag. No tracking
    // handler is installed here, so nothing else is in the string.
    EXPECT_EQ(MessagesFor(fRight, &kRightRefCon), "R");
    // Accepting again makes sure that the next failure comes from having no receiver at that
    // point, not from a refusal.
    sAccept = true;
    EXPECT_EQ(Track(MakeDrag(), kInLeft, [](Desk& ioDesk) { ioDesk.MoveTo(kOutside).Release(); }), dragNotAcceptedErr);

    // The refused drop above left an 'R' in the list, which would hide whether the cancelled drag
    // delivered one.
    sCalls.clear();
    const OSErr cancelled = Track(MakeDrag(), kInLeft, [](Desk& ioDesk) {
        // The move and the release after Escape must have no effect: the drag has ended, so the
        // right window gets no drop.
        ioDesk.MoveTo(kInRight).Key(kVirtualKeyEscape).MoveTo(Point { 210, 460 }).Release();
    });
    EXPECT_EQ(cancelled, userCanceledErr);
    EXPECT_EQ(MessagesFor(fRight, &kRightRefCon), "");
}

TEST_F(DragObjectTest, AProcedureIsInstalledOncePerWindowUnlessItsConstantCounts)
{
    static int one, two;
    EXPECT_EQ(InstallTrackingHandler(RecordTracking, fLeft, &one), noErr);
    // The plain form goes by procedure and window only, so a different constant does not make a
    // second registration.
    EXPECT_EQ(InstallTrackingHandler(RecordTracking, fLeft, &two), duplicateHandlerErr);
    // The constant is part of the identity here, and the plain registration with the same constant
    // does not count as a duplicate.
    EXPECT_EQ(_InstallTrackingHandlerUsingRefCon(RecordTracking, fLeft, &one), noErr);
    EXPECT_EQ(_InstallTrackingHandlerUsingRefCon(RecordTracking, fLeft, &two), noErr);
    EXPECT_EQ(_InstallTrackingHandlerUsingRefCon(RecordTracking, fLeft, &two), duplicateHandlerErr);
    EXPECT_EQ(_RemoveTrackingHandlerUsingRefCon(RecordTracking, fLeft, &two), noErr);
    EXPECT_EQ(_RemoveTrackingHandlerUsingRefCon(RecordTracking, fLeft, &two), handlerNotFoundErr);
    EXPECT_EQ(_RemoveTrackingHandlerUsingRefCon(RecordTracking, fLeft, &one), noErr);
    // The plain registration is still there after both others were removed, so each removal took
    // just its own entry.
    EXPECT_EQ(RemoveTrackingHandler(RecordTracking, fLeft), noErr);
    EXPECT_EQ(RemoveTrackingHandler(RecordTracking, fLeft), handlerNotFoundErr);
    EXPECT_EQ(RemoveReceiveHandler(RecordReceive, fLeft), handlerNotFoundErr);
}

TEST_F(DragObjectTest, AClosedWindowTakesItsHandlersWithIt)
{
    const WindowRef window = MakeWindow(kRightBounds);
    ASSERT_EQ(InstallTrackingHandler(RecordTracking, window, &kRightRefCon), noErr);
    ASSERT_EQ(InstallReceiveHandler(RecordReceive, window, &kRightRefCon), noErr);
    DisposeWindow(window);
    // The closed window serves only as a key for the lookup here.
    EXPECT_EQ(RemoveTrackingHandler(RecordTracking, window), handlerNotFoundErr);
    EXPECT_EQ(RemoveReceiveHandler(RecordReceive, window), handlerNotFoundErr);
    // The service has no handler left that calls the freed records.
    Track(MakeDrag(), kInLeft, [](Desk& ioDesk) { ioDesk.MoveTo(kInRight).Release(); });
    // Any window is accepted in this search, so a late call would be seen whatever window it
    // named.
    EXPECT_EQ(MessagesFor(nullptr, &kRightRefCon), "");
}

TEST_F(DragObjectTest, AnInputProcedureMovesTheMouseThatTheDragSees)
{
    const DragRef drag = MakeDrag();
    // Static, so that the procedure can use it without a capture; a lambda that captures could not
    // become a function pointer.
    static constexpr Point kPinned { 220, 480 };
    ASSERT_EQ(SetDragInputProc(
                  drag,
                  [](Point* ioMouse, SInt16*, void*, DragRef) -> OSErr {
                      *ioMouse = kPinned;
                      return noErr;
                  },
                  nullptr),
        noErr);
    ASSERT_EQ(InstallReceiveHandler(RecordReceive, fRight, &kRightRefCon), noErr);
    // The script stays at h 160 and does not go to the right window. The drop can succeed only if
    // the drag uses the pinned point, h 480, to find its receiver.
    EXPECT_EQ(Track(drag, kInLeft, [](Desk& ioDesk) { ioDesk.MoveTo(Point { 210, 160 }).Release(); }), noErr);
    Point mouse {}, origin {};
    EXPECT_EQ(GetDragMouse(drag, &mouse, nullptr), noErr);
    EXPECT_EQ(mouse.h, kPinned.h);
    EXPECT_EQ(mouse.v, kPinned.v);
    EXPECT_EQ(GetDragOrigin(drag, &origin), noErr);
    // The origin remains where the press was, although the procedure replaced the mouse position
    // during the drag.
    EXPECT_EQ(origin.h, kInLeft.h);
}

TEST_F(DragObjectTest, TheModifiersOfTheDropAreReported)
{
    const DragRef drag = MakeDrag();
    // Option goes down only after the drag has begun and is let go after the release, so it
    // belongs to the modifiers of the drop but not to those of the press.
    Track(drag, kInLeft, [](Desk& ioDesk) { ioDesk.MoveTo(kInRight).Hold(kDwSFlagOption).Release().Hold(0); });
    SInt16 now = 0, down = 0, up = 0;
    EXPECT_EQ(GetDragModifiers(drag, &now, &down, &up), noErr);
    EXPECT_EQ(down & optionKey, 0);
    EXPECT_NE(up & optionKey, 0);
}

TEST_F(DragObjectTest, ActionsAndDropLocationsAreKeptWithTheDrag)
{
    const DragRef drag = MakeDrag();
    DragActions actions = 0;
    EXPECT_EQ(SetDragAllowableActions(drag, kDragActionMove, false), noErr);
    EXPECT_EQ(GetDragAllowableActions(drag, &actions), noErr);
    EXPECT_EQ(actions, kDragActionMove);
    EXPECT_EQ(SetDragDropAction(drag, kDragActionCopy), noErr);
    // The variable still holds the move action from the check above, so a getter that wrote
    // nothing would fail here.
    EXPECT_EQ(GetDragDropAction(drag, &actions), noErr);
    EXPECT_EQ(actions, kDragActionCopy);
    StandardDropLocation location = 0;
    EXPECT_EQ(SetStandardDropLocation(drag, kDragStandardDropLocationTrash), noErr);
    EXPECT_EQ(GetStandardDropLocation(drag, &location), noErr);
    EXPECT_EQ(location, kDragStandardDropLocationTrash);
    EXPECT_EQ(GetDragRegion(drag, nullptr, nullptr), unimpErr);
    EXPECT_EQ(SetDragRegion(drag, nullptr, nullptr), unimpErr);
}

TEST_F(DragObjectTest, ImageFlagsGiveTheTranslucencyAndTheServiceOptions)
{
    // The low two bits choose the alpha and the higher ones the options, independently. 0x13 is
    // 0x10 with 3: alpha 1.0, and 0x10 adds 1 to the usual 8, giving 9. 0x30 has low bits 0, so
    // alpha 0.37; 0x20 takes the 8 away and 0x10 leaves 1.
    const struct {
        DragImageFlags flags;
        float alpha;
        UInt32 options;
    } cases[] = { { 0, 0.37f, 8 }, { 1, 0.5f, 8 }, { 2, 0.75f, 8 }, { 3, 1.0f, 8 }, { 0x13, 1.0f, 9 },
        { 0x30, 0.37f, 1 } };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(AlphaFromImageFlags(c.flags), c.alpha) << c.flags;
        EXPECT_EQ(VantorFlagsFromImageFlags(c.flags), c.options) << c.flags;
    }
    EXPECT_EQ(SetDragDrawingProc(MakeDrag(), nullptr, nullptr), unimpErr);
}

TEST_F(DragObjectTest, RawImagesMustDescribeTheirPixels)
{
    const DragRef drag = MakeDrag();
    // Four pixels of four bytes make a row of 16 bytes, and two rows fill the 32 bytes exactly.
    UInt8 pixels[4 * 4 * 2] {};
    const RGBA32Image good { reinterpret_cast<Ptr>(pixels), 4, 2, 16 };
    EXPECT_EQ(SetDragImageWithRGBA32(drag, &good, Point { 0, 0 }, 0), noErr);
    // Each entry breaks one rule: no width, no height, a row one byte short of 4 * 4, and a size
    // that overflows. In the last, 0x40000000 * 4 is 2^32, which wraps to 0 in 32 bits and would
    // then seem to fit the row.
    const RGBA32Image bad[] = { { reinterpret_cast<Ptr>(pixels), 0, 2, 16 },
        { reinterpret_cast<Ptr>(pixels), 4, 0, 16 }, { reinterpret_cast<Ptr>(pixels), 4, 2, 15 },
        { reinterpret_cast<Ptr>(pixels), 0x40000000, 0x40000000, 0xFFFFFFFF } };
    for (const RGBA32Image& image : bad)
        EXPECT_EQ(SetDragImageWithRGBA32(drag, &image, Point { 0, 0 }, 0), paramErr) << image.width;
    EXPECT_EQ(SetDragImageWithRGBA32(drag, nullptr, Point { 0, 0 }, 0), paramErr);
}

TEST_F(DragObjectTest, APixelMapImageIsMaskedByItsBoundsAndAnImageAlreadyHeldIsKeptOnce)
{
    const DragRef drag = MakeDrag();
    const Rect bounds { 0, 0, 8, 8 };
    GWorldPtr image = nullptr, shallow = nullptr;
    ASSERT_EQ(NewGWorld(&image, 32, &bounds, nullptr, nullptr, 0), noErr);
    ASSERT_EQ(NewGWorld(&shallow, 16, &bounds, nullptr, nullptr, 0), noErr);
    const PixMapHandle pixels = GetGWorldPixMap(image);
    // The image is 32 bits deep and this mask only 16, which is refused; so is leaving the mask
    // out.
    EXPECT_EQ(SetDragImageWithAlpha(drag, pixels, GetGWorldPixMap(shallow), Point { 0, 0 }, 0), paramErr);
    EXPECT_EQ(SetDragImageWithAlpha(drag, pixels, nullptr, Point { 0, 0 }, 0), paramErr);
    EXPECT_EQ(SetDragTrashIcon(drag, nullptr), paramErr);

    // No region is passed, so the drag makes one from the bounds of the pixel map and marks it as
    // its own to dispose of.
    ASSERT_EQ(SetDragImage(drag, pixels, nullptr, Point { 3, 2 }, 0), noErr);
    DragInfo* info = nullptr;
    ASSERT_TRUE(GetDragInfo(drag, &info));
    ASSERT_NE(info->dragImage, nullptr);
    ASSERT_NE(info->dragImageRgn, nullptr);
    EXPECT_TRUE(info->dragImageRgnOurs);
    Rect mask {};
    GetRegionBounds(info->dragImageRgn, &mask);
    EXPECT_TRUE(EqualRect(&mask, &bounds));
    // The offset was given as v 3, h 2, so x is 2 and y is 3.
    EXPECT_EQ(info->dragImagePt.x, 2);
    EXPECT_EQ(info->dragImagePt.y, 3);

    // Borrowed from the drag without a reference of its own, so the count read next is the one to
    // find again afterwards.
    const DwImageRef held = info->dragImage;
    const KyIndex references = KyGetRetainCount(held);
    const PxPoint offset { 1, 1 };
    // Handing back the held image must not free it on the way, nor add a reference that nobody
    // gives up. The mask made for the earlier image goes.
    ASSERT_EQ(SetDragImageWithDwImage(drag, held, &offset, 0), noErr);
    EXPECT_EQ(info->dragImage, held);
    EXPECT_EQ(KyGetRetainCount(held), references);
    EXPECT_EQ(info->dragImageRgn, nullptr);
    DisposeGWorld(shallow);
    DisposeGWorld(image);
}

TEST_F(DragObjectTest, TheImageFollowsTheMouseInAWindowAboveAll)
{
    constexpr int kSide = 16;
    constexpr UInt32 kOpaqueRed = 0xFFFF0000;
    const DragRef drag = MakeDrag();
    std::vector<UInt32> pixels(kSide * kSide, kOpaqueRed);
    const RGBA32Image image { reinterpret_cast<Ptr>(pixels.data()), kSide, kSide, kSide * sizeof(UInt32) };
    // Opaque, because a lower alpha would change the colour that is compared below.
    ASSERT_EQ(SetDragImageWithRGBA32(drag, &image, Point { 0, 0 }, kDragOpaqueTranslucency), noErr);
    DwSWindowID shown = kDwSNullWindowID;
    const Bitmap seen(kSide, kSide);
    const DwRect box { { 0, 0 }, { kSide, kSide } };
    Track(drag, kInLeft, [&](Desk& ioDesk) {
        ioDesk.MoveTo(kInRight)
            .Then([&] {
                // Read during the drag, since the window exists only while tracking runs.
                shown = GetCurrentDragImageWindow();
                DwContextCopyWindowContentsToRect(seen, box, GetDwSConnectionID(), shown, box);
            })
            .Release();
    });
    EXPECT_NE(shown, kDwSNullWindowID);
    // The middle of the image is sampled, away from its edges.
    EXPECT_EQ(seen.At(kSide / 2, kSide / 2), kOpaqueRed);
    EXPECT_EQ(GetCurrentDragImageWindow(), kDwSNullWindowID);
}

// The image is a window of the screen's own, above all others: the windows under the mouse are looked up below it.
TEST_F(DragObjectTest, AWindowUnderTheDragImageIsFoundThroughIt)
{
    constexpr int kSide = 16;
    constexpr UInt32 kOpaqueRed = 0xFFFF0000;
    const DragRef drag = MakeDrag();
    std::vector<UInt32> pixels(kSide * kSide, kOpaqueRed);
    const RGBA32Image image { reinterpret_cast<Ptr>(pixels.data()), kSide, kSide, kSide * sizeof(UInt32) };
    // Where the drag starts the image lies centred on the mouse, and it goes where the mouse goes.
    const Point centred { SInt16(kInLeft.v - kSide / 2), SInt16(kInLeft.h - kSide / 2) };
    ASSERT_EQ(SetDragImageWithRGBA32(drag, &image, centred, kDragOpaqueTranslucency), noErr);
    // The starting values of these three differ from the expected ones, so a step that did not run
    // makes the test fail.
    DwSWindowID onTop = kDwSNullWindowID;
    WindowRef found = nullptr;
    WindowPartCode part = inDesk;
    Track(drag, kInLeft, [&](Desk& ioDesk) {
        ioDesk.MoveTo(kInRight)
            .Then([&] {
                const DwPoint where { static_cast<float>(kInRight.h), static_cast<float>(kInRight.v) };
                // With no window to start from, the search begins at the front and so gives the
                // topmost window at the point, here the drag image.
                DwSFindWindowAndOwner(
                    GetDwSConnectionID(), kDwSNullWindowID, kDwSOrderAbove, false, &where, nullptr, &onTop, nullptr);
                part = FindWindow(kInRight, &found);
            })
            .Release();
    });
    ASSERT_NE(onTop, kDwSNullWindowID);
    // Without this the test would prove little: if the window itself were on top, FindWindow would
    // find it with nothing to look through.
    ASSERT_EQ(GetWindowRefFromNativeWindow(onTop), nullptr) << "the image is above the window";
    EXPECT_EQ(found, fRight);
    EXPECT_EQ(part, inContent);
}

TEST(DragMouseTest, AtAScaleOtherThanOneThePinnedMouseJustReadIsNotSetAgain)
{
    // Where this returns true the body has already run in a process of its own.
    if (RanInFreshProcess())
        return;
    const ScaleFactorSetting scale(1.5f);
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    ASSERT_EQ(VantorSetMouseLocation(drag, DwPoint { 151, 151 }), noErr);
    Point pinned {};
    ASSERT_EQ(GetDragMouse(drag, nullptr, &pinned), noErr);
    EXPECT_EQ(pinned.h, 100) << "151 pixels are 100.67 points, truncated";
    EXPECT_EQ(pinned.v, 100);

    DwPoint service {};
    // Converting 100 points back would give 150 pixels and shift the mouse by one. Setting the
    // very point that was just read must therefore leave the service at 151.
    EXPECT_EQ(SetDragMouse(drag, pinned), noErr);
    ASSERT_EQ(VantorGetMouseLocation(drag, nullptr, &service), noErr);
    EXPECT_EQ(service.x, 151) << "the point read back is not rounded onto the service";
    EXPECT_EQ(service.y, 151);

    // A different point is converted: h 60 * 1.5 = 90 and v 50 * 1.5 = 75.
    EXPECT_EQ(SetDragMouse(drag, Point { 50, 60 }), noErr);
    ASSERT_EQ(VantorGetMouseLocation(drag, nullptr, &service), noErr);
    EXPECT_EQ(service.x, 90);
    EXPECT_EQ(service.y, 75);
    DisposeDrag(drag);
}

} // namespace
