// The command record and the events that carry it as their direct object.
#pragma once

#include <Plexa/Events.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kEventClassCommand = 'cmds',
};

enum PX_TYPED(UInt32) {
    kEventCommandProcess = 1,
    kEventCommandUpdateStatus = 2,
};

/// A command's attributes say where it comes from.
enum PX_TYPED(UInt32) {
    kPxCommandFromMenu = 1 << 0,
    kPxCommandFromControl = 1 << 1,
    kPxCommandFromWindow = 1 << 2,
    kPxCommandHasWindowPart = 1 << 3, ///< The window part that was clicked lies where a menu's item index would.
};

typedef struct PxCommandMenuSource {
    MenuRef menuRef;
    MenuItemIndex menuItemIndex;
} PxCommandMenuSource;

typedef struct PxCommand {
    UInt32 attributes;
    UInt32 commandID;
    union {
        PxCommandMenuSource menu;
        ControlRef control;
        WindowRef window;
    };
} PxCommand;

PX_END_C
