// One open container of the item tree.

#include "DataBrowser/Core/Container.h"

#include "Support/Report.h"

TContainer::TContainer() = default;

TContainer::~TContainer()
{
    PX_CHECK(fInvalidItems == 0);
}
