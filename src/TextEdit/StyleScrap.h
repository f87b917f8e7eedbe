// The 'styl' flavour: a style scrap as the clipboard keeps it, 2 + 20 x n bytes, big-endian.
#pragma once

#include "Support/ByteStream.h"

#include <Plexa/TextEdit.h>

std::vector<UInt8> FlattenStyleScrap(StScrpHandle inStyles);

/// A new scrap, or null when the count does not fit the bytes; elements that start before 0 or before the one
/// preceding them are dropped.
StScrpHandle UnflattenStyleScrap(ByteSpan inBytes);

/// Whether a caller's scrap holds as many elements as it counts.
bool IsStyleScrapValid(StScrpHandle inStyles);
