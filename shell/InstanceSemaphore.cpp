/*
 * Takes one count of a shared named semaphore when the instance is first used and gives it back at
 * normal process exit.
 */
#include "shell/InstanceSemaphore.h"

namespace {
constexpr const char* kSemaphoreName = "3cd5483b-a99a-4f5f-a74b-d941ea95a577";
constexpr int kMaximumCopies = 4;
}  // namespace

CInstanceSemaphore& CInstanceSemaphore::Instance() {
  static CInstanceSemaphore instance;
  return instance;
}

CInstanceSemaphore::CInstanceSemaphore()
    : m_hSemaphore(std::make_unique<plat::NamedSemaphore>(kSemaphoreName, kMaximumCopies,
                                                          kMaximumCopies)) {
  m_bAcquired = m_hSemaphore->IsOpen() && m_hSemaphore->TryAcquire();
}

CInstanceSemaphore::~CInstanceSemaphore() {
  // A copy that got no count must not release one, or a further copy could run.
  if (m_bAcquired) m_hSemaphore->Release(1);
}
