// A second process of the same session, which takes turns with the test.
#pragma once

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

/// Make it before the test uses any service, so that the two processes share nothing but the session folder.
/// An expectation that fails in the peer fails the test.
class Peer {
public:
    template<typename Script>
    explicit Peer(Script inScript)
    {
        int ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        fflush(nullptr);
        fProcess = fork();
        fLine = ends[fProcess == 0];
        close(ends[fProcess != 0]);
        if (fProcess != 0)
            return;
        AwaitTurn();
        inScript(*this);
        fflush(nullptr);
        _exit(testing::Test::HasFailure());
    }

    ~Peer()
    {
        close(fLine);
        int status = -1;
        waitpid(fProcess, &status, 0);
        EXPECT_EQ(status, 0) << "the peer failed";
    }

    /// Lets the other side go on.
    void Release() const { send(fLine, "!", 1, MSG_NOSIGNAL); }

    /// Lets the other side run until it passes the turn back or ends.
    void PassTurn() const
    {
        Release();
        AwaitTurn();
    }

private:
    bool AwaitTurn() const
    {
        char token;
        return read(fLine, &token, 1) == 1;
    }

    pid_t fProcess;
    int fLine;
};
