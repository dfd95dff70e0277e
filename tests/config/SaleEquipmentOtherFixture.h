/*
 * Gives tests a stand-alone global service object and a helper that builds CSV text. A test
 * constructs the object with a client type and hands its address to the code under test, which can
 * then read that type back. Every service getter answers null and the setters do nothing, so the
 * object suits only code paths that need no real service.
 */
#pragma once

#include <string>
#include <vector>

#include "interfaces/Global.h"
#include "tests/config/ScriptTableFixture.h"

namespace velmora::test {

// A global service object that knows only its client type.
class ClientTypeGlobal final : public IGlobal {
 public:
  // The value is kept as given, without a range check.
  explicit ClientTypeGlobal(int clientType) : m_clientType(clientType) {}

  // Code run against this object must not dereference a service it gets from here.
  IColdTimeSys* GetColdTimeSys() override { return nullptr; }
  ISound* GetSound() override { return nullptr; }
  IChatClient* GetChatClient() override { return nullptr; }
  IController* GetController() override { return nullptr; }
  IFriendClient* GetFriendClient() override { return nullptr; }
  IInteractClient* GetInteractClient() override { return nullptr; }
  IContainerMgr* GetContainerMgr() override { return nullptr; }
  IPKSystem* GetPKSystem() override { return nullptr; }
  ITeamClient* GetTeamClient() override { return nullptr; }
  IStatusSys* GetStatusSys() override { return nullptr; }
  IEffectFactory* GetEffectFactory() override { return nullptr; }
  IMedicineClient* GetMedicineClient() override { return nullptr; }
  IWorkSkillSys* GetWorkSkillSys() override { return nullptr; }
  INpcTradeClient* GetNpcTradeClient() override { return nullptr; }
  IKeywordFilter* GetKeywordFilter() override { return nullptr; }
  IClanClient* GetClanClient() override { return nullptr; }
  void SetScreenUpdate(int) override {}
  ILoginInfo* GetLoginInfo() override { return nullptr; }
  IFriendClient2* GetFriendClient2() override { return nullptr; }
  IOrbitAccountClient* GetAccountClient() override { return nullptr; }
  IFriendClient3* GetFriendClient3() override { return nullptr; }
  // The shared values are not stored: the getters read 0 even after a set.
  int GetShared1() override { return 0; }
  int SetShared1(int) override { return 0; }
  void SetShared2(int) override {}
  int GetShared2() override { return 0; }
  // The one answer that depends on how the object was built.
  int GetClientType() override { return m_clientType; }
  int GetShared3() override { return 0; }
  void SetShared3(int) override {}
  IResFileLoader* GetResFileLoader() override { return nullptr; }

 private:
  // Fixed for the object's lifetime; a test for another client type needs another object.
  int m_clientType;
};

// The sale, equipment and other tables load through the script-table fixture.
using ScriptTablesTest = ScriptTableTest;

// A CSV line of cells.
std::string CsvLine(const std::vector<std::string>& cells);

}  // namespace velmora::test
