#pragma once

#include "interfaces/Actor.h"

// The player's actor. Only the game server puts the hero on a map, and the stand-in reaches
// none, so queries find nothing and the view stays where the map change put it.
class CHeroActor final : public IActor {
 public:
  IActorFocus* QueryScreenPoint(int kind, int property, MapPoint* point) override;
  const char* GetActorText() override { return "hero not on a map"; }
};
