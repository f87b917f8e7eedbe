// The text views of a design file (static text, edit fields, combo boxes, search fields, text views), its image
// views (icons, pictures, image wells, image views) and its movie views.

#include "Dozazirudu/Media/MediaLibrary.h"
#include "FwTalvinRuntime/FwTalvinClasses.h"
#include "FwTalvinRuntime/FwTalvinContent.h"
#include "FwTalvinRuntime/FwTalvinControl.h"
#include "FwTalvinRuntime/FwTalvinDecoding.h"
#include "FwTalvinRuntime/FwTalvinMenu.h"

#include "Controls/Source/ViewClassSupport.h"
#include "ToolboxUtils/Drawing/IconReference.h"

#include <Platform/Files.h>
#include <Plexa/ComboBox.h>
#include <Plexa/IconView.h>
#include <Plexa/ImageView.h>
#include <Plexa/ImageWell.h>
#include <Plexa/Menus.h>
#include <Plexa/PictureView.h>
#include <Plexa/SearchField.h>
#include <Plexa/TextControls.h>
#include <Plexa/TextView.h>
#include <Plexa/Views.h>

namespace {

/// The frame options of a text view, by the file's keys.
struct TextViewOption {
    const char* key;
    OptionBits bit;
};

constexpr TextViewOption kTextViewOptions[] = {
    { "readOnly", 0x20 },
    { "noSelection", 0x80 },
    { "outputInUnicode", 0x200 },
    { "noDragProcs", 0x400 },
    { "wrap", 0x800 },
    { "noCaretWhenInactive", 0x1000 },
    { "noSelectionWhenInactive", 0x2000 },
    { "singleLine", 0x4000 },
    { "disableDragAndDrop", 0x8000 },
    { "monoStyle", 0x20000 },
    { "fontSubstitution", 0x400000 },
};

class FwTalvinStaticText : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "justification", fJustification);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlFontStyleRec style {};
        bool passStyle = false;
        if (fFontStyle != kNoFontStyle) {
            UseFont(style, fFontStyle);
            passStyle = true;
        }
        if (fJustification != 0) {
            style.just = fJustification;
            style.flags |= kControlUseJustMask;
            passStyle = true;
        }
        ControlRef control = nullptr;
        return MadeView(
            CreateStaticTextControl(inWindow, &getBounds(), getTitle(), passStyle ? &style : nullptr, &control),
            control);
    }

private:
    SInt16 fJustification = 0;
};

class FwTalvinEditText : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeBooleanInto(inDecoder, "isPassword", fIsPassword);
        DecodeBooleanInto(inDecoder, "useInlineInput", fUseInlineInput);
        DecodeBooleanInto(inDecoder, "isUnicode", fIsUnicode);
        DecodeBooleanInto(inDecoder, "isSingleLine", fIsSingleLine);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlFontStyleRec style {};
        UseFont(style, systemFont());
        ControlRef control = nullptr;
        if (!fIsUnicode)
            return MadeView(CreateEditTextControl(
                                inWindow, &getBounds(), getTitle(), fIsPassword, fUseInlineInput, &style, &control),
                control);
        if (CreateEditUnicodeTextControl(inWindow, &getBounds(), getTitle(), fIsPassword, &style, &control) != noErr)
            return nullptr;
        PX_VERIFY_AS(SetViewData(control, kControlEditTextSingleLineTag, fIsSingleLine),
            "::SetControlData(control, kControlEntireControl, kControlEditTextSingleLineTag, sizeof(Boolean), "
            "(char*)&fIsSingleLine) == 0 ");
        return control;
    }

private:
    Boolean fIsPassword = false;
    Boolean fUseInlineInput = false;
    Boolean fIsUnicode = false;
    Boolean fIsSingleLine = false;
};

class FwTalvinComboBox : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        fList = DecodeObject<FwArray>(inDecoder, KYSTR("list"));
        DecodeBooleanInto(inDecoder, "autoCompletion", fAutoCompletion);
        DecodeBooleanInto(inDecoder, "autoDisclosure", fAutoDisclosure);
        DecodeBooleanInto(inDecoder, "autoSort", fAutoSort);
        DecodeBooleanInto(inDecoder, "autoSizeList", fAutoSizeList);
    }

    void DropReferences() override
    {
        FwTalvinControl::DropReferences();
        fList = nullptr;
    }

    ControlRef newControlRef(WindowRef) override
    {
        ControlFontStyleRec style {};
        if (!isNormalSizeControl())
            UseFont(style, systemFont());
        OptionBits attributes = 0;
        SetBits(attributes, kPxComboBoxAutoCompletionAttribute, fAutoCompletion);
        SetBits(attributes, kPxComboBoxAutoDisclosureAttribute, fAutoDisclosure);
        SetBits(attributes, kPxComboBoxAutoSortAttribute, fAutoSort);
        SetBits(attributes, kPxComboBoxAutoSizeListAttribute, fAutoSizeList);
        const auto items = Items();
        ControlRef control = nullptr;
        PxComboBoxCreate(
            &fViewFrame, getTitle(), isNormalSizeControl() ? nullptr : &style, items, attributes, &control);
        return control;
    }

private:
    /// Null for no items. An item that is not a string, or holds none, is "".
    Ref<KyMutableArrayRef> Items() const
    {
        if (fList == nullptr || fList->objects.empty())
            return nullptr;
        auto items = MakeMutableArray();
        for (const Ref<FwObject>& item : fList->objects) {
            const auto* string = dynamic_cast<const FwString*>(item.Get());
            KyArrayAppendValue(
                items, string != nullptr && string->string != nullptr ? string->string.Get() : KYSTR(""));
        }
        return items;
    }

    Ref<FwArray> fList;
    bool fAutoCompletion = true;
    bool fAutoDisclosure = true;
    bool fAutoSort = false;
    bool fAutoSizeList = true;
};

class FwTalvinSearchField : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeBooleanInto(inDecoder, "hasCancelIcon", fHasCancelIcon);
        fDescriptiveText = DecodeString(inDecoder, KYSTR("descriptiveText"), fDescriptiveText);
        fMenu = DecodeObject<FwTalvinMenu>(inDecoder, KYSTR("menu"));
    }

    void DropReferences() override
    {
        FwTalvinControl::DropReferences();
        fMenu = nullptr;
    }

    ControlRef newControlRef(WindowRef) override
    {
        const OptionBits attributes = fHasCancelIcon ? OptionBits { kPxSearchFieldAttributesCancel } : 0;
        // The field keeps a reference of its own.
        const Ref<MenuRef> menu = fMenu != nullptr ? fMenu->instantiate() : nullptr;
        ControlRef control = nullptr;
        PxSearchFieldCreate(&fViewFrame, attributes, menu, fDescriptiveText, &control);
        return control;
    }

private:
    bool fHasCancelIcon = false;
    Ref<KyStringRef> fDescriptiveText;
    Ref<FwTalvinMenu> fMenu;
};

class FwTalvinTextView : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        for (const TextViewOption& option : kTextViewOptions) {
            if (FwXDecoderDecodeBoolean(inDecoder, MakeString(option.key), false))
                fFrameOptions |= option.bit;
        }
    }

    ControlRef newControlRef(WindowRef) override
    {
        ControlRef control = nullptr;
        PxTextViewCreate(&fViewFrame, 0, fFrameOptions, &control);
        return control;
    }

private:
    OptionBits fFrameOptions = 0;
};

class FwTalvinIcon : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeBooleanInto(inDecoder, "dontTrack", fDontTrack);
        DecodeIntInto(inDecoder, "contentResID", fContentResID);
        DecodeIntInto(inDecoder, "creator", fCreatorID);
        DecodeIntInto(inDecoder, "contentType", fContentType);
        DecodeIntInto(inDecoder, "transform", fTransform);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlButtonContentInfo content = ResourceContent(fContentType, fContentResID);
        if (fContentType == kControlContentIconRef) {
            // The object keeps one icon reference, however often it is built.
            fIconRef = nullptr;
            GetIconRef(
                kOnSystemDisk, static_cast<OSType>(fCreatorID), static_cast<OSType>(fContentResID), fIconRef.Out());
            content.u.iconRef = fIconRef;
        }
        ControlRef control = nullptr;
        if (CreateIconControl(inWindow, &getBounds(), &content, fDontTrack, &control) != noErr)
            return nullptr;
        const auto transform = static_cast<IconTransformType>(fTransform);
        PX_VERIFY_AS(SetViewData(control, kControlIconTransformTag, transform),
            "::SetControlData(control, kControlEntireControl, kControlIconTransformTag, sizeof(IconTransformType), "
            "&fTransform) == 0 ");
        return control;
    }

private:
    SInt32 fContentType = kControlContentCIconRes;
    SInt32 fContentResID = 1;
    SInt32 fCreatorID = 'kivs';
    SInt32 fTransform = 0;
    bool fDontTrack = true;
    Ref<IconRef> fIconRef;
};

class FwTalvinPicture : public FwTalvinControl {
public:
    /// The picture of a file that names none.
    static constexpr SInt32 kDefaultPicture = -1395;

    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeBooleanInto(inDecoder, "dontTrack", fDontTrack);
        DecodeIntInto(inDecoder, "contentResID", fContentResID);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        const ControlButtonContentInfo content = ResourceContent(kControlContentPictRes, fContentResID);
        ControlRef control = nullptr;
        return MadeView(CreatePictureControl(inWindow, &getBounds(), &content, fDontTrack, &control), control);
    }

private:
    SInt32 fContentResID = kDefaultPicture;
    bool fDontTrack = true;
};

class FwTalvinImageWell : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "contentResID", fContentResID);
        DecodeIntInto(inDecoder, "contentType", fContentType);
        DecodeIntInto(inDecoder, "contentTransform", fContentTransform);
        DecodeBooleanInto(inDecoder, "dropTarget", fDropTarget);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        const ControlButtonContentInfo contentInfo = ResourceContent(fContentType, fContentResID);
        ControlRef control = nullptr;
        if (PX_VERIFY_AS(CreateImageWellControl(inWindow, &getBounds(), &contentInfo, &control),
                "::CreateImageWellControl(window, &bounds, &contentInfo, &control) == 0 ")
            != noErr)
            return nullptr;
        PX_VERIFY_AS(SetViewData(control, kControlImageWellTransformTag, fContentTransform),
            "::SetControlData(control, kControlEntireControl, kControlImageWellTransformTag, "
            "sizeof(IconTransformType), &fContentTransform) == 0 ");
        PX_VERIFY_AS(SetViewData(control, kControlImageWellIsDragDestinationTag, fDropTarget),
            "::SetControlData(control, kControlEntireControl, kControlImageWellIsDragDestinationTag, "
            "sizeof(Boolean), &fDropTarget) == 0 ");
        return control;
    }

private:
    SInt32 fContentType = kControlContentCIconRes;
    SInt32 fContentResID = 1;
    IconTransformType fContentTransform = 0;
    Boolean fDropTarget = false;
};

class FwTalvinImageView : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeBooleanInto(inDecoder, "opaque", fOpaque);
        DecodeBooleanInto(inDecoder, "scaleToFit", fScaleToFit);
        DecodeFloatInto(inDecoder, "alpha", fAlpha);
    }

    /// What a new image view already has is not set again.
    ControlRef newControlRef(WindowRef) override
    {
        ControlRef control = nullptr;
        if (PxImageViewCreate(nullptr, &control) != noErr)
            return nullptr;
        PxViewSetFrame(control, &fViewFrame);
        if (!fOpaque)
            PxImageViewSetOpaque(control, false);
        if (fScaleToFit)
            PxImageViewSetScaleToFit(control, true);
        if (fAlpha < 1)
            PxImageViewSetAlpha(control, fAlpha);
        return control;
    }

private:
    float fAlpha = 1;
    bool fOpaque = true;
    bool fScaleToFit = false;
};

class FwTalvinPxMovieView : public FwTalvinControl {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinControl::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "attributes", fAttributes);
    }

    /// A media library without movie support reports both calls, and no view is made.
    ControlRef newControlRef(WindowRef) override
    {
        ControlRef control = nullptr;
        Media::EnterMovies();
        Media::PxMovieViewCreate(nullptr, fAttributes, &control);
        return control;
    }

private:
    OptionBits fAttributes = 7;
};

}

const FwMakeFunction makeFwTalvinStaticText = MakeFwObject<FwTalvinStaticText>;
const FwMakeFunction makeFwTalvinEditText = MakeFwObject<FwTalvinEditText>;
const FwMakeFunction makeFwTalvinComboBox = MakeFwObject<FwTalvinComboBox>;
const FwMakeFunction makeFwTalvinSearchField = MakeFwObject<FwTalvinSearchField>;
const FwMakeFunction makeFwTalvinTextView = MakeFwObject<FwTalvinTextView>;
const FwMakeFunction makeFwTalvinIcon = MakeFwObject<FwTalvinIcon>;
const FwMakeFunction makeFwTalvinPicture = MakeFwObject<FwTalvinPicture>;
const FwMakeFunction makeFwTalvinImageWell = MakeFwObject<FwTalvinImageWell>;
const FwMakeFunction makeFwTalvinImageView = MakeFwObject<FwTalvinImageView>;
const FwMakeFunction makeFwTalvinPxMovieView = MakeFwObject<FwTalvinPxMovieView>;
