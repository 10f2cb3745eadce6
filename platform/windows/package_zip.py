#!/usr/bin/env python3
"""Packs the Windows build: pivrak.exe, the README and the manual as text.

    package_zip.py PIVRAK_EXE SOURCE_DIR OUTPUT_ZIP

The manual page is rendered with whichever formatter is installed (mandoc,
groff, man) and stripped of overstrikes; both texts get CR LF line ends, so
that every Windows editor shows them as lines.
"""

import os
import shutil
import subprocess
import sys
import time
import zipfile


def rendered_manual(page):
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    for command in (["mandoc", "-T", "utf8", page],
                    ["groff", "-mdoc", "-Tutf8", page],
                    ["man", "-l", page]):
        if shutil.which(command[0]) is None:
            continue
        formatted = subprocess.run(command, env=env, capture_output=True, check=True).stdout
        return subprocess.run(["col", "-bx"], input=formatted, env=env, capture_output=True,
                              check=True).stdout.decode("utf-8")
    sys.exit("package_zip.py: no mandoc, groff or man to render the manual page")


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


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
    with open(os.path.join(source, "README.md"), encoding="utf-8") as readme:
        readme_text = readme.read()
    manual_text = rendered_manual(os.path.join(source, "doc", "pivrak.6"))
    folder = "pivrak"
    partial = output + ".part"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as archive:
        with open(exe, "rb") as program:
            archive.writestr(entry(f"{folder}/pivrak.exe", 0o755), program.read())
        archive.writestr(entry(f"{folder}/README.txt"), crlf(readme_text))
        archive.writestr(entry(f"{folder}/pivrak.txt"), crlf(manual_text))
    os.replace(partial, output)
    print(output)


if __name__ == "__main__":
    main()
