// Template documents, in three sections: reading, instantiating, writing.
#include "engine/assets/template_document.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace engine {

namespace {

// JSON nesting beyond any sensible document (objects nest two levels per child, values a few more).
constexpr int kMaxJsonDepth = 512;

// Thrown from the parse callback to stop the parser at once, rather than after the whole nested
// tree has been built.
struct TooDeep : std::runtime_error {
  TooDeep() : std::runtime_error("nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels") {}
};

// JSON objects of all kinds (scene objects, transforms, components, field values) one document may
// hold: about ten per puzzle piece, so room for TemplateDocument::kMaxObjects pieces and their kin.
constexpr std::size_t kMaxJsonObjects = 12 * TemplateDocument::kMaxObjects;

// A type of its own, so that Read can tell a document refused for its size from text that is not
// JSON.
struct TooLarge : std::runtime_error {
  TooLarge()
      : std::runtime_error("more than " + std::to_string(kMaxJsonObjects) +
                           " JSON objects, far more than a template of " +
                           std::to_string(TemplateDocument::kMaxObjects) + " objects needs") {}
};

// Scene objects in `objects` (a document's list) and all their children; stops counting past `limit`.
std::size_t CountObjects(const DocumentJson& objects, std::size_t limit) {
  // Walks the lists with an explicit stack, so deep nesting uses no call stack. The limit is
  // tested between lists, so the result can exceed it and only tells whether the limit was passed.
  // With limit 3 and two roots of two children each, the count goes 2, then 4, and stops with the
  // other root's children uncounted.
  std::size_t count = 0;
  std::vector<const DocumentJson*> pending{&objects};
  while (!pending.empty() && count <= limit) {
    const DocumentJson* list = pending.back();
    pending.pop_back();
    if (!list->is_array()) continue;
    for (const auto& entry : *list) {
      ++count;
      if (const auto children = entry.is_object() ? entry.find("children") : entry.end();
          entry.is_object() && children != entry.end()) {
        pending.push_back(&*children);
      }
    }
  }
  return count;
}

std::string Prefix(const std::string& documentName) { return "Template '" + documentName + "': "; }

// An empty `where` stands for the document as a whole, and the message then goes without a leading
// ": ".
std::string Join(const std::string& where, const std::string& message) {
  return where.empty() ? message : where + ": " + message;
}

}  // namespace

// ---- reading ----
class TemplateParser {
 public:
  // Looks up the plain Transform type once; ReadObject gives it to each object that has no usable
  // "transform" entry. One parser serves one document, because the set of ids seen spans the whole
  // text.
  TemplateParser(TemplateDocument& document, const ComponentRegistry& registry)
      : document_(document), registry_(registry), transformType_(registry.Find(typeid(Transform))) {}

  // Checks run from coarse to fine: JSON syntax and size, the "objects" list, then the object
  // count. A failure in one of these returns before `readable_` is set and leaves no roots. Errors
  // found later, inside an object, only drop or default the part concerned, so a readable document
  // can still have errors.
  void Read(std::string_view text) {
    DocumentJson json;
    std::size_t jsonObjects = 0;
    try {
      json = DocumentJson::parse(
          text.begin(), text.end(), [&jsonObjects](int depth, DocumentJson::parse_event_t event, DocumentJson&) {
            if (depth > kMaxJsonDepth) throw TooDeep();
            // The counter moves only on object_start, because the right side of && is not
            // evaluated for other events. Arrays and plain values are therefore not counted.
            if (event == DocumentJson::parse_event_t::object_start && ++jsonObjects > kMaxJsonObjects) {
              throw TooLarge();
            }
            return true;
          });
    } catch (const TooLarge& error) {
      // This handler has to come before the one for std::exception, which would otherwise catch
      // TooLarge as well, as its base class.
      Error("", std::string("the document is refused: ") + error.what());
      return;
    } catch (const std::exception& error) {
      Error("", std::string("the text is not a JSON document: ") + error.what());
      return;
    }
    if (!json.is_object()) {
      Error("", "the document must be a JSON object with an \"objects\" list");
      return;
    }
    auto objects = json.find("objects");
    if (objects == json.end() || !objects->is_array()) {
      Error("", "the document has no \"objects\" list");
      return;
    }
    // One line for a document with too many objects (a puzzle of far too many pieces), not one per object.
    if (const std::size_t count = CountObjects(*objects, TemplateDocument::kMaxObjects);
        count > TemplateDocument::kMaxObjects) {
      Error("", "the document is refused: it has more than " + std::to_string(TemplateDocument::kMaxObjects) +
                    " objects, the most a template or scene may have");
      return;
    }
    for (const auto& [key, value] : json.items()) {
      if (key != "objects") Error("", "unknown key '" + key + "'; ignored");
    }
    document_.readable_ = true;
    for (const auto& entry : *objects) {
      // Roots are read at depth 1, with an empty parent path.
      TemplateObject object;
      if (ReadObject(entry, "", 1, object)) document_.roots_.push_back(std::move(object));
    }
  }

 private:
  // Reports to two places: the log line carries the document's name, while the text kept in
  // `errors_` does not.
  void Error(const std::string& where, const std::string& message) {
    std::string text = Join(where, message);
    Log::Error(Prefix(document_.name_) + text);
    document_.errors_.push_back(std::move(text));
  }

  // Reads an "id" value into `out`, checking that it is unique.
  void ReadId(const DocumentJson& json, const std::string& where, std::string& out) {
    std::string id;
    if (json.is_string()) {
      id = json.get<std::string>();
    } else if (json.is_number_integer()) {
      // An integer id is kept as its decimal text, so 7 and "7" are the same id and count as a
      // duplicate.
      id = json.dump();
    } else {
      Error(where, "an id must be a string or an integer; ignored");
      return;
    }
    // An empty id means no id. It is not entered in `ids_`, so any number of empty ids can occur
    // without being reported as duplicates.
    if (id.empty()) return;
    // The first holder keeps a repeated id. The later one stays without an id but is otherwise
    // read as usual, so references lead to the first.
    if (!ids_.insert(id).second) {
      Error(where, "the id '" + id + "' is used twice; ignored here");
      return;
    }
    out = std::move(id);
  }

  // Returns false only when the entry is not a JSON object. Every other problem is logged and
  // leaves the default in `out`, so one bad value does not cost the object or its children.
  bool ReadObject(const DocumentJson& json, const std::string& parentPath, int depth, TemplateObject& out) {
    if (!json.is_object()) {
      Error(parentPath.empty() ? "" : "object '" + parentPath + "'", "an object entry is not a JSON object; skipped");
      return false;
    }
    // The name is fetched before the loop over the keys, because the path used in the messages
    // below is built from it, wherever "name" stands in the text.
    if (auto name = json.find("name"); name != json.end()) {
      if (name->is_string()) {
        out.name = name->get<std::string>();
      } else {
        Error(parentPath.empty() ? "" : "object '" + parentPath + "'",
              "an object's name must be a string; \"GameObject\" is used");
      }
    }
    const std::string path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
    const std::string where = "object '" + path + "'";

    for (const auto& [key, value] : json.items()) {
      if (key == "name") continue;
      if (key == "id") {
        ReadId(value, where, out.id);
      } else if (key == "tag") {
        if (value.is_string()) {
          out.tag = value.get<std::string>();
        } else {
          Error(where, "the tag must be a string; \"Untagged\" is used");
        }
      } else if (key == "layer") {
        // The range is tested on 64 bits before narrowing to int; otherwise 4294967296 could turn
        // into layer 0. The type is tested first, so 3.0, a floating-point number, is refused as
        // well.
        if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() <= 31) {
          out.layer = static_cast<int>(value.get<int64_t>());
        } else {
          Error(where, "the layer must be an integer from 0 to 31; 0 is used");
        }
      } else if (key == "active") {
        if (value.is_boolean()) {
          out.active = value.get<bool>();
        } else {
          Error(where, "\"active\" must be true or false; true is used");
        }
      } else if (key == "transform") {
        // The result can be ignored: a refused entry leaves the type null, and the fallback after
        // the loop fills it in.
        ReadComponent(value, where + ", transform", true, out.transform);
      } else if (key == "components") {
        if (!value.is_array()) {
          Error(where, "\"components\" must be a list; ignored");
          continue;
        }
        for (const auto& entry : value) {
          TemplateComponent component;
          if (ReadComponent(entry, where, false, component)) out.components.push_back(std::move(component));
        }
      } else if (key == "children") {
        if (!value.is_array()) {
          Error(where, "\"children\" must be a list; ignored");
          continue;
        }
        // This check bounds the recursion below, and with it the recursion in Builder::Build. An
        // empty list at the deepest level loses nothing, so it is not reported.
        if (depth >= TemplateDocument::kMaxObjectDepth && !value.empty()) {
          Error(where, "objects nest deeper than " + std::to_string(TemplateDocument::kMaxObjectDepth) +
                           " levels; its children are skipped");
          continue;
        }
        for (const auto& entry : value) {
          TemplateObject child;
          if (ReadObject(entry, path, depth + 1, child)) out.children.push_back(std::move(child));
        }
      } else {
        Error(where, "unknown key '" + key + "'; ignored");
      }
    }
    // Done after the loop, since "transform" may be missing or refused. The type stays null if the
    // registry has no plain Transform, which is why Build tests it before use.
    if (!out.transform.type) out.transform.type = transformType_;
    return true;
  }

  // Reads a component entry (or the "transform" entry). False when it is skipped.
  bool ReadComponent(const DocumentJson& json, const std::string& where, bool transformSlot, TemplateComponent& out) {
    if (!json.is_object()) {
      Error(where, transformSlot ? "\"transform\" must be a JSON object; a plain Transform is used"
                                 : "a component entry is not a JSON object; skipped");
      return false;
    }
    // A "transform" entry may leave out its type and then means a plain Transform; the writer
    // relies on this when it drops that type name. In the "components" list a type is required.
    std::string typeName = transformSlot ? "Transform" : "";
    if (auto type = json.find("type"); type != json.end()) {
      if (type->is_string()) {
        typeName = type->get<std::string>();
      } else {
        Error(where, "a component's \"type\" must be a string; skipped");
        return false;
      }
    } else if (!transformSlot) {
      Error(where, "a component entry has no \"type\"; skipped");
      return false;
    }
    const std::string at = transformSlot ? where : where + ", component '" + typeName + "'";
    const ComponentType* type = registry_.Find(typeName);
    if (!type) {
      Error(at, "unknown component type '" + typeName + "'; skipped" +
                    (transformSlot ? " (a plain Transform is used)" : ""));
      return false;
    }
    if (type->IsAbstract()) {
      Error(at, "the component type '" + typeName + "' cannot be added on its own; skipped");
      return false;
    }
    // One comparison refuses both mismatches: another kind of component in the transform slot
    // (true against false) and a Transform type in the component list (false against true).
    if (transformSlot != type->IsTransform()) {
      Error(at, transformSlot ? "'" + typeName + "' is not a Transform type; a plain Transform is used"
                              : "Transform types belong in the object's \"transform\"; skipped");
      return false;
    }
    // Set only after all refusals above, so a false return leaves `out` untouched and its type
    // null.
    out.type = type;
    const std::vector<const FieldInfo*> order = type->AllFields();
    for (const auto& [key, value] : json.items()) {
      if (key == "type") continue;
      if (key == "id") {
        ReadId(value, at, out.id);
      } else if (key == "enabled") {
        if (value.is_boolean()) {
          out.enabled = value.get<bool>();
        } else {
          Error(at, "\"enabled\" must be true or false; true is used");
        }
      } else if (key == "fields") {
        if (!value.is_object()) {
          Error(at, "\"fields\" must be a JSON object; ignored");
          continue;
        }
        for (const auto& [fieldName, fieldValue] : value.items()) {
          const FieldInfo* field = type->FindField(fieldName);
          if (!field) {
            Error(at, "unknown field '" + fieldName + "' of '" + typeName + "'; skipped");
            continue;
          }
          // The position in AllFields is stored with the value as its sort key for the step below.
          const size_t index = static_cast<size_t>(std::find(order.begin(), order.end(), field) - order.begin());
          out.fields.push_back({field, index, fieldValue});
        }
      } else {
        Error(at, "unknown key '" + key + "'; ignored");
      }
    }
    // Puts the values in AllFields order, whatever order the text has, so that the order in which
    // fields are set does not depend on the author. If the type lists A, B, C and the text gives C
    // then A, the keys are 2 and 0, and A comes first.
    std::stable_sort(out.fields.begin(), out.fields.end(),
                     [](const TemplateFieldValue& a, const TemplateFieldValue& b) { return a.order < b.order; });
    return true;
  }

  TemplateDocument& document_;
  const ComponentRegistry& registry_;
  // Null when the registry has no plain Transform.
  const ComponentType* transformType_;
  // Shared by objects, transforms and components, so an id has to be unique across all of them in
  // the document.
  std::unordered_set<std::string> ids_;
};

// Returns a document even when the text was refused, so callers have to ask IsReadable rather than
// test for null. Without that check a refused document looks like one with no roots.
std::shared_ptr<TemplateDocument> TemplateDocument::Parse(std::string_view text, std::string name,
                                                          const ComponentRegistry& registry) {
  auto document = std::make_shared<TemplateDocument>();
  document->name_ = std::move(name);
  TemplateParser(*document, registry).Read(text);
  return document;
}

// ---- instantiating ----
namespace {

// Makes objects in two stages: Build creates the trees and notes every component, then SetFields
// fills them. The stages are separate because a reference may name an object that comes later in
// the document. It keeps pointers into the document and to the new objects, so it is meant to live
// only for one instantiation.
class Builder final : public FieldReadContext {
 public:
  Builder(Engine& engine, const TemplateDocument& document, const AssetResolver* resolver)
      : engine_(engine), document_(document), resolver_(resolver) {}

  // Creates the object tree of `node` (held inactive when it is a root) and notes its components.
  GameObject& Build(const TemplateObject& node, Transform* parent, const std::string& parentPath, bool isRoot,
                    bool cloneName) {
    GameObject& object = engine_.CreateObject(cloneName ? node.name + "(Clone)" : node.name, parent);
    // Comes before components are added, so that none of them starts while its fields are still
    // unset. A root is held inactive whatever its own flag says; the caller applies that flag
    // after SetFields.
    if (isRoot || !node.active) object.SetActive(false);
    object.SetTag(node.tag);
    object.SetLayer(node.layer);
    // Uses the name from the document, without "(Clone)", so that messages show the same path as
    // those from reading.
    const std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
    const std::string where = "object '" + path + "'";
    if (!node.id.empty()) objects_[node.id] = &object;

    Component* transform = &object.GetTransform();
    if (node.transform.type) {
      // The new object already has a transform, so one is added only when the document wants
      // another type. typeid on the dereferenced pointer gives the actual type, not Component.
      // This precedes the children, which are attached through a fresh GetTransform call.
      if (node.transform.type->Type() != std::type_index(typeid(*transform))) {
        transform = &node.transform.type->AddTo(object);
      }
      made_.push_back({transform, &node.transform, where + ", transform"});
      if (!node.transform.id.empty()) components_[node.transform.id] = transform;
    }
    for (const TemplateComponent& entry : node.components) {
      Component& component = entry.type->AddTo(object);
      if (!entry.enabled) component.SetEnabled(false);
      made_.push_back({&component, &entry, where + ", component '" + entry.type->Name() + "'"});
      if (!entry.id.empty()) components_[entry.id] = &component;
    }
    for (const TemplateObject& child : node.children) Build(child, &object.GetTransform(), path, false, false);
    return object;
  }

  // Sets every noted component's fields: values first, then references.
  void SetFields() {
    // Two passes over all components: plain values everywhere first, then references. When a
    // reference is read, the component it leads to already has its plain values, even if it stands
    // later in the document.
    for (bool references : {false, true}) {
      for (const Made& made : made_) {
        for (const TemplateFieldValue& value : made.entry->fields) {
          if (value.field->reference != references) continue;
          // Set before the read, because Error, which the reader may call back, takes its location
          // from here.
          where_ = made.where + ", field '" + value.field->name + "'";
          value.field->read(*made.component, value.value, *this);
        }
      }
    }
  }

  // May be null, when neither the caller nor the document supplied a resolver.
  const AssetResolver* Resolver() const override { return resolver_; }
  // Null for an unknown id. Objects and components have separate maps, so a component's id finds
  // nothing here.
  GameObject* FindObject(std::string_view id) const override {
    auto it = objects_.find(std::string(id));
    return it == objects_.end() ? nullptr : it->second;
  }
  Component* FindComponent(std::string_view id) const override {
    auto it = components_.find(std::string(id));
    return it == components_.end() ? nullptr : it->second;
  }
  // Goes to the log only; the document is const here and its list of errors is not extended.
  void Error(std::string_view message) override {
    Log::Error(Prefix(document_.Name()) + Join(where_, std::string(message)));
  }

 private:
  struct Made {
    Component* component;
    const TemplateComponent* entry;
    std::string where;
  };

  Engine& engine_;
  const TemplateDocument& document_;
  const AssetResolver* resolver_;
  std::unordered_map<std::string, GameObject*> objects_;
  std::unordered_map<std::string, Component*> components_;
  std::vector<Made> made_;
  std::string where_;
};

}  // namespace

namespace {

GameObject* InstantiateRoot(Engine& engine, const TemplateDocument& document, const AssetResolver* resolver,
                            Transform* parent) {
  // A refused document has no roots, so it ends here too, before any object is created.
  if (document.Roots().size() != 1) {
    Log::Error(Prefix(document.Name()) + "a template needs exactly one root object, this one has " +
               std::to_string(document.Roots().size()) + "; nothing is made");
    return nullptr;
  }
  const TemplateObject& node = document.Roots().front();
  Builder builder(engine, document, resolver);
  Ref<GameObject> root = &builder.Build(node, parent, "", true, true);
  builder.SetFields();
  // Awake and OnEnable of everything active run here, with every field set.
  if (node.active) root->SetActive(true);
  // Asked through the Ref after activation, since Awake or OnEnable code can destroy the root;
  // callers should be ready for null.
  return root.Get();
}

}  // namespace

GameObject* Instantiate(Engine& engine, const TemplateDocument& document, const AssetResolver& resolver,
                        Transform* parent) {
  return InstantiateRoot(engine, document, &resolver, parent);
}

GameObject* Instantiate(Engine& engine, const TemplateDocument& document, Transform* parent) {
  // Holds the resolver for the duration of the call, as only its bare pointer is passed on.
  std::shared_ptr<const AssetResolver> resolver = document.Resolver();
  return InstantiateRoot(engine, document, resolver.get(), parent);
}

std::vector<GameObject*> InstantiateAll(Engine& engine, const TemplateDocument& document,
                                        const AssetResolver* resolver) {
  // One Builder serves all roots, so ids resolve from one root to another, and no root is
  // activated until the fields of all are set.
  Builder builder(engine, document, resolver);
  std::vector<Ref<GameObject>> roots;
  for (const TemplateObject& node : document.Roots())
    roots.emplace_back(&builder.Build(node, nullptr, "", true, false));
  builder.SetFields();
  for (size_t i = 0; i < roots.size(); ++i) {
    // Activating one root runs code that may destroy a later one, so each is checked just before
    // its turn. The index pairs `roots` with the document's roots, so neither list may lose
    // entries before this loop ends.
    if (GameObject* root = roots[i].Get(); root && document.Roots()[i].active) root->SetActive(true);
  }
  // Roots destroyed during activation are left out, so the result can be shorter than the
  // document's list and its indexes need not match.
  std::vector<GameObject*> made;
  for (const Ref<GameObject>& root : roots) {
    if (GameObject* object = root.Get()) made.push_back(object);
  }
  return made;
}

// ---- writing ----
namespace {

// Works in three steps that need this order over all roots: AssignIds, WriteObject, DropUnusedIds.
// Ids come first because a field may refer to an object written later; dropping comes last because
// only writing the fields shows which ids are used.
class Writer final : public FieldWriteContext {
 public:
  Writer(const AssetResolver* names, const ComponentRegistry& registry, std::string documentName)
      : names_(names), registry_(registry), documentName_(std::move(documentName)) {}

  // Gives every object and component of the tree an id (only the used ones are kept in the text).
  void AssignIds(const GameObject& object) {
    std::string base = object.GetName().empty() ? "object" : object.GetName();
    std::string id = base;
    // Tries the bare name, then numbered ones: three objects named Piece get "Piece", "Piece.2"
    // and "Piece.3". Component ids build on the result, such as "Piece.2:Transform", and share
    // `taken_`, since the reader wants ids unique across objects and components.
    for (int n = 2; taken_.contains(id); ++n) id = base + "." + std::to_string(n);
    taken_.insert(id);
    ids_[object.GetObjectId()] = id;
    for (const auto& component : object.Components()) {
      std::string componentBase = id + ":" + std::string(component->GetTypeName());
      std::string componentId = componentBase;
      for (int n = 2; taken_.contains(componentId); ++n) componentId = componentBase + "." + std::to_string(n);
      taken_.insert(componentId);
      ids_[component->GetObjectId()] = componentId;
    }
    const Transform& transform = object.GetTransform();
    for (size_t i = 0; i < transform.ChildCount(); ++i) AssignIds(transform.GetChild(i)->GetGameObject());
  }

  DocumentJson WriteObject(const GameObject& object, const std::string& parentPath) {
    const std::string path = parentPath.empty() ? object.GetName() : parentPath + "/" + object.GetName();
    DocumentJson json = DocumentJson::object();
    json["id"] = ids_[object.GetObjectId()];
    json["name"] = object.GetName();
    // Tag, layer and active state are written only when they differ from what the reader assumes
    // for a missing key.
    if (object.GetTag() != "Untagged") json["tag"] = object.GetTag();
    if (object.GetLayer() != 0) json["layer"] = object.GetLayer();
    if (!object.IsActiveSelf()) json["active"] = false;

    const Transform& transform = object.GetTransform();
    const ComponentType* transformType = registry_.TypeOf(transform);
    if (!transformType) {
      Warn("object '" + path + "'", "its Transform type '" + std::string(transform.GetTypeName()) +
                                        "' is not registered; written as a plain Transform");
      transformType = registry_.Find(typeid(Transform));
    }
    if (transformType) {
      DocumentJson entry = WriteComponent(transform, *transformType, "object '" + path + "', transform");
      // The reader takes a "transform" entry without a type as a plain Transform, so the name can
      // go.
      if (transformType->Name() == "Transform") entry.erase("type");
      json["transform"] = std::move(entry);
    }

    DocumentJson components = DocumentJson::array();
    for (const auto& component : object.Components()) {
      // The transform is among the components but has its own key, and the reader refuses
      // Transform types in this list.
      if (component.get() == &transform) continue;
      const std::string where = "object '" + path + "', component '" + std::string(component->GetTypeName()) + "'";
      const ComponentType* type = registry_.TypeOf(*component);
      if (!type || type->IsAbstract()) {
        Warn(where, "the component type is not registered; left out");
        continue;
      }
      components.push_back(WriteComponent(*component, *type, where));
    }
    if (!components.empty()) json["components"] = std::move(components);

    DocumentJson children = DocumentJson::array();
    for (size_t i = 0; i < transform.ChildCount(); ++i) {
      children.push_back(WriteObject(transform.GetChild(i)->GetGameObject(), path));
    }
    if (!children.empty()) json["children"] = std::move(children);
    return json;
  }

  // Removes the ids nothing refers to.
  void DropUnusedIds(DocumentJson& object) const {
    // Every entry was written with its id; this keeps just the ones that a field asked for through
    // IdOf. Run before all roots are written, it would remove ids that a later root refers to.
    auto drop = [this](DocumentJson& entry) {
      if (auto id = entry.find("id"); id != entry.end() && !used_.contains(id->get<std::string>())) entry.erase(id);
    };
    drop(object);
    if (auto transform = object.find("transform"); transform != object.end()) drop(*transform);
    if (auto components = object.find("components"); components != object.end()) {
      for (auto& component : *components) drop(component);
    }
    if (auto children = object.find("children"); children != object.end()) {
      for (auto& child : *children) DropUnusedIds(child);
    }
  }

  std::string IdOf(const GameObject& object) override { return Use(object.GetObjectId()); }
  std::string IdOf(const Component& component) override { return Use(component.GetObjectId()); }
  // The resolver's name wins; the asset's own name serves when there is no resolver or it returns
  // an empty name.
  std::string AssetName(AssetKind kind, const void* asset, std::string_view ownName) override {
    if (names_) {
      std::string name = names_->AssetName(kind, asset);
      if (!name.empty()) return name;
    }
    return std::string(ownName);
  }
  void Warning(std::string_view message) override { Warn(where_, std::string(message)); }

 private:
  DocumentJson WriteComponent(const Component& component, const ComponentType& type, const std::string& where) {
    DocumentJson entry = DocumentJson::object();
    entry["type"] = type.Name();
    entry["id"] = ids_[component.GetObjectId()];
    if (!component.IsEnabled()) entry["enabled"] = false;
    DocumentJson fields = DocumentJson::object();
    for (const FieldInfo* field : type.AllFields()) {
      // Set before the write, so that a Warning raised by the field's writer names the right
      // field.
      where_ = where + ", field '" + field->name + "'";
      // The writer may call IdOf on this context, which marks the target's id as used.
      fields[field->name] = field->write(component, *this);
    }
    entry["fields"] = std::move(fields);
    return entry;
  }

  // Gives an empty string for an object outside the trees being written. It uses find, because
  // operator[] would add an empty entry for such an object.
  std::string Use(ObjectId id) {
    auto it = ids_.find(id);
    if (it == ids_.end()) return {};
    used_.insert(it->second);
    return it->second;
  }

  void Warn(const std::string& where, const std::string& message) {
    Log::Warning(Prefix(documentName_) + Join(where, message));
  }

  const AssetResolver* names_;
  const ComponentRegistry& registry_;
  std::string documentName_;
  std::unordered_map<ObjectId, std::string> ids_;
  std::unordered_set<std::string> taken_;
  std::unordered_set<std::string> used_;
  std::string where_;
};

// Indented JSON with lists of plain values kept on one line ("LocalPosition": [1.0, 2.0, 3.0]), which
// is how authors read and diff documents. Text is UTF-8 as given; invalid bytes are replaced rather than
// failing the whole document.
void AppendIndented(const DocumentJson& json, int indent, std::string& out) {
  auto scalar = [](const DocumentJson& value) {
    return value.dump(-1, ' ', false, DocumentJson::error_handler_t::replace);
  };
  const std::string inner(static_cast<size_t>(indent + 2), ' ');
  const std::string outer(static_cast<size_t>(indent), ' ');
  if (json.is_object()) {
    if (json.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    bool first = true;
    for (const auto& [key, value] : json.items()) {
      if (!first) out += ",\n";
      first = false;
      out += inner + scalar(DocumentJson(key)) + ": ";
      AppendIndented(value, indent + 2, out);
    }
    out += "\n" + outer + "}";
  } else if (json.is_array()) {
    // True for an empty list too, which comes out as "[]". A list of lists such as [[1,2],[3]] is
    // broken at the outer level, with each inner list on its own line.
    const bool flat = std::none_of(json.begin(), json.end(), [](const DocumentJson& v) { return v.is_structured(); });
    if (flat) {
      out += "[";
      for (size_t i = 0; i < json.size(); ++i) out += (i ? ", " : "") + scalar(json[i]);
      out += "]";
      return;
    }
    out += "[\n";
    for (size_t i = 0; i < json.size(); ++i) {
      if (i) out += ",\n";
      out += inner;
      AppendIndented(json[i], indent + 2, out);
    }
    out += "\n" + outer + "]";
  } else {
    out += scalar(json);
  }
}

}  // namespace

std::string SerializeObjects(const std::vector<const GameObject*>& roots, const AssetResolver* names,
                             const ComponentRegistry& registry) {
  // The name only labels warnings, so it is taken from the root when there is exactly one and left
  // empty otherwise.
  Writer writer(names, registry, roots.size() == 1 && roots.front() ? roots.front()->GetName() : "");
  // Null roots are skipped here and again below, so the text can hold fewer objects than `roots`.
  for (const GameObject* root : roots) {
    if (root) writer.AssignIds(*root);
  }
  DocumentJson objects = DocumentJson::array();
  for (const GameObject* root : roots) {
    if (root) objects.push_back(writer.WriteObject(*root, ""));
  }
  for (auto& object : objects) writer.DropUnusedIds(object);
  DocumentJson document = DocumentJson::object();
  document["objects"] = std::move(objects);
  std::string text;
  AppendIndented(document, 0, text);
  text += '\n';
  return text;
}

// Writes a single root, the number Instantiate requires of a template.
std::string SerializeTemplate(const GameObject& root, const AssetResolver* names, const ComponentRegistry& registry) {
  return SerializeObjects({&root}, names, registry);
}

}  // namespace engine
