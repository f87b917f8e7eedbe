// Running a test in a new process of the test program, for behaviour that the library fixes once per process, or
// that only another user meets.
#pragma once

/// The user whom the new process runs as: the same, or nobody, whom a process of the superuser may become.
enum class ProcessUser {
    kSame,
    kNobody
};

/// Hands the running test to a new process of this program, which runs it alone and fails it if it fails there, and
/// returns true: the caller returns at once. In that new process it returns false, and the test goes on.
///
///     if (RanInFreshProcess())
///         return;
bool RanInFreshProcess(ProcessUser inUser = ProcessUser::kSame);

/// Whether this is the process that runs the test as nobody.
bool RunsAsNobody();
