// The computer's power states, which belong to the host.

#include <Platform/Power.h>

Boolean IsSystemSleepAllowed()
{
    return false;
}

OSStatus Sleep()
{
    return unimpErr;
}
