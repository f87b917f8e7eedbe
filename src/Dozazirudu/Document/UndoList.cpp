// The undo list of a text object: commands are linked and performed, undone and redone along it, and cut, copy,
// paste and clear go through it.

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Drag/DropCommand.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/IO/Scrap.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyString.h>

#include <new>
#include <vector>

namespace {

constexpr UInt32 kUndoLastKey = kRUVUndoLastActionKey;

bool IsUndoableEdit(SInt16 inCommandId)
{
    return inCommandId == kCutAction || inCommandId == kPasteAction || inCommandId == kClearAction;
}

bool InGroup(const CDozaziruduEditCommand* inCommand, SInt32 inGroup)
{
    return inCommand != nullptr && inCommand->IsGrouping() && inCommand->GetGroupNumber() == inGroup;
}

/// An undo level begins with a command added outside a group and with the first command of a group. The rest of a
/// group whose first command the level limit trimmed begins none: its level was given back with that command.
bool StartsLevel(const CDozaziruduEditCommand* inCommand, SInt32 inTrimmedGroup)
{
    if (!inCommand->IsGrouping())
        return true;
    const SInt32 group = inCommand->GetGroupNumber();
    return !InGroup(inCommand->fPreviousCmd, group) && group != inTrimmedGroup;
}

/// Whether the command takes its level out of the list with it: not when the next command of its group carries it on.
bool TakesLevel(const CDozaziruduEditCommand* inCommand, SInt32 inTrimmedGroup)
{
    return StartsLevel(inCommand, inTrimmedGroup)
        && !(inCommand->IsGrouping() && InGroup(inCommand->fNextCmd, inCommand->GetGroupNumber()));
}

/// The undo levels of the commands from this one to the newest.
SInt16 LevelsFrom(const CDozaziruduEditCommand* inFirst, SInt32 inTrimmedGroup)
{
    SInt16 levels = 0;
    for (const CDozaziruduEditCommand* command = inFirst; command != nullptr; command = command->fNextCmd)
        levels = static_cast<SInt16>(levels + (StartsLevel(command, inTrimmedGroup) ? 1 : 0));
    return levels;
}

SInt16 CounterKind(SInt16 inCommandId)
{
    if (inCommandId == kTypingAction)
        return kCounterTyping;
    return inCommandId == kStyleChangeAction ? kCounterStyles : kCounterEdits;
}

/// The keys of the style tags, in both forms.
struct StyleKey {
    UInt32 tag;
    UInt32 number;
    const char* name;
};
constexpr StyleKey kStyleKeys[] = {
    { kAttrFont, kRUVChangeFontActionKey, "kRUVChangeFontAction" },
    { kAttrColor, kRUVChangeFontColorActionKey, "kRUVChangeFontColorAction" },
    { kAttrSize, kRUVChangeFontSizeActionKey, "kRUVChangeFontSizeAction" },
    { kAttrFace, kRUVChangeStyleActionKey, "kRUVChangeStyleAction" },
    { 'atfe', kRUVFontFeatureActionKey, "kRUVFontFeatureAction" },
    { 'atva', kRUVFontVariationActionKey, "kRUVFontVariationAction" },
};

const StyleKey* FindStyleKey(UInt32 inTag)
{
    for (const StyleKey& key : kStyleKeys)
        if (key.tag == inTag)
            return &key;
    return nullptr;
}

/// The action keys' strings, made once and kept.
KyStringRef KeyString(const char* inName)
{
    static auto* const strings = new std::vector<std::pair<const char*, KyStringRef>>;
    for (const auto& [name, string] : *strings)
        if (name == inName)
            return string;
    KyStringRef string = KyStringCreateWithCString(nullptr, inName, kKyStringEncodingASCII);
    // A string that memory was short for is made again at the next query, and one that cannot be kept goes.
    if (string == nullptr)
        return nullptr;
    ScopeExit unkept([string] { KyRelease(string); });
    strings->emplace_back(inName, string);
    unkept.Dismiss();
    return string;
}

/// The number form of a justification byte.
UInt32 JustificationKey(SInt8 inJustification)
{
    switch (inJustification) {
    case kJustLeft: return kRUVAlignLeftActionKey;
    case kJustRight: return kRUVAlignRightActionKey;
    case kJustCenter: return kRUVAlignCenterActionKey;
    case kJustFull:
    case kJustForcedFull: return kUndoLastKey;
    default: return kRUVAlignLeftActionKey;
    }
}

const char* JustificationName(SInt8 inJustification)
{
    switch (inJustification) {
    case kJustLeft: return "kRUVAlignLeftAction";
    case kJustRight: return "kRUVAlignRightAction";
    case kJustCenter: return "kRUVAlignCenterAction";
    default: return "kRUVUndoLastAction";
    }
}

/// A drop is keyed as a move when it moved text inside the object, else as a drop.
bool IsMoveDrop(const CDozaziruduEditCommand* inCommand)
{
    const auto* drop = dynamic_cast<const CDozaziruduDropCommand*>(inCommand);
    return drop != nullptr && drop->IsMove();
}

SInt8 KeyJustification(const CDozaziruduEditCommand* inCommand, Boolean inForUndo)
{
    return inForUndo && inCommand->GetCommandState() == kCommandUndone ? inCommand->GetOldJustification()
                                                                       : inCommand->GetAttributeValue();
}

}

// Building and linking.

void OpaqueRUVObject::FreeCommand(CDozaziruduEditCommand* inCommand)
{
    inCommand->Free();
    delete inCommand;
}

void OpaqueRUVObject::EmptyUndoStack()
{
    if (fLastCommand != nullptr) {
        CDozaziruduEditCommand* command = fLastCommand;
        while (command->fPreviousCmd != nullptr)
            command = command->fPreviousCmd;
        while (command != nullptr) {
            CDozaziruduEditCommand* next = command->fNextCmd;
            FreeCommand(command);
            command = next;
        }
    }
    fLastCommand = nullptr;
    fNumberOfUndos = 0;
    fTrimmedGroup = kNoActionGroup;
}

void OpaqueRUVObject::CommitLastCommand()
{
    CDozaziruduEditCommand* last = fLastCommand;
    if (last == nullptr)
        return;
    if (fDozazirudu != nullptr && fDozazirudu->GetSingleLevelUndoState()) {
        fLastCommand = nullptr;
    } else {
        // A group's first command that leaves the list takes the group's level with it: its next command begins
        // the group and the level again.
        if (TakesLevel(last, fTrimmedGroup)) {
            --fNumberOfUndos;
            if (fGAState && !isTheFirstCommandInGrouping && InGroup(last, groupingActionRecordCount))
                isTheFirstCommandInGrouping = true;
        }
        fLastCommand = last->fPreviousCmd;
        if (fLastCommand != nullptr)
            fLastCommand->fNextCmd = last->fNextCmd;
        if (last->fNextCmd != nullptr)
            last->fNextCmd->fPreviousCmd = fLastCommand;
        // With no command left before it, nothing reaches the commands after the committed one: they go with it.
        if (fLastCommand == nullptr) {
            for (CDozaziruduEditCommand* next = last->fNextCmd; next != nullptr;) {
                CDozaziruduEditCommand* following = next->fNextCmd;
                FreeCommand(next);
                next = following;
            }
            fNumberOfUndos = 0;
        }
    }
    FreeCommand(last);
}

void OpaqueRUVObject::CloseLastCommand()
{
    // A single command is all the list holds: dropping it leaves nothing that could be undone out of place.
    if (fDozazirudu != nullptr && fDozazirudu->GetSingleLevelUndoState()) {
        CommitLastCommand();
        return;
    }
    if (fLastCommand != nullptr && fLastCommand->IsTypingCommand())
        static_cast<CDozaziruduKeyCommand*>(fLastCommand)->EndRun();
}

void OpaqueRUVObject::BeginNewInlineSession()
{
    if (fDozazirudu->GetSingleLevelUndoState())
        CommitLastCommand();
}

void OpaqueRUVObject::BuildListCommands(CDozaziruduEditCommand* inCommand)
{
    if (fLastCommand != nullptr) {
        // The redo tail gives back its levels, a group's commands one level for them all.
        fNumberOfUndos = static_cast<SInt16>(fNumberOfUndos - LevelsFrom(fLastCommand->fNextCmd, fTrimmedGroup));
        for (CDozaziruduEditCommand* next = fLastCommand->fNextCmd; next != nullptr;) {
            CDozaziruduEditCommand* following = next->fNextCmd;
            FreeCommand(next);
            next = following;
        }
        fLastCommand->fNextCmd = nullptr;
        if (fLastCommand->GetCommandState() == kCommandUndone) {
            CDozaziruduEditCommand* undone = fLastCommand;
            if (StartsLevel(undone, fTrimmedGroup))
                --fNumberOfUndos;
            fLastCommand = undone->fPreviousCmd;
            if (fLastCommand != nullptr)
                fLastCommand->fNextCmd = nullptr;
            FreeCommand(undone);
        }
    }
    inCommand->fNextCmd = nullptr;
    inCommand->fPreviousCmd = fLastCommand;
    if (fLastCommand != nullptr)
        fLastCommand->fNextCmd = inCommand;
    fLastCommand = inCommand;
    if (!fGAState || isTheFirstCommandInGrouping)
        ++fNumberOfUndos;
    while (fNumberOfUndos > kMaxUndoLevels)
        TrimOldestCommand();
    if (fGAState) {
        CGroupingActionRecord& record = fGroupingActionRecordList[GroupingRecordSlot(groupingActionRecordCount)];
        if (isTheFirstCommandInGrouping) {
            record.SetNewGroupingAction(fCurrentGAKey, inCommand);
            isTheFirstCommandInGrouping = false;
        } else {
            record.UpdatetheGroupingUndo(inCommand);
        }
        inCommand->SetGrouping(groupingActionRecordCount);
    }
}

void OpaqueRUVObject::TrimOldestCommand()
{
    CDozaziruduEditCommand* oldest = fLastCommand;
    while (oldest->fPreviousCmd != nullptr)
        oldest = oldest->fPreviousCmd;
    // The oldest command of a group goes alone and gives back the group's level; the rest of the group, which no
    // longer counts, goes before the next level is given back.
    if (StartsLevel(oldest, fTrimmedGroup)) {
        --fNumberOfUndos;
        if (oldest->IsGrouping())
            fTrimmedGroup = oldest->GetGroupNumber();
    }
    if (oldest->fNextCmd != nullptr)
        oldest->fNextCmd->fPreviousCmd = nullptr;
    FreeCommand(oldest);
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
        FreeCommand(oldest);
        --fNumberOfUndos;
        --toFree;
        oldest = next;
    }
    if (oldest != nullptr)
        oldest->fPreviousCmd = nullptr;
}

void OpaqueRUVObject::CountStep(SInt16 inKind, SInt8 inStateBefore)
{
    switch (inStateBefore) {
    case kCommandNew:
        fDoCounters.Increment(inKind);
        fChangeCount.IncrementCount();
        break;
    case kCommandDone:
        fRedoUndoCounters.Increment(inKind);
        fChangeCount.DecrementCount();
        break;
    case kCommandUndone:
        fRedoUndoCounters.Increment(inKind);
        fChangeCount.IncrementCount();
        break;
    default: break;
    }
}

OSStatus OpaqueRUVObject::ExecuteCurrCommand()
{
    CDozaziruduEditCommand* command = fLastCommand;
    const SInt8 before = command->GetCommandState();
    SInt16 flags = 0;
    const OSStatus status = command->Execute(&flags);
    // A step that the should-change callback refused left the text as it was: the command stayed as it was or, new,
    // has nothing to undo.
    const SInt8 after = command->GetCommandState();
    if (!fDozazirudu->GetChangeRefusedState() || (after != before && after != kCommandFinished))
        for (UInt32 change = 0; change < command->CountedChanges(); ++change)
            CountStep(CounterKind(command->GetCommandId()), before);
    fDozazirudu->SetChangeRefusedState(false);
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

OSStatus OpaqueRUVObject::InitCommand(CDozaziruduEditCommand* inCommand, SInt16 inCommandId,
    const AttrObjModifier* inModifier, TKeyDownParams* inKeyParams, TReplaceParams* inReplaceParams,
    Boolean* outNoMemory)
{
    if (inCommandId == kTypingAction) {
        if (auto* inline_ = dynamic_cast<CTSMDozaziruduKeyCommand*>(inCommand); inline_ != nullptr)
            return inline_->ITSMDozaziruduKeyCommand(fDozazirudu, inKeyParams, outNoMemory);
        return static_cast<CDozaziruduKeyCommand*>(inCommand)->IDozaziruduKeyCommand(
            fDozazirudu, inKeyParams, outNoMemory);
    }
    if (inCommandId == kReplaceTextAction)
        return static_cast<CReplaceTextCommand*>(inCommand)->IReplaceTextCommand(
            fDozazirudu, inReplaceParams, outNoMemory, inModifier);
    return inCommand->IDozaziruduEditCommand(fDozazirudu, inCommandId, outNoMemory, inModifier);
}

OSStatus OpaqueRUVObject::NewCommand(
    SInt16 commandId, const AttrObjModifier* modifier, TKeyDownParams* keyParams, TReplaceParams* replaceParams)
{
    if (commandId == kPasteAction && CallDataFilter(kPasteAction, nullptr, 0, nullptr, 0, -1, -1, nullptr))
        return noErr;
    const bool singleLevel = fDozazirudu->GetSingleLevelUndoState();
    if (!UserCanModify() && IsUndoableEdit(commandId)) {
        if (singleLevel)
            CommitLastCommand();
        return kRUVErrReadOnlyText;
    }
    const bool inlineTyping =
        commandId == kTypingAction && CTSMDozazirudu::CanUseTSM() && (keyParams->flags & kKeyDownUnicodeInput) == 0;
    CDozaziruduEditCommand* command = nullptr;
    if (inlineTyping)
        command = new (std::nothrow) CTSMDozaziruduKeyCommand;
    else if (commandId == kTypingAction)
        command = new (std::nothrow) CDozaziruduKeyCommand;
    else if (commandId == kReplaceTextAction && replaceParams != nullptr && !replaceParams->fRanges.empty())
        command = new (std::nothrow) CReplaceRangesCommand;
    else if (commandId == kReplaceTextAction)
        command = new (std::nothrow) CReplaceTextCommand;
    else
        command = new (std::nothrow) CDozaziruduEditCommand;
    // The inline-capable typing command is reported under a name of its own.
    PX_REQUIRE_AS(command != nullptr || inlineTyping, "newCmd != NULL", nullptr, OSStatus { memFullErr });
    PX_REQUIRE_AS(command != nullptr, "theNewCommand != NULL", nullptr, OSStatus { memFullErr });
    Boolean noMemory = false;
    OSStatus status = noErr;
    if (singleLevel) {
        // The one command that is kept goes only once the new one is ready to take its place: an edit that cannot
        // be made leaves the last change undoable. Until then the new command belongs to no list, and goes with a
        // failure of any kind.
        ScopeExit unkept([&] { FreeCommand(command); });
        status = InitCommand(command, commandId, modifier, keyParams, replaceParams, &noMemory);
        if (status != noErr || noMemory)
            return status != noErr ? status : OSStatus { memFullErr };
        unkept.Dismiss();
        CommitLastCommand();
        fLastCommand = command;
    } else {
        // The command joins the list once it is made: one that fails as it is made, a lack of memory for its old
        // text apart, leaves the list as it was.
        {
            ScopeExit unkept([&] { FreeCommand(command); });
            status = InitCommand(command, commandId, modifier, keyParams, replaceParams, &noMemory);
            PX_CHECK_AS(status == noErr, "err == noErr");
            if (status != noErr)
                return status;
            unkept.Dismiss();
        }
        BuildListCommands(command);
        if (noMemory) {
            MakeRoomForNewCommand(command);
            // The command's release of the modifier's object is made up for, since the retry takes it again.
            if (modifier != nullptr && modifier->fObj != nullptr)
                modifier->fObj->Reference();
            command->Free();
            // Until the retry is whole, the command is half made: it leaves the list with any failure.
            ScopeExit unmade([&] { CommitLastCommand(); });
            status = InitCommand(command, commandId, modifier, keyParams, replaceParams, &noMemory);
            PX_CHECK_AS(status == noErr, "err == noErr");
            unmade.Dismiss();
        }
    }
    if (status != noErr || noMemory) {
        CommitLastCommand();
        return status != noErr ? status : OSStatus { memFullErr };
    }
    if (commandId == kTypingAction)
        return noErr;
    status = ExecuteCurrCommand();
    PX_CHECK_AS(status == noErr, "err == noErr", "LAST_EXIT");
    if (status == noErr && fLastCommand == command && !command->CanUndo())
        CommitLastCommand();
    return status;
}

OSStatus OpaqueRUVObject::NewCommand(CDozaziruduEditCommand* inCommand)
{
    if (fDozazirudu->GetSingleLevelUndoState()) {
        CommitLastCommand();
        fLastCommand = inCommand;
    } else {
        BuildListCommands(inCommand);
    }
    return ExecuteCurrCommand();
}

// Undo and redo.

Boolean OpaqueRUVObject::HasOpenInlineInput() const
{
    const auto* engine = dynamic_cast<const CTSMDozazirudu*>(fDozazirudu);
    return fROZOObjectIsTSM && engine != nullptr && engine->IsInlineInputActive();
}

Boolean OpaqueRUVObject::FixInlineInput()
{
    if (!HasOpenInlineInput())
        return false;
    static_cast<CTSMDozazirudu*>(fDozazirudu)->FixActiveInputArea();
    return true;
}

void OpaqueRUVObject::Undo(Boolean inUndo)
{
    // A confirmation of inline input becomes a command of its own, so the step starts on the list it leaves.
    FixInlineInput();
    if (fLastCommand == nullptr)
        return;
    if (!fDozazirudu->GetSingleLevelUndoState()) {
        if (inUndo && fLastCommand->GetCommandState() != kCommandDone) {
            if (fLastCommand->fPreviousCmd == nullptr)
                return;
            fLastCommand = fLastCommand->fPreviousCmd;
        } else if (!inUndo && fLastCommand->GetCommandState() == kCommandDone) {
            if (fLastCommand->fNextCmd == nullptr)
                return;
            fLastCommand = fLastCommand->fNextCmd;
        }
    }
    ExecuteCurrCommand();
}

Boolean OpaqueRUVObject::CanUndoStep(Boolean inUndo, const CDozaziruduEditCommand** outKeyCommand) const
{
    *outKeyCommand = nullptr;
    const CDozaziruduEditCommand* last = fLastCommand;
    if (fDozazirudu->GetSingleLevelUndoState())
        return last != nullptr && last->CanUndo();
    if (!inUndo) {
        if (last == nullptr || !last->CanUndo()
            || (last->GetCommandState() == kCommandDone && last->fNextCmd == nullptr))
            return false;
        *outKeyCommand = KeyTarget(false);
        return true;
    }
    if (HasOpenInlineInput())
        return true;
    if (fGAState || last == nullptr || !last->CanUndo()
        || (last->GetCommandState() != kCommandDone && last->fPreviousCmd == nullptr))
        return false;
    *outKeyCommand = KeyTarget(true);
    return true;
}

Boolean OpaqueRUVObject::CanUndo(Boolean inUndo, UInt32* outActionKey) const
{
    const CDozaziruduEditCommand* keyCommand = nullptr;
    const Boolean can = CanUndoStep(inUndo, &keyCommand);
    if (outActionKey != nullptr)
        *outActionKey = keyCommand != nullptr ? GetCommandStatus(keyCommand, inUndo) : kUndoLastKey;
    return can;
}

Boolean OpaqueRUVObject::CanUndo(Boolean inUndo, KyStringRef* outActionKey) const
{
    const CDozaziruduEditCommand* keyCommand = nullptr;
    const Boolean can = CanUndoStep(inUndo, &keyCommand);
    if (outActionKey != nullptr)
        *outActionKey =
            keyCommand != nullptr ? GetCommandActionStatus(keyCommand, inUndo) : KeyString("kRUVUndoLastActionKey");
    return can;
}

const CDozaziruduEditCommand* OpaqueRUVObject::KeyTarget(Boolean inUndo) const
{
    const CDozaziruduEditCommand* last = fLastCommand;
    if (inUndo)
        return last->GetCommandState() == kCommandDone ? last : last->fPreviousCmd;
    return last->GetCommandState() == kCommandUndone ? last : last->fNextCmd;
}

UInt32 OpaqueRUVObject::GetCommandStatus(const CDozaziruduEditCommand* inCommand, Boolean inForUndo) const
{
    if (inCommand == nullptr)
        return kUndoLastKey;
    switch (inCommand->GetCommandId()) {
    case kTypingAction:
    case kReplaceTextAction: return kRUVTypingActionKey;
    case kCutAction: return kRUVCutActionKey;
    case kPasteAction: return kRUVPasteActionKey;
    case kClearAction: return kRUVClearActionKey;
    case kStyleChangeAction: {
        const StyleKey* key = FindStyleKey(inCommand->GetAttribute());
        return key != nullptr ? key->number : kUndoLastKey;
    }
    case kWholeTextRulerAction: return JustificationKey(KeyJustification(inCommand, inForUndo));
    case kDropAction: return IsMoveDrop(inCommand) ? UInt32 { kRUVMoveActionKey } : UInt32 { kRUVDropActionKey };
    default: return kUndoLastKey;
    }
}

KyStringRef OpaqueRUVObject::GetCommandActionStatus(const CDozaziruduEditCommand* inCommand, Boolean inForUndo) const
{
    const char* fallback = fGAState ? "kRUVGroupingAction" : "kRUVUndoLastAction";
    if (inCommand == nullptr)
        return KeyString(fallback);
    switch (inCommand->GetCommandId()) {
    case kTypingAction:
    case kReplaceTextAction: return KeyString("kRUVTypingAction");
    case kCutAction: return KeyString("kRUVCutAction");
    case kPasteAction: return KeyString("kRUVPasteAction");
    case kClearAction: return KeyString("kRUVClearAction");
    case kStyleChangeAction: {
        const StyleKey* key = FindStyleKey(inCommand->GetAttribute());
        return KeyString(key != nullptr ? key->name : "kRUVUndoLastAction");
    }
    case kWholeTextRulerAction: return KeyString(JustificationName(KeyJustification(inCommand, inForUndo)));
    case kDropAction: return KeyString(IsMoveDrop(inCommand) ? "kRUVMoveAction" : "kRUVDropAction");
    default: return KeyString(fallback);
    }
}

void OpaqueRUVObject::CheckLastEditAction(Boolean inShowSelectionEnd)
{
    const SInt16 flags =
        fDozazirudu->GetDisplayHandler() != nullptr ? fDozazirudu->GetDisplayHandler()->GetLastEditAction() : 0;
    if (flags & kLastEditAdjustScrollBars)
        AdjustControls(false, true);
    if (flags & kLastEditShowSelection)
        ShowSelection(false, inShowSelectionEnd);
}

// The calls.

namespace {

bool IsValid(RUVObject inObject)
{
    return inObject != nullptr && inObject->fDozazirudu != nullptr && inObject->fDozazirudu->GetVisibilityState();
}

}

OSStatus RUVCut(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvCut_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->UserCanModify(), "iRUVObject->UserCanModify()", "ruvCut_readOnly",
        OSStatus { kRUVErrReadOnlyText });
    if (auto* engine = dynamic_cast<CTSMDozazirudu*>(iRUVObject->fDozazirudu);
        engine != nullptr && engine->IsInlineInputActive())
        engine->FixActiveInputArea();
    PX_TRY_AS(iRUVObject->NewCommand(kCutAction, nullptr, nullptr, nullptr), "status == 0 ", "ruvCut_cut");
    iRUVObject->UpdateTFP();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVCopy(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvCopy_copy", OSStatus { paramErr });
    PX_REQUIRE_AS(!iRUVObject->GetEchoState(), "!iRUVObject->GetEchoState()", "ruvCopy_copy", OSStatus { paramErr });
    PX_TRY_AS(iRUVObject->CopySelection(), "status == 0 ", "ruvCopy_copy");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVPaste(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvPaste_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->UserCanModify(), "iRUVObject->UserCanModify()", "ruvPaste_readOnly",
        OSStatus { kRUVErrReadOnlyText });
    CDozaziruduScrap* scrap = CDozazirudu::GetLocalScrap();
    PX_REQUIRE(scrap != nullptr, "ruvPaste_convertFromPublic", OSStatus { memFullErr });
    OSStatus converted = noErr;
    {
        // The shared suite names the object only while it reads for it, however the reading ends.
        scrap->SetClientDocumentObject(iRUVObject);
        const ScopeExit forgetting([scrap] { scrap->SetClientDocumentObject(nullptr); });
        UInt8 flags = 0;
        converted = scrap->ConvertFromPublicScrap(&flags);
    }
    PX_TRY_AS(converted, "status == 0 ", "ruvPaste_convertFromPublic");
    PX_TRY_AS(iRUVObject->NewCommand(kPasteAction, nullptr, nullptr, nullptr), "status == 0 ", "ruvPaste_paste");
    iRUVObject->UpdateTFP();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVClear(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvClear_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->UserCanModify(), "iRUVObject->UserCanModify()", "ruvClear_readOnly",
        OSStatus { kRUVErrReadOnlyText });
    PX_TRY_AS(iRUVObject->NewCommand(kClearAction, nullptr, nullptr, nullptr), "status == 0 ", "ruvClear_clear");
    iRUVObject->UpdateTFP();
    return noErr;
}
PX_CATCH(memFullErr)

namespace {

Boolean CanUndoOrRedo(RUVObject inObject, Boolean inUndo, UInt32* outActionKey, const char* inLabel)
{
    if (outActionKey != nullptr)
        *outActionKey = kUndoLastKey;
    PX_REQUIRE_AS(IsValid(inObject) && inObject->UserCanModify(), "iRUVObject != NULL", inLabel, Boolean { false });
    return inObject->CanUndo(inUndo, outActionKey);
}

/// The command that the next undo or redo step runs; null with an empty list.
const CDozaziruduEditCommand* StepTarget(RUVObject inObject, Boolean inUndo)
{
    const CDozaziruduEditCommand* last = inObject->GetTheLastCommand();
    if (last == nullptr)
        return nullptr;
    if (inUndo && last->GetCommandState() == kCommandUndone && last->fPreviousCmd != nullptr)
        return last->fPreviousCmd;
    if (!inUndo && last->GetCommandState() == kCommandDone && last->fNextCmd != nullptr)
        return last->fNextCmd;
    return last;
}

void UndoOrRedo(RUVObject inObject, Boolean inUndo, const char* inLabel)
{
    PX_REQUIRE_AS(IsValid(inObject) && inObject->UserCanModify(), "iRUVObject != NULL", inLabel);
    // Open inline input is confirmed before the step is chosen, as the query offers it: an undo then takes the
    // confirmed text back, also where the list held nothing before.
    inObject->FixInlineInput();
    const CDozaziruduEditCommand* target = StepTarget(inObject, inUndo);
    if (target == nullptr)
        return;
    UInt32 repeat = 1;
    // A closed group undoes and redoes by its own count of edits: the most recently closed group's count would
    // take an earlier group of another size only partly back, or take edits from outside it with it.
    const SInt32 group = target->GetGroupNumber();
    if (target->IsGrouping() && group >= 0 && group < inObject->groupingActionRecordCount
        && inObject->groupingActionRecordCount - group <= kMaxGroupingActionRecords)
        repeat = std::max<UInt32>(1, inObject->fGroupingActionRecordList[GroupingRecordSlot(group)].actionCount);
    // A group whose oldest edits the level limit trimmed away holds fewer edits than its count: the steps stop at
    // the group's end, so that a redo does not run the edit after it.
    for (UInt32 step = 0; step < repeat && (step == 0 || InGroup(StepTarget(inObject, inUndo), group)); ++step)
        inObject->Undo(inUndo);
    inObject->UpdateTFP();
}

}

Boolean RUVCanUndo(RUVObject iRUVObject, UInt32* oActionKey)
try {
    return CanUndoOrRedo(iRUVObject, true, oActionKey, "ruvCanUndo_paramErr");
}
PX_CATCH(false)

Boolean RUVCanRedo(RUVObject iRUVObject, UInt32* oActionKey)
try {
    return CanUndoOrRedo(iRUVObject, false, oActionKey, "ruvCanRedo_paramErr");
}
PX_CATCH(false)

void RUVUndo(RUVObject iRUVObject)
try {
    UndoOrRedo(iRUVObject, true, "ruvUndo_paramErr");
}
PX_CATCH()

void RUVRedo(RUVObject iRUVObject)
try {
    UndoOrRedo(iRUVObject, false, "ruvRedo_paramErr");
}
PX_CATCH()

OSStatus RUVClearUndo(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvClearUndo_paramErr", OSStatus { paramErr });
    iRUVObject->EmptyUndoStack();
    return noErr;
}
PX_CATCH(memFullErr)

void RUVEmptyUndoStack(RUVObject iRUVObject)
try {
    PX_REQUIRE(iRUVObject != nullptr, "ruvEmptyUndoStack_paramErr");
    iRUVObject->EmptyUndoStack();
}
PX_CATCH()
