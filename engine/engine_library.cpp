// Anchor source so the engine library always has a translation unit.
namespace engine {
int EngineLibraryAnchor() { return 0; }
}  // namespace engine
