/*
 * Builds the list object with its mask and scroll view, then the content under it, and links the
 * two so that the scroll view moves the content. The returned struct holds plain pointers to them.
 */
#include "ui/gallery_list.h"

#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_mask.h"

namespace game {

GalleryList BuildGalleryList(engine::Engine& engine, engine::Transform& parent) {
  GalleryList built;
  engine::GameObject& list = engine.CreateObject("GalleryList", &parent);
  // Stretched anchors make the size relative to the parent: 200 + 260 takes 460 off the height,
  // and moving the centre up by (260 - 200) / 2 = 30 leaves 200 free above and 260 below.
  engine::RectTransform::Place(list, {0, 0}, {1, 1}, {0, -(GalleryList::kHeader + GalleryList::kPlayButton)},
                               {0, (GalleryList::kPlayButton - GalleryList::kHeader) / 2});
  list.AddComponent<engine::Image>().SetColor({1, 1, 1, 0});
  list.AddComponent<engine::RectMask>();
  built.scroll = &list.AddComponent<engine::ScrollView>();
  engine::GameObject& contentObject = engine.CreateObject("PacksContainer", &list.GetTransform());
  built.content = &engine::RectTransform::Place(contentObject, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  auto& layout = contentObject.AddComponent<engine::VerticalLayoutGroup>();
  layout.SetPadding({0, 0, 24, 80});
  layout.SetSpacing(GalleryList::kPackSpacing);
  layout.SetChildAlignment(engine::TextAnchor::UpperCenter);
  layout.SetChildControlHeight(true);
  layout.SetChildForceExpandWidth(false);
  layout.SetChildForceExpandHeight(false);
  contentObject.AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  built.scroll->SetContent(built.content);
  built.list = &list;
  return built;
}

}  // namespace game
