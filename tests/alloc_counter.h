// Counts the heap allocations that the calling thread makes while counting
// is on; the program's operator new is replaced to do it.
#pragma once

namespace zor::test {

void countAllocations(bool on);
int allocationsCounted();

}  // namespace zor::test
