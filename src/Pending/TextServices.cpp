// The answers that hold while no text services document exists.

#include "TextServicesMgr/Sources/CurrentDocument.h"

Boolean IsCurrentTSMDocumentUnicode()
{
    return false;
}
