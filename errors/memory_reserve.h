#pragma once
// Running out of memory reaches the run-time error's report however early
// it comes. The C++ runtime needs memory to throw std::bad_alloc, and the
// report needs some more: a reserve taken before anything else is handed
// back to the allocator by the new-handler, which then throws.

namespace pivrak {

// Takes the reserve and installs the handler; false when not even the
// reserve could be had, with nothing else done: the run then stops with
// the report at once, taking no more memory.
bool takeMemoryReserve();

}  // namespace pivrak
