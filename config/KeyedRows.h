#pragma once

#include <algorithm>
#include <vector>

// Values by integer key, filled row by row and then looked up: what a std::map gives with
// insert_or_assign (a key given again keeps its last value), held in one sorted array, where
// a table of hundreds of thousands of rows would otherwise take a map node per row.
template <typename Value>
class KeyedRows {
 public:
  void Clear() { m_entries.clear(); }
  // In file order; the value is found only after Finish.
  void Assign(int key, const Value& value) { m_entries.push_back({key, value}); }
  // Sorts by key, keeping the last value given for each.
  void Finish() {
    const auto byKey = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    // The files list their keys in order, mostly: then nothing moves.
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), byKey)) {
      std::stable_sort(m_entries.begin(), m_entries.end(), byKey);
    }
    auto kept = m_entries.begin();
    for (auto run = m_entries.begin(); run != m_entries.end();) {
      auto next = run + 1;
      while (next != m_entries.end() && next->key == run->key) ++next;
      *kept++ = *(next - 1);
      run = next;
    }
    m_entries.erase(kept, m_entries.end());
  }
  // Null when the key is absent.
  const Value* Find(int key) const {
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                        [](const Entry& entry, int k) { return entry.key < k; });
    return found != m_entries.end() && found->key == key ? &found->value : nullptr;
  }

 private:
  struct Entry {
    int key;
    Value value;
  };
  std::vector<Entry> m_entries;
};
