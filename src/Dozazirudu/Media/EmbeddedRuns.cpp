// Registering the embedded-object runs.

#include "Dozazirudu/Media/EmbeddedRuns.h"

#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Media/ImageRun.h"
#include "Dozazirudu/Media/SoundRun.h"

#include <new>

namespace {

UInt32 gUsageFlags = 0;

}

UInt32 EmbeddedRunUsageFlags()
{
    return gUsageFlags;
}

void SetEmbeddedRunUsageFlags(UInt32 inFlags)
{
    gUsageFlags = inFlags;
}

void RegisterEmbeddedRunPrototypes(UInt32 inUsageFlags, Boolean inForSystemClients)
{
    if ((inUsageFlags & kUsageImages) != 0 && gRegisteredRuns.Search(kGraphicImportRunClassID) == nullptr) {
        if (auto* image = new (std::nothrow) CMvGraphicImportRun; image != nullptr) {
            image->IMvGraphicImportRun(nullptr);
            CDozazirudu::RegisterRun(image);
            if (inForSystemClients)
                CGraphicsRun::SetSystemClientPictureSupport(true);
            else
                CGraphicsRun::SetApplicationClientPictureSupport(true);
        }
    }
    if ((inUsageFlags & kUsageSound) == 0)
        return;
    // The sound that movies play ('AIFF') would be a movie run, and this system has no media service for movies to
    // play one: a prototype of it would only offer sound files that show an inert placeholder. Sounds are the
    // engine's own sound runs.
    if (gRegisteredRuns.Search(kResourceSoundRunClassID) == nullptr) {
        if (auto* sound = new (std::nothrow) CResourceSoundRun; sound != nullptr) {
            sound->IResourceSoundRun(nullptr);
            CDozazirudu::RegisterRun(sound);
        }
    }
    if (inForSystemClients)
        CResourceSoundRun::SetSystemClientSoundSupport(true);
    else
        CResourceSoundRun::SetApplicationClientSoundSupport(true);
}
