// The plug-ins that add commands to every contextual menu.
#pragma once

#include "Menus/Source/Plugins/PluginCommands.h"

#include <Plexa/ContextualMenus.h>

#include <span>
#include <string>

class TAbstractPlugin : public std::enable_shared_from_this<TAbstractPlugin> {
public:
    virtual ~TAbstractPlugin() = default;

    /// Appends the plug-in's commands for a selection. The time-out is the plug-in's time in ticks, 0 when none was
    /// given; a plug-in that would need more time sets the flag.
    virtual void ExamineContext(
        const OvDesc* inContext, TPluginCommandList& ioCommands, UInt32 inTimeOut, Boolean* outNeedMoreTime) = 0;
    virtual OSStatus HandleSelection(const OvDesc* inContext, SInt32 inCommandID) = 0;
    virtual void FinishedExamining() { }
};

class TContextualMenuPluginList {
public:
    static TContextualMenuPluginList* GetPluginList();

    /// Searches the folders, unless they are loaded: once any plug-in has been made in the process, a search counts as
    /// a load, even one that finds none, until the plug-ins are released. A broken bundle is passed over; a search
    /// that memory is too short for throws and is no load.
    void GetPlugins();
    void ReleasePlugins();

    /// Appends every plug-in's commands for a selection, within a time-out in ticks (0: none).
    void ExamineContext(const OvDesc* inContext, TPluginCommandList& ioCommands, UInt32 inTimeOut);
    void FinishedExamining();

    /// Asks each plug-in in turn, giving each its time: 1 + (deadline − the tick count now − the plug-ins still to
    /// ask, this one among them), the deadline being the time-out from the start.
    static void ExamineEach(std::span<const std::shared_ptr<TAbstractPlugin>> inPlugins, const OvDesc* inContext,
        TPluginCommandList& ioCommands, UInt32 inTimeOut);

private:
    std::vector<std::shared_ptr<TAbstractPlugin>> fPlugins;
    bool fPluginsAreLoaded = false;
};

/// Whether a process that runs with another user's rights may load the bundle at a path.
bool ValidatePluginSecurity(const char* inPath);

/// Whether anybody but the superuser could change the folder, or anything in it. A path that is not a folder is unsafe.
bool DirIsRootUnsafe(const std::string& inPath);
