// A frame of the game application: its pass centres the map view on the player.
#include <gtest/gtest.h>

#include <vector>

#include "host/Global.h"
#include "interfaces/Actor.h"
#include "interfaces/MapView.h"
#include "interfaces/TimerAxis.h"
#include "shell/GameApp.h"
#include "tests/shell/ShellWindowTestSupport.h"

namespace {

// A clock that moves on with every look at it, so that each frame call finds a step passed.
class RunningTimerAxis final : public ITimerAxis {
 public:
  void FireTimers() override {}
  bool SetTimer(std::uint32_t, ITimerHandler*, std::uint32_t, const char*) override {
    return true;
  }
  void KillTimer(std::uint32_t, ITimerHandler*) override {}
  std::uint32_t GetTime() override { return m_now += 40; }
  void Release() override {}

 private:
  std::uint32_t m_now = 0;
};

// The player's actor: it fills in the point and, as told, finds a focus object or none.
class FakeActor final : public IActor, public IActorFocus {
 public:
  IActorFocus* QueryScreenPoint(int, int, MapPoint* point) override {
    *point = MapPoint{320, 240};
    return withFocus ? this : nullptr;
  }
  const char* GetActorText() override { return "hero"; }
  void Activate() override { ++activations; }

  bool withFocus = true;
  int activations = 0;
};

class CentringMapView final : public IMapView {
 public:
  plat::Rect GetViewRect() override { return {0, 0, 800, 600}; }
  void CenterOn(std::int32_t x, std::int32_t y) override { centres.push_back({x, y}); }
  void Draw(ICanvas*, ITTFont*) override {}
  void PointToCell(MapPoint, MapCell*) override {}
  int IsCellValid(const MapCell*) override { return 0; }
  void ChangeOptions(std::uint32_t, std::uint32_t, void*) override {}
  int QueryOption(std::uint32_t) override { return 0; }
  void Release() override {}
  void OnF9(int) override {}
  IUserInterfaceRoot* GetUserInterfaceRoot() override { return nullptr; }

  std::vector<MapPoint> centres;
};

TEST(FrameLoopTest, TheViewFollowsThePointTheActorGaveEvenWithoutAFocusObject) {
  RunningTimerAxis axis;
  FakeActor actor;
  CentringMapView view;
  shell_test::InstallTimerAxis(&axis);
  g.m_pActor = &actor;
  g.m_pMapView = &view;

  for (const bool withFocus : {true, false}) {
    SCOPED_TRACE(withFocus);
    actor.withFocus = withFocus;
    view.centres.clear();
    for (int call = 0; call < 10 && view.centres.empty(); ++call) g_GameApp.RunFrame();
    ASSERT_FALSE(view.centres.empty());
    EXPECT_EQ(view.centres.back().x, 320);
    EXPECT_EQ(view.centres.back().y, 240);
  }
  EXPECT_GE(actor.activations, 1);

  g.m_pActor = nullptr;
  g.m_pMapView = nullptr;
  shell_test::InstallTimerAxis(nullptr);
}

}  // namespace
