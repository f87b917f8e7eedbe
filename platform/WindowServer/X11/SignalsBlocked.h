// Threads of the host that take none of the process's signals.
#pragma once

#include <csignal>

namespace WindowServer::X11 {

/// Blocks every signal of the calling thread while it lasts: a thread started meanwhile inherits the mask, and so
/// leaves the process's signals to the threads that expect them.
class SignalsBlocked {
public:
    SignalsBlocked()
    {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &fSaved);
    }
    SignalsBlocked(const SignalsBlocked&) = delete;
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &fSaved, nullptr); }

private:
    sigset_t fSaved;
};

}
