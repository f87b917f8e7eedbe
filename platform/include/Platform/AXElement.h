// The reference by which the accessibility client library names an element. It is a Kybase object.
#pragma once

typedef const struct __AXUIElement* AXUIElementRef;
