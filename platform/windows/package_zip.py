#!/usr/bin/env python3
"""Packs the Windows build for players: pivrak.exe, README.txt and the
manual as text, pivrak.txt, in a folder pivrak/.

    package_zip.py PIVRAK_EXE SOURCE_DIR OUTPUT_ZIP

README.txt is doc/windows/README.txt. The manual is doc/windows/pivrak.mdoc
with the lines and sections of doc/pivrak.6 that it names taken from there,
rendered as plain ASCII with whichever formatter is installed (mandoc,
groff, man) and stripped of overstrikes. Both texts get CR LF line ends, so
that Notepad and the console's `type` show them as lines; a text that is
not plain ASCII stops the packing, since `type` would garble it.
"""

import os
import re
import shutil
import subprocess
import sys
import time
import zipfile

# `.\" pivrak.6 .Sh NAME` in the Windows page stands for that section of
# pivrak.6 (up to its next .Sh); `.\" pivrak.6 .Dd` for that one line.
TAKEN = re.compile(r'^\.\\" pivrak\.6 (\.\S+.*)$', re.M)


def taken_from(page, opening):
    lines = page.splitlines()
    for at, line in enumerate(lines):
        if line == opening or (not opening.startswith(".Sh") and line.startswith(opening + " ")):
            break
    else:
        sys.exit(f"package_zip.py: pivrak.6 has no {opening!r}")
    if not opening.startswith(".Sh"):
        return line
    end = next((i for i in range(at + 1, len(lines)) if lines[i].startswith(".Sh ")), len(lines))
    return "\n".join(lines[at:end])


def windows_page(source):
    with open(os.path.join(source, "doc", "pivrak.6"), encoding="utf-8") as f:
        page = f.read()
    with open(os.path.join(source, "doc", "windows", "pivrak.mdoc"), encoding="utf-8") as f:
        windows = f.read()
    return TAKEN.sub(lambda found: taken_from(page, found.group(1)), windows)


def rendered_manual(page):
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C")
    for command in (["mandoc", "-T", "ascii"],
                    ["groff", "-mdoc", "-Tascii"],
                    ["man", "-E", "ascii", "-l", "-"]):
        if shutil.which(command[0]) is None:
            continue
        formatted = subprocess.run(command, input=page.encode("ascii"), env=env,
                                   capture_output=True, check=True).stdout
        return subprocess.run(["col", "-bx"], input=formatted, env=env, capture_output=True,
                              check=True).stdout.decode("ascii")
    sys.exit("package_zip.py: no mandoc, groff or man to render the manual page")


def crlf(name, text):
    if not text.isascii():
        sys.exit(f"package_zip.py: {name} is not plain ASCII")
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("ascii")


def entry(name, mode=0o644):
    """An entry stamped with SOURCE_DATE_EPOCH (else now) and a mode of its own,
    so that the same files give the same zip whenever and by whomever built."""
    stamp = int(os.environ.get("SOURCE_DATE_EPOCH", time.time()))
    # A zip cannot hold a time before 1980.
    info = zipfile.ZipInfo(name, max(time.gmtime(stamp)[:6], (1980, 1, 1, 0, 0, 0)))
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = (0o100000 | mode) << 16
    return info


def main():
    exe, source, output = sys.argv[1:4]
    with open(os.path.join(source, "doc", "windows", "README.txt"), encoding="utf-8") as readme:
        readme_text = readme.read()
    manual_text = rendered_manual(windows_page(source))
    folder = "pivrak"
    partial = output + ".part"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as archive:
        with open(exe, "rb") as program:
            archive.writestr(entry(f"{folder}/pivrak.exe", 0o755), program.read())
        archive.writestr(entry(f"{folder}/README.txt"), crlf("README.txt", readme_text))
        archive.writestr(entry(f"{folder}/pivrak.txt"), crlf("pivrak.txt", manual_text))
    os.replace(partial, output)
    print(output)


if __name__ == "__main__":
    main()
