// The contents of one pasteboard, kept in a file of the session folder.
#pragma once

#include <Platform/Pasteboard.h>

#include "Support/Ref.h"
#include "System/Files/HostFiles.h"

#include <Platform/KyArray.h>

#include <map>
#include <unordered_map>

struct PasteboardFlavor {
    std::string type;
    PasteboardFlavorFlags flags;
    ByteVector data;

    bool IsPromised() const { return (flags & kPasteboardFlavorPromised) != 0; }
};

struct PasteboardItem {
    PasteboardItemID id;
    std::vector<PasteboardFlavor> flavors; ///< Only ever appended to, or changed in place.

    /// The first flavor of the type. Another program may put thousands of flavors on an item, and a receiver looks up
    /// each of them, so the flavors of a long item are indexed as they are looked for.
    PasteboardFlavor* FindFlavor(std::string_view inType);

    struct TypeHash {
        using is_transparent = void;
        size_t operator()(std::string_view inType) const { return std::hash<std::string_view>()(inType); }
    };
    std::unordered_map<std::string, size_t, TypeHash, std::equal_to<>> flavorIndex;
    size_t flavorsIndexed = 0;
};

struct PasteboardContents {
    UInt64 clearing = 0; ///< Tells one clearing from every other.
    UInt32 revision = 0; ///< Counts the flavors that were added since. Keeping a promise adds none.
    std::string owner;
    std::vector<PasteboardItem> items; ///< Only ever appended to, or replaced with the whole contents.

    /// The first item of the identifier. A receiver looks up each item of a drag many times, so the items are
    /// indexed as they are looked for, and a pasteboard of many items is read in time linear in their number.
    PasteboardItem* FindItem(PasteboardItemID inItem);
    PasteboardFlavor* FindFlavor(PasteboardItemID inItem, std::string_view inType);

    std::unordered_map<PasteboardItemID, size_t> itemIndex;
    size_t itemsIndexed = 0;
};

/// Flavors for the sender only are never written to the file. Where the session folder is refused, the contents stay
/// within the process.
class PasteboardStore {
public:
    explicit PasteboardStore(std::string_view inName);

    /// As they are now. A damaged file counts as an empty pasteboard without an owner.
    PasteboardContents& Contents();
    bool IsOwnedHere();

    /// Lets a function change the contents, with other processes kept out, and stores them unless it fails.
    template<typename Change>
    OSStatus Update(Change inChange)
    {
        const FileDescriptor lock = Lock();
        const OSStatus status = inChange(Contents());
        fFlavorTypes.clear();
        return status == noErr ? Save() : status;
    }

    void RemoveFile();

    /// The identifiers of an item's flavors, one array for as long as the contents stay as they are, since a
    /// receiver asks for them again for each flavor that it looks at. Null when the array cannot be made.
    KyArrayRef FlavorTypes(const PasteboardItem& inItem);

private:
    FileDescriptor Lock() const;
    OSStatus Save();

    std::filesystem::path fPath;
    PasteboardContents fContents;
    void HoldLoaded(FileDescriptor inFile);

    FileDescriptor fLoadedFile; ///< Held open, so that no later file can have its inode.
    ino_t fLoadedInode = 0;
    std::map<PasteboardItemID, Ref<KyArrayRef>> fFlavorTypes;
};
