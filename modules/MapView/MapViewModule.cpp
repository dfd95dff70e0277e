// Stand-in for the map view module: "dllLoadMapView" reads the map and mai files into a grid
// and makes a view of it (formats with dllLoadMapViewFn), and tells the player in the chat's
// system channel which map they have entered.

#include <string>
#include <utility>
#include <type_traits>

#include "interfaces/ChatClient.h"
#include "interfaces/Global.h"
#include "interfaces/MapView.h"
#include "interfaces/ModuleExport.h"
#include "interfaces/Trace.h"
#include "modules/MapView/MapView.h"

namespace {

constexpr std::uint32_t kErrorColour = 0x7B0092;

}  // namespace

MODULE_EXPORT IMapView* dllLoadMapView(int version, IFile* mapFile, IFile* maiFile, IFile*,
                                       const char*, const char* mapName,
                                       const plat::Rect* viewRect, const plat::Rect*,
                                       const char*, int, int, IItemClassFactory*, ITrace* trace,
                                       IGlobal* global) {
  if (version != kMapViewVersion || viewRect == nullptr || viewRect->right <= viewRect->left ||
      viewRect->bottom <= viewRect->top) {
    return nullptr;
  }
  std::string error;
  auto grid = CMapGrid::Load(mapFile, maiFile, error);
  if (!grid) {
    if (trace != nullptr) {
      const std::string line = "dllLoadMapView : " + error;
      trace->WriteLine(line.c_str(), kErrorColour, 9, 0, 1, 1);
    }
    return nullptr;
  }
  const std::string name = mapName != nullptr ? mapName : "";
  if (IChatClient* const chat = global != nullptr ? global->GetChatClient() : nullptr) {
    chat->ShowSystemMessage(chat_channel::System, ("进入地图：" + name).c_str());
  }
  return new CMapView(std::move(*grid), name, *viewRect, global);
}
static_assert(std::is_same_v<decltype(&dllLoadMapView), dllLoadMapViewFn>);
