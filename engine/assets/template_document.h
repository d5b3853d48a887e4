// Template documents: object hierarchies as JSON, read once and instantiated any number of times.
//
// A document holds one or more root objects; a template has exactly one, a scene any number:
//
//   {
//     "objects": [
//       {
//         "id": "root",                      local id, for references inside the document (optional)
//         "name": "Puzzle",                  default "GameObject"
//         "tag": "Untagged", "layer": 0,     defaults as shown; layer 0..31
//         "active": true,
//         "transform": {"type": "Transform", "fields": {"LocalPosition": [0, 1, 0],
//                                                       "LocalRotation": [0, 90, 0],
//                                                       "LocalScale": [1, 1, 1]}},
//         "components": [
//           {"type": "MeshFilter", "id": "mesh", "fields": {"Mesh": "puzzle_01"}},
//           {"type": "Spinner", "enabled": false, "fields": {"Target": {"ref": "pieces"}}}
//         ],
//         "children": [{"id": "pieces", "name": "Pieces"}]
//       }
//     ]
//   }
//
// "transform" is optional (a plain Transform at the origin); its "type" may name a registered Transform
// type ("RectTransform"), and it may carry an "id" like a component. Field values take the JSON forms of
// engine/assets/component_registry.h. Ids are strings (integers are accepted and read as their digits),
// unique across the document's objects and components. A reference {"ref": id} names an object or a
// component; how it becomes a Ref is said there too.
//
// Reading (`Parse`) checks the structure against the component registry: unknown component types and
// unknown fields are logged as errors and skipped, wrong structural values (a name that is not a string,
// a layer out of range, a duplicate id) are logged and replaced by their defaults, and text that is not
// a JSON document of this shape leaves a document without objects. Every message starts with
// "Template '<name>': " and says where it is; Parse never throws. Field values are converted when the
// document is instantiated (their errors are logged then, once per instantiation).
//
// Instantiating builds the objects like Engine::Instantiate copies them:
//   1. every object is created, parents before children, the root as the last child of `parent` (a root
//      when null) with its local layout (local position, rotation, scale, or the rectangle's anchored
//      layout), and every component is added, all while the root is held inactive, so no Awake runs yet;
//   2. the fields are set, in hierarchy order, values first and then references (which need every object
//      of the document to exist); asset names are resolved through the AssetResolver;
//   3. the root takes its "active" state, and Awake/OnEnable run at once for everything active, inside the
//      call. So, as in other engines, a component's fields hold their document values in its Awake, and
//      Start follows in the next frame.
// The template's root is named as in the document plus "(Clone)", like every copy the engine makes;
// objects of a scene keep their names.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_resolver.h"
#include "engine/assets/component_registry.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

// A field value as read: the registered field and its JSON, converted at instantiation.
struct TemplateFieldValue {
  const FieldInfo* field = nullptr;
  size_t order = 0;  // index among the type's fields (AllFields), the order values are applied in
  DocumentJson value;
};

struct TemplateComponent {
  const ComponentType* type = nullptr;
  std::string id;  // empty: none
  bool enabled = true;
  std::vector<TemplateFieldValue> fields;  // in application order
};

struct TemplateObject {
  std::string id;  // empty: none
  std::string name = "GameObject";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  TemplateComponent transform;  // type is Transform unless the document names another Transform type
  std::vector<TemplateComponent> components;
  std::vector<TemplateObject> children;
};

class TemplateDocument {
 public:
  // Most objects (all levels together) one document may hold; a document with more is refused whole,
  // with one error, before any of its objects is read. Puzzles of up to 10,000 pieces fit.
  static constexpr std::size_t kMaxObjects = 20000;

  // Deepest nesting of objects a document may have; deeper children are dropped with an error.
  static constexpr int kMaxObjectDepth = 128;

  // Reads a document. `name` appears in every message (the asset name, a file name). Never null.
  static std::shared_ptr<TemplateDocument> Parse(std::string_view text, std::string name = "",
                                                 const ComponentRegistry& registry = ComponentRegistry::Global());

  const std::string& Name() const { return name_; }
  const std::vector<TemplateObject>& Roots() const { return roots_; }
  // Every error Parse logged, in order, without the "Template '<name>': " prefix.
  const std::vector<std::string>& Errors() const { return errors_; }
  // The text was a JSON document with an "objects" list (some entries may still have been skipped).
  bool IsReadable() const { return readable_; }

  // The resolver for this document's asset names when it is instantiated without one given: whatever
  // loaded it (an asset bundle) sets itself here. Held weakly, so a bundle holding its templates makes
  // no cycle; once the resolver is gone, asset names stay unresolved (logged, fields none).
  void SetResolver(std::weak_ptr<const AssetResolver> resolver) { resolver_ = std::move(resolver); }
  std::shared_ptr<const AssetResolver> Resolver() const { return resolver_.lock(); }

 private:
  friend class TemplateParser;
  std::string name_;
  std::vector<TemplateObject> roots_;
  std::vector<std::string> errors_;
  bool readable_ = false;
  std::weak_ptr<const AssetResolver> resolver_;
};

// Makes a copy of the template (its single root object) as the last child of `parent` (null: a root
// object), resolving asset names through `resolver`. Returns the copy's root, or null when the document
// has no root or more than one (logged).
GameObject* Instantiate(Engine& engine, const TemplateDocument& document, const AssetResolver& resolver,
                        Transform* parent = nullptr);
// The same with the document's own resolver (TemplateDocument::SetResolver), if it has one alive.
GameObject* Instantiate(Engine& engine, const TemplateDocument& document, Transform* parent = nullptr);

// Makes every root object of the document, in order, as roots of the engine with their own names (a
// scene). References may cross between the roots. Returns the roots made.
std::vector<GameObject*> InstantiateAll(Engine& engine, const TemplateDocument& document,
                                        const AssetResolver* resolver);

// Writes `root` and its subtree as a template document (indented JSON). Every registered component is
// written with all its fields; components of unregistered types are left out with a warning. Objects and
// components that fields refer to get ids; references to objects outside the tree are written as null
// with a warning. Asset names come from `names` when it knows the asset, else from the asset's own name.
std::string SerializeTemplate(const GameObject& root, const AssetResolver* names = nullptr,
                              const ComponentRegistry& registry = ComponentRegistry::Global());
// The same for several roots (a scene); references may cross between them.
std::string SerializeObjects(const std::vector<const GameObject*>& roots, const AssetResolver* names = nullptr,
                             const ComponentRegistry& registry = ComponentRegistry::Global());

}  // namespace engine
