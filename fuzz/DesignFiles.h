// A design file's objects as the fuzz targets read them: written as the file's archive and as its XML, opened
// through the loader, and its menus, bars and windows built by name. The loader tries the archive first, and bytes
// that are no archive leave it to the XML.
#pragma once

#include "FuzzTarget.h"

#include <Platform/KyURL.h>
#include <Plexa/InterfaceFiles.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/InterfaceFilesPrivate.h>
#include <Plexa/Windows.h>

#include <filesystem>

inline void BuildDesignObjectsNamed(FwBrevRef inBrev, KyStringRef inName)
{
    if (MenuRef menu = nullptr; CreateMenuFromBrev(inBrev, inName, &menu) == noErr)
        ReleaseMenu(menu);
    if (MenuBarHandle bar = nullptr; CreateMenuBarFromBrev(inBrev, inName, &bar) == noErr)
        DisposeMenuBar(bar);
    if (WindowRef window = nullptr; CreateWindowFromBrev(inBrev, inName, &window) == noErr)
        DisposeWindow(window);
}

inline void ReadDesignFile(ByteSpan inObjects)
{
    static const KyStringRef kNames[] = { KYSTR("File"), KYSTR("Bar"), KYSTR("Mouse"), KYSTR("Application"),
        KYSTR("Window"), KYSTR("W"), KYSTR("SingleLineAlert"), KYSTR("DoubleLineSheet"), KYSTR("AboutBox"),
        KYSTR("win"), KYSTR("menu"), KYSTR("str") };
    const std::string objects = WriteScratchFile("Fuzz.brev/objects.xfw", inObjects);
    WriteScratchFile("Fuzz.brev/objects.afw", inObjects);
    const std::string folder = std::filesystem::path(objects).parent_path();
    const KyStringRef path = KyStringCreateWithCString(nullptr, folder.c_str(), kKyStringEncodingUTF8);
    const KyURLRef url = KyURLCreateWithFileSystemPath(nullptr, path, kKyURLPOSIXPathStyle, true);
    if (FwBrevRef brev = nullptr; CreateBrevReferenceFromURLInSimulator(url, &brev, false) == noErr) {
        for (const KyStringRef name : kNames)
            BuildDesignObjectsNamed(brev, name);
        DisposeBrevReference(brev);
    }
    KyRelease(url);
    KyRelease(path);
}
