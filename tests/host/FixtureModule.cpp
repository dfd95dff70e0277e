// A stand-in for any module library, for the holders' failure paths. Copied under a module's
// file name; VELMORA_FIXTURE_MODE says what every creation export does: "refuse" (returns
// failure), "throw" (throws), anything else succeeds with a team-like object whose first
// operation is Release.
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "interfaces/ModuleExport.h"

namespace {

// These counters belong to one loaded copy of the library. Copies under different file names count
// separately, and unloading a copy loses its numbers.
int g_calls = 0;
int g_releases = 0;

class FixtureInterface {
 public:
  // Release has to stay the first virtual function: a host sees the object through some other
  // interface type and reaches this one by its place in the table. It only counts, as the object
  // is static and must not be deleted.
  virtual void Release() { ++g_releases; }
};

// Every export that hands out an object gives this same one, so pointers obtained through
// different exports of one copy are equal.
FixtureInterface g_interface;

// Counts the call and answers whether the export succeeds.
bool Outcome() {
  // Counting comes first, so refused and throwing calls count as well. The mode is read anew on
  // each call, which lets a host change it while the library stays loaded; the comparison is
  // exact, so "Refuse" would succeed.
  ++g_calls;
  const char* mode = std::getenv("VELMORA_FIXTURE_MODE");
  if (mode != nullptr && std::strcmp(mode, "throw") == 0) throw std::runtime_error("fixture");
  return mode == nullptr || std::strcmp(mode, "refuse") != 0;
}

// Stores the object where the host asked, on success.
int Store(void* field) {
  // On refusal, and when Outcome throws, the host's field keeps the value it had. The field itself
  // must point to a writable pointer.
  if (!Outcome()) return 0;
  *static_cast<void**>(field) = &g_interface;
  return 1;
}

void* Returned() { return Outcome() ? &g_interface : nullptr; }

}  // namespace

// The two counters are read without passing through Outcome, so reading them neither changes the
// count nor depends on the mode.
MODULE_EXPORT int FixtureCallCount() { return g_calls; }
MODULE_EXPORT int FixtureReleaseCount() { return g_releases; }

MODULE_EXPORT void* CreateCrashDump() { return Returned(); }
MODULE_EXPORT void* CreateAxis(int) { return Returned(); }
// The place of the output pointer differs from export to export: first here, second in
// CreateSkillManager, third in CreateClientThingFactory. A lookup by name checks no types, so each
// signature must agree with what the host calls.
MODULE_EXPORT int CreateScriptUpdateManager(void* field, void*, void*) { return Store(field); }
MODULE_EXPORT int CreateEventServer(void* holder, void*, void*, const char*, int) {
  return Store(holder);
}
MODULE_EXPORT int CreateSkillManager(int, void* holder, void*) { return Store(holder); }
MODULE_EXPORT int CreateItemClassFactory(int, void* field, void*) { return Store(field); }
MODULE_EXPORT int CreateClientThingFactory(int, void*, void* field) { return Store(field); }
MODULE_EXPORT int CreateColdTimeSysObject(void* holder, void*, void*, const char*, void*) {
  return Store(holder);
}
MODULE_EXPORT bool CreateSound(void*, void* field, int) { return Store(field) != 0; }
MODULE_EXPORT int CreatePKSystem(void* field, void*) { return Store(field); }
MODULE_EXPORT int CreateStatusSysObject(void* holder, void*, int) { return Store(holder); }
MODULE_EXPORT int CreateEffectFactory(void* holder, void*, int) { return Store(holder); }
MODULE_EXPORT int CreateMedicineClient(int, void*, void* field) { return Store(field); }
MODULE_EXPORT int CreateWorkSkillSystemObject(void* holder, void*, int) { return Store(holder); }
MODULE_EXPORT int CreateKeywordFilter(void* holder) { return Store(holder); }
MODULE_EXPORT int dllCreateController(void*, void* holder) { return Store(holder); }
// No object is handed over here; success or refusal shows in the return value alone.
MODULE_EXPORT int CreateGameModule(int, void*) { return Outcome() ? 1 : 0; }
MODULE_EXPORT int CreateChatClient(int, void*, void* field) { return Store(field); }
MODULE_EXPORT int CreateTeamClient(int, void*, void* field) { return Store(field); }
MODULE_EXPORT int CreateInteractClient(int, void*, void* field) { return Store(field); }
MODULE_EXPORT int CreateContainerMgr(void* holder, void*) { return Store(holder); }
MODULE_EXPORT int CreateNpcTradeClient(int, void*, void* field) { return Store(field); }
MODULE_EXPORT int getClanClientInstance(int, void*, void* field) { return Store(field); }
MODULE_EXPORT int CreateOrbitAccountClient(int, void* field) { return Store(field); }
MODULE_EXPORT int CreateICanvas(int, void* field, void*) { return Store(field); }
