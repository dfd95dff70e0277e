#include <algorithm>
#include <cstring>

#include "platform/LastError.h"
#include "platform/Processes.h"
#include "platform/common/ProcessList.h"

namespace plat {
namespace {

// What Windows calls the first entry of a process list: the system's idle process.
constexpr char kSystemProcessName[] = "[System Process]";

void CopyExeFile(const std::string& path, ProcessEntry& entry) {
  // A path too long for the entry gives way to the file name, which is what callers compare.
  std::string_view text = path;
  if (text.size() >= sizeof entry.exeFile) {
    const auto separator = text.find_last_of("\\/");
    if (separator != std::string_view::npos) text.remove_prefix(separator + 1);
  }
  text = text.substr(0, sizeof entry.exeFile - 1);
  std::memcpy(entry.exeFile, text.data(), text.size());
  entry.exeFile[text.size()] = '\0';
}

}  // namespace

struct ProcessSnapshot::State {
  bool valid = false;
  std::vector<detail::ProcessListing> entries;
  std::size_t next = 0;
};

ProcessSnapshot::ProcessSnapshot() : state_(std::make_unique<State>()) {
  std::vector<detail::ProcessListing> processes;
  if (!detail::ListProcesses(processes)) return;
  // The idle process comes first whether or not the system lists it (Wine and Linux do
  // not), the others in id order.
  std::sort(processes.begin(), processes.end());
  state_->entries.emplace_back(0, kSystemProcessName);
  state_->entries.insert(state_->entries.end(), std::make_move_iterator(processes.begin()),
                         std::make_move_iterator(processes.end()));
  state_->valid = true;
}

ProcessSnapshot::~ProcessSnapshot() = default;

bool ProcessSnapshot::IsValid() const { return state_->valid; }

bool ProcessSnapshot::First(ProcessEntry& entry) {
  if (state_->valid && entry.size == kProcessEntrySize) state_->next = 0;
  return Next(entry);
}

bool ProcessSnapshot::Next(ProcessEntry& entry) {
  if (!state_->valid) {
    SetLastError(error::InvalidHandle);
    return false;
  }
  if (entry.size != kProcessEntrySize) {
    SetLastError(error::BadLength);
    return false;
  }
  if (state_->next >= state_->entries.size()) {
    SetLastError(error::NoMoreFiles);
    return false;
  }
  const auto& [processId, exeFile] = state_->entries[state_->next++];
  entry.processId = processId;
  CopyExeFile(exeFile, entry);
  return true;
}

}  // namespace plat
