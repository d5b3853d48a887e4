/*
 * Checks how component types are registered with their fields and how template documents use those
 * entries. Small local registries show that a derived type finds its base's fields, that an
 * abstract type cannot be added on its own, and that a document keeps the entry it was parsed
 * with. The remaining tests look at the global registry and read UI components from a document. In
 * most of them the path is the same: register, parse the text, instantiate into an engine, then
 * compare the component's values.
 */
#include "engine/assets/component_registry.h"

#include <gtest/gtest.h>

#include "engine/assets/template_document.h"
#include "engine/core/engine.h"
#include "engine/log/log_capture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

using engine::ComponentRegistry;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// The two types have one field each, so a test can tell which class a field came from. The
// registry knows them by their class names, "Base" and "Derived".
class Base : public engine::Component {
 public:
  int Shared = 0;
};
class Derived : public Base {
 public:
  float Own = 0;
};

TEST(ComponentRegistry, DerivedTypesShareTheBaseFieldsWhateverTheRegistrationOrder) {
  ComponentRegistry registry;
  // Derived names its base before the base has an entry. That must be accepted, because the order
  // of registration is left open.
  registry.RegisterDerived<Derived, Base>({engine::Field("Own", &Derived::Own)});
  EXPECT_EQ(registry.Find("Derived")->FindField("Shared"), nullptr) << "the base is not registered yet";
  registry.RegisterAbstract<Base>({engine::Field("Shared", &Base::Shared)});

  // The same lookup now sees the base field although Derived was not registered again, so the link
  // to the base cannot be settled once at registration.
  const engine::ComponentType* derived = registry.Find("Derived");
  ASSERT_NE(derived, nullptr);
  ASSERT_NE(derived->FindField("Shared"), nullptr);
  const auto fields = derived->AllFields();
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0]->name, "Shared") << "base fields come first";
  EXPECT_TRUE(registry.Find("Base")->IsAbstract());

  // A document against this registry adds the derived type, refuses the abstract one.
  LogCapture log;
  auto document = engine::TemplateDocument::Parse(
      R"({"objects": [{"components": [{"type": "Derived", "fields": {"Shared": 3, "Own": 1.5}}, {"type": "Base"}]}]})",
      "derived", registry);
  // Only the "Base" entry is refused. The document stays usable and the "Derived" entry beside it
  // is still made below.
  ASSERT_EQ(document->Errors().size(), 1u);
  EXPECT_EQ(document->Errors()[0],
            "object 'GameObject', component 'Base': the component type 'Base' cannot be added on its own; skipped");
  engine::Engine engine;
  engine::GameObject* root = engine::Instantiate(engine, *document);
  ASSERT_NE(root, nullptr);
  const Derived* made = root->GetComponent<Derived>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Shared, 3);
  EXPECT_FLOAT_EQ(made->Own, 1.5f);
}

TEST(ComponentRegistry, ReRegisteringReplacesTheEntryAndKeepsOldDocumentsValid) {
  ComponentRegistry registry;
  registry.Register<Base>({engine::Field("Shared", &Base::Shared)});
  auto document = engine::TemplateDocument::Parse(
      R"({"objects": [{"components": [{"type": "Base", "fields": {"Shared": 4}}]}]})", "old", registry);
  // The new entry has an empty field list, so "Shared" disappears for later lookups while the
  // document parsed above must still be able to set it.
  registry.Register<Base>({});
  EXPECT_EQ(registry.Find("Base")->FindField("Shared"), nullptr);
  engine::Engine engine;
  engine::GameObject* root = engine::Instantiate(engine, *document);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetComponent<Base>()->Shared, 4) << "the document keeps the entry it was read with";
}

TEST(ComponentRegistry, GlobalRegistryHasTheEngineComponents) {
  const ComponentRegistry& registry = ComponentRegistry::Global();
  // Documents refer to components by these strings, so a renamed type would stop existing
  // documents from loading.
  for (const char* name : {"Transform", "MeshFilter", "MeshRenderer", "Camera", "BoxCollider", "SphereCollider",
                           "AudioSource", "RectTransform", "Image", "Text", "CanvasGroup", "Outline", "Canvas"}) {
    SCOPED_TRACE(name);
    const engine::ComponentType* type = registry.Find(name);
    ASSERT_NE(type, nullptr);
    EXPECT_FALSE(type->IsAbstract());
  }
  EXPECT_TRUE(registry.Find("RectTransform")->IsTransform());
  // RectTransform must offer the fields of Transform as well as its own.
  EXPECT_NE(registry.Find("RectTransform")->FindField("LocalPosition"), nullptr);
  EXPECT_NE(registry.Find("Image")->FindField("Color"), nullptr) << "from Graphic";
}

TEST(ComponentRegistry, UiFieldsReadFromADocument) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = "tile";
  // Maps names to shared assets in memory, so the "Sprite" value "tile" resolves without a file.
  engine::MemoryAssetResolver assets;
  assets.Add("tile", sprite);
  auto document = engine::TemplateDocument::Parse(R"({"objects": [{"name": "Button",
      "transform": {"type": "RectTransform", "fields": {"SizeDelta": [200, 80]}},
      "components": [{"type": "Image", "fields": {"Sprite": "tile", "Color": [1, 0, 0, 0.5], "Shape": "Circle"}}],
      "children": [{"name": "Label", "transform": {"type": "RectTransform"},
                    "components": [{"type": "Text", "fields": {"Text": "Play", "FontSize": 48, "Alignment": "MiddleCenter"}}]}]}]})",
                                                  "button");
  ASSERT_TRUE(document->Errors().empty());
  engine::Engine engine;
  engine::GameObject* root = engine::Instantiate(engine, *document, assets);
  ASSERT_NE(root, nullptr);
  auto* image = root->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  // Compares the pointers: the component shares the very sprite that was added, not one equal to
  // it.
  EXPECT_EQ(image->GetSprite(), sprite);
  EXPECT_EQ(image->GetColor(), engine::Color(1, 0, 0, 0.5f));
  EXPECT_EQ(image->Shape(), engine::ImageShape::Circle);
  // Child 0 is "Label", the only child in the document.
  auto* text = root->GetTransform().GetChild(0)->GetGameObject().GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "Play");
  EXPECT_FLOAT_EQ(text->FontSize(), 48.0f);
  EXPECT_EQ(text->Alignment(), engine::TextAnchor::MiddleCenter);

  // Written back, the sprite goes by the resolver's name and the enumerations by name.
  const std::string written = engine::SerializeTemplate(*root, &assets);
  // The same resolver is passed for writing, so that the sprite can be turned back into a name.
  EXPECT_NE(written.find("\"Sprite\": \"tile\""), std::string::npos) << written;
  EXPECT_NE(written.find("\"Alignment\": \"MiddleCenter\""), std::string::npos) << written;
}

}  // namespace
