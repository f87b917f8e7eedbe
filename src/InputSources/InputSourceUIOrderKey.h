// What the menu order of the selectable input sources compares of one source, and the comparisons themselves.
//
// Each comparison is a strict order for every input: it ranks a sequence of keys read once before the sort, and
// the last key is the source's position in the list, so no two sources ever tie and the sort never meets a cycle.
#pragma once

#include "Support/Ref.h"

#include <Plexa/InputSources.h>

#include <optional>

/// What the comparison reads of one source, read once.
struct InputSourceSortKey {
    Ref<TSMInputSourceRef> source;
    KyIndex listIndex = 0;
    Ref<KyStringRef> language;
    std::optional<KyIndex> languagePosition;
    Ref<KyStringRef> languageName;
    bool ascii = false;
    int kindRank = 0;
    Ref<KyStringRef> bundleID;
    std::optional<KyIndex> modePosition;
    Ref<KyStringRef> name;
};

/// The rank of a source's kind: keyboard layouts first, then input modes, then input methods.
constexpr int kLayoutKindRank = 0;
constexpr int kInputModeKindRank = 1;
constexpr int kInputMethodKindRank = 2;

/// The language of a source's locale identifier, from its canonical form ("EN_us" gives "en"); the identifier
/// itself when it has no parts, null for none.
Ref<KyStringRef> InputSourceLanguageOfLocale(KyStringRef inLocale);
/// Languages: the preferred ones first in their order, then by display name; a source without one comes last.
KyComparisonResult ISOLanguageUIOrder(const InputSourceSortKey& inA, const InputSourceSortKey& inB);
/// Two modes of one method in the method's own order; the modes that the order leaves out come after it.
KyComparisonResult CompareInputModesOfSameInputMethod(const InputSourceSortKey& inA, const InputSourceSortKey& inB);
/// Language, ASCII capability, kind, name, then the modes of one method in its order, then list position.
KyComparisonResult CompareInputSourcesInUIOrderArray(const InputSourceSortKey& inA, const InputSourceSortKey& inB);

/// A debugging aid, which nothing calls: a heading with the message, the localized name of each source of the
/// array, and a closing line, on standard output.
void DebugDumpUIOrderArray(KyArrayRef inSources, const char* inMessage);

bool InputSourceComesBefore(const InputSourceSortKey& inA, const InputSourceSortKey& inB);
/// The modes of one method: those that its order names, in that order, then the others in list order.
bool InputModeComesBefore(const InputSourceSortKey& inA, const InputSourceSortKey& inB);
