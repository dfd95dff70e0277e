#pragma once

// The global service object through which the modules find each other and the host's shared
// values. Constructed by static initialisation, before the entry point runs.
class CGlobal {
 public:
  CGlobal();

  // 1: an 800x600 game area in an 866x668 window; anything else: 1024x768 in 1089x830.
  int GetClientType() const { return m_nClientType; }

 private:
  int m_nClientType;
};

extern CGlobal g;
