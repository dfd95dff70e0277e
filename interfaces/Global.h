#pragma once

#include <cstdint>

class IChatClient;
class IClanClient;
class IColdTimeSys;
class IContainerMgr;
class IController;
class IEffectFactory;
class IFriendClient;
class IFriendClient2;
class IFriendClient3;
class IInteractClient;
class IKeywordFilter;
class ILoginInfo;
class IMedicineClient;
class INpcTradeClient;
class IOrbitAccountClient;
class IPKSystem;
class IResFileLoader;
class ISound;
class IStatusSys;
class ITeamClient;
class IWorkSkillSys;

// The global service object as the modules see it: how they find each other and the host.
// Every getter answers null for a module that is not created.
class IGlobal {
 public:
  virtual IColdTimeSys* GetColdTimeSys() = 0;
  virtual ISound* GetSound() = 0;
  virtual IChatClient* GetChatClient() = 0;
  virtual IController* GetController() = 0;
  virtual IFriendClient* GetFriendClient() = 0;
  virtual IInteractClient* GetInteractClient() = 0;
  virtual IContainerMgr* GetContainerMgr() = 0;
  virtual IPKSystem* GetPKSystem() = 0;
  virtual ITeamClient* GetTeamClient() = 0;
  virtual IStatusSys* GetStatusSys() = 0;
  virtual IEffectFactory* GetEffectFactory() = 0;
  virtual IMedicineClient* GetMedicineClient() = 0;
  virtual IWorkSkillSys* GetWorkSkillSys() = 0;
  virtual INpcTradeClient* GetNpcTradeClient() = 0;
  virtual IKeywordFilter* GetKeywordFilter() = 0;
  virtual IClanClient* GetClanClient() = 0;
  // While 0, frames are not copied to the window and the cursor is not drawn.
  virtual void SetScreenUpdate(int enabled) = 0;
  virtual ILoginInfo* GetLoginInfo() = 0;
  virtual IFriendClient2* GetFriendClient2() = 0;
  virtual IOrbitAccountClient* GetAccountClient() = 0;
  virtual IFriendClient3* GetFriendClient3() = 0;
  // Three values kept for the modules; the host does not interpret them.
  virtual int GetShared1() = 0;
  virtual int SetShared1(int value) = 0;
  virtual void SetShared2(int value) = 0;
  virtual int GetShared2() = 0;
  // 1: an 800x600 game area; anything else: 1024x768.
  virtual int GetClientType() = 0;
  virtual int GetShared3() = 0;
  virtual void SetShared3(int value) = 0;
  virtual IResFileLoader* GetResFileLoader() = 0;

 protected:
  ~IGlobal() = default;
};
