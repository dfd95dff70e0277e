// The download component stand-in: one manager until given back, its settings, and an empty
// index.
#include <gtest/gtest.h>

#include <cstring>

#include "interfaces/DownloadManager.h"
#include "tests/support/ModuleLibrary.h"

namespace velmora::test {
namespace {

class DownloadManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Without the library both exports would be missing, so a failed load is reported first and by
    // itself.
    ASSERT_TRUE(m_library.IsLoaded());
    get = m_library.Export<GetResourceManagerIIFn>("GetResourceManagerII");
    release = m_library.Export<ReleaseResourceManagerIIFn>("ReleaseResourceManagerII");
    ASSERT_NE(get, nullptr);
    ASSERT_NE(release, nullptr);
  }

  ModuleLibrary m_library{"IIPS/iips.dll"};
  GetResourceManagerIIFn get = nullptr;
  ReleaseResourceManagerIIFn release = nullptr;
};

TEST_F(DownloadManagerTest, OneManagerUntilItIsGivenBack) {
  IDownloadManager* manager = get();
  ASSERT_NE(manager, nullptr);
  // A second get() hands out the same manager and needs no second release: the single one below is
  // enough to end it.
  EXPECT_EQ(get(), manager);
  manager->SetServerAddress("http://res.example:8080");

  manager->Release();
  // Release() and the export are separate steps. The first leaves the manager usable, as the next
  // test shows; the export gives it back.
  release(manager);
  IDownloadManager* next = get();
  ASSERT_NE(next, nullptr);
  // A new manager may get the address of the old one, so the test looks at its state instead: the
  // server address set before is gone.
  EXPECT_STREQ(next->GetServerAddress(), "");
  release(next);
}

TEST_F(DownloadManagerTest, KeepsItsOwnerWindowUntilReleasedAndItsAddress) {
  IDownloadManager* manager = get();
  // Not a real window; the value is only stored and compared.
  const auto window = reinterpret_cast<plat::WindowHandle>(0x1234);
  manager->SetOwnerWindow(window);
  manager->SetServerAddress("http://res.example:8080");
  EXPECT_EQ(manager->GetOwnerWindow(), window);
  EXPECT_STREQ(manager->GetServerAddress(), "http://res.example:8080");

  manager->Release();
  // The manager is still valid here, since Release() drops the owner window without ending the
  // object.
  EXPECT_EQ(manager->GetOwnerWindow(), nullptr);
  release(manager);
}

TEST_F(DownloadManagerTest, KnowsNoEntryAndStartsNoDownload) {
  IDownloadManager* manager = get();
  // -1 stands for "no such entry", as 0 is a valid id.
  EXPECT_EQ(manager->FindEntry("data\\multimedia\\"), -1);
  EXPECT_FALSE(manager->IsEntryLocal(0));
  EXPECT_FALSE(manager->IsEntryWanted(0));
  EXPECT_EQ(manager->StartDownload(0, nullptr, 0, -1, 0), -1);

  DownloadEntryInfo info;
  // Fills the structure with non-zero bytes first, so the zero result below can only come from
  // GetEntryInfo writing it.
  std::memset(&info, 0x5A, sizeof(info));
  manager->GetEntryInfo(0, &info);
  EXPECT_EQ(info.state, download_state::None);
  EXPECT_EQ(info.result, 0);
  release(manager);
}

}  // namespace
}  // namespace velmora::test
