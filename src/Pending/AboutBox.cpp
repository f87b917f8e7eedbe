// Until dialogs are built, there is no about box.

#include <Plexa/AboutBox.h>

OSStatus PxAboutBox(KyDictionaryRef)
{
    return unimpErr;
}
