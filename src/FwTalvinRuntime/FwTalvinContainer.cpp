// The views of a design file that hold others, and the root of a window's tree.

#include "FwTalvinRuntime/FwTalvinClasses.h"
#include "FwTalvinRuntime/FwTalvinControl.h"

#include <Plexa/Controls.h>
#include <Plexa/Windows.h>

void FwTalvinContainer::initWithDecoder(FwXDecoderRef inDecoder)
{
    FwTalvinControl::initWithDecoder(inDecoder);
    fSubviews = DecodeObject<FwArray>(inDecoder, KYSTR("subviews"));
}

void FwTalvinContainer::DropReferences()
{
    FwTalvinControl::DropReferences();
    fSubviews = nullptr;
}

std::vector<FwTalvinControl*> FwTalvinContainer::Subviews() const
{
    std::vector<FwTalvinControl*> subviews;
    for (size_t i = 0; fSubviews != nullptr && i < fSubviews->objects.size(); ++i) {
        if (auto* subview = dynamic_cast<FwTalvinControl*>(fSubviews->objects[i].Get()))
            subviews.push_back(subview);
    }
    return subviews;
}

ControlRef FwTalvinContainer::createControlHierarchy(WindowRef inWindow, ControlRef inParent)
{
    const ControlRef view = FwTalvinControl::createControlHierarchy(inWindow, inParent);
    for (FwTalvinControl* subview : Subviews())
        Build(subview, inWindow, view);
    return view;
}

void FwTalvinContainer::blowAwayControlRef()
{
    FwTalvinControl::blowAwayControlRef();
    for (FwTalvinControl* subview : Subviews())
        Forget(subview);
}

ControlRef FwTalvinRootControl::newControlRef(WindowRef inWindow)
{
    WindowAttributes attributes = 0;
    GetWindowAttributes(inWindow, &attributes);
    ControlRef root = nullptr;
    if ((attributes & kWindowCompositingAttribute) != 0 || CreateRootControl(inWindow, &root) != noErr)
        GetRootControl(inWindow, &root);
    return root;
}

const FwMakeFunction makeFwTalvinRootControl = MakeFwObject<FwTalvinRootControl>;
