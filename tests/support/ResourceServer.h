#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Processes.h"

namespace velmora::test {

// tools/resserver/serve.py serving a directory on a loopback port the system picks, for the
// life of the object: the destructor returns once the port is closed.
class ResourceServer {
 public:
  explicit ResourceServer(const std::filesystem::path& directory,
                          const std::vector<std::string>& options = {});
  ~ResourceServer();
  ResourceServer(const ResourceServer&) = delete;
  ResourceServer& operator=(const ResourceServer&) = delete;

  // "http://127.0.0.1:<port>"; empty when the server did not come up.
  const std::string& Address() const { return m_address; }
  // What the server wrote so far (its start line, warnings).
  std::string Output() const;

 private:
  plat::ChildProcess m_process;
  bool m_started = false;
  std::string m_outputPath;
  std::string m_stopPath;  // the server ends once this file exists
  std::string m_address;
};

}  // namespace velmora::test
