#pragma once

// The Orbit platform account module of OrbitAccountClient.dll.
class IOrbitAccountClient {
 public:
  virtual void Release() = 0;

 protected:
  ~IOrbitAccountClient() = default;
};

inline constexpr int kOrbitAccountClientVersion = 1;

// "CreateOrbitAccountClient": version, where to store the module. Non-zero on success.
using CreateOrbitAccountClientFn = int (*)(int version, IOrbitAccountClient** account);
