// How the dialog program keeps its memory small between runs: large blocks in mappings of their
// own, and after a copy the room freed given back to the system, so that what it keeps is what
// its lists and kept texts need.
#pragma once

namespace ui {

// Called once at start: every block of a mebibyte or more gets its own mapping, given back when
// it is freed (the allocator would otherwise raise that limit after each large free, and keep
// the tables of a finished run of a million entries as free room of its heap).
void SetUpAllocator();

// While it lives nothing happens; when it goes, the free room of the heap is given back to the
// system. Made first in a handler, so that it goes after everything the handler made.
class GiveBackFreedMemory {
public:
    GiveBackFreedMemory() = default;
    ~GiveBackFreedMemory();
    GiveBackFreedMemory(const GiveBackFreedMemory&) = delete;
    GiveBackFreedMemory& operator=(const GiveBackFreedMemory&) = delete;
};

}  // namespace ui
