// What making a dialog from a template shares with the alerts: the template's companions and the request.
#pragma once

#include "Dialogs/DialogRecord.h"
#include "Dialogs/DialogResources.h"
#include "Support/Ref.h"

constexpr ResType kDialogColorTableType = 'dctb';
constexpr ResType kAlertColorTableType = 'actb';

/// A template's companion resources: the item list and the item colours are copies the dialog takes; the colour
/// and font tables stay resources.
struct DialogParts {
    Handle dialogItems = nullptr;
    Handle colors = nullptr;
    Handle itemExtras = nullptr;
    Handle fontTable = nullptr;
};

struct DialogInfo {
    DialogTemplateRecord dialog {};
    UInt32 dialogFlags = 0;
    bool hasExtData = false;
    DialogParts parts;
};

struct AlertInfo {
    AlertTemplateRecord alert {};
    ExtendedAlertRecord extension;
    bool hasExtData = false;
    DialogParts parts;
};

struct DialogCreationRequest {
    Rect bounds;
    ConstStr255Param title;
    bool visible;
    SInt16 procID;
    WindowRef behind;
    bool goAway;
    PxRefCon refCon;
    UInt32 flags;
    bool isAlert;
    UInt16 autoPosition;
};

/// A dialog that goes with the scope unless it is handed on: one that a call makes and cannot finish when memory runs
/// short, so that the call that answers the failure leaves no window behind, or one that a call runs to its end.
using OwnedDialog = Owned<DialogRef, DisposeDialog>;

_DialogRec* CreateDialogRef(const Rect* inBounds, ConstStr255Param inTitle, bool inVisible, SInt16 inProcID,
    WindowRef inBehind, bool inGoAway, PxRefCon inRefCon, UInt32 inFeatures);
/// Takes the parts it uses; what is left, DisposeDialogParts releases.
_DialogRec* CreateDialog(const DialogCreationRequest& inRequest, DialogParts& ioParts);
void DisposeDialogParts(DialogParts& ioParts);
OSStatus GetCommonDialogParts(SInt16 inItemsID, ResType inColorType, SInt16 inResID, DialogParts& outParts);
OSStatus GetDialogTemplateAndColors(SInt16 inResID, DialogInfo& outInfo);
OSStatus GetAlertTemplateAndColors(SInt16 inResID, AlertInfo& outInfo);
void AdjustPosition(UInt16 inWord, Rect& ioRect, bool inForce);
void ShowNewDialog(_DialogRec* inDialog);
