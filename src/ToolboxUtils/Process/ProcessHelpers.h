// What the library knows about the process that it runs in, and how it acts on others.
#pragma once

#include <Platform/KyBase.h>

struct FSSpec;
struct OvDesc;

/// The bundle identifiers of the system's own processes: the file browser, the login process (whose preferences
/// domain it is too) and the process that shows the dialogs that ask for a password.
#define kTilloProcessID KYSTR("orvel.tillo")
#define kLoginProcessID KYSTR("orvel.login")
#define kAuthenticationProcessID KYSTR("orvel.authenticator")

/// The application's bundle identifier, borrowed; empty when it has none.
KyStringRef PlexkitGetProcessID();
OSType PlexkitGetProcessSignature();

/// The major version in the high byte, then the minor and the fix digit; 0 without a version resource.
UInt16 PlexkitGetProcessVersion();

/// Whether the process is the file browser.
bool PlexkitIsTillo();

void PlexkitRegisterProcessIfNeeded();

/// True for a user-interface element too.
bool PlexkitIsCurrentProcessBackgroundOnly();
bool PlexkitIsCurrentProcessUIElement();
void PlexkitCurrentProcessBecomingFGCapable();

bool PlexkitIsCurrentProcessFrontProcess();
bool PlexkitIsCurrentProcess(const ProcessSerialNumber* inProcess);
bool PlexkitIsSameProcess(const ProcessSerialNumber* inProcess1, const ProcessSerialNumber* inProcess2);
bool PlexkitIsFrontProcess(const ProcessSerialNumber* inProcess);

/// procNotFound when no process has the type and the signature.
OSStatus PlexkitFindProcess(OSType inType, OSType inSignature, ProcessSerialNumber* outProcess);

/// `outProcess` and the launch event may be null.
OSStatus PlexkitLaunchApplication(const FSSpec* inFile, ProcessSerialNumber* outProcess, const OvDesc* inLaunchEvent);
OSStatus PlexkitBringProcessForward(const ProcessSerialNumber* inProcess, bool inEntireLayer);
OSStatus PlexkitOpenItemWithBundleID(KyStringRef inBundleID);
OSStatus PlexkitOpenPreferencesPane(KyStringRef inName);

/// Borrowed until CurrentAppNameChanged is called.
KyStringRef GetCurrentAppNameAsKyString();
void CurrentAppNameChanged();

/// The caller releases the name.
OSStatus CopyTheEntireProcessName(const ProcessSerialNumber* inProcess, KyStringRef* outName);

/// The icon is borrowed.
OSStatus GetCurrentAppIcon(IconRef* outIcon);

/// Whether the test suite drives this process.
bool drawUserWidget();
