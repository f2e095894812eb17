// The same change with nlohmann::ordered_json, for the library choice.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

int main(int argc, char** argv) {
  std::string file = argv[1];
  std::stringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  auto config = nlohmann::ordered_json::parse(text.str());
  if (!config["mcpServers"].is_object()) config["mcpServers"] = nlohmann::ordered_json::object();
  config["mcpServers"]["tolva"] = {{"type", "http"}, {"url", argv[2]}, {"headers", {{"Authorization", std::string("Bearer ") + argv[3]}}}};
  std::ofstream(file, std::ios::binary) << config.dump(2) << '\n';
}
