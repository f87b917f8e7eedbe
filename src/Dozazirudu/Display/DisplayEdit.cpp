// Redisplay after an edit: the unchanged text below a change moves by the change in height with one pixel copy, the
// changed lines are drawn, what lies below the last line is erased, and frames that came or went are invalidated.
// A compositing client is only told of the areas.

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Engine/EngineGlobals.h"
#include "Dozazirudu/Selection/Selection.h"

#include <Platform/SketchaContexts.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

#include <cstdlib>

namespace {

// Brackets an edit of the text: BeginEdit saves the drawing environment in the caller's TEditInfo,
// hides the selection and opens the frame formatter's edit, and EndEdit walks the formatter's
// records to bring the screen up to date. For a recorded frame EndEdit chooses between
// invalidating, scrolling, redrawing and erasing, from the frame's line range and its changes in
// height and overflow. The scrolling helpers copy pixels first and then repaint what the copy
// uncovered. Both calls need the same TEditInfo, which carries the saved clip, selection state and
// frame count across.
constexpr UInt32 kInvalidatePartsMask = 0xFF;

}

void CDozaziruduDisplay::RemovePendingUpdateFromClip()
{
    RgnHandle pending = GetCurrUpdateRgn();
    if (pending == nullptr)
        return;
    RemoveUpdateRgnFromClipRgn(pending);
    TempRegions().DoneWithRegion(pending);
}

void CDozaziruduDisplay::RemoveUpdateRgnFromClipRgn(RgnHandle /*theRgn*/)
{
    // A pending update of the window repaints its area anyway; the edit still draws there, so that nothing depends
    // on when the update comes, and the region goes back unchanged.
}

void CDozaziruduDisplay::BeginEdit(TEditInfo* editInfo)
{
    editInfo->editSuccess = true;
    editInfo->oldSelState = fSelection != nullptr ? fSelection->GetSelStat() : kSelectionOff;
    // With no port ready, kNoUserClip marks the saved environment as one that was not set. EndEdit
    // tests for it and leaves before it restores an environment or closes a formatter edit that
    // was not opened here.
    if (!ReadyForDrawing()) {
        InvalidateRunsBounds();
        editInfo->savedDrawEnv.userClip = kNoUserClip;
        InvalidDraw(false);
        return;
    }
    if (SyncOwnDwContextWithPort())
        ClipForDw();
    editInfo->savedDrawEnv.allowNesting = false;
    SetDrawEnv(&editInfo->savedDrawEnv, editInfo->checkUpdateRgn);
    fLastEditAction = 0;
    // The selection goes off before pixels move, so that no highlight is copied along with the
    // text; its earlier state was read above, and EndEdit sets a state again once the drawing is
    // done.
    if (fSelection != nullptr)
        fSelection->SetSelStat(kSelectionOff, true);
    if (editInfo->checkUpdateRgn && fDisplayIsWindow && fDwContext == nullptr)
        RemovePendingUpdateFromClip();
    editInfo->checkUpdateRgn = false;
    InvalidDraw(false);
    // Taken before the formatter starts the edit: EndEdit compares it with the new count, and the
    // old count is also the index of the first added frame.
    editInfo->oldCountFrames = fFrameFormatter->GetCountFrames();
    fFrameFormatter->BeginEdit();
    CSectFrames frames;
    GetViewFrames(&frames);
    // A frame whose record cannot be had is not redrawn by the edit: it is invalidated whole, and drawn anew later.
    RgnHandle clip = fHasViewRect ? nullptr : editInfo->savedDrawEnv.userClip;
    for (SInt32 frame = frames.GetNextFrame(); frame >= 0; frame = frames.GetNextFrame()) {
        if (fFrameFormatter->CatchFrame(frame))
            continue;
        fFrames->InvalFramePart(frame, kFrameEditInvalBounds, 0, clip);
        fLastEditAction = static_cast<SInt16>(fLastEditAction | kLastEditInvalidatedFrames);
    }
}

// A negative firstFormatLine says that no lines were formatted, so a frame can only have shifted
// or overflowed. selOffset may be null; otherwise it is adjusted in place and becomes the caret.
void CDozaziruduDisplay::EndEdit(
    const TEditInfo& editInfo, SInt32 firstFormatLine, SInt32 lastFormatLine, TCharOffset* selOffset)
{
    fLastEditAction = static_cast<SInt16>(fLastEditAction | kLastEditAdjustScrollBars | kLastEditShowSelection);
    bool restoreSel = true;
    // A failed edit still puts the caret where its caller asks, and the selection keeps the state it had.
    if (selOffset != nullptr && fSelection != nullptr) {
        // After a successful edit the selection turns active unless it was inactive before:
        // kSelectionOff, for example, ends as kSelectionActive, whereas kSelectionInactive stays.
        if (editInfo.editSuccess)
            restoreSel = editInfo.oldSelState == kSelectionInactive;
        fSelection->AdjustCharOffset(selOffset);
        const TCharOffsetRange caret(*selOffset, *selOffset);
        fSelection->SetSelectionRange(caret, false, true);
        fSelection->UpdateAnchors(caret, true, true);
    }
    const SInt8 state = restoreSel ? editInfo.oldSelState : kSelectionActive;
    auto setSelectionState = [this](SInt8 inState) {
        if (fSelection != nullptr)
            fSelection->SetSelStat(inState, true);
    };
    auto restoreContext = [this] {
        if (fStyledText->GetObjectGrafPort() != nullptr && fStyledText->WeCreatedDwContext())
            RestoreDwendState();
    };
    if (editInfo.savedDrawEnv.userClip == kNoUserClip) {
        setSelectionState(state);
        return;
    }
    // Nothing is drawn on this path, but BeginEdit did set the environment and open the
    // formatter's edit, so both are closed as on the full path.
    if (!editInfo.editSuccess || fDrawVisLevel < 0) {
        if (restoreSel)
            setSelectionState(editInfo.oldSelState);
        RestoreDrawEnv(editInfo.savedDrawEnv);
        fFrameFormatter->EndEdit();
        restoreContext();
        return;
    }
    fStyledText->LockChars(false);
    const SInt32 newCount = fFrameFormatter->GetCountFrames();
    const bool linesDiffer = firstFormatLine != lastFormatLine;
    RgnHandle clip = fHasViewRect ? nullptr : editInfo.savedDrawEnv.userClip;
    for (T1FrameEditInfo* record = fFrameFormatter->GetNextFrameEditInfo(); record != nullptr;
         record = fFrameFormatter->GetNextFrameEditInfo()) {
        const SInt32 frame = record->frameNo;
        if (frame >= newCount)
            record->flags |= kFrameEditInvalBounds;
        if (record->flags & kInvalidatePartsMask) {
            fFrames->InvalFramePart(frame, record->flags, record->invalMessage, clip);
            fLastEditAction = static_cast<SInt16>(fLastEditAction | kLastEditInvalidatedFrames);
            if (record->flags & kFrameEditInvalBounds)
                continue;
            if (fDisplayIsWindow && fDwContext == nullptr)
                RemovePendingUpdateFromClip();
        }
        if (record->flags & kFrameEditRedrawText) {
            DrawFrameText(frame, kDrawEraseLines, nullptr, nullptr);
            continue;
        }
        if (firstFormatLine < 0) {
            if (record->overflowIn != 0)
                ScrollFrame(*record);
            else if (record->overflowOut != 0)
                UpdateOverflowLines(*record);
            continue;
        }
        TCharOffsetPair lines {};
        if (!fFrameFormatter->GetFrameLineRange(frame, &lines))
            continue;
        const SInt32 first = lines.firstOffset;
        const SInt32 last = lines.lastOffset;
        if (firstFormatLine <= first && lastFormatLine >= last && linesDiffer) {
            const UInt16 flags = firstFormatLine == first ? kDrawEraseLines | kDrawFirstLineOffscreen : kDrawEraseLines;
            DrawFrameText(frame, flags, &fViewRect, nullptr);
            continue;
        }
        if (first <= lastFormatLine && last >= firstFormatLine) {
            const SInt32 a = std::max(firstFormatLine, first);
            const SInt32 b = std::min(lastFormatLine, last);
            const SInt32 startPix = a > first ? fFrameFormatter->GetLinesHeight(first, a - 1, true) : 0;
            if (lastFormatLine >= last && linesDiffer) {
                FrameEndEdit(*record, startPix, -1);
            } else {
                FrameEndEdit(*record, startPix, fFrameFormatter->GetLinesHeight(a, b, true));
                if (record->overflowOut != 0)
                    UpdateOverflowLines(*record);
            }
            continue;
        }
        if (record->overflowIn == 0 && record->overflowOut == 0 && record->heightModif == 0)
            continue;
        // A frame that ends before the changed lines keeps its lines in place and can only differ
        // at its bottom; one that starts after them has its contents moved.
        if (last < firstFormatLine)
            EraseFrameBottom(frame);
        else
            ScrollFrame(*record);
    }
    if (newCount > editInfo.oldCountFrames) {
        fLastEditAction = static_cast<SInt16>(fLastEditAction | kLastEditInvalidatedFrames);
        InvalidateViewFramesFrom(editInfo.oldCountFrames, clip);
    }
    CheckScroll(true);
    // A compositing client hears at once of what the edit asks it to redraw.
    BroadcastInvalidatedArea();
    setSelectionState(state);
    fStyledText->UnlockChars();
    RestoreDrawEnv(editInfo.savedDrawEnv);
    if (fSelection != nullptr)
        fSelection->DelayCaret();
    fFrameFormatter->EndEdit();
    restoreContext();
}

// startPix is measured from the top of the frame's text, and a negative newHeight stands for
// everything from there to the bottom. The loop runs twice at most: a case where scrolling is of
// no use sets newHeight to -1, and the next pass takes the full height with dv at 0.
void CDozaziruduDisplay::FrameEndEdit(const T1FrameEditInfo& editInfo, SInt32 startPix, SInt32 newHeight)
{
    const SInt32 frame = editInfo.frameNo;
    TLongRect tb {};
    fFrames->GetAbsTextBounds(frame, &tb, true);
    const SInt32 oldTop = tb.top;
    tb.top += startPix;
    Rect extra {};
    bool hasExtra = false;
    for (;;) {
        SInt32 dv = 0;
        if (newHeight < 0) {
            newHeight = tb.bottom - tb.top;
        } else {
            dv = editInfo.heightModif + editInfo.overflowIn;
            if (std::abs(dv) >= tb.bottom - oldTop) {
                newHeight = -1;
                continue;
            }
        }
        if (dv != 0) {
            TLongRect sr = tb;
            // This is where the unchanged text stood before the edit. With tb.top at 40, newHeight
            // 30 and dv 10, the changed lines now fill 40 to 70 and the text below began at 60,
            // which the scroll by 10 brings to 70.
            sr.top = tb.top + newHeight - dv;
            if (sr.top >= tb.bottom) {
                newHeight = -1;
                continue;
            }
            sr.top = std::max(sr.top, tb.top);
            Rect drawSr {};
            fFrames->AbsToDraw(sr, &drawSr);
            TempRegion uncovered;
            if (ScrollRect(drawSr, 0, dv, uncovered, dv < 0)) {
                // Scrolling down opens a strip next to the changed lines, so one DrawFrameText
                // call can cover both; scrolling up opens it at the frame's bottom, which is
                // repainted on its own.
                if (dv >= 0 && IsRegionRectangular(uncovered)) {
                    GetRegionBounds(uncovered, &extra);
                    hasExtra = true;
                } else {
                    UpdateScrolledArea(uncovered, editInfo);
                }
            }
        }
        break;
    }
    tb.bottom = tb.top + newHeight;
    Rect dr {};
    fFrames->AbsToDraw(tb, &dr);
    if (hasExtra) {
        dr.top = std::min(dr.top, extra.top);
        dr.bottom = std::max(dr.bottom, extra.bottom);
    }
    if (!DrawFrameText(frame, kDrawEraseLines, &dr, nullptr) && hasExtra)
        DrawFrameText(frame, kDrawEraseLines, &extra, nullptr);
}

void CDozaziruduDisplay::ScrollFrame(const T1FrameEditInfo& editInfo)
{
    const SInt32 dv = editInfo.heightModif + editInfo.overflowIn;
    Rect tb {};
    fFrames->GetTextBounds(editInfo.frameNo, &tb, true);
    if (std::abs(dv) >= tb.bottom - tb.top) {
        DrawFrameText(editInfo.frameNo, kDrawEraseLines, nullptr, nullptr);
        return;
    }
    TempRegion uncovered;
    if (ScrollRect(tb, 0, dv, uncovered, false))
        UpdateScrolledArea(uncovered, editInfo);
    if (editInfo.overflowOut > 0)
        EraseFrameBottom(editInfo.frameNo);
}

void CDozaziruduDisplay::UpdateOverflowLines(const T1FrameEditInfo& editInfo)
{
    const SInt32 dv = editInfo.heightModif + editInfo.overflowIn;
    // overflowOut is zero or negative here, so adding it moves the start up into the text: a text
    // height of 200 and an overflowOut of -30 redraw from 170 to the frame's bottom.
    if (dv == 0 && editInfo.overflowOut <= 0)
        FrameEndEdit(editInfo, fFrameFormatter->GetFrameTextHeight(editInfo.frameNo, true) + editInfo.overflowOut, -1);
    else
        EraseFrameBottom(editInfo.frameNo);
}

void CDozaziruduDisplay::EraseFrameBottom(SInt32 frameNo)
{
    TLongRect tb {};
    fFrames->GetAbsTextBounds(frameNo, &tb, true);
    tb.top += fFrameFormatter->GetFrameTextHeight(frameNo, true);
    if (tb.top >= tb.bottom)
        return;
    Rect dr {};
    fFrames->AbsToDraw(tb, &dr);
    DrawFrameText(frameNo, kDrawEraseLines, &dr, nullptr);
}

void CDozaziruduDisplay::UpdateScrolledArea(RgnHandle invalidRgn, const T1FrameEditInfo& frameEditInfo)
{
    Rect r {};
    GetRegionBounds(invalidRgn, &r);
    bool plain = IsRegionRectangular(invalidRgn);
    if (frameEditInfo.overflowOut < 0) {
        Rect tb {};
        fFrames->GetTextBounds(frameEditInfo.frameNo, &tb, true);
        const SInt32 limit =
            tb.top + fFrameFormatter->GetFrameTextHeight(frameEditInfo.frameNo, true) + frameEditInfo.overflowOut;
        // Lines that arrived at the bottom begin at limit, which can lie above the strip that the
        // scroll uncovered. The rectangle is stretched up to them, and plain is set because a clip
        // to invalidRgn would cut them off.
        if (r.top > limit) {
            r.top = ClipToInt(limit);
            plain = true;
        }
    }
    GrafPtr port = fStyledText->GetTextPort();
    TempRegion savedClip;
    // The bounds of an irregular region take in pixels outside it, so the port is clipped to the
    // region while drawing and gets its own clip back after.
    const bool clipped = !plain && port != nullptr;
    if (clipped) {
        GetPortClipRegion(port, savedClip);
        SetPortClipRegion(port, invalidRgn);
    }
    DrawFrameText(frameEditInfo.frameNo, kDrawEraseLines, &r, nullptr);
    if (clipped)
        SetPortClipRegion(port, savedClip);
}
