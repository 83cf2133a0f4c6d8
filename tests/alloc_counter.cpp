#include "tests/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local int counted = 0;
}  // namespace

namespace zor::test {

void countAllocations(bool on) {
  counting = on;
  if (on) counted = 0;
}
int allocationsCounted() { return counted; }

}  // namespace zor::test

void* operator new(std::size_t size) {
  if (counting) ++counted;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too (std::stable_sort's buffer takes them), so every
// allocation and its release go through the same malloc and free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++counted;
  return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
