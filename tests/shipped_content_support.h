// Test support for tests that read the content the build made (cmake target prismora_content), the way
// the game reads its shipped content.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/shipped_stream.h"

namespace shipped_test {

inline const std::filesystem::path kContent = PRISMORA_BINARY_DIR "/content";

// The record of class T in the built content's stream "resources/<name>.bytes"; null, with a test
// failure saying why, when it does not read.
template <class T>
std::shared_ptr<T> ShippedStream(const std::string& name) {
  std::string error;
  bool missing = false;
  auto record = game::ReadShippedStream<T>(kContent, name, "record", error, missing);
  EXPECT_TRUE(record) << error << (missing ? " (build the content: ninja prismora_content)" : "");
  return record;
}

}  // namespace shipped_test
