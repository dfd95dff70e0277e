#pragma once

// Start-up stages for measuring: while VELMORA_STARTUP_STAGES names a file, each stage
// reached appends "<stage> <seconds since the epoch>\n" to it (microsecond precision, the
// wall clock, so that a caller can compare it with the time it started the process).
// Without the variable a mark does nothing. Called on the main thread during start-up.
void MarkStartupStage(const char* stage);
