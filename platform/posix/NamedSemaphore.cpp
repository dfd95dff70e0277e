#include "platform/NamedSemaphore.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/LastError.h"
#include "platform/posix/ErrnoMapping.h"

// A POSIX semaphore outlives its processes, a Windows one does not. Two lock files beside
// the semaphore give it the Windows lifetime:
//  - "<base>.users": every open object holds a shared lock on it, so an exclusive lock that
//    succeeds proves that nobody has the name open (locks of dead processes are gone);
//  - "<base>.guard": held exclusively while a name is opened, closed or released, so that
//    the check "am I the first / the last?" and what follows happen as one step.

namespace plat {

namespace {

// Where the system keeps its POSIX semaphores; the lock files belong next to them.
constexpr char kLockDirectory[] = "/dev/shm/";

void FailWithErrno(int errorNumber) { SetLastError(posix::ErrnoToError(errorNumber)); }

// A semaphore name may hold any byte but '/' and must stay short; the name is also part of
// file names. Other bytes are written as %XX, and a long name keeps its start and a hash of
// the whole. The user id keeps the names of different users apart, as Windows sessions do.
std::string BaseName(const std::string& name) {
  std::string encoded;
  for (const unsigned char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (plain) {
      encoded += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      encoded += escaped;
    }
  }
  constexpr std::size_t kLongest = 160;
  if (encoded.size() > kLongest) {
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (const unsigned char c : name) hash = (hash ^ c) * 1099511628211ULL;
    char hashText[20];
    std::snprintf(hashText, sizeof hashText, "~%016llX", static_cast<unsigned long long>(hash));
    encoded = encoded.substr(0, kLongest) + hashText;
  }
  return "velmora-sem." + std::to_string(getuid()) + "." + encoded;
}

// The guard lock. The last user of a name removes the guard file while holding it, so a lock
// obtained on a file that is no longer the one at the path is worthless and taken again.
class GuardLock {
 public:
  explicit GuardLock(const std::string& path) : path_(path) {
    for (;;) {
      descriptor_ = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
      if (descriptor_ < 0) break;
      int locked;
      while ((locked = flock(descriptor_, LOCK_EX)) != 0 && errno == EINTR) {
      }
      if (locked != 0) break;
      struct stat held {};
      struct stat current {};
      if (fstat(descriptor_, &held) == 0 && stat(path.c_str(), &current) == 0 &&
          held.st_dev == current.st_dev && held.st_ino == current.st_ino) {
        return;
      }
      close(descriptor_);
    }
    error_ = errno;
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
  }
  ~GuardLock() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  GuardLock(const GuardLock&) = delete;
  GuardLock& operator=(const GuardLock&) = delete;

  bool IsHeld() const { return descriptor_ >= 0; }
  int Error() const { return error_; }
  // Removes the guard file; only the last user of the name does so, while holding it.
  void RemoveFile() const { unlink(path_.c_str()); }

 private:
  std::string path_;
  int descriptor_ = -1;
  int error_ = 0;
};

}  // namespace

struct NamedSemaphore::State {
  std::string semaphoreName;
  std::string usersPath;
  std::string guardPath;
  std::int32_t maximumCount = 0;
  sem_t* semaphore = SEM_FAILED;
  int usersDescriptor = -1;
};

NamedSemaphore::NamedSemaphore(const std::string& name, std::int32_t initialCount,
                               std::int32_t maximumCount)
    : state_(std::make_unique<State>()) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(error::InvalidParameter);
    return;
  }
  const std::string base = BaseName(name);
  state_->semaphoreName = "/" + base;
  state_->usersPath = kLockDirectory + base + ".users";
  state_->guardPath = kLockDirectory + base + ".guard";
  state_->maximumCount = maximumCount;

  const GuardLock guard(state_->guardPath);
  if (!guard.IsHeld()) {
    FailWithErrno(guard.Error());
    return;
  }
  const int users = open(state_->usersPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  if (users < 0) {
    FailWithErrno(errno);
    return;
  }
  const bool nobodyHoldsIt = flock(users, LOCK_EX | LOCK_NB) == 0;
  // What is left by holders that died is stale: the first opener starts afresh.
  if (nobodyHoldsIt) sem_unlink(state_->semaphoreName.c_str());
  sem_t* semaphore = sem_open(state_->semaphoreName.c_str(), O_CREAT, 0666,
                              static_cast<unsigned>(initialCount));
  // Every holder keeps a shared lock; nobody else can lock meanwhile, the guard is ours.
  if (semaphore == SEM_FAILED || flock(users, LOCK_SH | LOCK_NB) != 0) {
    const int failure = errno;
    if (semaphore != SEM_FAILED) sem_close(semaphore);
    close(users);
    FailWithErrno(failure);
    return;
  }
  state_->semaphore = semaphore;
  state_->usersDescriptor = users;
}

NamedSemaphore::~NamedSemaphore() {
  if (!IsOpen()) return;
  const GuardLock guard(state_->guardPath);
  sem_close(state_->semaphore);
  if (guard.IsHeld() && flock(state_->usersDescriptor, LOCK_EX | LOCK_NB) == 0) {
    // The last holder: the name goes away with it, as on Windows.
    sem_unlink(state_->semaphoreName.c_str());
    unlink(state_->usersPath.c_str());
    guard.RemoveFile();
  }
  close(state_->usersDescriptor);
}

bool NamedSemaphore::IsOpen() const { return state_->semaphore != SEM_FAILED; }

bool NamedSemaphore::TryAcquire() {
  if (!IsOpen()) {
    SetLastError(error::InvalidHandle);
    return false;
  }
  for (;;) {
    if (sem_trywait(state_->semaphore) == 0) return true;
    if (errno == EINTR) continue;
    // No count free is an answer, not a failure.
    if (errno != EAGAIN) FailWithErrno(errno);
    return false;
  }
}

bool NamedSemaphore::Release(std::int32_t count) {
  if (!IsOpen()) {
    SetLastError(error::InvalidHandle);
    return false;
  }
  if (count <= 0) {
    SetLastError(error::InvalidParameter);
    return false;
  }
  // Under the guard no other release runs, and takes only lower the value, so the check
  // against the maximum still holds when the counts are posted.
  const GuardLock guard(state_->guardPath);
  if (!guard.IsHeld()) {
    FailWithErrno(guard.Error());
    return false;
  }
  int value = 0;
  if (sem_getvalue(state_->semaphore, &value) != 0) {
    FailWithErrno(errno);
    return false;
  }
  if (static_cast<std::int64_t>(value) + count > state_->maximumCount) {
    SetLastError(error::TooManyPosts);
    return false;
  }
  for (std::int32_t posted = 0; posted < count; ++posted) {
    if (sem_post(state_->semaphore) != 0) {
      FailWithErrno(errno);
      return false;
    }
  }
  return true;
}

}  // namespace plat
