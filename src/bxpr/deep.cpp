/*
 * Runs a function to completion on a fresh thread, handing over the caller's carried pointer and
 * bringing any exception back through a Task. Depth and limit are thread-local, so a helper counts
 * from zero and hops again only at 400000 levels.
 */
#include "bxpr/deep.hpp"

#include <pthread.h>

#include <stdexcept>

namespace bxpr::deep {

namespace {
thread_local uint32_t t_depth = 0;
thread_local bool t_big = false;
thread_local void* t_carried = nullptr;
hook_t g_before = nullptr;
rehook_t g_after = nullptr;

constexpr size_t kBigStackBytes = size_t{1} << 30;  // reserved, committed only as touched
constexpr uint32_t kNormalLimit = 2000;             // levels on a caller's stack
constexpr uint32_t kBigLimit = 400000;              // levels on a helper stack

struct Task {
  const std::function<void()>* fn;
  void* carried;
  std::exception_ptr error;
};

void* trampoline(void* arg) {
  auto* task = static_cast<Task*>(arg);
  t_big = true;
  t_depth = 0;
  t_carried = task->carried;
  try {
    (*task->fn)();
  } catch (...) {
    // An exception escaping a thread's start function would end the process, so it is stored for
    // the waiting caller.
    task->error = std::current_exception();
  }
  return nullptr;
}
}  // namespace

uint32_t& Scope::depth() { return t_depth; }
void*& carried() { return t_carried; }
uint32_t Scope::limit() { return t_big ? kBigLimit : kNormalLimit; }

void set_wait_hooks(hook_t before, rehook_t after) {
  g_before = before;
  g_after = after;
}

void run_on_big_stack(const std::function<void()>& fn) {
  // Can live on this frame because the join outlasts the helper's use of it.
  Task task{&fn, t_carried, nullptr};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kBigStackBytes);
  pthread_t th;
  void* token = g_before ? g_before() : nullptr;
  const int rc = pthread_create(&th, &attr, trampoline, &task);
  if (rc == 0) pthread_join(th, nullptr);
  // Runs even when thread creation failed, so the hooks stay paired before either throw below.
  if (g_after) g_after(token);
  pthread_attr_destroy(&attr);
  if (rc != 0) throw std::runtime_error("bxpr: expression too deep and no helper thread available");
  if (task.error) std::rethrow_exception(task.error);
}

}  // namespace bxpr::deep
