// Input services as an application reaches them through the installed headers: a text service, a class and an
// input mode turned on and off, a text service selected and deselected, and each hook of a class heard.
//
// Run it with a home, a configuration folder and a data folder of its own: it installs an input method there.

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <Platform/Platform.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#define kModeName "orvel.probe.mode"
#define kOtherModeName "orvel.probe.other"

static int sFailures = 0;
static int sEnabledHookCalls = 0;
static int sInvalidateHookCalls = 0;
static int sSelectedHookCalls = 0;

static void Check(int inPassed, const char* inWhat)
{
    if (!inPassed) {
        fprintf(stderr, "input-services: %s\n", inWhat);
        ++sFailures;
    }
}

static ComponentResult Entry(ComponentParameters* inParameters, Handle inStorage)
{
    (void)inParameters;
    (void)inStorage;
    return noErr;
}

static KyStringRef String(const char* inText)
{
    return KyStringCreateWithCString(NULL, inText, kKyStringEncodingUTF8);
}

static void SetString(KyMutableDictionaryRef ioDict, const char* inKey, const char* inValue)
{
    KyStringRef key = String(inKey);
    KyStringRef value = String(inValue);
    KyDictionarySetValue(ioDict, key, value);
    KyRelease(key);
    KyRelease(value);
}

static KyMutableDictionaryRef NewDictionary(void)
{
    return KyDictionaryCreateMutable(NULL, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
}

static void SetValue(KyMutableDictionaryRef ioDict, const char* inKey, KyTypeRef inValue)
{
    KyStringRef key = String(inKey);
    KyDictionarySetValue(ioDict, key, inValue);
    KyRelease(key);
    KyRelease(inValue);
}

static KyMutableDictionaryRef NewMode(void)
{
    KyMutableDictionaryRef mode = NewDictionary();
    KyDictionarySetValue(mode, KYSTR("tsInputModeDefaultStateKey"), kKyBooleanTrue);
    KyDictionarySetValue(mode, KYSTR("tsInputModeIsVisibleKey"), kKyBooleanTrue);
    return mode;
}

// A bundle whose information declares, when asked, two visible input modes that are on by default.
static int WriteBundle(const char* inFolder, const char* inBundleID, int inWithModes)
{
    KyMutableDictionaryRef info = NewDictionary();
    SetString(info, "KyBundleIdentifier", inBundleID);
    if (inWithModes) {
        KyMutableDictionaryRef modes = NewDictionary();
        SetValue(modes, kModeName, NewMode());
        SetValue(modes, kOtherModeName, NewMode());
        KyMutableDictionaryRef declaration = NewDictionary();
        SetValue(declaration, "tsInputModeListKey", modes);
        SetValue(info, "ComponentInputModeDict", declaration);
    }
    KyDataRef xml = KyPropertyListCreateXMLData(NULL, info);
    KyRelease(info);
    char path[1024];
    snprintf(path, sizeof path, "%s/Info.xml", inFolder);
    FILE* file = fopen(path, "wb");
    const int written = file != NULL && xml != NULL
        && fwrite(KyDataGetBytePtr(xml), 1, (size_t)KyDataGetLength(xml), file) == (size_t)KyDataGetLength(xml);
    if (file != NULL)
        fclose(file);
    if (xml != NULL)
        KyRelease(xml);
    return written;
}

// A Roman text service of a class with its bundle.
static Component RegisterInputMethod(OSType inClass, const char* inName, const char* inBundleID, int inWithModes)
{
    const char* data = getenv("XDG_DATA_HOME");
    if (data == NULL)
        return NULL;
    char folder[1024];
    snprintf(folder, sizeof folder, "%s/Components", data);
    mkdir(folder, 0700);
    snprintf(folder, sizeof folder, "%s/Components/%s.bundle", data, inBundleID);
    mkdir(folder, 0700);
    if (!WriteBundle(folder, inBundleID, inWithModes))
        return NULL;
    const ComponentDescription description = { kTextServiceComponentType, inClass, 'prob',
        0x8000 | ((UInt32)smRoman << 8), 0 };
    const size_t length = strlen(inName);
    Handle name = NewHandle((Size)length + 1);
    **name = (char)length;
    memcpy(*name + 1, inName, length);
    Component component = RegisterComponent(&description, Entry, 0, name, NULL, NULL);
    DisposeHandle(name);
    KyURLRef url = KyURLCreateFromFileSystemRepresentation(NULL, (const UInt8*)folder, (KyIndex)strlen(folder), true);
    Check(SetComponentBundleURL(component, url) == noErr, "the bundle is not set");
    KyRelease(url);
    return component;
}

static Boolean EnabledHook(
    TextServiceClass inClass, ConstStringPtr inComponentName, IsInputMethodOfClassEnabledCoreProc inCore)
{
    ++sEnabledHookCalls;
    return inCore(inClass, inComponentName);
}

static void InvalidateHook(TextServiceClass inClass, InvalidateEnabledInputMethodsOfClassCoreProc inCore)
{
    ++sInvalidateHookCalls;
    inCore(inClass);
}

static OSStatus SelectedHook(TextServiceClass inClass, TSMComponentID inComponent, Boolean inSelect,
    SetTextServiceSelectedKindContext* inContext, SetTextServiceSelectedCoreProc inCore)
{
    ++sSelectedHookCalls;
    return inCore(inClass, inComponent, inSelect, inContext);
}

// The input source of a kind that the bundle gives; the caller releases it.
static TSMInputSourceRef FindSource(KyStringRef inKind, const char* inBundleID)
{
    TSMUnrestrictInputSourceAccess();
    KyStringRef bundleID = String(inBundleID);
    KyIndex count = 0;
    TSMInputSourceRef found = NULL;
    TSMGetInputSourceCount(&count);
    for (KyIndex i = 0; i < count && found == NULL; ++i) {
        TSMInputSourceRef source = NULL;
        if (TSMCreateInputSourceRefForIndex(i, &source) != noErr)
            continue;
        if (KyEqual(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyKind), inKind)
            && KyEqual(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyBundleID), bundleID))
            found = source;
        else
            KyRelease(source);
    }
    KyRelease(bundleID);
    return found;
}

// A deselection waits for the event loop: the events that wait are handled now.
static void DispatchWaitingEvents(void)
{
    EventRef event = NULL;
    while (ReceiveNextEvent(0, NULL, kEventDurationNoWait, true, &event) == noErr) {
        SendEventToEventTarget(event, GetEventDispatcherTarget());
        ReleaseEvent(event);
    }
}

int main(void)
{
    const Component writer = RegisterInputMethod(kKeyboardInputMethodClass, "Writer", "orvel.probe.writer", 1);
    const Component plain = RegisterInputMethod(kKeyboardInputMethodClass, "Plain", "orvel.probe.plain", 0);
    const Component palette =
        RegisterInputMethod(kCharacterPaletteInputMethodClass, "Palette", "orvel.probe.palette", 0);
    Check(writer != NULL && plain != NULL && palette != NULL, "no input method could be installed");
    if (writer == NULL || plain == NULL || palette == NULL)
        return 1;
    Check(EnableTextService(writer) == noErr, "EnableTextService failed");
    // The keyboard class installs its own hook as its enabled list is first read: these take its place.
    RegisterIsInputMethodOfClassEnabledHook(kKeyboardInputMethodClass, EnabledHook);
    RegisterInvalidateInputMethodsOfClassHook(kKeyboardInputMethodClass, InvalidateHook);
    RegisterSetTextServiceSelectedHook(kKeyboardInputMethodClass, SelectedHook);
    Check(IsTextServiceEnabled(writer), "the text service is not enabled");
    Check(sEnabledHookCalls > 0, "the is-enabled hook was not called");

    KyStringRef mode = String(kModeName);
    Check(EnableInputMode(mode, writer) == noErr, "EnableInputMode failed");
    Check(IsInputModeEnabled(mode, writer), "the input mode is not enabled");
    KyArrayRef modes = _TSMCreateInputSourcesForInputMode(mode);
    Check(modes != NULL && KyArrayGetCount(modes) == 1, "the enabled mode is not found once");
    if (modes != NULL)
        KyRelease(modes);
    // Its two visible modes, enabled or not, in its own order.
    TSMInputSourceRef writerSource = FindSource(kTSMInputSourceKindKeyboardInputMethod, "orvel.probe.writer");
    KyArrayRef writerModes = writerSource != NULL ? _CreateInputModeArrayForInputMethodInUIOrder(writerSource) : NULL;
    Check(writerModes != NULL && KyArrayGetCount(writerModes) == 2, "the input method's modes are not given in order");
    if (writerModes != NULL)
        KyRelease(writerModes);
    Check(writerSource != NULL && !TSMCanEnableInputSource(writerSource), "an enabled input method can be enabled");
    if (writerSource != NULL)
        KyRelease(writerSource);
    Check(DisableInputMode(mode, writer) == noErr, "DisableInputMode failed");
    Check(!IsInputModeEnabled(mode, writer), "the input mode is still enabled");
    KyRelease(mode);

    // A keyboard input method that has no modes is selected itself and becomes the current input source.
    Check(EnableTextService(plain) == noErr, "EnableTextService failed");
    Check(SelectTextService(plain) == noErr, "SelectTextService failed");
    Check(sSelectedHookCalls > 0, "the selection hook was not called");
    TSMInputSourceRef current = TSMCurrentKeyboardInputSourceRefCreate();
    KyStringRef plainID = String("orvel.probe.plain");
    Check(current != NULL && KyEqual(TSMGetInputSourceProperty(current, kTSMInputSourcePropertyBundleID), plainID),
        "the selected input method is not current");
    KyRelease(plainID);
    if (current != NULL)
        KyRelease(current);
    Check(DeselectTextService(plain) == noErr, "DeselectTextService failed");

    // A palette is one of many that can show at once: its selection is kept with its class.
    Check(EnableTextService(palette) == noErr && IsTextServiceEnabled(palette), "the palette is not enabled");
    TSMInputSourceRef paletteSource = FindSource(kTSMInputSourceKindNonKeyboardInputMethod, "orvel.probe.palette");
    Check(paletteSource != NULL && TSMCanDisableInputSource(paletteSource)
            && TSMCanChangeInputSourceEnabledState(paletteSource),
        "an enabled palette cannot be disabled");
    if (paletteSource != NULL)
        KyRelease(paletteSource);
    Check(SelectTextService(palette) == noErr && IsTextServiceSelected(palette), "the palette is not selected");
    Check(DeselectTextService(palette) == noErr, "DeselectTextService failed");
    DispatchWaitingEvents();
    Check(!IsTextServiceSelected(palette), "the palette is still selected");

    Check(DisableTextServiceClass(kInkInputMethodClass, kTSClassEnablingForceLevelOrdinary) == noErr,
        "DisableTextServiceClass failed");
    Check(!IsTextServiceClassEnabled(kInkInputMethodClass, NULL), "the class is still enabled");
    Check(EnableTextServiceClass(kInkInputMethodClass, kTSClassEnablingForceLevelOrdinary) == noErr,
        "EnableTextServiceClass failed");
    Check(IsTextServiceClassEnabled(kInkInputMethodClass, NULL), "the class is not enabled again");

    Check(DisableTextService(writer) == noErr, "DisableTextService failed");
    Check(!IsTextServiceEnabled(writer), "the text service is still enabled");
    Check(sInvalidateHookCalls > 0, "the invalidate hook was not called");

    _InvalidateAllEnabledInputSourceState();
    ResetAllEnabledInputSources();
    _InvalidateAllSelectedInputSourceState();
    KyArrayRef ordered = _TSMCopySelectableInputSourcesInUIOrder();
    Check(ordered != NULL && KyArrayGetCount(ordered) > 0, "no selectable input source in menu order");
    if (ordered != NULL)
        KyRelease(ordered);
    KyTypeRef perContext = TSMCopyTextInputGlobalProperty(kTSMTextInputGlobalPropertyPerContextInput);
    Check(perContext != NULL, "no global text-input property");
    if (perContext != NULL)
        KyRelease(perContext);

    if (sFailures == 0)
        printf("input services: passed\n");
    return sFailures == 0 ? 0 : 1;
}
