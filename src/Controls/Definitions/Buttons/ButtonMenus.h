// What the pop-up button and the bevel button share in showing a menu.
#pragma once

#include "Controls/Definitions/StandardControl.h"

#include <Plexa/Menus.h>

/// The check mark that a script's own fonts have.
SInt16 CheckMarkOfScript(ScriptCode inScript);

OSStatus AppendAccessibleMenu(MenuRef inMenu, KyMutableArrayRef ioChildren);

/// For a scope, puts a menu above a view's window, sends its commands to the view and makes the view its accessible
/// parent. It holds the menu, since a command may dispose of the view.
class [[nodiscard]] MenuShownByView {
public:
    MenuShownByView(MenuRef inMenu, PxView& inView);
    MenuShownByView(const MenuShownByView&) = delete;
    ~MenuShownByView();

private:
    const Ref<MenuRef> fMenu;
    std::optional<SInt32> fSavedLevel;
};
