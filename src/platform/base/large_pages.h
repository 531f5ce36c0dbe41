#pragma once
// Asks the system to back the program's heap with large memory pages where it can.
//
// A battle's figures, their parts and the physics' entries are small objects scattered over tens
// of megabytes of heap, and every frame visits most of them. With the usual 4 KB pages each
// visit to a cold object also costs a page-table walk (a long one under a hypervisor); with 2 MB
// pages the page tables of the whole battle fit in the processor's translation cache. Nothing
// changes in what the program computes.

#include <cstddef>

namespace village {

// Reserves `reserve` bytes at the top of the heap in one step and marks the heap as preferring
// large pages; the heap grows into that reserve before it asks the system again. Call once, early
// in main. Returns whether the system took the advice (false where there is no such thing: other
// systems than Linux with glibc, a system that never hands out large pages).
bool preferLargePages(std::size_t reserve = std::size_t{64} << 20);

}  // namespace village
