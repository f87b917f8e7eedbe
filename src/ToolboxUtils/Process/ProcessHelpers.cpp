// What the library knows about the process that it runs in, and how it acts on others.

#include "ToolboxUtils/Process/ProcessHelpers.h"

#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include <Platform/Compatibility.h>
#include <Platform/Files.h>
#include <Platform/Icons.h>
#include <Platform/KyBundle.h>
#include <Platform/KyURL.h>
#include <Platform/LaunchServices.h>
#include <Platform/Memory.h>
#include <Platform/Processes.h>
#include <Platform/Resources.h>

#include <memory>
#include <new>

namespace {

// Answers questions about the current process, such as its identifier, version, foreground state,
// name and icon, and compares, finds, launches and fronts other processes. Most facts about the
// current process are looked up at first use and then kept in statics. The state and the name sit
// in two file-level variables, which PlexkitCurrentProcessBecomingFGCapable and
// CurrentAppNameChanged replace when the kept answer goes out of date. A file is launched through
// the process manager, while bundle identifiers and preference panes go through Launch Services.
enum class ProcessState {
    kUnknown,
    kForeground,
    kBackgroundOnly,
    kUIElement
};

// Stands for the calling process wherever a serial number is taken. It is not the number that the
// system assigned, so compare it through SameProcess, never field by field.
constexpr ProcessSerialNumber kThisProcess = { 0, kCurrentProcess };
constexpr ResType kVersionResourceType = 'vers';
constexpr ResID kApplicationVersionID = 1;
constexpr OSType kPreferencePanesFolderType = 'sprf';
constexpr size_t kProcessNameRoom = 1024;

// Stays kUnknown until the first question; after that, only PlexkitCurrentProcessBecomingFGCapable
// changes it.
ProcessState sProcessState = ProcessState::kUnknown;
// Holds its own reference. It is null until the name is asked for, and again when no name could be
// copied.
KyStringRef sProcessName;

ProcessState GetProcessState()
{
    if (sProcessState != ProcessState::kUnknown)
        return sProcessState;

    PlexkitRegisterProcessIfNeeded();
    // The record starts zeroed: a query that fails without filling it leaves no attribute set, and
    // the process then counts as foreground.
    TPSProcessInfoRec info {};
    TPSGetProcessInfo(&kThisProcess, &info, nullptr, 0);
    if ((info.attributes & kTPSAttributeBackgroundOnly) != 0)
        sProcessState = ProcessState::kBackgroundOnly;
    else if ((info.attributes & kTPSAttributeUIElement) != 0)
        sProcessState = ProcessState::kUIElement;
    else
        return sProcessState = ProcessState::kForeground;

    // Reached only in the two background states, because the foreground case has returned above.
    // Those are the states that can still change to foreground, which is what the notification
    // reports.
    TPSSetNotifications(kTPSNotifyBecameForeground);
    return sProcessState;
}

// Takes the first key whose value is not empty, so a bundle with an empty name falls back to its
// executable's name. The string still belongs to the info dictionary.
KyStringRef NameInMainBundle()
{
    const KyBundleRef bundle = KyBundleGetMainBundle();
    const KyDictionaryRef info = bundle != nullptr ? KyBundleGetInfoDictionary(bundle) : nullptr;
    for (const KyStringRef key : { kKyBundleNameKey, kKyBundleExecutableKey, KYSTR("BzExecutable") }) {
        if (const auto name = DictionaryValue<KyStringRef>(info, key); !IsNullOrEmpty(name))
            return name;
    }
    return nullptr;
}

/// Whether two processes are the same, unless they cannot be compared.
std::optional<bool> Compare(const ProcessSerialNumber* inProcess1, const ProcessSerialNumber* inProcess2)
{
    Boolean same = false;
    return SameProcess(inProcess1, inProcess2, &same) == noErr ? std::optional<bool>(same) : std::nullopt;
}

// Gives no answer both when the front process is unknown and when the comparison fails; each
// caller picks its own default.
std::optional<bool> CompareWithFront(const ProcessSerialNumber* inProcess)
{
    ProcessSerialNumber front {};
    return GetFrontProcess(&front) == noErr ? Compare(&front, inProcess) : std::nullopt;
}

OSStatus ReadAppParameters(const OvDesc* inLaunchEvent, std::unique_ptr<UInt8[]>& outParameters)
{
    ScopedDesc coerced;
    PX_TRY(
        OvCoerceDesc(inLaunchEvent, typeAppParameters, &coerced), "exception_PlexkitLaunchApplication_CantCoerceDesc");
    const Size size = std::max<Size>(OvGetDescDataSize(&coerced), 0);
    // The nothrow form turns a shortage of memory into a null that the next check reports as
    // memFullErr, instead of an exception.
    outParameters.reset(new (std::nothrow) UInt8[static_cast<size_t>(size) + 1]);
    PX_REQUIRE_AS(outParameters != nullptr, "paramBlock.launchAppParameters != nil", nullptr, OSStatus { memFullErr });
    PX_TRY(
        OvGetDescData(&coerced, outParameters.get(), size), "exception_PlexkitLaunchApplication_CantGetAppParameters");
    return noErr;
}

/// Finds an item directly in a folder. A name that would lead anywhere else is not found.
bool FindInFolder(const FSRef& inFolder, KyStringRef inName, FSRef* outItem)
{
    // Appending "Sub/Item" would lead two levels down, so a slash is refused before the URL is
    // built.
    if (KyStringFind(inName, KYSTR("/"), 0).location != kKyNotFound)
        return false;
    const auto folder = Adopted(KyURLCreateFromFSRef(nullptr, &inFolder));
    const auto item = Adopted(KyURLCreateCopyAppendingPathComponent(nullptr, folder, inName, false));
    // An FSRef can only be made for an item that exists, so this conversion is also the test for
    // existence.
    return item != nullptr && KyURLGetFSRef(item, outItem);
}

}

// What is found at the first use is kept for the process; what a shortage of memory kept from being found is
// looked for again at the next.

KyStringRef PlexkitGetProcessID()
{
    static std::atomic<KyStringRef> sID;
    const KyStringRef id = KeptOnceFound(sID, []() -> KyStringRef {
        const KyBundleRef bundle = KyBundleGetMainBundle();
        if (bundle == nullptr)
            return nullptr;
        const KyStringRef identifier = KyBundleGetIdentifier(bundle);
        // A bundle without an identifier is a final answer, so it is kept as a non-null string;
        // null would mean searching again at the next call.
        return identifier != nullptr ? identifier : KYSTR("");
    });
    // Callers never get null, which lets PlexkitIsTillo hand the result straight to KyEqual.
    return id != nullptr ? id : KYSTR("");
}

OSType PlexkitGetProcessSignature()
{
    static std::atomic<const OSType*> sSignature;
    return KeptValueOnceFound(sSignature, []() -> std::optional<OSType> {
        // The call requires the record's size in its first field.
        ProcessInfoRec info = { sizeof(info) };
        if (PX_VERIFY_AS(
                GetProcessInformation(&kThisProcess, &info), "GetProcessInformation( &psn, &processInfo ) == 0 ")
            != noErr)
            return std::nullopt;
        return info.processSignature;
    });
}

UInt16 PlexkitGetProcessVersion()
{
    static std::atomic<const UInt16*> sVersion;
    return KeptValueOnceFound(sVersion, []() -> std::optional<UInt16> {
        const Handle version = GetResource(kVersionResourceType, kApplicationVersionID);
        // A missing resource is a definite answer, kept as 0. Any other error gives no value, so
        // the next call tries again.
        if (version == nullptr)
            return ResError() == resNotFound ? std::optional<UInt16>(0) : std::nullopt;
        // The resource begins with the version in big-endian order: the bytes 0x10 0x42 give
        // 0x1042, which is 10.4.2.
        return BigEndianReader(*version, GetHandleSize(version)).Read<UInt16>();
    });
}

bool PlexkitIsTillo()
{
    return KyEqual(PlexkitGetProcessID(), kTilloProcessID);
}

void PlexkitRegisterProcessIfNeeded()
{
    static bool sRegistered = false;
    ProcessSerialNumber process {};
    // The serial number is thrown away, since the call is made for its effect of making the
    // process known to the process manager. The exchange sets the flag first, so later calls do
    // nothing.
    if (!std::exchange(sRegistered, true))
        GetCurrentProcess(&process);
}

bool PlexkitIsCurrentProcessBackgroundOnly()
{
    return GetProcessState() != ProcessState::kForeground;
}

bool PlexkitIsCurrentProcessUIElement()
{
    return GetProcessState() == ProcessState::kUIElement;
}

void PlexkitCurrentProcessBecomingFGCapable()
{
    // Set without asking the system. If nothing has asked before, GetProcessState then skips its
    // query and the request for notifications as well.
    sProcessState = ProcessState::kForeground;
}

bool PlexkitIsCurrentProcessFrontProcess()
{
    // Without an answer the process counts as the front one, whereas PlexkitIsFrontProcess says no
    // after the same failure.
    return CompareWithFront(&kThisProcess).value_or(true);
}

bool PlexkitIsCurrentProcess(const ProcessSerialNumber* inProcess)
{
    return PlexkitIsSameProcess(inProcess, &kThisProcess);
}

bool PlexkitIsSameProcess(const ProcessSerialNumber* inProcess1, const ProcessSerialNumber* inProcess2)
{
    // Processes that cannot be compared count as different.
    return Compare(inProcess1, inProcess2).value_or(false);
}

bool PlexkitIsFrontProcess(const ProcessSerialNumber* inProcess)
{
    return CompareWithFront(inProcess).value_or(false);
}

OSStatus PlexkitFindProcess(OSType inType, OSType inSignature, ProcessSerialNumber* outProcess)
{
    PlexkitRegisterProcessIfNeeded();
    *outProcess = { 0, kNoProcess };
    ProcessInfoRec info = { sizeof(info) };
    // The output doubles as the cursor: kNoProcess makes the first step begin at the head of the
    // list, and the end of the list leaves through the first PX_PROPAGATE. After a failure it
    // therefore holds no match.
    do {
        PX_PROPAGATE(GetNextProcess(outProcess));
        PX_PROPAGATE(GetProcessInformation(outProcess, &info));
    } while (info.processType != inType || info.processSignature != inSignature);
    return noErr;
}

OSStatus PlexkitLaunchApplication(const FSSpec* inFile, ProcessSerialNumber* outProcess, const OvDesc* inLaunchEvent)
{
    FSRef file {};
    FSCatalogInfo info {};
    const char* const noInfo = "exception_PlexkitLaunchApplication_CouldntGetFileInfo";
    PX_TRY(FSpMakeFSRef(inFile, &file), noInfo);
    PX_TRY(FSGetCatalogInfo(&file, kFSCatInfoFileInfo, &info, nullptr, nullptr, nullptr), noInfo);
    PX_REQUIRE_AS((info.fileInfo.fileFlags & kFileIsInvisible) == 0, "(finfo.fdFlags & kIsInvisible) == 0",
        "exception_PlexkitLaunchApplication_DontLaunchInvisibleApps", paramErr);

    std::unique_ptr<UInt8[]> parameters;
    if (inLaunchEvent != nullptr)
        PX_PROPAGATE(ReadAppParameters(inLaunchEvent, parameters));

    // launchContinue keeps this process running beside the new one, and launchNoFileFlags tells
    // the call to disregard the file flags, given here as 0.
    LaunchParamBlockRec launch = { extendedBlock, extendedBlockLen, 0, launchContinue | launchNoFileFlags, inFile };
    // Null without a launch event. Otherwise `parameters` owns the block, which has to outlive the
    // launch call.
    launch.launchAppParameters = parameters.get();
    PX_PROPAGATE(LaunchApplication(&launch));
    // Stored only after a successful launch, so a failure leaves the caller's variable alone.
    StoreIfWanted(outProcess, launch.launchProcessSN);
    return noErr;
}

OSStatus PlexkitBringProcessForward(const ProcessSerialNumber* inProcess, bool inEntireLayer)
{
    if (inEntireLayer)
        SetFrontProcess(inProcess);
    else
        TPSSetFrontProcess(inProcess);
    return noErr;
}

OSStatus PlexkitOpenItemWithBundleID(KyStringRef inBundleID)
{
    FSRef application {};
    // With an unknown creator and no name, the bundle identifier is the only thing to match.
    PX_TRY(LqFindApplicationForInfo(kLqUnknownCreator, inBundleID, nullptr, &application, nullptr),
        "OpenWithLaunchServices_CantLocateAppByBundleID");
    const LqLaunchFSRefSpec launch = { .appRef = &application, .launchFlags = kLqLaunchAsync };
    return LqOpenFromRefSpec(&launch, nullptr);
}

OSStatus PlexkitOpenPreferencesPane(KyStringRef inName)
{
    FSRef folder {};
    // Only the system domain is searched, so a pane installed elsewhere is not found.
    PX_TRY(FSFindFolder(kSystemDomain, kPreferencePanesFolderType, kDontCreateFolder, &folder),
        "OpenPreferencesPane_CantFindAppsFolder");
    const auto fullName = FormatString(KYSTR("%@.prefPane"), inName);
    PX_REQUIRE(fullName != NULL, nullptr, memFullErr);

    FSRef pane {};
    PX_REQUIRE_AS(
        FindInFolder(folder, fullName, &pane), "err == noErr", "OpenPreferencesPane_CantFindPrefPath", fnfErr);
    // No application is named, so Launch Services opens the pane, as a document, with the
    // application preferred for it.
    const LqLaunchFSRefSpec launch = {
        .numDocs = 1, .itemRefs = &pane, .launchFlags = kLqLaunchAsync | kLqLaunchDontAddToRecents
    };
    return LqOpenFromRefSpec(&launch, nullptr);
}

KyStringRef GetCurrentAppNameAsKyString()
{
    // The dictionary only lends its string, so a reference is taken for CurrentAppNameChanged to
    // release later.
    if (sProcessName == nullptr)
        sProcessName = Retained(NameInMainBundle()).Leak();
    // The process manager is asked only when the bundle offers no name. If that fails too, the
    // variable stays null and the next call starts over.
    if (sProcessName == nullptr)
        CopyTheEntireProcessName(&kThisProcess, &sProcessName);
    return sProcessName;
}

void CurrentAppNameChanged()
{
    // Does nothing while no name is kept. The new name comes from the process manager, not the
    // bundle; the old one is released once the copy has been tried, which ends the loan to earlier
    // callers.
    if (const auto oldName = Adopted(std::exchange(sProcessName, nullptr)))
        CopyTheEntireProcessName(&kThisProcess, &sProcessName);
}

OSStatus CopyTheEntireProcessName(const ProcessSerialNumber* inProcess, KyStringRef* outName)
{
    if (outName == nullptr)
        return paramErr;
    TPSProcessInfoRec info {};
    char name[kProcessNameRoom] = {};
    if (TPSGetProcessInfo(inProcess, &info, name, sizeof(name)) != noErr)
        return procNotFound;
    *outName = MakeString(name).Leak();
    return *outName != nullptr ? noErr : memFullErr;
}

OSStatus GetCurrentAppIcon(IconRef* outIcon)
{
    static IconRef sIcon = nullptr;
    // Every failure below returns before an icon is kept, so the next call tries again and
    // `outIcon` stays unwritten.
    if (sIcon == nullptr) {
        FSRef bundle {};
        FSUniStr255 name {};
        PX_TRY(GetProcessBundleLocation(&kThisProcess, &bundle), nullptr);
        PX_TRY(FSGetCatalogInfo(&bundle, kFSCatInfoNone, nullptr, &name, nullptr, nullptr), nullptr);
        SInt16 label = 0;
        PX_TRY(GetIconRefFromFileInfo(&bundle, name.length, name.unicode, kFSCatInfoNone, nullptr,
                   kIconServicesNormalUsageFlag, &sIcon, &label),
            "exception_GetCurrentAppIcon_CouldntGetIcon");
    }
    *outIcon = sIcon;
    return noErr;
}

bool drawUserWidget()
{
    return CompatibilityIsRunningTestSuite();
}
