// Installs the entry the way the client does: McpInstaller over the real
// file system (guard, parse, backup, atomic write with fsync).
#include <cstdio>
#include <cstdlib>

#include "mcp/mcp_installer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tolva_install SERVER_BASE TOKEN (HOME locates the file)\n");
    return 2;
  }
  tolva::McpInstaller installer;
  auto result = installer.install(tolva::McpTarget::claudeCode, false, std::string(argv[1]), argv[2]);
  return result.status == tolva::ConfigWriteStatus::written ? 0 : 1;
}
