// The input items of the keyboard menu: the enabled keyboard input methods, the enabled layouts of every enabled
// script and the enabled character palettes, gathered, sorted by script and name, and the ordered array of enabled
// input sources and modes that the text services manager asks for.

#include "Keyboards/Source/InputItems.h"

#include "InputServices/InputServices.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Keyboards/Source/InternationalPasteboard.h"
#include "Keyboards/Source/InternationalPrefs.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Keyboards/Source/KeyboardMenuConfig.h"
#include "Keyboards/Source/TextServicesCalls.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Plexa/KeyboardLayouts.h>

#include <Platform/Memory.h>
#include <Platform/Resources.h>

#include <new>

namespace {

// Gathers the inputs that the keyboard menu offers and keeps them shared between processes.
// CopyInputItems first tries the list on the pasteboard; failing that, BuildTempInputMenuItemsInfo
// makes a new one, which is then published. A build takes input methods first, because the script
// flags they set decide which layouts GetKCHRAndUchrInfo may add, and character palettes last.
// Inputs and palettes are sorted separately and lie in one vector, with inputItemsCount marking
// where the palettes begin. The set of scripts with an input method is kept beside the list in a
// global.
constexpr OSStatus kNoDefaultInputMethodErr = -2524;
// Script and language of a text service are packed into its component flags. Flags of 0x010B give
// script (0x010B & 0x7F00) >> 8 = 1 and language 0x0B = 11.
constexpr UInt32 kComponentScriptMask = 0x7F00;
constexpr int kComponentScriptShift = 8;
constexpr UInt32 kComponentLanguageMask = 0xFF;
// Highest script with per-script flags; scripts 0 to 31 also fit the 32 bits of
// gInputMethodScripts.
constexpr ScriptCode kLastFlagScript = 31;

/// Layout kind to input type.
constexpr UInt32 gInputType[] = { kInputTypeKCHR | kInputTypeUchr, kInputTypeKCHR, kInputTypeUchr };

// Bit n is set when script n has a keyboard input method in the list: scripts 1 and 3 give 0x0A.
UInt32 gInputMethodScripts = 0;
// The component lists of the latest build. The keyboard one is refreshed only while an input
// method is enabled.
std::vector<TSMComponentID> gKeyboardInputMethodCollection;
std::vector<TSMComponentID> gSelectedInputMethodCollection;

bool ScriptOffered(ScriptCode inScript)
{
    return GetScriptVariable(inScript, smScriptEnabled) != 0 && GetKeyScriptState(inScript);
}

// Null for a script outside 0 to 31, such as smUnicodeScript, so a caller has to test the result
// unless it knows the range.
UInt8* FlagOf(PerScriptFlags& ioFlags, ScriptCode inScript)
{
    return inScript >= 0 && inScript <= kLastFlagScript ? &ioFlags[static_cast<size_t>(inScript)] : nullptr;
}

// Script codes double as the numbers of the matching encodings, so the script is passed on as the
// encoding. smUnicodeScript is the exception, and its names are read as UTF-8.
Ref<KyStringRef> NameOfComponent(ConstStr255Param inName, ScriptCode inScript)
{
    const KyStringEncoding encoding = inScript == smUnicodeScript ? kKyStringEncodingUTF8 : KyStringEncoding(inScript);
    return Adopted(KyStringCreateWithPascalString(nullptr, inName, encoding));
}

/// Whether the text service is the default of its class for the script and language that its component names.
bool IsDefaultOfClass(TSMComponentID inComponent, ScriptCode inScript, LangCode inLanguage, OSType inClass)
{
    ScriptLanguageRecord record { inScript, inLanguage };
    Component component = nullptr;
    const OSStatus status = GetDefaultInputMethodOfClass(&component, &record, inClass);
    // The "no default" status is accepted beside noErr, so the comparison with the component that
    // came back decides.
    return (status == noErr || status == kNoDefaultInputMethodErr) && component == ConvertToComponentID(inComponent);
}

/// The records of one collection of text services; keyboard input methods also give the system default.
void GatherTextServices(const std::vector<TSMComponentID>& inIDs, bool inKeyboard,
    std::vector<InputItemTempInfo>& ioItems, PerScriptFlags& ioFlags)
{
    // Stays null for character palettes, so for them the enabled check below decides alone.
    Component systemDefault = nullptr;
    if (inKeyboard) {
        PX_CHECK(IsThereAtLeastOneInputMethodEnabled());
        const ScriptCode system = LMGetIntlSpec()->SysScript();
        ScriptLanguageRecord record { system, static_cast<LangCode>(GetScriptVariable(system, smScriptLang)) };
        if (GetDefaultInputMethodOfClass(&systemDefault, &record, kKeyboardInputMethodClass) != noErr)
            systemDefault = nullptr;
    }
    for (const TSMComponentID id : inIDs) {
        const Component component = ConvertToComponentID(id);
        ComponentDescription description {};
        Handle nameHandle = NewHandle(0);
        const OSErr status = GetComponentInfo(component, &description, nameHandle, nullptr, nullptr);
        if (status != noErr) {
            DisposeHandle(nameHandle);
            break;
        }
        Str255 name {};
        const auto nameSize = static_cast<size_t>(GetHandleSize(nameHandle));
        // The buffer is zeroed and the copy is capped at its 256 bytes. An empty handle therefore
        // leaves a length byte of 0, which the check below rejects.
        if (nameSize > 0)
            std::memcpy(name, *nameHandle, std::min<size_t>(nameSize, sizeof name));
        DisposeHandle(nameHandle);
        if (!PX_CHECK_MESSAGE(
                name[0] != 0, "name[0] != 0", "Input Method returned an empty handle as a component name!"))
            continue;
        const OSType tsClass = description.componentSubType;
        // The system script's default input method is kept even when it is not enabled.
        if (!IsInputMethodOfClassEnabled(tsClass, name) && component != systemDefault)
            continue;
        const auto script =
            static_cast<ScriptCode>((description.componentFlags & kComponentScriptMask) >> kComponentScriptShift);
        // Keyboard input methods also need their script's keyboard state; palettes need just the
        // script.
        if (GetScriptVariable(script, smScriptEnabled) == 0 || (inKeyboard && !GetKeyScriptState(script)))
            continue;
        InputItemTempInfo item;
        item.inputId = id;
        item.inputType = kInputTypeTextService;
        item.inputClass = tsClass;
        item.script = script;
        item.name = NameOfComponent(name, script);
        if (inKeyboard) {
            // GetKCHRAndUchrInfo reads this flag to decide on the script's layouts, so input
            // methods must be gathered before it runs.
            if (UInt8* flag = FlagOf(ioFlags, script); flag != nullptr && tsClass == kKeyboardInputMethodClass)
                *flag |= kScriptHasInputMethod;
            const auto language = static_cast<LangCode>(description.componentFlags & kComponentLanguageMask);
            item.isDefaultInput = IsDefaultOfClass(id, script, language, tsClass);
        } else {
            item.isSelectedInput = _TSM_IsTextServiceSelected(id, tsClass);
        }
        ioItems.push_back(std::move(item));
    }
}

// Reads a layout property that comes back as a value in the space of a pointer. An empty optional
// means the call failed, which keeps a failure apart from a real value of 0.
template<typename T>
std::optional<T> Property(KeyboardLayoutRef inLayout, KLPropertyTag inTag)
{
    intptr_t value = 0;
    if (KLGetKeyboardLayoutProperty(inLayout, inTag, reinterpret_cast<const void**>(&value)) != noErr)
        return std::nullopt;
    return static_cast<T>(value);
}

// Adds an item for each enabled entry whose layout and kind can be had. Disabled and unknown
// layouts are skipped; invisible ones are added and marked, and users of the list filter them.
void FillScriptKCHRInfo(
    ScriptCode inScript, const std::vector<ConfigEntry>& inEntries, std::vector<InputItemTempInfo>& ioItems)
{
    const ResFileRefNum savedFile = CurResFile();
    const Boolean savedLoad = LMGetResLoad();
    // The current resource file and the load flag are global to the process. Both are saved above
    // and put back after the loop, so leaving the function in between would change resource
    // lookups for other code.
    UseResFile(0);
    SetResLoad(false);
    for (const ConfigEntry& entry : inEntries) {
        if ((entry.flags & kConfigEnabled) == 0)
            continue;
        KeyboardLayoutRef layout = nullptr;
        if (KLGetKeyboardLayoutWithIdentifier(entry.kchrID, &layout) != noErr || layout == nullptr)
            continue;
        const auto kind = Property<SInt32>(layout, kKLKind);
        if (!kind)
            continue;
        InputItemTempInfo item;
        item.script = inScript;
        item.inputId = entry.kchrID;
        // The cast turns a negative kind into a huge number, so one comparison covers both ends of
        // the table. An item of an unknown kind is still added, without a type from the table.
        if (PX_CHECK_AS(static_cast<size_t>(*kind) < std::size(gInputType),
                "(size_t)kind < ( sizeof( gInputType ) / sizeof( long ) )"))
            item.inputType = gInputType[*kind];
        item.inputClass = kKeyboardLayoutInputClass;
        KyStringRef name = nullptr;
        if (PX_CHECK_AS(
                KLGetKeyboardLayoutProperty(layout, kKLLocalizedName, reinterpret_cast<const void**>(&name)) == noErr,
                "status == 0 "))
            item.name = Retained(name);
        item.isDefaultInput = (entry.flags & kConfigDefault) != 0;
        item.isInvisible = (entry.flags & kConfigInvisible) != 0;
        ioItems.push_back(std::move(item));
    }
    SetResLoad(savedLoad);
    UseResFile(savedFile);
}

// Gets the script's layout configuration, settles its default layout and adds the enabled entries.
// The default is set first because FillScriptKCHRInfo reads kConfigDefault from the same entries.
// The configuration is written back even when its list is empty.
void SetScriptKCHRInfo(
    ScriptCode inScript, const SystemKCHRList& inCache, bool inRestricted, std::vector<InputItemTempInfo>& ioItems)
{
    auto context = GetConfigurationHandle(inScript, &inCache, inRestricted);
    PX_REQUIRE_AS(context != nullptr, "context != NULL", "SetScriptKCHRInfo_Fatal");
    if (context->newConfigHandle && !context->newConfigHandle->empty()) {
        SetDefaultKCHR(inScript, *context->newConfigHandle, context->resourceChanged, inRestricted,
            !context->validResource, false, false);
        FillScriptKCHRInfo(inScript, *context->newConfigHandle, ioItems);
    }
    WriteConfigurationHandle(inScript, *context, false);
}

// Adds the layouts of the offered scripts from smRoman up to the highest that the cache reports,
// then those of smUnicodeScript. Nothing is added when the cache cannot be made.
void GetKCHRAndUchrInfo(std::vector<InputItemTempInfo>& ioItems, PerScriptFlags& ioFlags)
{
    SystemKCHRList cache;
    ScriptCode highest = 0;
    if (!CreateSysKCHRCache(ioFlags, cache, highest))
        return;
    for (ScriptCode script = smRoman; script <= highest; ++script) {
        if (!ScriptOffered(script) || !ScriptInCache(script, cache))
            continue;
        const bool singleByte = (GetScriptVariable(script, smScriptFlags) & kScriptFlagSingleByte) != 0;
        const UInt8 flag = *FlagOf(ioFlags, script);
        const bool hasInputMethod = (flag & kScriptHasInputMethod) != 0;
        const bool hasUchrOnly = (flag & kScriptHasUchrOnlyLayout) != 0;
        // A script that is not single-byte and has an input method gets no layouts unless it has a
        // uchr-only one, and then its list is restricted. A single-byte script gets an
        // unrestricted list either way.
        if (!singleByte && hasInputMethod && !hasUchrOnly)
            continue;
        SetScriptKCHRInfo(script, cache, !singleByte && hasInputMethod, ioItems);
    }
    if (ScriptOffered(smUnicodeScript) && ScriptInCache(smUnicodeScript, cache))
        SetScriptKCHRInfo(smUnicodeScript, cache, false, ioItems);
}

// Orders by script first; names are compared only when ScriptOrder answers 0 for the two scripts.
SInt16 CompareInputItemTempInfo(const InputItemTempInfo& inFirst, const InputItemTempInfo& inSecond)
{
    const SInt16 order = ScriptOrder(inFirst.script, inSecond.script);
    if (order != 0)
        return order;
    return static_cast<SInt16>(KyStringCompare(inFirst.name, inSecond.name, 0));
}

/// Whether the layout and its name can be had: a layout that can and still has no descriptor lacked the memory for it.
bool IsLayoutAvailable(SInt32 inLayoutID)
{
    KeyboardLayoutRef layout = nullptr;
    const void* name = nullptr;
    return KLGetKeyboardLayoutWithIdentifier(inLayoutID, &layout) == noErr && layout != nullptr
        && KLGetKeyboardLayoutProperty(layout, kKLName, &name) == noErr && name != nullptr;
}

/// A selection sort, as the menu has always been ordered; items that compare equal keep no promised order.
void SortInputsInfo(std::vector<InputItemTempInfo>::iterator inBegin, std::vector<InputItemTempInfo>::iterator inEnd)
{
    for (auto i = inBegin; i != inEnd; ++i) {
        auto minimum = i;
        for (auto j = std::next(i); j != inEnd; ++j) {
            if (CompareInputItemTempInfo(*j, *minimum) < 0)
                minimum = j;
        }
        if (minimum != i)
            std::iter_swap(i, minimum);
    }
}

}

UInt32 GetInputMethodScripts()
{
    return gInputMethodScripts;
}

void SetInputMethodScripts(UInt32 inScripts)
{
    gInputMethodScripts = inScripts;
}

// Makes the list from scratch and replaces the global script set on the way. An empty result can
// mean either no input or too little memory; CopyInputItems tells the two apart with a watch of
// its own.
InputItems BuildTempInputMenuItemsInfo()
{
    // Items that memory ran short for may lack an input or its name, and are shared with every process of the
    // session: none are answered.
    const MemoryShortageWatch shortage;
    PerScriptFlags flags {};
    InputItems result;
    if (IsThereAtLeastOneInputMethodEnabled()) {
        gKeyboardInputMethodCollection = GetInputMethodListOfClass({ kKeyboardInputMethodClass });
        GatherTextServices(gKeyboardInputMethodCollection, true, result.items, flags);
    }
    GetKCHRAndUchrInfo(result.items, flags);
    UInt32 scripts = 0;
    for (ScriptCode script = smRoman; script <= kLastFlagScript; ++script) {
        if ((flags[static_cast<size_t>(script)] & kScriptHasInputMethod) != 0)
            scripts |= UInt32 { 1 } << script;
    }
    SetInputMethodScripts(scripts);
    // Sorted before the palettes are appended, so the two groups cannot mix. With 3 inputs and 2
    // palettes, items 0 to 2 are inputs, 3 and 4 are palettes, and the second sort starts at 3.
    SortInputsInfo(result.items.begin(), result.items.end());
    result.inputItemsCount = static_cast<UInt32>(result.items.size());
    gSelectedInputMethodCollection = GetInputMethodListOfClass({ kCharacterPaletteClass });
    GatherTextServices(gSelectedInputMethodCollection, false, result.items, flags);
    SortInputsInfo(result.items.begin() + result.inputItemsCount, result.items.end());
    result.selectableItemsCount = static_cast<UInt32>(result.items.size()) - result.inputItemsCount;
    PX_REQUIRE_AS(!shortage.Happened(), "tempInfo != NULL", "NewPtrFailure", InputItems {});
    return result;
}

// Answers the shared list if it can be read and its layouts exist in this process, otherwise
// builds and publishes one. Either way gInputMethodScripts ends up matching the list. An empty
// list is not published, so the next call tries again.
InputItems CopyInputItems()
{
    InputItems items;
    UInt32 scripts = 0;
    if (GetPasteboardInputItemTempInfo(items, &scripts)) {
        SetInputMethodScripts(scripts);
        return items;
    }
    const MemoryShortageWatch shortage;
    items = BuildTempInputMenuItemsInfo();
    // None for want of memory is not the want of an input.
    if (items.items.empty() && shortage.Happened())
        throw std::bad_alloc();
    if (!items.items.empty())
        SetPasteboardInputItemTempInfo(items, GetInputMethodScripts());
    return items;
}

void ReadAllEnabledKeyboardLayoutsIntoInputSourceArray(KyMutableArrayRef ioArray)
{
    const InputItems items = CopyInputItems();
    PX_REQUIRE_AS(
        !items.items.empty(), "tempInfoArray != NULL", "ReadAllEnabledKeyboardLayoutsIntoInputSourceArray_Fatal");
    // Stops at inputItemsCount, which leaves the palettes out.
    for (UInt32 i = 0; i < items.inputItemsCount; ++i) {
        const InputItemTempInfo& item = items.items[i];
        if (item.inputClass != kKeyboardLayoutInputClass || item.isInvisible)
            continue;
        const auto layoutID = MakeNumber<SInt32>(item.inputId);
        if (!PX_CHECK_AS(layoutID != nullptr, "kyLayoutID != NULL"))
            throw std::bad_alloc();
        const auto descriptor =
            Adopted(islCreateInputSourcePrefsDescriptor_Compatibility(kKeyboardLayoutInputClass, layoutID, nullptr));
        if (PX_CHECK_AS(descriptor != nullptr, "inputSourceDescriptor != NULL",
                "ReadAllEnabledKeyboardLayoutsIntoInputSourceArray_InputSourceErr"))
            AppendOrThrow(ioArray, descriptor);
        else if (IsLayoutAvailable(item.inputId))
            throw std::bad_alloc();
    }
}
