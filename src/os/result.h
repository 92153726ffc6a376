#pragma once
// What a step that can fail gives back: its value, or why it failed, in one
// sentence fit to show the user. The core's one way to report a failure,
// except where the program's own interfaces define a value that says it
// (an empty text, a flag of the module interface, "[error]" in a page).
//
//   os::Result<Config> Read(...) {
//     if (...) return os::Fail("\"" + path + "\" is empty.");
//     return config;
//   }
//   const auto config = Read(...);
//   if (!config) Show(config.why());
//   else Use(*config);
//
// Result<void> carries no value, only success or the reason.
#include <string>
#include <utility>
#include <variant>

namespace os {

// A failure and its reason; converts to a Result of any type.
struct Failure {
  std::string why;
};

inline Failure Fail(std::string why) { return Failure{std::move(why)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  // Implicit both: `return value;` is a success, `return os::Fail(...);` a failure.
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  // The value; only on success.
  T& operator*() & { return std::get<0>(state_); }
  const T& operator*() const& { return std::get<0>(state_); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }

  // Why it failed; "" on success.
  const std::string& why() const noexcept {
    static const std::string none;
    const Failure* failure = std::get_if<1>(&state_);
    return failure ? failure->why : none;
  }

 private:
  std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), why_(std::move(failure.why)) {}

  bool ok() const noexcept { return !failed_; }
  explicit operator bool() const noexcept { return ok(); }
  // Why it failed; "" on success.
  const std::string& why() const noexcept { return why_; }

 private:
  bool failed_ = false;
  std::string why_;
};

// Success without a value.
inline Result<void> Ok() { return {}; }

}  // namespace os
