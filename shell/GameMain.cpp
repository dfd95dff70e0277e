#include "platform/EntryPoint.h"
int GameMain(plat::InstanceHandle, plat::InstanceHandle, char*, int) { return 0; }
