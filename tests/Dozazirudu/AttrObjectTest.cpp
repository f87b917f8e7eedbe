// Attribute objects: equality, intersection, copying and modifiers.

#include "SampleStyle.h"

#include <gtest/gtest.h>

TEST(AttrObjectTest, EqualityNeedsTheSameAttributesOnWithEqualValues)
{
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
    EXPECT_TRUE(a->Common(b));
    EXPECT_TRUE(a->IsAttributeON(SampleStyle::kColor));
    EXPECT_FALSE(a->IsAttributeON(SampleStyle::kSize));
    SampleStyle* c = SampleStyle::Make(3);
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

    SampleStyle* change = SampleStyle::Make({}, 20);
    EXPECT_EQ(target->Update(change, 0, nullptr), kAttrAltersLineHeights);
    EXPECT_EQ(target->Size(), 20);
    EXPECT_EQ(target->Color(), 7);

    const SInt32 color = 5;
    const AttrObjModifier modifier(SampleStyle::kColor, &color, sizeof(color), 0);
    EXPECT_EQ(target->Update(modifier, nullptr), kAttrAltersLineLayout);
    EXPECT_EQ(target->Color(), 5);
    for (SampleStyle* style : { source, target, change })
        style->Free();
}

TEST(AttrObjectTest, ReferencesKeepTheObjectUntilTheLastRelease)
{
    SampleStyle* style = SampleStyle::Make(1);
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
    modifier.Set(kAttrFontVariations, &pointer, sizeof(pointer), 0);
    ASSERT_EQ(modifier.fAttr, kAttrFontVariations);
    const auto* copy = AttrBufferValue<const TAttrArrayRecord*>(modifier.fAttrValue.data());
    ASSERT_NE(copy, &record);
    EXPECT_EQ(copy->count, 3u);
    EXPECT_NE(copy->first, axes);
    EXPECT_EQ(static_cast<const UInt32*>(copy->second)[2], 3u);

    const AttrObjModifier duplicate(modifier);
    EXPECT_NE(AttrBufferValue<const TAttrArrayRecord*>(duplicate.fAttrValue.data()), copy);
    modifier.Free();
    EXPECT_EQ(axes[0], 'wght');

    const TAttrArrayRecord none { 0xFFFFFFFFu, nullptr, nullptr };
    const TAttrArrayRecord* nonePointer = &none;
    modifier.Set(kAttrFontFeatures, &nonePointer, sizeof(nonePointer), 0);
    EXPECT_EQ(AttrBufferValue<const TAttrArrayRecord*>(modifier.fAttrValue.data())->first, nullptr);
}
