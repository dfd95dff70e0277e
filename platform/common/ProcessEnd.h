#pragma once

namespace plat::detail {

// True while the process is ending and its libraries' static objects are being destroyed
// after every other thread has been ended (Windows' process exit). False on Linux, whose
// threads keep running until the end.
bool ProcessIsEnding();

}  // namespace plat::detail
