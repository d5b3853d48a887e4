// Anchor source so the game library always has at least one translation unit,
// even while some subsystem folders are still empty.
namespace game {
int GameLibraryAnchor() { return 0; }
}  // namespace game
