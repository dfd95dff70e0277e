#pragma once

#include "platform/Api.h"

namespace plat {

// From now on the system's requests to end the process post the quit message to the main
// thread, so that the run ends the normal way (display mode restored, reports closed): on
// Linux SIGTERM, SIGINT and SIGHUP, on Windows the console's Ctrl+C, Ctrl+Break and close
// events, log-off and shut-down. A second request ends the process at once, as the system
// would have. Safe to repeat.
PLATFORM_API void PostQuitOnStopRequests();

}  // namespace plat
