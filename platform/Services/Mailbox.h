// Messages between the processes of a session.
//
// A process that listens has a folder in the session folder. A sender leaves a file there and then rings a named
// pipe, so that it never waits for a busy process and no message is lost.
#pragma once

#include "Support/ByteStream.h"

#include <string>

enum class MailKind : UInt8 {
    Notification,
    PromiseRequest,
    ServiceRequest
};

using MailHandler = void (*)(ByteSpan inMessage);

/// A name that no other process has had.
std::string SessionProcessName();

/// Opens this process's mailbox, and has the main run loop give messages of a kind to the handler.
void ListenForMail(MailKind inKind, MailHandler inHandler);

/// Whether the process is alive and has a mailbox.
bool IsListening(const std::string& inProcess);

/// False when the process is not listening.
bool SendMail(const std::string& inProcess, MailKind inKind, ByteSpan inMessage);
void SendMailToOthers(MailKind inKind, ByteSpan inMessage);
