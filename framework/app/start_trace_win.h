#pragma once
// A trace of the start-up for whoever measures it: when the environment
// variable BW_START_TRACE names a file, each phase of the start is stamped
// with its milliseconds and the windows created and paints made meanwhile,
// and the lines are written to that file once the start has settled. Without
// the variable every call returns at once. BW_START_TRACE_ATOMS also names
// each mark in the Wine server's request log (and counts no windows).

#include <windows.h>

// Starts the trace on the user interface thread (a hook counts the windows
// that thread makes); the first phase runs from the process start.
void StartTraceBegin();
// The message loop's every message (paints are counted).
void StartTraceMessage(const MSG& message);
// Ends the phase that ran since the previous mark under this name.
void StartTraceMark(const char* phase);
// Writes the file and removes the hook; later marks are ignored. The file is
// replaced only by a whole new trace: a write that fails (a full disk)
// leaves the previous one as it was.
void StartTraceFinish();
