// Stand-in for the container manager: the containers of each kind, one per actor, and the
// goods objects their items refer to. Containers and goods are made by the operations that
// follow the host's (CreateContainer, SetItemAt, AddGoods); the manager owns them all.

#include "interfaces/ContainerClient.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <type_traits>

#include "interfaces/ModuleExport.h"

namespace {

class CGoodsProperty final : public IGoodsProperty {
 public:
  int GetCode() override { return m_code; }

  int m_code = 0;
};

class CGoods final : public IGoods {
 public:
  CGoods(int goodsId, int enhanceLevel, const int* propertyCodes, int extraPropertyCode)
      : m_goodsId(goodsId), m_enhanceLevel(enhanceLevel), m_extraCode(extraPropertyCode) {
    // Null codes leave all ten properties at code 0, so GetProperty returns null for every index.
    // A non-null array must hold at least ten ints, because the loop reads that many whatever the
    // goods use.
    if (propertyCodes == nullptr) return;
    for (std::size_t i = 0; i < m_properties.size(); ++i) m_properties[i].m_code = propertyCodes[i];
  }

  int GetGoodsID() override { return m_goodsId; }
  int GetEnhanceLevel() override { return m_enhanceLevel; }
  IGoodsProperty* GetProperty(int index) override {
    if (index < 0 || index >= static_cast<int>(m_properties.size())) return nullptr;
    CGoodsProperty& property = m_properties[static_cast<std::size_t>(index)];
    // Code 0 marks an unused slot. With codes 5, 0, ... index 0 gives a property, while index 1
    // gives null just as -1 and 10 do.
    return property.m_code != 0 ? &property : nullptr;
  }
  int GetExtraPropertyCode() override { return m_extraCode; }

 private:
  const int m_goodsId;
  const int m_enhanceLevel;
  std::array<CGoodsProperty, 10> m_properties;
  const int m_extraCode;
};

class CContainerItem final : public IContainerItem {
 public:
  std::uint64_t GetGoodsHandle() override { return m_handle; }

  std::uint64_t m_handle = 0;  // 0: the position is empty
};

class CContainer final : public IContainer {
 public:
  IContainerItem* GetItemAt(int position) override {
    if (!Exists(position)) return nullptr;
    // The returned item lies inside the container's own array, so it lasts as long as the
    // container, and a later SetItemAt on that position changes the handle it reports.
    CContainerItem& item = m_items[static_cast<std::size_t>(position)];
    return item.m_handle != 0 ? &item : nullptr;
  }

  int SetItemAt(int position, std::uint64_t goodsHandle) override {
    if (!Exists(position)) return 0;
    // Handle 0 empties the position. Other handles are stored without a look at the manager's
    // goods, so FindGoods may still return null for one.
    m_items[static_cast<std::size_t>(position)].m_handle = goodsHandle;
    return 1;
  }

 private:
  static bool Exists(int position) { return position >= 0 && position < kContainerPositions; }

  std::array<CContainerItem, kContainerPositions> m_items;
};

struct ActorIdLess {
  // Two ids are the same owner only when all their bytes agree. The byte order has no meaning
  // beyond giving the map a consistent sorting.
  bool operator()(const ActorId& a, const ActorId& b) const {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) < 0;
  }
};

class CContainerHolder final : public IContainerHolder {
 public:
  IContainer* FindContainer(ActorId owner) override {
    const auto found = m_containers.find(owner);
    return found != m_containers.end() ? found->second.get() : nullptr;
  }

  IContainer* CreateContainer(ActorId owner) override {
    // The index operator adds a null entry for a new owner, which the next line fills. A repeated
    // call returns the existing container with its items intact.
    auto& container = m_containers[owner];
    if (!container) container = std::make_unique<CContainer>();
    return container.get();
  }

 private:
  std::map<ActorId, std::unique_ptr<CContainer>, ActorIdLess> m_containers;
};

class CContainerMgr final : public IContainerMgr {
 public:
  void Release() override { delete this; }

  IContainerHolder* GetContainerHolder(int kind) override {
    // Kinds start at 1. A valid kind gets its holder on first request, so null here means a bad
    // kind, not an empty one.
    if (kind < 1) return nullptr;
    auto& holder = m_holders[kind];
    if (!holder) holder = std::make_unique<CContainerHolder>();
    return holder.get();
  }

  IGoods* FindGoods(std::uint64_t goodsHandle) override {
    const auto found = m_goods.find(goodsHandle);
    return found != m_goods.end() ? found->second.get() : nullptr;
  }

  int AddGoods(std::uint64_t goodsHandle, int goodsId, int enhanceLevel, const int* propertyCodes,
               int extraPropertyCode) override {
    // An item with handle 0 counts as empty, so goods stored under 0 could never be reached
    // through a container.
    if (goodsHandle == 0) return 0;
    // Adding under a known handle destroys the earlier goods object, so a pointer from FindGoods
    // must not be used after its handle is added again.
    m_goods[goodsHandle] =
        std::make_unique<CGoods>(goodsId, enhanceLevel, propertyCodes, extraPropertyCode);
    return 1;
  }

 private:
  // Runs through Release and frees every holder, container and goods object, which ends all
  // pointers handed out by this manager.
  ~CContainerMgr() = default;

  std::map<int, std::unique_ptr<CContainerHolder>> m_holders;
  std::map<std::uint64_t, std::unique_ptr<CGoods>> m_goods;
};

}  // namespace

MODULE_EXPORT int CreateContainerMgr(IContainerMgr** manager, IGlobal*) {
  if (manager == nullptr) return 0;
  *manager = new CContainerMgr();
  return 1;
}
static_assert(std::is_same_v<decltype(&CreateContainerMgr), CreateContainerMgrFn>);
