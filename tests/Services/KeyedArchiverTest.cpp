// Keyed archives and autorelease pools.

#include <Platform/Platform.h>

#include "Support/Ref.h"

#include <gtest/gtest.h>

namespace {

/// An object with one value, which it stores under the same key as the archive stores it.
struct Box {
    KyRuntimeBase base;
    KyTypeRef value;
};

// Registers the class at the first call and gives the same ID from then on.
KyTypeID BoxType()
{
    // A box owns one reference to its value, which is given up here.
    static const KyRuntimeClass sClass { .className = "Box",
        .finalize = [](KyTypeRef inBox) { KyRelease(static_cast<const Box*>(inBox)->value); } };
    static const KyTypeID sType = _KyRuntimeRegisterClass(&sClass);
    return sType;
}

// Gives the field itself, so that callers can read it, assign to it or pass its address to be
// filled. Assigning neither retains nor releases, so the caller has to keep the count right.
KyTypeRef& ValueOf(KyTypeRef inBox)
{
    return static_cast<Box*>(const_cast<void*>(inBox))->value;
}

Ref<KyTypeRef> MakeBox(KyTypeRef inValue)
{
    // The size counts just what follows the runtime's base, here one pointer.
    const KyTypeRef box = _KyRuntimeCreateInstance(nullptr, BoxType(), sizeof(Box) - sizeof(KyRuntimeBase), nullptr);
    ValueOf(box) = KyRetain(inValue);
    return Ref<KyTypeRef>::Adopt(box);
}

Ref<KyArrayRef> MakeArray(std::vector<KyTypeRef> inValues)
{
    return Adopted(KyArrayCreate(nullptr, inValues.data(), inValues.size(), &kKyTypeArrayCallBacks));
}

/// Null when the value cannot be stored.
Ref<KyMutableDataRef> Encode(KyTypeRef inValue)
{
    const auto data = Adopted(KyDataCreateMutable(nullptr, 0));
    // Anything but a box is answered with false, which makes the whole encoding fail.
    const auto encodeBox = [](KyTypeRef inObject, void* inArchiver) -> Boolean {
        return KyGetTypeID(inObject) == BoxType()
            && BzKeyedArchiverEncode(*static_cast<BzKeyedArchiverRef*>(inArchiver), KYSTR("value"), ValueOf(inObject))
            == noErr;
    };
    // The callback gets the address of the variable that is only now being set. That works because
    // encodeBox reads it while a value is encoded, when the handle is in place.
    BzKeyedArchiverRef archiver = BzKeyedArchiverCreate(data, encodeBox, &archiver);
    const OSStatus status = BzKeyedArchiverEncode(archiver, KYSTR("value"), inValue);
    BzKeyedArchiverFinish(archiver);
    BzKeyedArchiverDispose(archiver);
    return status == noErr ? data : nullptr;
}

Ref<KyTypeRef> Decode(KyDataRef inData)
{
    BzKeyedUnarchiverRef unarchiver = nullptr;
    const auto fillBox = [](KyTypeRef inBox, void* inUnarchiver) -> Boolean {
        return BzKeyedUnarchiverCopyValue(
                   *static_cast<BzKeyedUnarchiverRef*>(inUnarchiver), KYSTR("value"), &ValueOf(inBox))
            == noErr;
    };
    // A box is made empty and filled afterwards, so that a value leading back to the box finds it
    // already made. Leak hands the new box's reference over to the unarchiver.
    const BzObjectDecoder decoder { [](void*) { return MakeBox(nullptr).Leak(); }, fillBox, &unarchiver };
    unarchiver = BzKeyedUnarchiverCreate(inData, &decoder);
    Ref<KyTypeRef> value;
    // The status is not looked at: a failure shows as a value that is still null.
    BzKeyedUnarchiverCopyValue(unarchiver, KYSTR("value"), value.Out());
    BzKeyedUnarchiverDispose(unarchiver);
    return value;
}

Ref<KyArrayRef> SampleValues()
{
    const SInt64 large = INT64_MIN;
    const float real = 0.1f;
    const KyTypeRef key = KYSTR("k€y");
    const KyTypeRef flag = kKyBooleanTrue;
    return MakeArray({ Adopted(KyNumberCreate(nullptr, kKyNumberSInt64Type, &large)),
        Adopted(KyNumberCreate(nullptr, kKyNumberFloat32Type, &real)),
        Adopted(KyDataCreate(nullptr, reinterpret_cast<const UInt8*>("\0\1"), 2)), KYSTR(""), kKyNull,
        Adopted(KyDictionaryCreate(
            nullptr, &key, &flag, 1, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks)) });
}

}

TEST(KeyedArchiverTest, EachObjectHasItsOwnKeysAndIsStoredOnce)
{
    const auto shared = MakeBox(SampleValues());
    const auto decoded = Decode(Encode(MakeArray({ shared, MakeBox(shared) })));
    ASSERT_NE(decoded.Get(), nullptr);
    const KyTypeRef first = KyArrayGetValueAtIndex(static_cast<KyArrayRef>(decoded.Get()), 0);
    const KyTypeRef second = KyArrayGetValueAtIndex(static_cast<KyArrayRef>(decoded.Get()), 1);
    EXPECT_TRUE(KyEqual(ValueOf(first), SampleValues()));
    // The same pointer, not just an equal value: the shared box was stored once and decoded once.
    EXPECT_EQ(ValueOf(second), first);
}

TEST(KeyedArchiverTest, AnObjectMayReferToItself)
{
    const auto box = MakeBox(nullptr);
    // This reference is borrowed, not retained, so it has to be taken out again before the box
    // goes, or the box would release itself while it is finalized.
    ValueOf(box) = box;
    const auto decoded = Decode(Encode(box));
    ValueOf(box) = nullptr;
    ASSERT_NE(decoded.Get(), nullptr);
    EXPECT_EQ(ValueOf(decoded), decoded.Get());
    // The decoded box holds a counted reference to itself. The field is emptied before that
    // reference is released, so that the finalizer does not release it a second time.
    KyRelease(std::exchange(ValueOf(decoded), nullptr));
}

TEST(KeyedArchiverTest, StrangersEndlessNestingAndDamagedDataAreRefused)
{
    EXPECT_EQ(Encode(MakeArray({ KyRunLoopGetCurrent() })).Get(), nullptr);
    Ref<KyArrayRef> deep = MakeArray({});
    for (int level = 0; level < 1000; ++level)
        deep = MakeArray({ deep });
    EXPECT_EQ(Encode(deep).Get(), nullptr);

    const auto data = Encode(MakeBox(SampleValues()));
    UInt8* bytes = KyDataGetMutableBytePtr(data);
    // Each shorter length, zero included, must give null. Then one byte at a time is inverted,
    // where the decoder may give any result but must return; the second inversion restores the
    // byte.
    for (KyIndex length = 0; length < KyDataGetLength(data); ++length) {
        EXPECT_EQ(Decode(Adopted(KyDataCreate(nullptr, bytes, length))).Get(), nullptr) << length;
        bytes[length] ^= 0xFF;
        Decode(data);
        bytes[length] ^= 0xFF;
    }
}

TEST(AutoreleasePoolTest, PoppingAPoolEndsThoseInsideIt)
{
    const auto box = MakeBox(nullptr);
    void* outer = BzPushAutoreleasePool();
    BzAutorelease(KyRetain(box));
    void* inner = BzPushAutoreleasePool();
    BzAutorelease(KyRetain(box));
    BzPushAutoreleasePool();
    BzAutorelease(KyRetain(box));
    // The box's count is 4 here, its own reference and one in each of three pools. Popping the
    // middle pool also ends the unnamed one inside it, which leaves 2. Popping it again changes
    // nothing.
    BzPopAutoreleasePool(inner);
    EXPECT_EQ(KyGetRetainCount(box), 2);
    BzPopAutoreleasePool(inner);
    EXPECT_EQ(KyGetRetainCount(box), 2);
    BzPopAutoreleasePool(outer);
    EXPECT_EQ(KyGetRetainCount(box), 1);
}
