// libFuzzer target for the puzzle-file reader (".prismora", content/puzzle_file.h): any bytes are read as
// a puzzle file; one that is accepted is instantiated into a fresh headless engine, as the game would
// play it. Nothing may crash, hang, leak or hit undefined behaviour; refusals are only reported.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/puzzle_file.h"
#include "engine/assets/asset_resolver.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const engine::MemoryAssetResolver* materials = [] {
    engine::Log::SetConsoleEnabled(false);
    auto* resolver = new engine::MemoryAssetResolver();
    for (const std::string_view name : game::kPuzzleMaterials) {
      resolver->Add(std::string(name), std::make_shared<engine::Material>(nullptr, std::string(name)));
    }
    return resolver;
  }();
  auto file = game::ReadPuzzleFile(std::vector<uint8_t>(data, data + size), "fuzz", "pack_mine", *materials);
  if (!file) return 0;
  if (file->puzzleUID.empty() || !file->info || !file->mesh || !file->document) __builtin_trap();
  engine::Engine engine;
  engine::Instantiate(engine, *file->document);
  return 0;
}
