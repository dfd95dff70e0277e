#pragma once

class IGlobal;

// The interaction module of InteractClient.dll (talking to and dealing with other players).
class IInteractClient {
 public:
  virtual void Release() = 0;

 protected:
  ~IInteractClient() = default;
};

inline constexpr int kInteractClientVersion = 1;

// "CreateInteractClient": version, g, where to store the module. Non-zero on success.
using CreateInteractClientFn = int (*)(int version, IGlobal* global, IInteractClient** interact);
