// Until dialogs are built, no window belongs to one.

#include <Plexa/Dialogs.h>

DialogRef GetDialogFromWindow(WindowRef)
{
    return nullptr;
}
