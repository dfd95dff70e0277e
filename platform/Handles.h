#pragma once

#include <cstdint>

namespace plat {

// Opaque handles in the shape of their Windows counterparts. A null handle means "none".
struct ModuleObject;
struct WindowObject;
struct InstanceObject;
struct DeviceContextObject;

using ModuleHandle = ModuleObject*;
using WindowHandle = WindowObject*;
using InstanceHandle = InstanceObject*;
using DeviceContextHandle = DeviceContextObject*;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

}  // namespace plat
