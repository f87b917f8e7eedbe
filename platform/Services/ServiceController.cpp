// The service registry: a record for each provider in the session folder, requests by mail, replies through a pipe.

#include "Kybase/Objects.h"
#include "Services/Mailbox.h"
#include "Services/SessionFolder.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "System/Files/HostFiles.h"

#include <Platform/KyBundle.h>
#include <Platform/KyNotificationCenter.h>
#include <Platform/KyPropertyList.h>
#include <Platform/KyServiceController.h>
#include <Platform/KyURL.h>

#include <chrono>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Connects the processes of a session that offer services with those that ask for them. A provider
// starts to listen for mail and then writes a property list, filed under its bundle identifier,
// that names its process and its services. A requester reads that record to find the process and
// mails it a dictionary; if it wants an answer, it waits at a named pipe whose name travels in the
// request. A request to the requester's own process skips mail and pipe and runs the callback
// directly.
#define kProcessKey KYSTR("Process")
#define kPasteboardKey KYSTR("Pasteboard")
#define kActivateKey KYSTR("Activate")
#define kReplyKey KYSTR("Reply")

/// A reply is one of these, and then the error text.
constexpr char kSucceeded = '+';
constexpr char kFailed = '-';

/// How often a waiting requester looks whether the provider still lives.
constexpr int kLivenessMilliseconds = 250;

// One callback serves the whole process, whatever bundle identifier is passed along; a later
// registration replaces it.
KyServiceProviderCallBack sProvider = nullptr;

// Makes the subfolder as well, through SessionSubfolder. The path is empty when that folder cannot
// be used, and opening an empty path fails, so callers need no test of their own.
std::string PathIn(std::string_view inFolder, std::string_view inName)
{
    const auto folder = SessionSubfolder(inFolder);
    return folder ? *folder + "/" + EscapedFileName(inName) : std::string();
}

std::string RecordPath(KyStringRef inBundleID)
{
    return PathIn("services", ToStdString(inBundleID));
}

std::string ReplyPath(std::string_view inName)
{
    return PathIn("service-replies", inName);
}

/// The record in the bytes, or none where they hold none. Running out of memory throws, so that a record that memory
/// was too short for is never taken for one that is missing.
Ref<KyDictionaryRef> DecodeRecord(const void* inBytes, size_t inSize)
{
    const auto data = MakeData(inBytes, inSize);
    Ref<KyStringRef> error;
    auto list = Adopted(KyPropertyListCreateFromXMLData(nullptr, data, 0, error.Out()));
    // The reader says what is wrong with bad data; it makes nothing without a word only when memory runs out.
    if (data == nullptr || (list == nullptr && error == nullptr))
        throw std::bad_alloc();
    return AdoptedAs<KyDictionaryRef>(list.Leak());
}

Ref<KyDictionaryRef> ReadRecord(const std::string& inPath)
{
    const auto bytes = ReadFileBytes(inPath);
    return bytes ? DecodeRecord(bytes->data(), bytes->size()) : Ref<KyDictionaryRef> {};
}

bool WriteRecord(const std::string& inPath, KyDictionaryRef inRecord)
{
    const auto data = Adopted(KyPropertyListCreateXMLData(nullptr, inRecord));
    // The record is written in full under a draft name and then renamed into place, so a reader
    // finds the old record or the new one, never half of one.
    const std::string draft = PathIn("service-drafts", SessionProcessName());
    std::ofstream file(draft, std::ios::binary);
    if (data != nullptr)
        file.write(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), KyDataGetLength(data));
    // Closing flushes what is still buffered, so it has to come before good() is asked; a failed
    // flush then keeps the draft from replacing the record.
    file.close();
    return data != nullptr && file.good() && std::rename(draft.c_str(), inPath.c_str()) == 0;
}

// An empty name means that no provider is known. A name does not prove that the process still
// runs.
std::string ProcessOfProvider(KyStringRef inBundleID)
{
    return ToStdString(DictionaryValue<KyStringRef>(ReadRecord(RecordPath(inBundleID)), kProcessKey));
}

// Runs the callback for requests from the mail and for those of this very process, and packs its
// outcome into one string: '+' or '-', then the error text.
std::string Serve(KyDictionaryRef inRequest)
{
    const auto text = [=](KyStringRef inKey) { return DictionaryValue<KyStringRef>(inRequest, inKey); };
    const bool activate = DictionaryValue<KyBooleanRef>(inRequest, kActivateKey) == kKyBooleanTrue;
    Ref<KyStringRef> error;
    // Without a callback or a pasteboard name the request fails before anything is called.
    const bool succeeded = sProvider != nullptr && text(kPasteboardKey) != nullptr
        && sProvider(nullptr, text(kKyServiceMessageKey), text(kPasteboardKey), text(kKyServiceUserDataKey), activate,
            error.Out());
    // POSIX writes up to PIPE_BUF bytes to a pipe in one piece, and SendAndWait reads once into a
    // buffer of that size, so a longer error text is cut here.
    return ((succeeded ? kSucceeded : kFailed) + ToStdString(error)).substr(0, PIPE_BUF);
}

void ReceiveRequest(ByteSpan inMessage)
{
    const auto request = DecodeRecord(inMessage.data(), inMessage.size());
    const std::string reply = Serve(request);
    // A requester that does not wait sends no pipe name, and its reply is dropped. The pipe is not
    // created here: if the requester has already removed it, the open fails and nothing is
    // written.
    const auto name = DictionaryValue<KyStringRef>(request, kReplyKey);
    // Opened for reading too, so that a requester who has given up raises no signal here.
    const int pipe = name != nullptr ? open(ReplyPath(ToStdString(name)).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
    if (pipe >= 0) {
        [[maybe_unused]] const ssize_t written = write(pipe, reply.data(), reply.size());
        close(pipe);
    }
}

bool SendRequest(const std::string& inProcess, KyDictionaryRef inRequest)
{
    const auto data = Adopted(KyPropertyListCreateXMLData(nullptr, inRequest));
    return data != nullptr && SendMail(inProcess, MailKind::ServiceRequest, BytesOfData(data));
}

std::string SendAndWait(const std::string& inProcess, KyMutableDictionaryRef ioRequest, double inTimeout)
{
    static UInt32 sRequestCount = 0;
    // The process name and a running count keep the pipes of separate requests apart.
    const std::string name = SessionProcessName() + "-" + std::to_string(++sRequestCount);
    const std::string path = ReplyPath(name);
    // The pipe has to exist before the request is mailed, because the provider opens it without
    // creating it.
    mkfifo(path.c_str(), S_IRUSR | S_IWUSR);
    // Holding a write end as well keeps the pipe from hanging up when the provider closes its own
    // end.
    pollfd pipe { open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC), POLLIN, 0 };
    // Covers every way out, including a timeout, after which a late provider finds no pipe to
    // open.
    const ScopeExit removePipe([&] {
        close(pipe.fd);
        unlink(path.c_str());
    });
    KyDictionarySetValue(ioRequest, kReplyKey, MakeString(name));
    if (pipe.fd < 0 || !SendRequest(inProcess, ioRequest))
        return {};

    // The provider is another process, and works in real time.
    const auto start = std::chrono::steady_clock::now();
    // Liveness is asked after each wait. Once the provider is gone, one more poll without waiting
    // picks up a reply that it wrote just before it ended.
    for (bool isAlive = true;; isAlive = IsListening(inProcess)) {
        const std::chrono::duration<double, std::milli> left =
            std::chrono::duration<double>(inTimeout) - (std::chrono::steady_clock::now() - start);
        // With 1000 ms left this waits 250 ms and then looks at the provider again; with 100 ms
        // left it waits 100.
        if (poll(&pipe, 1, isAlive ? std::clamp(ToSInt32(left.count()), 0, kLivenessMilliseconds) : 0) > 0)
            break;
        // The negated comparison also ends the wait when the timeout is not a number.
        if (!isAlive || !(left.count() > 0))
            return {};
    }
    char reply[PIPE_BUF];
    // A failed read returns -1, which becomes length 0 and so an empty reply, the same as no
    // answer.
    return std::string(reply, std::max<ssize_t>(read(pipe.fd, reply, sizeof(reply)), 0));
}

}

KyArrayRef KyServiceControllerCopyServicesEntries()
try {
    const auto folder = SessionSubfolder("services");
    // Null means that the folder cannot be used; with no providers the result is an empty array.
    if (!folder)
        return nullptr;
    auto entries = MakeMutableArray();
    for (const std::filesystem::path& file : ListFolder(*folder)) {
        const auto record = ReadRecord(file);
        for (const KyTypeRef entry : ValuesOfArray(DictionaryValue<KyArrayRef>(record, kKyServicesKey)))
            Kybase::AppendOrThrow(entries, entry);
    }
    return entries.Leak();
}
PX_CATCH(nullptr)

void KyServiceControllerRegisterProvider(KyStringRef, KyServiceProviderCallBack inCallBack)
try {
    // Set before listening starts, so that the first request already finds the callback.
    sProvider = inCallBack;
    const KyBundleRef bundle = KyBundleGetMainBundle();
    const KyStringRef bundleID = KyBundleGetIdentifier(bundle);
    // Without an identifier there is no name to file a record under, so other processes cannot
    // find this provider.
    if (bundleID == nullptr)
        return;
    const auto path = Adopted(KyURLCopyFileSystemPath(Adopted(KyBundleCopyBundleURL(bundle)), kKyURLPOSIXPathStyle));
    const auto entries = MakeMutableArray();
    for (const KyTypeRef declared :
        ValuesOfArray(KyCast<KyArrayRef>(KyBundleGetValueForInfoDictionaryKey(bundle, kKyServicesKey)))) {
        if (KyCast<KyDictionaryRef>(declared) == nullptr)
            continue;
        // The declared dictionary belongs to the bundle, so the identifier and the path go into a
        // copy.
        const auto entry = Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, KyCast<KyDictionaryRef>(declared)));
        KyDictionarySetValue(entry, kKyServiceBundleIdentifierKey, bundleID);
        KyDictionarySetValue(entry, kKyServiceBundlePathKey, path);
        KyArrayAppendValue(entries, entry);
    }

    // Listening starts before the record appears, so whoever finds the record finds a listener
    // too.
    ListenForMail(MailKind::ServiceRequest, ReceiveRequest);
    const auto record = MakeMutableDictionary();
    KyDictionarySetValue(record, kProcessKey, MakeString(SessionProcessName()));
    KyDictionarySetValue(record, kKyServicesKey, entries);
    // Announced only once the record is in place, so observers who read the folder again see the
    // new entries.
    if (WriteRecord(RecordPath(bundleID), record))
        KyNotificationCenterPostNotification(KyNotificationCenterGetDistributedCenter(),
            kKyServiceControllerServicesChangedNotification, nullptr, nullptr, false);
}
PX_CATCH()

KyServiceProviderCallBack KyServiceControllerGetRegisteredProvider(KyStringRef)
{
    return sProvider;
}

// A record can outlast its process, so finding one is not enough: the process must also be
// listening.
Boolean KyServiceControllerCanConnect(KyStringRef inBundleID)
try {
    const std::string process = ProcessOfProvider(inBundleID);
    return !process.empty() && IsListening(process);
}
PX_CATCH(false)

Boolean KyServiceControllerPerformService(KyStringRef inBundleID, KyStringRef, KyStringRef inMessage,
    KyStringRef inPasteboardName, KyStringRef inUserData, double, Boolean inWaitForReply, Boolean inNoReply,
    double inReplyTimeout, KyStringRef* outError)
try {
    const auto request = MakeMutableDictionary();
    // Null values are left out, and Serve then sees them as missing.
    for (const auto& [key, value] : { std::pair { kKyServiceMessageKey, inMessage },
             { kPasteboardKey, inPasteboardName }, { kKyServiceUserDataKey, inUserData } }) {
        if (value != nullptr)
            KyDictionarySetValue(request, key, value);
    }
    KyDictionarySetValue(request, kActivateKey, BooleanObject(inNoReply));

    const std::string process = ProcessOfProvider(inBundleID);
    // Stays empty when there is no provider, when sending fails and when the wait runs out. A
    // request sent without waiting counts as a success once it is mailed.
    std::string reply;
    if (process == SessionProcessName())
        reply = Serve(request);
    else if (!process.empty() && inWaitForReply)
        reply = SendAndWait(process, request, inReplyTimeout);
    else if (!process.empty() && SendRequest(process, request))
        reply = kSucceeded;

    // A real reply holds at least its first character, so an empty one can only mean that no
    // answer came.
    if (reply.empty())
        reply = kFailed + std::string("The service's provider did not answer");
    // "-No file" gives the text "No file" and the result false; a lone "+" gives a null error and
    // true. The caller owns the string.
    if (outError != nullptr)
        *outError = reply.size() > 1 ? MakeString(reply.substr(1)).Leak() : nullptr;
    return reply.front() == kSucceeded;
}
PX_CATCH(false)
