// The classic text views made from creation collections of any items and sizes, the scrolling text box from any
// 'TEXT' and 'styl' resources; each is drawn, asked for its data and disposed of.

#include "FuzzTarget.h"

#include "Controls/Definitions/Text/ClassicEditField.h"
#include "Controls/Definitions/Text/ListBox.h"
#include "Controls/Definitions/Text/ScrollingTextBox.h"

#include <Platform/Collections.h>
#include <Plexa/Controls.h>
#include <Plexa/Lists.h>

#include <array>

namespace {

// Turns one input into both halves of a control's making: the first byte picks a definition, the
// bytes after it become tagged collection items, and the whole input also stands as the 'TEXT' and
// 'styl' resources. Run opens the resource file before it creates the control, and the file stays
// open until Run returns, after the control is gone. Seeds writes the same layout that
// CollectionOf reads, so the two must change together.
constexpr ResID kContentID = 128;
constexpr Rect kBounds { 10, 10, 70, 200 };
constexpr std::array kTags { 'uxtx', 'pass', 'inln', 'styl', 'dlog', 'cont', 'auto', 'dbfa', 'dbta', 'amnt', 'nrow',
    'ncol', 'hscr', 'vscr', 'celh', 'celw', 'grow', 'ldef' };
constexpr std::array kDataTags { 'text', 'kyst', 'pass', 'sele', 'font', 'stdl', 'samt', 'lhan', 'dblc', 'kind' };
const ControlDefUPP kDefinitions[] = { EditTextCDEF, ScrollTextBoxCDEF, ListBoxCDEF };

/// The input: the definition in the first byte, then items of a tag number, a size byte and that many bytes.
Collection CollectionOf(ByteSpan inInput)
{
    const Collection collection = NewCollection();
    // Puts in a 'cont' item naming resource 128 before any input is read, so the collection has
    // one even when the input never picks that tag.
    const SInt16 content = kContentID;
    AddCollectionItem(collection, 'cont', 1, sizeof(content), &content);
    size_t place = 1;
    // Starts past the definition byte and needs two header bytes, so a single byte left at the end
    // is ignored.
    while (place + 2 <= inInput.size()) {
        const OSType tag = kTags[inInput[place] % kTags.size()];
        // Cuts the size to what is left: at place 1 of a 5-byte input, a size byte of 200 gives 2.
        // The loop's condition keeps the subtraction from wrapping.
        const size_t size = std::min<size_t>(inInput[place + 1], inInput.size() - place - 2);
        AddCollectionItem(collection, tag, 1, static_cast<SInt32>(size), inInput.data() + place + 2);
        place += 2 + size;
    }
    return collection;
}

void AskForData(ControlRef inControl)
{
    for (const OSType tag : kDataTags) {
        Size size = 0;
        if (GetControlDataSize(inControl, kControlNoPart, tag, &size) != noErr || size <= 0 || size > 4096)
            continue;
        std::vector<UInt8> buffer(static_cast<size_t>(size));
        // The 'kyst' data is a string reference, not characters, so it is copied out of the byte
        // buffer and released here.
        if (GetControlData(inControl, kControlNoPart, tag, size, buffer.data(), &size) == noErr && tag == 'kyst') {
            KyStringRef string = nullptr;
            std::memcpy(&string, buffer.data(), sizeof(string));
            KyRelease(string);
        }
    }
}

void Run(ByteSpan inInput)
{
    // The first byte is read below to choose the definition, so an empty input must stop here.
    if (inInput.empty())
        return;
    const ResourceFileScope file({ EntryOf('TEXT', kContentID, inInput), EntryOf('styl', kContentID, inInput) });
    const Collection collection = CollectionOf(inInput);
    // The remainder keeps any byte within the table: 4 % 3 is 1, the scrolling text box.
    const ControlDefSpec definition { kControlDefProcPtr, { kDefinitions[inInput[0] % std::size(kDefinitions)] } };
    ControlRef control = nullptr;
    if (CreateCustomControl(FuzzWindow(), &kBounds, &definition, collection, &control) == noErr && control != nullptr) {
        Draw1Control(control);
        AskForData(control);
        SetKeyboardFocus(FuzzWindow(), control, kControlFocusNextPart);
        HandleControlKey(control, 0, 'x', 0);
        DisposeControl(control);
    }
    DisposeCollection(collection);
}

std::vector<UInt8> Item(UInt8 inTagIndex, std::vector<UInt8> inBytes)
{
    std::vector<UInt8> item { inTagIndex, static_cast<UInt8>(inBytes.size()) };
    item.insert(item.end(), inBytes.begin(), inBytes.end());
    return item;
}

std::vector<std::vector<UInt8>> Seeds()
{
    const auto join = [](UInt8 inKind, std::initializer_list<std::vector<UInt8>> inItems) {
        std::vector<UInt8> seed { inKind };
        for (const auto& item : inItems)
            seed.insert(seed.end(), item.begin(), item.end());
        return seed;
    };
    // The numbers are places in kDefinitions and kTags, so reordering either table changes what
    // these seeds mean: join(2, ...) is a list box, and Item(10, ...) its 'nrow'.
    return {
        join(0, { Item(0, { 0xFE, 0xFF, 0, 'h', 0, 'i' }), Item(1, { 1 }) }),
        join(0, { Item(2, { 1 }), Item(3, std::vector<UInt8>(24, 0)) }),
        join(0, { Item(4, { 1 }) }),
        join(1, { Item(6, { 1 }), Item(7, { 0, 0, 0, 30 }), Item(9, { 0, 2 }) }),
        join(2, { Item(10, { 0, 5 }), Item(11, { 0, 1 }), Item(13, { 1 }), Item(14, { 0, 16 }) }),
    };
}

}

PLEXA_FUZZ_TARGET(ClassicTextCreation, Run, Seeds);
