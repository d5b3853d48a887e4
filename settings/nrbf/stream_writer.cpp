// StreamWriter (settings/nrbf/stream_writer.h): writes one object graph of content records as an [MS-NRBF] stream,
// numbering and ordering everything exactly as the platform's binary formatter does, so that the bytes (and so the md5
// strings) agree with the .NET peer.
//
// How it works:
//   - One counter numbers everything, starting at 1, with a "previous" slot holding the instance
//     numbered last. Numbering an instance that is in "previous" reuses its number and changes nothing;
//     an enumeration value takes minus the counter (and "previous" stays); anything else takes the
//     counter as candidate and raises it, and an instance met before keeps its old number (so the
//     candidate is skipped). Libraries are numbered the same way, with the library as the instance.
//   - The root is numbered first and queued; objects are written in queue (FIFO) order. For each one:
//     the libraries of its class and of its non-primitive, non-string members are declared (a
//     BinaryLibrary record the first time each is met), then its class record (the full record for the
//     first object of its class, ClassWithId after), then its member values: primitives inline, strings
//     as BinaryObjectString (new instance) or MemberReference, objects as MemberReference (queued when
//     new), none as ObjectNull, enumerations in place.
//   - A list writes its slot array as a separate object (BinaryArray of its full slot count, runs of
//     empty slots as ObjectNull / ObjectNullMultiple256 / ObjectNullMultiple). Every list with no slots
//     shares one empty slot array per element class, as the platform's lists do.
// Identity is by instance: `SharedString::Identity()` for strings, the shared_ptr target for records
// and lists.
#include "settings/nrbf/stream_writer.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "settings/nrbf/byte_buffer.h"
#include "settings/nrbf/format.h"
#include "settings/nrbf/stream_classes.h"

namespace game::nrbf {
namespace {

// ---- identity map ----
// Instance address -> number, open addressing with linear probing (addresses are never 0).
class IdentityMap {
 public:
  IdentityMap() { Rehash(64); }

  // The number of `key`, inserting `candidate` when it is new. Returns {number, inserted}.
  std::pair<int32_t, bool> FindOrInsert(const void* key, int32_t candidate) {
    const auto k = reinterpret_cast<uintptr_t>(key);
    std::size_t i = Hash(k);
    while (true) {
      Slot& slot = slots_[i];
      if (slot.key == k) return {slot.id, false};
      if (slot.key == 0) {
        slot = {k, candidate};
        if (++count_ * 2 > slots_.size()) Rehash(slots_.size() * 2);
        return {candidate, true};
      }
      i = (i + 1) & mask_;
    }
  }

 private:
  struct Slot {
    uintptr_t key;
    int32_t id;
  };
  std::size_t Hash(uintptr_t k) const { return static_cast<std::size_t>((k >> 3) * 0x9E3779B97F4A7C15ull >> shift_); }
  void Rehash(std::size_t size) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{0, 0});
    mask_ = size - 1;
    shift_ = 64 - static_cast<unsigned>(__builtin_ctzll(size));
    for (const Slot& s : old) {
      if (s.key == 0) continue;
      std::size_t i = Hash(s.key);
      while (slots_[i].key != 0) i = (i + 1) & mask_;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::size_t mask_ = 0;
  unsigned shift_ = 0;
};

// ---- writer ----
class StreamWriter {
 public:
  explicit StreamWriter(std::size_t sizeHint = 16384) : out_(sizeHint) {}

  // Writes the whole stream for `root` and returns its bytes.
  template <class T>
  std::vector<uint8_t> Write(const T& root) {
    static_assert(kIsRecord<T>, "only content records can be the root of a stream");
    out_.U8(static_cast<uint8_t>(RecordType::kSerializedStreamHeader));
    out_.I32(1);   // root id
    out_.I32(-1);  // header id
    out_.I32(1);   // major version
    out_.I32(0);   // minor version
    bool isNew = false;
    const int32_t rootId = Number(&root, isNew);
    Enqueue(&root, rootId, &WriteRecordThunk<T>);
    while (!queue_.Empty()) {
      const QueueItem item = queue_.Pop();
      item.write(*this, item.object, item.id);
    }
    out_.U8(static_cast<uint8_t>(RecordType::kMessageEnd));
    return out_.Take();
  }

 private:
  using WriteFn = void (*)(StreamWriter&, const void*, int32_t);
  struct QueueItem {
    const void* object;
    int32_t id;
    WriteFn write;
  };
  // The objects numbered and not written yet, first in first out, in a chain of blocks: a block used
  // up at the front is reused at the back, so only the frontier of the graph is held and, once the
  // frontier stops growing, nothing more is allocated.
  class Queue {
   public:
    bool Empty() const { return head_ == tail_ && headIndex_ == tailIndex_; }
    void Push(const void* object, int32_t id, WriteFn write) {
      if (tail_ == nullptr || tailIndex_ == kBlockSize) [[unlikely]]
        AddBlock();
      tail_->items[tailIndex_++] = {object, id, write};
    }
    QueueItem Pop() {
      if (headIndex_ == kBlockSize) [[unlikely]] {
        Block* used = head_;
        head_ = head_->next;
        headIndex_ = 0;
        used->next = spare_;
        spare_ = used;
      }
      return head_->items[headIndex_++];
    }

   private:
    static constexpr std::size_t kBlockSize = 1024;
    struct Block {
      QueueItem items[kBlockSize];
      Block* next = nullptr;
    };
    void AddBlock() {
      Block* block = spare_;
      if (block != nullptr) {
        spare_ = block->next;
        block->next = nullptr;
      } else {
        block = blocks_.emplace_back(std::make_unique_for_overwrite<Block>()).get();
        block->next = nullptr;
      }
      if (tail_ == nullptr) {
        head_ = block;
      } else {
        tail_->next = block;
      }
      tail_ = block;
      tailIndex_ = 0;
    }
    std::vector<std::unique_ptr<Block>> blocks_;  // every block, for their release
    Block* head_ = nullptr;
    Block* tail_ = nullptr;
    Block* spare_ = nullptr;
    std::size_t headIndex_ = 0;
    std::size_t tailIndex_ = 0;
  };

  // ---- numbering ----
  int32_t Number(const void* instance, bool& isNew) {
    if (instance == previous_) {
      isNew = false;
      return previousId_;
    }
    const auto [id, inserted] = ids_.FindOrInsert(instance, NextCandidate());
    isNew = inserted;
    previous_ = instance;
    previousId_ = id;
    return id;
  }
  // Numbers an object reached through `owner`. An object with no other owner cannot be met again in
  // the graph, so it is new and needs no entry in the identity map.
  template <class P>
  int32_t NumberOwned(const std::shared_ptr<P>& owner, const void* instance, bool& isNew) {
    if (owner.use_count() != 1) return Number(instance, isNew);
    isNew = true;
    return NumberNew(instance);
  }
  // Numbers an instance that cannot have been met before.
  int32_t NumberNew(const void* instance) {
    previous_ = instance;
    previousId_ = NextCandidate();
    return previousId_;
  }
  int32_t NumberEnum() { return -NextCandidate(); }
  int32_t NextCandidate() {
    if (counter_ == std::numeric_limits<int32_t>::max()) throw std::length_error("Too many objects for one stream");
    return counter_++;
  }

  void Enqueue(const void* object, int32_t id, WriteFn write) { queue_.Push(object, id, write); }

  // The library's number, declaring it (a BinaryLibrary record) the first time.
  int32_t DeclareLibrary(Library library) {
    const auto index = static_cast<std::size_t>(library);
    if (libraryIds_[index] != 0) return libraryIds_[index];
    bool isNew = false;
    const int32_t id = Number(&kLibraryFullNames[index], isNew);
    libraryIds_[index] = id;
    out_.U8(static_cast<uint8_t>(RecordType::kBinaryLibrary));
    out_.I32(id);
    out_.String(kLibraryFullNames[index]);
    return id;
  }

  // ---- member kinds ----
  template <class F>
  struct FieldTraits {
    static constexpr bool kPrimitive = kIsPrimitiveField<F>;
    static constexpr bool kString = std::is_same_v<F, engine::SharedString>;
    static constexpr bool kEnum = std::is_enum_v<F>;
  };
  // Step 1 of writing an object: the libraries of its class and of its members, in member order.
  struct LibraryVisitor {
    StreamWriter& w;
    template <class F>
    void operator()(std::string_view, const F&) {
      if constexpr (RecordPointer<F>::value) {
        w.DeclareLibrary(StreamName<typename RecordPointer<F>::Record>::kLibrary);
      } else if constexpr (FieldTraits<F>::kEnum) {
        w.DeclareLibrary(StreamName<F>::kLibrary);
      }
      // Primitives and strings need none; a list is a platform class.
    }
  };

  // Step 2, first object of a class: the full ClassWithMembersAndTypes record.
  struct SchemaVisitor {
    StreamWriter& w;
    std::vector<std::string_view> names;
    std::vector<uint8_t> types;
    ByteBuffer extra{256};
    template <class F>
    void operator()(std::string_view name, const F&) {
      names.push_back(name);
      if constexpr (FieldTraits<F>::kPrimitive) {
        types.push_back(static_cast<uint8_t>(BinaryType::kPrimitive));
        extra.U8(static_cast<uint8_t>(PrimitiveOf<F>()));
      } else if constexpr (FieldTraits<F>::kString) {
        types.push_back(static_cast<uint8_t>(BinaryType::kString));
      } else if constexpr (FieldTraits<F>::kEnum) {
        ClassType(StreamName<F>::kName, StreamName<F>::kLibrary);
      } else if constexpr (RecordPointer<F>::value) {
        using R = typename RecordPointer<F>::Record;
        ClassType(StreamName<R>::kName, StreamName<R>::kLibrary);
      } else if constexpr (ListPointer<F>::value) {
        types.push_back(static_cast<uint8_t>(BinaryType::kSystemClass));
        extra.String(Classes()[kListClass<typename ListPointer<F>::Element>].name);
      } else {
        static_assert(sizeof(F) == 0, "field type with no stream form");
      }
    }
    void ClassType(std::string_view name, Library library) {
      types.push_back(static_cast<uint8_t>(BinaryType::kClass));
      extra.String(name);
      extra.I32(w.DeclareLibrary(library));  // already declared by step 1
    }
  };

  // Step 3: the member values.
  struct ValueVisitor {
    StreamWriter& w;
    template <class F>
    void operator()(std::string_view, const F& field) {
      if constexpr (FieldTraits<F>::kPrimitive) {
        if constexpr (std::is_same_v<F, bool>) {
          w.out_.U8(field ? 1 : 0);
        } else {
          w.out_.Pack(field);
        }
      } else if constexpr (FieldTraits<F>::kString) {
        w.WriteStringValue(field);
      } else if constexpr (FieldTraits<F>::kEnum) {
        w.WriteEnumValue(field);
      } else if constexpr (RecordPointer<F>::value) {
        w.WriteReference(field, &WriteRecordThunk<typename RecordPointer<F>::Record>);
      } else if constexpr (ListPointer<F>::value) {
        w.WriteReference(field, &WriteListThunk<typename ListPointer<F>::Element>);
      }
    }
  };

  void WriteNull() { out_.U8(static_cast<uint8_t>(RecordType::kObjectNull)); }
  void WriteMemberReference(int32_t id) { out_.Pack(static_cast<uint8_t>(RecordType::kMemberReference), id); }

  void WriteStringValue(const engine::SharedString& s) {
    if (s.IsNone()) return WriteNull();
    bool isNew = false;
    const int32_t id = Number(s.Identity(), isNew);
    if (!isNew) return WriteMemberReference(id);
    out_.Pack(static_cast<uint8_t>(RecordType::kBinaryObjectString), id);
    out_.String(s.Str());
  }

  template <class P>
  void WriteReference(const std::shared_ptr<P>& object, WriteFn write) {
    if (object == nullptr) return WriteNull();
    bool isNew = false;
    const int32_t id = NumberOwned(object, object.get(), isNew);
    if (isNew) Enqueue(object.get(), id, write);
    WriteMemberReference(id);
  }

  template <class E>
  void WriteEnumValue(E value) {
    using U = std::underlying_type_t<E>;
    const int32_t id = NumberEnum();
    int32_t& first = metadataIds_[kEnumClass<E>];
    if (first == 0) {
      first = id;
      const int32_t library = DeclareLibrary(StreamName<E>::kLibrary);
      out_.U8(static_cast<uint8_t>(RecordType::kClassWithMembersAndTypes));
      out_.I32(id);
      out_.String(StreamName<E>::kName);
      out_.I32(1);
      out_.String("value__");
      out_.U8(static_cast<uint8_t>(BinaryType::kPrimitive));
      out_.U8(static_cast<uint8_t>(PrimitiveOf<U>()));
      out_.I32(library);
    } else {
      WriteClassWithId(id, first);
    }
    const U raw = static_cast<U>(value);
    out_.Raw(&raw, sizeof(U));
  }

  void WriteClassWithId(int32_t id, int32_t metadataId) {
    out_.Pack(static_cast<uint8_t>(RecordType::kClassWithId), id, metadataId);
  }

  // ---- objects ----
  template <class T>
  static void WriteRecordThunk(StreamWriter& w, const void* object, int32_t id) {
    w.WriteRecord(*static_cast<const T*>(object), id);
  }
  template <class T>
  void WriteRecord(const T& object, int32_t id) {
    int32_t& first = metadataIds_[kRecordClass<T>];
    if (first != 0) {
      // Every library this class needs was declared with its first object.
      WriteClassWithId(id, first);
    } else {
      first = id;
      const int32_t library = DeclareLibrary(StreamName<T>::kLibrary);
      LibraryVisitor libraries{*this};
      object.Reflect(libraries);
      SchemaVisitor schema{*this, {}, {}};
      object.Reflect(schema);
      out_.U8(static_cast<uint8_t>(RecordType::kClassWithMembersAndTypes));
      out_.I32(id);
      out_.String(StreamName<T>::kName);
      WriteMemberTable(schema);
      out_.I32(library);
    }
    ValueVisitor values{*this};
    object.Reflect(values);
  }

  void WriteMemberTable(SchemaVisitor& schema) {
    out_.I32(static_cast<int32_t>(schema.names.size()));
    for (std::string_view name : schema.names) out_.String(name);
    out_.Raw(schema.types.data(), schema.types.size());
    out_.Raw(schema.extra.Data(), schema.extra.Size());
  }

  template <class R>
  static void WriteListThunk(StreamWriter& w, const void* object, int32_t id) {
    w.WriteList(*static_cast<const engine::List<std::shared_ptr<R>>*>(object), id);
  }
  // The shared slot array of every list of R with no slots.
  template <class R>
  static const void* EmptySlotArray() {
    static const char instance = 0;
    return &instance;
  }
  template <class R>
  void WriteList(const engine::List<std::shared_ptr<R>>& list, int32_t id) {
    const ClassId cls = kListClass<R>;
    int32_t& first = metadataIds_[cls];
    if (first != 0) {
      WriteClassWithId(id, first);
    } else {
      first = id;
      const int32_t elementLibrary = DeclareLibrary(StreamName<R>::kLibrary);
      const ClassInfo& info = Classes()[cls];
      out_.U8(static_cast<uint8_t>(RecordType::kSystemClassWithMembersAndTypes));
      out_.I32(id);
      out_.String(info.name);
      out_.I32(3);
      out_.String("_items");
      out_.String("_size");
      out_.String("_version");
      out_.U8(static_cast<uint8_t>(BinaryType::kClass));
      out_.U8(static_cast<uint8_t>(BinaryType::kPrimitive));
      out_.U8(static_cast<uint8_t>(BinaryType::kPrimitive));
      out_.String(info.arrayName);
      out_.I32(elementLibrary);
      out_.U8(static_cast<uint8_t>(PrimitiveType::kInt32));
      out_.U8(static_cast<uint8_t>(PrimitiveType::kInt32));
    }
    // Each list owns its slot array, except that all lists with no slots share one empty array.
    // A list is written once, so its own slot array is new; only the shared empty one can be met again.
    bool isNew = true;
    const int32_t arrayId = list.Capacity() == 0 ? Number(EmptySlotArray<R>(), isNew) : NumberNew(list.Slots().data());
    if (isNew) Enqueue(&list, arrayId, &WriteSlotArrayThunk<R>);
    WriteMemberReference(arrayId);
    out_.Pack(list.Count(), list.Version());
  }

  template <class R>
  static void WriteSlotArrayThunk(StreamWriter& w, const void* object, int32_t id) {
    w.WriteSlotArray(*static_cast<const engine::List<std::shared_ptr<R>>*>(object), id);
  }
  template <class R>
  void WriteSlotArray(const engine::List<std::shared_ptr<R>>& list, int32_t id) {
    const int32_t library = DeclareLibrary(StreamName<R>::kLibrary);
    out_.Pack(static_cast<uint8_t>(RecordType::kBinaryArray), id, kBinaryArraySingle, int32_t{1} /* rank */,
              list.Capacity(), static_cast<uint8_t>(BinaryType::kClass));
    out_.String(StreamName<R>::kName);
    out_.I32(library);
    // Slots at and after Count() are written empty whatever they hold.
    const auto& slots = list.Slots();
    const int32_t size = list.Count();
    int32_t nulls = 0;
    for (int32_t i = 0; i < size; ++i) {
      const std::shared_ptr<R>& element = slots[static_cast<std::size_t>(i)];
      if (element == nullptr) {
        ++nulls;
        continue;
      }
      if (nulls != 0) WriteNullRun(nulls);
      nulls = 0;
      WriteReference(element, &WriteRecordThunk<R>);
    }
    nulls += list.Capacity() - size;
    if (nulls != 0) WriteNullRun(nulls);
  }

  void WriteNullRun(int32_t count) {
    if (count == 1) {
      out_.U8(static_cast<uint8_t>(RecordType::kObjectNull));
    } else if (count < 256) {
      out_.Pack(static_cast<uint8_t>(RecordType::kObjectNullMultiple256), static_cast<uint8_t>(count));
    } else {
      out_.Pack(static_cast<uint8_t>(RecordType::kObjectNullMultiple), count);
    }
  }

  ByteBuffer out_;
  int32_t counter_ = 1;
  const void* previous_ = nullptr;
  int32_t previousId_ = 0;
  IdentityMap ids_;
  int32_t libraryIds_[kLibraryCount] = {};
  int32_t metadataIds_[kClassCount] = {};  // number of the first object of each class, 0 before it
  Queue queue_;
};

}  // namespace

template <class T>
std::vector<uint8_t> WriteRecordStream(const T& root) {
  // The buffer starts at the size of the last stream of the same root class (streams of one kind of
  // record are of a similar size), so a large stream is written without growing its buffer: growing
  // a buffer of many megabytes copies it and faults the pages of each larger one in. Room that is
  // never written costs no memory; a small stream after a huge one is copied out of it (ByteBuffer::Take).
  static std::atomic<std::size_t> lastSize{16384};
  StreamWriter writer(std::min<std::size_t>(lastSize.load(std::memory_order_relaxed), std::size_t{256} << 20) + 64);
  std::vector<uint8_t> bytes = writer.Write(root);
  lastSize.store(bytes.size(), std::memory_order_relaxed);
  return bytes;
}

// Every record of the stream class table.
template std::vector<uint8_t> WriteRecordStream(const GeneralSettings&);
template std::vector<uint8_t> WriteRecordStream(const Drag&);
template std::vector<uint8_t> WriteRecordStream(const AdSettings&);
template std::vector<uint8_t> WriteRecordStream(const MessPuzzleCurve&);
template std::vector<uint8_t> WriteRecordStream(const TutorialSettings&);
template std::vector<uint8_t> WriteRecordStream(const RandomGlareSettings&);
template std::vector<uint8_t> WriteRecordStream(const FloatTriple&);
template std::vector<uint8_t> WriteRecordStream(const StrPair&);
template std::vector<uint8_t> WriteRecordStream(const PuzzlePackInfo&);
template std::vector<uint8_t> WriteRecordStream(const PrismoraInfo&);
template std::vector<uint8_t> WriteRecordStream(const PuzzleDifficulty&);
template std::vector<uint8_t> WriteRecordStream(const PuzzleSetup&);
template std::vector<uint8_t> WriteRecordStream(const PuzzlePackMeta&);
template std::vector<uint8_t> WriteRecordStream(const LocaleData&);
template std::vector<uint8_t> WriteRecordStream(const LocaleEntry&);
template std::vector<uint8_t> WriteRecordStream(const SettingsMeta&);
template std::vector<uint8_t> WriteRecordStream(const ResourcesSettingsMd5Info&);

}  // namespace game::nrbf
