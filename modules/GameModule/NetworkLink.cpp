#include "modules/GameModule/NetworkLink.h"

int CNetworkLink::Send(const void*, std::uint32_t) {
  // Nothing goes out without a connection; the caller learns it from the result.
  return 0;
}
