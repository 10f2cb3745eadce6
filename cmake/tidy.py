#!/usr/bin/env python3
"""clang-tidy over the project's translation units in one build's compile database.

    tidy.py [--jobs N] [--skip OTHER_BUILD] [--cross HOW] BUILD DIR...

A unit is the project's when it lies in one of the DIRs of the source folder
(this script's parent); its headers come with it, as .clang-tidy's header
filter has them. Units that OTHER_BUILD's database lists too are left to that
build's run. Any finding fails.

A cross build's database names its compiler, and HOW (platforms.list's tidy
field of the platform) tells how clang is to read it: gcc, a GCC for another
system, whose target and C++ library clang is given; cflags, a compiler that
prints its flags with --cflags (emscripten's em++). The builds' own -Werror
stays out: a warning is the compiler's to report (and a flag that only GCC
knows would be one for clang).
"""

import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def units(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as database:
        return json.load(database)


def compiler(entry):
    arguments = entry.get("arguments") or shlex.split(entry["command"])
    return arguments[0]


def printed(command, stream="stdout"):
    """What a command that must succeed wrote on stdout (or stderr)."""
    return getattr(subprocess.run(command, capture_output=True, text=True, check=True), stream)


def flags_arguments(program):
    """The flags that the compiler adds, as it prints them with --cflags."""
    flags = shlex.split(printed([program, "--cflags"]))
    # Options of LLVM's code generation mean nothing to clang-tidy.
    kept = []
    while flags:
        flag = flags.pop(0)
        if flag == "-mllvm":
            flags.pop(0)
        else:
            kept.append(flag)
    return kept


def gcc_arguments(program):
    """The GCC's target, and its C++ library, which clang would not find."""
    machine = printed([program, "-dumpmachine"]).strip()
    search = printed([program, "-xc++", "-E", "-v", os.devnull], "stderr")
    listed = search.split("#include <...> search starts here:")[1].split("End of search list.")[0]
    library = [path.strip() for path in listed.splitlines() if "/c++" in path]
    return [f"--target={machine}", "-nostdinc++"] + [f"-isystem{path}" for path in library]


# Arguments before the database's own, for clang to read a cross build.
CROSS_ARGUMENTS = {"gcc": gcc_arguments, "cflags": flags_arguments}


def tidy(build, path, before):
    command = ["clang-tidy", "-p", build, "--quiet", "--warnings-as-errors=*",
               "--extra-arg=-Wno-error"]
    command += [f"--extra-arg-before={argument}" for argument in before]
    result = subprocess.run(command + [path], capture_output=True, text=True, check=False)
    return path, result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--skip", help="a build whose database's units are tidied there")
    parser.add_argument("--cross", choices=sorted(CROSS_ARGUMENTS),
                        help="how clang reads a cross build's database")
    parser.add_argument("build")
    parser.add_argument("dirs", nargs="+")
    options = parser.parse_args()

    entries = units(options.build)
    skipped = {entry["file"] for entry in units(options.skip)} if options.skip else set()
    prefixes = tuple(os.path.join(SOURCE, directory) + os.sep for directory in options.dirs)
    paths = sorted({entry["file"] for entry in entries
                    if entry["file"].startswith(prefixes) and entry["file"] not in skipped})
    if not paths:
        sys.exit(f"tidy.py: no units of the project in {options.build}")
    before = CROSS_ARGUMENTS[options.cross](compiler(entries[0])) if options.cross else []

    failed = []
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for path, result in pool.map(lambda path: tidy(options.build, path, before), paths):
            if result.returncode != 0:
                failed.append(os.path.relpath(path, SOURCE))
                sys.stdout.write(result.stdout + result.stderr)
    if failed:
        sys.exit(f"tidy.py: findings in {len(failed)} of {len(paths)} units of "
                 f"{options.build}: {' '.join(failed)}")
    print(f"tidy.py: {len(paths)} units of {options.build}, no findings")


if __name__ == "__main__":
    main()
