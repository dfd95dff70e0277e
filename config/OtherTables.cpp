#include "config/OtherTables.h"

// No data of these tables is read yet: every load succeeds and every query answers absent.

int CConfigSecret::Create() { return 1; }

const SecretRecord* CConfigSecret::GetSecret(int) const { return nullptr; }

int CConfigServerDesc::Create() { return 1; }

const char* CConfigServerDesc::GetServerDesc(const char*) const { return nullptr; }

int CConfigQicheng::Create() { return 1; }

const QichengRecord* CConfigQicheng::GetQicheng(int) const { return nullptr; }

int CConfigUpdateActorExp::Create() { return 1; }

int CConfigUpdateActorExp::GetUpdateActorExp(int) const { return 0; }

int CConfigBaseInfo::Create() { return 1; }

const BaseInfoRecord* CConfigBaseInfo::GetBaseInfo(int) const { return nullptr; }

int CConfigCreatureProp::GetCreaturePropValue(int) { return 0; }

const CreaturePropRecord* CConfigCreatureProp::GetCreatureProp(int) { return nullptr; }
