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
