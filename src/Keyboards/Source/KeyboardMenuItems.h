// The inputs that the keyboard menu is built from, and the elements of the menu itself.
#pragma once

#include "Support/Ref.h"

#include <Platform/Icons.h>
#include <Platform/KyString.h>
#include <Plexa/TextServices.h>

#include <vector>

/// Input types: keyboard layouts by the data they have, and text services.
enum : UInt32 {
    kInputTypeKCHR = 1,
    kInputTypeTextService = 2,
    kInputTypeUchr = 4,
    kInputTypeLayoutMask = kInputTypeKCHR | kInputTypeUchr
};

constexpr OSType kCharacterPaletteClass = 'cplt';

/// One input item, gathered and sorted: the keyboard section, then the selectable one.
struct InputItemTempInfo {
    SInt32 inputId = 0;
    UInt32 inputType = 0;
    OSType inputClass = 0;
    Boolean isDefaultInput = false;
    Boolean isSelectedInput = false;
    Boolean isInvisible = false;
    SInt16 script = 0;
    Ref<KyStringRef> name;
};

/// The items with their two section counts.
struct InputItems {
    std::vector<InputItemTempInfo> items;
    UInt32 inputItemsCount = 0;
    UInt32 selectableItemsCount = 0;
};

/// One element of the keyboard menu, one per menu item; element 0 is never an input.
struct InputItemInfo {
    UInt32 inputType = 0;
    SInt32 inputId = 0;
    SInt16 script = 0;
    SInt16 scriptPosition = 0;
    Boolean isSelectedInput = false;
    OSType inputClass = 0;
    Boolean inputBundleDone = false;
    IconRef iconRef = nullptr;
    Ref<KyStringRef> name;
};
