// The library's own pictures and bitmaps for the ruler bar.
#pragma once

/// Adds the ruler's 'PICT' and 'bMap' resources to the process's system file, once; they start at
/// kRulerFirstPictResID and kRulerFirstBitMapResID.
void ProvideRulerArtwork();
