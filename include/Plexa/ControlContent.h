// The picture that a button or an image view shows, and the data tags that several such views share.
#pragma once

#include <Platform/Icons.h>
#include <Platform/SketchaPictures.h>
#include <Plexa/ControlTypes.h>

PX_BEGIN_C

typedef SInt16 ControlContentType;
enum PX_TYPED(ControlContentType) {
    kControlNoContent = 0,
    kControlContentIconSuiteRes = 1,
    kControlContentCIconRes = 2,
    kControlContentPictRes = 3,
    kControlContentICONRes = 4,
    kControlContentAlertIconRes = 5,
    kControlContentIsReference = 0x80, ///< Set in the types whose content is not a resource id.
    kControlContentIconSuiteHandle = 129,
    kControlContentCIconHandle = 130,
    kControlContentPictHandle = 131,
    kControlContentIconRef = 132,
    kControlContentICON = 133,
    kControlContentDwImageRef = 134,
};

/// A view retains an icon reference or an image. A handle stays the caller's, and has to outlast the view.
typedef struct ControlButtonContentInfo {
    ControlContentType contentType;
    union {
        SInt16 resID;
        CIconHandle cIconHandle;
        Handle iconSuite;
        IconRef iconRef;
        PicHandle picture;
        Handle ICONHandle;
        DwImageRef imageRef;
    } u;
} ControlButtonContentInfo;

/// The names under which an icon reference is archived.
typedef struct ControlIconTypeAndCreator {
    OSType type;
    OSType creator;
} ControlIconTypeAndCreator;

enum PX_TYPED(OSType) {
    kControlContentTag = 'cont',            ///< ControlButtonContentInfo; what is read is borrowed.
    kControlIconTypeAndCreatorTag = 'itac', ///< ControlIconTypeAndCreator; write only.
};

PX_END_C
