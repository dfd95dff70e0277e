#pragma once

#include <cstdint>

#include "interfaces/TraceHelper.h"

// Colours of trace lines, passed to the trace object unchanged.
inline constexpr std::uint32_t kTraceColorOrdinary = 0xFF0000;
inline constexpr std::uint32_t kTraceColorError = 0x7B0092;

// The holder every trace line goes through. It only ever borrows its object (from the
// start-up holder or the thread route), so it releases nothing at exit.
extern constinit ITraceHelper g_TraceHelper;

// Formats one line (cut to 2047 characters) and writes it to the trace object of
// g_TraceHelper, or to the debugger output followed by "\r\n" while there is none.
// Takes no lock: the trace object accepts writes from any thread.
[[gnu::format(printf, 1, 2)]] void TraceLine(const char* format, ...);
[[gnu::format(printf, 2, 3)]] void TraceLineInColor(std::uint32_t color, const char* format, ...);
// The same for the thread route's warnings, handed to the trace object as a message.
[[gnu::format(printf, 1, 2)]] void TraceWarning(const char* format, ...);
