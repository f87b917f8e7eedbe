// Item lists in their resource form, written item by item for dialog tests.
#pragma once

#include "Support/ByteStream.h"

#include <Platform/Memory.h>
#include <Plexa/Dialogs.h>

#include <algorithm>
#include <string_view>
#include <vector>

/// A length-prefixed copy of a text, for the calls that take one.
struct CountedString {
    CountedString(std::string_view inText)
    {
        bytes[0] = static_cast<UInt8>(inText.size());
        std::copy(inText.begin(), inText.end(), bytes + 1);
    }
    operator ConstStr255Param() const { return bytes; }
    Str255 bytes {};
};

class ItemListWriter {
public:
    ItemListWriter& Add(UInt8 inType, const Rect& inRect, std::string_view inData = {})
    {
        fItems.push_back({ inType, inRect, std::vector<UInt8>(inData.begin(), inData.end()) });
        return *this;
    }
    ItemListWriter& AddResource(UInt8 inType, const Rect& inRect, SInt16 inID)
    {
        const char id[] = { static_cast<char>(inID >> 8), static_cast<char>(inID & 0xFF) };
        return Add(inType, inRect, std::string_view(id, sizeof(id)));
    }

    std::vector<UInt8> Bytes() const
    {
        BigEndianWriter writer;
        writer.Write<SInt16>(static_cast<SInt16>(fItems.size() - 1));
        for (const Item& item : fItems) {
            writer.Write<UInt32>(0).Write<Rect>(item.rect).Write<UInt8>(item.type);
            writer.Write<UInt8>(static_cast<UInt8>(item.data.size())).WriteBytes(item.data.data(), item.data.size());
            writer.Align(2);
        }
        return writer.Take();
    }

    /// A new handle with the list, which the dialog made with it takes.
    Handle MakeHandle() const
    {
        const std::vector<UInt8> bytes = Bytes();
        Handle handle = nullptr;
        PtrToHand(bytes.data(), &handle, static_cast<Size>(bytes.size()));
        return handle;
    }

private:
    struct Item {
        UInt8 type;
        Rect rect;
        std::vector<UInt8> data;
    };
    std::vector<Item> fItems;
};
