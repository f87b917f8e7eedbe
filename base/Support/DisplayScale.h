// How many of the screen's pixels make one of its points, as the user has set it.
#pragma once

/// Read from the user's settings for the running application when first asked, and kept for the process; 1 where
/// nothing sets it or what does is no positive number.
float DisplayScaleFactor();
