// Storing a window's description in a collection, and making a window from one or from a resource that holds one.

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Windows/Source/WindowCreation.h"

#include <Platform/Collections.h>
#include <Platform/Resources.h>

namespace {

constexpr ResType kWindowCollectionType = 'wind';
constexpr CollectionTag kStoredWindowSystemTag = 'orvl';
constexpr SInt32 kStoredBasicWindowDescriptionID = 'sbas';
constexpr SInt32 kStoredWindowTitleKyStringID = 'kyst';
constexpr SInt32 kStoredWindowPascalTitleID = 's255';

constexpr UInt32 kDescriptionSize = 44;
constexpr UInt32 kWindowIsCollapsedState = 1u << 0;
constexpr UInt32 kWindowDefinitionVersionOne = 1; ///< A definition id and a close-box flag follow.
constexpr UInt32 kWindowDefinitionVersionTwo = 2; ///< A class and attributes follow.

using Bytes = std::vector<UInt8>;

OSStatus AddItem(Collection ioCollection, SInt32 inID, const BigEndianWriter& inItem)
{
    return AddCollectionItem(
        ioCollection, kStoredWindowSystemTag, inID, static_cast<SInt32>(inItem.Position()), inItem.Bytes().data());
}

OSStatus ReadItem(Collection inCollection, SInt32 inID, Bytes& outItem)
{
    SInt32 size = 0;
    PX_PROPAGATE(GetCollectionItem(inCollection, kStoredWindowSystemTag, inID, &size, nullptr));
    outItem.resize(static_cast<size_t>(size));
    return GetCollectionItem(inCollection, kStoredWindowSystemTag, inID, &size, outItem.data());
}

BigEndianWriter Describe(const WindowData* inWindow)
{
    Rect content {};
    PX_VERIFY_AS(GetWindowBounds(inWindow->GetWindowRef(), kWindowContentRgn, &content),
        "GetWindowBounds( window, kWindowContentRgn, &desc.windowContentRect ) == 0 ");
    Rect zoomed = content;
    PX_VERIFY_AS(GetWindowIdealUserState(inWindow->GetWindowRef(), &zoomed),
        "GetWindowIdealUserState( window, &desc.windowZoomRect ) == 0 ");

    constexpr WindowPositionMethod kNoPositionMethod = 0;
    BigEndianWriter description;
    description.Write<UInt32>(kDescriptionSize)
        .Write<Rect>(content)
        .Write<Rect>(zoomed)
        .Write<UInt32>(static_cast<UInt32>(inWindow->GetUserRefCon()))
        .Write<UInt32>(inWindow->IsCollapsed() ? kWindowIsCollapsedState : 0)
        .Write<UInt32>(kNoPositionMethod);
    if (inWindow->GetCreatedWithCreateWindow()) {
        description.Write<UInt32>(kWindowDefinitionVersionTwo)
            .Write<UInt32>(inWindow->GetClass())
            .Write<UInt32>(inWindow->GetAttributes());
    } else {
        description.Write<UInt32>(kWindowDefinitionVersionOne)
            .Write<SInt16>(inWindow->GetDefProcID())
            .Write<UInt8>(inWindow->HasAttribute(kWindowCloseBoxAttribute));
    }
    description.WriteZeros(kDescriptionSize - description.Position());
    return description;
}

void StoreUnicodeTitle(KyStringRef inTitle, Collection ioCollection)
{
    // A title that was stored earlier must not outlive an empty one.
    if (IsNullOrEmpty(inTitle)) {
        RemoveCollectionItem(ioCollection, kStoredWindowSystemTag, kStoredWindowTitleKyStringID);
        return;
    }
    BigEndianWriter units;
    for (KyIndex i = 0; i < KyStringGetLength(inTitle); ++i)
        units.Write<UInt16>(KyStringGetCharacterAtIndex(inTitle, i));
    PX_VERIFY_AS(AddItem(ioCollection, kStoredWindowTitleKyStringID, units),
        "AddCollectionItem( collection, kStoredWindowSystemTag, kStoredWindowTitleKyStringID, length * 2, ptr ) == 0 ");
}

OSStatus CreateByDefinition(BigEndianReader& ioDescription, const Rect& inContent, WindowRef* outWindow)
{
    const auto version = ioDescription.Read<UInt32>();
    if (version == kWindowDefinitionVersionTwo) {
        const auto windowClass = ioDescription.Read<WindowClass>();
        return PX_VERIFY_AS(CreateNewWindow(windowClass, ioDescription.Read<WindowAttributes>(), &inContent, outWindow),
            "outStatus == 0 ", "exception_CreateWindowFromCollection_CannotCreateWindow");
    }
    PX_REQUIRE_AS(version == kWindowDefinitionVersionOne, "outStatus == 0 ",
        "exception_CreateWindowFromCollection_DataAppearsToBeCorrupt", errCorruptWindowDescription);
    const auto procID = ioDescription.Read<SInt16>();
    const bool hasCloseBox = ioDescription.Read<UInt8>() != 0;
    const Str255 noTitle {};
    return PX_VERIFY_AS(NewWindow1984Common(outWindow, &inContent, noTitle, false, procID, kFirstWindowOfClass,
                            hasCloseBox, 0, kWindowNoAttributes),
        "outStatus == 0 ", "exception_CreateWindowFromCollection_CannotNewWindow");
}

OSStatus CreateFromDescription(const Bytes& inDescription, WindowRef* outWindow)
{
    constexpr const char* kCorrupt = "exception_CreateWindowFromCollection_DataAppearsToBeCorrupt";
    BigEndianReader description(inDescription);
    PX_REQUIRE_AS(inDescription.size() == kDescriptionSize, "size == sizeof(BasicWindowDescription)", kCorrupt,
        errCorruptWindowDescription);
    PX_REQUIRE_AS(description.Read<UInt32>() == kDescriptionSize,
        "desc.descriptionSize == sizeof(BasicWindowDescription)", kCorrupt, errCorruptWindowDescription);
    const auto content = description.Read<Rect>();
    const auto zoomed = description.Read<Rect>();
    const auto refCon = description.Read<SInt32>();
    const auto stateFlags = description.Read<UInt32>();
    description.Skip(sizeof(WindowPositionMethod));
    PX_PROPAGATE(CreateByDefinition(description, content, outWindow));

    WindowData* const data = GetWindowData(*outWindow);
    PX_VERIFY_AS(
        SetWindowIdealUserState(*outWindow, &zoomed), "SetWindowIdealUserState( window, &desc.windowZoomRect ) == 0 ");
    data->SetIdealUserState(zoomed);
    data->SetUserRefCon(refCon);
    data->SetCollapsed((stateFlags & kWindowIsCollapsedState) != 0);
    return noErr;
}

OSStatus RestoreTitle(Collection inCollection, WindowRef inWindow)
{
    Bytes item;
    if (ReadItem(inCollection, kStoredWindowTitleKyStringID, item) == noErr && !item.empty()) {
        BigEndianReader reader(item);
        std::vector<UniChar> units(item.size() / sizeof(UniChar));
        std::ranges::generate(units, [&] { return reader.Read<UniChar>(); });
        const auto title = Adopted(KyStringCreateWithCharacters(nullptr, units.data(), std::ssize(units)));
        if (!PX_CHECK_MESSAGE(title != nullptr, "", "kybase failure while trying to restore Ky window title"))
            return kybaseUnknownErr;
        return SetWindowTitleWithKyString(inWindow, title);
    }

    PX_PROPAGATE(ReadItem(inCollection, kStoredWindowPascalTitleID, item));
    item.resize(std::max<size_t>(item.size(), 1));
    // The length byte may name no more text than the item holds, so a short item is never read past its end.
    item[0] = static_cast<UInt8>(std::min<size_t>(item[0], item.size() - 1));
    return SetWTitle(inWindow, item.data());
}

}

OSStatus StoreWindowIntoCollection(WindowRef inWindow, Collection ioCollection)
try {
    constexpr const char* kCannotStore = "exception_StoreWindowIntoCollection_CannotStoreBasicDescription";
    PX_REQUIRE_AS(
        ioCollection != nullptr, "collection != NULL", "paramErr_StoreWindowIntoCollection_CollectionIsNIL", paramErr);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_StoreWindowIntoCollection_InvalidWindowPtr", errInvalidWindowRef);
    const Owned<Collection, DisposeCollection> collection(CloneCollection(ioCollection));

    StoreUnicodeTitle(data->GetTitle(), collection);
    Str255 title;
    GetWTitle(inWindow, title);
    PX_TRY_AS(AddItem(collection, kStoredWindowPascalTitleID, BigEndianWriter().WriteCountedString(title)),
        "outStatus == 0 ", kCannotStore);
    return PX_VERIFY_AS(
        AddItem(collection, kStoredBasicWindowDescriptionID, Describe(data)), "outStatus == 0 ", kCannotStore);
}
PX_CATCH(memFullErr)

OSStatus CreateWindowFromCollection(Collection inCollection, WindowRef* outWindow)
try {
    PX_REQUIRE(outWindow != NULL, "paramErr_CreateWindowFromCollection_outWindowIsNIL", paramErr);
    *outWindow = nullptr;
    PX_REQUIRE_AS(
        inCollection != nullptr, "collection != NULL", "paramErr_CreateWindowFromCollection_CollectionIsNIL", paramErr);
    const Owned<Collection, DisposeCollection> collection(CloneCollection(inCollection));

    Bytes description;
    PX_TRY_AS(ReadItem(collection, kStoredBasicWindowDescriptionID, description), "outStatus == 0 ",
        "exception_CreateWindowFromCollection_CannotFindBasicWindowStuffSize");
    Owned<WindowRef, DisposeWindow> window;
    PX_PROPAGATE(CreateFromDescription(description, window.Out()));
    PX_TRY_AS(RestoreTitle(collection, window), "outStatus == 0 ",
        "exception_CreateWindowFromCollection_CannotSetWindowTitle");
    *outWindow = window.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CreateWindowFromResource(SInt16 inResID, WindowRef* outWindow)
try {
    StoreIfWanted(outWindow, nullptr);
    const Owned<Handle, ReleaseResource> windHandle(GetResource(kWindowCollectionType, inResID));
    PX_TRY_AS(ResError(), "outStatus == 0 ", "exception_CreateWindowFromResource_GetResourceFailed");
    PX_REQUIRE(windHandle != NULL, "exception_CreateWindowFromResource_GetResourceFailed", resNotFound);
    const Owned<Collection, DisposeCollection> windCollection(NewCollection());
    PX_REQUIRE(windCollection != NULL, "exception_CreateWindowFromResource_NewCollectionFailed", memFullErr);
    PX_TRY_AS(UnflattenCollectionFromHdl(windCollection, windHandle), "outStatus == 0 ",
        "exception_CreateWindowFromResource_UnflattenCollectionFailed");
    return PX_VERIFY_AS(CreateWindowFromCollection(windCollection, outWindow), "outStatus == 0 ");
}
PX_CATCH(memFullErr)
