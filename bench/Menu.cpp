// Builds a long menu, measures it and disposes of it.

#include "Workload.h"

namespace {

// Every pass makes and disposes of its own menu, so the time per item includes both, and the width
// check keeps an unmeasured menu from counting.
constexpr int kMenuItems = 1000;

void Run()
{
    const int count = Scaled(kMenuItems);
    Report(count, [=] {
        MenuRef menu = nullptr;
        CreateNewMenu(1, 0, &menu);
        for (int i = 0; i < count; ++i)
            AppendMenuItemTextWithKyString(menu, NumberedTitle("Item", i), 0, 0, nullptr);
        CalcMenuSize(menu);
        Require(GetMenuWidth(menu) > 0, "menu not measured");
        DisposeMenu(menu);
    });
}

const Workload sWorkload("menu", Run);

}
