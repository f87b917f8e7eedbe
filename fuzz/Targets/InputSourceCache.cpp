// The input-source cache's block as another process or a damaged cache file would hand it over: checked, then every
// layout's pieces read in place and its key-translation data used.

#include "FuzzTarget.h"

#include "InputSources/InputSourceCache.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"

#include <Platform/UnicodeKeyTranslation.h>

#include <cstdlib>
#include <cstring>

namespace {

// Copies the input into an aligned buffer and, once IsValidInputSourceCache accepts it, follows
// the header's offsets to the layouts and input sources, relying on that check for their bounds.
// Input that the check refuses ends the run quietly, while a string that breaks the format after
// acceptance aborts. UsePieces takes one layout at a time and translates the few keys below under
// each modifier set. Seeds builds its blocks with the cache's own assembler, by way of SeedLayout
// and BlockWith.
constexpr UInt16 kKeysTried[] = { 0x00, 0x0E, 0x31, 0x7F };
constexpr UInt16 kModifiersTried[] = { 0, shiftKey, optionKey, cmdKey | controlKey };

void UsePieces(const InputSourceDataCacheHeader* inHeader, const KeyboardLayoutDataInfo& inLayout)
{
    const ByteSpan name = ResourceBlockPiece(inHeader, inLayout.nameOffset, inLayout.nameSize);
    // The name's size counts its closing zero, so a size of 0 or a last byte other than 0 aborts.
    if (name.empty() || name.back() != 0)
        std::abort();
    const ByteSpan kchr = ResourceBlockPiece(inHeader, inLayout.kchrOffset, inLayout.kchrSize);
    const ByteSpan uchr = ResourceBlockPiece(inHeader, inLayout.uchrOffset, inLayout.uchrSize);
    for (const UInt16 key : kKeysTried) {
        for (const UInt16 modifiers : kModifiersTried) {
            // Starts at zero for each pair of key and modifiers but is shared by both KeyTranslate
            // calls, so a dead key begun by the first can be finished by the second.
            UInt32 state = 0;
            if (!kchr.empty()) {
                // No length is passed, so only the check made on the whole block keeps the table
                // reads inside this piece. Keys stop at 0x7F, which leaves bit 7, the key-up bit,
                // clear.
                KeyTranslate(kchr.data(), modifiers | key, &state);
                KeyTranslate(kchr.data(), key, &state);
            }
            if (!uchr.empty()) {
                UniChar text[20];
                UniCharCount length = 0;
                UInt32 deadKeys = 0;
                // The modifiers move down eight bits for this call: shiftKey, 0x0200, becomes 2,
                // and cmdKey | controlKey, 0x1100, becomes 0x11.
                UCKeyTranslate(reinterpret_cast<const UCKeyboardLayout*>(uchr.data()), uchr.size(), key,
                    kUCKeyActionDown, modifiers >> 8, 0, 0, &deadKeys, std::size(text), &length, text);
            }
        }
    }
}

void Run(ByteSpan inInput)
{
    if (inInput.empty())
        return;
    // The block is read in place, aligned as the folder cache maps it.
    std::vector<UInt32> aligned((inInput.size() + 3) / 4);
    // The words are rounded up, so 5 bytes get two words, but the span below keeps the length at 5
    // and the padding is never offered as input.
    CopyBytes(aligned.data(), inInput.data(), inInput.size());
    const ByteSpan block(reinterpret_cast<const UInt8*>(aligned.data()), inInput.size());
    if (!IsValidInputSourceCache(block))
        return;
    const auto* header = reinterpret_cast<const InputSourceDataCacheHeader*>(block.data());
    for (const KeyboardLayoutDataInfo& layout : KeyboardLayoutTable(header))
        UsePieces(header, layout);
    const auto* sources = reinterpret_cast<const InputSourceDataInfo*>(block.data() + header->inputSourceTableOffset);
    for (SInt32 i = 0; i < header->inputSourceTableCount; ++i) {
        const InputSourceDataInfo& entry = sources[i];
        // The stored size counts the closing zero: a size of 5 must give a string of 4 characters.
        // A size of 0 means there is no bundle ID.
        if (entry.bundleIDSize != 0
            && StringBlockString(header, entry.bundleIDOffset, entry.bundleIDSize).size() + 1 != entry.bundleIDSize)
            std::abort();
    }
}

KeyboardLayoutRawDataInfo SeedLayout(SInt32 inIdentifier, const char* inName, ByteSpan inItlk, const char* inBundle)
{
    // Built on the first call and shared by the later ones.
    static const std::vector<UInt8> sKCHR = MakeDefaultKeyLayout();
    KeyboardLayoutRawDataInfo layout;
    layout.identifier = inIdentifier;
    layout.kchr = sKCHR;
    layout.itlk = inItlk;
    layout.icon = GetDefaultIconFamily();
    layout.name = Adopted(KyStringCreateWithCString(nullptr, inName, kKyStringEncodingUTF8));
    if (inBundle != nullptr)
        layout.bundlePath = Adopted(KyStringCreateWithCString(nullptr, inBundle, kKyStringEncodingUTF8));
    return layout;
}

/// The layouts are used up: adding one takes its name.
std::vector<UInt8> BlockWith(std::vector<KeyboardLayoutRawDataInfo> inLayouts, KyArrayRef inMethods)
{
    KeyboardLayoutInitData init;
    for (KeyboardLayoutRawDataInfo& layout : inLayouts)
        AddKeyboardLayoutDataInfo(init, layout);
    AddInputSourceArrayDataToCache(init, inMethods);
    IntlFCCachedData data {};
    // A failed assembly gives an empty block, which Run returns from at once.
    if (AssembleInputSourceCache(init, nullptr, &data) != noErr)
        return {};
    const auto* bytes = static_cast<const UInt8*>(data.data);
    // The bytes are copied out first because the assembled block belongs to the caller and is
    // freed on the next line.
    std::vector<UInt8> block(bytes, bytes + data.size);
    std::free(const_cast<void*>(data.data));
    return block;
}

std::vector<std::vector<UInt8>> Seeds()
{
    static const UInt8 kItlk[] = { 0, 1, 0, 1, 0, 6, 0, 0x7F, 0, 7 };
    const auto methods = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    const auto method = Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    KyDictionarySetValue(method, kCacheDescriptorKindKey, KYSTR("Input Mode"));
    KyDictionarySetValue(method, kCacheDescriptorBundleIDKey, KYSTR("orvel.inputmethod.Sample"));
    KyDictionarySetValue(method, kCacheDescriptorInputModeKey, KYSTR("orvel.inputmethod.Sample.Roman"));
    KyArrayAppendValue(methods, method);
    std::vector<KeyboardLayoutRawDataInfo> one;
    one.push_back(SeedLayout(0, "Plain", {}, nullptr));
    std::vector<KeyboardLayoutRawDataInfo> two;
    two.push_back(SeedLayout(0, "Plain", {}, nullptr));
    two.push_back(SeedLayout(7, "Remapped", kItlk, "file:///layouts/a.bundle/"));
    // One block has a single layout and no input methods; the other adds a second layout, with an
    // 'itlk' table and a bundle path, and one input mode.
    return { BlockWith(std::move(one), nullptr), BlockWith(std::move(two), methods) };
}

}

PLEXA_FUZZ_TARGET(InputSourceCache, Run, Seeds);
