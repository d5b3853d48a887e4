// Sections, each opened by a "// ---- name ----" line:
//   byte reader       bounds-checked little-endian reads and LengthPrefixedString
//   object table      id -> object, dense for the ids a writer produces, hashed otherwise
//   layouts           a class record's members matched against the record's fields
//   values            one member value: primitive bits, string, reference, null, enumeration
//   records           typed member assignment through the records' Reflect
//   reader            the record loop, slot arrays, lists, and the final resolution
#include "settings/nrbf/stream_reader.h"

#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "settings/binary_serializer.h"
#include "settings/nrbf/format.h"
#include "settings/nrbf/record_arena.h"

namespace game::nrbf {
namespace {

[[noreturn]] void Fail(const std::string& message) { throw SerializationError(message); }

// ---- byte reader ----
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes)
      : begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  std::size_t Offset() const { return static_cast<std::size_t>(p_ - begin_); }
  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - p_); }
  std::size_t Size() const { return static_cast<std::size_t>(end_ - begin_); }
  // The `size` bytes at `offset` (already read) as text.
  std::string_view View(uint32_t offset, uint32_t size) const {
    return {reinterpret_cast<const char*>(begin_) + offset, size};
  }

  void Need(std::size_t n) const {
    if (Remaining() < n) [[unlikely]]
      Truncated(n);
  }
  uint8_t U8() {
    Need(1);
    return *p_++;
  }
  int32_t I32() {
    Need(4);
    int32_t v;
    std::memcpy(&v, p_, 4);
    p_ += 4;
    return v;
  }
  // The byte `ahead` bytes on, and the int32 there, without reading them (the caller checked Remaining()).
  uint8_t PeekU8(std::size_t ahead = 0) const { return p_[ahead]; }
  int32_t PeekI32(std::size_t ahead) const {
    int32_t v;
    std::memcpy(&v, p_ + ahead, 4);
    return v;
  }
  void Skip(std::size_t n) { p_ += n; }
  const uint8_t* Take(std::size_t n) {
    Need(n);
    const uint8_t* at = p_;
    p_ += n;
    return at;
  }
  // LengthPrefixedString: a length in 7-bit groups (at most 5 bytes, at most 2^31 - 1) and UTF-8 bytes.
  std::string_view String() {
    const std::size_t at = Offset();
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      if (shift == 35) Fail("String length at offset " + std::to_string(at) + " takes more than 5 bytes");
      const uint8_t b = U8();
      length |= static_cast<uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) {
        if (shift == 28 && b > 0x07) Fail("String length at offset " + std::to_string(at) + " is too large");
        break;
      }
    }
    if (length > Remaining()) {
      Fail("String of " + std::to_string(length) + " bytes at offset " + std::to_string(at) + " runs past the end (" +
           std::to_string(Remaining()) + " bytes left)");
    }
    return {reinterpret_cast<const char*>(Take(length)), length};
  }

 private:
  [[noreturn]] [[gnu::noinline, gnu::cold]] void Truncated(std::size_t n) const {
    Fail("Truncated stream: " + std::to_string(n) + " bytes needed at offset " + std::to_string(Offset()) + ", " +
         std::to_string(Remaining()) + " left");
  }

  const uint8_t* begin_;
  const uint8_t* p_;
  const uint8_t* end_;
};

std::string Quote(std::string_view s) {
  constexpr std::size_t kMax = 120;
  std::string q = "'";
  q += s.size() > kMax ? std::string(s.substr(0, kMax)) + "..." : std::string(s);
  q += "'";
  return q;
}

// The fewest bytes a record of each class takes in a stream (computed once, see FieldTable).
const std::array<uint32_t, kClassCount>& MinRecordBytesTable();

// ---- object table ----
// An object made for the first reference to it goes straight into that reference's field, and later
// references copy from that field (the holder), so the graph is built without reference-count traffic.
// An object made before any reference (the root, slot arrays) is held by the reader until a field takes
// it over (a move). The entry itself holds nothing: it is small and trivially destroyed.
struct Entry {
  void* holder = nullptr;    // the std::shared_ptr (or SharedString) that holds the object; none yet: null
  int32_t index = -1;        // objects with a class record: their layout; strings: their text
  ClassId cls = kNoClass;    // kNoClass: not defined (yet)
  bool listed = false;       // slot arrays: already taken by a list
  bool reserved = false;     // referred to (so created, with the class the reference expects), not yet read
  bool readerHolds = false;  // `holder` is a std::shared_ptr<void> the reader holds, not a field
};

// The object of a record, list or slot array entry of type X (slot arrays: std::vector<std::shared_ptr<R>>).
template <class X>
X* ObjectOf(const Entry& e) {
  if (e.readerHolds) return static_cast<X*>(static_cast<const std::shared_ptr<void>*>(e.holder)->get());
  return static_cast<const std::shared_ptr<X>*>(e.holder)->get();
}

// Ids a writer hands out are dense and small (each costs the stream at least five bytes), so ids up to
// a bound derived from the input size are indexed directly, in chunks made when an id first falls in
// them (the chunk pointers for the whole bound are made up front: one pointer per 1,024 ids); any other
// id goes to a hash map.
class ObjectTable {
 public:
  explicit ObjectTable(std::size_t inputSize)
      : denseLimit_(inputSize / 4 + 16),
        chunkCount_((denseLimit_ >> kChunkBits) + 1),
        positive_(std::make_unique<Chunk[]>(chunkCount_)),
        negative_(std::make_unique<Chunk[]>(chunkCount_)),
        minRecordBytes_(MinRecordBytesTable()) {}

  // The entry for `id`, created empty when absent. At, Find, Define and Reserve run once or twice for
  // every object of a stream, so they are inlined into their callers.
  [[gnu::always_inline]] Entry& At(int32_t id) {
    if (id > 0 && static_cast<std::size_t>(id) <= denseLimit_)
      return Dense(positive_.get(), static_cast<std::size_t>(id));
    const auto negated = -static_cast<int64_t>(id);
    if (negated > 0 && static_cast<std::size_t>(negated) <= denseLimit_)
      return Dense(negative_.get(), static_cast<std::size_t>(negated));
    return Sparse(id);
  }
  // The entry for `id`, or null when it was never defined.
  [[gnu::always_inline]] const Entry* Find(int32_t id) const {
    const Entry* e = nullptr;
    const auto negated = -static_cast<int64_t>(id);
    if (id > 0 && static_cast<std::size_t>(id) <= denseLimit_) {
      e = FindDense(positive_.get(), static_cast<std::size_t>(id));
    } else if (negated > 0 && static_cast<std::size_t>(negated) <= denseLimit_) {
      e = FindDense(negative_.get(), static_cast<std::size_t>(negated));
    } else {
      const auto it = sparse_.find(id);
      if (it != sparse_.end()) e = &it->second;
    }
    return e != nullptr && e->cls != kNoClass ? e : nullptr;
  }
  Entry* FindMutable(int32_t id) { return const_cast<Entry*>(Find(id)); }

  // Defines `id`; a second definition of one id is malformed, and so is a definition of another class
  // than earlier references expected.
  [[gnu::always_inline]] Entry& Define(int32_t id, ClassId cls, std::size_t offset) {
    if (id == 0) [[unlikely]]
      BadDefinition(id, cls, offset);
    Entry& e = At(id);
    if (e.cls == kNoClass) [[likely]] {
      e.cls = cls;
      return e;
    }
    if (!e.reserved || e.cls != cls) [[unlikely]]
      BadDefinition(id, cls, offset);
    e.reserved = false;
    --reserved_;
    reservedBytes_ -= minRecordBytes_[cls];
    return e;
  }

  // The entry for `id`, reserved for class `cls` when the stream has not defined it yet: the caller
  // then creates the object, and the record that comes later fills it in.
  [[gnu::always_inline]] Entry& Reserve(int32_t id, ClassId cls, bool& created) {
    Entry& e = At(id);
    created = e.cls == kNoClass;
    if (created) {
      e.cls = cls;
      e.reserved = true;
      ++reserved_;
      reservedBytes_ += minRecordBytes_[cls];
    }
    return e;
  }
  // Number of ids referred to and never defined so far.
  std::size_t Reserved() const { return reserved_; }
  // The fewest bytes the records of those objects need.
  std::size_t ReservedBytes() const { return reservedBytes_; }
  // One such id (for the error message), 0 when there is none.
  int32_t AnyReserved() const {
    for (int sign : {1, -1}) {
      const Chunk* chunks = sign > 0 ? positive_.get() : negative_.get();
      for (std::size_t c = 0; c < chunkCount_; ++c) {
        for (std::size_t i = 0; chunks[c] != nullptr && i < kChunkSize; ++i) {
          if (chunks[c][i].reserved) return sign * static_cast<int32_t>((c << kChunkBits) + i);
        }
      }
    }
    for (const auto& [id, e] : sparse_) {
      if (e.reserved) return id;
    }
    return 0;
  }

 private:
  static constexpr std::size_t kChunkBits = 10;  // 40 KB chunks: below the allocator's mmap threshold
  static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;
  using Chunk = std::unique_ptr<Entry[]>;

  static Entry& Dense(Chunk* chunks, std::size_t index) {
    Chunk& chunk = chunks[index >> kChunkBits];
    if (chunk == nullptr) [[unlikely]]
      NewChunk(chunk);
    return chunk[index & (kChunkSize - 1)];
  }
  [[gnu::noinline]] static void NewChunk(Chunk& chunk) { chunk = std::make_unique<Entry[]>(kChunkSize); }
  [[gnu::noinline]] Entry& Sparse(int32_t id) { return sparse_[id]; }
  static const Entry* FindDense(const Chunk* chunks, std::size_t index) {
    const Chunk& chunk = chunks[index >> kChunkBits];
    return chunk == nullptr ? nullptr : &chunk[index & (kChunkSize - 1)];
  }
  // Object id 0, a second definition, or a definition of another class than references expected.
  [[noreturn]] [[gnu::noinline, gnu::cold]] void BadDefinition(int32_t id, ClassId cls, std::size_t offset) {
    if (id == 0) Fail("Object id 0 at offset " + std::to_string(offset));
    const Entry& e = At(id);
    if (!e.reserved) Fail("Object id " + std::to_string(id) + " defined twice (offset " + std::to_string(offset) + ")");
    Fail("Object " + std::to_string(id) + " at offset " + std::to_string(offset) + " is a " +
         Quote(cls == kStringClass ? std::string("string") : Classes()[cls].name) + " where references to it expect " +
         Quote(Classes()[e.cls].name));
  }

  std::size_t denseLimit_;
  std::size_t chunkCount_;
  std::unique_ptr<Chunk[]> positive_;
  std::unique_ptr<Chunk[]> negative_;
  std::unordered_map<int32_t, Entry> sparse_;
  std::size_t reserved_ = 0;
  std::size_t reservedBytes_ = 0;
  const std::array<uint32_t, kClassCount> minRecordBytes_;  // a copy: no static guard on the hot path
};

// ---- layouts ----
// What a member is declared as, in the stream or by the record.
struct MemberType {
  BinaryType type = BinaryType::kPrimitive;
  PrimitiveType primitive = PrimitiveType::kNull;  // kPrimitive, kPrimitiveArray
  ClassId cls = kNoClass;                          // kClass (record, enum, slot array), kSystemClass (list)

  bool operator==(const MemberType&) const = default;
};

std::string Describe(const MemberType& t) {
  switch (t.type) {
    case BinaryType::kPrimitive:
      return "primitive type " + std::to_string(static_cast<int>(t.primitive));
    case BinaryType::kString:
      return "string";
    case BinaryType::kClass:
    case BinaryType::kSystemClass:
      return "class " + Quote(Classes()[t.cls].name);
    default:
      return "member kind " + std::to_string(static_cast<int>(t.type));
  }
}

// A member name as the offset and length of its bytes in the input (names are needed only to bind a
// layout and to say where an error is, so they are not copied).
struct NameRef {
  uint32_t at = 0;
  uint32_t size = 0;
};

// Most members one class record may list: the record classes have a few dozen fields at most, and a
// stream from a newer peer may carry a few more that are dropped; more is refused.
constexpr int32_t kMaxClassMembers = 1024;
// Most members all the class records of one stream may list together (a settings stream has one full
// class record per class).
constexpr std::size_t kMaxStreamMembers = 16 * kMaxClassMembers;

struct Layout {
  ClassId cls = kNoClass;
  std::vector<MemberType> members;     // stream order
  std::vector<NameRef> names;          // stream order
  std::vector<int32_t> memberOfField;  // field j -> stream member
  bool direct = false;                 // stream members are exactly the fields, in field order
};

// The fields of a record class as its Reflect lists them.
struct FieldSpec {
  std::string_view name;
  MemberType type;
};

template <class F>
MemberType ExpectedType() {
  if constexpr (std::is_same_v<F, engine::SharedString>) {
    return {BinaryType::kString, PrimitiveType::kNull, kNoClass};
  } else if constexpr (std::is_enum_v<F>) {
    return {BinaryType::kClass, PrimitiveType::kNull, kEnumClass<F>};
  } else if constexpr (kIsPrimitiveField<F>) {
    return {BinaryType::kPrimitive, PrimitiveOf<F>(), kNoClass};
  } else if constexpr (RecordPointer<F>::value) {
    return {BinaryType::kClass, PrimitiveType::kNull, kRecordClass<typename RecordPointer<F>::Record>};
  } else if constexpr (ListPointer<F>::value) {
    return {BinaryType::kSystemClass, PrimitiveType::kNull, kListClass<typename ListPointer<F>::Element>};
  } else {
    static_assert(sizeof(F) == 0, "field type with no stream form");
  }
}

struct FieldSpecVisitor {
  std::vector<FieldSpec> fields;
  template <class F>
  void operator()(std::string_view name, const F&) {
    fields.push_back({name, ExpectedType<F>()});
  }
};

template <class T>
const std::vector<FieldSpec>& RecordFields() {
  static const std::vector<FieldSpec> fields = [] {
    FieldSpecVisitor v;
    const T sample{};
    sample.Reflect(v);
    return v.fields;
  }();
  return fields;
}

template <class R>
const std::vector<FieldSpec>& ListFields() {
  static const std::vector<FieldSpec> fields = {
      {"_items", {BinaryType::kClass, PrimitiveType::kNull, kArrayClass<R>}},
      {"_size", {BinaryType::kPrimitive, PrimitiveType::kInt32, kNoClass}},
      {"_version", {BinaryType::kPrimitive, PrimitiveType::kInt32, kNoClass}},
  };
  return fields;
}

template <class E>
const std::vector<FieldSpec>& EnumFields() {
  static const std::vector<FieldSpec> fields = {
      {"value__", {BinaryType::kPrimitive, PrimitiveOf<std::underlying_type_t<E>>(), kNoClass}}};
  return fields;
}

// ---- values ----
enum class ValueKind : uint8_t { kPrimitive, kNull, kString, kReference, kEnum };

struct Value {
  ValueKind kind = ValueKind::kNull;
  ClassId cls = kNoClass;  // kEnum: the enumeration's class
  int32_t id = 0;          // kString: the string's id; kReference: the referenced id
  uint64_t bits = 0;       // kPrimitive, kEnum: the raw little-endian value
};

// A reference to a string the stream has not defined yet (writers put strings before their references,
// so this is rare); `target` points at the SharedString field.
struct Fixup {
  void* target;
  int32_t id;
  ClassId expected;
};

struct ListFixup {
  void* list;  // engine::List<std::shared_ptr<R>>
  ClassId cls;
  int32_t itemsId;
  int32_t size;
  int32_t version;
  std::size_t offset;
};

// Per-class operations, filled from the type lists.
struct ClassOps {
  std::shared_ptr<void> (*create)(RecordArena& arena) = nullptr;  // records, lists
  void (*assign)(void* field, Entry& entry) = nullptr;            // records, lists
  void* (*object)(const Entry& entry) = nullptr;                  // records, lists, slot arrays
  std::shared_ptr<void> (*share)(const Entry& entry) = nullptr;   // records
  std::shared_ptr<void> (*createArray)(RecordArena& arena, std::size_t length) = nullptr;          // slot arrays
  std::size_t (*arrayLength)(const void* array) = nullptr;                                         // slot arrays
  void (*buildList)(void* list, void* array, bool move, int32_t size, int32_t version) = nullptr;  // lists
  ClassId arrayOfRecord = kNoClass;  // records with a list class
};

// The class id of the object a std::shared_ptr<X> field holds: a record or a list of records.
template <class X>
inline constexpr ClassId kObjectClass = kRecordClass<X>;
template <class R>
inline constexpr ClassId kObjectClass<engine::List<std::shared_ptr<R>>> = kListClass<R>;

class Reader;
using ReadBodyFn = void (*)(Reader&, const Entry& entry, const Layout& layout);

// ---- reader ----
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes)
      : in_(bytes),
        table_(bytes.size()),
        slotBudget_(65536 + static_cast<int64_t>(bytes.size() / 2)),
        arena_(RecordArena::Create(bytes.size())) {}
  ~Reader() { arena_->ReaderDone(); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  AnyRecord Read();

  // Used by the typed record readers.
  void ReadMembers(const Layout& layout, std::vector<Value>& values);
  Value ReadValue(const MemberType& type, std::string_view member);
  template <class F>
  void Assign(F& field, const Value& v, std::string_view member, ClassId owner);
  // Sets the std::shared_ptr<X> `field` (X a record or a list) to the object `id`, created now in the
  // field when the stream defines it only later. False when the object is of another class.
  template <class X>
  bool ReferInto(int32_t id, std::shared_ptr<X>& field);
  // The reader holds `object` for entry `e` until a field takes it.
  void Hold(Entry& e, std::shared_ptr<void> object) {
    e.holder = &held_.emplace_back(std::move(object));
    e.readerHolds = true;
  }
  // Each object referred to before it is written still needs its record in what is left of the
  // stream, so what is held for such objects stays proportional to the bytes that remain.
  [[noreturn]] [[gnu::noinline, gnu::cold]] void ForwardReferencesDoNotFit(int32_t id) const;

  // A member of a direct layout, read straight into its field: the forms writers use (a string written
  // here, a reference, null, an enumeration value under a ClassWithId) are handled in place; anything
  // else goes through ReadValue and Assign, which hold every check and message.
  void ReadStringField(engine::SharedString& field, const MemberType& type, std::string_view member, ClassId owner);
  template <class F>
  void ReadObjectField(F& field, const MemberType& type, std::string_view member, ClassId owner);
  template <class E>
  void ReadEnumField(E& field, const MemberType& type, std::string_view member, ClassId owner);
  template <class R>
  void ReadSlots(std::vector<std::shared_ptr<R>>& slots, int32_t id, std::string_view elementName);

  // Sets `field` to the string of `e`, taking it over from the table the first time.
  void AssignString(engine::SharedString& field, Entry& e) {
    if (e.holder == nullptr) {
      NewString(field, strings_[static_cast<std::size_t>(e.index)]);
      e.holder = &field;
    } else {
      field = *static_cast<const engine::SharedString*>(e.holder);
    }
  }
  void NewString(engine::SharedString& field, std::string_view text) {
    field = engine::SharedString::FromInstance(
        std::allocate_shared<const std::string>(ArenaAllocator<std::string>(*arena_), text));
  }
  template <class F>
  void ReadPrimitive(F& field) {
    if constexpr (std::is_same_v<F, bool>) {
      field = in_.U8() != 0;
    } else {
      std::memcpy(&field, in_.Take(sizeof(F)), sizeof(F));
    }
  }

 private:
  void ReadHeader();
  void ReadLibrary();
  Entry& ReadClassRecord(RecordType kind, bool inPlace, ClassId& cls, int32_t& layout);
  [[gnu::noinline]] int32_t ReadFullClassRecord(RecordType kind, std::size_t at, ClassId& cls);
  // A ClassWithId naming no class record (cls kNoClass), or an object in the wrong place for its class.
  [[noreturn]] [[gnu::noinline, gnu::cold]] static void BadClassRecord(std::size_t at, int32_t metadataId, ClassId cls,
                                                                       bool inPlace);
  void ReadTopLevelObject(RecordType kind);
  Value ReadInPlaceObject(RecordType kind, std::string_view member);
  void ReadArray();
  void ReadObjectString(Value* value);
  MemberType ReadMemberType(BinaryType type, std::string_view member, std::size_t at);
  int32_t BindLayout(ClassId cls, std::vector<NameRef> names, std::vector<MemberType> types, std::size_t at);
  std::string_view Name(NameRef n) const { return in_.View(n.at, n.size); }
  Library LibraryOf(int32_t id, std::size_t at) const;
  void Resolve();
  void ResolveOne(const Fixup& f);
  AnyRecord Root() const;

  ByteReader in_;
  ObjectTable table_;
  std::unordered_map<int32_t, Library> libraries_;
  std::vector<std::unique_ptr<Layout>> layouts_;  // stable addresses: bodies are read while layouts are added
  std::deque<std::shared_ptr<void>> held_;        // objects made before a field took them (stable addresses)
  std::vector<Fixup> fixups_;
  std::vector<ListFixup> lists_;
  std::vector<Value> scratch_;
  std::vector<std::string_view> strings_;  // views into the input; a string is copied once a field takes it
  struct ArrayElement {
    std::string_view name;  // a view of the input
    Library library = Library::kCount;
    ClassId element = kNoClass;
  };
  ArrayElement lastArray_;         // the element class of the last slot array read, found by name
  std::size_t streamMembers_ = 0;  // members listed by all class records so far
  int64_t slotBudget_;
  int32_t rootId_ = 0;
  RecordArena* arena_;  // every object of the stream is made in it; held until the reader goes
};

// ---- records ----
template <class T>
struct RecordBodyVisitor {
  Reader& r;
  const Layout& layout;
  const std::vector<Value>* values;  // null: direct mode
  T& object;
  int32_t field = 0;
  template <class F>
  void operator()(std::string_view name, F& f) {
    const int32_t member = layout.memberOfField[static_cast<std::size_t>(field++)];
    if (values == nullptr) {
      const MemberType& type = layout.members[static_cast<std::size_t>(member)];
      if constexpr (std::is_enum_v<F>) {
        r.ReadEnumField(f, type, name, kRecordClass<T>);
      } else if constexpr (kIsPrimitiveField<F>) {
        r.ReadPrimitive(f);  // the layout guarantees the stream's primitive kind
      } else if constexpr (std::is_same_v<F, engine::SharedString>) {
        r.ReadStringField(f, type, name, kRecordClass<T>);
      } else {
        r.ReadObjectField(f, type, name, kRecordClass<T>);
      }
    } else {
      r.Assign(f, (*values)[static_cast<std::size_t>(member)], name, kRecordClass<T>);
    }
  }
};

template <class T>
void ReadRecordBody(Reader& r, const Entry& entry, const Layout& layout) {
  T& record = *ObjectOf<T>(entry);
  if (layout.direct) {
    RecordBodyVisitor<T> v{r, layout, nullptr, record};
    record.Reflect(v);
  } else {
    std::vector<Value> values;
    r.ReadMembers(layout, values);
    RecordBodyVisitor<T> v{r, layout, &values, record};
    record.Reflect(v);
  }
}

// Sets the shared_ptr<X> at `field` to the entry's object, taking it over from the table the first time.
template <class X>
void AssignShared(void* field, Entry& e) {
  auto& f = *static_cast<std::shared_ptr<X>*>(field);
  if (e.readerHolds) {
    f = std::static_pointer_cast<X>(std::move(*static_cast<std::shared_ptr<void>*>(e.holder)));
    e.holder = field;
    e.readerHolds = false;
  } else {
    f = *static_cast<const std::shared_ptr<X>*>(e.holder);
  }
}

using ReadSlotsFn = void (*)(Reader&, void* array, int32_t id, std::string_view elementName);

struct Tables {
  std::array<ClassOps, kClassCount> ops{};
  std::array<ReadBodyFn, kClassCount> readBody{};
  std::array<ReadSlotsFn, kClassCount> readSlots{};  // slot arrays
};

const Tables& OpsTable() {
  static const Tables tables = [] {
    Tables t;
    ForEachType(RecordTypes{}, [&]<class T>(T*) {
      ClassOps& o = t.ops[kRecordClass<T>];
      o.create = [](RecordArena& arena) {
        return std::static_pointer_cast<void>(std::allocate_shared<T>(ArenaAllocator<T>(arena)));
      };
      o.assign = &AssignShared<T>;
      o.share = [](const Entry& e) -> std::shared_ptr<void> {
        if (e.readerHolds) return *static_cast<const std::shared_ptr<void>*>(e.holder);
        return *static_cast<const std::shared_ptr<T>*>(e.holder);
      };
      t.readBody[kRecordClass<T>] = &ReadRecordBody<T>;
      o.object = [](const Entry& e) -> void* { return ObjectOf<T>(e); };
    });
    ForEachType(ListElementTypes{}, [&]<class R>(R*) {
      using ListT = engine::List<std::shared_ptr<R>>;
      using ArrayT = std::vector<std::shared_ptr<R>>;
      t.ops[kRecordClass<R>].arrayOfRecord = kArrayClass<R>;
      ClassOps& l = t.ops[kListClass<R>];
      l.create = [](RecordArena& arena) {
        return std::static_pointer_cast<void>(std::allocate_shared<ListT>(ArenaAllocator<ListT>(arena)));
      };
      l.assign = &AssignShared<ListT>;
      l.object = [](const Entry& e) -> void* { return ObjectOf<ListT>(e); };
      l.buildList = [](void* list, void* array, bool move, int32_t size, int32_t version) {
        ArrayT& slots = *static_cast<ArrayT*>(array);
        *static_cast<ListT*>(list) = ListT::FromSlots(move ? std::move(slots) : slots, size, version);
      };
      ClassOps& a = t.ops[kArrayClass<R>];
      a.createArray = [](RecordArena& arena, std::size_t n) {
        return std::static_pointer_cast<void>(std::allocate_shared<ArrayT>(ArenaAllocator<ArrayT>(arena), n));
      };
      t.readSlots[kArrayClass<R>] = [](Reader& r, void* array, int32_t id, std::string_view elementName) {
        r.ReadSlots(*static_cast<ArrayT*>(array), id, elementName);
      };
      a.object = [](const Entry& e) -> void* { return ObjectOf<ArrayT>(e); };
      a.arrayLength = [](const void* array) { return static_cast<const ArrayT*>(array)->size(); };
    });
    return t;
  }();
  return tables;
}

std::size_t PrimitiveSize(PrimitiveType p) {
  switch (p) {
    case PrimitiveType::kBoolean:
    case PrimitiveType::kByte:
    case PrimitiveType::kSByte:
      return 1;
    case PrimitiveType::kInt16:
    case PrimitiveType::kUInt16:
      return 2;
    case PrimitiveType::kInt32:
    case PrimitiveType::kUInt32:
    case PrimitiveType::kSingle:
      return 4;
    case PrimitiveType::kInt64:
    case PrimitiveType::kUInt64:
    case PrimitiveType::kDouble:
    case PrimitiveType::kTimeSpan:
    case PrimitiveType::kDateTime:
      return 8;
    default:
      return 0;  // variable or none: Char, Decimal, String, Null
  }
}

bool IsKnownPrimitive(uint8_t p) { return p >= 1 && p <= 18 && p != 4; }

// Per class: its fields, and the fewest bytes a record of it can take in a stream (a ClassWithId
// record, then each member's smallest value: a primitive's bytes, else one byte of ObjectNull).
struct ClassFields {
  const std::vector<FieldSpec>* fields = nullptr;
  std::size_t minRecordBytes = 0;
};

const std::array<ClassFields, kClassCount>& FieldTable() {
  static const auto table = [] {
    std::array<ClassFields, kClassCount> t{};
    ForEachType(RecordTypes{}, [&]<class T>(T*) { t[kRecordClass<T>].fields = &RecordFields<T>(); });
    ForEachType(ListElementTypes{}, [&]<class R>(R*) { t[kListClass<R>].fields = &ListFields<R>(); });
    ForEachType(EnumTypes{}, [&]<class E>(E*) { t[kEnumClass<E>].fields = &EnumFields<E>(); });
    for (ClassFields& c : t) {
      if (c.fields == nullptr) continue;
      c.minRecordBytes = 9;
      for (const FieldSpec& f : *c.fields) {
        c.minRecordBytes += f.type.type == BinaryType::kPrimitive ? PrimitiveSize(f.type.primitive) : 1;
      }
    }
    return t;
  }();
  return table;
}

const std::array<uint32_t, kClassCount>& MinRecordBytesTable() {
  static const auto table = [] {
    std::array<uint32_t, kClassCount> t{};
    for (std::size_t c = 0; c < kClassCount; ++c) t[c] = static_cast<uint32_t>(FieldTable()[c].minRecordBytes);
    return t;
  }();
  return table;
}

void Reader::ReadMembers(const Layout& layout, std::vector<Value>& values) {
  values.resize(layout.members.size());
  for (std::size_t i = 0; i < layout.members.size(); ++i)
    values[i] = ReadValue(layout.members[i], Name(layout.names[i]));
}

Value Reader::ReadValue(const MemberType& type, std::string_view member) {
  Value v;
  if (type.type == BinaryType::kPrimitive) {
    v.kind = ValueKind::kPrimitive;
    switch (PrimitiveSize(type.primitive)) {
      case 1:
        v.bits = in_.U8();
        return v;
      case 2: {
        uint16_t x;
        std::memcpy(&x, in_.Take(2), 2);
        v.bits = x;
        return v;
      }
      case 4: {
        uint32_t x;
        std::memcpy(&x, in_.Take(4), 4);
        v.bits = x;
        return v;
      }
      case 8:
        std::memcpy(&v.bits, in_.Take(8), 8);
        return v;
      default:
        break;
    }
    switch (type.primitive) {
      case PrimitiveType::kChar: {  // one UTF-8 encoded character
        const uint8_t lead = in_.U8();
        const std::size_t more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        in_.Take(more);
        break;
      }
      case PrimitiveType::kDecimal:
      case PrimitiveType::kString:
        in_.String();
        break;
      default:  // Null: no bytes
        break;
    }
    return v;  // only dropped members have these kinds (no record field does)
  }
  while (true) {
    const std::size_t at = in_.Offset();
    const auto kind = static_cast<RecordType>(in_.U8());
    switch (kind) {
      case RecordType::kBinaryLibrary:
        ReadLibrary();
        continue;
      case RecordType::kObjectNull:
        v.kind = ValueKind::kNull;
        return v;
      case RecordType::kMemberReference:
        v.kind = ValueKind::kReference;
        v.id = in_.I32();
        return v;
      case RecordType::kBinaryObjectString:
        ReadObjectString(&v);
        return v;
      case RecordType::kClassWithMembersAndTypes:
      case RecordType::kClassWithId:
        return ReadInPlaceObject(kind, member);
      default:
        Fail("Unexpected record kind " + std::to_string(static_cast<int>(kind)) + " at offset " + std::to_string(at) +
             " for member " + Quote(member));
    }
  }
}

[[noreturn]] void WrongValue(std::string_view member, ClassId owner, const char* what) {
  Fail("Member " + Quote(member) + " of " + Quote(Classes()[owner].name) + " holds " + what +
       ", which its type does not allow");
}

template <class F>
void Reader::Assign(F& field, const Value& v, std::string_view member, ClassId owner) {
  const auto wrong = [&](const char* what) { WrongValue(member, owner, what); };
  if constexpr (std::is_same_v<F, engine::SharedString>) {
    switch (v.kind) {
      case ValueKind::kNull:
        field = engine::SharedString();
        return;
      case ValueKind::kString:
        AssignString(field, table_.At(v.id));
        return;
      case ValueKind::kReference:
        if (Entry* e = table_.FindMutable(v.id)) {
          if (e->cls != kStringClass) wrong("a reference to a non-string object");
          AssignString(field, *e);
        } else {
          // Writers put a string before the references to it; a stream that refers forward still needs
          // each string's record (at least 6 bytes) in what is left.
          if (fixups_.size() >= in_.Remaining() / 6) {
            Fail("Member " + Quote(member) + " at offset " + std::to_string(in_.Offset()) + ": " +
                 std::to_string(fixups_.size() + 1) + " references to strings not yet written cannot fit in the " +
                 std::to_string(in_.Remaining()) + " bytes left");
          }
          fixups_.push_back({&field, v.id, kStringClass});
        }
        return;
      default:
        WrongValue(member, owner, "an enumeration value");
    }
  } else if constexpr (std::is_enum_v<F>) {
    if (v.kind != ValueKind::kEnum) wrong("no enumeration value");
    if (v.cls != kEnumClass<F>) wrong("a value of another enumeration");
    std::underlying_type_t<F> raw;
    std::memcpy(&raw, &v.bits, sizeof(raw));
    field = static_cast<F>(raw);
  } else if constexpr (kIsPrimitiveField<F>) {
    // The layout guarantees the primitive kind.
    if constexpr (std::is_same_v<F, bool>) {
      field = (v.bits & 0xFF) != 0;
    } else {
      std::memcpy(&field, &v.bits, sizeof(F));
    }
  } else {
    ClassId expected;
    if constexpr (RecordPointer<F>::value) {
      expected = kRecordClass<typename RecordPointer<F>::Record>;
    } else {
      expected = kListClass<typename ListPointer<F>::Element>;
    }
    switch (v.kind) {
      case ValueKind::kNull:
        field = nullptr;
        return;
      case ValueKind::kReference:
        if (!ReferInto(v.id, field)) {
          Fail("Member " + Quote(member) + " of " + Quote(Classes()[owner].name) + " refers to object " +
               std::to_string(v.id) + " of another class than " + Quote(Classes()[expected].name));
        }
        return;
      case ValueKind::kString:
        WrongValue(member, owner, "a string");
      default:
        WrongValue(member, owner, "an enumeration value");
    }
  }
}

void Reader::ForwardReferencesDoNotFit(int32_t id) const {
  Fail("Reference to object " + std::to_string(id) + " at offset " + std::to_string(in_.Offset()) + ": " +
       std::to_string(table_.Reserved()) + " objects referred to and not yet written cannot fit in the " +
       std::to_string(in_.Remaining()) + " bytes left");
}

template <class X>
bool Reader::ReferInto(int32_t id, std::shared_ptr<X>& field) {
  constexpr ClassId cls = kObjectClass<X>;
  bool created = false;
  Entry& e = table_.Reserve(id, cls, created);
  if (created) {
    if (table_.ReservedBytes() > in_.Remaining()) [[unlikely]]
      ForwardReferencesDoNotFit(id);
    field = std::allocate_shared<X>(ArenaAllocator<X>(*arena_));
    e.holder = &field;
    return true;
  }
  if (e.cls != cls) return false;
  AssignShared<X>(&field, e);
  return true;
}

void Reader::ReadStringField(engine::SharedString& field, const MemberType& type, std::string_view member,
                             ClassId owner) {
  if (in_.Remaining() >= 5) [[likely]] {
    const auto kind = static_cast<RecordType>(in_.PeekU8());
    if (kind == RecordType::kBinaryObjectString) {
      in_.Skip(1);
      const std::size_t at = in_.Offset();
      const int32_t id = in_.I32();
      const std::string_view text = in_.String();
      Entry& e = table_.Define(id, kStringClass, at);
      NewString(field, text);
      e.holder = &field;
      return;
    }
    if (kind == RecordType::kMemberReference) {
      const Value v{ValueKind::kReference, kNoClass, in_.PeekI32(1), 0};
      in_.Skip(5);
      return Assign(field, v, member, owner);
    }
  }
  Assign(field, ReadValue(type, member), member, owner);
}

template <class F>
void Reader::ReadObjectField(F& field, const MemberType& type, std::string_view member, ClassId owner) {
  if (in_.Remaining() >= 5) [[likely]] {
    const auto kind = static_cast<RecordType>(in_.PeekU8());
    if (kind == RecordType::kMemberReference) {
      const Value v{ValueKind::kReference, kNoClass, in_.PeekI32(1), 0};
      in_.Skip(5);
      return Assign(field, v, member, owner);
    }
    if (kind == RecordType::kObjectNull) {
      in_.Skip(1);
      field = nullptr;
      return;
    }
  }
  Assign(field, ReadValue(type, member), member, owner);
}

template <class E>
void Reader::ReadEnumField(E& field, const MemberType& type, std::string_view member, ClassId owner) {
  using U = std::underlying_type_t<E>;
  // A ClassWithId naming this enumeration's class record: the kind, the object's id, the record's id,
  // then the value.
  if (in_.Remaining() >= 9 + sizeof(U) && static_cast<RecordType>(in_.PeekU8()) == RecordType::kClassWithId) {
    const Entry* meta = table_.Find(in_.PeekI32(5));
    if (meta != nullptr && !meta->reserved && meta->cls == kEnumClass<E> &&
        layouts_[static_cast<std::size_t>(meta->index)]->members.size() == 1) {
      const int32_t layout = meta->index;
      const std::size_t at = in_.Offset();
      const int32_t id = in_.PeekI32(1);
      in_.Skip(9);
      table_.Define(id, kEnumClass<E>, at).index = layout;
      U raw;
      ReadPrimitive(raw);  // the layout guarantees the stream's primitive kind
      field = static_cast<E>(raw);
      return;
    }
  }
  Assign(field, ReadValue(type, member), member, owner);
}

template <class R>
void Reader::ReadSlots(std::vector<std::shared_ptr<R>>& slots, int32_t id, std::string_view elementName) {
  const auto length = static_cast<int64_t>(slots.size());
  int64_t i = 0;
  while (i < length) {
    const std::size_t slotAt = in_.Offset();
    const auto kind = static_cast<RecordType>(in_.U8());
    int64_t run = 0;
    switch (kind) {
      case RecordType::kBinaryLibrary:
        ReadLibrary();
        continue;
      case RecordType::kMemberReference: {
        const int32_t ref = in_.I32();
        if (!ReferInto(ref, slots[static_cast<std::size_t>(i)])) {
          Fail("Array " + std::to_string(id) + " slot " + std::to_string(i) + " refers to object " +
               std::to_string(ref) + " of another class than " + Quote(elementName));
        }
        ++i;
        continue;
      }
      case RecordType::kObjectNull:
        run = 1;
        break;
      case RecordType::kObjectNullMultiple256:
        run = in_.U8();
        break;
      case RecordType::kObjectNullMultiple:
        run = in_.I32();
        break;
      default:
        Fail("Unexpected record kind " + std::to_string(static_cast<int>(kind)) + " at offset " +
             std::to_string(slotAt) + " in array " + std::to_string(id));
    }
    if (run < 1 || run > length - i) {
      Fail("Run of " + std::to_string(run) + " empty slots at offset " + std::to_string(slotAt) +
           " does not fit array " + std::to_string(id) + " (" + std::to_string(length - i) + " slots left)");
    }
    i += run;
  }
}

Library Reader::LibraryOf(int32_t id, std::size_t at) const {
  const auto it = libraries_.find(id);
  if (it == libraries_.end()) {
    Fail("Class record at offset " + std::to_string(at) + " names library " + std::to_string(id) +
         ", which the stream has not declared");
  }
  return it->second;
}

void Reader::ReadHeader() {
  if (in_.U8() != static_cast<uint8_t>(RecordType::kSerializedStreamHeader)) {
    Fail("Not a binary settings stream: no serialization header");
  }
  rootId_ = in_.I32();
  in_.I32();  // header id
  const int32_t major = in_.I32();
  const int32_t minor = in_.I32();
  if (major != 1 || minor != 0) {
    Fail("Unsupported stream version " + std::to_string(major) + "." + std::to_string(minor));
  }
  if (rootId_ == 0) Fail("The stream header names no root object");
}

void Reader::ReadLibrary() {
  const std::size_t at = in_.Offset();
  const int32_t id = in_.I32();
  const std::string_view name = in_.String();
  const Library library = FindLibrary(name);
  if (library == Library::kCount) Fail("Unknown library " + Quote(name) + " at offset " + std::to_string(at));
  if (!libraries_.emplace(id, library).second) {
    Fail("Library id " + std::to_string(id) + " declared twice (offset " + std::to_string(at) + ")");
  }
}

void Reader::ReadObjectString(Value* value) {
  const std::size_t at = in_.Offset();
  const int32_t id = in_.I32();
  const std::string_view text = in_.String();
  Entry& e = table_.Define(id, kStringClass, at);
  e.index = static_cast<int32_t>(strings_.size());
  strings_.emplace_back(text);
  if (value != nullptr) {
    value->kind = ValueKind::kString;
    value->id = id;
  }
}

MemberType Reader::ReadMemberType(BinaryType type, std::string_view member, std::size_t at) {
  MemberType t{type, PrimitiveType::kNull, kNoClass};
  switch (type) {
    case BinaryType::kPrimitive:
    case BinaryType::kPrimitiveArray: {
      const uint8_t p = in_.U8();
      if (!IsKnownPrimitive(p)) {
        Fail("Member " + Quote(member) + " has unknown primitive type " + std::to_string(p) + " (offset " +
             std::to_string(at) + ")");
      }
      t.primitive = static_cast<PrimitiveType>(p);
      return t;
    }
    case BinaryType::kSystemClass: {
      const std::string_view name = in_.String();
      t.cls = FindClass(name, Library::kPlatform);
      if (t.cls == kNoClass) Fail("Member " + Quote(member) + " names unknown class " + Quote(name));
      return t;
    }
    case BinaryType::kClass: {
      const std::string_view name = in_.String();
      const Library library = LibraryOf(in_.I32(), at);
      t.cls = FindClass(name, library);
      if (t.cls == kNoClass && name.size() > 2 && name.ends_with("[]")) {
        const ClassId element = FindClass(name.substr(0, name.size() - 2), library);
        if (element != kNoClass && IsRecordClass(element)) t.cls = OpsTable().ops[element].arrayOfRecord;
      }
      if (t.cls == kNoClass) Fail("Member " + Quote(member) + " names unknown class " + Quote(name));
      return t;
    }
    case BinaryType::kString:
    case BinaryType::kObject:
    case BinaryType::kObjectArray:
    case BinaryType::kStringArray:
      return t;
  }
  Fail("Member " + Quote(member) + " has unknown member kind " + std::to_string(static_cast<int>(type)) + " (offset " +
       std::to_string(at) + ")");
}

int32_t Reader::BindLayout(ClassId cls, std::vector<NameRef> names, std::vector<MemberType> types, std::size_t at) {
  const std::vector<FieldSpec>& fields = *FieldTable()[cls].fields;
  const std::string& className = Classes()[cls].name;
  Layout layout;
  layout.cls = cls;
  layout.memberOfField.assign(fields.size(), -1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = Name(names[i]);
    for (std::size_t j = 0; j < fields.size(); ++j) {
      if (fields[j].name != name) continue;
      if (layout.memberOfField[j] != -1) Fail("Class " + Quote(className) + " lists member " + Quote(name) + " twice");
      if (!(types[i] == fields[j].type)) {
        Fail("Member " + Quote(name) + " of " + Quote(className) + " is declared as " + Describe(types[i]) +
             ", expected " + Describe(fields[j].type) + " (offset " + std::to_string(at) + ")");
      }
      layout.memberOfField[j] = static_cast<int32_t>(i);
    }
  }
  for (std::size_t j = 0; j < fields.size(); ++j) {
    if (layout.memberOfField[j] == -1) {
      Fail("Class " + Quote(className) + " at offset " + std::to_string(at) + " lacks member " + Quote(fields[j].name));
    }
  }
  layout.direct = names.size() == fields.size();
  for (std::size_t j = 0; layout.direct && j < fields.size(); ++j) {
    layout.direct = layout.memberOfField[j] == static_cast<int32_t>(j);
  }
  layout.names = std::move(names);
  layout.members = std::move(types);
  layouts_.push_back(std::make_unique<Layout>(std::move(layout)));
  return static_cast<int32_t>(layouts_.size() - 1);
}

// The rest of a full class record (its name, members and library): binds and returns its layout.
int32_t Reader::ReadFullClassRecord(RecordType kind, std::size_t at, ClassId& cls) {
  const std::string_view name = in_.String();
  const int32_t count = in_.I32();
  if (count < 0 || static_cast<std::size_t>(count) > in_.Remaining() / 2) {
    Fail("Class " + Quote(name) + " at offset " + std::to_string(at) + " has an impossible member count " +
         std::to_string(count));
  }
  if (count > kMaxClassMembers) {
    Fail("Class " + Quote(name) + " at offset " + std::to_string(at) + " lists " + std::to_string(count) +
         " members, more than the " + std::to_string(kMaxClassMembers) + " a settings class may have");
  }
  streamMembers_ += static_cast<std::size_t>(count);
  if (streamMembers_ > kMaxStreamMembers) {
    Fail("Class " + Quote(name) + " at offset " + std::to_string(at) + " brings the stream's class records to " +
         std::to_string(streamMembers_) + " members, more than the " + std::to_string(kMaxStreamMembers) +
         " a settings stream may have");
  }
  std::vector<NameRef> names(static_cast<std::size_t>(count));
  for (auto& n : names) {
    const std::string_view text = in_.String();
    n = {static_cast<uint32_t>(in_.Offset() - text.size()), static_cast<uint32_t>(text.size())};
  }
  std::vector<uint8_t> kinds(static_cast<std::size_t>(count));
  for (auto& k : kinds) k = in_.U8();
  // The class is known once its library is read (after the member types), but the member types
  // themselves name classes and libraries that must exist already.
  std::vector<MemberType> types(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (kinds[i] > static_cast<uint8_t>(BinaryType::kPrimitiveArray)) {
      Fail("Member " + Quote(Name(names[i])) + " of " + Quote(name) + " has unknown member kind " +
           std::to_string(kinds[i]) + " (offset " + std::to_string(at) + ")");
    }
    types[i] = ReadMemberType(static_cast<BinaryType>(kinds[i]), Name(names[i]), at);
  }
  Library library = Library::kPlatform;
  if (kind == RecordType::kClassWithMembersAndTypes) library = LibraryOf(in_.I32(), at);
  cls = FindClass(name, library);
  if (cls == kNoClass) Fail("Unknown class " + Quote(name) + " at offset " + std::to_string(at));
  return BindLayout(cls, std::move(names), std::move(types), at);
}

void Reader::BadClassRecord(std::size_t at, int32_t metadataId, ClassId cls, bool inPlace) {
  if (cls == kNoClass) {
    Fail("ClassWithId at offset " + std::to_string(at) + " refers to class record " + std::to_string(metadataId) +
         ", which the stream has not defined");
  }
  Fail(std::string(inPlace ? "Object of class " : "Enumeration ") + Quote(Classes()[cls].name) + " at offset " +
       std::to_string(at) + (inPlace ? " written in place of a member" : " written outside a member"));
}

// Reads the head of a class record (the kind byte already read): defines the object's entry and sets
// its class and layout.
Entry& Reader::ReadClassRecord(RecordType kind, bool inPlace, ClassId& cls, int32_t& layout) {
  const std::size_t at = in_.Offset() - 1;
  const int32_t id = in_.I32();
  if (kind == RecordType::kClassWithId) {
    const int32_t metadataId = in_.I32();
    const Entry* meta = table_.Find(metadataId);
    if (meta == nullptr || meta->reserved || meta->cls == kStringClass || IsArrayClass(meta->cls)) [[unlikely]]
      BadClassRecord(at, metadataId, kNoClass, inPlace);
    cls = meta->cls;
    layout = meta->index;
  } else {
    layout = ReadFullClassRecord(kind, at, cls);
  }
  if (inPlace != IsEnumClass(cls)) [[unlikely]]
    BadClassRecord(at, 0, cls, inPlace);
  Entry& e = table_.Define(id, cls, at);
  e.index = layout;
  return e;
}

void Reader::ReadTopLevelObject(RecordType kind) {
  const std::size_t at = in_.Offset() - 1;
  ClassId cls;
  int32_t layoutIndex;
  Entry& entry = ReadClassRecord(kind, false, cls, layoutIndex);
  const Tables& tables = OpsTable();
  if (entry.holder == nullptr) Hold(entry, tables.ops[cls].create(*arena_));  // else created by a reference
  const Layout& layout = *layouts_[static_cast<std::size_t>(layoutIndex)];
  if (IsRecordClass(cls)) {
    tables.readBody[cls](*this, entry, layout);
    return;
  }
  void* object = tables.ops[cls].object(entry);
  // A list: its slot array is resolved at the end.
  ReadMembers(layout, scratch_);
  const Value& items = scratch_[static_cast<std::size_t>(layout.memberOfField[0])];
  const Value& size = scratch_[static_cast<std::size_t>(layout.memberOfField[1])];
  const Value& version = scratch_[static_cast<std::size_t>(layout.memberOfField[2])];
  if (items.kind != ValueKind::kReference) {
    Fail("List at offset " + std::to_string(at) + " has no slot array");
  }
  lists_.push_back({object, cls, items.id, static_cast<int32_t>(size.bits), static_cast<int32_t>(version.bits), at});
}

Value Reader::ReadInPlaceObject(RecordType kind, std::string_view member) {
  ClassId cls;
  int32_t layoutIndex;
  (void)ReadClassRecord(kind, true, cls, layoutIndex);
  // An enumeration has exactly its one "value__" member.
  const Layout& layout = *layouts_[static_cast<std::size_t>(layoutIndex)];
  if (layout.members.size() != 1) {
    Fail("Enumeration " + Quote(Classes()[cls].name) + " in member " + Quote(member) + " has extra members");
  }
  Value v = ReadValue(layout.members[0], member);
  v.kind = ValueKind::kEnum;
  v.cls = cls;
  return v;
}

void Reader::ReadArray() {
  const std::size_t at = in_.Offset() - 1;
  const int32_t id = in_.I32();
  const uint8_t arrayKind = in_.U8();
  if (arrayKind != kBinaryArraySingle) {
    Fail("Array " + std::to_string(id) + " at offset " + std::to_string(at) + " is not a single-dimension array");
  }
  const int32_t rank = in_.I32();
  if (rank != 1)
    Fail("Array " + std::to_string(id) + " at offset " + std::to_string(at) + " has rank " + std::to_string(rank));
  const int32_t length = in_.I32();
  if (length < 0) Fail("Array " + std::to_string(id) + " at offset " + std::to_string(at) + " has a negative length");
  slotBudget_ -= length;
  if (slotBudget_ < 0) {
    Fail("Array " + std::to_string(id) + " at offset " + std::to_string(at) + " has " + std::to_string(length) +
         " slots, more than a stream of " + std::to_string(in_.Size()) + " bytes can hold");
  }
  const uint8_t elementKind = in_.U8();
  if (elementKind != static_cast<uint8_t>(BinaryType::kClass)) {
    Fail("Array " + std::to_string(id) + " at offset " + std::to_string(at) + " is not an array of records");
  }
  const std::string_view elementName = in_.String();
  const Library library = LibraryOf(in_.I32(), at);
  // Slot arrays of one element class follow each other (every list of a class has one).
  if (elementName != lastArray_.name || library != lastArray_.library) {
    lastArray_ = {elementName, library, FindClass(elementName, library)};
  }
  const ClassId element = lastArray_.element;
  const ClassId arrayClass =
      element == kNoClass || !IsRecordClass(element) ? kNoClass : OpsTable().ops[element].arrayOfRecord;
  if (arrayClass == kNoClass) {
    Fail("Array " + std::to_string(id) + " at offset " + std::to_string(at) + " holds unknown class " +
         Quote(elementName));
  }
  Entry& e = table_.Define(id, arrayClass, at);
  std::shared_ptr<void> array = OpsTable().ops[arrayClass].createArray(*arena_, static_cast<std::size_t>(length));
  void* slots = array.get();
  Hold(e, std::move(array));
  OpsTable().readSlots[arrayClass](*this, slots, id, elementName);
}

void Reader::ResolveOne(const Fixup& f) {
  Entry* e = table_.FindMutable(f.id);
  if (e == nullptr) Fail("Reference to object " + std::to_string(f.id) + ", which the stream never defines");
  if (e->cls != f.expected) {
    Fail("Reference to object " + std::to_string(f.id) + " where an object of class " +
         Quote(f.expected == kStringClass ? std::string("string") : Classes()[f.expected].name) + " is expected");
  }
  if (f.expected == kStringClass) {
    AssignString(*static_cast<engine::SharedString*>(f.target), *e);
  } else {
    OpsTable().ops[f.expected].assign(f.target, *e);
  }
}

void Reader::Resolve() {
  if (table_.Reserved() != 0) {
    Fail("Reference to object " + std::to_string(table_.AnyReserved()) + ", which the stream never defines");
  }
  for (const Fixup& f : fixups_) ResolveOne(f);
  const Tables& tables = OpsTable();
  for (const ListFixup& l : lists_) {
    Entry* items = table_.FindMutable(l.itemsId);
    const auto where = [&] { return "List at offset " + std::to_string(l.offset); };
    if (items == nullptr)
      Fail(where() + " refers to slot array " + std::to_string(l.itemsId) + ", which the stream never defines");
    const ClassId elementArray = tables.ops[Classes()[l.cls].element].arrayOfRecord;
    if (items->cls != elementArray)
      Fail(where() + " refers to object " + std::to_string(l.itemsId) + ", which is not its slot array");
    // The platform shares one empty slot array among its empty lists; any other slot array belongs to
    // one list.
    if (items->listed) Fail(where() + " shares slot array " + std::to_string(l.itemsId) + " with another list");
    void* array = tables.ops[elementArray].object(*items);
    const std::size_t length = tables.ops[elementArray].arrayLength(array);
    if (l.size < 0 || static_cast<std::size_t>(l.size) > length) {
      Fail(where() + " has size " + std::to_string(l.size) + " outside its " + std::to_string(length) + " slots");
    }
    items->listed = length != 0;
    tables.ops[l.cls].buildList(l.list, array, length != 0, l.size, l.version);
  }
}

AnyRecord Reader::Root() const {
  const Entry* root = table_.Find(rootId_);
  if (root == nullptr) Fail("The root object " + std::to_string(rootId_) + " is not in the stream");
  AnyRecord result;
  if (!IsRecordClass(root->cls)) return result;
  ForEachType(RecordTypes{}, [&]<class T>(T*) {
    if (root->cls == kRecordClass<T>) result = std::static_pointer_cast<T>(OpsTable().ops[root->cls].share(*root));
  });
  return result;
}

AnyRecord Reader::Read() {
  ReadHeader();
  while (true) {
    const std::size_t at = in_.Offset();
    const auto kind = static_cast<RecordType>(in_.U8());
    switch (kind) {
      case RecordType::kBinaryLibrary:
        ReadLibrary();
        break;
      case RecordType::kClassWithMembersAndTypes:
      case RecordType::kSystemClassWithMembersAndTypes:
      case RecordType::kClassWithId:
        ReadTopLevelObject(kind);
        break;
      case RecordType::kBinaryArray:
        ReadArray();
        break;
      case RecordType::kBinaryObjectString:
        ReadObjectString(nullptr);
        break;
      case RecordType::kMessageEnd:
        if (in_.Remaining() != 0) {
          Fail(std::to_string(in_.Remaining()) + " bytes after the end of the stream (offset " +
               std::to_string(in_.Offset()) + ")");
        }
        Resolve();
        return Root();
      default:
        Fail("Unexpected record kind " + std::to_string(static_cast<int>(kind)) + " at offset " + std::to_string(at));
    }
  }
}

}  // namespace

AnyRecord ReadStream(std::span<const uint8_t> bytes) {
  Reader reader(bytes);
  return reader.Read();
}

}  // namespace game::nrbf
