#pragma once

namespace plat {
struct CrashContext;
}

// Writes a minidump of the faulting thread for a named event into "log" under the current
// directory, as "<name>_<milliseconds since system start>.dmp" ("Unknown" when the name is
// null), and leaves the process running. Returns 1 so that the fault's handler carries on,
// also when there is no fault information or the file cannot be created.
int WriteMiniDump(const plat::CrashContext* exceptionInformation, const char* name);

// Forces a dump of the calling thread as it stands at this call, named after the event;
// execution goes on after it.
void WriteDumpNamed(const char* name);
