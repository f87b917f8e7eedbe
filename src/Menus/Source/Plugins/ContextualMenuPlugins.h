// The plug-ins that add commands to every contextual menu.
#pragma once

#include "Menus/Source/Plugins/PluginCommands.h"

#include <Plexa/ContextualMenus.h>

#include <string>

class TAbstractPlugin : public std::enable_shared_from_this<TAbstractPlugin> {
public:
    virtual ~TAbstractPlugin() = default;

    virtual void ExamineContext(const OvDesc* inContext, TPluginCommandList& ioCommands) = 0;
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

    /// Appends every plug-in's commands for a selection. No plug-in can be held to a time, so none is passed.
    void ExamineContext(const OvDesc* inContext, TPluginCommandList& ioCommands);
    void FinishedExamining();

private:
    std::vector<std::shared_ptr<TAbstractPlugin>> fPlugins;
    bool fPluginsAreLoaded = false;
};

/// Whether a process that runs with another user's rights may load the bundle at a path.
bool ValidatePluginSecurity(const char* inPath);

/// Whether anybody but the superuser could change the folder, or anything in it. A path that is not a folder is unsafe.
bool DirIsRootUnsafe(const std::string& inPath);
