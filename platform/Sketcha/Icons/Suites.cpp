// Icon suites: a handle that holds a handle for each type of member.
#include "Sketcha/Icons/Plotting.h"
#include "Support/Numeric.h"

#include <Platform/Resources.h>

using namespace Sketcha;
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <unordered_map>

namespace {

// Manages suites, which are handles to an array of member handles in the order of MemberTypes.
// SlotsOf is the gate: it tells a suite from other handles, and the calls here reach the array
// through it. For plotting, hit tests and conversion the members are gathered into a temporary
// Family, which chooses the image or writes the stored form. This table finds a suite again from a
// 32-bit token; NewIconSuite enters it and DisposeIconSuite takes it out.
std::unordered_map<UInt32, IconSuiteRef>& SuitesByToken()
{
    static Immortal<std::unordered_map<UInt32, IconSuiteRef>> sSuites;
    return *sSuites;
}

UInt32 TokenOf(IconSuiteRef inSuite)
{
    // Keeps the low 32 bits. Where addresses are longer the token cannot be turned back into one,
    // so the table is needed.
    return static_cast<UInt32>(reinterpret_cast<uintptr_t>(inSuite));
}

/// In the order of MemberTypes; empty for anything but a suite.
std::span<Handle> SlotsOf(IconSuiteRef inSuite)
{
    const size_t count = MemberTypes().size();
    // The exact size is what marks a suite: one handle for each member type, no more and no less.
    if (!IsHandleValid(inSuite) || BytesOf(inSuite).size() != count * sizeof(Handle))
        return {};
    // The span points into the handle's block, so it must not be used after the suite is disposed
    // of or its block moves.
    return { reinterpret_cast<Handle*>(*inSuite), count };
}

Handle* SlotOf(IconSuiteRef inSuite, ResType inType)
{
    const auto slots = SlotsOf(inSuite);
    const size_t index =
        std::ranges::find(MemberTypes(), inType, &std::pair<OSType, IconSelectorValue>::first) - MemberTypes().begin();
    // One comparison covers two failures: an unknown type has an index equal to the count, and a
    // handle that is no suite has no slots at all.
    return index < slots.size() ? &slots[index] : nullptr;
}

Family FamilyOfSuite(IconSuiteRef inSuite)
{
    // Gathered afresh on each call, so that a change to a member's bytes shows at the next plot.
    Family family;
    const auto slots = SlotsOf(inSuite);
    for (size_t i = 0; i < slots.size(); ++i)
        family.Add(MemberTypes()[i].first, BytesOf(slots[i]));
    return family;
}

Family FamilyOfResources(SInt16 inID)
{
    // A single resource with the whole family wins. Only without one are the separate resources of
    // that ID gathered by type.
    if (auto whole = Family::Parse(BytesOf(GetResource(kIconFamilyType, inID))))
        return std::move(*whole);
    Family family;
    for (const auto& [type, bit] : MemberTypes())
        family.Add(type, BytesOf(GetResource(type, inID)));
    return family;
}

OSErr CreateSuite(const Family& inFamily, IconSelectorValue inSelector, IconSuiteRef* outSuite)
{
    // This also checks the output pointer, which is used freely below.
    if (const OSErr status = NewIconSuite(outSuite); status != noErr)
        return status;
    for (const auto& [type, bit] : MemberTypes()) {
        // The suite gets copies, independent of the family they came from. They are freed only if
        // the suite is later disposed of together with its members.
        if (const ByteSpan bytes = inFamily.Member(type); Selects(inSelector, bit) && !bytes.empty())
            AddIconToSuite(CopyToHandle(bytes), *outSuite, type);
    }
    return noErr;
}

}

OSErr NewIconSuite(IconSuiteRef* outSuite)
try {
    if (outSuite == nullptr)
        return paramErr;
    *outSuite = NewHandleClear(static_cast<Size>(MemberTypes().size() * sizeof(Handle)));
    if (*outSuite == nullptr)
        return memFullErr;
    SuitesByToken()[TokenOf(*outSuite)] = *outSuite;
    return noErr;
}
PX_CATCH(memFullErr)

IconSuiteRef _FindIconSuite(UInt32 inToken)
try {
    const auto found = SuitesByToken().find(inToken);
    // An entry may outlive its suite if the handle was disposed of by other means, so it must
    // still pass as a suite.
    return found != SuitesByToken().end() && !SlotsOf(found->second).empty() ? found->second : nullptr;
}
PX_CATCH(nullptr)

OSErr GetIconSuite(IconSuiteRef* outSuite, SInt16 inResourceID, IconSelectorValue inSelector)
try {
    // Having no resources under the ID is not an error: the result is then a suite with empty
    // slots.
    return CreateSuite(FamilyOfResources(inResourceID), inSelector, outSuite);
}
PX_CATCH(memFullErr)

OSErr DisposeIconSuite(IconSuiteRef inSuite, Boolean inDisposeMembers)
try {
    // The slots lie within the suite's own block, so the members are dealt with before the suite
    // itself is disposed of.
    const auto slots = SlotsOf(inSuite);
    if (slots.empty())
        return paramErr;
    SuitesByToken().erase(TokenOf(inSuite));
    for (const Handle member : slots) {
        // Members that are resources belong to the Resource Manager and stay, even when disposal
        // is asked for.
        if (inDisposeMembers && member != nullptr && !(HGetState(member) & kHandleIsResourceMask))
            DisposeHandle(member);
    }
    DisposeHandle(inSuite);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr AddIconToSuite(Handle inMember, IconSuiteRef inSuite, ResType inType)
try {
    Handle* slot = SlotOf(inSuite, inType);
    // The handle itself is stored, not a copy. One that was in the slot before is replaced without
    // being disposed of.
    StoreIfWanted(slot, inMember);
    return slot != nullptr ? noErr : paramErr;
}
PX_CATCH(memFullErr)

OSErr GetIconFromSuite(Handle* outMember, IconSuiteRef inSuite, ResType inType)
try {
    const Handle* slot = SlotOf(inSuite, inType);
    // A valid but empty slot gives null with noErr; paramErr means an unknown type or no suite.
    // The handle remains the suite's.
    StoreIfWanted(outMember, slot != nullptr ? *slot : nullptr);
    return slot != nullptr ? noErr : paramErr;
}
PX_CATCH(memFullErr)

OSErr IconSuiteToIconFamily(IconSuiteRef inSuite, IconSelectorValue inSelector, IconFamilyHandle* outFamily)
try {
    if (SlotsOf(inSuite).empty() || outFamily == nullptr)
        return paramErr;
    *outFamily = reinterpret_cast<IconFamilyHandle>(FamilyOfSuite(inSuite).Flatten(inSelector));
    return *outFamily != nullptr ? noErr : memFullErr;
}
PX_CATCH(memFullErr)

OSErr IconFamilyToIconSuite(IconFamilyHandle inFamily, IconSelectorValue inSelector, IconSuiteRef* outSuite)
try {
    const auto family = Family::Parse(BytesOf(inFamily));
    return family ? CreateSuite(*family, inSelector, outSuite) : OSErr { noIconDataAvailableErr };
}
PX_CATCH(memFullErr)

OSErr PlotIconSuite(const Rect* inRect, IconAlignmentType inAlign, IconTransformType inTransform, IconSuiteRef inSuite)
try {
    // The temporary family lives until the whole call is over, so the image that it lends stays
    // valid while it is drawn. Anything but a suite gives an empty family and hence
    // noMaskFoundErr.
    return PlotInPort(inRect, FamilyOfSuite(inSuite).ImageFor(SizeOf(inRect)), { inAlign, inTransform });
}
PX_CATCH(memFullErr)

OSStatus _PlotIconSuiteInContext(DwContextRef inContext, const DwRect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, IconSuiteRef inSuite)
try {
    return PlotInContext(inContext, inRect, FamilyOfSuite(inSuite).ImageFor(SizeOf(inRect)), { inAlign, inTransform });
}
PX_CATCH(memFullErr)

Boolean PtInIconSuite(Point inPoint, const Rect* inRect, IconAlignmentType inAlign, IconSuiteRef inSuite)
try {
    // Tests the covered pixels of the aligned icon, so a point in the rectangle but on a clear
    // part is a miss.
    return IconArea(inRect, FamilyOfSuite(inSuite).ImageFor(SizeOf(inRect)), inAlign).Contains(inPoint.h, inPoint.v);
}
PX_CATCH(false)
