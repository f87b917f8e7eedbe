// The page-setup dialog of the printing library.
#pragma once

#include "Dozazirudu/Document/PrintingCalls.h"

#include <Plexa/Controls.h>

/// The dialog's pop-up buttons: the paper (US Letter, US Legal, A4, A5) and its orientation (portrait, landscape).
constexpr ControlID kPaperPopupID { 'pset', 1 };
constexpr ControlID kOrientationPopupID { 'pset', 2 };

/// Shows the dialog, with the paper of the rectangle chosen, and waits for the user's answer: accepted when they
/// accept, and then the rectangle is the paper chosen, upright or on its side, in points from (0, 0). A dialog that
/// cannot be made whole is not shown, and leaves nothing behind: the failure, such as `memFullErr`, is the result.
OSStatus AskForPaper(PMRect& ioPaper, bool* outAccepted);
