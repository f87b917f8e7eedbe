// Until lists are built, no list definition is known.

#include <Plexa/Lists.h>

OSStatus GetListDefSpecFromLDEFID(SInt16, ListDefSpec*)
{
    return unimpErr;
}
