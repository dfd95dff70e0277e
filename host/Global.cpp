#include "host/Global.h"

#include "platform/Settings.h"

CGlobal g;

CGlobal::CGlobal() : m_nClientType(plat::ReadProfileInt("Option", "ClientType", 1, ".\\config.ini")) {}
