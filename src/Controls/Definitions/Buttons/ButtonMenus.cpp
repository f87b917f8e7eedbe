// Showing a menu on behalf of a button.

#include "Controls/Definitions/Buttons/ButtonMenus.h"

#include <Platform/Displays.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Plexa/Accessibility.h>
#include <Plexa/Private/MenusPrivate.h>
#include <Plexa/Private/PxObjectPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>

#include <climits>

namespace {

constexpr UInt16 kTokenCheckMark = 78;
constexpr UInt8 kBulletCharacter = 0xA5;

UInt8 GetIntlTokenChar(UInt16 inToken, ScriptCode inScript, UInt8 inDefault)
{
    constexpr size_t kLastTokenWord = 1, kFirstOffsetWord = 2;
    Handle handle = nullptr;
    SInt32 offset = 0, length = 0;
    GetIntlResourceTable(inScript, smUnTokenTable, &handle, &offset, &length);
    if (handle == nullptr || offset < 1 || length < 0)
        return inDefault;
    const auto byteAt = [&](size_t inIndex) -> UInt8 {
        return offset + inIndex < static_cast<size_t>(GetHandleSize(handle)) ? (*handle)[offset + inIndex] : 0;
    };
    const auto wordAt = [&](size_t inIndex) { return byteAt(2 * inIndex) << CHAR_BIT | byteAt(2 * inIndex + 1); };
    if (inToken > wordAt(kLastTokenWord))
        return inDefault;
    const size_t entry = wordAt(kFirstOffsetWord + inToken);
    return byteAt(entry) == 1 ? byteAt(entry + 1) : inDefault;
}

}

SInt16 CheckMarkOfScript(ScriptCode inScript)
{
    return GetIntlTokenChar(kTokenCheckMark, inScript, kBulletCharacter);
}

OSStatus AppendAccessibleMenu(MenuRef inMenu, KyMutableArrayRef ioChildren)
{
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(AsObjectRef(inMenu), 0));
    PX_REQUIRE(element != nullptr, "CantCreateAccessibleObject", memFullErr);
    KyArrayAppendValue(ioChildren, element);
    return noErr;
}

MenuShownByView::MenuShownByView(MenuRef inMenu, PxView& inView)
    : fMenu(Retained(inMenu))
{
    const SInt32 level = _GetWindowLevel(inView.GetWindowRef()) + 1;
    if (level > DwWindowLevelForKey(kDwPopUpMenuWindowLevelKey)) {
        fSavedLevel = _GetMenuWindowLevel(fMenu);
        _SetMenuWindowLevel(fMenu, level);
    }
    const auto parent = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(inView.GetEncodedRef(), 0));
    _PxObjectOverrideAccessibilityContainment(AsObjectRef(inMenu), parent, nullptr, nullptr);
    _SetNextMenuCommandTarget(fMenu, inView.GetEncodedRef());
}

MenuShownByView::~MenuShownByView()
{
    _SetNextMenuCommandTarget(fMenu, nullptr);
    _PxObjectOverrideAccessibilityContainment(AsObjectRef(fMenu.Get()), nullptr, nullptr, nullptr);
    if (fSavedLevel)
        _SetMenuWindowLevel(fMenu, *fSavedLevel);
}
