// The keyboard menu's build information and the international cache, mirrored to the session's other processes.
#pragma once

#include "Keyboards/Source/KeyboardMenuItems.h"
#include "Support/ByteStream.h"

#include <Platform/KyData.h>
#include <Platform/KyPasteboard.h>

#include <optional>

/// The build information's record: a 14-byte header, then 278 bytes per item, native byte order.
constexpr size_t kBuildInfoHeaderSize = 14;
constexpr size_t kBuildInfoRecordSize = 278;
constexpr size_t kBuildInfoNameBytes = 256;

KyPasteboardRef KeyboardMenuGetBuildInfoPasteboard();
void SetPasteboardInputItemTempInfo(const InputItems& inItems, UInt32 inInputMethodScripts);
/// The published items and the scripts with input methods; false when none are published.
Boolean GetPasteboardInputItemTempInfo(InputItems& outItems, UInt32* outInputMethodScripts);
void ResetPasteboardInputItemTempInfo();

/// The bytes of the build information, and the items they hold: nothing unless the counts add up, the records fit
/// the bytes and every name fits its field.
std::vector<UInt8> FlattenInputItems(const InputItems& inItems, UInt32 inInputMethodScripts);
std::optional<InputItems> UnflattenInputItems(ByteSpan inBytes, UInt32* outInputMethodScripts);

KyPasteboardRef InternationalGetPasteboard();
void SetPasteboardInternationalCache();
/// Loads the published cache into the platform's; false when none is published or it is not a cache.
Boolean GetPasteboardInternationalCache();
