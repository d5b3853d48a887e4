/*
 * Serves a file request with the in-game panel. Begin fails early, without calling `done`, when
 * there is no start folder or no interface; otherwise the panel's answer reaches the requester
 * through the callback.
 */
#include "ui/in_game_file_chooser.h"

#include <optional>
#include <utility>

#include "engine/platform/chooser_folder.h"
#include "ui/file_chooser_panel.h"
#include "ui/ui_manager.h"

namespace game {

namespace {

class InGameFileChooser final : public engine::FileChooser::Backend {
 public:
  engine::Status Begin(const engine::FileChooserRequest& request, engine::ChosenFileCallback done) override {
    const std::filesystem::path start = engine::ChooserStartFolder();
    if (start.empty()) return engine::Failure("no Pictures or home folder to choose from");
    // Asked before Instance(), which would make a manager when there is none.
    if (!UIManager::Exist()) return engine::Failure("the interface is not up");
    FileChooserPanel* panel = UIManager::Instance().ShowFileChooserPanel(
        start, request.extensions, request.title, [done = std::move(done)](std::optional<std::filesystem::path> file) {
          // A cancel arrives as nullopt and is passed on too, so the requester is not left
          // waiting.
          done(engine::ChosenFile(std::move(file)));
        });
    if (panel == nullptr) return engine::Failure("the chooser's panel is missing");
    return {};
  }
};

}  // namespace

std::unique_ptr<engine::FileChooser::Backend> MakeInGameFileChooser() { return std::make_unique<InGameFileChooser>(); }

}  // namespace game
