#pragma once

#include <cstdint>

class IGlobal;

// The 16-byte identifier of an actor, by which its containers are found.
struct ActorId {
  std::uint8_t bytes[16];
};
static_assert(sizeof(ActorId) == 16);

// An actor of the game modules whose equipped goods the configuration manager sums up
// (CalcEquipProps).
class IGameActor {
 public:
  virtual ActorId GetActorId() = 0;

 protected:
  ~IGameActor() = default;
};

// One property of a goods object: a code that the effect factory decodes into a property
// index and a value.
class IGoodsProperty {
 public:
  virtual int GetCode() = 0;

 protected:
  ~IGoodsProperty() = default;
};

// A goods object: one piece of goods with its own enhancement level and properties.
class IGoods {
 public:
  virtual int GetGoodsID() = 0;
  // 0 to 9.
  virtual int GetEnhanceLevel() = 0;
  // Property positions 0 to 9; null where the position holds no property.
  virtual IGoodsProperty* GetProperty(int index) = 0;
  virtual int GetExtraPropertyCode() = 0;

 protected:
  ~IGoods() = default;
};

// What lies in a container position.
class IContainerItem {
 public:
  // The handle of the goods object, resolved through FindGoods.
  virtual std::uint64_t GetGoodsHandle() = 0;

 protected:
  ~IContainerItem() = default;
};

inline constexpr int kContainerPositions = 64;

// One container of one actor (its equipment, its bag, ...), positions 0 to 63.
class IContainer {
 public:
  // Null for an empty position or one outside the container.
  virtual IContainerItem* GetItemAt(int position) = 0;

  // Puts the goods object of the handle into the position, or empties it with handle 0;
  // non-zero when the position exists.
  virtual int SetItemAt(int position, std::uint64_t goodsHandle) = 0;

 protected:
  ~IContainer() = default;
};

// Container kinds the host asks for.
namespace container_kind {
inline constexpr int Equipment = 28;  // what an actor wears, positions 5 to 12 the equipment
}  // namespace container_kind

// The containers of one kind, one per actor.
class IContainerHolder {
 public:
  // Null when the actor has no container of this kind.
  virtual IContainer* FindContainer(ActorId owner) = 0;

  // The actor's container, made empty when it has none yet.
  virtual IContainer* CreateContainer(ActorId owner) = 0;

 protected:
  ~IContainerHolder() = default;
};

// The container manager of ContainerClient.dll (bags, storage, equipment and the like). It
// also keeps the goods objects that container items refer to.
class IContainerMgr {
 public:
  virtual void Release() = 0;
  // The holder of the containers of a kind; null for a kind below 1.
  virtual IContainerHolder* GetContainerHolder(int kind) = 0;
  // The goods object of a handle; null when there is none.
  virtual IGoods* FindGoods(std::uint64_t goodsHandle) = 0;

  // Makes (or replaces) the goods object of a handle: its goods id, enhancement level, the
  // codes of property positions 0 to 9 (0: no property; null: none at all) and the extra
  // property code. Zero for handle 0, which never names goods.
  virtual int AddGoods(std::uint64_t goodsHandle, int goodsId, int enhanceLevel,
                       const int* propertyCodes, int extraPropertyCode) = 0;

 protected:
  ~IContainerMgr() = default;
};

// "CreateContainerMgr": where to store the manager, g. Non-zero on success.
using CreateContainerMgrFn = int (*)(IContainerMgr** manager, IGlobal* global);
