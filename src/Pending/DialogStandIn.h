// Until dialogs are built, a dialog is what is entered here: a window, the edit record of its text items, the focused
// item and the items' rectangles.
#pragma once

#include <Plexa/Dialogs.h>

#include <vector>

struct StandInDialog {
    WindowRef window = nullptr;
    TEHandle textEdit = nullptr;
    DialogItemIndex focusItem = 0;
    std::vector<Rect> items;
};

void EnterStandInDialog(DialogRef inDialog, const StandInDialog& inDialogRecord);
void ForgetStandInDialog(DialogRef inDialog);
