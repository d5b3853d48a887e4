#include "content/shipped_stream.h"

#include <fstream>
#include <iterator>

namespace game {

bool ReadShippedStreamBytes(const std::filesystem::path& contentDir, const std::string& name,
                            std::vector<uint8_t>& bytes) {
  std::ifstream file(contentDir / "resources" / (name + ".bytes"), std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

}  // namespace game
