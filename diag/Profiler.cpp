/*
 * Times named sections in a tree of nodes. GetChildByName finds or creates the node for a section,
 * and paired Enter and Leave calls on it turn performance counter differences into seconds. One
 * global root, the frame counter and the reset time are shared by the static CProfiler functions.
 * WriteProfileReport then walks the tree and sends a line per node to a log.
 */
#include "diag/Profiler.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/Clock.h"

namespace {

// The shortest time after a reset: 2^63 seconds, longer than any measurement.
constexpr float kNoMinimum = 0x1p63f;
constexpr std::size_t kMaxNameLength = 255;

// Counts per second, read from the counter once.
float CounterFrequency() {
  // A negative value means not read yet, so the frequency is asked for on the first use.
  static float frequency = -1.0f;
  if (frequency < 0.0f) frequency = static_cast<float>(plat::PerformanceFrequency());
  return frequency;
}

// The constructor and GetChildByName must cut names alike: otherwise a 300-character name would
// never match its stored 255 and would add a new node on each lookup. The name must not be null.
std::string_view KeptName(const char* name) {
  return std::string_view(name).substr(0, kMaxNameLength);
}

CProfileNode g_root("_ROOT_", nullptr);
std::int32_t g_frameCounter = 0;
std::int64_t g_resetTime = 0;

}  // namespace

CProfileNode::CProfileNode(const char* name, CProfileNode* parent)
    : m_name(KeptName(name)), m_min(kNoMinimum), m_parent(parent) {}

CProfileNode* CProfileNode::GetChildByName(const char* name) {
  const std::string_view wanted = KeptName(name);
  std::unique_ptr<CProfileNode>* link = &m_firstChild;
  // Walks the owning pointers rather than the nodes, so the loop ends on the empty link where a
  // new child belongs, be it m_firstChild or the last sibling's m_nextSibling.
  for (; *link; link = &(*link)->m_nextSibling) {
    if ((*link)->m_name == wanted) return link->get();
  }
  *link = std::make_unique<CProfileNode>(name, this);
  return link->get();
}

void CProfileNode::Reset() {
  // m_depth and m_start stay untouched, because a section may be open during a reset and its Leave
  // must still balance.
  m_calls = 0;
  m_total = 0.0f;
  m_max = 0.0f;
  m_min = kNoMinimum;
  if (m_firstChild) m_firstChild->Reset();
  if (m_nextSibling) m_nextSibling->Reset();
}

void CProfileNode::Enter() {
  ++m_calls;
  if (m_depth++ == 0) m_start = plat::PerformanceCounter();
}

bool CProfileNode::Leave() {
  // A section that was open at a reset and not entered since has zero calls, so its measurement is
  // dropped.
  if (--m_depth == 0 && m_calls != 0) {
    const float elapsed =
        static_cast<float>(plat::PerformanceCounter() - m_start) / CounterFrequency();
    m_total += elapsed;
    if (elapsed > m_max) m_max = elapsed;
    if (!(elapsed >= m_min)) m_min = elapsed;
  }
  return m_depth == 0;
}

// Divides by calls, not by measurements: a section that enters itself once and takes 0.5 s in
// total has two calls, so the average is 0.25 while the maximum is 0.5.
float CProfileNode::GetAverage() const {
  return m_calls != 0 ? m_total / static_cast<float>(m_calls) : 0.0f;
}

void CProfiler::Reset() {
  g_root.Reset();
  g_frameCounter = 0;
  g_resetTime = plat::PerformanceCounter();
}

std::int32_t CProfiler::CountFrame() { return ++g_frameCounter; }

std::int32_t CProfiler::GetFrameCount() { return g_frameCounter; }

float CProfiler::GetSecondsSinceReset() {
  return static_cast<float>(plat::PerformanceCounter() - g_resetTime) / CounterFrequency();
}

CProfileNode& CProfiler::GetRoot() { return g_root; }

namespace {

bool IsRootName(std::string_view name) {
  constexpr std::string_view kRoot = "_ROOT_";
  return std::ranges::equal(name, kRoot, [](char a, char b) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return upper(a) == upper(b);
  });
}

}  // namespace

void WriteProfileReport(const CProfileNode* node) { WriteProfileReport(node, g_ProfileLog); }

void WriteProfileReport(const CProfileNode* node, CProfileLog& log) {
  // An empty name also leaves out everything below that node.
  if (node == nullptr || node->GetName()[0] == '\0') return;

  char statistics[256];
  if (IsRootName(node->GetName())) {
    std::snprintf(statistics, sizeof statistics, "总时间 = %f秒",
                  static_cast<double>(CProfiler::GetSecondsSinceReset()));
  } else {
    std::snprintf(statistics, sizeof statistics,
                  "调用次数 = %8d 总时间 = %6.4f秒 平均 = %6.4f秒 最小 = %6.4f秒 最大 = %6.4f秒",
                  static_cast<int>(node->GetCalls()), static_cast<double>(node->GetTotal()),
                  static_cast<double>(node->GetAverage()), static_cast<double>(node->GetMin()),
                  static_cast<double>(node->GetMax()));
  }
  char line[512];
  // The name is padded to 32 columns but not cut: 255 characters of name and 255 of statistics
  // make 510, which fits.
  std::snprintf(line, sizeof line, "%-32s%s", node->GetName(), statistics);
  log.WriteLine("%s", line);

  for (const CProfileNode* child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    WriteProfileReport(child, log);
  }
}

void ProfileBegin(const char*) {}

void ProfileEnd() {}
