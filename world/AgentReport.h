#pragma once

// Raises an alarm at the monitoring agent: starts "C:\\win-agent\\agentRepStr.exe" with the
// code and the formatted message (after the executable's name in square brackets) and waits
// up to a second for it. Without the agent nothing happens.
[[gnu::format(printf, 2, 3)]] void ReportToAgent(int code, const char* format, ...);
