// A design file's objects, opened through the loader, with its menus, bars and windows built by name.

#include "FuzzTarget.h"

#include <Platform/KyURL.h>
#include <Plexa/InterfaceFiles.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/InterfaceFilesPrivate.h>
#include <Plexa/Windows.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr std::string_view kObjectsFile = "Fuzz.brev/objects.xfw";
const KyStringRef kNames[] = { KYSTR("File"), KYSTR("Bar"), KYSTR("Mouse"), KYSTR("Application"), KYSTR("Window") };

void BuildByName(FwBrevRef inBrev, KyStringRef inName)
{
    if (MenuRef menu = nullptr; CreateMenuFromBrev(inBrev, inName, &menu) == noErr)
        ReleaseMenu(menu);
    if (MenuBarHandle bar = nullptr; CreateMenuBarFromBrev(inBrev, inName, &bar) == noErr)
        DisposeMenuBar(bar);
    if (WindowRef window = nullptr; CreateWindowFromBrev(inBrev, inName, &window) == noErr)
        DisposeWindow(window);
}

void Run(ByteSpan inInput)
{
    const std::string objects = WriteScratchFile(std::string(kObjectsFile), inInput);
    const std::string folder = std::filesystem::path(objects).parent_path();
    const KyStringRef path = KyStringCreateWithCString(nullptr, folder.c_str(), kKyStringEncodingUTF8);
    const KyURLRef url = KyURLCreateWithFileSystemPath(nullptr, path, kKyURLPOSIXPathStyle, true);
    if (FwBrevRef brev = nullptr; CreateBrevReferenceFromURLInSimulator(url, &brev, false) == noErr) {
        for (const KyStringRef name : kNames)
            BuildByName(brev, name);
        DisposeBrevReference(brev);
    }
    KyRelease(url);
    KyRelease(path);
}

std::vector<UInt8> Text(std::string_view inText)
{
    return { inText.begin(), inText.end() };
}

std::vector<UInt8> FileBytes(const char* inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

std::vector<std::vector<UInt8>> Seeds()
{
    return {
        FileBytes(PLEXA_SOURCE_DIR "/resources/en.lang/StandardMenus.brev/objects.xfw"),
        FileBytes(PLEXA_SOURCE_DIR "/resources/MouseTracker.brev/objects.xfw"),
        Text(R"(<object class="BzFwObjectData"><dictionary name="nameTable" count="2">
  <string>File</string><object class="BzMenu" id="1"><int name="menuID">7</int><array name="items" count="2">
    <object class="FwTalvinMenuItem"><string name="title">Open &amp; <![CDATA[x]]></string>
      <string name="keyEquivalent">o</string><int name="keyEquivalentModifier">524288</int></object>
    <object class="FwTalvinMenuItem"><ostype name="command">quit</ostype></object></array></object>
  <string>Bar</string><object class="FwTalvinMenu"><array name="items" count="1"><object class="FwTalvinMenuItem">
    <boolean name="disabled">true</boolean><reference name="submenu" idRef="1"/></object></array></object>
</dictionary></object>)"),
    };
}

}

PLEXA_FUZZ_TARGET(DesignFile, Run, Seeds);
