#pragma once

#include <memory>

// Owns an object of an outside component, whose only way to end is its own Release.
struct ReleaseObject {
  template <typename T>
  void operator()(T* object) const {
    object->Release();
  }
};

template <typename T>
using ReleasedPtr = std::unique_ptr<T, ReleaseObject>;
