// The mailboxes of a session's processes.

#include "Services/Mailbox.h"

#include <Platform/KyRunLoop.h>

#include "Services/SessionFolder.h"
#include "Support/Ref.h"
#include "Support/ScopeGuard.h"
#include "System/Files/HostFiles.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMailboxesFolder = "mailboxes";

// Entries whose names start with a dot are not messages, or not yet mailboxes.
constexpr const char* kBellName = ".bell";

struct Mailbox {
    std::mutex lock;
    std::map<MailKind, MailHandler> handlers;
    fs::path folder;
    FileDescriptor bell;
    Ref<KyRunLoopSourceRef> source;
};

Mailbox& OwnMailbox()
{
    static Immortal<Mailbox> sMailbox;
    return *sMailbox;
}

bool IsHidden(const fs::path& inEntry)
{
    return inEntry.filename().native().starts_with('.');
}

std::optional<fs::path> MailboxOf(const std::string& inProcess)
{
    const auto mailboxes = SessionSubfolder(kMailboxesFolder);
    return mailboxes ? std::optional(fs::path(*mailboxes) / EscapedFileName(inProcess)) : std::nullopt;
}

// Opened for reading too, a pipe can be written without a signal even if its owner has just died.
FileDescriptor OpenBell(const fs::path& inMailbox, int inAccess = O_RDWR)
{
    return FileDescriptor(open((inMailbox / kBellName).c_str(), inAccess | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
}

/// Clears the mailbox away if nobody holds its bell any more.
bool IsAttended(const fs::path& inMailbox)
{
    if (OpenBell(inMailbox, O_WRONLY).IsOpen())
        return true;
    if (std::error_code ignored; errno == ENXIO)
        fs::remove_all(inMailbox, ignored);
    return false;
}

/// Names sort in the order of sending.
std::string NewMessageName()
{
    static std::atomic<UInt32> sSent;
    BigEndianWriter stamp;
    stamp.Write<SInt64>(std::chrono::steady_clock::now().time_since_epoch().count())
        .Write<UInt32>(getpid())
        .Write<UInt32>(++sSent);
    return HexadecimalDigits(stamp.Bytes());
}

bool Deliver(const fs::path& inMailbox, MailKind inKind, ByteSpan inMessage)
{
    BigEndianWriter writer;
    writer.Write<MailKind>(inKind).WriteBytes(inMessage);
    if (!IsAttended(inMailbox) || ReplaceFileBytes(inMailbox / NewMessageName(), writer.Bytes()) != noErr)
        return false;
    // A pipe that is too full to take this has been rung already.
    WriteFully(OpenBell(inMailbox).Get(), BytesOf("!"));
    return true;
}

void HandleMessage(ByteSpan inStored)
{
    BigEndianReader reader(inStored);
    std::unique_lock guard(OwnMailbox().lock);
    const MailHandler handler = OwnMailbox().handlers[reader.Read<MailKind>()];
    guard.unlock();
    if (handler != nullptr && reader.Ok())
        handler(reader.ReadBytes(reader.Remaining()));
}

void ReadMail(void*)
{
    std::unique_lock guard(OwnMailbox().lock);
    for (UInt8 rings[PIPE_BUF]; ReadFully(OwnMailbox().bell.Get(), rings) == sizeof rings;) { }
    const std::vector<fs::path> entries = ListFolder(OwnMailbox().folder);
    guard.unlock();

    // A handler may run the loop again: whoever removes a message handles it.
    for (const fs::path& entry : entries) {
        const auto message = IsHidden(entry) ? std::nullopt : ReadFileBytes(entry);
        if (message && unlink(entry.c_str()) == 0)
            HandleMessage(*message);
    }
}

// The folder gets its name only when its bell is held, or a sender would take it for that of a dead process.
void OpenMailbox(Mailbox& ioMailbox, const fs::path& inFolder)
{
    const fs::path draft = inFolder.parent_path() / ("." + inFolder.filename().native());
    if (mkdir(draft.c_str(), S_IRWXU) != 0 || mkfifo((draft / kBellName).c_str(), S_IRUSR | S_IWUSR) != 0)
        return;
    FileDescriptor bell = OpenBell(draft);
    if (!bell.IsOpen() || rename(draft.c_str(), inFolder.c_str()) != 0)
        return;

    if (ioMailbox.source != nullptr)
        KyRunLoopSourceInvalidate(ioMailbox.source);
    ioMailbox.folder = inFolder;
    ioMailbox.bell = std::move(bell);
    const KyRunLoopSourceContext context { .perform = ReadMail };
    ioMailbox.source = Adopted(KyRunLoopSourceCreateWithFileDescriptor(nullptr, 0, ioMailbox.bell.Get(), &context));
    KyRunLoopAddSource(KyRunLoopGetMain(), ioMailbox.source, kKyRunLoopCommonModes);
}

}

std::string SessionProcessName()
{
    static const UInt32 sSalt = std::random_device()();
    return std::to_string(getpid()) + "." + std::to_string(sSalt);
}

void ListenForMail(MailKind inKind, MailHandler inHandler)
{
    Mailbox& mailbox = OwnMailbox();
    const std::lock_guard guard(mailbox.lock);
    mailbox.handlers[inKind] = inHandler;
    if (const auto folder = MailboxOf(SessionProcessName()); folder && *folder != mailbox.folder)
        OpenMailbox(mailbox, *folder);
}

bool IsListening(const std::string& inProcess)
{
    const auto mailbox = MailboxOf(inProcess);
    return mailbox && IsAttended(*mailbox);
}

bool SendMail(const std::string& inProcess, MailKind inKind, ByteSpan inMessage)
{
    const auto mailbox = MailboxOf(inProcess);
    return mailbox && Deliver(*mailbox, inKind, inMessage);
}

void SendMailToOthers(MailKind inKind, ByteSpan inMessage)
{
    const auto own = MailboxOf(SessionProcessName());
    if (!own)
        return;
    for (const fs::path& mailbox : ListFolder(own->parent_path())) {
        if (mailbox != *own && !IsHidden(mailbox))
            Deliver(mailbox, inKind, inMessage);
    }
}
