// Lists of cells.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// What draws the cells of a list.
typedef struct ListDefSpec {
    UInt32 defType;
    union {
        ProcPtr userProc;
    } u;
} ListDefSpec;

/// The definition that a classic resource id stands for; paramErr when it stands for none.
PLEXA_EXPORT OSStatus GetListDefSpecFromLDEFID(SInt16 inID, ListDefSpec* outDefinition);

PX_END_C
