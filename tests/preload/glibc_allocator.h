#pragma once
// glibc's own allocator entry points, for the preload libraries that stand
// in for malloc and its kin and pass on what they let through.

#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* old, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}
