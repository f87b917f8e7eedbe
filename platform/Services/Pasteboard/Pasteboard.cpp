// Pasteboard references, ownership and promises.

#include <Platform/KyArray.h>
#include <Platform/KyData.h>
#include <Platform/Memory.h>
#include <Platform/Pasteboard.h>

#include "Kybase/Strings.h"
#include "Services/Mailbox.h"
#include "Services/Pasteboard/HostClipboard.h"
#include "Services/Pasteboard/PasteboardStore.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr auto kLongestWaitForPromise = 10s;
constexpr auto kPromisePollInterval = 2ms;

/// What the references to one pasteboard share within the process.
struct Board {
    explicit Board(const std::string& inName)
        : name(inName)
        , store(inName)
    {
    }

    std::string name;
    PasteboardStore store;
    // Not retained, so the reference's destructor has to clear it. It is set and cleared together
    // with the keeper, and KeepPromise relies on that when it passes it on.
    PasteboardRef keeperReference = nullptr;
    PasteboardPromiseKeeperProcPtr keeper = nullptr;
    void* keeperContext = nullptr;
    // Used as a stack, with the innermost promise last, because a keeper may ask for another
    // promised flavor while it keeps one.
    std::vector<std::pair<PasteboardItemID, std::string>> promisesBeingKept;
};

// A promise keeper calls back in.
std::recursive_mutex sLock;
// One setting for all pasteboards of the process, read and changed under sLock.
bool sChecksDuplicateFlavors = true;

// Callers hold sLock. References created under one name find the same Board here, and so share its
// contents and its keeper.
std::map<std::string, std::shared_ptr<Board>>& Boards()
{
    static Immortal<std::map<std::string, std::shared_ptr<Board>>> sBoards;
    return *sBoards;
}

}

struct OpaquePasteboardRef : KyRuntimeBase {
    static constexpr const char* kName = "Pasteboard";

    ~OpaquePasteboardRef()
    {
        const std::lock_guard guard(sLock);
        // The board may outlive this reference, and would otherwise keep a dangling pointer for
        // KeepPromise to retain. The call takes sLock again, which a recursive mutex permits.
        if (board->keeperReference == this)
            PasteboardSetPromiseKeeper(this, nullptr, nullptr);
        // The file goes before ownership is asked about: the store then finds it missing and loads
        // empty contents without an owner, so the board can leave the map below.
        if (hasUniqueName)
            board->store.RemoveFile();

        // The owner keeps its board, which alone has the flavors for the sender only. So does a process that memory
        // is too short to tell whether it is the owner.
        const bool isLastReference = board.use_count() == 2;
        // A count of 2 means the map's pointer and this reference's own. Erasing the map's leaves
        // the board alive until the member is destroyed, after this body. If the ownership check
        // fails, the fallback of true keeps the board.
        if (isLastReference
            && !CallGuarded(
                __func__, [&] { return board->store.IsOwnedHere(); }, true))
            Boards().erase(board->name);
    }

    /// Takes note of the contents, and says whether they had changed.
    bool See(const PasteboardContents& inContents)
    {
        // Both numbers count, so a flavor added since the last look is a change even though the
        // clearing is the same.
        const std::pair present(inContents.clearing, inContents.revision);
        return std::exchange(seen, present) != present;
    }

    // Only another clearing puts a reference behind. Flavors added to the same contents can be
    // read without synchronizing first.
    bool IsBehind(const PasteboardContents& inContents) const { return seen.first != inContents.clearing; }

    std::shared_ptr<Board> board;
    std::pair<UInt64, UInt32> seen;
    bool hasUniqueName = false;
};

namespace {

UInt64 RandomNumber()
{
    std::random_device device;
    // The range starts at 1, which keeps 0 for the clearing of a pasteboard whose file is missing
    // or damaged.
    return std::uniform_int_distribution<UInt64>(1)(device);
}

// The common entry for reading. The action runs with sLock held and only if the reference has seen
// the present clearing; otherwise the caller gets badPasteboardSyncErr until it synchronizes.
template<typename Action>
OSStatus WithContents(PasteboardRef inPasteboard, const void* inRequiredOutput, Action inAction)
{
    if (inPasteboard == nullptr || inRequiredOutput == nullptr)
        return paramErr;
    const std::lock_guard guard(sLock);
    PasteboardContents& contents = inPasteboard->board->store.Contents();
    return inPasteboard->IsBehind(contents) ? OSStatus(badPasteboardSyncErr) : inAction(contents);
}

template<typename Action>
OSStatus WithFlavor(PasteboardRef inPasteboard, PasteboardItemID inItem, KyStringRef inFlavor,
    const void* inRequiredOutput, Action inAction)
{
    return WithContents(inPasteboard, inRequiredOutput, [&](PasteboardContents& inContents) -> OSStatus {
        // The flavor lies inside the store's contents. An action that lets those change, by
        // running the keeper or by waiting for another process, must not use it afterwards.
        if (const PasteboardFlavor* flavor = inContents.FindFlavor(inItem, Kybase::ToUTF8(inFlavor)))
            return inAction(*flavor);
        return inContents.FindItem(inItem) != nullptr ? badPasteboardFlavorErr : badPasteboardItemErr;
    });
}

bool IsStillPromised(Board& inBoard, PasteboardItemID inItem, std::string_view inType)
{
    // Goes through Contents on each call, so a file that another process has replaced is noticed.
    // The waiting loop in AskOwnerToKeepPromise depends on this.
    const PasteboardFlavor* flavor = inBoard.store.Contents().FindFlavor(inItem, inType);
    return flavor != nullptr && flavor->IsPromised();
}

// The pointer is taken by value, so the board survives a keeper that releases the last reference
// to it.
OSStatus KeepPromise(const std::shared_ptr<Board> inBoard, PasteboardItemID inItem, const std::string& inType)
{
    if (inBoard->keeper == nullptr)
        return noPasteboardPromiseKeeperErr;
    auto& active = inBoard->promisesBeingKept;
    // A keeper that asks for the very flavor it is keeping gets an error here instead of recursing
    // without end. While it keeps "a" it may still ask for "b" of the same item.
    if (std::ranges::count(active, std::pair(inItem, inType)) != 0)
        return badPasteboardFlavorErr;
    active.emplace_back(inItem, inType);
    // sLock is held throughout, so calls nest strictly and the last entry is this call's own, on
    // failure too.
    const ScopeExit done([&] { active.pop_back(); });
    // The keeper may release its own reference while it runs.
    const auto reference = Retained(inBoard->keeperReference);
    // Brings the keeper's reference up to date, since PasteboardPutItemFlavor would otherwise
    // refuse its data with badPasteboardSyncErr.
    reference->See(inBoard->store.Contents());
    return inBoard->keeper(reference, inItem, Kybase::MakeString(inType), inBoard->keeperContext);
}

// A promise that cannot be kept is withdrawn, which ends the other process's wait.
void AnswerPromiseRequest(ByteSpan inMessage)
{
    BigEndianReader reader(inMessage);
    const std::string name(TextOf(ReadBlock(reader)));
    // The fields are read in the order in which AskOwnerToKeepPromise writes them: name, item,
    // type.
    const auto item = reinterpret_cast<PasteboardItemID>(reader.Read<UInt64>());
    const std::string type(TextOf(ReadBlock(reader)));

    const std::lock_guard guard(sLock);
    const auto found = Boards().find(name);
    // Asked once all fields are read, so a message that is cut short anywhere finds no board and
    // is dropped.
    const std::shared_ptr<Board> board = reader.Ok() && found != Boards().end() ? found->second : nullptr;
    const auto isOwed = [&] {
        return board != nullptr && board->store.IsOwnedHere() && IsStillPromised(*board, item, type);
    };
    if (!isOwed())
        return;
    // The status is not needed, as what counts is whether the flavor is still promised afterwards.
    KeepPromise(board, item, type);
    board->store.Update([&](PasteboardContents& ioContents) -> OSStatus {
        // Asked again, now with the file locked. If the keeper has delivered, or the pasteboard
        // was cleared meanwhile, nothing is owed, and the error makes Update leave the file as it
        // is.
        if (!isOwed())
            return badPasteboardFlavorErr;
        std::erase_if(ioContents.FindItem(item)->flavors,
            [&](const PasteboardFlavor& inFlavor) { return inFlavor.type == type; });
        return noErr;
    });
}

void AskOwnerToKeepPromise(Board& inBoard, PasteboardItemID inItem, const std::string& inType)
{
    BigEndianWriter request;
    WriteBlock(request, BytesOf(inBoard.name));
    WriteBlock(request.Write<UInt64>(reinterpret_cast<uintptr_t>(inItem)), BytesOf(inType));
    // A copy, because the loop below calls Contents, which may replace the string this came from.
    const std::string owner = inBoard.store.Contents().owner;
    if (!SendMail(owner, MailKind::PromiseRequest, request.Bytes()))
        return;
    const auto deadline = std::chrono::steady_clock::now() + kLongestWaitForPromise;
    // The wait ends when the data arrives, the promise is withdrawn, the owner stops listening,
    // the pasteboard changes owner or the time is up. The caller learns which by looking the
    // flavor up again.
    while (IsListening(owner) && IsStillPromised(inBoard, inItem, inType) && inBoard.store.Contents().owner == owner
        && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPromisePollInterval);
}

bool IsClipboard(const Board& inBoard)
{
    return inBoard.name == Kybase::ToUTF8(kPasteboardClipboard);
}

/// What another program of the host has copied replaces the clipboard's contents, with nobody as their owner.
void TakeFromHost(Board& ioBoard)
{
    HostClipboard* host = IsClipboard(ioBoard) ? CurrentHostClipboard() : nullptr;
    if (host == nullptr)
        return;
    auto fetched = host->Fetch(ioBoard.store.Contents().clearing);
    if (!fetched)
        return;
    std::vector<PasteboardFlavor> flavors = FlavorsFromHost(*fetched);
    // Says whether the board already has exactly what was fetched: no owner, and one item with the
    // same types and data in the same order, or no item for an empty fetch. Without this, each
    // synchronizing would make a new clearing and put the other references behind.
    const auto isHeld = [&](const PasteboardContents& inContents) {
        const auto isSame = [](const PasteboardFlavor& inOne, const PasteboardFlavor& inOther) {
            return inOne.type == inOther.type && inOne.data == inOther.data;
        };
        if (!inContents.owner.empty() || inContents.items.size() != (flavors.empty() ? 0 : 1))
            return false;
        return flavors.empty() || std::ranges::equal(inContents.items.front().flavors, flavors, isSame);
    };
    if (isHeld(ioBoard.store.Contents()))
        return;
    ioBoard.store.Update([&](PasteboardContents& ioContents) {
        // The revision matches what AddFlavor would have counted, one for each flavor. The size
        // has to be read before the flavors are moved away.
        ioContents = { RandomNumber(), UInt32(flavors.size()) };
        if (!flavors.empty())
            ioContents.items.push_back({ HostClipboardItem(), std::move(flavors) });
        return noErr;
    });
}

OSStatus AddFlavor(PasteboardContents& ioContents, PasteboardItemID inItem, PasteboardFlavor inFlavor)
{
    if (PasteboardFlavor* present = ioContents.FindFlavor(inItem, inFlavor.type)) {
        // With the check on, only data replacing a promise is let through; data over data, a
        // promise over data and a promise over a promise are duplicates. With it off, the new
        // flavor replaces the old one in each case.
        if (sChecksDuplicateFlavors && (!present->IsPromised() || inFlavor.IsPromised()))
            return duplicatePasteboardFlavorErr;
        // A flavor that was for the sender only remains so when its data arrives, which keeps that
        // data out of the file.
        inFlavor.flags |= present->flags & kPasteboardFlavorSenderOnly;
        *present = std::move(inFlavor);
        return noErr;
    }
    // An item comes into being with its first flavor.
    if (ioContents.FindItem(inItem) == nullptr)
        ioContents.items.push_back({ inItem });
    // Looked up after the item is appended, since growing the vector may move the items.
    ioContents.FindItem(inItem)->flavors.push_back(std::move(inFlavor));
    ++ioContents.revision;
    return noErr;
}

}

OSStatus PasteboardCreate(KyStringRef inName, PasteboardRef* outPasteboard)
try {
    if (outPasteboard == nullptr)
        return paramErr;
    // The constant is recognized by its address and not by its text. The random number gives each
    // such pasteboard a name of its own.
    const std::string name =
        inName != kPasteboardUniqueName ? Kybase::ToUTF8(inName) : "orvel.pasteboard." + std::to_string(RandomNumber());
    const std::lock_guard guard(sLock);
    std::shared_ptr<Board>& board = Boards()[name];
    if (board == nullptr)
        board = std::make_shared<Board>(name);
    const PasteboardRef pasteboard = Kybase::New<OpaquePasteboardRef>();
    pasteboard->board = board;
    pasteboard->hasUniqueName = inName == kPasteboardUniqueName;
    // A new reference starts up to date: it can read at once, and synchronizing reports only what
    // changes from here on.
    pasteboard->See(board->store.Contents());
    *outPasteboard = pasteboard;
    return noErr;
}
PX_CATCH(memFullErr)

PasteboardSyncFlags PasteboardSynchronize(PasteboardRef inPasteboard)
try {
    if (inPasteboard == nullptr)
        return 0;
    const std::lock_guard guard(sLock);
    // Comes before See, so that what was copied elsewhere on the host is part of the change
    // reported.
    TakeFromHost(*inPasteboard->board);
    const PasteboardContents& contents = inPasteboard->board->store.Contents();
    return (inPasteboard->See(contents) ? kPasteboardModified : 0u)
        | (contents.owner == SessionProcessName() ? kPasteboardClientIsOwner : 0u);
}
PX_CATCH(PasteboardSyncFlags {})

OSStatus PasteboardClear(PasteboardRef inPasteboard)
try {
    if (inPasteboard == nullptr)
        return paramErr;
    const std::lock_guard guard(sLock);
    Board& board = *inPasteboard->board;
    UInt64 clearing = 0;
    PX_PROPAGATE(board.store.Update([&](PasteboardContents& ioContents) {
        ioContents = { RandomNumber(), 0, SessionProcessName() };
        clearing = ioContents.clearing;
        // The clearing puts every other reference behind, but this one may go on to add flavors
        // without synchronizing.
        inPasteboard->See(ioContents);
        return noErr;
    }));
    // Claimed with the clearing that was just stored, and after the file's lock is released.
    if (HostClipboard* host = IsClipboard(board) ? CurrentHostClipboard() : nullptr)
        host->Claim(clearing);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PasteboardGetItemCount(PasteboardRef inPasteboard, KyIndex* outCount)
try {
    return WithContents(inPasteboard, outCount, [&](const PasteboardContents& inContents) {
        *outCount = KyIndex(inContents.items.size());
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus PasteboardGetItemIdentifier(PasteboardRef inPasteboard, SInt32 inIndex, PasteboardItemID* outItem)
try {
    return WithContents(inPasteboard, outItem, [&](const PasteboardContents& inContents) -> OSStatus {
        // Indexes start at 1: with three items, 1 to 3 are accepted and 1 is the first. The
        // comparison handles signed and unsigned values without converting either.
        if (inIndex < 1 || std::cmp_greater(inIndex, inContents.items.size()))
            return badPasteboardIndexErr;
        *outItem = inContents.items[inIndex - 1].id;
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus PasteboardCopyItemFlavors(PasteboardRef inPasteboard, PasteboardItemID inItem, KyArrayRef* outFlavors)
try {
    return WithContents(inPasteboard, outFlavors, [&](PasteboardContents& inContents) -> OSStatus {
        const PasteboardItem* item = inContents.FindItem(inItem);
        if (item == nullptr)
            return badPasteboardItemErr;
        const KyArrayRef types = inPasteboard->board->store.FlavorTypes(*item);
        if (types == nullptr) {
            NoteMemoryShortage();
            return memFullErr;
        }
        *outFlavors = Retained(types).Leak();
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus PasteboardGetItemFlavorFlags(
    PasteboardRef inPasteboard, PasteboardItemID inItem, KyStringRef inFlavor, PasteboardFlavorFlags* outFlags)
try {
    return WithFlavor(inPasteboard, inItem, inFlavor, outFlags, [&](const PasteboardFlavor& inFound) {
        *outFlags = inFound.flags;
        return noErr;
    });
}
PX_CATCH(memFullErr)

OSStatus PasteboardCopyItemFlavorData(
    PasteboardRef inPasteboard, PasteboardItemID inItem, KyStringRef inFlavor, KyDataRef* outData)
try {
    // The keeper may release the caller's reference, which the second lookup still needs.
    const auto held = Retained(inPasteboard);
    // Works in two passes. The first has a promised flavor delivered, by the keeper here or by the
    // owning process; the second finds the flavor afresh, since delivery changes the contents.
    const OSStatus status =
        WithFlavor(inPasteboard, inItem, inFlavor, outData, [&](const PasteboardFlavor& inFound) -> OSStatus {
            if (!inFound.IsPromised())
                return noErr;
            if (inPasteboard->board->store.IsOwnedHere())
                return KeepPromise(inPasteboard->board, inItem, Kybase::ToUTF8(inFlavor));
            AskOwnerToKeepPromise(*inPasteboard->board, inItem, Kybase::ToUTF8(inFlavor));
            // Success here only means that the wait is over. A promise that was withdrawn or is
            // still open fails in the second pass.
            return noErr;
        });
    if (status != noErr)
        return status;
    return WithFlavor(inPasteboard, inItem, inFlavor, outData, [&](const PasteboardFlavor& inFound) -> OSStatus {
        // Reached when a keeper reports success without putting the data, or when the owner did
        // not answer in time.
        if (inFound.IsPromised())
            return badPasteboardFlavorErr;
        *outData = KyDataCreate(nullptr, inFound.data.data(), inFound.data.size());
        return *outData != nullptr ? OSStatus { noErr } : OSStatus { memFullErr };
    });
}
PX_CATCH(memFullErr)

OSStatus PasteboardPutItemFlavor(PasteboardRef inPasteboard, PasteboardItemID inItem, KyStringRef inFlavor,
    KyDataRef inData, PasteboardFlavorFlags inFlags)
try {
    if (inPasteboard == nullptr || inFlavor == nullptr)
        return paramErr;
    // The promised flag follows from the data argument alone, so one passed in by the caller is
    // dropped.
    PasteboardFlavor flavor { Kybase::ToUTF8(inFlavor), inFlags & ~kPasteboardFlavorPromised };
    if (inData != kPasteboardPromisedData) {
        flavor.data = ToVector(BytesOf(KyDataGetBytePtr(inData), KyDataGetLength(inData)));
    } else {
        flavor.flags |= kPasteboardFlavorPromised;
        // Listening begins before the promise is stored, so another process cannot see the promise
        // before there is someone to ask.
        ListenForMail(MailKind::PromiseRequest, AnswerPromiseRequest);
    }

    const std::lock_guard guard(sLock);
    // The checks run inside Update, with other processes kept out, so the ownership they find
    // still holds when the flavor is saved.
    return inPasteboard->board->store.Update([&](PasteboardContents& ioContents) -> OSStatus {
        if (inPasteboard->IsBehind(ioContents))
            return badPasteboardSyncErr;
        if (ioContents.owner != SessionProcessName())
            return notPasteboardOwnerErr;
        if (flavor.IsPromised() && inPasteboard->board->keeper == nullptr)
            return noPasteboardPromiseKeeperErr;
        const OSStatus status = AddFlavor(ioContents, inItem, std::move(flavor));
        // Keeps the caller's own addition from being reported to it as a modification.
        inPasteboard->See(ioContents);
        return status;
    });
}
PX_CATCH(memFullErr)

void PasteboardToggleDuplicateFlavorCheck(Boolean inCheck)
try {
    const std::lock_guard guard(sLock);
    sChecksDuplicateFlavors = inCheck;
}
PX_CATCH()

OSStatus PasteboardSetPromiseKeeper(
    PasteboardRef inPasteboard, PasteboardPromiseKeeperProcPtr inKeeper, void* inContext)
try {
    if (inPasteboard == nullptr)
        return paramErr;
    const std::lock_guard guard(sLock);
    Board& board = *inPasteboard->board;
    // The board has one keeper, so the latest call wins, through whichever reference it comes. A
    // null keeper also drops the unretained reference.
    board.keeperReference = inKeeper != nullptr ? inPasteboard : nullptr;
    board.keeper = inKeeper;
    board.keeperContext = inContext;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PasteboardResolvePromises(PasteboardRef inPasteboard)
try {
    if (inPasteboard == nullptr)
        return paramErr;
    const std::lock_guard guard(sLock);
    const std::shared_ptr<Board> board = inPasteboard->board;
    // Types and items are copied first, because a keeper changes the contents while it delivers
    // and would upset a loop over them.
    std::vector<std::pair<PasteboardItemID, std::string>> flavors;
    for (const PasteboardItem& item : board->store.Contents().items) {
        for (const PasteboardFlavor& flavor : item.flavors)
            flavors.emplace_back(item.id, flavor.type);
    }

    OSStatus firstFailure = noErr;
    // Each entry is checked again just before its turn: keeping one promise may have delivered
    // others too, or the pasteboard may have been cleared. Those count as noErr.
    for (const auto& [item, type] : flavors) {
        const OSStatus status =
            board->store.IsOwnedHere() && IsStillPromised(*board, item, type) ? KeepPromise(board, item, type) : noErr;
        // A failure does not stop the rest. Results of noErr, badPasteboardFlavorErr and
        // memFullErr in turn give badPasteboardFlavorErr.
        firstFailure = firstFailure != noErr ? firstFailure : status;
    }
    return firstFailure;
}
PX_CATCH(memFullErr)
