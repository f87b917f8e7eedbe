// The installed text services by class and script, built once per process: from the installed-text-services
// pasteboard when another process has published it, else by walking the component manager, numbering the text
// services and publishing them.

#include "InputServices/InputServices.h"
#include "InputServices/KeyboardMenuServices.h"

#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/Memory.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using SuperCollection = std::map<TextServiceClass, TextServiceScriptArrays>;

struct CollectionsState {
    std::optional<SuperCollection> collection;
    /// What the last build that found nothing saw; the next query builds again only when one of them changed.
    std::optional<std::pair<SInt32, KyIndex>> emptyBuildStamp;
};

CollectionsState& TheState()
{
    static auto* const state = new CollectionsState;
    return *state;
}

SuperCollection& GetSuperCollection()
{
    auto& collection = TheState().collection;
    if (!collection)
        collection = SuperCollection {};
    return *collection;
}

TextServiceScriptArrays* GetSubCollectionOfClass(TextServiceClass inClass, bool inCreate)
{
    auto& collection = TheState().collection;
    if (collection && collection->contains(inClass))
        return &(*collection)[inClass];
    return inCreate ? &GetSuperCollection()[inClass] : nullptr;
}

std::vector<TSMComponentID>* GetComponentArrayForScriptInClass(
    TextServiceClass inClass, ScriptCode inScript, bool inCreate)
{
    TextServiceScriptArrays* scripts = GetSubCollectionOfClass(inClass, inCreate);
    if (scripts == nullptr || (!inCreate && !scripts->contains(inScript)))
        return nullptr;
    return &(*scripts)[inScript];
}

OSStatus AddComponentToArrayForScriptInClass(TSMComponentID inID, TextServiceClass inClass, ScriptCode inScript)
{
    std::vector<TSMComponentID>& ids = *GetComponentArrayForScriptInClass(inClass, inScript, true);
    PX_CHECK(std::ranges::count(ids, inID) == 0, "AddComponentToArrayForScriptInClass_Dup");
    ids.push_back(inID);
    return noErr;
}

/// The pasteboard's generation and the component list's seed: while neither moves, a build finds what it found.
std::pair<SInt32, KyIndex> BuildStamp()
{
    const KyPasteboardRef pasteboard = GetIMPasteboardRef(kPBInstalledTextServiceComponent);
    return { GetComponentListModSeed(), pasteboard != nullptr ? KyPasteboardGetGenerationCount(pasteboard) : -1 };
}

/// How a build ended: it found what there is, or it stopped short, so that what it found is only what it got to.
enum class BuildEnd {
    kWhole,
    kCut
};

/// Nothing when no collection is published.
std::optional<BuildEnd> BuildFromPasteboard()
{
    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    if (!CreatePasteboardTextServiceCollectionIterator(kPBInstalledTextServiceComponent, &iterator))
        return std::nullopt;
    UInt32 id = 0;
    TextServiceClass tsClass = 0;
    ScriptCode script = 0;
    BuildEnd end = BuildEnd::kWhole;
    while (
        end == BuildEnd::kWhole && GetNextPasteboardTextServiceCollection(iterator, &id, &tsClass, &script, nullptr)) {
        if (PX_VERIFY_AS(AddComponentToArrayForScriptInClass(static_cast<TSMComponentID>(id), tsClass, script),
                "status == 0 ", "BuildAllTextServiceCollections_Err")
            != noErr)
            end = BuildEnd::kCut;
    }
    DisposePasteboardTextServiceCollectionIterator(iterator);
    return end;
}

BuildEnd BuildFromComponentManager()
{
    const ComponentDescription key { kTextServiceComponentType, 0, 0, 0x8000, 0x8000 };
    TSMComponentID nextID = 1;
    for (Component component = FindNextComponent(nullptr, &key); component != nullptr;
         component = FindNextComponent(component, &key)) {
        ComponentDescription description {};
        Str255 name;
        if (ReadComponentDescriptionAndName(component, &description, name, "BuildAllTextServiceCollections_Err")
            != noErr)
            return BuildEnd::kCut;
        if (!PX_CHECK_MESSAGE(name[0] != 0, "name", "Input Method returned an empty handle as a component name!"))
            continue;
        const ScriptCode script = ScriptOfComponentFlags(description.componentFlags);
        if (PX_VERIFY_AS(AddComponentToArrayForScriptInClass(nextID, description.componentSubType, script),
                "status == 0 ", "BuildAllTextServiceCollections_Err")
            != noErr)
            return BuildEnd::kCut;
        AddPasteboardTextServiceComponentInfo(
            kPBInstalledTextServiceComponent, component, nextID, description.componentSubType, script, name);
        ++nextID;
    }
    SetPasteboardTextServiceCollection(kPBInstalledTextServiceComponent);
    return BuildEnd::kWhole;
}

/// A build that stops short, for want of memory, keeps nothing of what it found, so that the next query builds the
/// whole collection: one that kept a part would hide the other text services from the process for good.
BuildEnd BuildAllTextServiceCollections()
{
    CallRegisterSystemComponents();
    ScopeExit dropPart([] {
        TheState().collection.reset();
        DiscardPasteboardTextServiceCollection(kPBInstalledTextServiceComponent);
    });
    const auto fromPasteboard = BuildFromPasteboard();
    const BuildEnd end = fromPasteboard ? *fromPasteboard : BuildFromComponentManager();
    if (end == BuildEnd::kWhole)
        dropPart.Dismiss();
    return end;
}

/// The collection, built when there is none yet. A process with no text service builds on every query, but only
/// when the component list or the published collection changed since the last whole build.
const SuperCollection* GetGlobalCollection()
{
    auto& s = TheState();
    if (!s.collection) {
        const auto stamp = BuildStamp();
        if (s.emptyBuildStamp == stamp)
            return nullptr;
        const BuildEnd end = BuildAllTextServiceCollections();
        s.emptyBuildStamp.reset();
        if (!s.collection && end == BuildEnd::kWhole)
            s.emptyBuildStamp = BuildStamp();
    }
    return s.collection ? &*s.collection : nullptr;
}

/// The installed text service of a class and a name: from the published collection when there is one, else by
/// asking the component manager for the names of the class's text services. A null name is reported. Nothing: 0.
TSMComponentID FindTextService(ConstStringPtr inName, TextServiceClass inClass)
{
    PX_REQUIRE_AS(inName != nullptr, "inName != NULL", "utTSMGetInputMethodComponent_NoName", TSMComponentID { 0 });
    if (inName[0] == 0)
        return 0;
    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    if (CreatePasteboardTextServiceCollectionIterator(kPBInstalledTextServiceComponent, &iterator)) {
        UInt32 id = 0;
        TextServiceClass tsClass = 0;
        ScriptCode script = 0;
        Str255 name;
        TSMComponentID found = 0;
        while (found == 0 && GetNextPasteboardTextServiceCollection(iterator, &id, &tsClass, &script, name)) {
            if (tsClass == inClass && ComponentNamesEqual(name, inName))
                found = static_cast<TSMComponentID>(id);
        }
        DisposePasteboardTextServiceCollectionIterator(iterator);
        return found;
    }
    const TextServiceScriptArrays* scripts = GetGlobalCollectionOfClass(inClass);
    if (scripts == nullptr)
        return 0;
    for (const auto& [script, ids] : *scripts) {
        for (const TSMComponentID id : ids) {
            ComponentDescription description {};
            Str255 name;
            const Component component = ConvertToComponentID(id);
            if (component != nullptr && ReadComponentDescriptionAndName(component, &description, name) == noErr
                && ComponentNamesEqual(name, inName))
                return id;
        }
    }
    return 0;
}

}

const TextServiceScriptArrays* GetGlobalCollectionOfClass(TextServiceClass inClass)
{
    const SuperCollection* collection = GetGlobalCollection();
    if (collection == nullptr)
        return nullptr;
    const auto found = collection->find(inClass);
    return found != collection->end() ? &found->second : nullptr;
}

std::vector<TextServiceClass> GetTextServiceClasses()
{
    std::vector<TextServiceClass> classes;
    if (const SuperCollection* collection = GetGlobalCollection()) {
        for (const auto& [tsClass, scripts] : *collection)
            classes.push_back(tsClass);
    }
    return classes;
}

std::vector<TSMComponentID> GetInputMethodListOfClass(const std::vector<TextServiceClass>& inClasses)
{
    PX_REQUIRE_AS(!inClasses.empty(), "count > 0", nullptr, std::vector<TSMComponentID> {});
    std::vector<TSMComponentID> ids;
    for (const TextServiceClass tsClass : inClasses) {
        const TextServiceScriptArrays* scripts = GetGlobalCollectionOfClass(tsClass);
        PX_REQUIRE_AS(scripts != nullptr, "dict != NULL", nullptr, std::vector<TSMComponentID> {});
        for (const auto& [script, scriptIDs] : *scripts) {
            PX_CHECK_AS(!scriptIDs.empty(), "arrayCount > 0", "GetInputMethodListOfClassIterator");
            ids.insert(ids.end(), scriptIDs.begin(), scriptIDs.end());
        }
    }
    return ids;
}

std::vector<TSMComponentID> GetInputMethodListOfClassForScript(TextServiceClass inClass, ScriptCode inScript)
{
    const TextServiceScriptArrays* scripts = GetGlobalCollectionOfClass(inClass);
    PX_REQUIRE_AS(scripts != nullptr, "dict != NULL", nullptr, std::vector<TSMComponentID> {});
    const auto found = scripts->find(inScript);
    PX_REQUIRE_AS(found != scripts->end(), "theArray != NULL", nullptr, std::vector<TSMComponentID> {});
    return found->second;
}

TSMComponentID utTSMGetInputMethodComponent(ScriptCode, TextServiceClass inClass, ConstStringPtr inName)
{
    // The script is not compared: an input method is found under whichever script it was published.
    return FindTextService(inName, inClass);
}

TSMComponentID utTSMGetInputMethodComponentByNameAndClass(ConstStringPtr inName, TextServiceClass inClass)
{
    return FindTextService(inName, inClass);
}

bool ClassAndNameOf(TSMComponentID inID, TextServiceClass& outClass, Str255 outName)
{
    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    bool found = false;
    if (CreatePasteboardTextServiceCollectionIterator(kPBInstalledTextServiceComponent, &iterator)) {
        UInt32 id = 0;
        while (!found && GetNextPasteboardTextServiceCollection(iterator, &id, &outClass, nullptr, outName))
            found = static_cast<TSMComponentID>(id) == inID && outName[0] != 0;
        DisposePasteboardTextServiceCollectionIterator(iterator);
    }
    if (found)
        return true;
    CallRegisterSystemComponents();
    ComponentDescription description {};
    const Component component = ConvertToComponentID(inID);
    if (component == nullptr || ReadComponentDescriptionAndName(component, &description, outName) != noErr)
        return false;
    outClass = description.componentSubType;
    return true;
}
