// The list box's definition procedure.
#pragma once

#include <Plexa/ControlDefProcs.h>

PxRefCon ListBoxCDEF(SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam);
