#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "diag/ProfileLog.h"

// Timing statistics of one named section, with its child sections in creation order.
// Children are owned by their parent and go with it.
class CProfileNode {
 public:
  // The name is kept to its first 255 characters.
  CProfileNode(const char* name, CProfileNode* parent);
  CProfileNode(const CProfileNode&) = delete;
  CProfileNode& operator=(const CProfileNode&) = delete;

  CProfileNode* GetParent() const { return m_parent; }
  CProfileNode* GetNextSibling() const { return m_nextSibling.get(); }
  CProfileNode* GetFirstChild() const { return m_firstChild.get(); }
  // The child of that exact name (case-sensitive), made and appended when there is none.
  CProfileNode* GetChildByName(const char* name);

  // Clears the statistics of this node, its subtree and its following siblings.
  void Reset();
  // Counts a call; the outermost enter starts the measurement.
  void Enter();
  // Ends one enter; the outermost one adds the measurement. True when that was outermost.
  bool Leave();

  const char* GetName() const { return m_name.c_str(); }
  std::int32_t GetCalls() const { return m_calls; }
  // Seconds.
  float GetTotal() const { return m_total; }
  float GetAverage() const;
  float GetMax() const { return m_max; }
  float GetMin() const { return m_min; }

 private:
  std::string m_name;
  std::int32_t m_calls = 0;
  float m_total = 0.0f;
  float m_max = 0.0f;
  float m_min;
  std::int64_t m_start = 0;  // counter value at the outermost enter
  std::int32_t m_depth = 0;  // enters not yet left
  CProfileNode* m_parent;
  std::unique_ptr<CProfileNode> m_firstChild;
  std::unique_ptr<CProfileNode> m_nextSibling;
};

// The profiler as a whole: the "_ROOT_" tree, a frame counter and the time of the last reset.
class CProfiler {
 public:
  // Resets every node, the frame counter, and takes the reset time.
  static void Reset();
  // Adds one frame and returns the new count.
  static std::int32_t CountFrame();
  static std::int32_t GetFrameCount();
  static float GetSecondsSinceReset();
  static CProfileNode& GetRoot();
};

// Writes a report line for the node and for every node below it, depth first, children in
// creation order, to the profile report file or to the writer given.
void WriteProfileReport(const CProfileNode* node);
void WriteProfileReport(const CProfileNode* node, CProfileLog& log);

// Section marks of the frame loop. They record nothing in the running game.
void ProfileBegin(const char* name);
void ProfileEnd();
