// Ownership of what xcb hands out.
#pragma once

#include "Support/Ref.h"

#include <cstdlib>

namespace WindowServer::X11 {

/// A reply, an event or an error, which may be null.
template<typename T>
Owned<T*, std::free> Reply(T* inReply)
{
    return Owned<T*, std::free>(inReply);
}

}
