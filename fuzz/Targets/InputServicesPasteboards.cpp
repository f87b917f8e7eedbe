// The input services' pasteboard records as another process or a damaged session would publish them: every
// reader walks them, and what this process publishes next from them must have the exact size of its records.

#include "FuzzTarget.h"

#include "InputServices/InputServicesPasteboard.h"
#include "Support/KyValues.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include <cstdlib>

namespace {

struct Board {
    const char* name;
    const char* flavor;
};

constexpr Board kBoards[] = {
    { "OrvelInputServicesIMPasteboard", "OrvelInputServicesTextServiceFlavor" },
    { "OrvelInputServicesEnabledIMPasteboard", "OrvelInputServicesTextServiceFlavor" },
    { "OrvelInputServicesEnabledKSPasteboard", "OrvelInputServicesEnabledKeyScriptFlavor" },
    { "OrvelKeyboardMenuPasteboard", "OrvelKeyboardMenuStateFlavor" },
    { "OrvelKeyboardMenuPasteboard", "OrvelKeyboardClassDefaultFlavor" },
    { "OrvelInputServicesScrivaPasteboard", "OrvelInputServicesScrivaFlavor" },
    { "OrvelTextServiceComponentPasteboard", "OrvelTextServiceComponentFlavor" },
    { "OrvelEnabledInputModesPasteboard", "OrvelEnabledInputModesFlavor" },
    { "OrvelDefaultInputModesPasteboard", "OrvelDefaultInputModesFlavor" },
};

constexpr UInt8 kName[] = { 4, 'K', 'a', 'n', 'a' };

KyIndex PublishedLength(const Board& inBoard)
{
    KyPasteboardCopyDataReturn copied {};
    KyPasteboardCopyData(
        &copied, KyPasteboardCreate(nullptr, MakeString(inBoard.name)), -1, 'KbdM', MakeString(inBoard.flavor));
    const auto data = Adopted(copied.data);
    return data != nullptr ? KyDataGetLength(data) : -1;
}

/// Sets both keyboard-menu flavours in one generation, as their publisher does.
void PublishParts(ByteSpan inState, ByteSpan inDefaults)
{
    KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, KYSTR("OrvelKeyboardMenuPasteboard"));
    KyPasteboardBeginGenerationReturn begun {};
    KyPasteboardBeginGeneration(&begun, pasteboard);
    KyPasteboardSetData(pasteboard, begun.generation, 'KbdM', KYSTR("OrvelKeyboardMenuStateFlavor"),
        MakeData(inState.data(), inState.size()), 0);
    KyPasteboardSetData(pasteboard, begun.generation, 'KbdM', KYSTR("OrvelKeyboardClassDefaultFlavor"),
        MakeData(inDefaults.data(), inDefaults.size()), 0);
}

void Publish(const Board& inBoard, ByteSpan inBytes)
{
    KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, MakeString(inBoard.name));
    PublishPasteboardData(
        pasteboard, 'KbdM', MakeString(inBoard.flavor), MakeData(inBytes.data(), inBytes.size()), nullptr);
}

void ReadCollections()
{
    for (UInt32 sel = kPBInstalledTextServiceComponent; sel <= kPBEnabledKeyScripts; ++sel) {
        PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
        if (CreatePasteboardTextServiceCollectionIterator(sel, &iterator)) {
            Str255 name;
            while (GetNextPasteboardTextServiceCollection(iterator, nullptr, nullptr, nullptr, name)) { }
            DisposePasteboardTextServiceCollectionIterator(iterator);
        }
        if (sel != kPBInstalledTextServiceComponent && GetPasteboardTextServiceCollection(sel)) {
            AddPasteboardTextServiceComponentInfo(sel, nullptr, 0, 'inpm', 0, kName);
            SetPasteboardTextServiceCollection(sel);
            if ((PublishedLength(kBoards[sel]) - 6) % 266 != 0)
                std::abort();
        }
    }
    ConvertToComponentID(1);
}

void ReadKeyboardMenu()
{
    SInt32 script = 0;
    GetPasteboardKeyScript(&script);
    GetPasteboardDefaultInputMethodOfClass(0, 'inpm', nullptr);
    GetPasteboardPreviousKeyScript(nullptr);
    PasteboardInputMethodIteratorRef iterator = nullptr;
    if (CreatePasteboardInputMethodIterator(&iterator)) {
        while (GetNextPasteboardInputMethod(iterator, nullptr, nullptr, nullptr))
            MarkDeletePasteboardInputMethod(iterator);
        DisposePasteboardInputMethodIterator(iterator);
    }
    SetPasteboardDefaultInputMethodOfClass(1, 'inpm', 3);
    SetPasteboardKeyScript(1);
    const KyIndex state = PublishedLength(kBoards[3]);
    const KyIndex defaults = PublishedLength(kBoards[4]);
    if (state < 10 || (state - 10) % 14 != 0 || defaults < 2 || (defaults - 2) % 6 != 0)
        std::abort();
    Boolean enabled = false;
    GetPasteboardScrivaEnabled(&enabled);
}

void ReadSelectedAndModes()
{
    PasteboardSelectedInputMethodIteratorRef selected = nullptr;
    if (CreatePasteboardSelectedInputMethodIterator(&selected)) {
        while (GetNextPasteboardSelectedInputMethod(selected, nullptr, nullptr, nullptr))
            IsMarkDeletePasteboardSelectedInputMethod(selected);
        DisposePasteboardSelectedInputMethodIterator(selected);
    }
    AppendPasteboardSelectedInputMethodOfClass(1, 'inpm', 2);
    if (SetPasteboardSelectedInputMethods() && (PublishedLength(kBoards[6]) - 4) % 16 != 0)
        std::abort();

    Str255 mode;
    Str255 name;
    PasteboardInputModeIterator* modes = nullptr;
    if (CreatePasteboardEnabledInputModeIterator(&modes)) {
        while (GetNextPasteboardEnabledInputMode(modes, mode, nullptr, name)) { }
        DisposePasteboardEnabledInputModeIterator(modes);
    }
    if (CreatePasteboardDefaultInputModeIterator(&modes)) {
        while (GetNextPasteboardDefaultInputMode(modes, nullptr, mode, nullptr, name)) { }
        DisposePasteboardDefaultInputModeIterator(modes);
    }
    AddPasteboardEnabledInputModeInfo(kName, 1, kName);
    SetPasteboardEnabledInputModeCollection();
}

/// The first byte picks the pasteboard; the keyboard menu's two flavours come as two parts.
void Run(ByteSpan inInput)
{
    if (inInput.empty())
        return;
    SetTSMSimulatedFrontMostState(true);
    const size_t which = inInput[0] % std::size(kBoards);
    const ByteSpan rest = inInput.subspan(1);
    if (which == 3 || which == 4) {
        const auto parts = SplitInput(rest, 2);
        PublishParts(parts[0], parts[1]);
    } else {
        Publish(kBoards[which], rest);
    }
    ReadCollections();
    ReadKeyboardMenu();
    ReadSelectedAndModes();
}

std::vector<UInt8> With(UInt8 inBoard, std::vector<UInt8> inBytes)
{
    inBytes.insert(inBytes.begin(), inBoard);
    return inBytes;
}

std::vector<std::vector<UInt8>> Seeds()
{
    std::vector<std::vector<UInt8>> seeds;
    std::vector<UInt8> collection(6 + 266, 0);
    WritePackedField<UInt16>(collection.data(), 0, 1);
    WritePackedField<UInt16>(collection.data(), 2, 1);
    WritePackedField<UInt16>(collection.data(), 4, 4);
    WritePackedField<UInt32>(collection.data(), 6, 1);
    WritePackedField<UInt32>(collection.data(), 10, 'inpm');
    std::memcpy(collection.data() + 16, kName, sizeof(kName));
    seeds.push_back(With(0, collection));
    seeds.push_back(With(1, collection));
    std::vector<UInt8> menu { 0, 24 };
    std::vector<UInt8> state(24, 0);
    WritePackedField<UInt16>(state.data(), 0, 1);
    WritePackedField<UInt32>(state.data(), 12, 'inpm');
    menu.insert(menu.end(), state.begin(), state.end());
    const std::vector<UInt8> defaults { 1, 0, 'm', 'p', 'n', 'i', 0, 0 };
    menu.insert(menu.end(), defaults.begin(), defaults.end());
    seeds.push_back(With(3, menu));
    std::vector<UInt8> selected(20, 0);
    WritePackedField<UInt16>(selected.data(), 0, 1);
    WritePackedField<UInt16>(selected.data(), 2, 1);
    WritePackedField<UInt32>(selected.data(), 8, 'inpm');
    seeds.push_back(With(6, selected));
    std::vector<UInt8> modes(6 + 514, 0);
    WritePackedField<UInt16>(modes.data(), 0, 1);
    WritePackedField<UInt16>(modes.data(), 2, 1);
    std::memcpy(modes.data() + 8, kName, sizeof(kName));
    seeds.push_back(With(7, modes));
    seeds.push_back(With(8, std::vector<UInt8>(6 + 516, 1)));
    seeds.push_back(With(5, { 1, 0, 0, 0, 0, 0, 0, 0 }));
    return seeds;
}

}

PLEXA_FUZZ_TARGET(InputServicesPasteboards, Run, Seeds);
