#include "errors/run_time_error.h"

#include <cstdio>

namespace pivrak {

namespace {

// A stable 16-bit tag of the file's base name (FNV-1a folded), so that the same
// failing step always reports the same address.
std::uint16_t fileTag(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;  // either separator: Windows paths too
  }
  std::uint32_t hash = 2166136261u;
  for (const char* p = name; *p != '\0'; ++p) {
    hash ^= static_cast<unsigned char>(*p);
    hash *= 16777619u;
  }
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

void runTimeError(std::string_view message, const char* file, int line) {
  throw runTimeErrorAt(message, file, line);
}

RunTimeError runTimeErrorAt(std::string_view message, const char* file, int line) {
  return RunTimeError{message, fileTag(file), static_cast<std::uint16_t>(line)};
}

std::string formatErrorAddress(const RunTimeError& error) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", error.segment, error.offset);
  return text;
}

}  // namespace pivrak
