// Attribute objects: equality, intersection, copying and modifiers.

#include "SampleStyle.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

TEST(AttrObjectTest, EqualityNeedsTheSameAttributesOnWithEqualValues)
{
    // The first argument is the colour and the second the size, which stays off when it is left
    // out. So c differs from a by a missing attribute and d by a different value.
    SampleStyle* a = SampleStyle::Make(1, 12);
    SampleStyle* b = SampleStyle::Make(1, 12);
    SampleStyle* c = SampleStyle::Make(1);
    SampleStyle* d = SampleStyle::Make(2, 12);
    EXPECT_TRUE(a->IsEqual(b));
    EXPECT_FALSE(a->IsEqual(c));
    EXPECT_FALSE(a->IsEqual(d));
    for (SampleStyle* style : { a, b, c, d })
        style->Free();
}

TEST(AttrObjectTest, CommonKeepsOnlyWhatBothShare)
{
    SampleStyle* a = SampleStyle::Make(1, 12);
    SampleStyle* b = SampleStyle::Make(1, 14);
    // Common narrows the object it is called on. Both have colour 1, which stays, while the sizes
    // 12 and 14 differ, so size is turned off.
    EXPECT_TRUE(a->Common(b));
    EXPECT_TRUE(a->IsAttributeON(SampleStyle::kColor));
    EXPECT_FALSE(a->IsAttributeON(SampleStyle::kSize));
    SampleStyle* c = SampleStyle::Make(3);
    // By now a has only its colour left. As 1 is not 3, nothing remains, and that is reported both
    // by the result and by IsInvalid.
    EXPECT_FALSE(a->Common(c));
    EXPECT_TRUE(a->IsInvalid());
    for (SampleStyle* style : { a, b, c })
        style->Free();
}

TEST(AttrObjectTest, AssignAndUpdateCopyValuesAndReportFlags)
{
    SampleStyle* source = SampleStyle::Make(7, 9);
    SampleStyle* target = SampleStyle::Make({});
    target->Assign(source, true);
    EXPECT_TRUE(target->IsEqual(source));

    // Only the size is on here, so the update replaces 9 by 20, leaves colour 7 alone and reports
    // the effect of a size change only.
    SampleStyle* change = SampleStyle::Make({}, 20);
    EXPECT_EQ(target->Update(change, 0, nullptr), kAttrAltersLineHeights);
    EXPECT_EQ(target->Size(), 20);
    EXPECT_EQ(target->Color(), 7);

    const SInt32 color = 5;
    // A modifier carries a single tag with its value, so one attribute can be changed without
    // building a whole style.
    const AttrObjModifier modifier(SampleStyle::kColor, &color, sizeof(color), 0);
    EXPECT_EQ(target->Update(modifier, nullptr), kAttrAltersLineLayout);
    EXPECT_EQ(target->Color(), 5);
    for (SampleStyle* style : { source, target, change })
        style->Free();
}

TEST(AttrObjectTest, ReferencesKeepTheObjectUntilTheLastRelease)
{
    SampleStyle* style = SampleStyle::Make(1);
    // Reference returns the object itself and raises its count from 1 to 2. Each Free takes one
    // away, so the count can still be read after the first and the object must not be touched
    // after the second.
    EXPECT_EQ(style->Reference(), style);
    EXPECT_EQ(style->GetCountReferences(), 2);
    style->Free();
    EXPECT_EQ(style->GetCountReferences(), 1);
    style->Free();
}

TEST(AttrObjectTest, AModifierOwnsACopyOfAVariationRecord)
{
    UInt32 axes[] = { 'wght', 'wdth', 'slnt' };
    UInt32 values[] = { 1, 2, 3 };
    TAttrArrayRecord record { 3, axes, values };
    const TAttrArrayRecord* pointer = &record;
    AttrObjModifier modifier;
    // The value handed over is a pointer to the record, hence the address of the pointer and the
    // size of a pointer. The modifier must follow it and copy the record with both arrays, or it
    // would depend on the caller's memory.
    modifier.Set(kAttrFontVariations, &pointer, sizeof(pointer), 0);
    ASSERT_EQ(modifier.fAttr, kAttrFontVariations);
    const auto* copy = AttrBufferValue<const TAttrArrayRecord*>(modifier.fAttrValue.data());
    ASSERT_NE(copy, &record);
    EXPECT_EQ(copy->count, 3u);
    EXPECT_NE(copy->first, axes);
    EXPECT_EQ(static_cast<const UInt32*>(copy->second)[2], 3u);

    // Copying a modifier copies the record again. If the two shared one, freeing the first would
    // leave the other with a dangling pointer.
    const AttrObjModifier duplicate(modifier);
    EXPECT_NE(AttrBufferValue<const TAttrArrayRecord*>(duplicate.fAttrValue.data()), copy);
    modifier.Free();
    // Free releases the modifier's own copy and leaves the caller's array as it was.
    EXPECT_EQ(axes[0], 'wght');

    // The count is the largest 32-bit value and there are no arrays. The copy has to keep the null
    // pointer instead of sizing or reading an array by that count.
    const TAttrArrayRecord none { 0xFFFFFFFFu, nullptr, nullptr };
    const TAttrArrayRecord* nonePointer = &none;
    modifier.Set(kAttrFontFeatures, &nonePointer, sizeof(nonePointer), 0);
    EXPECT_EQ(AttrBufferValue<const TAttrArrayRecord*>(modifier.fAttrValue.data())->first, nullptr);
}

namespace {

/// A style of another class that knows a third tag, and records the changes handed to it.
class RecordingStyle : public SampleStyle {
public:
    static constexpr UInt32 kWidth = 'wdth';
    struct Change {
        UInt32 tag;
        SInt32 start, end, message;
        std::optional<SInt32> continuous;
    };

    static RecordingStyle* Make()
    {
        auto* style = new RecordingStyle;
        // This second step runs after construction, when virtual calls reach the overrides of this
        // class.
        style->IAttrObject();
        return style;
    }
    // A class ID of its own keeps this style from being equal to a SampleStyle with the same
    // values.
    OSType GetClassId() const override { return 'rcrd'; }
    void GetAttributes(CObjAttributes* ioAttributes) const override
    {
        SampleStyle::GetAttributes(ioAttributes);
        ioAttributes->Add(kWidth);
    }
    void UpdateAttribute(UInt32 inTag, const void* inValue, SInt32 inMessage, const void* inContinuous) override
    {
        // The buffer has no type of its own, so the tag decides how it is read: a size is 16 bits
        // wide, and reading 32 would run past it. A null pointer means that there is no continuous
        // value for this tag.
        const auto continuous = inContinuous == nullptr ? std::nullopt
            : inTag == kSize                            ? std::optional<SInt32>(AttrBufferValue<SInt16>(inContinuous))
                                                        : std::optional<SInt32>(AttrBufferValue<SInt32>(inContinuous));
        // The change is recorded before the base class applies it, with the span taken from the
        // value buffer.
        changes.push_back({ inTag, AttrBufferSpanStart(inValue), AttrBufferSpanEnd(inValue), inMessage, continuous });
        SampleStyle::UpdateAttribute(inTag, inValue, inMessage, inContinuous);
    }

    std::vector<Change> changes;
};

}

TEST(AttrObjectTest, AnObjectAppliedAsAWholeHandsItsValuesWithTheWholeSpanAndTheContinuousValue)
{
    RecordingStyle* target = RecordingStyle::Make();
    const SInt32 width = 4, color = 1;
    // Width and colour are turned on and size is left off. This decides below which attributes
    // pass through UpdateAttribute.
    target->SetAttributeValue(RecordingStyle::kWidth, &width);
    target->SetAttributeValue(SampleStyle::kColor, &color);
    SampleStyle* source = SampleStyle::Make(5, 20);
    SampleStyle* continuous = SampleStyle::Make({}, 12);

    // The result joins the flags of both attributes, although only the colour is handed to
    // UpdateAttribute.
    EXPECT_EQ(target->Update(source, 7, continuous), kAttrAltersLineLayout | kAttrAltersLineHeights);
    ASSERT_EQ(target->changes.size(), 1u) << "only the colour was on here; the size is taken as it is";
    const RecordingStyle::Change& change = target->changes[0];
    EXPECT_EQ(change.tag, SampleStyle::kColor);
    // A start and end of -1 stand for the whole span.
    EXPECT_EQ(change.start, -1);
    EXPECT_EQ(change.end, -1);
    EXPECT_EQ(change.message, 7);
    EXPECT_EQ(change.continuous, std::nullopt) << "the continuous object has no colour";
    EXPECT_EQ(target->Color(), 5);
    EXPECT_EQ(target->Size(), 20);
    EXPECT_TRUE(target->IsAttributeON(RecordingStyle::kWidth)) << "a tag the source does not know stays";

    target->changes.clear();
    const SInt16 size = 30;
    const AttrObjModifier modifier(SampleStyle::kSize, &size, sizeof(size), 9);
    EXPECT_EQ(target->Update(modifier, continuous), kAttrAltersLineHeights);
    ASSERT_EQ(target->changes.size(), 1u);
    // This time the tag is the size, which the continuous object does have, so its 12 arrives
    // along with the new value 30.
    EXPECT_EQ(target->changes[0].continuous, std::optional<SInt32>(12));
    EXPECT_EQ(target->changes[0].message, 9);
    EXPECT_EQ(target->Size(), 30);

    // Copying from the other class copies what both know and turns off the rest.
    target->Assign(source, false);
    // Unlike Update, which left the width on, Assign turns off a tag that the source does not
    // know.
    EXPECT_FALSE(target->IsAttributeON(RecordingStyle::kWidth));
    EXPECT_EQ(target->Color(), 5);
    EXPECT_EQ(target->Size(), 20);
    EXPECT_FALSE(target->IsEqual(source)) << "another class";
    // The list needs its type spelled out, because the pointers are of two classes and none could
    // be deduced from them.
    for (CAttrObject* style : std::initializer_list<CAttrObject*> { target, source, continuous })
        style->Free();
}
