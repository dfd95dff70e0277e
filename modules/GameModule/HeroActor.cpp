/*
 * Answers each screen point query with null, leaving the point unwritten.
 */
#include "modules/GameModule/HeroActor.h"

IActorFocus* CHeroActor::QueryScreenPoint(int, int, MapPoint*) {
  return nullptr;
}
