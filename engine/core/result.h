// Result<T>: the outcome of an operation that can fail with a message.
//
// Operations whose failure is expected and reported (a file that does not read, content that breaks a
// rule, a picture that cannot be cut) return a Result instead of taking an error out-parameter, throwing,
// or returning a variant or an empty-means-success string. A Result holds either the value or the
// message that says, in one line, what failed; callers test it and log or print the message:
//
//   engine::Result<Picture> LoadPicture(const std::filesystem::path& path) {
//     if (...) return engine::Failure(path.string() + ": not a PNG picture");
//     return picture;
//   }
//   auto picture = LoadPicture(path);
//   if (!picture) { std::cerr << picture.Error() << "\n"; return 1; }
//   Use(*picture);
//
// `Result<void>` (also spelled `Status`) is success or a message. Reading the value of a failure, or the
// message of a success, is a programmer error (it asserts).
//
// `ENGINE_RETURN_IF_FAILED(step)` passes a failed step's message up from a function that returns any
// Result, for steps whose value the caller does not need (a file written, a rule checked):
//
//   engine::Status Publish(...) {
//     ENGINE_RETURN_IF_FAILED(WriteIfChanged(path, bytes));
//     ...
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// A failure's message; converts to any Result.
struct Failure {
  explicit Failure(std::string text) : message(std::move(text)) {}
  std::string message;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.message)) {}  // NOLINT

  bool Ok() const { return state_.index() == 0; }
  explicit operator bool() const { return Ok(); }

  T& Value() & {
    assert(Ok() && "the value of a failed Result");
    return std::get<0>(state_);
  }
  const T& Value() const& {
    assert(Ok() && "the value of a failed Result");
    return std::get<0>(state_);
  }
  T&& Value() && {
    assert(Ok() && "the value of a failed Result");
    return std::get<0>(std::move(state_));
  }
  T& operator*() & { return Value(); }
  const T& operator*() const& { return Value(); }
  T&& operator*() && { return std::move(*this).Value(); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }

  // The message of a failure.
  const std::string& Error() const {
    assert(!Ok() && "the error of a successful Result");
    return std::get<1>(state_);
  }

 private:
  std::variant<T, std::string> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : error_(std::move(failure.message)), failed_(true) {}  // NOLINT

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return Ok(); }
  const std::string& Error() const {
    assert(failed_ && "the error of a successful Result");
    return error_;
  }

 private:
  std::string error_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace engine

// Returns the failure of `step` (any Result) from the enclosing function, whose own Result may hold
// another type; goes on when the step succeeded.
#define ENGINE_RETURN_IF_FAILED(step)                                     \
  do {                                                                    \
    if (const auto& engine_step_result_ = (step); !engine_step_result_) { \
      return ::engine::Failure(engine_step_result_.Error());              \
    }                                                                     \
  } while (false)
