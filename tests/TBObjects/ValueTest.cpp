// Shapes, the typed-data registry and the debug log.

#include "Support/Bitmap.h"
#include "Support/KyValues.h"
#include "Support/TestFolder.h"
#include "TBObjects/PxDebugLog.h"
#include "TBObjects/Shape.h"

#include <Platform/Files.h>
#include <Plexa/Events.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

// Checks shape geometry and mutability, the registry that handles values by type code, and the
// indented debug log. Shapes are built through the Shape wrapper or the C calls, changed in place
// or combined, and then compared by bounds, points or regions. The registry is given a type, a
// size and the address of a value, and its effect is read from retain counts, result codes and
// descriptions. Log output is compared as whole text, caught from standard output or read back
// from a file.
TEST(ShapeTest, AHoleCanBeCutAndFilledInPlace)
{
    const Shape hole(DwRectMake(4, 4, 2, 2));
    const auto shape = Adopted(Shape(DwRectMake(0, 0, 10, 10)).MutableCopy());
    ASSERT_EQ(PxShapeDifference(shape, hole, shape), noErr);
    // This has to be a copy of its own, because the union below fills the hole in the shape it is
    // taken from while the ring must keep it.
    const Shape ring(shape.Get());
    ASSERT_EQ(PxShapeUnion(shape, hole, shape), noErr);

    EXPECT_TRUE(PxShapeIsRectangular(shape));
    // The hole spans 4 to 6 both ways, so 5, 5 lies inside it and 1, 5 lies on the remaining ring.
    EXPECT_FALSE(ring.Contains(PxPoint { 5, 5 }));
    EXPECT_TRUE(ring.Contains(PxPoint { 1, 5 }));
    EXPECT_TRUE((ring & hole).IsEmpty());
    EXPECT_TRUE((ring | hole).Equals(shape));
}

TEST(ShapeTest, OffsetsAreTruncatedAndNeedAMutableShape)
{
    const auto shape = Adopted(Shape(DwRectMake(0, 0, 10, 10)).MutableCopy());
    // Fractions are cut towards zero, so 1.5 moves by 1 and -2.5 by -2; rounding down would give
    // -3.
    PxShapeOffset(shape, 1.5, -2.5);
    _PxShapeSetImmutable(shape);
    // Once the shape is immutable, both changes must fail and leave the bounds from the first
    // offset.
    EXPECT_EQ(PxShapeOffset(shape, 1, 1), paramErr);
    EXPECT_EQ(PxShapeSetEmpty(shape), paramErr);
    EXPECT_TRUE(DwRectEqualToRect(BoundsOfShape(shape), DwRectMake(1, -2, 10, 10)));
    // Copying an immutable shape gives back the same object with another reference, which the
    // wrapper releases.
    EXPECT_EQ(Adopted(PxShapeCreateCopy(shape)).Get(), shape.Get());
}

TEST(ShapeTest, EdgesStayWhereTheyAreGivenBetweenPixels)
{
    const PxRect square = DwRectMake(0.5f, 0.5f, 1, 1);
    const auto shape = Adopted(PxShapeCreateWithRect(&square));
    PxRect bounds;
    EXPECT_TRUE(DwRectEqualToRect(*PxShapeGetBounds(shape, &bounds), square));
    // Left and top edges belong to the shape, right and bottom edges do not: the square runs from
    // 0.5 to 1.5, so 0.5 is inside and 1.5 is outside.
    const struct {
        PxPoint point;
        bool inside;
    } points[] = { { { 0.25f, 0.25f }, false }, { { 0.5f, 0.5f }, true }, { { 1.4f, 1.4f }, true },
        { { 1.5f, 1 }, false } };
    for (const auto& c : points)
        EXPECT_EQ(PxShapeContainsPoint(shape, &c.point), c.inside) << c.point.x << ", " << c.point.y;
    // The first rectangle starts at the square's far corner and shares no area with it; the second
    // spans 0.75 to 1.25 and lies wholly inside.
    const PxRect corner = DwRectMake(1.5f, 1.5f, 1, 1), within = DwRectMake(0.75f, 0.75f, 0.5f, 0.5f);
    EXPECT_FALSE(PxShapeIntersectsRect(shape, &corner));
    EXPECT_TRUE(_PxShapeContainsRect(shape, &within));

    const Shape whole(DwRectMake(0, 0, 10, 10));
    const Shape right = whole - Shape(DwRectMake(0, 0, 5.5f, 10));
    EXPECT_TRUE(DwRectEqualToRect(right.Bounds(), DwRectMake(5.5f, 0, 4.5f, 10)));
    // It begins at 1.5, exactly where the square ends, so the union closes without a seam into one
    // rectangle from 0.5 to 2.5.
    const Shape beside(DwRectMake(1.5f, 0.5f, 1, 1));
    EXPECT_TRUE((beside | Shape(shape.Get())).Equals(Shape(DwRectMake(0.5f, 0.5f, 2, 1))));
}

TEST(ShapeTest, ALegacyRegionHoldsEveryPixelThatTheShapeTouchesAndNoOther)
{
    const Shape whole(DwRectMake(0, 0, 10, 10)), left(DwRectMake(0, 0, 0.5f, 1)), right(DwRectMake(0.5f, 0, 0.5f, 1));
    // The expected Rect is ordered top, left, bottom, right, unlike the x, y, width, height of
    // DwRectMake. The cut leaves 5.5 to 10 across, and as the pixel from 5 to 6 is partly covered,
    // the region's left edge is 5.
    const struct {
        const char* name;
        Shape shape;
        Rect pixels;
    } cases[] = {
        { "whole pixels", Shape(DwRectMake(2, 2, 3, 3)), { 2, 2, 5, 5 } },
        { "between pixels", Shape(DwRectMake(0.5f, 0.5f, 1, 1)), { 0, 0, 2, 2 } },
        { "a cut between pixels", whole - Shape(DwRectMake(0, 0, 5.5f, 10)), { 0, 5, 10, 10 } },
        { "halves of one pixel", left | right, { 0, 0, 1, 1 } },
        { "two halves that only meet", left & right, {} },
    };
    for (const auto& c : cases) {
        const Owned<RgnHandle, DisposeRgn> region(PxShapeCreateCopyAsSkRgn(c.shape));
        Rect bounds;
        GetRegionBounds(region, &bounds);
        // Emptiness is accepted separately, so the last case does not depend on whether an empty
        // region counts as rectangular.
        EXPECT_TRUE(IsRegionRectangular(region) || EmptyRgn(region)) << c.name;
        EXPECT_EQ(std::tuple(bounds.top, bounds.left, bounds.bottom, bounds.right),
            std::tuple(c.pixels.top, c.pixels.left, c.pixels.bottom, c.pixels.right))
            << c.name;
    }
}

TEST(ShapeTest, AnOutsetShapeReachesTheNextPixelBordersOfItsContext)
{
    // Rounding happens in device pixels, outwards on each side. At scale 2, the span 0.3 to 1.3 is
    // 0.6 to 2.6 in pixels, grows to 0 to 3, and comes back as 0 to 1.5. Edges already on pixel
    // borders stay put.
    const struct {
        float scale;
        PxRect given, outset;
    } cases[] = {
        { 1, DwRectMake(0.25f, 0.25f, 10.25f, 10.25f), DwRectMake(0, 0, 11, 11) },
        { 1, DwRectMake(2, 3, 4, 5), DwRectMake(2, 3, 4, 5) },
        { 2, DwRectMake(0.3f, 0.3f, 1, 1), DwRectMake(0, 0, 1.5f, 1.5f) },
    };
    for (const auto& c : cases) {
        Bitmap bitmap(40, 40);
        DwContextScaleCTM(bitmap, c.scale, c.scale);
        const auto shape = Adopted(Shape(c.given).MutableCopy());
        ASSERT_EQ(_PxShapeOutsetToPixelBoundary(shape, bitmap), noErr);
        EXPECT_TRUE(DwRectEqualToRect(BoundsOfShape(shape), c.outset)) << c.scale << ", " << c.given.origin.x;
    }
}

TEST(ShapeTest, ANullRectangleGivesAnEmptyRegion)
{
    const auto shape = Adopted(PxShapeCreateWithRect(nullptr));
    ASSERT_NE(shape.Get(), nullptr);
    // An empty shape must still carry a native region, so its description may not show a null one.
    EXPECT_NE(_PxShapeGetNative(shape), nullptr);
    EXPECT_TRUE(PxShapeIsEmpty(shape));
    EXPECT_EQ(ToStdString(Adopted(KyCopyDescription(shape))).find("{null}"), std::string::npos);
}

TEST(ShapeTest, ACopyIsSetFromAnotherShapeMovedByWholeUnits)
{
    const Shape source(DwRectMake(0, 0, 10, 10));
    // The mutable original is released at the end of this statement, so the copy must stand alone;
    // the refused offset shows that it is immutable.
    const auto copy = Adopted(PxShapeCreateCopy(Adopted(source.MutableCopy())));
    EXPECT_EQ(PxShapeOffset(const_cast<PxMutableShapeRef>(copy.Get()), 1, 1), paramErr);

    // A shape can't be its own source here. The next call succeeds on the same immutable
    // destination, so the refusal comes from the source and not from mutability.
    EXPECT_EQ(_PxShapeSetShapeWithOffset(copy, 1.9f, -0.5f, const_cast<PxMutableShapeRef>(copy.Get())), paramErr);
    // Truncation towards zero turns 1.9 into 1 and -0.5 into 0, hence the origin 1, 0.
    EXPECT_EQ(_PxShapeSetShapeWithOffset(source, 1.9f, -0.5f, const_cast<PxMutableShapeRef>(copy.Get())), noErr);
    EXPECT_TRUE(DwRectEqualToRect(BoundsOfShape(copy), DwRectMake(1, 0, 10, 10)));
    const auto target = Adopted(PxShapeCreateMutable());
    EXPECT_EQ(_PxShapeSetShapeWithShape(target, copy), noErr);
    EXPECT_TRUE(Shape(target.Get()).Equals(copy));
    EXPECT_EQ(_PxShapeSetShapeWithShape(target, nullptr), paramErr);
}

TEST(ShapeTest, DescribesItsBoundsTopFirstAndWhetherItIsOneRectangle)
{
    // With x 1, y 2, width 3 and height 4, the description reads top 2, left 1, bottom 6, right 4.
    const Shape square(DwRectMake(1, 2, 3, 4));
    const Shape pair = square | Shape(DwRectMake(10, 20, 1, 1));
    const auto describe = [](PxShapeRef inShape) { return ToStdString(Adopted(KyCopyDescription(inShape))); };
    char address[32];
    std::snprintf(address, sizeof(address), "%p", static_cast<const void*>(square.Get()));
    EXPECT_EQ(describe(square), std::string("<PxShape ") + address + ">{2 1 6 4} [rect]");
    EXPECT_TRUE(describe(pair).ends_with("{2 1 21 11} [non-rect]")) << describe(pair);
}

TEST(TypeRegistryTest, KnowsTheLibrarysTypesAndGuardsAClients)
{
    const auto array = MakeMutableArray();
    const KyTypeRef value = array;
    // The registry takes the address of the variable holding the reference. Copying a reference
    // type only retains the object, so the array's count goes from 1 to 2 until the release below.
    _PxTypeCreateCopy(typeKyArrayRef, sizeof(value), const_cast<KyTypeRef*>(&value));
    EXPECT_EQ(KyGetRetainCount(array), 2);
    _PxTypeRelease(typeKyArrayRef, sizeof(value), &value);
    const SInt16 number = -5;
    EXPECT_EQ(ToStdString(Adopted(_PxTypeCopyDescription(typeSInt16, sizeof(number), &number))), "-5");

    const OSType types[] = { 'aaaa', 0, 'bbbb' };
    const PxTypeCallBacks none = {};
    // The callback fails on purpose: ioErr from a retain shows that this callback was reached.
    const PxTypeCallBacks own = { .refcount = [](Boolean, OSType, UInt32, const void*, void*) -> OSStatus {
        return ioErr;
    } };
    // The zero type fails the call, but not without effect: 'bbbb' is found registered below,
    // while retaining 'aaaa' gives noErr and so does not reach the callback.
    EXPECT_EQ(_PxTypeRegister(3, types, &own), paramErr);
    EXPECT_EQ(_PxTypeRetain('aaaa', 1, &number), noErr);
    EXPECT_EQ(_PxTypeRegister(1, types + 2, &own), pxTypeAlreadyRegisteredErr);
    // Unregistering needs the same callbacks that were registered; with others the type stays, as
    // the next retain shows.
    EXPECT_EQ(_PxTypeUnregister(1, types + 2, &none), pxTypeNotRegisteredErr);
    EXPECT_EQ(_PxTypeRetain('bbbb', 1, &number), ioErr);
    // A client's type stays registered for the process until it is taken back.
    EXPECT_EQ(_PxTypeUnregister(1, types + 2, &own), noErr);
}

TEST(TypeRegistryTest, DescribesEachPlainValueAsItsNumberAlone)
{
    const UInt8 byte = 5;
    const UInt16 unsignedShort = 65535;
    const SInt16 signedShort = -5;
    // A typeUInt32 value is described in hexadecimal padded to eight digits, whereas the shorter
    // integers come out in decimal.
    const UInt32 magnitude = 0xABCD;
    const Boolean no = false;
    const struct {
        OSType type;
        UInt32 size;
        const void* value;
        const char* description;
    } cases[] = {
        { typeUInt8, sizeof(byte), &byte, "5" },
        { typeUInt16, sizeof(unsignedShort), &unsignedShort, "65535" },
        { typeSInt16, sizeof(signedShort), &signedShort, "-5" },
        { typeUInt32, sizeof(magnitude), &magnitude, "0x0000ABCD" },
        { typeBoolean, sizeof(no), &no, "false" },
        { typeChar, 3, "abc", "abc" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToStdString(Adopted(_PxTypeCopyDescription(c.type, c.size, c.value))), c.description)
            << c.description;
    EXPECT_EQ(_PxTypeCopyDescription('zzzz', sizeof(byte), &byte), nullptr);
}

TEST(TypeRegistryTest, CountsEventsAndObjectsAndCopiesThemOnlyShallowly)
{
    EventRef event = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event), noErr);
    const Owned<EventRef, ReleaseEvent> ownedEvent(event);
    EXPECT_EQ(_PxTypeRetain(typeEventRef, sizeof(event), &event), noErr);
    EXPECT_EQ(GetEventRetainCount(event), 2u);
    EXPECT_EQ(_PxTypeRelease(typeEventRef, sizeof(event), &event), noErr);
    EXPECT_EQ(GetEventRetainCount(event), 1u);
    const std::string description = ToStdString(Adopted(_PxTypeCopyDescription(typeEventRef, sizeof(event), &event)));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(description.rfind("EventRef ", 0), 0u) << description;

    constexpr MenuID kMenuID = 300;
    Ref<MenuRef> menu;
    ASSERT_EQ(CreateNewMenu(kMenuID, 0, menu.Out()), noErr);
    MenuRef copy = menu;
    EXPECT_EQ(_PxTypeCreateCopy(typeMenuRef, sizeof(copy), &copy), noErr);
    EXPECT_EQ(GetMenuRetainCount(menu), 2u);
    EXPECT_EQ(_PxTypeRelease(typeMenuRef, sizeof(copy), &copy), noErr);
    EXPECT_EQ(GetMenuRetainCount(menu), 1u);
    // The copy is still usable after its release, because the first reference keeps the menu
    // alive.
    EXPECT_NE(Adopted(_PxTypeCopyDescription(typeMenuRef, sizeof(copy), &copy)), nullptr);

    // A deep copy of a reference is refused and leaves it as it was.
    const KyStringRef string = KYSTR("kept");
    KyStringRef deep = string;
    // The count of a constant string need not be 1, so it is compared with its earlier value and
    // not with a fixed number.
    const KyIndex retains = KyGetRetainCount(string);
    EXPECT_EQ(_PxTypeCreateDeepCopy(typeKyStringRef, sizeof(deep), &deep), memFullErr);
    EXPECT_EQ(deep, string);
    EXPECT_EQ(KyGetRetainCount(string), retains);
    const UInt8 byte = 1;
    EXPECT_EQ(_PxTypeCreateDeepCopy(typeUInt8, sizeof(byte), const_cast<UInt8*>(&byte)), noErr);
    // A size of 0 can't hold a reference, so the call is refused before the event's count matters.
    EXPECT_EQ(_PxTypeRetain(typeEventRef, 0, &event), paramErr);
}

TEST(DebugLogTest, IndentsEachLineOnce)
{
    testing::internal::CaptureStdout();
    PxDebugLog log;
    const PxDebugLog::Section section(log, "T");
    // The empty line gets no indentation, and the b is left on an open line.
    log.Write("a\n\nb");
    // This continues the open line, so no second indentation is written and the result is "bc".
    log.Write("c\n");
    log.WriteProperty("Count", "%d", 3);
    // The output is taken while the section is still open, so nothing written at its end could be
    // part of it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "T\n    a\n\n    bc\n    Count               : 3\n");
}

TEST(DebugLogTest, WritesIntoAnOpenFileInPlaceOfStandardOutput)
{
    FSRef folder {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(TestFolder().c_str()), &folder, nullptr), noErr);
    FSCatalogInfo info {};
    ASSERT_EQ(FSGetCatalogInfo(&folder, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr), noErr);
    // A Pascal string: the first byte is the length, 3, and there is no terminator.
    constexpr UInt8 kName[] = { 3, 'l', 'o', 'g' };
    FSSpec spec {};
    // The result is not checked because the file does not exist yet; the call then answers fnfErr
    // but still fills in the spec that FSpCreate needs.
    FSMakeFSSpec(info.volume, static_cast<SInt32>(info.nodeID), kName, &spec);
    ASSERT_EQ(FSpCreate(&spec, 'test', 'TEXT', smSystemScript), noErr);
    SInt16 file = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &file), noErr);

    testing::internal::CaptureStdout();
    PxDebugLog log(file);
    log.IncrementIndent();
    // The text ends without a line break, so the property follows directly on the same line, as
    // "bRef count", without a new indentation.
    log.Write(KYSTR("a\nb"));
    log.WriteProperty("Ref count", "%ld", 3L);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The file is closed before it is read back by path, so that everything written has reached
    // it.
    EXPECT_EQ(FSClose(file), noErr);
    std::ifstream written(TestFolder() + "/log");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "    a\n    bRef count           : 3\n");
}
