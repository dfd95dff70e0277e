/*
 * Checks the lookups behind the system report with fixed inputs, so the results do not depend on
 * the machine that runs them. Version numbers become a system name and a type, the type becomes a
 * text, a DirectX version text becomes a release name, and raw processor data becomes a vendor and
 * four flags. Inputs that match no entry must end in a fallback text.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "diag/SystemReport.h"

namespace velmora::test {
namespace {

namespace os = plat::os_platform;

TEST(SystemReportTest, NamesTheOperatingSystem) {
  struct Case {
    std::uint32_t platform, major, minor;
    const char* name;
    const char* typeName;
  };
  // On the NT platform the minor number matters only for major 5; majors 4, 6 and 10 all give
  // "Windows NT 4". The platform is part of the key: 5.1 is Windows XP under NT but unknown under
  // platform 0.
  const Case cases[] = {
      {os::WindowsNT, 4, 0, "Windows NT 4", "SI_OS_NT"},
      {os::WindowsNT, 6, 1, "Windows NT 4", "SI_OS_NT"},
      {os::WindowsNT, 10, 0, "Windows NT 4", "SI_OS_NT"},
      {os::WindowsNT, 5, 0, "Windows 2000", "SI_OS_2K"},
      {os::WindowsNT, 5, 1, "Windows XP", "SI_OS_XP"},
      {os::WindowsNT, 5, 2, "Windows .NET", "SI_OS_DOTNET"},
      {os::WindowsNT, 5, 3, "Unknown", "SI_OS_UNKNOWN"},
      {os::Windows9x, 4, 0, "Windows 95", "SI_OS_95"},
      {os::Windows9x, 4, 10, "Windows 98", "SI_OS_98"},
      {os::Windows9x, 4, 90, "Windows ME", "SI_OS_ME"},
      {os::Windows9x, 4, 5, "Unknown", "SI_OS_UNKNOWN"},
      {os::Linux, 6, 1, "Linux", "SI_OS_LINUX"},
      {0, 5, 1, "Unknown", "SI_OS_UNKNOWN"},
  };
  for (const Case& c : cases) {
    const OsIdentity os = IdentifyOs(c.platform, c.major, c.minor);
    EXPECT_STREQ(os.name, c.name) << c.platform << " " << c.major << "." << c.minor;
    EXPECT_STREQ(OsTypeName(os.type), c.typeName) << c.platform << " " << c.major << "." << c.minor;
  }
}

TEST(SystemReportTest, TypeNamesBeyondTheListAreUnknown) {
  EXPECT_STREQ(OsTypeName(8), "SI_OS_FREEBSD");
  EXPECT_STREQ(OsTypeName(9), "SI_OS_UNKNOWN");
  EXPECT_STREQ(OsTypeName(10), "SI_OS_UNKNOWN");
  // A negative type must be caught as well as one past the end.
  EXPECT_STREQ(OsTypeName(-1), "SI_OS_UNKNOWN");
}

TEST(SystemReportTest, NamesTheDirectXRelease) {
  EXPECT_STREQ(DirectXVersionName("4.05.00.0155"), "5.0");
  EXPECT_STREQ(DirectXVersionName("4.07.00.0716"), "7.0a");
  EXPECT_STREQ(DirectXVersionName("4.08.01.0881"), "8.1");
  EXPECT_STREQ(DirectXVersionName("4.09.00.0904"), "9.0c");
  // Only whole, exact texts match.
  EXPECT_STREQ(DirectXVersionName("4.09.00.0905"), "9.0c +");
  // One character short, then one trailing space: neither a prefix nor a longer text may match.
  EXPECT_STREQ(DirectXVersionName("4.09.00.090"), "9.0c +");
  EXPECT_STREQ(DirectXVersionName("4.09.00.0904 "), "9.0c +");
  EXPECT_STREQ(DirectXVersionName(""), "9.0c +");
}

plat::CpuIdentification Identification(const char* vendor, std::uint32_t highestLeaf,
                                       std::uint32_t features, std::uint32_t extended) {
  plat::CpuIdentification identification;
  // copy() adds no terminator, so the last byte is left alone for the one the array must already
  // hold.
  std::string_view(vendor).copy(identification.vendor, sizeof identification.vendor - 1);
  identification.highestLeaf = highestLeaf;
  identification.features = features;
  identification.extendedFeatures = extended;
  return identification;
}

// One digit per flag in the order MMX, SSE, SSE2, 3DNow!, so "1010" means MMX and SSE2 only.
std::string Flags(const CpuInfo& info) {
  return std::to_string(info.mmx) + std::to_string(info.sse) + std::to_string(info.sse2) +
         std::to_string(info.amd3dNow);
}

TEST(SystemReportTest, ReadsTheProcessorFlags) {
  constexpr std::uint32_t kMmx = 1u << 23, kSse = 1u << 25, kSse2 = 1u << 26, k3dNow = 1u << 31;
  // The 3DNow! bit is set here too, yet the last digit stays 0 for this vendor; the same bit gives
  // 1 for AuthenticAMD below.
  const CpuInfo intel = CpuInfoFrom(Identification("GenuineIntel", 1, kMmx | kSse2, k3dNow));
  EXPECT_EQ(Flags(intel), "1010");
  EXPECT_STREQ(intel.vendor, "GenuineIntel");

  EXPECT_EQ(Flags(CpuInfoFrom(Identification("AuthenticAMD", 1, kMmx | kSse, k3dNow))), "1101");
  // k3dNow - 1 is 0x7FFFFFFF, all bits except the top one, so no other bit may switch the flag on.
  EXPECT_EQ(Flags(CpuInfoFrom(Identification("AuthenticAMD", 1, 0, k3dNow - 1))), "0000");
  // Without leaf 1 the feature word means nothing.
  EXPECT_EQ(Flags(CpuInfoFrom(Identification("GenuineIntel", 0, kMmx | kSse | kSse2, 0))), "0000");
}

}  // namespace
}  // namespace velmora::test
