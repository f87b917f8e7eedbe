// The sample contextual-menu plug-in, installed where the application looks for plug-ins. A test program that uses
// it defines SAMPLE_PLUGIN_PATH, the plug-in's built file.
#pragma once

#include "Menus/Source/Plugins/ContextualMenuPlugins.h"
#include "Support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <string>

/// Once a plug-in has been loaded in the process, the folders are searched again only when the plug-ins are
/// reloaded, so it reloads them both when it comes and when it goes.
struct InstalledSamplePlugin {
    explicit InstalledSamplePlugin(bool inReload = true)
    {
        const std::string factory = "0A0A0A0A-0A0A-0A0A-0A0A-0A0A0A0A0A0A";
        fBundle = TestFolder() + "/data/plexa/Contextual Menu Items/Sample.plugin";
        std::filesystem::create_directories(fBundle);
        std::ofstream(fBundle + "/Info.xml")
            << "<plist><dict><key>KyBundleExecutable</key><string>Sample</string><key>KyPlugInFactories</key><dict>"
               "<key>"
                + factory
                + "</key><string>MakeSamplePlugin</string></dict><key>KyPlugInTypes</key><dict>"
                  "<key>2F6522E9-3E66-11D5-80A7-003065B300BC</key><array><string>"
                + factory + "</string></array></dict></dict></plist>";
        std::filesystem::copy_file(
            SAMPLE_PLUGIN_PATH, fBundle + "/Sample", std::filesystem::copy_options::overwrite_existing);
        if (inReload)
            ReloadContextualMenuPlugins();
    }
    InstalledSamplePlugin(const InstalledSamplePlugin&) = delete;
    ~InstalledSamplePlugin()
    {
        std::filesystem::remove_all(fBundle);
        ReloadContextualMenuPlugins();
    }

    std::string fBundle;
};
