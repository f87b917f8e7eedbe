// Until dialogs are built, the only dialogs are those entered as stand-ins.

#include "Pending/DialogStandIn.h"

#include "Support/Report.h"

#include <Platform/SketchaGeometry.h>

#include <map>

namespace {

std::map<DialogRef, StandInDialog>& StandIns()
{
    static auto* const sDialogs = new std::map<DialogRef, StandInDialog>;
    return *sDialogs;
}

const StandInDialog* Find(DialogRef inDialog)
{
    const auto found = StandIns().find(inDialog);
    return found != StandIns().end() ? &found->second : nullptr;
}

}

void EnterStandInDialog(DialogRef inDialog, const StandInDialog& inDialogRecord)
{
    StandIns()[inDialog] = inDialogRecord;
}

void ForgetStandInDialog(DialogRef inDialog)
{
    StandIns().erase(inDialog);
}

DialogRef GetDialogFromWindow(WindowRef inWindow)
{
    for (const auto& [dialog, record] : StandIns()) {
        if (record.window == inWindow)
            return dialog;
    }
    return nullptr;
}

WindowRef GetDialogWindow(DialogRef inDialog)
{
    const StandInDialog* dialog = Find(inDialog);
    return dialog != nullptr ? dialog->window : nullptr;
}

TEHandle GetDialogTextEditHandle(DialogRef inDialog)
{
    const StandInDialog* dialog = Find(inDialog);
    PX_CHECK_AS(dialog != nullptr, "dialog != NULL", "GetDialogTextEditHandle_BadDialog");
    return dialog != nullptr ? dialog->textEdit : nullptr;
}

DialogItemIndex GetDialogKeyboardFocusItem(DialogRef inDialog)
{
    const StandInDialog* dialog = Find(inDialog);
    return dialog != nullptr ? dialog->focusItem : DialogItemIndex { -1 };
}

DialogItemIndex FindDialogItem(DialogRef inDialog, Point inPoint)
{
    const StandInDialog* dialog = Find(inDialog);
    if (dialog == nullptr)
        return -1;
    for (size_t index = 0; index < dialog->items.size(); ++index) {
        if (PtInRect(inPoint, &dialog->items[index]))
            return static_cast<DialogItemIndex>(index);
    }
    return -1;
}
