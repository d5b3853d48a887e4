/*
 * Both queries walk the pack list afresh on each call and cache nothing, so a changed record shows
 * in the next result.
 */
#include "settings/records/user_profile.h"

namespace game {

std::shared_ptr<PackProgress> UserProgress::GetPackProgress(const engine::SharedString& uid) const {
  if (!packs) return nullptr;
  for (const auto& pack : *packs) {
    if (pack && pack->packUID == uid) return pack;
  }
  return nullptr;
}

int UserProgress::GetSolvedAmount() const {
  if (!packs) return 0;
  int amount = 0;
  for (const auto& pack : *packs) {
    if (pack && pack->puzzles) amount += pack->puzzles->Count();
  }
  return amount;
}

}  // namespace game
