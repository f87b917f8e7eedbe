// Telling the windows and the application when another window, or none, has become application-modal.
#pragma once

/// To be called after every change of order, visibility, class or modality.
void CheckForModalityChange();
