#pragma once

#include <memory>

#include "platform/NamedSemaphore.h"

// Limits the number of running copies when the process list cannot be read: each copy holds
// one of four counts of a named semaphore until it exits.
class CInstanceSemaphore {
 public:
  // The process's one instance, created on first use and destroyed at process exit.
  static CInstanceSemaphore& Instance();

  bool IsAcquired() const { return m_bAcquired; }

  ~CInstanceSemaphore();
  CInstanceSemaphore(const CInstanceSemaphore&) = delete;
  CInstanceSemaphore& operator=(const CInstanceSemaphore&) = delete;

 private:
  CInstanceSemaphore();

  bool m_bAcquired = false;
  std::unique_ptr<plat::NamedSemaphore> m_hSemaphore;
};
