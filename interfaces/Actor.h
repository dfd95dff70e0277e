#pragma once

#include "interfaces/MapView.h"

// What a screen-point query found; valid until the next query.
class IActorFocus {
 public:
  // Makes the found actor the one the view follows.
  virtual void Activate() = 0;

 protected:
  ~IActorFocus() = default;
};

// Query kinds and properties of QueryScreenPoint.
namespace actor_query {
inline constexpr int Hero = 2;        // the player's own actor
inline constexpr int Position = 6;    // its position in map pixels
}  // namespace actor_query

// The actors of the game module as the host reaches them: the player's actor above all.
class IActor {
 public:
  // Fills the point with the property of the actor the kind names; the found actor, or null
  // when there is none (the point is then left unchanged).
  virtual IActorFocus* QueryScreenPoint(int kind, int property, MapPoint* point) = 0;
  // A short identifying text of the player's actor for crash reports (never null).
  virtual const char* GetActorText() = 0;

 protected:
  ~IActor() = default;
};
