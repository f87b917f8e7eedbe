// Flavour data as a receiver reads it: offsets, counts and indexes of any value, on a drag of this application and on
// one that has no record here.

#include "FuzzTarget.h"

#include <Platform/Vantor.h>

#include <algorithm>
#include <tuple>

namespace {

// The input's first part is a script of fixed-size steps and its second the flavour data. Play
// puts that data on item 1 of a drag and then lets Apply carry out the steps one after another, so
// a later step sees what earlier ones replaced or promised. Run plays the same script twice, on a
// drag made by NewDrag and on a bare Vantor reference, so both kinds meet the same calls.
constexpr DragItemRef kItem = 1;
constexpr FlavorType kType = 'TEXT';
// One operation byte, a four-byte offset and a four-byte count, which is how Script writes a step.
constexpr size_t kOperationSize = 9;
constexpr size_t kMostOperations = 64;

enum Operation : UInt8 {
    kRead,
    kReplace,
    kType_,
    kItemAt,
    kSize,
    kPromise,
    kOperationCount
};

void Apply(DragRef inDrag, BigEndianReader& ioReader, ByteSpan inData)
{
    // The remainder turns any byte into a real operation: with six of them, 8 becomes 2, kType_.
    const auto operation = Operation(ioReader.Read<UInt8>() % kOperationCount);
    const auto offset = ioReader.Read<UInt32>();
    const auto count = Size(ioReader.Read<SInt32>());
    // Sixteen bytes more than the data, so that a read can ask for more than the flavour holds.
    std::vector<UInt8> buffer(inData.size() + 16);
    switch (operation) {
    case kRead: {
        // Only the upper side is limited, to keep the call within the buffer: for 20 bytes of data
        // a count of 100 becomes 36, while -1 goes through as it is.
        Size asked = std::min<Size>(count, Size(buffer.size()));
        GetFlavorData(inDrag, kItem, kType, buffer.data(), &asked, offset);
        break;
    }
    case kReplace:
        // Limited to the source's size, because the call reads this many bytes from it.
        SetDragItemFlavorData(inDrag, kItem, kType, inData.data(), std::min<Size>(count, Size(inData.size())), offset);
        break;
    case kType_: {
        FlavorType type = 0;
        GetFlavorType(inDrag, DragItemRef(offset % 4), UInt16(count), &type);
        break;
    }
    case kItemAt: {
        DragItemRef item = 0;
        GetDragItemReferenceNumber(inDrag, UInt16(offset), &item);
        break;
    }
    case kSize: {
        Size size = 0;
        GetFlavorDataSize(inDrag, DragItemRef(offset % 3), kType, &size);
        break;
    }
    case kPromise:
        // Null data of size zero promises the flavour without supplying it.
        AddDragItemFlavor(inDrag, DragItemRef(offset % 3), FlavorType(offset), nullptr, 0, FlavorFlags(count));
        break;
    case kOperationCount: break;
    }
}

void Play(DragRef inDrag, ByteSpan inScript, ByteSpan inData)
{
    AddDragItemFlavor(inDrag, kItem, kType, inData.data(), Size(inData.size()), 0);
    BigEndianReader reader(inScript);
    // A step begins only if all nine of its bytes are left, so a cut-off tail is ignored.
    for (size_t step = 0; step < kMostOperations && reader.Remaining() >= kOperationSize; ++step)
        Apply(inDrag, reader, inData);
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 2);
    DragRef drag = nullptr;
    if (NewDrag(&drag) == noErr) {
        Play(drag, parts[0], parts[1]);
        DisposeDrag(drag);
    }
    // A drag without a record of this application.
    VantorRef foreign = nullptr;
    if (VantorCreate(&foreign) == noErr) {
        Play(foreign, parts[0], parts[1]);
        VantorDispose(foreign);
    }
}

std::vector<UInt8> Script(const std::vector<std::tuple<UInt8, UInt32, SInt32>>& inSteps, std::string_view inData)
{
    BigEndianWriter script;
    for (const auto& [operation, offset, count] : inSteps)
        script.Write<UInt8>(operation).Write<UInt32>(offset).Write<SInt32>(count);
    BigEndianWriter data;
    data.WriteBytes(inData.data(), inData.size());
    return JoinParts({ BytesOf(script), BytesOf(data) });
}

std::vector<std::vector<UInt8>> Seeds()
{
    return {
        Script({ { kRead, 8, 100 }, { kRead, 20, 4 }, { kReplace, 4, 2 } }, "twenty bytes of text"),
        Script({ { kType_, 1, 2 }, { kItemAt, 1, 0 }, { kSize, 1, 0 }, { kPromise, 2, 0 }, { kRead, 0, -1 } }, "data"),
    };
}

}

PLEXA_FUZZ_TARGET(DragFlavors, Run, Seeds);
