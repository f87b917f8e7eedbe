// What edit records export for sibling libraries.
#pragma once

#include <Plexa/TextEdit.h>

PX_BEGIN_C

/// TEClick with the point passed by address.
PLEXA_EXPORT void _eteclick(const Point* inPoint, Boolean inExtend, TEHandle inTE);

PX_END_C
