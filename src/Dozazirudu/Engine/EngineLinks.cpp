// The engine's hyperlinks, font defaults and client hooks: attaching a link to the runs of a range and removing it,
// finding the runs a link spans, the look of each link state over a run's own style (saved first, and taken back by
// the runs' copies when the link goes), the links written and read run by run, the font table made afresh for the
// client, the event information with its dictionary, and the contextual menu without its spelling items.

#include "Dozazirudu/Engine/Dozazirudu.h"

#include "Dozazirudu/Attributes/HyperLink.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/Report.h"

#include <Plexa/MenuItems.h>

#include <algorithm>
#include <new>

namespace {

/// Redraw flags of the characters of a linked range: their lines are erased first.
constexpr UInt16 kLinkRedrawFlags = kDrawEraseLines;

CHyperLink* LinkOf(const CAttrObject* inRun)
{
    CHyperLink* link = nullptr;
    return inRun != nullptr && inRun->GetAttributeValue(kAttrHyperLink, &link) ? link : nullptr;
}

}

namespace {

/// Gives each run of the table, in order, to the step until one fails.
template<typename Step>
OSStatus ForEachRun(const CRunsRanges* inRuns, Step inStep)
{
    for (SInt32 index = 0; index < inRuns->CountRanges(); ++index) {
        auto* run = static_cast<CRunObject*>(inRuns->RangeIndexToObject(index));
        if (run == nullptr)
            continue;
        const OSStatus status = inStep(run);
        if (!PX_CHECK_AS(status == noErr, "err == 0 "))
            return status;
    }
    return noErr;
}

}

OSStatus CDozazirudu::WriteHyperLinks(CStream* ioStream)
{
    return ForEachRun(fRunsRanges, [&](CRunObject* inRun) { return inRun->WriteLink(ioStream); });
}

OSStatus CDozazirudu::ReadHyperLinks(CStream* ioStream)
{
    return ForEachRun(fRunsRanges, [&](CRunObject* inRun) { return inRun->ReadLink(ioStream); });
}

bool CDozazirudu::RemovesAttachedData(const AttrObjModifier& inModifier)
{
    return AttrBufferValue<const void*>(inModifier.fAttrValue.data()) == nullptr;
}

CHyperLink* CDozazirudu::CreateHyperLink(KyURLRef inUrl)
{
    if (inUrl == nullptr)
        return nullptr;
    CHyperLink* link = CHyperLink::Make(inUrl);
    PX_CHECK_AS(link != NULL, "hyperLink != NULL");
    return link;
}

const HyperLinkAttributeRecord* CDozazirudu::GetLinkStyle(UInt32 inStyleState) const
{
    switch (inStyleState) {
    case kHyperLinkStateNew: return &fNotPressedYetStyle;
    case kHyperLinkStateVisited: return &fWasPressedButNotPressedNowStyle;
    case kHyperLinkStatePressed: return &fTrackingStyle;
    default: return nullptr;
    }
}

void CDozazirudu::GetHyperLinkRunRange(
    const TCharOffsetRange& inRange, const CHyperLink* inLink, SInt32* outFirst, SInt32* outLast)
{
    *outFirst = *outLast = -1;
    PX_REQUIRE_AS(fRunsRanges != NULL, "theRunsRanges", nullptr);
    const SInt32 index = fRunsRanges->OffsetToRangeIndex(inRange.rangeStart);
    *outFirst = *outLast = index;
    const auto carries = [&](SInt32 inIndex) {
        const CHyperLink* link = LinkOf(fRunsRanges->RangeIndexToObject(inIndex));
        return link != nullptr && link->Equal(inLink);
    };
    while (*outFirst > 0 && carries(*outFirst - 1))
        --*outFirst;
    while (*outLast + 1 < fRunsRanges->CountRanges() && carries(*outLast + 1))
        ++*outLast;
}

OSStatus CDozazirudu::SetHyperLinkStyle(SInt32 inStart, SInt32 inEnd, UInt32 inStyleState)
{
    PX_REQUIRE_AS(fRunsRanges != NULL, "runsRanges != NULL", nullptr, OSStatus { paramErr });
    const HyperLinkAttributeRecord* look = GetLinkStyle(inStyleState);
    if (look == nullptr || inStart < 0 || inEnd < 0)
        return noErr;
    OSStatus first = noErr;
    const auto keep = [&first](OSStatus inStatus) {
        if (first == noErr)
            first = inStatus;
        return inStatus;
    };
    for (SInt32 index = inStart; index <= inEnd && index < fRunsRanges->CountRanges(); ++index) {
        auto* run = static_cast<CRunObject*>(fRunsRanges->RangeIndexToObject(index));
        if (!PX_CHECK_AS(run != NULL, "run != NULL") || LinkOf(run) == nullptr)
            continue;
        if (run->NeedToSavePreLinkStyle() && keep(run->SavePreLinkStyleSettings()) != noErr)
            continue;
        auto* unicode = dynamic_cast<CUnicodeTextRun*>(run);
        if (unicode == nullptr || unicode->GetRunaiStyle() == nullptr || look->runaStyle == nullptr)
            continue;
        // The link's look goes over the run's own style, which keeps what the look does not set: the other way round,
        // each run's own attributes would pile up in the one link style that every link shares.
        PX_VERIFY_AS(keep(RunaOverwriteAttributes(look->runaStyle, unicode->GetRunaiStyle())),
            "RunaOverwriteAttributes(linkStyle, runStyle) == 0 ");
        unicode->MapRunoAttributesToSkAttributes(unicode->GetRunaiStyle());
        unicode->DistributeStyleUpdate(fRunsRanges->GetRangeStart(index), fRunsRanges->GetRangeLen(index));
    }
    return first;
}

UInt32 CDozazirudu::AttachDataToRangeRuns(
    TCharOffsetRange inRange, const AttrObjModifier& inModifier, unsigned char inInvisible, OSStatus* outStatus)
{
    const SInt32 length = CountCharsBytes();
    inRange.rangeStart.offset = Clip(inRange.Start(), 0, length);
    inRange.rangeEnd.offset = Clip(inRange.End(), inRange.Start(), length);
    const bool removing = RemovesAttachedData(inModifier);
    OSStatus changed = noErr;
    const SInt8 selState = fSelection != nullptr ? fSelection->GetSelStat() : kSelectionOff;
    TEditInfo editInfo;
    if (!inInvisible) {
        BeginEdit(&editInfo);
        editInfo.oldSelState = selState;
    }
    // The runs that lose their link take back their own style as they are copied (`TakeBackPreLinkStyle`), not in
    // place: the runs that keep it, held by the change's undo, keep its look. A removal that finds no memory for
    // that leaves every run as it was.
    const UInt32 flags = fRunsRanges->UpdateRangeObjects(inRange.Start(), inRange.Len(), inModifier, &changed);
    if (!inInvisible) {
        SInt32 firstLine = -1, lastLine = -1;
        UpdateFormatter(static_cast<SInt32>(flags), inRange, &firstLine, &lastLine);
        EndEdit(editInfo, firstLine, lastLine, nullptr, true);
    }
    // A link that was attached without its look is a change that failed half way.
    if (changed == noErr && !removing)
        changed = SetHyperLinkStyle(fRunsRanges->OffsetToRangeIndex(inRange.rangeStart),
            fRunsRanges->OffsetToRangeIndex(TCharOffset(inRange.End(), true)), kHyperLinkStateNew);
    if (outStatus != nullptr)
        *outStatus = changed;
    if (fDisplay != nullptr)
        fDisplay->DrawChars(inRange.Start(), inRange.End(), kLinkRedrawFlags);
    if (fSelection != nullptr)
        fSelection->Draw(nullptr);
    return flags;
}

void CDozazirudu::SetSystemDefault()
{
    // The new table is made whole before the old one goes: one that cannot be made leaves the defaults there were.
    auto* defaults = new (std::nothrow) CScriptFontMappingArray;
    PX_REQUIRE(defaults != NULL, "SetSystemDefault_NoMemory");
    if (PX_VERIFY(defaults->IScriptFontMappingArray(IsSystemClient())) != noErr) {
        defaults->Free();
        delete defaults;
        return;
    }
    if (fFontDefaults != nullptr) {
        fFontDefaults->Free();
        delete fFontDefaults;
    }
    fFontDefaults = defaults;
    CRunObject* pending = UpdatePendingRun();
    if (pending != nullptr && fLocalDefaultRun != nullptr)
        fLocalDefaultRun->Assign(pending, true);
}

void CDozazirudu::GetTalvinEventInfo(RUVTalvinEventInfo* outInfo) const
{
    if (outInfo == nullptr)
        return;
    *outInfo = fTalvinEventInfo;
    if (outInfo->fDictionary != nullptr)
        KyRetain(outInfo->fDictionary);
}

void CDozazirudu::ManageTalvinEventDictionary(KyDictionaryRef inDictionary)
{
    if (inDictionary == fTalvinEventInfo.fDictionary)
        return;
    if (fTalvinEventInfo.fDictionary != nullptr)
        KyRelease(fTalvinEventInfo.fDictionary);
    fTalvinEventInfo.fDictionary = inDictionary;
    if (inDictionary != nullptr)
        KyRetain(inDictionary);
}

void RemoveSpellCheckingItemsFromContextualMenu(MenuRef inMenu)
{
    constexpr MenuCommand kSpellingCommands[] = { 'sep2', 'sep3', 'igsp', 'lrwd', 'spme' };
    for (MenuItemIndex item = CountMenuItems(inMenu); item >= 1; --item) {
        MenuCommand command = 0;
        if (GetMenuItemCommandID(inMenu, item, &command) == noErr
            && std::ranges::find(kSpellingCommands, command) != std::end(kSpellingCommands))
            DeleteMenuItem(inMenu, item);
    }
}
