/*
 * Lends parsers out under a mutex: Take pops the most recently returned one, or builds a new one
 * after the lock is dropped, and Return puts it back for a later loan.
 */
#include "modules/ScriptUpdate/ColumnParserPool.h"

#include <exception>
#include <utility>

CColumnParserPool& CColumnParserPool::Instance() {
  static CColumnParserPool pool;
  return pool;
}

std::unique_ptr<CColumnFile> CColumnParserPool::Take() {
  {
    const std::lock_guard lock(m_mutex);
    if (!m_idle.empty()) {
      std::unique_ptr<CColumnFile> parser = std::move(m_idle.back());
      m_idle.pop_back();
      return parser;
    }
  }
  return std::make_unique<CColumnFile>();
}

void CColumnParserPool::ReleaseMemory() {
  // Declared outside the lock's scope, so the parsers are destroyed after the mutex is released.
  std::vector<std::unique_ptr<CColumnFile>> idle;
  {
    const std::lock_guard lock(m_mutex);
    idle.swap(m_idle);
  }
}

void CColumnParserPool::Return(std::unique_ptr<CColumnFile> parser) noexcept {
  try {
    const std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(parser));
  } catch (const std::exception&) {
  }
}
