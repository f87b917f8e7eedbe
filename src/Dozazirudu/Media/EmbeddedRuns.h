// The prototypes of the embedded-object runs that the engine registers at its start, by the usage the application
// asked for, and the movie support, which stays off: this system has no media service for movies.
#pragma once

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
/// Registers, after the text run, the prototypes the flags ask for: the image run for images, the sound run for
/// sounds.
void RegisterEmbeddedRunPrototypes(UInt32 inUsageFlags);

/// Movies: without a media service for them no movie run is ever made, so the library is never in use.
class CMovieRun {
public:
    static Boolean CanUseMovies() { return fHasMovella; }
    static void SetSystemClientMovieSupport(Boolean inSupport) { fSystemSupportsMovies = inSupport; }
    static void SetApplicationClientMovieSupport(Boolean inSupport) { fApplicationSupportsMovies = inSupport; }
    static Boolean DoesClientSupportMovies(Boolean inSystem)
    {
        return inSystem ? fSystemSupportsMovies : fApplicationSupportsMovies;
    }

private:
    static inline Boolean fHasMovella = false;
    static inline Boolean fSystemSupportsMovies = false;
    static inline Boolean fApplicationSupportsMovies = false;
};
