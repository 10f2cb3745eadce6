#pragma once
// The normal end of the run (after the results, after quitting, at the end of
// redirected input). Thrown so that every owner on the way out can give back
// what it took; caught by the entry point, which exits with status 0.

namespace pivrak {

struct ProgramEnd {};

}  // namespace pivrak
