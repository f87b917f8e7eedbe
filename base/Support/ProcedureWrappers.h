// The New and Dispose wrappers of an application's procedure types.
//
// A procedure needs no wrapping here: New gives the procedure back and Dispose does nothing. Each procedure type
// `Name` of the public headers has `Name##ProcPtr` and `Name##UPP`; its Invoke wrapper is written beside these, as it
// takes the procedure's own arguments.
#pragma once

/// Defines New##Name##UPP and Dispose##Name##UPP.
#define PX_PROCEDURE_WRAPPERS(Name)                                                                                    \
    Name##UPP New##Name##UPP(Name##ProcPtr inProc)                                                                     \
    {                                                                                                                  \
        return inProc;                                                                                                 \
    }                                                                                                                  \
    void Dispose##Name##UPP(Name##UPP) { }
