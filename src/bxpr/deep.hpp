#pragma once
// Recursion guard: the transformations recurse along the expression; when a chain
// gets deeper than the caller's stack comfortably holds, the rest of the call runs
// on a helper thread with a large stack while the caller waits.
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

namespace bxpr::deep {

// Hooks run around the wait for the helper thread (the Python binding releases and
// retakes the interpreter lock there, so forwarded Python methods can run).
using hook_t = void* (*)();
using rehook_t = void (*)(void*);
void set_wait_hooks(hook_t before, rehook_t after);

void run_on_big_stack(const std::function<void()>& fn);

// A per-thread pointer that a hop onto a helper stack carries along (the conversion memo).
void*& carried();

class Scope {
 public:
  Scope() { ++depth(); }
  ~Scope() { --depth(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  static bool too_deep() { return depth() >= limit(); }

 private:
  static uint32_t& depth();
  static uint32_t limit();
};

// Runs fn here, or on a fresh big stack when the current one is deep already.
template <class F>
auto guarded(F&& fn) -> decltype(fn()) {
  if (!Scope::too_deep()) {
    Scope s;
    return fn();
  }
  std::optional<decltype(fn())> out;
  run_on_big_stack([&] { out.emplace(fn()); });
  return std::move(*out);
}

}  // namespace bxpr::deep
