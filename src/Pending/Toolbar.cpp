// What windows ask of the customisation sheet while it cannot be made.

#include "Toolbar/PxToolbarConfigSheet.h"

std::unique_ptr<PxToolbarConfigSheet> PxToolbarConfigSheet::Create(PxToolbarRef, WindowRef)
{
    return nullptr;
}

void PxToolbarConfigSheet::Show() { }
void PxToolbarConfigSheet::Hide() { }

WindowRef PxToolbarConfigSheet::GetWindowRef() const
{
    return nullptr;
}
