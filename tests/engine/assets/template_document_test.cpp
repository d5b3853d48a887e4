/*
 * Covers the path from template text to live objects and back: Parse reads the JSON and collects
 * structural errors, Instantiate makes the objects, sets fields, looks up assets and wires
 * references, and SerializeTemplate writes a hierarchy out again. The fixture supplies one engine
 * and one in-memory resolver, and most checks read a Probe component that has a field of each
 * supported kind. Errors in structure, component types and field names appear at Parse; bad
 * values, asset names and references appear only at Instantiate, which is why many tests first
 * require an empty error list.
 */
#include "engine/assets/template_document.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/asset_resolver.h"
#include "engine/assets/text_asset.h"
#include "engine/core/engine.h"
#include "engine/log/log_capture.h"
#include "engine/math/euler.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/rect_transform.h"
#include "template_test_support.h"

using engine::AssetResolver;
using engine::Engine;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::MemoryAssetResolver;
using engine::TemplateDocument;
using templates_test::Marker;
using templates_test::Mode;
using templates_test::Probe;

namespace {

// Compares axis by axis with a small tolerance, so a failure names the axis that is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Same rotation (q and -q are the same turn).
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f); }

// Matches a fragment anywhere in an entry, for messages whose beginning or end the test does not
// spell out. The same text logged at another level does not count.
bool HasErrorContaining(const LogCapture& log, std::string_view part) {
  for (const auto& entry : log.Entries()) {
    if (entry.level == LogLevel::ERROR && entry.text.find(part) != std::string::npos) return true;
  }
  return false;
}

// A puzzle-like template: a root with every kind of field set, children referring to each other.
constexpr const char* kPuzzle = R"({
  "objects": [{
    "id": "root", "name": "Puzzle", "tag": "Puzzle", "layer": 5,
    "transform": {"fields": {"LocalPosition": [1, 2, 3], "LocalRotation": [10, 20, 30], "LocalScale": [2, 2, 2]}},
    "components": [
      {"type": "Probe", "id": "rootProbe", "fields": {
        "Flag": true, "Count": -42, "Small": 200, "Big": 9007199254740993, "Speed": 2.5, "Precise": 0.1,
        "Label": "Привет {0}", "Size": [1, 2], "Offset": [1, 2, 3], "Weights": [0.5, 0.25, 0.125, 1],
        "Turn": [0, 90, 0], "Tint": "#FF000080", "Speeds": "Fast",
        "Target": {"ref": "pieces"}, "Anchor": {"ref": "piece2"}, "Peer": {"ref": "piece1"},
        "Peers": [{"ref": "piece1"}, null, {"ref": "piece2probe"}],
        "Numbers": [1, 2, 3.0], "Words": ["a", "b"],
        "Shape": "puzzle_01", "Notes": "credits", "Shapes": ["puzzle_01", "piece"], "Prefab": "button"
      }},
      {"type": "MeshFilter", "fields": {"Mesh": "puzzle_01"}}
    ],
    "children": [
      {"id": "pieces", "name": "Pieces", "children": [
        {"id": "piece1", "name": "Piece", "components": [{"type": "Probe", "fields": {"Peer": {"ref": "rootProbe"}, "Target": {"ref": "root"}}}]},
        {"id": "piece2", "name": "Piece", "active": false, "components": [
          {"type": "Marker", "fields": {"Value": 7}},
          {"type": "Probe", "id": "piece2probe", "enabled": false, "fields": {"Speed": 4}}
        ]}
      ]},
      {"name": "Camera", "components": [{"type": "Camera", "fields": {"Orthographic": true, "ClearFlags": "Depth", "BackgroundColor": [0, 0, 0], "CullingMask": 4294967295}}]}
    ]
  }]
})";

class TemplateTest : public ::testing::Test {
 protected:
  // The resolver's names are the ones kPuzzle uses. The fixture keeps its own pointer to each
  // asset, so tests can check that a field holds that very object and not an equal one.
  TemplateTest() {
    mesh = std::make_shared<engine::Mesh>("puzzle_01");
    pieceMesh = std::make_shared<engine::Mesh>("piece");
    notes = std::make_shared<engine::TextAsset>("credits", "made by us");
    button = TemplateDocument::Parse(R"({"objects": [{"name": "Button"}]})", "button");
    assets->Add("puzzle_01", mesh);
    assets->Add("piece", pieceMesh);
    assets->Add("credits", notes);
    assets->Add("button", button);
  }

  // Parses anew on each call and drops the document on return, so the checks that follow also show
  // that the made objects do not need it. Repeated calls put several copies of the same ids into
  // one engine.
  GameObject* MakePuzzle(engine::Transform* parent = nullptr) {
    auto document = TemplateDocument::Parse(kPuzzle, "puzzle");
    EXPECT_TRUE(document->Errors().empty());
    return engine::Instantiate(engine, *document, *assets, parent);
  }

  Engine engine;
  // Shared because a document can be given the resolver too; one test releases this pointer to see
  // who else keeps it alive.
  std::shared_ptr<MemoryAssetResolver> assets = std::make_shared<MemoryAssetResolver>();
  std::shared_ptr<engine::Mesh> mesh;
  std::shared_ptr<engine::Mesh> pieceMesh;
  std::shared_ptr<engine::TextAsset> notes;
  std::shared_ptr<TemplateDocument> button;
};

// Checks everything kPuzzle describes on a made copy.
void ExpectPuzzle(GameObject& root, const TemplateTest& t) {
  (void)t;
  // The name is left to the callers, because the round trip adds a second "(Clone)". The mesh,
  // text and prefab fields are left to them as well.
  EXPECT_EQ(root.GetTag(), "Puzzle");
  EXPECT_EQ(root.GetLayer(), 5);
  ExpectNear(root.GetTransform().LocalPosition(), {1, 2, 3});
  ExpectSameRotation(root.GetTransform().LocalRotation(), engine::Euler(10, 20, 30));
  ExpectNear(root.GetTransform().LocalScale(), {2, 2, 2});

  Probe* probe = root.GetComponent<Probe>();
  // A failed ASSERT returns from this helper only; the calling test carries on after it.
  ASSERT_NE(probe, nullptr);
  EXPECT_TRUE(probe->Flag);
  EXPECT_EQ(probe->Count, -42);
  EXPECT_EQ(probe->Small, 200);
  // 2^53 + 1, the first whole number a double cannot hold: a detour through double would give
  // 9007199254740992.
  EXPECT_EQ(probe->Big, 9007199254740993);
  EXPECT_FLOAT_EQ(probe->Speed, 2.5f);
  // Guards against a detour through float, which would turn 0.1 into about 0.1000000015.
  EXPECT_DOUBLE_EQ(probe->Precise, 0.1);
  EXPECT_EQ(probe->Label, "Привет {0}");
  EXPECT_EQ(probe->Size, glm::vec2(1, 2));
  EXPECT_EQ(probe->Offset, glm::vec3(1, 2, 3));
  EXPECT_EQ(probe->Weights, glm::vec4(0.5f, 0.25f, 0.125f, 1));
  ExpectSameRotation(probe->Turn, engine::Euler(0, 90, 0));
  // Alpha comes last in the text: 80 in hexadecimal is 128.
  EXPECT_EQ(probe->Tint.ToColor32(), (engine::Color32{255, 0, 0, 128}));
  EXPECT_EQ(probe->Speeds, Mode::Fast);
  // The document writes the last element as 3.0. A number with a zero fraction is accepted as an
  // integer, while 1.5 is refused in ValueErrorsKeepTheFieldDefault.
  EXPECT_EQ(probe->Numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(probe->Words, (std::vector<std::string>{"a", "b"}));

  // Internal references point at the copy's own objects and components.
  engine::Transform* pieces = root.GetTransform().Find("Pieces");
  ASSERT_NE(pieces, nullptr);
  ASSERT_EQ(pieces->ChildCount(), 2u);
  // Both children are named "Piece", so they are told apart by index and not by name.
  GameObject& piece1 = pieces->GetChild(0)->GetGameObject();
  GameObject& piece2 = pieces->GetChild(1)->GetGameObject();
  // The root's Probe names "pieces" before that object appears in the text, and piece1 refers back
  // up to the root. Both directions work only if references are resolved once the objects exist.
  EXPECT_EQ(probe->Target.Get(), &pieces->GetGameObject());
  EXPECT_EQ(probe->Anchor.Get(), &piece2.GetTransform()) << "an object id stands for its Transform";
  EXPECT_EQ(probe->Peer.Get(), piece1.GetComponent<Probe>()) << "an object id stands for its first Probe";
  ASSERT_EQ(probe->Peers.size(), 3u);
  EXPECT_EQ(probe->Peers[0].Get(), piece1.GetComponent<Probe>());
  // The null entry keeps its slot; dropping it would move the third reference to index 1.
  EXPECT_FALSE(probe->Peers[1].WasSet());
  // This id belongs to the component, not to its object, and it resolves although the Probe is
  // disabled and its object inactive.
  EXPECT_EQ(probe->Peers[2].Get(), piece2.GetComponent<Probe>());
  EXPECT_EQ(piece1.GetComponent<Probe>()->Peer.Get(), probe) << "a child refers back to a component of its root";
  EXPECT_EQ(piece1.GetComponent<Probe>()->Target.Get(), &root);

  // Object and component states.
  EXPECT_FALSE(piece2.IsActiveSelf());
  EXPECT_FALSE(piece2.GetComponent<Probe>()->IsEnabled());
  EXPECT_FLOAT_EQ(piece2.GetComponent<Probe>()->Speed, 4.0f);
  EXPECT_EQ(piece2.GetComponent<Marker>()->Value, 7);

  // Built-in components.
  auto* filter = root.GetComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  auto* camera = root.GetTransform().Find("Camera")->GetGameObject().GetComponent<engine::Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->IsOrthographic());
  EXPECT_EQ(camera->ClearFlags(), engine::CameraClearFlags::Depth);
  // The document lists three numbers and no alpha, which is enough for a colour.
  EXPECT_EQ(camera->BackgroundColor(), engine::Color::Black());
  // 4294967295 sets all 32 bits and does not fit a signed 32-bit integer, so the mask has to be
  // read as unsigned.
  EXPECT_EQ(camera->CullingMask(), 0xffffffffu);
}

TEST_F(TemplateTest, InstantiateSetsEveryKindOfFieldAndWiresInternalReferences) {
  // Capturing begins before MakePuzzle, so errors from parsing count as well as those from making
  // the objects.
  LogCapture log;
  GameObject* root = MakePuzzle();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetName(), "Puzzle(Clone)");
  ExpectPuzzle(*root, *this);
  Probe* probe = root->GetComponent<Probe>();
  // Pointer equality: the field shares the resolver's mesh and does not get a copy.
  EXPECT_EQ(probe->Shape, mesh);
  EXPECT_EQ(probe->Notes, notes);
  EXPECT_EQ(probe->Shapes, (std::vector<std::shared_ptr<engine::Mesh>>{mesh, pieceMesh}));
  // A prefab field holds the parsed document itself; nothing is instantiated for it.
  EXPECT_EQ(probe->Prefab, button);
  EXPECT_EQ(root->GetComponent<engine::MeshFilter>()->GetMesh(), mesh);
  for (const auto& entry : log.Entries()) EXPECT_NE(entry.level, LogLevel::ERROR) << entry.text;
}

TEST_F(TemplateTest, FieldsAreSetBeforeAwakeWhichRunsInsideTheCall) {
  GameObject* root = MakePuzzle();
  ASSERT_NE(root, nullptr);
  Probe* probe = root->GetComponent<Probe>();
  EXPECT_EQ(probe->awakeCount, 1);
  // The value Awake saw, not the present one: setting fields after Awake would leave the default
  // here while Speed itself still read 2.5.
  EXPECT_FLOAT_EQ(probe->speedAtAwake, 2.5f);
  EXPECT_EQ(probe->targetAtAwake, probe->Target.Get()) << "references are wired before Awake";
  EXPECT_NE(probe->peerAtAwake, nullptr);
  GameObject& piece2 = root->GetTransform().Find("Pieces")->GetChild(1)->GetGameObject();
  EXPECT_EQ(piece2.GetComponent<Probe>()->awakeCount, 0) << "an inactive object wakes when it is activated";
  piece2.SetActive(true);
  // This Probe is disabled as well, and it wakes all the same: Awake depends on the object being
  // active, not on the component being enabled.
  EXPECT_EQ(piece2.GetComponent<Probe>()->awakeCount, 1);
}

TEST_F(TemplateTest, CopyIsTheLastChildOfItsParentAndKeepsItsLocalLayout) {
  GameObject& parent = engine.CreateObject("Parent");
  // The offset, turn and scale make local and world values differ, so a copy that kept its world
  // placement instead of its local one would fail below.
  parent.GetTransform().SetLocalPosition({10, 0, 0});
  parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
  parent.GetTransform().SetLocalScale({3, 3, 3});
  engine.CreateObject("First", &parent.GetTransform());

  GameObject* root = MakePuzzle(&parent.GetTransform());
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(parent.GetTransform().ChildCount(), 2u);
  // "First" holds index 0, so the copy is appended and does not displace it.
  EXPECT_EQ(parent.GetTransform().GetChild(1), &root->GetTransform());
  ExpectNear(root->GetTransform().LocalPosition(), {1, 2, 3});
  ExpectSameRotation(root->GetTransform().LocalRotation(), engine::Euler(10, 20, 30));
  ExpectNear(root->GetTransform().LocalScale(), {2, 2, 2});
  // (1, 2, 3) is scaled to (3, 6, 9), takes a quarter turn about y and is moved 10 along x, so it
  // ends at height 6 although the local height stays 2.
  ExpectNear(root->GetTransform().Position(), parent.GetTransform().TransformPoint({1, 2, 3}));

  // Under an inactive parent nothing wakes until the parent is activated.
  GameObject& sleeping = engine.CreateObject("Sleeping");
  sleeping.SetActive(false);
  GameObject* second = MakePuzzle(&sleeping.GetTransform());
  ASSERT_NE(second, nullptr);
  // The copy's own flag is true; it sleeps only because of its parent.
  EXPECT_TRUE(second->IsActiveSelf());
  EXPECT_EQ(second->GetComponent<Probe>()->awakeCount, 0);
  sleeping.SetActive(true);
  EXPECT_EQ(second->GetComponent<Probe>()->awakeCount, 1);
  // Fields were set while the copy was still asleep, so the late Awake finds them in place.
  EXPECT_FLOAT_EQ(second->GetComponent<Probe>()->speedAtAwake, 2.5f);
}

TEST_F(TemplateTest, InactiveTemplateRootStaysInactive) {
  auto document = TemplateDocument::Parse(R"({"objects": [{"name": "Panel", "active": false,
      "components": [{"type": "Probe"}]}]})");
  // The overload without a resolver is enough here, since the document names no assets.
  GameObject* root = engine::Instantiate(engine, *document);
  ASSERT_NE(root, nullptr);
  // The inactive flag belongs to the template, so the caller has to activate the copy, and only
  // then does Awake run.
  EXPECT_FALSE(root->IsActiveSelf());
  EXPECT_EQ(root->GetComponent<Probe>()->awakeCount, 0);
  root->SetActive(true);
  EXPECT_EQ(root->GetComponent<Probe>()->awakeCount, 1);
}

TEST_F(TemplateTest, RoundTripThroughSerializeGivesTheSameObjects) {
  GameObject* first = MakePuzzle();
  ASSERT_NE(first, nullptr);
  // Starts after the first copy is made, so the log holds only what writing, reading back and
  // making the second copy produce.
  LogCapture log;
  const std::string text = engine::SerializeTemplate(*first, assets.get());
  auto document = TemplateDocument::Parse(text, "written");
  EXPECT_TRUE(document->Errors().empty()) << text;
  GameObject* second = engine::Instantiate(engine, *document, *assets);
  ASSERT_NE(second, nullptr);
  // The first copy is written under the name it has, "Puzzle(Clone)", and instantiating adds the
  // suffix again.
  EXPECT_EQ(second->GetName(), "Puzzle(Clone)(Clone)");
  ExpectPuzzle(*second, *this);
  Probe* probe = second->GetComponent<Probe>();
  EXPECT_EQ(probe->Shape, mesh);
  EXPECT_EQ(probe->Prefab, button);
  EXPECT_NE(probe->Target.Get(), first->GetComponent<Probe>()->Target.Get()) << "references point into the new copy";
  EXPECT_TRUE(probe->Target.Get()->GetTransform().IsChildOf(second->GetTransform()));
  // Stricter than the check for errors in the first test: a warning fails too, because the writer
  // uses warnings for references and components it leaves out.
  for (const auto& entry : log.Entries()) EXPECT_EQ(entry.level, LogLevel::INFO) << entry.text;

  // Writing the copy gives the same text, once it has the first copy's name.
  second->SetName(first->GetName());
  // The name is the one expected difference, hence the renaming. Equal text means that ids, field
  // order and number format do not depend on which copy is written.
  EXPECT_EQ(engine::SerializeTemplate(*second, assets.get()), text);
  // Pins the written form: a vector on a single line, its whole floats with a decimal point.
  EXPECT_NE(text.find("\"LocalPosition\": [1.0, 2.0, 3.0]"), std::string::npos) << text;
}

TEST_F(TemplateTest, WritingGivesIdsOnlyToReferencedObjectsAndNamesAssetsByTheirOwnName) {
  GameObject& root = engine.CreateObject("Root");
  GameObject& child = engine.CreateObject("Child", &root.GetTransform());
  GameObject& outside = engine.CreateObject("Outside");
  Probe& probe = root.AddComponent<Probe>();
  probe.Target = &child;
  // A valid Transform in the same engine, but not below Root, so no id in the written text could
  // stand for it.
  probe.Anchor = &outside.GetTransform();
  // This mesh is in no resolver, so the only name the writer can use is the mesh's own.
  probe.Shape = std::make_shared<engine::Mesh>("own_name");
  probe.Notes = std::make_shared<engine::TextAsset>();  // no name at all
  root.AddComponent<templates_test::Unlisted>();

  LogCapture log;
  const std::string text = engine::SerializeTemplate(root, nullptr);
  // Parsed back so that the checks address keys and not the layout of the text.
  const auto json = nlohmann::json::parse(text);
  const auto& written = json["objects"][0];
  // Nothing refers to the root, so it gets no id. The child is the Probe's target, and its id is
  // taken from its name.
  EXPECT_FALSE(written.contains("id"));
  EXPECT_EQ(written["children"][0]["id"], "Child");
  const auto& fields = written["components"][0]["fields"];
  EXPECT_EQ(fields["Target"], nlohmann::json::parse(R"({"ref": "Child"})"));
  EXPECT_TRUE(fields["Anchor"].is_null());
  EXPECT_EQ(fields["Shape"], "own_name");
  // A text with no name cannot be referred to, so it is written as null.
  EXPECT_TRUE(fields["Notes"].is_null());
  EXPECT_EQ(written["components"].size(), 1u) << "the unregistered component is left out";
  EXPECT_TRUE(log.Contains(LogLevel::WARNING,
                           "Template 'Root': object 'Root', component 'Probe', field 'Anchor': the reference points "
                           "outside the written objects; written as none"));
  EXPECT_TRUE(log.Contains(LogLevel::WARNING,
                           "Template 'Root': object 'Root', component 'Unlisted': the component type is not "
                           "registered; left out"));
}

TEST_F(TemplateTest, AssetNamesThatDoNotResolveAreLoggedAndLeaveTheFieldNone) {
  auto document = TemplateDocument::Parse(R"({"objects": [{"name": "Root", "components": [
      {"type": "Probe", "fields": {"Shape": "missing", "Shapes": ["piece", "gone"], "Notes": 5}}]}]})",
                                          "assets");
  // Unknown asset names, and even the number given for Notes, pass Parse: they are judged when a
  // field is set, against the resolver in use at that moment.
  ASSERT_TRUE(document->Errors().empty());
  LogCapture log;
  GameObject* root = engine::Instantiate(engine, *document, *assets);
  ASSERT_NE(root, nullptr);
  Probe* probe = root->GetComponent<Probe>();
  EXPECT_EQ(probe->Shape, nullptr);
  // "gone" leaves a null at its own index and the mesh before it is still set, so one bad name
  // does not cost the whole list.
  EXPECT_EQ(probe->Shapes, (std::vector<std::shared_ptr<engine::Mesh>>{pieceMesh, nullptr}));
  EXPECT_EQ(probe->Notes, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::ERROR,
                           "Template 'assets': object 'Root', component 'Probe', field 'Shape': unknown mesh "
                           "'missing'; the field is none"));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR,
                           "Template 'assets': object 'Root', component 'Probe', field 'Shapes': unknown mesh "
                           "'gone'; the field is none"));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR,
                           "Template 'assets': object 'Root', component 'Probe', field 'Notes': expected the name "
                           "of a text, found 5; the field is none"));

  // Without a resolver every name is unresolved; the document's own resolver is held weakly.
  log.Clear();
  root = engine::Instantiate(engine, *document);
  EXPECT_EQ(root->GetComponent<Probe>()->Shapes[0], nullptr);
  // Even "piece", which resolved a moment ago, fails now, and the message gives the lack of a
  // resolver as the reason.
  EXPECT_TRUE(HasErrorContaining(log, "unknown mesh 'piece' (no assets to look in)"));
  // From here on, calls without a resolver argument use the document's own.
  document->SetResolver(assets);
  root = engine::Instantiate(engine, *document);
  EXPECT_EQ(root->GetComponent<Probe>()->Shapes[0], pieceMesh);
  std::weak_ptr<MemoryAssetResolver> weak = assets;
  // Drops the fixture's pointer, the last strong one if the document holds its resolver weakly.
  // The mesh itself stays alive through pieceMesh, so the null that follows comes from the missing
  // resolver.
  assets.reset();
  EXPECT_TRUE(weak.expired()) << "the document does not keep its resolver alive";
  root = engine::Instantiate(engine, *document);
  EXPECT_EQ(root->GetComponent<Probe>()->Shapes[0], nullptr);
}

TEST_F(TemplateTest, BadReferencesAreLoggedAndLeftNone) {
  auto document = TemplateDocument::Parse(R"({"objects": [{"id": "root", "name": "Root", "components": [
      {"type": "Marker", "id": "marker"},
      {"type": "Probe", "fields": {"Target": {"ref": "nowhere"}, "Peer": {"ref": "marker"},
                                   "Peers": [{"ref": "root"}, {"ref": "child"}, "child"],
                                   "Anchor": {"ref": "marker"}}}],
      "children": [{"id": "child", "name": "Child"}]}]})",
                                          "refs");
  // Even an id that does not exist is no parse error; references are checked during Instantiate.
  ASSERT_TRUE(document->Errors().empty());
  LogCapture log;
  GameObject* root = engine::Instantiate(engine, *document);
  ASSERT_NE(root, nullptr);
  Probe* probe = root->GetComponent<Probe>();
  EXPECT_FALSE(probe->Target.WasSet());
  EXPECT_FALSE(probe->Peer.WasSet());
  ASSERT_EQ(probe->Peers.size(), 3u);
  // An object id given for a component field means that object's component of the field's type,
  // here the very Probe being filled.
  EXPECT_EQ(probe->Peers[0].Get(), probe) << "the root's own Probe";
  // The object exists but has no Probe; the next element is a bare string and not a {"ref": ...}
  // object. Both stay unset and keep their places.
  EXPECT_FALSE(probe->Peers[1].WasSet());
  EXPECT_FALSE(probe->Peers[2].WasSet());
  // An object id can stand for its Transform, but the id of a Marker cannot, although that Marker
  // sits on an object that has one.
  EXPECT_FALSE(probe->Anchor.WasSet());
  const std::string at = "Template 'refs': object 'Root', component 'Probe', ";
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, at + "field 'Target': no object or component with id 'nowhere' in the "
                                                 "document; the reference is none"));
  EXPECT_TRUE(
      log.Contains(LogLevel::ERROR, at + "field 'Peer': 'marker' is a Marker, not a Probe; the reference is none"));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR,
                           at + "field 'Anchor': 'marker' is a Marker, not a Transform; the reference is none"));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, at + "field 'Peers': object 'child' has no Probe; the reference is none"));
  EXPECT_TRUE(
      log.Contains(LogLevel::ERROR, at + "field 'Peers': expected a reference {\"ref\": \"<id>\"} or null, found "
                                         "\"child\"; the reference is none"));
}

TEST_F(TemplateTest, RectTransformDocumentKeepsItsAnchoredLayoutUnderTheParent) {
  GameObject& canvas = engine.CreateObject("Canvas");
  auto& parentRect = canvas.AddComponent<engine::RectTransform>();
  parentRect.SetSizeDelta({1080, 1920});
  auto document = TemplateDocument::Parse(R"({"objects": [{"name": "Panel",
      "transform": {"type": "RectTransform", "fields": {"LocalPosition": [0, 0, 5], "AnchoredPosition": [10, -20],
                    "AnchorMin": [0, 1], "AnchorMax": [0, 1], "Pivot": [0, 1], "SizeDelta": [300, 200]}}}]})",
                                          "panel");
  ASSERT_TRUE(document->Errors().empty());
  // The parent is passed in, so the anchors have a 1080 by 1920 rectangle to be measured against.
  GameObject* panel = engine::Instantiate(engine, *document, &canvas.GetTransform());
  ASSERT_NE(panel, nullptr);
  auto* rect = engine::RectTransform::From(&panel->GetTransform());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->AnchorMin(), glm::vec2(0, 1));
  EXPECT_EQ(rect->Pivot(), glm::vec2(0, 1));
  EXPECT_EQ(rect->SizeDelta(), glm::vec2(300, 200));
  // The document lists AnchoredPosition before the anchors, so fields cannot simply be applied in
  // the order of the text. Anchor and pivot are both the top-left corner: -540 + 10 = -530 and 960
  // - 20 = 940 give the local position expected below.
  EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(10, -20)) << "anchors apply before the anchored position";
  // Depth comes from LocalPosition, whose x and y of 0 give way to the anchored layout.
  EXPECT_FLOAT_EQ(rect->LocalPosition().z, 5.0f);
  // The parent's top-left corner is (-540, 960) around its centre pivot.
  ExpectNear(rect->LocalPosition(), {-530, 940, 5});
}

TEST_F(TemplateTest, UnknownComponentsAndFieldsAreLoggedAndSkipped) {
  LogCapture log;
  auto document = TemplateDocument::Parse(R"({"objects": [{"name": "Root", "colour": 1, "components": [
      {"type": "Spaceship", "fields": {"Speed": 1}},
      {"type": "Probe", "fields": {"Sped": 3, "Speed": 2}},
      {"type": "Transform"},
      {"fields": {}}],
      "children": [{"name": "Child", "transform": {"type": "Probe"}}]}]})",
                                          "typos");
  const std::vector<std::string> expected = {
      "object 'Root': unknown key 'colour'; ignored",
      "object 'Root', component 'Spaceship': unknown component type 'Spaceship'; skipped",
      "object 'Root', component 'Probe': unknown field 'Sped' of 'Probe'; skipped",
      "object 'Root', component 'Transform': Transform types belong in the object's \"transform\"; skipped",
      "object 'Root': a component entry has no \"type\"; skipped",
      "object 'Root/Child', transform: 'Probe' is not a Transform type; a plain Transform is used",
  };
  // The whole list is compared, so number and order count as well: the object's own keys, then its
  // components in document order, then its children, which are named by their path from the root.
  EXPECT_EQ(document->Errors(), expected);
  // Each error is also logged during Parse, with the template's name in front.
  for (const std::string& error : expected) EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Template 'typos': " + error));

  GameObject* root = engine::Instantiate(engine, *document);
  ASSERT_NE(root, nullptr);
  // Of the four component entries only the Probe is made; the plain Transform is the object's own.
  ASSERT_EQ(root->Components().size(), 2u) << "the Transform and the Probe";
  // The misspelt field is skipped by itself, and the valid one after it still applies.
  EXPECT_FLOAT_EQ(root->GetComponent<Probe>()->Speed, 2.0f);
  EXPECT_EQ(root->GetTransform().ChildCount(), 1u);
}

TEST_F(TemplateTest, StructuralErrorsFallBackToDefaults) {
  struct Case {
    const char* text;
    const char* error;
    // False when there is no usable "objects" list at all; damage inside an entry leaves the
    // document readable.
    bool readable;
  };
  // Each row breaks one thing, often just past the limit: layer 32 where 31 is the highest, or an
  // id used a second time, where the later use is the one ignored.
  const Case cases[] = {
      {"", "the text is not a JSON document: ", false},
      {"[1, 2]", "the document must be a JSON object with an \"objects\" list", false},
      {R"({"objects": 3})", "the document has no \"objects\" list", false},
      {R"({"objects": [], "extra": 1})", "unknown key 'extra'; ignored", true},
      {R"({"objects": [7]})", "an object entry is not a JSON object; skipped", true},
      {R"({"objects": [{"name": 7}]})", "an object's name must be a string; \"GameObject\" is used", true},
      {R"({"objects": [{"layer": 32}]})", "object 'GameObject': the layer must be an integer from 0 to 31; 0 is used",
       true},
      {R"({"objects": [{"tag": null}]})", "object 'GameObject': the tag must be a string; \"Untagged\" is used", true},
      {R"({"objects": [{"active": 1}]})", "object 'GameObject': \"active\" must be true or false; true is used", true},
      {R"({"objects": [{"id": "a", "children": [{"id": "a"}]}]})",
       "object 'GameObject/GameObject': the id 'a' is used twice; ignored here", true},
      {R"({"objects": [{"id": 1.5}]})", "object 'GameObject': an id must be a string or an integer; ignored", true},
      {R"({"objects": [{"components": {}}]})", "object 'GameObject': \"components\" must be a list; ignored", true},
      {R"({"objects": [{"components": [{"type": "Probe", "fields": []}]}]})",
       "object 'GameObject', component 'Probe': \"fields\" must be a JSON object; ignored", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    auto document = TemplateDocument::Parse(c.text, "bad");
    EXPECT_EQ(document->IsReadable(), c.readable);
    ASSERT_FALSE(document->Errors().empty());
    // Searching from position 0 only makes this a "starts with" test, needed because the JSON
    // parser's own wording follows the first row's message.
    EXPECT_EQ(document->Errors().front().rfind(c.error, 0), 0u) << document->Errors().front();
    EXPECT_TRUE(HasErrorContaining(log, std::string("Template 'bad': ") + c.error));
    // Whatever was read can be made without a crash.
    engine::InstantiateAll(engine, *document, nullptr);
  }
}

TEST_F(TemplateTest, ValueErrorsKeepTheFieldDefault) {
  struct Case {
    const char* field;
    const char* value;
    // The end of the message; the loop puts the template, object, component and field in front.
    const char* error;
  };
  // The numbers sit just outside their ranges: 2147483648 is one more than a 32-bit int can hold,
  // and -1 is one below the range of Small.
  const Case cases[] = {
      {"Flag", "1", "expected true or false, found 1"},
      {"Count", "2147483648", "expected an integer from -2147483648 to 2147483647, found 2147483648"},
      {"Small", "-1", "expected an integer from 0 to 255, found -1"},
      {"Count", "1.5", "expected an integer from -2147483648 to 2147483647, found 1.5"},
      {"Speed", "\"fast\"", "expected a number, found \"fast\""},
      {"Label", "null", "expected a string, found null"},
      {"Offset", "[1, 2]", "expected a vec3 of 3 numbers, found a list of 2"},
      {"Turn", "[1, \"x\", 3]", "expected a rotation (Euler degrees [x, y, z]) of 3 numbers, found a list of 3"},
      {"Tint", "\"#12\"", "expected a colour, found \"#12\""},
      {"Speeds", "\"Medium\"", "unknown value 'Medium' of Mode (known: Off, Slow, Fast)"},
      {"Speeds", "true", "expected a name or number, found true"},
      {"Numbers", "{}", "expected a list, found an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // The raw string ends with the quote that opens the field's name, and the next piece closes
    // it. Values are inserted as JSON, so a row that tests a string brings its own quotes.
    const std::string text =
        std::string(R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "fields": {")") + c.field +
        "\": " + c.value + "}}]}]}";
    auto document = TemplateDocument::Parse(text, "values");
    ASSERT_TRUE(document->Errors().empty());
    // Capturing starts after Parse, so the message can come only from Instantiate.
    LogCapture log;
    GameObject* root = engine::Instantiate(engine, *document);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(log.Contains(
        LogLevel::ERROR,
        std::string("Template 'values': object 'Root', component 'Probe', field '") + c.field + "': " + c.error));
    const Probe& probe = *root->GetComponent<Probe>();
    // A Probe made outside the engine supplies the defaults, so they are not repeated here. The
    // fields below are compared for every row, which also catches a bad value that changes a
    // neighbouring field.
    const Probe fresh;
    EXPECT_EQ(probe.Flag, fresh.Flag);
    EXPECT_EQ(probe.Count, fresh.Count);
    EXPECT_EQ(probe.Small, fresh.Small);
    EXPECT_EQ(probe.Speed, fresh.Speed);
    EXPECT_EQ(probe.Offset, fresh.Offset);
    EXPECT_EQ(probe.Tint, fresh.Tint);
    EXPECT_EQ(probe.Speeds, fresh.Speeds);
    EXPECT_EQ(probe.Numbers, fresh.Numbers);
  }
  // Enumerations also read by number, and a list keeps an unreadable element's place.
  auto document = TemplateDocument::Parse(
      R"({"objects": [{"components": [{"type": "Probe", "fields": {"Speeds": 1, "Numbers": [1, "two", 3]}}]}]})");
  GameObject* root = engine::Instantiate(engine, *document);
  // Number 1 is Slow, the second name in the known list Off, Slow, Fast.
  EXPECT_EQ(root->GetComponent<Probe>()->Speeds, Mode::Slow);
  // "two" becomes 0 and 3 stays at index 2. A field whose whole value has the wrong type keeps its
  // default, but a list with one bad element is still replaced.
  EXPECT_EQ(root->GetComponent<Probe>()->Numbers, (std::vector<int>{1, 0, 3}));
}

TEST_F(TemplateTest, TemplateNeedsExactlyOneRoot) {
  LogCapture log;
  auto document = TemplateDocument::Parse(R"({"objects": [{"name": "A"}, {"name": "B"}]})", "two");
  EXPECT_EQ(engine::Instantiate(engine, *document), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::ERROR,
                           "Template 'two': a template needs exactly one root object, this one has 2; "
                           "nothing is made"));
  // The number of roots is checked before anything is made, so a refused template leaves no
  // half-built objects behind.
  EXPECT_EQ(engine.ObjectCount(), 0u);
  // The same document is valid as a scene: several roots are allowed, and no "(Clone)" is added.
  auto roots = engine::InstantiateAll(engine, *document, nullptr);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[1]->GetName(), "B") << "objects of a scene keep their names";
}

TEST_F(TemplateTest, DeepNestingIsCutWithAnError) {
  std::string text = R"({"objects": [)";
  // Five levels past the limit, so a cut that came late would show in the object count.
  const int depth = TemplateDocument::kMaxObjectDepth + 5;
  for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
  // Each level opened one object and one list; both are closed here, so the text is valid JSON and
  // only its depth is wrong.
  for (int i = 0; i < depth; ++i) text += "]}";
  text += "]}";
  LogCapture log;
  auto document = TemplateDocument::Parse(text, "deep");
  // One error for the whole branch and not one for each of the five levels too many: reading does
  // not go on below the cut.
  ASSERT_EQ(document->Errors().size(), 1u);
  // The limit is spelled out in the message, so a change of kMaxObjectDepth has to be made here
  // too.
  EXPECT_NE(document->Errors().front().find("objects nest deeper than 128 levels"), std::string::npos);
  GameObject* root = engine::Instantiate(engine, *document);
  ASSERT_NE(root, nullptr);
  // The levels above the cut are all made, one object each.
  EXPECT_EQ(engine.ObjectCount(), static_cast<size_t>(TemplateDocument::kMaxObjectDepth));

  // The brackets are never closed and stand where a name belongs, so the object depth limit does
  // not apply. Parsing has to end with an unreadable document and not run out of stack.
  const std::string arrays(100000, '[');
  auto nested = TemplateDocument::Parse(R"({"objects": [{"name": )" + arrays, "arrays");
  EXPECT_FALSE(nested->IsReadable());
}

}  // namespace
