/*
 * Builds the gallery's card for the puzzle of the day and keeps it current. BuildDailyPuzzleTile
 * creates the objects, stores references to them in the tile and calls Refresh, which reads the
 * puzzle, the streak and the texts from the managers and puts them into the labels. Refresh keeps
 * the puzzle in entry_, and the card's button hands that same entry to OnOpen. Update follows the
 * grid's width and polls Refresh about once a second, so the tile needs no notice of a new date or
 * language.
 */
#include "ui/daily_puzzle_tile.h"

#include "content/daily_puzzle_manager.h"
#include "content/daily_texts.h"
#include "content/locale_manager.h"
#include "engine/log/log.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "ui/puzzles_galery_view.h"

namespace game {

namespace {

constexpr engine::Color kCard{1, 1, 1, 1};
constexpr engine::Color kInk{0.16f, 0.18f, 0.24f, 1};
constexpr engine::Color kSoftInk{0.42f, 0.45f, 0.52f, 1};
constexpr engine::Color kStreakInk{0.93f, 0.45f, 0.12f, 1};
// Inset of the labels from the card's sides; the streak, anchored on the right, uses it negated.
constexpr float kPadding = 54;

engine::Text& AddLabel(engine::Engine& engine, engine::Transform& parent, const char* name, glm::vec2 anchor,
                       glm::vec2 size, glm::vec2 at, float fontSize, engine::Color color, engine::TextAnchor align,
                       const engine::Text* font) {
  engine::GameObject& object = engine.CreateObject(name, &parent);
  engine::RectTransform::Place(object, anchor, anchor, size, at, anchor);
  engine::Text& text = object.AddComponent<engine::Text>();
  // A missing text, or one without a font, leaves the new label with its default font.
  if (font && font->GetFont()) text.SetFont(font->GetFont());
  text.SetFontSize(fontSize);
  text.SetColor(color);
  text.SetAlignment(align);
  // The labels lie over the card, whose button must get the tap, so they take no part in hit
  // testing.
  text.SetRaycastTarget(false);
  return text;
}

}  // namespace

void DailyPuzzleTile::OnEnable() { Refresh(); }

void DailyPuzzleTile::Update() {
  if (Gallery) {
    if (auto* rect = engine::RectTransform::From(&GetTransform())) {
      const float width = Gallery->Grid().PackWidth();
      // Sets the size only when the width differs, so an unchanged grid costs a comparison per
      // frame.
      if (rect->SizeDelta().x != width) rect->SetSizeDelta({width, rect->SizeDelta().y});
    }
  }
  const double now = GetEngine().GetClock().Time();
  if (now < nextCheck_) return;
  nextCheck_ = now + 1.0;
  Refresh();
}

void DailyPuzzleTile::Refresh() {
  // Without either manager the tile keeps what it showed before; a later poll tries again.
  if (!DailyPuzzleManager::Exist() || !LocaleManager::Exist()) return;
  DailyPuzzleManager& daily = DailyPuzzleManager::Instance();
  entry_ = daily.TodaysPuzzle();
  const DailyTextLookup texts = LocaleTexts();
  const DailyStreak stored = daily.Streak();
  const bool solvedToday = entry_ && stored.last == entry_->date;
  // With no entry the labels keep their old texts, which is not seen because the children are
  // hidden below.
  if (entry_) {
    if (engine::Text* title = Title.Get()) title->SetText(texts("SID_DAILY_TITLE"));
    if (engine::Text* line = DateLine.Get()) {
      line->SetText(DailyDateText(entry_->date, texts) + " \u00b7 " +
                    texts("SID_DIFF_" + std::to_string(entry_->difficulty)));
    }
  }
  const int streak = ShownDailyStreak(stored, daily.Today());
  shownStreak_ = streak > 0 ? DailyStreakText(streak, CurrentLanguage(), texts) : std::string();
  if (solvedToday) shownStreak_ = "\u2713 " + shownStreak_;  // a solve today always keeps a streak
  if (engine::Text* label = StreakLabel.Get()) label->SetText(shownStreak_);
  std::string shown = entry_ ? entry_->pack + "/" + entry_->puzzle + " " + std::to_string(entry_->difficulty) : "none";
  if (solvedToday) shown += ", solved";
  if (streak > 0) shown += ", streak " + DailyStreakText(streak, CurrentLanguage(), texts);
  // Refresh runs every second, so the line is compared with the last one logged. The streak part
  // is in the player's language, so a language change can also log a new line.
  if (shown != logged_) {
    logged_ = shown;
    engine::Log::Info("Today's puzzle on the menu: " + shown);
  }
  // Hides the children and leaves the tile's own object active, so that Update goes on polling and
  // can bring the card back when a puzzle appears.
  for (size_t i = 0; i < GetTransform().ChildCount(); ++i) {
    GetTransform().GetChild(i)->GetGameObject().SetActive(entry_.has_value());
  }
  // The hidden tile still has its place in the list; a preferred height of 0 keeps it from leaving
  // a gap of 230.
  if (auto* element = GetGameObject().GetComponent<engine::LayoutElement>()) {
    element->SetPreferredHeight(entry_ ? kHeight : 0);
  }
}

DailyPuzzleTile& BuildDailyPuzzleTile(engine::Engine& engine, engine::Transform& content,
                                      const PuzzlesGaleryView& gallery, const engine::Text* font) {
  engine::GameObject& root = engine.CreateObject("DailyPuzzleTile", &content);
  engine::RectTransform::Place(root, {0.5f, 1}, {0.5f, 1}, {gallery.Grid().PackWidth(), DailyPuzzleTile::kHeight});
  root.GetTransform().SetAsFirstSibling();
  root.AddComponent<engine::LayoutElement>().SetPreferredHeight(DailyPuzzleTile::kHeight);
  DailyPuzzleTile& tile = root.AddComponent<DailyPuzzleTile>();
  // A plain pointer that Update dereferences, so the gallery has to outlive the tile.
  tile.Gallery = &gallery;

  engine::GameObject& card = engine.CreateObject("Card", &root.GetTransform());
  engine::RectTransform::Place(card, {0, 0}, {1, 1}, {0, 0});
  engine::Image& image = card.AddComponent<engine::Image>();
  image.SetColor(kCard);
  image.SetShape(engine::ImageShape::RoundedRectangle);
  image.SetCornerRadius(48);
  engine::Button& button = card.AddComponent<engine::Button>();
  // Entry and OnOpen are read at the tap, not captured now: OnOpen is set after this function
  // returns, and the entry changes with the day.
  button.OnClick().Add([&tile] {
    if (tile.Entry() && tile.OnOpen) tile.OnOpen(*tile.Entry());
  });
  tile.OpenButton = &button;

  engine::Transform& inside = card.GetTransform();
  tile.Title = &AddLabel(engine, inside, "Title", {0, 1}, {640, 80}, {kPadding, -40}, 56, kInk,
                         engine::TextAnchor::MiddleLeft, font);
  tile.DateLine = &AddLabel(engine, inside, "Date", {0, 1}, {760, 60}, {kPadding, -130}, 40, kSoftInk,
                            engine::TextAnchor::MiddleLeft, font);
  tile.StreakLabel = &AddLabel(engine, inside, "Streak", {1, 1}, {300, 80}, {-kPadding, -40}, 48, kStreakInk,
                               engine::TextAnchor::MiddleRight, font);
  // The label references are complete only at this point, so this call fills them before the
  // caller gets the tile.
  tile.Refresh();
  return tile;
}

}  // namespace game
