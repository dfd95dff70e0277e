#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "modules/ScriptUpdate/ColumnFile.h"

// The column-file parsers of the module, lent to one delivery at a time and kept with their
// buffers when it ends. Fresh memory costs far more than parsing (each new page is faulted in
// and zeroed), so a run of loads takes it only for the largest file, whichever script
// component of the process loads it; a component's CheckForChanges, which the owner calls
// once it runs, gives the memory back. A delivery within a delivery borrows another parser,
// so the cells the outer sink holds stay valid.
class CColumnParserPool {
 public:
  // A parser of the pool (a new one when none is idle), returned to it when the loan ends.
  class Loan {
   public:
    explicit Loan(CColumnParserPool& pool) : m_pool(pool), m_parser(pool.Take()) {}
    ~Loan() { m_pool.Return(std::move(m_parser)); }
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;

    CColumnFile& operator*() const { return *m_parser; }
    CColumnFile* operator->() const { return m_parser.get(); }

   private:
    CColumnParserPool& m_pool;
    std::unique_ptr<CColumnFile> m_parser;
  };

  static CColumnParserPool& Instance();

  // Gives back the memory of the parsers not lent out.
  void ReleaseMemory();

 private:
  std::unique_ptr<CColumnFile> Take();
  // Drops the parser, and its memory, when it cannot be kept.
  void Return(std::unique_ptr<CColumnFile> parser) noexcept;

  std::mutex m_mutex;
  std::vector<std::unique_ptr<CColumnFile>> m_idle;
};
