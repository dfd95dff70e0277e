#pragma once

#include <cstdint>
#include <optional>

#include "holders/ModuleHolders.h"
#include "interfaces/TimerAxis.h"
#include "platform/Window.h"

class IResFileLoader;
struct MapCell;

// What the map loader waits with and where it finds the resource file loader. The default
// is the tick count, a real sleep and g's loader; tests put their own in its place.
class CMapLoaderEnvironment {
 public:
  virtual ~CMapLoaderEnvironment() = default;
  virtual std::uint32_t TickCount();
  virtual void Sleep(std::uint32_t milliseconds);
  virtual IResFileLoader* GetResFileLoader();
};

// Loads the maps the server orders: finds the map's record, opens its files through
// FileSystem.dll (waiting for missing ones in the micro client), creates the map view of
// MapView.dll, and holds the map view and the input controller. It also prepares a map's
// files when the server announces a change, and leaves the game when a micro client cannot
// get them.
class CMapLoader : private ITimerHandler {
 public:
  CMapLoader() = default;
  CMapLoader(const CMapLoader&) = delete;
  CMapLoader& operator=(const CMapLoader&) = delete;

  // Drops the old map's things and view and loads the map around the point; 0 after the
  // failure box and UnloadMap.
  int ChangeMap(std::int32_t mapId, std::int32_t x, std::int32_t y);
  // 1 when the map view of the map around the point is g's map view.
  int LoadMap(std::int32_t mapId, std::int32_t x, std::int32_t y);
  // The end of the game: the world's things, the input controller, the map view and the item
  // factory go. After LeaveGame only marks the things as not owned, once.
  void UnloadMap();
  // A micro client that cannot get its map files: tells the team and the server, waits 10 s
  // and quits the game.
  void LeaveGame();
  // The server announced a change to the map: fetches its missing files in the micro client
  // and has the resource file loader answer the server once they are there. Files still
  // missing 30 s after the announcement end the game as LeaveGame does. 1 unless there is no
  // loader, no login object or no map file system.
  int PrepareMapFiles(std::int32_t a, std::int32_t mapId, std::int32_t c, std::int32_t d);
  // Whether the mouse is over a cell of the map that the map view accepts; the cell is
  // written to the output. False without a map view or while the game window is not active.
  bool IsCursorOnMap(MapCell* cell);

  // Tells the input controller whether window messages are pumped (1) or a frame runs (0).
  // With 0 it delivers the server's messages, whose receivers may unload it meanwhile: it and
  // its library then go once it has returned. Without a controller (after a failed map
  // change) the network link's messages are dropped instead.
  void SetPumpingMessages(int pumping);

  // The view rectangle of the game area centred on the map point, moved right and down to
  // start at 0 at least; none when it would reach beyond the 32-bit range.
  static std::optional<plat::Rect> ViewRectAround(std::int32_t x, std::int32_t y);

  std::int32_t GetMapID() const { return m_nMapID; }
  IController* GetController() const { return m_ControllerHelper.Get(); }
  // Game initialisation creates the input controller through it.
  CControllerHolder& GetControllerHolder() { return m_ControllerHelper; }
  // Null puts the default back.
  void SetEnvironment(CMapLoaderEnvironment* environment);

 private:
  CMapLoaderEnvironment& Environment() const;
  // The wait for an announced change's map files, on g's timer axis.
  void StartMapFilesDeadline();
  void StopMapFilesDeadline();
  // The wait is over: leaves the game unless the files have arrived.
  void OnTimer(std::uint32_t id) override;
  // Releases the map view and clears what g keeps of it.
  void ReleaseMapView();
  // Waits until the file can be read, asking for its download meanwhile. False when the
  // limit since start passed first: the game has then been left.
  bool WaitForFile(IFile* file, std::uint32_t start, IResFileLoader* loader);

  CMapViewHolder m_MapViewHelper;
  CControllerHolder m_ControllerHelper;
  std::int32_t m_nMapID = 0;
  std::uint8_t m_bLeaving = 0;
  CMapLoaderEnvironment* m_pEnvironment = nullptr;
};

// The one map loader of the process, built on first use.
CMapLoader& TheMapLoader();
extern CMapLoader& g_MapLoader;
