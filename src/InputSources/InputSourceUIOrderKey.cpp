// The comparisons of the menu order of the selectable input sources.

#include "InputSources/InputSourceUIOrderKey.h"

#include <Platform/KyString.h>

#include <limits>

namespace {

constexpr KyStringCompareFlags kNameComparison =
    kKyCompareCaseInsensitive | kKyCompareLocalized | kKyCompareNumerically;

template<typename T>
KyComparisonResult CompareValues(const T& inFirst, const T& inSecond)
{
    if (inFirst == inSecond)
        return kKyCompareEqualTo;
    return inFirst < inSecond ? kKyCompareLessThan : kKyCompareGreaterThan;
}

/// A missing value comes after every present one.
KyComparisonResult ComparePositions(std::optional<KyIndex> inFirst, std::optional<KyIndex> inSecond)
{
    constexpr KyIndex kAbsent = std::numeric_limits<KyIndex>::max();
    return CompareValues(inFirst.value_or(kAbsent), inSecond.value_or(kAbsent));
}

/// A missing string comes after every present one.
KyComparisonResult CompareStrings(KyStringRef inFirst, KyStringRef inSecond, KyStringCompareFlags inFlags)
{
    if (inFirst == nullptr || inSecond == nullptr)
        return inFirst == inSecond ? kKyCompareEqualTo
            : inFirst == nullptr   ? kKyCompareGreaterThan
                                   : kKyCompareLessThan;
    return KyStringCompare(inFirst, inSecond, inFlags);
}

/// A bundle identifier groups the modes of one method, so that their own order decides among them alone.
KyComparisonResult CompareMethodsOfModes(const InputSourceSortKey& inA, const InputSourceSortKey& inB)
{
    if (inA.kindRank != kInputModeKindRank)
        return kKyCompareEqualTo;
    return CompareStrings(inA.bundleID, inB.bundleID, 0);
}

}

KyComparisonResult ISOLanguageUIOrder(const InputSourceSortKey& inA, const InputSourceSortKey& inB)
{
    if (inA.language == nullptr || inB.language == nullptr)
        return CompareStrings(inA.language, inB.language, 0);
    if (const auto byPosition = ComparePositions(inA.languagePosition, inB.languagePosition);
        byPosition != kKyCompareEqualTo)
        return byPosition;
    return CompareStrings(inA.languageName, inB.languageName, kNameComparison);
}

KyComparisonResult CompareInputModesOfSameInputMethod(const InputSourceSortKey& inA, const InputSourceSortKey& inB)
{
    return ComparePositions(inA.modePosition, inB.modePosition);
}

// The modes of one method carry that method's name, so comparing names before the modes' own order keeps the
// modes of a method in that order, and ranks two methods that share a name by their bundles, never in a cycle.
KyComparisonResult CompareInputSourcesInUIOrderArray(const InputSourceSortKey& inA, const InputSourceSortKey& inB)
{
    if (const auto byLanguage = ISOLanguageUIOrder(inA, inB); byLanguage != kKyCompareEqualTo)
        return byLanguage;
    if (inA.ascii != inB.ascii)
        return inA.ascii ? kKyCompareLessThan : kKyCompareGreaterThan;
    if (inA.kindRank != inB.kindRank)
        return CompareValues(inA.kindRank, inB.kindRank);
    if (const auto byName = CompareStrings(inA.name, inB.name, kNameComparison); byName != kKyCompareEqualTo)
        return byName;
    if (const auto byMethod = CompareMethodsOfModes(inA, inB); byMethod != kKyCompareEqualTo)
        return byMethod;
    if (const auto byMode = CompareInputModesOfSameInputMethod(inA, inB); byMode != kKyCompareEqualTo)
        return byMode;
    return CompareValues(inA.listIndex, inB.listIndex);
}

bool InputSourceComesBefore(const InputSourceSortKey& inA, const InputSourceSortKey& inB)
{
    return CompareInputSourcesInUIOrderArray(inA, inB) == kKyCompareLessThan;
}

bool InputModeComesBefore(const InputSourceSortKey& inA, const InputSourceSortKey& inB)
{
    if (const auto byMode = CompareInputModesOfSameInputMethod(inA, inB); byMode != kKyCompareEqualTo)
        return byMode == kKyCompareLessThan;
    return inA.listIndex < inB.listIndex;
}
