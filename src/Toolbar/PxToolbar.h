// The toolbar object.
#pragma once

#include "TBObjects/PxObjectInternal.h"

class PxToolbar : public PxObject {
public:
    using PxObject::PxObject;

    /// Step through the combinations of display size and mode, each as one multiple change.
    void SwitchToNextSizeAndDisplayMode();
    void SwitchToPreviousSizeAndDisplayMode();
};
