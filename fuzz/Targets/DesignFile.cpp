// A design file's objects, opened through the loader, with its menus, bars and windows built by name.

#include "DesignFiles.h"

#include <fstream>

namespace {

// Run hands its bytes unchanged to ReadDesignFile, so the variety comes from Seeds, which supplies
// whole design files for the fuzzer to mutate. Three are read from resource files, three are XML
// written out here through Text, and the last is a binary archive that ArchiveBytes builds from
// live objects. The written ones lean on what a loader must untangle: references that loop or
// point forward, counts that disagree, and entities that expand to markup.
void Run(ByteSpan inInput)
{
    ReadDesignFile(inInput);
}

// The characters are copied without a terminating zero, so the loader has to stop at the vector's
// size.
std::vector<UInt8> Text(std::string_view inText)
{
    return { inText.begin(), inText.end() };
}

// A file that cannot be opened gives an empty vector, not an error: the stream then has nothing to
// read and the first iterator already equals the end one. A wrong path therefore shows up only as
// an empty seed.
std::vector<UInt8> FileBytes(const char* inPath)
{
    // Binary mode keeps line endings and every other byte as they are on disk.
    std::ifstream file(inPath, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

/// An archived file of a window, a menu and a string, which each of the calls is asked for by each name.
std::vector<UInt8> ArchiveBytes()
{
    // A Rect runs top, left, bottom, right, so this window is 160 high and 260 wide.
    constexpr Rect kBounds { 40, 40, 200, 300 };
    WindowRef window = nullptr;
    CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kBounds, &window);
    // Clears the flag that would leave the window out of an archive; it has to happen before the
    // window is encoded below.
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(window), false);
    MenuRef menu = nullptr;
    CreateNewMenu(1, 0, &menu);
    PxArchiveRef archive = nullptr;
    PxArchiveCreateForEncoding(&archive);
    PxArchiveEncodeKyType(archive, KYSTR("win"), window);
    PxArchiveEncodeKyType(archive, KYSTR("menu"), menu);
    PxArchiveEncodeKyType(archive, KYSTR("str"), KYSTR("a string"));
    KyDataRef data = nullptr;
    // The encoded data is copied out as an object of its own, so it outlasts the archive released
    // next.
    PxArchiveCopyEncodedData(archive, &data);
    KyRelease(archive);
    // The window and the menu are given up only once the archive has been encoded from them.
    DisposeWindow(window);
    ReleaseMenu(menu);
    return TakeDataBytes(data);
}

// In the large window, button b binds to itself and scales by u, which is defined only later,
// while pane u lists itself and the root r among its subviews. Other parts disagree in size: two
// parameter names and types but one value, one radio title for three rows by two columns, item 9
// selected in a menu of one, and creator codes of two and five characters. In the entity file,
// name uses ext before its declaration and gives "File", so the two uses of item become two menu
// items titled "File".
std::vector<std::vector<UInt8>> Seeds()
{
    return {
        FileBytes(PLEXA_SOURCE_DIR "/resources/en.lang/StandardMenus.brev/objects.xfw"),
        FileBytes(PLEXA_SOURCE_DIR "/resources/MouseTracker.brev/objects.xfw"),
        FileBytes(PLEXA_SOURCE_DIR "/resources/StandardAlert.brev/objects.xfw"),
        Text(R"(<object class="BzFwObjectData"><dictionary name="nameTable" count="1"><string>W</string>
<object class="FwTalvinWindow"><string name="windowRect">40 40 300 400</string><int name="WindowRods">15</int>
<string name="ScreenRectAtEncodeTime">0 0 0 0</string><string name="frameClassID">orvel.pxview</string>
<dictionary name="frameParameters" count="3"><string>names</string><array count="2"><string>a</string>
<string>bb</string></array><string>types</string><array count="2"><string>long</string><string>kyst</string></array>
<string>values</string><array count="1"><string>7</string></array></dictionary>
<object name="rootControl" class="FwTalvinRootControl" id="r"><array name="subviews" count="12">
<object class="FwTalvinButton" id="b"><int name="buttonType">1</int><string name="viewFrame">10 10 80 20</string>
<object name="layoutInfo" class="FwTalvinPxLayoutInfo"><int name="bindingLeftKind">1</int>
<reference name="bindingLeftView" idRef="b"/><float name="scaleXRatio">0.5</float>
<reference name="scaleXView" idRef="u"/></object></object>
<object class="FwTalvinRadioGroup"><int name="numRows">3</int><int name="numCols">2</int>
<array name="radioTitles" count="1"><array count="1"><string>x</string></array></array></object>
<object class="FwTalvinPopupButton"><int name="selectedItem">9</int><object name="menu" class="FwTalvinMenu">
<array name="items" count="1"><object class="FwTalvinMenuItem"/></array></object></object>
<object class="FwTalvinUserPane" id="u"><int name="featureBits">2</int><array name="subviews" count="3">
<reference idRef="u"/><reference idRef="r"/><object class="FwTalvinCheckBox"/></array></object>
<object class="FwTalvinTab"><array name="tabItems" count="2"><dictionary count="1"><string>tabName</string>
<string>One</string></dictionary><string>not a tab</string></array><boolean name="autoLayoutPanes">TRUE</boolean>
<array name="subviews" count="1"><object class="FwTalvinUserPane"/></array></object>
<object class="FwTalvinGroupBox"><int name="titleType">2</int></object>
<object class="FwTalvinCustom"><int name="controlDefType">0</int><int name="CDEFResID">0</int></object>
<object class="FwTalvinPxView"><string name="classID">orvel.pxobject.menu</string></object>
<object class="FwTalvinSegmentView"><array name="segments" count="1"><object class="FwTalvinSegment"/></array></object>
<object class="FwTalvinDBListView"><array name="listViewColumns" count="1"><object class="FwTalvinDBListViewColumn"/>
</array></object>
<object class="FwTalvinStaticText"><dictionary name="auxiliaryDictionary" count="2"><string>creators</string>
<array count="2"><string>ab</string><string>abcde</string></array><string>types</string><array count="1">
<string>3</string></array></dictionary></object>
<object class="FwTalvinChasingArrows"/></array></object></object></dictionary></object>)"),
        Text(R"(<object class="BzFwObjectData"><dictionary name="nameTable" count="2">
  <string>File</string><object class="BzMenu" id="1"><int name="menuID">7</int><array name="items" count="2">
    <object class="FwTalvinMenuItem"><string name="title">Open &amp; <![CDATA[x]]></string>
      <string name="keyEquivalent">o</string><int name="keyEquivalentModifier">524288</int></object>
    <object class="FwTalvinMenuItem"><ostype name="command">quit</ostype></object></array></object>
  <string>Bar</string><object class="FwTalvinMenu"><array name="items" count="1"><object class="FwTalvinMenuItem">
    <boolean name="disabled">true</boolean><reference name="submenu" idRef="1"/></object></array></object>
</dictionary></object>)"),
        // Entities that the document declares, one of them holding markup.
        Text(R"(<!DOCTYPE object [<!ENTITY name "Fi&ext;"><!ENTITY ext "le">
<!ENTITY item '<object class="FwTalvinMenuItem"><string name="title">&name;</string></object>'>]>
<object class="BzFwObjectData"><dictionary name="nameTable" count="1"><string>&name;</string>
<object class="FwTalvinMenu"><array name="items" count="2">&item;&item;</array></object></dictionary></object>)"),
        ArchiveBytes(),
    };
}

}

PLEXA_FUZZ_TARGET(DesignFile, Run, Seeds);
