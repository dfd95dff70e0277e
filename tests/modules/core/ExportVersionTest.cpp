// Every creation export of the core stand-ins: the right version (or reserved value) creates
// and stores the object, a wrong one fails and stores nothing, and so does a null place to
// store it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "interfaces/ColdTime.h"
#include "interfaces/EffectClient.h"
#include "interfaces/EventServer.h"
#include "interfaces/ItemFactory.h"
#include "interfaces/KeywordFilter.h"
#include "interfaces/MedicineClient.h"
#include "interfaces/PKClient.h"
#include "interfaces/ResourceManager.h"
#include "interfaces/SkillClient.h"
#include "interfaces/Sound.h"
#include "interfaces/StatusClient.h"
#include "interfaces/ThingFactory.h"
#include "interfaces/TimerAxis.h"
#include "interfaces/TimerAxisAux.h"
#include "interfaces/WorkSkillClient.h"
#include "tests/support/ModuleLibrary.h"

namespace velmora::test {
namespace {

// How a call went: whether it reported success and whether it handed out an object.
struct Outcome {
  // What the export reported, kept apart from stored so that a call that fails but still hands out
  // an object is noticed.
  bool succeeded;
  bool stored;
};

// Calls an export that stores its object through a pointer, starting from a marker value so
// that "stored nothing" can be told from "stored null"; releases what it stored.
template <typename Interface, typename Call>
Outcome CallStoring(bool withPlace, Call call) {
  // Its address serves only as a value that no created object can have. It is never used as an
  // Interface, since Release is reached only once the pointer has changed.
  static char marker;
  Interface* const untouched = reinterpret_cast<Interface*>(&marker);
  Interface* object = untouched;
  // Without a place the export gets null and object keeps the marker, so the outcome says nothing
  // was stored.
  const bool succeeded = call(withPlace ? &object : nullptr);
  const bool stored = object != untouched;
  // Depends on what was stored and not on the reported success, so an object left behind by a
  // failing call is released as well.
  if (stored && object != nullptr) object->Release();
  // Null written over the marker counts as no object.
  return {succeeded, stored && object != nullptr};
}

using Creator = std::function<Outcome(const ModuleLibrary&, int value, bool withPlace)>;

// The exports differ in their parameters and in the position of the number, so each case brings a
// closure that makes the call and reduces it to an Outcome.
struct ExportCase {
  const char* library;
  const char* exportName;
  int goodValue;                   // the version or reserved value the host passes
  std::vector<int> wrongValues;    // empty: the export takes no number
  Creator create;
  bool storesThroughPlace = true;  // false: the export returns its object
};

// Lets GoogleTest name the case by its export in messages.
std::ostream& operator<<(std::ostream& out, const ExportCase& c) { return out << c.exportName; }

// Built on the first call and kept for the rest of the run, so it does not depend on the order in
// which globals are initialised.
const std::vector<ExportCase>& Cases() {
  static const std::vector<ExportCase> cases = {
      {"Axis.dll", "CreateAxis", 1, {0, 2},
       [](const ModuleLibrary& m, int v, bool) {
         // CreateAxis returns its object, so the pointer is the only sign of success and fills
         // both fields of the Outcome. The false that ends this case keeps the test from trying a
         // null place, which this export has no parameter for.
         ITimerAxis* axis = m.Export<CreateAxisFn>("CreateAxis")(v);
         if (axis != nullptr) axis->Release();
         return Outcome{axis != nullptr, axis != nullptr};
       },
       false},
      {"Axis.dll", "CreateAxisAux", 1, {0, 2},
       [](const ModuleLibrary& m, int v, bool) {
         // The library owns the object: nothing to release.
         const bool made = m.Export<CreateAxisAuxFn>("CreateAxisAux")(v) != nullptr;
         return Outcome{made, made};
       },
       false},
      {"ResourceManager.dll", "CreateResMgr", 5, {4, 6},
       [](const ModuleLibrary& m, int v, bool place) {
         // The version comes first and the place last; comparing the result with 0 turns it into
         // the bool that CallStoring expects.
         return CallStoring<IResMgr>(place, [&](IResMgr** out) {
           return m.Export<CreateResMgrFn>("CreateResMgr")(v, nullptr, out) != 0;
         });
       }},
      {"Event.dll", "CreateEventServer", 1, {0, 2},
       [](const ModuleLibrary& m, int v, bool place) {
         // The other way round from CreateResMgr: the place comes first and the version last.
         return CallStoring<IEventServer>(place, [&](IEventServer** out) {
           return m.Export<CreateEventServerFn>("CreateEventServer")(out, nullptr, nullptr,
                                                                     "Event.res", v) != 0;
         });
       }},
      {"SkillClient.dll", "CreateSkillManager", 1, {0, 2},
       [](const ModuleLibrary& m, int v, bool place) {
         return CallStoring<ISkillManager>(place, [&](ISkillManager** out) {
           return m.Export<CreateSkillManagerFn>("CreateSkillManager")(v, out, nullptr) != 0;
         });
       }},
      {"BasicSys.dll", "CreateItemClassFactory", 3, {2, 4},
       [](const ModuleLibrary& m, int v, bool place) {
         return CallStoring<IItemClassFactory>(place, [&](IItemClassFactory** out) {
           return m.Export<CreateItemClassFactoryFn>("CreateItemClassFactory")(v, out, nullptr) != 0;
         });
       }},
      {"ThingClient.dll", "CreateClientThingFactory", 2, {1, 3},
       [](const ModuleLibrary& m, int v, bool place) {
         return CallStoring<IThingFactory>(place, [&](IThingFactory** out) {
           return m.Export<CreateClientThingFactoryFn>("CreateClientThingFactory")(v, nullptr,
                                                                                  out) != 0;
         });
       }},
      {"ColdTime.dll", "CreateColdTimeSysObject", 0, {},
       [](const ModuleLibrary& m, int, bool place) {
         // This export takes no number, so the closure ignores it and the empty list of wrong
         // values leaves only the good call and the null place to check.
         return CallStoring<IColdTimeSys>(place, [&](IColdTimeSys** out) {
           return m.Export<CreateColdTimeSysObjectFn>("CreateColdTimeSysObject")(
                      out, nullptr, nullptr, "data\\scp\\ColdTime.res", nullptr) != 0;
         });
       }},
      {"MMSystem.dll", "CreateSound", 16, {0, 15, 17},
       [](const ModuleLibrary& m, int v, bool place) {
         // CreateSound already returns a bool, so there is no comparison with 0. Besides the
         // neighbours 15 and 17, the wrong values include 0.
         return CallStoring<ISound>(place, [&](ISound** out) {
           return m.Export<CreateSoundFn>("CreateSound")(nullptr, out, v);
         });
       }},
      {"PKClient.dll", "CreatePKSystem", 0, {},
       [](const ModuleLibrary& m, int, bool place) {
         // Takes no number either, so only a missing place can make it fail here.
         return CallStoring<IPKSystem>(place, [&](IPKSystem** out) {
           return m.Export<CreatePKSystemFn>("CreatePKSystem")(out, nullptr) != 0;
         });
       }},
      {"StatusClient.dll", "CreateStatusSysObject", 0, {1, -1},
       [](const ModuleLibrary& m, int v, bool place) {
         // The number is a reserved value that must be 0, so the wrong values lie on both sides of
         // it, 1 and -1.
         return CallStoring<IStatusSys>(place, [&](IStatusSys** out) {
           return m.Export<CreateStatusSysObjectFn>("CreateStatusSysObject")(out, nullptr, v) != 0;
         });
       }},
      {"EffectClient.dll", "CreateEffectFactory", 0, {1, -1},
       [](const ModuleLibrary& m, int v, bool place) {
         return CallStoring<IEffectFactory>(place, [&](IEffectFactory** out) {
           return m.Export<CreateEffectFactoryFn>("CreateEffectFactory")(out, nullptr, v) != 0;
         });
       }},
      {"MedicineClient.dll", "CreateMedicineClient", 2, {1, 3},
       [](const ModuleLibrary& m, int v, bool place) {
         return CallStoring<IMedicineClient>(place, [&](IMedicineClient** out) {
           return m.Export<CreateMedicineClientFn>("CreateMedicineClient")(v, nullptr, out) != 0;
         });
       }},
      {"WorkSkillClient.dll", "CreateWorkSkillSystemObject", 0, {1, -1},
       [](const ModuleLibrary& m, int v, bool place) {
         return CallStoring<IWorkSkillSys>(place, [&](IWorkSkillSys** out) {
           return m.Export<CreateWorkSkillSystemObjectFn>("CreateWorkSkillSystemObject")(
                      out, nullptr, v) != 0;
         });
       }},
      {"KeywordFilter.dll", "CreateKeywordFilter", 0, {},
       [](const ModuleLibrary& m, int, bool place) {
         return CallStoring<IKeywordFilter>(place, [&](IKeywordFilter** out) {
           return m.Export<CreateKeywordFilterFn>("CreateKeywordFilter")(out) != 0;
         });
       }},
  };
  return cases;
}

class ExportVersionTest : public ::testing::TestWithParam<ExportCase> {};

// The good call runs first and proves that the export works at all; otherwise a library that
// refuses everything would pass the checks on wrong values.
TEST_P(ExportVersionTest, CreatesWithTheHostsValueAndAPlaceToStoreOnly) {
  const ExportCase& c = GetParam();
  // Stays loaded for the whole test, while the objects are released inside create, so none that
  // the caller owns outlives its library.
  const ModuleLibrary module(c.library);
  ASSERT_TRUE(module.IsLoaded()) << c.library;
  const Outcome good = c.create(module, c.goodValue, true);
  EXPECT_TRUE(good.succeeded);
  EXPECT_TRUE(good.stored);
  // The place is valid here, so a refusal can only come from the number.
  for (const int wrong : c.wrongValues) {
    const Outcome outcome = c.create(module, wrong, true);
    EXPECT_FALSE(outcome.succeeded) << "value " << wrong;
    EXPECT_FALSE(outcome.stored) << "value " << wrong;
  }
  // Uses the good value, so the null place is the only reason to fail. Exports that return their
  // object ignore withPlace and would succeed, which is why they are left out.
  if (c.storesThroughPlace) {
    EXPECT_FALSE(c.create(module, c.goodValue, false).succeeded) << "no place to store";
  }
}

// The export names become test names, so a second case for the same export would need a name of
// its own.
INSTANTIATE_TEST_SUITE_P(CoreExports, ExportVersionTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.exportName); });

}  // namespace
}  // namespace velmora::test
