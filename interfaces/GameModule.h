#pragma once

class IGlobal;

inline constexpr int kGameModuleVersion = 2;

// "CreateGameModule": version, g. Non-zero on success. The module keeps what it makes; the
// host keeps nothing but the library.
using CreateGameModuleFn = int (*)(int version, IGlobal* global);
