// The prototypes of the embedded-object runs that the engine registers at its start, by the usage the application
// asked for. No movie prototype is registered: this system has no media service for movies (see CMovieRun).
#pragma once

#include "Dozazirudu/Media/MovieRun.h"

#include <Platform/Base.h>

/// The usage flags of the engine's start.
enum : UInt32 {
    kUsageMovies = 1,
    kUsageSound = 2,
    kUsageImages = 4,
};

/// The usage flags that the engine's start takes; 0 until the application records some.
UInt32 EmbeddedRunUsageFlags();
void SetEmbeddedRunUsageFlags(UInt32 inFlags);
/// Registers, after the text run, the prototypes the flags ask for that are missing: the image run for images, the
/// sound run for sounds. A new image prototype lets the clients of that kind embed images: the application's, or
/// those of the library's own controls.
void RegisterEmbeddedRunPrototypes(UInt32 inUsageFlags, Boolean inForSystemClients = false);
