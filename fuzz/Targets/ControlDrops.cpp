// A drag made of a pasteboard that another application filled: items and flavours of any number, kind and size,
// read through every drag call and offered to a text view, a Unicode edit field, a list browser and an image well,
// each entered, tracked within, dropped on and left.

#include "FuzzTarget.h"

#include "Support/KyValues.h"
#include "Support/Ref.h"

#include <Platform/KyData.h>
#include <Platform/Pasteboard.h>
#include <Platform/TypeIdentifiers.h>
#include <Plexa/Controls.h>
#include <Plexa/DataBrowser.h>
#include <Plexa/Drag.h>
#include <Plexa/Events.h>
#include <Plexa/ImageWell.h>
#include <Plexa/TextControls.h>
#include <Plexa/TextView.h>

#include <array>
#include <string_view>

namespace {

/// A flavour: its item, its identifier's index, then its bytes after their 16-bit length. An index with this bit
/// names no identifier of the table: the four bytes after it are a flavour type, which becomes the identifier.
constexpr size_t kFlavorHeaderSize = 2;
constexpr UInt8 kTypeFollows = 0x80;
/// Past this many flavours read back, the rest are only counted.
constexpr size_t kMostFlavorsRead = 4096;
constexpr std::array<std::string_view, 14> kIdentifiers { "public.utf16-plain-text", "public.utf16-external-plain-text",
    "public.rtf", "orvel.traditional-kiv-plain-text", "public.file-url", "public.png", "public.tiff", "orvel.pict",
    "dyn.orvel.ostype.68667320", "dyn.orvel.ostype.726f7a6f", "dyn.orvel.ostype.7374796c", "dyn.orvel.ostype.6974656d",
    "dyn.orvel.ostype.6d6f7663", "dyn.orvel.ostype.6c63616c" };
/// The index that puts a column after the others.
constexpr DataBrowserTableViewColumnIndex kAppendColumn = 0xFFFFFFFF;
constexpr std::array<UInt32, 4> kDragEvents { kEventControlDragEnter, kEventControlDragWithin, kEventControlDragReceive,
    kEventControlDragLeave };

PasteboardRef DragPasteboard()
{
    static const PasteboardRef sPasteboard = [] {
        PasteboardRef pasteboard = nullptr;
        PasteboardCreate(KYSTR("orvel.fuzz.control-drops"), &pasteboard);
        return pasteboard;
    }();
    return sPasteboard;
}

Ref<KyStringRef> IdentifierOf(OSType inType)
{
    const auto tag = Adopted(UTCreateStringForOSType(inType));
    return Adopted(UTTypeCreatePreferredIdentifierForTag(kUTTagClassOSType, tag.Get(), nullptr));
}

void Fill(ByteSpan inFlavors)
{
    PasteboardClear(DragPasteboard());
    for (ByteSpan rest = inFlavors; rest.size() >= kFlavorHeaderSize;) {
        const auto item = reinterpret_cast<PasteboardItemID>(uintptr_t(rest[0] % 8 + 1));
        const bool typeFollows = (rest[1] & kTypeFollows) != 0;
        BigEndianReader reader(rest.subspan(kFlavorHeaderSize));
        const auto identifier =
            typeFollows ? IdentifierOf(reader.Read<OSType>()) : MakeString(kIdentifiers[rest[1] % kIdentifiers.size()]);
        const std::vector<ByteSpan> parts = SplitInput(reader.ReadBytes(reader.Remaining()), 2);
        const auto data = Adopted(
            KyDataCreate(nullptr, parts[0].empty() ? nullptr : parts[0].data(), static_cast<KyIndex>(parts[0].size())));
        PasteboardPutItemFlavor(DragPasteboard(), item, identifier.Get(), data.Get(), 0);
        rest = parts[1];
    }
    PasteboardSynchronize(DragPasteboard());
}

ControlRef MakeList(WindowRef inWindow, const Rect& inBounds)
{
    ControlRef browser = nullptr;
    if (CreateDataBrowserControl(inWindow, &inBounds, kDataBrowserListView, &browser) != noErr)
        return nullptr;
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemNotificationCallback = &FillOpenedBrowserContainer;
    callbacks.u.v1.acceptDragCallback = [](ControlRef, DragRef, DataBrowserItemID) -> Boolean { return true; };
    callbacks.u.v1.receiveDragCallback = [](ControlRef, DragRef, DataBrowserItemID) -> Boolean { return true; };
    SetDataBrowserCallbacks(browser, &callbacks);
    DataBrowserListViewColumnDesc column {};
    column.propertyDesc = { 'name', 'text', 0x20000 };
    column.headerBtnDesc.maximumWidth = 100;
    AddDataBrowserListViewColumn(browser, &column, kAppendColumn);
    AddDataBrowserItems(browser, kDataBrowserRootContainer, 3, nullptr, 0);
    return browser;
}

/// The controls that take drops, made once in the window, each tracking drags.
const std::vector<ControlRef>& Receivers()
{
    static const std::vector<ControlRef> sReceivers = [] {
        const WindowRef window = FuzzWindow();
        SetAutomaticControlDragTrackingEnabledForWindow(window, true);
        ControlRef root = nullptr;
        GetRootControl(window, &root);
        std::vector<ControlRef> receivers;
        const PxRect viewBounds { { 0, 0 }, { 200, 60 } };
        PxViewRef view = nullptr;
        if (PxTextViewCreate(&viewBounds, 0, 0, &view) == noErr) {
            EmbedControl(reinterpret_cast<ControlRef>(view), root);
            receivers.push_back(reinterpret_cast<ControlRef>(view));
        }
        const Rect fieldBounds { 70, 0, 90, 200 }, listBounds { 100, 0, 160, 200 }, wellBounds { 170, 0, 210, 40 };
        ControlRef control = nullptr;
        if (CreateEditUnicodeTextControl(window, &fieldBounds, KYSTR("field"), false, nullptr, &control) == noErr)
            receivers.push_back(control);
        if (ControlRef list = MakeList(window, listBounds))
            receivers.push_back(list);
        if (CreateImageWellControl(window, &wellBounds, nullptr, &control) == noErr)
            receivers.push_back(control);
        for (const ControlRef receiver : receivers) {
            SetControlVisibility(receiver, true, false);
            SetControlDragTrackingEnabled(receiver, true);
        }
        return receivers;
    }();
    return sReceivers;
}

void Offer(ControlRef inControl, DragRef inDrag)
{
    for (const UInt32 kind : kDragEvents) {
        EventRef event = nullptr;
        if (CreateEvent(nullptr, kEventClassControl, kind, GetCurrentEventTime(), 0, &event) != noErr)
            continue;
        SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof inControl, &inControl);
        SetEventParameter(event, kEventParamDragRef, typeDragRef, sizeof inDrag, &inDrag);
        SendEventToEventTarget(event, GetControlEventTarget(inControl));
        ReleaseEvent(event);
    }
}

void Run(ByteSpan inInput)
{
    Fill(inInput);
    DragRef drag = nullptr;
    if (NewDragWithPasteboard(DragPasteboard(), &drag) != noErr)
        return;
    ReadDragFlavors(drag, kMostFlavorsRead);
    for (const ControlRef receiver : Receivers())
        Offer(receiver, drag);
    DisposeDrag(drag);
}

/// A flavour as Fill reads one: its item, its identifier's index, and its bytes after their length.
void AddFlavor(BigEndianWriter& ioFlavors, UInt8 inItem, std::string_view inIdentifier, std::string_view inBytes)
{
    const auto index = UInt8(std::ranges::find(kIdentifiers, inIdentifier) - kIdentifiers.begin());
    ioFlavors.Write<UInt8>(inItem).Write<UInt8>(index).Write<UInt16>(UInt16(inBytes.size()));
    ioFlavors.WriteBytes(inBytes.data(), inBytes.size());
}

/// A flavour of a type that no table names.
void AddTypedFlavor(BigEndianWriter& ioFlavors, UInt8 inItem, OSType inType, std::string_view inBytes)
{
    ioFlavors.Write<UInt8>(inItem).Write<UInt8>(kTypeFollows).Write<OSType>(inType);
    ioFlavors.Write<UInt16>(UInt16(inBytes.size())).WriteBytes(inBytes.data(), inBytes.size());
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::string_view utf16 { "H\0i\0", 4 };
    BigEndianWriter text, rich, file, image;
    AddFlavor(text, 0, "public.utf16-plain-text", utf16);
    AddFlavor(rich, 0, "public.rtf", "{\\rtf1 dropped}");
    AddFlavor(rich, 0, "public.utf16-plain-text", utf16);
    AddFlavor(file, 1, "public.file-url", "file:///nonexistent/x");
    AddFlavor(image, 0, "public.png", "\x89PNG\r\n\x1A\n");
    AddFlavor(image, 2, "dyn.orvel.ostype.726f7a6f", "");
    // Thousands of one-byte flavours on one item, which every receiver walks.
    BigEndianWriter many;
    constexpr int kManyFlavors = 1000;
    for (int flavor = 0; flavor < kManyFlavors; ++flavor)
        AddTypedFlavor(many, 0, OSType('f000' + flavor), "x");
    AddFlavor(many, 0, "public.utf16-plain-text", utf16);
    return { BytesOf(text), BytesOf(rich), BytesOf(file), BytesOf(image), BytesOf(many) };
}

}

PLEXA_FUZZ_TARGET(ControlDrops, Run, Seeds);
