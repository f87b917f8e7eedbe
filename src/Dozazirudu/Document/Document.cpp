// The start of the engine library, the making and freeing of text objects, and their undo list.

#include "Dozazirudu/Document/Document.h"

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Unicode/ScriptFontMapping.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <new>

namespace {

constexpr UInt32 kUnicodeStartOptions = 2;
constexpr SInt16 kSystemScript = -1;
constexpr UInt32 kTextEditStyleFrameType = 1;

bool gZORENeedsInitializing = true;

bool HasOption(RUVFrameOptions inOptions, RUVFrameOptions inMask)
{
    return (inOptions & inMask) != 0;
}

void RegisterRunsAndRuler()
{
    auto* textRun = new CUnicodeTextRun;
    textRun->IUnicodeTextRun(nullptr);
    CDozazirudu::RegisterRun(textRun);
    RegisterEmbeddedRunPrototypes(EmbeddedRunUsageFlags());
    CDozazirudu::RegisterRuler(CBasicRuler::Make());
}

OSStatus MakeDefaultRun()
{
    CRunObject* defaultRun = CDozazirudu::GetNewRunObject();
    PX_REQUIRE(defaultRun != nullptr, "reallyInitDozazirudu_cantMakeDefaultRun", OSStatus { memFullErr });
    RUVKivOSPreferredFontDescription font {};
    gFontMappings->FindPreferredFontDescriptionForScript(kSystemScript, &font);
    const auto fontNumber = static_cast<SInt16>(font.fontID & 0xFFFF);
    const auto size = static_cast<SInt16>(font.pointSize >> 16);
    const SInt32 face = font.fontStyle;
    const RGBColor black { 0, 0, 0 };
    defaultRun->SetAttributeValue(kAttrFont, &fontNumber);
    defaultRun->SetAttributeValue(kAttrSize, &size);
    defaultRun->SetAttributeValue(kAttrFace, &face);
    defaultRun->SetAttributeValue(kAttrColor, &black);
    CDozazirudu::SetDefaultRun(defaultRun);
    return noErr;
}

}

OSStatus ReallyInitDozazirudu(Boolean iSystemC)
{
    if (gFrameEditInfo == nullptr)
        gFrameEditInfo = new (std::nothrow) CFrameEditInfo;
    if (gParagCtrlChars == nullptr)
        gParagCtrlChars = new (std::nothrow) CParagCtrlChars;
    PX_REQUIRE(gFrameEditInfo != nullptr, "reallyInitDozazirudu_noMemory", OSStatus { memFullErr });
    PX_REQUIRE(gParagCtrlChars != nullptr, "reallyInitDozazirudu_noMemory", OSStatus { memFullErr });
    gZORENeedsInitializing = false;
    CScriptFontMappingArray::InitScriptMappings();
    if (gFontMappings == nullptr) {
        gFontMappings = new CScriptFontMappingArray;
        gFontMappings->IScriptFontMappingArray(iSystemC);
    }
    PX_TRY_AS(CUnicodeDozazirudu::UnicodeDozaziruduStart(kUnicodeStartOptions), "status == 0 ",
        "reallyInitDozazirudu_cantStartDozazirudu");
    RegisterRunsAndRuler();
    return MakeDefaultRun();
}

// The object.

Boolean OpaqueRUVObject::SetViaRUVNewObject(Boolean inSet)
{
    if (inSet)
        fModifiableState = static_cast<SInt8>(fModifiableState | kMadeReadOnlyBit);
    return (fModifiableState & kMadeReadOnlyBit) != 0;
}

OSStatus OpaqueRUVObject::IDozaziruduDoc(Boolean /*show*/, Boolean /*showRuler*/, RUVFrameOptions frameOptions,
    WindowRef window, const Rect* frame, UInt32 frameType, OSType /*fileType*/, const void* /*fileSpec*/,
    UInt32 iPermanentEncoding, UInt32* /*oRUVFrameID*/)
{
    fWindow = window;
    fIsAPane = frame != nullptr;
    fHasVScrollBar = HasOption(frameOptions, kRUVWantVScrollBarMask) && !HasOption(frameOptions, kRUVPxTextViewMask);
    fHasHScrollBar = HasOption(frameOptions, kRUVWantHScrollBarMask) && !HasOption(frameOptions, kRUVPxTextViewMask);
    fDrawGrowIcon = HasOption(frameOptions, kRUVDrawGrowIconMask);
    fSupportDragAndDrop = !HasOption(frameOptions, kRUVDoNotInstallDragProcsMask | kRUVDisableDragAndDropMask);
    fFrameType = frameType;
    fModifiableState = kUserModifyBit;
    fDocumentPermanentEncoding = iPermanentEncoding;
    fDebugSaveOptions = frameOptions;
    if (frame != nullptr) {
        fDocViewRect = *frame;
        if (HasOption(frameOptions, kRUVSystemClientMask) && HasOption(frameOptions, kRUVDoCompositingMask))
            OffsetRect(&fDocViewRect, static_cast<SInt16>(-frame->left), static_cast<SInt16>(-frame->top));
    }

    auto* engine = new (std::nothrow) CUnicodeDozazirudu;
    PX_REQUIRE(engine != nullptr, "iDozaziruduDoc_cantCreateDozazirudu", OSStatus { memFullErr });
    fDozazirudu = engine;
    TDozaziruduHandlers handlers;
    PX_TRY_AS(engine->IUnicodeDozazirudu(nullptr, this, &handlers, &fChangeCount, nullptr, kLargeTablesHint),
        "err == 0 ", "iDozaziruduDoc_cantInitDozazirudu");
    fROZOObjectIsTSM = true;

    CDisplayChanges changes;
    engine->SetSingleLineSelState(HasOption(frameOptions, kRUVDoSingleLineSelectionMask));
    engine->SetMonostyledTextState(HasOption(frameOptions, kRUVMonostyledTextMask));
    const bool singleLine = HasOption(frameOptions, kRUVSingleLineOnlyMask);
    engine->SetWordWrap(!singleLine && !HasOption(frameOptions, kRUVDontWordWrapMask), &changes);
    if (singleLine)
        engine->SetSingleLineOnlyState(true);
    if (HasOption(frameOptions, kRUVDoFontSubstitutionMask))
        engine->SetFontSubstitutionOptions(true, &changes);
    engine->SetIsSystemClient(HasOption(frameOptions, kRUVSystemClientMask));
    engine->SetCompositeMode(HasOption(frameOptions, kRUVDoCompositingMask));
    engine->SetPxTextViewMode(HasOption(frameOptions, kRUVPxTextViewMask));
    engine->SetKbdSyncDisabledState(HasOption(frameOptions, kRUVNoKeyboardSyncMask));

    CFrames* frames = engine->GetFrames();
    frames->SetFramesOrigin(fDocViewRect.left, fDocViewRect.top);
    fWrapAroundViewRect = HasOption(frameOptions, kRUVAlwaysWrapAtViewEdgeMask);
    const SInt32 pageWidth =
        fWrapAroundViewRect || fIsAPane ? fDocViewRect.right - fDocViewRect.left : SInt32 { kNoWrapTextWidth };
    engine->SetTextBoundsSize(TLongPoint(CMonoFrame::kUnlimitedHeight, pageWidth), &changes, 0);
    engine->DisplayChanged(changes);
    engine->GetDisplay()->SetViewRect(fDocViewRect);
    if (fIsAPane && frame != nullptr)
        engine->SetLocalView(*frame);
    engine->SetDrawSelectionWhenInactiveState(!HasOption(frameOptions, kRUVDontDrawSelectionWhenInactiveMask));
    if (HasOption(frameOptions, kRUVReadOnlyMask)) {
        SetClientCanModify();
        SetViaRUVNewObject(true);
    } else {
        SetUserCanModify();
    }
    fChangeCount.Reset();
    return noErr;
}

void OpaqueRUVObject::FreeUndoList()
{
    if (fLastCommand == nullptr)
        return;
    CDozaziruduEditCommand* command = fLastCommand;
    while (command->fPreviousCmd != nullptr)
        command = command->fPreviousCmd;
    while (command != nullptr) {
        CDozaziruduEditCommand* next = command->fNextCmd;
        command->Free();
        delete command;
        command = next;
    }
    fLastCommand = nullptr;
    fNumberOfUndos = 0;
}

void OpaqueRUVObject::Free()
{
    if (fDozazirudu != nullptr) {
        if (fDozazirudu->GetSingleLevelUndoState())
            CommitLastCommand();
        else
            FreeUndoList();
        fDozazirudu->Free();
        delete fDozazirudu;
        fDozazirudu = nullptr;
    }
    fActiv = false;
    fChangeCount.Reset();
    fDoCounters.Reset();
    fRedoUndoCounters.Reset();
}

// The undo list.

void OpaqueRUVObject::CommitLastCommand()
{
    CDozaziruduEditCommand* last = fLastCommand;
    if (last == nullptr)
        return;
    if (fDozazirudu->GetSingleLevelUndoState()) {
        fLastCommand = nullptr;
    } else {
        fLastCommand = last->fPreviousCmd;
        if (fLastCommand != nullptr)
            fLastCommand->fNextCmd = last->fNextCmd;
        if (last->fNextCmd != nullptr)
            last->fNextCmd->fPreviousCmd = fLastCommand;
        --fNumberOfUndos;
    }
    last->Free();
    delete last;
}

void OpaqueRUVObject::BuildListCommands(CDozaziruduEditCommand* inCommand)
{
    if (fLastCommand != nullptr) {
        for (CDozaziruduEditCommand* next = fLastCommand->fNextCmd; next != nullptr;) {
            CDozaziruduEditCommand* following = next->fNextCmd;
            next->Free();
            delete next;
            --fNumberOfUndos;
            next = following;
        }
        fLastCommand->fNextCmd = nullptr;
        if (fLastCommand->GetCommandState() == kCommandUndone) {
            CDozaziruduEditCommand* undone = fLastCommand;
            fLastCommand = undone->fPreviousCmd;
            if (fLastCommand != nullptr)
                fLastCommand->fNextCmd = nullptr;
            undone->Free();
            delete undone;
            --fNumberOfUndos;
        }
    }
    inCommand->fNextCmd = nullptr;
    inCommand->fPreviousCmd = fLastCommand;
    if (fLastCommand != nullptr)
        fLastCommand->fNextCmd = inCommand;
    fLastCommand = inCommand;
    ++fNumberOfUndos;
    if (fNumberOfUndos > kMaxUndoLevels) {
        CDozaziruduEditCommand* oldest = fLastCommand;
        while (oldest->fPreviousCmd != nullptr)
            oldest = oldest->fPreviousCmd;
        if (oldest->fNextCmd != nullptr)
            oldest->fNextCmd->fPreviousCmd = nullptr;
        oldest->Free();
        delete oldest;
        --fNumberOfUndos;
    }
}

void OpaqueRUVObject::MakeRoomForNewCommand(CDozaziruduEditCommand* inCommand)
{
    if (fNumberOfUndos == 1)
        return;
    SInt16 toFree = static_cast<SInt16>(fNumberOfUndos / 2);
    CDozaziruduEditCommand* oldest = fLastCommand;
    while (oldest != nullptr && oldest->fPreviousCmd != nullptr)
        oldest = oldest->fPreviousCmd;
    while (toFree > 0 && oldest != nullptr && oldest != inCommand) {
        CDozaziruduEditCommand* next = oldest->fNextCmd;
        oldest->Free();
        delete oldest;
        --fNumberOfUndos;
        --toFree;
        oldest = next;
    }
    if (oldest != nullptr)
        oldest->fPreviousCmd = nullptr;
}

OSStatus OpaqueRUVObject::ExecuteCurrCommand()
{
    CDozaziruduEditCommand* command = fLastCommand;
    const SInt16 kind = command->GetCommandId() == 1 ? kCounterTyping
        : command->GetCommandId() == 16              ? kCounterStyles
                                                     : kCounterEdits;
    switch (command->GetCommandState()) {
    case kCommandNew:
        fDoCounters.fCounters[kind].IncrementCount();
        fChangeCount.IncrementCount();
        break;
    case kCommandDone:
        fRedoUndoCounters.fCounters[kind].IncrementCount();
        fChangeCount.DecrementCount();
        break;
    case kCommandUndone:
        fRedoUndoCounters.fCounters[kind].IncrementCount();
        fChangeCount.IncrementCount();
        break;
    default: break;
    }
    SInt16 flags = 0;
    const OSStatus status = command->Execute(&flags);
    if (status != noErr) {
        CommitLastCommand();
        return status;
    }
    if (flags & kLastEditAdjustScrollBars)
        AdjustControls(false, true);
    if ((flags & kLastEditShowSelection) && (command->GetCommandId() & 0x0F) != 0)
        ShowSelection(false, true);
    return noErr;
}

OSStatus OpaqueRUVObject::NewCommand(
    SInt16 commandId, const AttrObjModifier* modifier, TKeyDownParams* /*keyParams*/, TReplaceParams* replaceParams)
{
    PX_REQUIRE(commandId == kReplaceTextAction, "Plexa: commandId == kReplaceTextAction", OSStatus { paramErr });
    const bool singleLevel = fDozazirudu->GetSingleLevelUndoState();
    if (singleLevel)
        CommitLastCommand();
    auto* command = new (std::nothrow) CReplaceTextCommand;
    PX_REQUIRE(command != nullptr, "newCmd != NULL", OSStatus { memFullErr });
    Boolean noMemory = false;
    OSStatus status = noErr;
    if (singleLevel) {
        fLastCommand = command;
        status = command->IReplaceTextCommand(fDozazirudu, replaceParams, &noMemory, modifier);
    } else {
        BuildListCommands(command);
        status = command->IReplaceTextCommand(fDozazirudu, replaceParams, &noMemory, modifier);
        PX_CHECK(status == noErr);
        if (status == noErr && noMemory) {
            MakeRoomForNewCommand(command);
            command->Free();
            status = command->IReplaceTextCommand(fDozazirudu, replaceParams, &noMemory, modifier);
            PX_CHECK(status == noErr);
        }
    }
    if (status != noErr || noMemory) {
        CommitLastCommand();
        return status != noErr ? status : OSStatus { memFullErr };
    }
    status = ExecuteCurrCommand();
    PX_CHECK(status == noErr, "LAST_EXIT");
    if (status == noErr && fLastCommand == command && !command->CanUndo())
        CommitLastCommand();
    return status;
}

void OpaqueRUVObject::ShowSelection(Boolean matchPrevious, Boolean showSelEnd)
{
    CDozaziruduDisplay* display = fDozazirudu->GetDisplay();
    if (display == nullptr || fAutoScrollBehaviorValue == 1)
        return;
    Rect view {};
    display->GetViewRect(&view);
    TLongPoint amount {};
    if (!display->IsSelectionVisible(view, &amount, matchPrevious, showSelEnd, nullptr, false)) {
        display->Scroll(&amount);
        AdjustControls(false, false);
    }
}

// The calls.

OSStatus RUVCreateObject(const PxRect* iFrameRect, RUVFrameOptions iFrameOptions, RUVObject* oRUVObject)
{
    PX_REQUIRE(oRUVObject != nullptr, "ruvCreateObject_paramErr", OSStatus { paramErr });
    if (gZORENeedsInitializing)
        PX_TRY_AS(ReallyInitDozazirudu(HasOption(iFrameOptions, kRUVSystemClientMask)), "status == 0 ",
            "ruvCreateObject_init");
    *oRUVObject = nullptr;
    PX_REQUIRE_AS(!HasOption(iFrameOptions, kRUVNoTSMEverMask), "!errorDisablingTSM", "ruvCreateObject_cantDisableTSM",
        OSStatus { kRUVCantDisableTSMErr });
    Rect frame {};
    if (iFrameRect != nullptr)
        PxRectToSkRect(iFrameRect, &frame);
    auto* object = new (std::nothrow) OpaqueRUVObject;
    PX_REQUIRE_AS(object != nullptr, "object != NULL", "ruvCreateObject_newObject", OSStatus { memFullErr });
    const OSStatus status = object->IDozaziruduDoc(HasOption(iFrameOptions, kRUVShowWindowMask), false, iFrameOptions,
        nullptr, iFrameRect != nullptr ? &frame : nullptr, kTextEditStyleFrameType, 0, nullptr, 0, nullptr);
    if (status != noErr) {
        PX_REPORT("status == 0 ", "ruvCreateObject_iDozaziruduDoc", status);
        object->Free();
        delete object;
        return status;
    }
    *oRUVObject = object;
    return noErr;
}

void RUVDeleteObject(RUVObject iRUVObject)
{
    PX_REQUIRE(iRUVObject != nullptr, "ruvDeleteObject_paramErr");
    iRUVObject->Free();
    delete iRUVObject;
}
