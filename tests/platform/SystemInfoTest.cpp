/*
 * Checks that memory, system and processor queries give plausible figures on the machine running
 * the tests, and that registry lookups fail where there is no registry.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Registry.h"
#include "platform/SystemInfo.h"

namespace {

TEST(SystemInfoTest, MemoryFiguresAreConsistent) {
  plat::MemoryStatus status;
  ASSERT_TRUE(plat::QueryMemoryStatus(status));
  EXPECT_GT(status.totalPhysical, 0u);
  EXPECT_LE(status.availablePhysical, status.totalPhysical);
  // The page file total is expected to include physical memory, so it cannot be the smaller one.
  EXPECT_GE(status.totalPageFile, status.totalPhysical);
  EXPECT_LE(status.availableVirtual, status.totalVirtual);
  EXPECT_LE(status.memoryLoad, 100u);
}

TEST(SystemInfoTest, OperatingSystemAndProcessorAreReported) {
  plat::OsVersion version;
  ASSERT_TRUE(plat::QueryOsVersion(version));
#if defined(_WIN32)
  EXPECT_EQ(version.platformId, plat::os_platform::WindowsNT);
#else
  EXPECT_EQ(version.platformId, plat::os_platform::Linux);
#endif
  EXPECT_GT(version.major, 0u);
  EXPECT_GT(std::strlen(version.servicePack), 0u);
  EXPECT_GE(plat::ProcessorCount(), 1u);
#if defined(__x86_64__) || defined(__i386__)
  plat::CpuIdentification cpu;
  ASSERT_TRUE(plat::QueryCpuIdentification(cpu));
  // CPUID gives the vendor name as 12 bytes without a terminator, so the length also shows that a
  // zero was added.
  EXPECT_EQ(std::strlen(cpu.vendor), 12u);
  EXPECT_NE(cpu.features & (1u << 26), 0u) << "every x86-64 processor has SSE2";
#endif
}

TEST(SystemInfoTest, WithoutARegistryEveryKeyIsMissing) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has a registry: its keys are the system's own";
#endif
  plat::RegistryKey key;
  // 2 is the Windows code for a file that was not found.
  EXPECT_EQ(key.Open(plat::hive::LocalMachine, "SOFTWARE\\Microsoft\\DirectX", plat::kKeyRead), 2);
  char value[256] = {};
  // The key was never opened, so the query must report an error as well.
  EXPECT_NE(key.QueryString("Version", value, sizeof value), 0);
}

}  // namespace
