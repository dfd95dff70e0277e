#pragma once

class IGlobal;

// The friend module of FriendClient.dll shows three faces to the game, each released on its
// own.
class IFriendClient {
 public:
  virtual void Release() = 0;

 protected:
  ~IFriendClient() = default;
};

class IFriendClient2 {
 public:
  virtual void Release() = 0;

 protected:
  ~IFriendClient2() = default;
};

class IFriendClient3 {
 public:
  virtual void Release() = 0;

 protected:
  ~IFriendClient3() = default;
};

inline constexpr int kFriendClientVersion = 1;

// "CreateFriendClient": version, g, where to store each of the three interfaces. Non-zero on
// success, with all three stored.
using CreateFriendClientFn = int (*)(int version, IGlobal* global, IFriendClient** first,
                                     IFriendClient2** second, IFriendClient3** third);
