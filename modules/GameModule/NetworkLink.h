#pragma once

#include "interfaces/NetworkLink.h"

// The network link of the stand-in: no game server is reachable, so it stays offline and
// sends nothing.
class CNetworkLink final : public INetworkLink, private INetConnection {
 public:
  int Send(const void* buffer, std::uint32_t length) override;
  INetConnection* GetConnection() override { return this; }
  int GetLinkState() override { return link_state::Offline; }

 private:
  int IsConnected() override { return 0; }
};
