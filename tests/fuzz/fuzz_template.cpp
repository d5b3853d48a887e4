// libFuzzer target for the template reader: any bytes are read as a template document, the result is
// instantiated into a fresh headless engine (fields of every kind, references, asset names), written
// back and read again. Nothing may crash, hang, leak or hit undefined behaviour; errors are only logged.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/template_document.h"
#include "engine/assets/text_asset.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/mesh.h"

namespace {

// Documents name these values as text, through the names registered for them below, so an
// enumerator added here needs an entry there as well.
enum class FuzzMode { A, B, C };

// A component with a field of every kind documents know.
class FuzzProbe : public engine::Component {
 public:
  bool Flag = false;
  int8_t Tiny = 0;
  uint32_t Mask = 0;
  int64_t Big = 0;
  float Speed = 0;
  double Precise = 0;
  std::string Label;
  glm::vec2 V2{0.0f};
  glm::vec3 V3{0.0f};
  glm::vec4 V4{0.0f};
  glm::quat Turn{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Color Tint;
  FuzzMode Mode = FuzzMode::A;
  engine::Ref<engine::GameObject> Target;
  engine::Ref<engine::Transform> Anchor;
  // A reference to the probe's own type lets a document link probes to one another, or a probe to
  // itself.
  engine::Ref<FuzzProbe> Peer;
  std::vector<engine::Ref<engine::GameObject>> Targets;
  std::vector<float> Numbers;
  std::shared_ptr<engine::Mesh> Shape;
  std::vector<std::shared_ptr<engine::TextAsset>> Texts;
  std::shared_ptr<engine::TemplateDocument> Prefab;
};

// The comma expression registers the names and then yields true, which makes the registration run
// as the initialiser of a namespace-scope constant. Nothing reads the constant, hence the
// attribute.
[[maybe_unused]] const bool kModes =
    (engine::RegisterEnumNames<FuzzMode>({{"A", FuzzMode::A}, {"B", FuzzMode::B}, {"C", FuzzMode::C}}), true);

// Documents reach a member through its entry in this list, so a new member of FuzzProbe needs an
// entry here to be fuzzed.
ENGINE_REGISTER_COMPONENT(FuzzProbe, engine::Field("Flag", &FuzzProbe::Flag), engine::Field("Tiny", &FuzzProbe::Tiny),
                          engine::Field("Mask", &FuzzProbe::Mask), engine::Field("Big", &FuzzProbe::Big),
                          engine::Field("Speed", &FuzzProbe::Speed), engine::Field("Precise", &FuzzProbe::Precise),
                          engine::Field("Label", &FuzzProbe::Label), engine::Field("V2", &FuzzProbe::V2),
                          engine::Field("V3", &FuzzProbe::V3), engine::Field("V4", &FuzzProbe::V4),
                          engine::Field("Turn", &FuzzProbe::Turn), engine::Field("Tint", &FuzzProbe::Tint),
                          engine::Field("Mode", &FuzzProbe::Mode), engine::Field("Target", &FuzzProbe::Target),
                          engine::Field("Anchor", &FuzzProbe::Anchor), engine::Field("Peer", &FuzzProbe::Peer),
                          engine::Field("Targets", &FuzzProbe::Targets), engine::Field("Numbers", &FuzzProbe::Numbers),
                          engine::Field("Shape", &FuzzProbe::Shape), engine::Field("Texts", &FuzzProbe::Texts),
                          engine::Field("Prefab", &FuzzProbe::Prefab));

// Built on the first call and then shared by every input. It is never deleted, and the static
// pointer keeps it reachable, so a leak checker does not report it. The three names are the only
// assets a document can resolve here.
const engine::MemoryAssetResolver& Assets() {
  static const auto* assets = [] {
    auto* made = new engine::MemoryAssetResolver();
    made->Add("mesh", std::make_shared<engine::Mesh>("mesh"));
    made->Add("text", std::make_shared<engine::TextAsset>("text", "hello"));
    made->Add("prefab", engine::TemplateDocument::Parse(R"({"objects": [{"name": "Prefab"}]})", "prefab"));
    return made;
  }();
  return *assets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  // The input has no terminating zero, so the view carries its length and the parser must stay
  // within it.
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The result is dereferenced below without a null check, so Parse has to return a document
  // object even for bytes it cannot read.
  auto document = engine::TemplateDocument::Parse(text, "fuzz");
  engine::Engine engine;
  std::vector<engine::GameObject*> roots = engine::InstantiateAll(engine, *document, &Assets());
  // A document with exactly one root also goes through the single-object path. The result is
  // dropped, so the engine then holds a second set of objects that is not part of the round trip
  // below.
  if (document->Roots().size() == 1) engine::Instantiate(engine, *document, Assets(), nullptr);

  // What was made writes back to a document that reads without structural errors.
  std::vector<const engine::GameObject*> made(roots.begin(), roots.end());
  const std::string written = engine::SerializeObjects(made, &Assets());
  auto again = engine::TemplateDocument::Parse(written, "fuzz-written");
  // Only readability and the number of roots are compared, not field values: three roots made must
  // give three roots read. The trap ends the process, which is how libFuzzer notices the failing
  // input.
  if (!again->IsReadable() || again->Roots().size() != roots.size()) __builtin_trap();
  engine::InstantiateAll(engine, *again, &Assets());
  // Runs one frame of a sixtieth of a second over everything instantiated above, the reread copies
  // included.
  engine.Step(1.0 / 60);
  return 0;
}
