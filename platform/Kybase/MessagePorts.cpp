// Message ports over Unix-domain sequenced-packet sockets: one socket a name in the user's own folder, one connection
// a request, and the peer's credentials checked on both sides.

#include <Platform/KyMessagePort.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

// Carries a request and at most one reply between processes of the same user on one host. A local
// port listens at a path made from its name; its run loop source calls Perform, which accepts a
// connection and has Answer read the request, run the callback and reply if asked. A remote port
// connects when it is created, and KyMessagePortSendRequest then sends the packet and waits for
// the answer. The listener closes a connection after one request, so a further request needs a new
// remote port.
struct OpaqueKyMessagePort {
    int fd = -1;
    bool local = false;
    std::string path;
    KyMessagePortCallBack callBack = nullptr;
    void* info = nullptr;
    KyRunLoopSourceRef source = nullptr;
};

namespace {

constexpr UInt32 kPacketMagic = 0x504D5850; // the letters of the format, "PXMP"
constexpr UInt32 kWantsReply = 1;
constexpr size_t kMaxNameLength = 96;
// Bounds how long a peer that connects and sends nothing can hold the thread that runs the port's
// source.
constexpr int kAcceptedReadMilliseconds = 1000;
constexpr mode_t kFolderMode = 0700;

// Stands in front of the data in each packet, copied in the machine's own byte order, which
// suffices because both ends run on one host. The four 32-bit fields take 16 bytes, so 5 bytes of
// data make a packet of 21.
struct Header {
    UInt32 magic;
    SInt32 value; ///< The message id of a request, the status of a reply.
    UInt32 flags;
    UInt32 length;
};

// The name becomes the last component of a path, so only ASCII letters, digits, dot, underscore
// and hyphen pass. Without a slash, and with "." and ".." refused, it cannot point outside the
// ports folder. A name of more than 96 bytes does not fit the buffer and is refused too.
std::optional<std::string> NameOf(KyStringRef inName)
{
    char buffer[kMaxNameLength + 1] {};
    if (inName == nullptr || !KyStringGetCString(inName, buffer, sizeof(buffer), kKyStringEncodingUTF8))
        return std::nullopt;
    const std::string name(buffer);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '_' || c == '-';
        if (!plain)
            return std::nullopt;
    }
    return name;
}

/// A folder of the user's own that nobody else may enter: made when missing, refused when it is not so.
bool EnsurePrivateFolder(const std::string& inPath)
{
    if (mkdir(inPath.c_str(), kFolderMode) != 0 && errno != EEXIST)
        return false;
    // A folder that already exists gets the same checks as a new one. lstat does not follow a
    // symbolic link, so a link fails the directory test, and any permission bit for group or
    // others refuses the folder: 0750 & 077 leaves 050.
    struct stat status { };
    return lstat(inPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid()
        && (status.st_mode & 077) == 0;
}

std::optional<std::string> FolderPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime != nullptr && runtime[0] == '/' ? std::string(runtime)
                                                               : "/tmp/plexa-runtime-" + std::to_string(getuid());
    if (runtime == nullptr && !EnsurePrivateFolder(base))
        return std::nullopt;
    // With XDG_RUNTIME_DIR at /run/user/1000, the sockets lie in /run/user/1000/plexa-ports. This
    // folder is checked whichever base was taken.
    const std::string folder = base + "/plexa-ports";
    if (!EnsurePrivateFolder(folder))
        return std::nullopt;
    return folder;
}

std::optional<sockaddr_un> AddressOf(const std::string& inPath)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path is copied with its terminator, so it must be shorter than the field: at most 107
    // bytes where sun_path has Linux's 108.
    if (inPath.size() >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, inPath.c_str(), inPath.size() + 1);
    return address;
}

// The kernel supplies these credentials, so they do not depend on anything that the peer sends. A
// client checks the listener with this, and Answer checks the client.
bool PeerIsThisUser(int inSocket)
{
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    return getsockopt(inSocket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == getuid();
}

int NewSocket()
{
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A sequenced packet is sent whole or not at all, so the buffers are asked to hold the largest
    // data and its header together.
    const int room = kKyMessagePortMaxDataLength + static_cast<int>(sizeof(Header));
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &room, sizeof(room));
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &room, sizeof(room));
    return fd;
}

int Milliseconds(KyTimeInterval inSeconds)
{
    // Written as a negation so that NaN gives 0 as well as zero and negative times do. Other times
    // round up, so 0.0004 seconds waits 1 ms rather than none, and the cap of an hour, 3,600,000
    // ms, keeps the conversion to int in range.
    if (!(inSeconds > 0))
        return 0;
    return static_cast<int>(std::min(std::ceil(inSeconds * 1000.0), 3600.0 * 1000.0));
}

bool WaitFor(int inSocket, short inEvents, int inMilliseconds)
{
    pollfd entry { inSocket, inEvents, 0 };
    int ready = 0;
    // A wait that a signal interrupts is begun again. Zero milliseconds only looks at the present
    // state, and a socket that reports nothing but an error or a hang-up counts as not ready.
    do
        ready = poll(&entry, 1, inMilliseconds);
    while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & inEvents) != 0;
}

bool SendPacket(int inSocket, SInt32 inValue, UInt32 inFlags, KyDataRef inData, bool inWait)
{
    const auto length = static_cast<size_t>(inData != nullptr ? KyDataGetLength(inData) : 0);
    if (length > kKyMessagePortMaxDataLength)
        return false;
    // Header and data go into one buffer because each send makes one packet: two sends would
    // arrive as two packets, and ReceivePacket would refuse them.
    std::vector<UInt8> packet(sizeof(Header) + length);
    const Header header { kPacketMagic, inValue, inFlags, static_cast<UInt32>(length) };
    std::memcpy(packet.data(), &header, sizeof(header));
    if (length > 0)
        std::memcpy(packet.data() + sizeof(header), KyDataGetBytePtr(inData), length);
    // MSG_NOSIGNAL turns a peer that has gone into an error instead of a SIGPIPE, which would end
    // the process by default.
    const ssize_t sent = send(inSocket, packet.data(), packet.size(), MSG_NOSIGNAL | (inWait ? 0 : MSG_DONTWAIT));
    return sent == static_cast<ssize_t>(packet.size());
}

/// One packet; nothing for one that is cut, malformed or larger than a message may be.
std::optional<std::pair<Header, KyDataRef>> ReceivePacket(int inSocket)
{
    std::vector<UInt8> packet(sizeof(Header) + kKyMessagePortMaxDataLength + 1);
    const ssize_t received = recv(inSocket, packet.data(), packet.size(), MSG_TRUNC);
    // MSG_TRUNC makes recv answer the packet's real length even when it was cut to fit, so an
    // oversized one shows here. An error (-1) and a closed connection (0) fall below the header's
    // size and end the same way.
    if (received < static_cast<ssize_t>(sizeof(Header)) || static_cast<size_t>(received) > packet.size() - 1)
        return std::nullopt;
    Header header {};
    std::memcpy(&header, packet.data(), sizeof(header));
    // The stated length must match what arrived exactly: 21 bytes received need a length of 5.
    if (header.magic != kPacketMagic || header.length != static_cast<size_t>(received) - sizeof(Header))
        return std::nullopt;
    // The caller owns this data and has to release it. A packet without data gives null, not an
    // empty object.
    const KyDataRef data = header.length > 0
        ? KyDataCreate(nullptr, packet.data() + sizeof(Header), static_cast<KyIndex>(header.length))
        : nullptr;
    return std::make_pair(header, data);
}

void Release(KyDataRef inData)
{
    if (inData != nullptr)
        KyRelease(inData);
}

/// Answers one connection: a request from a process of another user is not read.
void Answer(KyMessagePortRef inPort, int inConnection)
{
    // The peer is checked before its packet is waited for or read. A probe that connects and
    // closes without sending makes the socket readable, but ReceivePacket then finds nothing and
    // the callback is not run.
    if (!PeerIsThisUser(inConnection) || !WaitFor(inConnection, POLLIN, kAcceptedReadMilliseconds))
        return;
    const auto request = ReceivePacket(inConnection);
    if (!request)
        return;
    const ScopeExit releaseRequest([&] { Release(request->second); });
    // The request's data is lent to the callback and released when this function ends, so a
    // callback that keeps it must retain it. The reply is taken over and released here. The port
    // is not touched again after the callback returns.
    const KyDataRef reply = inPort->callBack != nullptr
        ? inPort->callBack(inPort, request->first.value, request->second, inPort->info)
        : nullptr;
    const ScopeExit releaseReply([&] { Release(reply); });
    // A callback may answer data that nobody asked for: it is released without being sent. The
    // send does not wait, so a client that does not read cannot block the run loop.
    if ((request->first.flags & kWantsReply) != 0)
        SendPacket(inConnection, kKyMessagePortSuccess, 0, reply, false);
}

void Perform(void* inInfo)
{
    auto* port = static_cast<KyMessagePortRef>(inInfo);
    // Invalidation sets the descriptor to -1, so a late call finds nothing to accept.
    if (port->fd < 0)
        return;
    const int connection = accept4(port->fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0)
        return;
    // Closed however the answer ends, memory running out in it too: the peer then hears at once.
    const ScopeExit closeConnection([connection] { close(connection); });
    Answer(port, connection);
}

}

KyMessagePortRef KyMessagePortCreateLocal(
    KyAllocatorRef, KyStringRef inName, KyMessagePortCallBack inCallBack, void* inInfo)
try {
    const std::optional<std::string> name = NameOf(inName);
    const std::optional<std::string> folder = FolderPath();
    if (!name || !folder)
        return nullptr;
    const std::string path = *folder + "/" + *name;
    const std::optional<sockaddr_un> address = AddressOf(path);
    if (!address)
        return nullptr;
    const int fd = NewSocket();
    if (fd < 0)
        return nullptr;
    const auto bindTo = [&] { return bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0; };
    bool bound = bindTo();
    // A socket's path stays in the folder after its process ends and makes bind fail. Connecting
    // tells the cases apart: a listening owner takes the connection into its queue even before it
    // calls accept, and creation then gives up. Otherwise the path is removed and bind is tried
    // once more.
    if (!bound && errno == EADDRINUSE) {
        // A name left by a process that ended is taken over; one that answers is not.
        if (KyMessagePortRef live = KyMessagePortCreateRemote(nullptr, inName)) {
            KyMessagePortRelease(live);
            close(fd);
            return nullptr;
        }
        unlink(path.c_str());
        bound = bindTo();
    }
    if (!bound || listen(fd, SOMAXCONN) != 0) {
        close(fd);
        return nullptr;
    }
    // Perform runs on the run loop, where an accept with no connection waiting must fail at once
    // instead of blocking.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto* port = new (std::nothrow) OpaqueKyMessagePort;
    if (port == nullptr) {
        close(fd);
        unlink(path.c_str());
        return nullptr;
    }
    port->fd = fd;
    port->local = true;
    port->path = path;
    port->callBack = inCallBack;
    port->info = inInfo;
    return port;
}
PX_CATCH(nullptr)

KyMessagePortRef KyMessagePortCreateRemote(KyAllocatorRef, KyStringRef inName)
try {
    const std::optional<std::string> name = NameOf(inName);
    const std::optional<std::string> folder = FolderPath();
    if (!name || !folder)
        return nullptr;
    const std::optional<sockaddr_un> address = AddressOf(*folder + "/" + *name);
    const int fd = address ? NewSocket() : -1;
    if (fd < 0)
        return nullptr;
    // Connecting here means that a remote port exists only if somebody was listening under the
    // name at that moment, which KyMessagePortCreateLocal relies on to find a live owner.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 || !PeerIsThisUser(fd)) {
        close(fd);
        return nullptr;
    }
    auto* port = new (std::nothrow) OpaqueKyMessagePort;
    if (port == nullptr) {
        close(fd);
        return nullptr;
    }
    port->fd = fd;
    return port;
}
PX_CATCH(nullptr)

SInt32 KyMessagePortSendRequest(KyMessagePortRef inRemote, SInt32 inMessageID, KyDataRef inData,
    KyTimeInterval inSendTimeout, KyTimeInterval inReceiveTimeout, KyStringRef inReplyMode, KyDataRef* outReply)
try {
    // Cleared before anything can fail, so the caller finds null after each error.
    if (outReply != nullptr)
        *outReply = nullptr;
    if (inRemote == nullptr || inRemote->local || inRemote->fd < 0)
        return kKyMessagePortIsInvalid;
    // SendPacket refuses such data too, but its failure is reported as a send timeout; this test
    // gives a transport error instead.
    if (inData != nullptr && KyDataGetLength(inData) > kKyMessagePortMaxDataLength)
        return kKyMessagePortTransportError;
    const bool wantsReply = inReplyMode != nullptr;
    const int sendWait = Milliseconds(inSendTimeout);
    // A send timeout of zero or less skips the wait and tries the send straight away.
    if (sendWait > 0 && !WaitFor(inRemote->fd, POLLOUT, sendWait))
        return kKyMessagePortSendTimeout;
    if (!SendPacket(inRemote->fd, inMessageID, wantsReply ? kWantsReply : 0, inData, false))
        return kKyMessagePortSendTimeout;
    if (!wantsReply)
        return kKyMessagePortSuccess;
    if (!WaitFor(inRemote->fd, POLLIN, Milliseconds(inReceiveTimeout)))
        return kKyMessagePortReceiveTimeout;
    auto reply = ReceivePacket(inRemote->fd);
    if (!reply)
        return kKyMessagePortTransportError;
    // The reply's data passes to the caller, who must release it; without a place to put it, it is
    // released here. Null together with success means a reply without data.
    if (outReply != nullptr)
        *outReply = reply->second;
    else
        Release(reply->second);
    return kKyMessagePortSuccess;
}
PX_CATCH(SInt32 { kKyMessagePortTransportError })

KyRunLoopSourceRef KyMessagePortCreateRunLoopSource(
    KyAllocatorRef inAllocator, KyMessagePortRef inLocal, KyIndex inOrder)
try {
    if (inLocal == nullptr || !inLocal->local || inLocal->fd < 0)
        return nullptr;
    KyRunLoopSourceContext context {};
    // The source gets the bare port without a retain, so the port must outlive it;
    // KyMessagePortRelease sees to that by invalidating first. The port likewise notes the source
    // without retaining it.
    context.info = inLocal;
    context.perform = Perform;
    inLocal->source = KyRunLoopSourceCreateWithFileDescriptor(inAllocator, inOrder, inLocal->fd, &context);
    return inLocal->source;
}
PX_CATCH(nullptr)

void KyMessagePortInvalidate(KyMessagePortRef inPort)
try {
    if (inPort == nullptr || inPort->fd < 0)
        return;
    // The source goes before the descriptor is closed, or the run loop could go on watching a
    // number that the system has given to another file. The -1 set below makes a second call do
    // nothing.
    if (inPort->source != nullptr)
        KyRunLoopSourceInvalidate(inPort->source);
    inPort->source = nullptr;
    close(inPort->fd);
    inPort->fd = -1;
    if (inPort->local)
        unlink(inPort->path.c_str());
}
PX_CATCH()

void KyMessagePortRelease(KyMessagePortRef inPort)
try {
    KyMessagePortInvalidate(inPort);
    delete inPort;
}
PX_CATCH()
