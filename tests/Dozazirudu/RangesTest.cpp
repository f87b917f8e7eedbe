// Range tables: finding ranges, edits of the text, objects shared and merged, and continuous attributes.

#include "Dozazirudu/Storage/Ranges.h"
#include "SampleStyle.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <Platform/Memory.h>

#include <map>
#include <random>

namespace {

constexpr SInt16 kGrowth = 4;
using Layout = std::vector<std::pair<SInt32, SInt32>>;

/// Each test runs on a table that keeps its objects in its ranges and on one that keeps them in slots.
struct RangesFixture : ::testing::TestWithParam<TRangeObjectsPlace> {
    void SetUp() override { fTable.IObjectsRanges(SampleStyle::Make({}), kGrowth, GetParam()); }
    void TearDown() override { fTable.Free(); }

    /// Ranges of the given ends and colours, built by edits of the text.
    void Build(const Layout& inRanges)
    {
        SInt32 start = 0;
        for (const auto& [end, color] : inRanges) {
            ASSERT_EQ(fTable.ReplaceRange(start, 0, end - start, SampleStyle::Make(color), false), noErr);
            start = end;
        }
    }
    Layout Ranges() const
    {
        Layout ranges;
        for (SInt32 index = 0; index < fTable.CountRanges(); ++index)
            ranges.emplace_back(
                fTable.GetRangeEnd(index), static_cast<const SampleStyle*>(fTable.RangeIndexToObject(index))->Color());
        return ranges;
    }
    SInt32 References(SInt32 inIndex) const { return fTable.RangeIndexToObject(inIndex)->GetCountReferences(); }

    CObjectsRanges fTable;
};

}

INSTANTIATE_TEST_SUITE_P(Places, RangesFixture,
    testing::Values(TRangeObjectsPlace::kInRanges, TRangeObjectsPlace::kInSlots),
    [](const testing::TestParamInfo<TRangeObjectsPlace>& inInfo) {
        return inInfo.param == TRangeObjectsPlace::kInSlots ? "InSlots" : "InRanges";
    });

TEST_P(RangesFixture, ABoundaryBelongsToTheRangeThatStartsThereUnlessTrailing)
{
    Build({ { 5, 1 }, { 9, 2 } });
    EXPECT_EQ(fTable.OffsetToRangeIndex({ 5, false }), 1);
    EXPECT_EQ(fTable.OffsetToRangeIndex({ 5, true }), 0);
    EXPECT_EQ(fTable.OffsetToRangeIndex({ 9, false }), 1);
    EXPECT_EQ(fTable.OffsetToRangeIndex({ 20, false }), 1);
    EXPECT_EQ(fTable.AbsoluteToRelativeOffset({ 7, false }), 2);

    TSectRanges sect;
    EXPECT_EQ(fTable.SectRanges(3, 6, &sect), 1);
    EXPECT_EQ(sect.leadIndex, 0);
    EXPECT_EQ(sect.leadCount, 3);
    EXPECT_EQ(sect.leadSectCount, 2);
    EXPECT_EQ(sect.insideIndex, 1);
    EXPECT_EQ(sect.trailIndex, 1);
    EXPECT_EQ(sect.trailCount, 0);
}

TEST_P(RangesFixture, EditsOfTheTextMoveTheEndsAndKeepTheTableMinimal)
{
    const struct {
        Layout before;
        SInt32 offset, oldLength, newLength;
        std::optional<SInt32> color;
        Layout after;
    } cases[] = {
        // An insertion without an object takes the object of the text that follows.
        { { { 5, 1 }, { 9, 2 } }, 5, 0, 3, {}, { { 5, 1 }, { 12, 2 } } },
        // At the end of the text, the last range's.
        { { { 5, 1 }, { 9, 2 } }, 9, 0, 2, {}, { { 5, 1 }, { 11, 2 } } },
        // An equal object merges with its neighbour.
        { { { 5, 1 }, { 9, 2 } }, 5, 0, 3, 1, { { 8, 1 }, { 12, 2 } } },
        { { { 5, 1 }, { 9, 2 } }, 5, 4, 4, 1, { { 9, 1 } } },
        // A different object inside a range cuts it in three.
        { { { 9, 1 } }, 2, 2, 2, 3, { { 2, 1 }, { 4, 3 }, { 9, 1 } } },
        // A deletion is absorbed by the range in which it starts.
        { { { 5, 1 }, { 9, 2 } }, 3, 4, 0, {}, { { 3, 1 }, { 5, 2 } } },
        { { { 2, 1 }, { 5, 2 }, { 9, 3 } }, 2, 3, 0, {}, { { 2, 1 }, { 6, 3 } } },
        { { { 5, 1 }, { 9, 2 } }, 0, 9, 0, {}, {} },
        { {}, 0, 0, 4, 6, { { 4, 6 } } },
    };
    for (const auto& c : cases) {
        fTable.FreeData(true);
        Build(c.before);
        CAttrObject* object = c.color ? SampleStyle::Make(*c.color) : nullptr;
        EXPECT_EQ(fTable.ReplaceRange(c.offset, c.oldLength, c.newLength, object, false), noErr);
        EXPECT_EQ(Ranges(), c.after) << c.offset << " " << c.oldLength << " " << c.newLength;
    }
}

TEST_P(RangesFixture, EqualObjectsAreSharedWithOneReferencePerRange)
{
    Build({ { 9, 1 } });
    fTable.ReplaceRangeObj(2, 2, SampleStyle::Make(2), false);
    ASSERT_EQ(Ranges(), (Layout { { 2, 1 }, { 4, 2 }, { 9, 1 } }));
    EXPECT_EQ(fTable.RangeIndexToObject(0), fTable.RangeIndexToObject(2));
    EXPECT_EQ(References(0), 2);
    EXPECT_EQ(References(1), 1);

    Boolean reference = false;
    SampleStyle* equal = SampleStyle::Make(1);
    EXPECT_EQ(fTable.MapObject(equal, true, &reference), fTable.RangeIndexToObject(0));
    EXPECT_TRUE(reference);
    equal->Free();
}

TEST_P(RangesFixture, AnUnsharedObjectNeverMergesWithAnEqualNeighbour)
{
    fTable.ReplaceRange(0, 0, 4, SampleStyle::Make(1, {}, true), false);
    fTable.ReplaceRange(4, 0, 4, SampleStyle::Make(1, {}, true), false);
    EXPECT_EQ(Ranges(), (Layout { { 4, 1 }, { 8, 1 } }));
}

TEST_P(RangesFixture, ContinuousAttributesAreThoseCommonToTheSpan)
{
    fTable.ReplaceRange(0, 0, 4, SampleStyle::Make(1, 12), false);
    fTable.ReplaceRange(4, 0, 4, SampleStyle::Make(1, 14), false);
    const auto* continuous = static_cast<const SampleStyle*>(fTable.GetContinuousObj(2, 4));
    EXPECT_TRUE(continuous->IsAttributeON(SampleStyle::kColor));
    EXPECT_FALSE(continuous->IsAttributeON(SampleStyle::kSize));
    continuous = static_cast<const SampleStyle*>(fTable.GetContinuousObj(5, 0));
    EXPECT_EQ(continuous->Size(), 14);
}

TEST_P(RangesFixture, AnAttributeChangeCopiesSplitsAndRemerges)
{
    Build({ { 5, 1 }, { 9, 2 } });
    const SInt32 color = 2;
    const AttrObjModifier modifier(SampleStyle::kColor, &color, sizeof(color), 0);
    EXPECT_EQ(fTable.UpdateRangeObjects(3, 2, modifier), kAttrAltersLineLayout);
    EXPECT_EQ(Ranges(), (Layout { { 3, 1 }, { 9, 2 } }));
    EXPECT_EQ(References(1), 1);
}

TEST_P(RangesFixture, RestylingManyAlternatingRangesFindsEachSharedObjectNearby)
{
    // Two colours before the restyled part, two others in it: an equal object is never near the table's start.
    constexpr SInt32 kRanges = 2000;
    for (SInt32 index = 0; index < 2 * kRanges; ++index) {
        const SInt32 color = index % 2 + (index < kRanges ? 5 : 1);
        ASSERT_EQ(fTable.ReplaceRange(2 * index, 0, 2, SampleStyle::Make(color, 12), false), noErr);
    }
    const SInt16 size = 14;
    const AttrObjModifier modifier(SampleStyle::kSize, &size, sizeof(size), 0);
    SampleStyle::sComparisons = 0;
    fTable.UpdateRangeObjects(2 * kRanges, 2 * kRanges, modifier);
    EXPECT_LT(SampleStyle::sComparisons, 40 * kRanges) << "each range compared with a few others, not with all";
    ASSERT_EQ(fTable.CountRanges(), 2 * kRanges);
    EXPECT_EQ(fTable.RangeIndexToObject(kRanges), fTable.RangeIndexToObject(2 * kRanges - 2));
    EXPECT_EQ(References(kRanges), kRanges / 2);
}

TEST_P(RangesFixture, AnotherTableReplacesASpanByPluggingOrRangeByRange)
{
    Build({ { 3, 1 }, { 6, 2 }, { 9, 3 } });
    CObjectsRanges other;
    other.IObjectsRanges(nullptr, kGrowth);
    other.ReplaceRange(0, 0, 2, SampleStyle::Make(7), false);
    other.ReplaceRange(2, 0, 2, SampleStyle::Make(8), false);
    other.SetFreeObjects(false);
    EXPECT_EQ(fTable.ReplaceRange(3, 3, &other, true), noErr);
    EXPECT_EQ(Ranges(), (Layout { { 3, 1 }, { 5, 7 }, { 7, 8 }, { 10, 3 } }));
    other.Free();

    CObjectsRanges more;
    more.IObjectsRanges(nullptr, kGrowth);
    more.ReplaceRange(0, 0, 1, SampleStyle::Make(1), false);
    more.SetFreeObjects(false);
    EXPECT_EQ(fTable.ReplaceRange(0, 0, &more, false), noErr);
    EXPECT_EQ(Ranges(), (Layout { { 4, 1 }, { 6, 7 }, { 8, 8 }, { 11, 3 } }));
    more.Free();

    // A span that begins and ends inside ranges cannot be plugged: its ranges go in one by one.
    CObjectsRanges inside;
    inside.IObjectsRanges(nullptr, kGrowth);
    inside.ReplaceRange(0, 0, 2, SampleStyle::Make(9), false);
    inside.SetFreeObjects(false);
    EXPECT_EQ(fTable.ReplaceRange(9, 1, &inside, true), noErr);
    EXPECT_EQ(fTable.GetLastRangeEnd(), 12);
    EXPECT_EQ(Ranges(), (Layout { { 4, 1 }, { 6, 7 }, { 8, 8 }, { 9, 3 }, { 11, 9 }, { 12, 3 } }));
    inside.Free();
    fTable.ReplaceRange(9, 2, 1, SampleStyle::Make(3), false);

    const UInt32 offsets[] = { 1, 2, 3, 4 };
    fTable.ConvertOffsets(offsets, 3);
    EXPECT_EQ(fTable.GetLastRangeEnd(), 11);
    fTable.ConvertOffsets(offsets, 4);
    EXPECT_EQ(fTable.GetLastRangeEnd(), 4);
}

TEST_P(RangesFixture, PluggedRangesThatCarryANeighboursObjectJoinItsRange)
{
    Build({ { 3, 1 }, { 6, 2 }, { 9, 3 } });
    CObjectsRanges other;
    other.IObjectsRanges(nullptr, kGrowth);
    // What an undo puts back: a range that holds the table's own object, with a reference of its own, and one whose
    // object was read back from a stream, equal to its neighbour's.
    CAttrObject* first = fTable.RangeIndexToObject(0);
    first->Reference();
    ASSERT_EQ(other.ReplaceRange(0, 0, 2, first, false), noErr);
    ASSERT_EQ(other.ReplaceRange(2, 0, 2, SampleStyle::Make(3), false), noErr);
    other.SetFreeObjects(false);
    ASSERT_EQ(fTable.ReplaceRange(3, 3, &other, true), noErr);
    other.Free();
    EXPECT_EQ(Ranges(), (Layout { { 5, 1 }, { 10, 3 } }));
    EXPECT_EQ(References(0), 1);
    EXPECT_EQ(References(1), 1);
}

TEST_P(RangesFixture, PluggingFewerRangesOverMoreReleasesEachCoveredObjectOnce)
{
    Build({ { 3, 1 }, { 6, 2 }, { 9, 3 }, { 12, 4 } });
    constexpr SInt32 kHeldElsewhere = 2;
    std::vector<CAttrObject*> covered;
    for (SInt32 index = 0; index < 3; ++index) {
        covered.push_back(fTable.RangeIndexToObject(index));
        for (SInt32 hold = 0; hold < kHeldElsewhere; ++hold)
            covered.back()->Reference();
    }
    CObjectsRanges one;
    one.IObjectsRanges(nullptr, kGrowth);
    one.ReplaceRange(0, 0, 5, SampleStyle::Make(7), false);
    one.SetFreeObjects(false);
    EXPECT_EQ(fTable.ReplaceRange(0, 9, &one, true), noErr);
    one.Free();
    EXPECT_EQ(Ranges(), (Layout { { 5, 7 }, { 8, 4 } }));
    for (CAttrObject* object : covered) {
        EXPECT_EQ(object->GetCountReferences(), kHeldElsewhere);
        for (SInt32 hold = 0; hold < kHeldElsewhere; ++hold)
            object->Free();
    }
}

TEST_P(RangesFixture, AnEditThatCannotAddItsRangesFailsAndKeepsThePreviousRanges)
{
    const struct {
        SInt32 offset, oldLength, newLength;
    } cases[] = {
        { 2, 0, 3 }, // an insertion inside a range
        { 2, 2, 3 }, // a replacement inside a range
        { 9, 0, 2 }, // an insertion at the end
    };
    for (const auto& c : cases) {
        fTable.FreeData(true);
        Build({ { 5, 1 }, { 9, 2 } });
        ASSERT_EQ(fTable.Compact(), noErr);
        _RefuseHandleGrowth(fTable.GetElementHandle(), true);
        CAttrObject* offered = SampleStyle::Make(3);
        EXPECT_EQ(fTable.ReplaceRange(c.offset, c.oldLength, c.newLength, offered, false), memFullErr) << c.offset;
        _RefuseHandleGrowth(fTable.GetElementHandle(), false);
        EXPECT_EQ(Ranges(), (Layout { { 5, 1 }, { 9, 2 } })) << c.offset;
        EXPECT_EQ(References(0), 1) << c.offset;
        // A table that could not take the object leaves it with the caller.
        EXPECT_EQ(offered->GetCountReferences(), 1) << c.offset;
        offered->Free();
    }
}

TEST_P(RangesFixture, AnotherTableThatCannotGoInRangeByRangeLeavesTheTableAsItWas)
{
    constexpr SInt32 kNewRanges = 6;
    Build({ { 5, 1 }, { 9, 2 } });
    CObjectsRanges other;
    other.IObjectsRanges(nullptr, kGrowth);
    for (SInt32 index = 0; index < kNewRanges; ++index)
        other.ReplaceRange(index, 0, 1, SampleStyle::Make(10 + index), false);
    // Room for the first range and its split, but not for all of them.
    ASSERT_EQ(fTable.Compact(), noErr);
    ASSERT_EQ(fTable.Reserve(2), noErr);
    _RefuseHandleGrowth(fTable.GetElementHandle(), true);
    EXPECT_EQ(fTable.ReplaceRange(2, 0, &other, false), memFullErr);
    _RefuseHandleGrowth(fTable.GetElementHandle(), false);
    EXPECT_EQ(Ranges(), (Layout { { 5, 1 }, { 9, 2 } }));
    // None of the other table's objects was taken over.
    for (SInt32 index = 0; index < kNewRanges; ++index)
        EXPECT_EQ(other.RangeIndexToObject(index)->GetCountReferences(), 1) << index;
    other.Free();
}

TEST_P(RangesFixture, AnAttributeChangeThatCannotSplitARangeLeavesTheTableAsItWasAndReports)
{
    Build({ { 9, 1 } });
    ASSERT_EQ(fTable.Compact(), noErr);
    const SInt32 color = 3;
    const AttrObjModifier modifier(SampleStyle::kColor, &color, sizeof(color), 0);
    ReportLog reports;
    _RefuseHandleGrowth(fTable.GetElementHandle(), true);
    EXPECT_EQ(fTable.UpdateRangeObjects(2, 2, modifier), 0u);
    _RefuseHandleGrowth(fTable.GetElementHandle(), false);
    EXPECT_EQ(Ranges(), (Layout { { 9, 1 } }));
    EXPECT_EQ(References(0), 1);
    ASSERT_FALSE(reports.Reports().empty());
    EXPECT_EQ(reports.Reports().back().status, memFullErr);
}

// Insertions, replacements, deletions and restyling, checked after each against the text's colours character by
// character: the table is then those colours run together, every range holds one reference to its object, equal
// colours are one object, and a span's continuous colour is there only when the span has one colour.
TEST_P(RangesFixture, AnySeriesOfEditsLeavesTheTableMinimalAndItsReferencesCounted)
{
    constexpr int kSteps = 3000, kColors = 3, kKinds = 4, kLongestText = 40, kLongestInsertion = 4;
    std::mt19937 random(1234);
    const auto below = [&](int inLimit) { return int(random() % unsigned(std::max(inLimit, 1))); };
    std::vector<SInt32> model;
    for (int step = 0; step < kSteps; ++step) {
        const auto length = SInt32(model.size());
        const SInt32 offset = below(length + 1);
        const SInt32 oldLength = below(length - offset + 1);
        const SInt32 color = 1 + below(kColors);
        const int kind = below(kKinds);
        if (kind == 0 && length > 0) {
            // A restyled span: copies with the new colour, which the table maps to the equal objects that it holds.
            const SInt32 span = std::max(oldLength, 1);
            if (offset + span > length)
                continue;
            const SInt32 value = color;
            const AttrObjModifier modifier(SampleStyle::kColor, &value, sizeof(value), 0);
            fTable.UpdateRangeObjects(offset, span, modifier);
            std::fill(model.begin() + offset, model.begin() + offset + span, color);
        } else if (kind == 1 || length >= kLongestText) {
            ASSERT_EQ(fTable.ReplaceRange(offset, oldLength, 0, nullptr, false), noErr);
            model.erase(model.begin() + offset, model.begin() + offset + oldLength);
        } else {
            const SInt32 newLength = 1 + below(kLongestInsertion);
            const bool given = kind == 2 || length == 0;
            // Without an object the new text takes that of the text at the offset, or of the end.
            const SInt32 taken = given ? color : model[size_t(offset < length ? offset : length - 1)];
            ASSERT_EQ(
                fTable.ReplaceRange(offset, oldLength, newLength, given ? SampleStyle::Make(color) : nullptr, false),
                noErr);
            model.erase(model.begin() + offset, model.begin() + offset + oldLength);
            model.insert(model.begin() + offset, size_t(newLength), taken);
        }
        Layout expected;
        for (size_t index = 0; index < model.size(); ++index) {
            if (!expected.empty() && expected.back().second == model[index])
                ++expected.back().first;
            else
                expected.emplace_back(SInt32(index + 1), model[index]);
        }
        ASSERT_EQ(Ranges(), expected) << "step " << step;
        std::map<CAttrObject*, SInt32> held;
        std::map<SInt32, CAttrObject*> ofColor;
        for (SInt32 index = 0; index < fTable.CountRanges(); ++index) {
            CAttrObject* object = fTable.RangeIndexToObject(index);
            ++held[object];
            const auto known = ofColor.emplace(expected[size_t(index)].second, object);
            ASSERT_EQ(known.first->second, object) << "step " << step << ": one object for one colour";
        }
        for (const auto& [object, ranges] : held)
            ASSERT_EQ(object->GetCountReferences(), ranges) << "step " << step;
        if (model.empty())
            continue;
        // The continuous colour of a span is its colour when the span has only one; an empty span's is that of the
        // text that follows it, or of the end.
        const auto size = SInt32(model.size());
        const SInt32 start = below(size + 1), span = below(size - start + 1);
        const auto first = model.begin() + (span == 0 && start == size ? start - 1 : start);
        const bool uniform =
            std::all_of(first, first + std::max(span, 1), [&](SInt32 inColor) { return inColor == *first; });
        const auto* continuous = static_cast<const SampleStyle*>(fTable.GetContinuousObj(start, span));
        ASSERT_EQ(continuous->IsAttributeON(SampleStyle::kColor), uniform) << "step " << step;
        if (uniform) {
            ASSERT_EQ(continuous->Color(), *first) << "step " << step;
        }
    }
}
