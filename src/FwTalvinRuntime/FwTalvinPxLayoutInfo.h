// The layout rules of a view in a design file, with the objects of the views that they name.
#pragma once

#include "FwTalvinRuntime/FwObject.h"

#include <Plexa/ViewLayout.h>

#include <array>

class FwTalvinControl;

class FwTalvinPxLayoutInfo : public FwObject {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override;
    void DropReferences() override;

    /// The record, naming the views of this build; it is the object's own. A rule's view that does not exist yet
    /// is made now.
    const PxLayoutInfo* getLayoutInfo(WindowRef inWindow);
    /// Lets go of the views that the rules named in this build.
    void forgetViews();

private:
    /// Top, left, bottom and right binding, horizontal and vertical scale, horizontal and vertical position.
    std::array<PxViewRef*, 8> ViewFields();

    PxLayoutInfo fLayoutInfo {};
    std::array<Ref<FwTalvinControl>, 8> fRelatives; ///< In the order of ViewFields.
};
