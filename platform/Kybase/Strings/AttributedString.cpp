// Attributed strings.

#include "Kybase/Objects.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyAttributedString.h>

using namespace Kybase;

namespace {

struct AttributeRun {
    KyIndex length;
    Ref<KyDictionaryRef> attributes;
};

}

struct OpaqueKyAttributedString : KyRuntimeBase {
    static constexpr const char* kName = "KyAttributedString";

    bool Equals(const OpaqueKyAttributedString& inOther) const
    {
        const auto equal = [](const AttributeRun& inLeft, const AttributeRun& inRight) {
            return inLeft.length == inRight.length && KyEqual(inLeft.attributes, inRight.attributes);
        };
        return KyEqual(fText, inOther.fText) && std::ranges::equal(fRuns, inOther.fRuns, equal);
    }

    KyHashCode Hash() const { return KyHash(fText); }
    std::string Describe() const { return ToUTF8(fText.Get()); }

    /// Makes a run begin at an offset, and returns that run's index.
    size_t SplitAt(KyIndex inOffset)
    {
        size_t index = 0;
        for (; index < fRuns.size() && inOffset >= fRuns[index].length; ++index)
            inOffset -= fRuns[index].length;
        if (inOffset == 0)
            return index;
        fRuns[index].length -= inOffset;
        fRuns.insert(fRuns.begin() + index, { inOffset, fRuns[index].attributes });
        return index + 1;
    }

    /// The runs that cover exactly a range.
    std::span<AttributeRun> Isolate(KyRange inRange)
    {
        const size_t first = SplitAt(inRange.location);
        const size_t end = SplitAt(inRange.location + inRange.length);
        return std::span(fRuns).subspan(first, end - first);
    }

    /// Drops empty runs and joins equal neighbours.
    void Tidy()
    {
        for (const AttributeRun& run : std::exchange(fRuns, {})) {
            if (!fRuns.empty() && KyEqual(fRuns.back().attributes, run.attributes))
                fRuns.back().length += run.length;
            else if (run.length > 0)
                fRuns.push_back(run);
        }
    }

    /// Gives a range the attributes, or throws std::bad_alloc and leaves the runs as they were: runs that memory ran
    /// out among would no longer cover the text.
    void SetAttributes(KyRange inRange, KyDictionaryRef inAttributes, bool inClearOthers)
    {
        // The dictionary may be that of a run which is about to be replaced.
        const auto added = Retained(inAttributes);
        const auto pairs = PairsOf(added);
        ScopeExit restore([this, kept = fRuns]() mutable { fRuns = std::move(kept); });
        for (AttributeRun& run : Isolate(inRange)) {
            const auto attributes =
                inClearOthers ? MakeDictionary() : Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, run.attributes));
            if (attributes == nullptr)
                throw std::bad_alloc();
            for (const auto& [name, value] : pairs)
                SetOrThrow(attributes, name, value);
            run.attributes = attributes;
        }
        Tidy();
        restore.Dismiss();
    }

    const Ref<KyMutableStringRef> fText = Adopted(KyStringCreateMutable(nullptr, 0));
    /// A run's dictionary is never changed, so copies share it.
    std::vector<AttributeRun> fRuns;
};

KyAttributedStringRef KyAttributedStringCreate(
    KyAllocatorRef inAllocator, KyStringRef inString, KyDictionaryRef inAttributes)
try {
    auto string = Adopted(KyAttributedStringCreateMutable(inAllocator, 0));
    if (string == nullptr)
        return nullptr;
    KyAttributedStringReplaceString(string, {}, inString);
    // The calls that fill it answer nothing, so a string that memory was too short for shows in its length.
    if (KyAttributedStringGetLength(string) != KyStringGetLength(inString))
        return nullptr;
    string->SetAttributes({ 0, KyStringGetLength(inString) }, inAttributes, true);
    return string.Leak();
}
PX_CATCH(nullptr)

KyMutableAttributedStringRef KyAttributedStringCreateMutable(KyAllocatorRef, KyIndex)
try {
    auto string = Adopted(New<OpaqueKyAttributedString>());
    return string->fText != nullptr ? string.Leak() : nullptr;
}
PX_CATCH(nullptr)

KyStringRef KyAttributedStringGetString(KyAttributedStringRef inString)
try {
    return inString != nullptr ? inString->fText.Get() : nullptr;
}
PX_CATCH(nullptr)

KyIndex KyAttributedStringGetLength(KyAttributedStringRef inString)
try {
    return KyStringGetLength(KyAttributedStringGetString(inString));
}
PX_CATCH(KyIndex {})

KyDictionaryRef KyAttributedStringGetAttributes(KyAttributedStringRef inString, KyIndex inIndex, KyRange* outRun)
try {
    if (inIndex < 0 || inIndex >= KyAttributedStringGetLength(inString))
        return nullptr;
    KyIndex start = 0;
    auto run = inString->fRuns.begin();
    for (; inIndex >= start + run->length; ++run)
        start += run->length;
    if (outRun != nullptr)
        *outRun = { start, run->length };
    return run->attributes;
}
PX_CATCH(nullptr)

void KyAttributedStringReplaceString(KyMutableAttributedStringRef ioString, KyRange inRange, KyStringRef inText)
try {
    const KyRange range = Clamped(inRange, KyAttributedStringGetLength(ioString));
    const KyIndex model = range.length > 0 ? range.location : std::max<KyIndex>(range.location - 1, 0);
    AttributeRun added = { KyStringGetLength(inText),
        Retained(KyAttributedStringGetAttributes(ioString, model, nullptr)) };
    if (added.attributes == nullptr)
        added.attributes = MakeDictionary();
    // A run without a dictionary would be one that readers of the runs cannot read, so the string stays as it was.
    if (added.attributes == nullptr)
        throw std::bad_alloc();

    // The runs come back unless the text has changed too, so that a failure on the way leaves both as they were.
    auto& runs = ioString->fRuns;
    ScopeExit restore([&runs, kept = runs]() mutable { runs = std::move(kept); });
    const std::span<AttributeRun> replaced = ioString->Isolate(range);
    const auto first = runs.begin() + (replaced.data() - runs.data());
    runs.insert(runs.erase(first, first + replaced.size()), added);
    ioString->Tidy();
    const KyIndex length = KyStringGetLength(ioString->fText) - range.length + added.length;
    KyStringReplace(ioString->fText, range, inText);
    if (KyStringGetLength(ioString->fText) == length)
        restore.Dismiss();
}
PX_CATCH()

void KyAttributedStringSetAttributes(
    KyMutableAttributedStringRef ioString, KyRange inRange, KyDictionaryRef inAttributes, Boolean inClearOthers)
try {
    ioString->SetAttributes(Clamped(inRange, KyAttributedStringGetLength(ioString)), inAttributes, inClearOthers);
}
PX_CATCH()
