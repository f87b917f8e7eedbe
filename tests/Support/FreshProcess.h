// Running a test in a new process of the test program, for behaviour that the library fixes once per process.
#pragma once

/// Hands the running test to a new process of this program, which runs it alone and fails it if it fails there, and
/// returns true: the caller returns at once. In that new process it returns false, and the test goes on.
///
///     if (RanInFreshProcess())
///         return;
bool RanInFreshProcess();
