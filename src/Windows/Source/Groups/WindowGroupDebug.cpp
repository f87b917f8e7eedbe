// Printing window groups to the standard error stream.
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Windows/Source/Groups/WindowGroupData.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Writes readable dumps of window groups to stderr, either one group in detail or the whole tree
// with a row per group. Both printers build on Describe, which turns a reference and a name into
// one piece of text, and on small helpers that put a label in front of a value. The tree printer
// recurses from the root, and its indentation and row numbers follow the depth-first order.
constexpr size_t kMaxNameLength = 199;
constexpr size_t kRuleLength = 79;
constexpr int kIndentPerLevel = 2;

constexpr struct {
    WindowGroupAttributes bit;
    const char* name;
} kAttributeNames[] = {
    { kWindowGroupAttrSelectable, "Selectable" },
    { kWindowGroupAttrMoveTogether, "MoveTogether" },
    { kWindowGroupAttrLayerTogether, "LayerTogether" },
    { kWindowGroupAttrSharedActivation, "SharedActivation" },
    { kWindowGroupAttrHideOnCollapse, "HideOnCollapse" },
    { kWindowGroupAttrFixedLevel, "FixedLevel" },
    { kWindowGroupAttrCollapsed, "Collapsed" },
};

std::string Describe(const void* inReference, KyStringRef inName)
{
    // The size of "0x" counts its terminator, so 8-byte pointers need 3 + 16 = 19 characters.
    char number[sizeof "0x" + 2 * sizeof(uintptr_t)];
    // At least eight digits are printed: 0x1A2B comes out as 0x00001A2B.
    std::snprintf(number, sizeof number, "0x%.8" PRIXPTR, reinterpret_cast<uintptr_t>(inReference));
    return std::string(number) + " \"" + ToStdString(inName, kKyStringEncodingRoman).substr(0, kMaxNameLength) + "\"";
}

void PrintWindowTitle(const char* inLabel, const WindowData* inWindow)
{
    // The string that Describe returns lives until the end of the whole statement, so its
    // characters are still there when fprintf reads them.
    std::fprintf(stderr, "%s%s\n", inLabel,
        inWindow != nullptr ? Describe(inWindow->GetWindowRef(), inWindow->GetTitle()).c_str() : "<none>");
}

void PrintAttributes(WindowGroupAttributes inAttributes)
{
    // Starting empty lets the loop tell the first name, which gets no separator, from later ones.
    // Set bits without a row in the table add no text.
    std::string names = inAttributes == 0 ? "<none>" : "";
    for (const auto& [bit, name] : kAttributeNames) {
        if ((inAttributes & bit) != 0)
            names.append(names.empty() ? "" : "; ").append(name);
    }
    std::fprintf(stderr, " Attributes:             %s\n", names.c_str());
}

void PrintNumber(const char* inLabel, SInt64 inNumber)
{
    // The cast makes the argument match PRId64 on platforms where SInt64 is a different 64-bit
    // type.
    std::fprintf(stderr, "%s%" PRId64 "\n", inLabel, static_cast<int64_t>(inNumber));
}

void PrintOneGroup(const WindowGroupData* inData, int inLevel)
{
    // The empty string padded to a given width makes the indentation: level 2 gives 2 * 2 = 4
    // spaces.
    std::fprintf(stderr, "%3u  level(P/A/I) %4d %4d %4d  %*s", GetWindowGroupIndex(inData),
        inData->fPromotedWindowLevel, inData->fWindowLevel, inData->fInactiveWindowLevel, inLevel * kIndentPerLevel,
        "");
    PrintGroupAndName(inData->groupRef, "group");
    // Parents print before their children, the same order in which GetWindowGroupIndex counts, so
    // the first column rises from 1 at the root.
    for (const WindowGroupData* child = inData->fChildData; child != nullptr; child = child->fNextData)
        PrintOneGroup(child, inLevel + 1);
}

}

std::string GetGroupDescription(WindowGroupRef inGroup)
{
    const WindowGroupData* data = GetGroupData(inGroup);
    return Describe(inGroup, data != nullptr ? data->fName.Get() : nullptr);
}

void PrintGroupAndName(WindowGroupRef inGroup, const char* inLabel)
{
    std::fprintf(stderr, "%s %s\n", inLabel, inGroup != nullptr ? GetGroupDescription(inGroup).c_str() : "<none>");
}

void DebugPrintWindowGroup(WindowGroupRef inGroup)
try {
    const WindowGroupData* data = GetGroupData(inGroup);
    if (data == nullptr) {
        std::fputs("Invalid window group\n", stderr);
        return;
    }

    // Has to come before the section heads are read below, so that the dump shows them as they are
    // after the rebuild.
    RebuildSectionHeads(false);
    PrintGroupAndName(inGroup, "WindowGroup");
    PrintAttributes(data->fAttributes);
    PrintNumber(" Refcount:               ", data->fRefcount);
    PrintGroupAndName(GetGroupRef(data->fPreviousData), " Previous group:        ");
    PrintGroupAndName(GetGroupRef(data->fNextData), " Next group:            ");
    PrintGroupAndName(GetGroupRef(data->fParentData), " Parent group:          ");
    PrintGroupAndName(GetGroupRef(data->fChildData), " First child group:     ");
    // The owner is kept as a window reference and must be looked up first, while the section heads
    // are already window data.
    PrintWindowTitle(" Owner:                  ", GetWindowDataQuietly(data->fOwner));
    PrintWindowTitle(" Section head:           ", data->fSectionHead);
    PrintWindowTitle(" Alt section head:       ", data->fAltSectionHead);
    PrintNumber(" Window count:           ", data->fWindowCount);
    PrintNumber(" Subwindow count:        ", data->fSubWindowCount);
    PrintNumber(" Promoted window level:  ", data->fPromotedWindowLevel);
    PrintNumber(" Active window level:    ", data->fWindowLevel);
    PrintNumber(" Inactive window level:  ", data->fInactiveWindowLevel);
    PrintWindowTitle(" Dw ordering parent:     ", GetWindowDataQuietly(data->fDwOrderingParent));
    PrintWindowTitle(" Dw movement parent:     ", GetWindowDataQuietly(data->fDwMovementParent));
}
PX_CATCH()

void DebugPrintAllWindowGroups()
try {
    std::fprintf(stderr, "Window group tree\n%s\n", std::string(kRuleLength, '-').c_str());
    if (const WindowGroupData* root = PeekRootGroupData())
        PrintOneGroup(root, 0);
    else
        std::fputs(" <no groups or windows have been created yet>\n", stderr);
}
PX_CATCH()
