// Test support for tests that read the content the build made (cmake target prismora_content), the way
// the game reads its shipped content.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "puzzle/prismora.h"
#include "puzzle/shipped_puzzle.h"
#include "settings/shipped_stream.h"

namespace shipped_test {

inline const std::filesystem::path kContent = PRISMORA_BINARY_DIR "/content";

// The record of class T in the built content's stream "resources/<name>.bytes"; null, with a test
// failure saying why, when it does not read.
template <class T>
std::shared_ptr<T> ShippedStream(const std::string& name) {
  auto record = game::ReadShippedStream<T>(kContent, name, "record");
  if (!record) {
    ADD_FAILURE() << record.Error();
    return nullptr;
  }
  EXPECT_TRUE(*record) << "no " << game::ShippedStreamPath(kContent, name).string()
                       << " (build the content: ninja prismora_content)";
  return *record;
}

struct OpenedPuzzle {
  std::shared_ptr<game::ShippedPuzzle> shipped;
  game::Prismora* prismora = nullptr;  // null when the puzzle did not open
};

// The shipped puzzle "PACK/PUZZLE" of the built content and its copy made in `engine`; the copy is
// null, with a test failure saying why, when the puzzle does not load or its copy is not playable.
inline OpenedPuzzle OpenShippedPuzzle(engine::Engine& engine, const std::string& name) {
  OpenedPuzzle opened;
  auto loaded = game::LoadShippedPuzzle(kContent, name);
  if (!loaded) {
    ADD_FAILURE() << name << ": " << loaded.Error() << " (build the content: ninja prismora_content)";
    return opened;
  }
  opened.shipped = std::move(*loaded);
  auto made = game::InstantiateShippedPuzzle(engine, *opened.shipped);
  if (!made) {
    ADD_FAILURE() << name << ": " << made.Error();
    return opened;
  }
  opened.prismora = *made;
  return opened;
}

}  // namespace shipped_test
