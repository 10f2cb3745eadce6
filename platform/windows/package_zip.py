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


def main():
    exe, source, output = sys.argv[1:4]
    with open(os.path.join(source, "README.md"), encoding="utf-8") as readme:
        readme_text = readme.read()
    manual_text = rendered_manual(os.path.join(source, "doc", "pivrak.6"))
    folder = "pivrak"
    partial = output + ".part"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.write(exe, f"{folder}/pivrak.exe")
        archive.writestr(f"{folder}/README.txt", crlf(readme_text))
        archive.writestr(f"{folder}/pivrak.txt", crlf(manual_text))
    os.replace(partial, output)
    print(output)


if __name__ == "__main__":
    main()
