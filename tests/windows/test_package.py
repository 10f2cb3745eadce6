"""The Windows zip as a player gets it: named with the version, one folder
with the game and two texts that a Windows console shows right (plain ASCII,
CR LF line ends, lines that fit its 80 columns) and that say nothing that
holds only on POSIX systems."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PACKAGER = os.path.join(SOURCE, "platform", "windows", "package_zip.py")
BINARY = os.environ.get("PIVRAK_WINDOWS_BINARY", "")
BUILD = os.environ.get("PIVRAK_WINDOWS_BUILD", "")
VERSION = os.environ.get("PIVRAK_VERSION", "")

TEXTS = ("pivrak/README.txt", "pivrak/pivrak.txt")
# Matter of POSIX terminals that a Windows player has no use for.
POSIX_ONLY = re.compile(r"(?-i:\bTERM\b|\bSIG[A-Z]{2,}\b)|signal|control-z|ctrl\+z|suspend|"
                        r"\bstty\b|\btty\b|xterm|rxvt|tmux|/dev/|\bLinux\b|POSIX|macOS|"
                        r"\bman page\b", re.IGNORECASE)


class PackedZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not BINARY:
            raise unittest.SkipTest("set PIVRAK_WINDOWS_BINARY to the built pivrak.exe")
        cls.folder = tempfile.mkdtemp(prefix="pivrak-zip-")
        path = os.path.join(cls.folder, "pivrak.zip")
        subprocess.run([sys.executable, PACKAGER, BINARY, SOURCE, path], check=True,
                       stdout=subprocess.DEVNULL)
        with zipfile.ZipFile(path) as archive:
            cls.entries = {name: archive.read(name) for name in archive.namelist()}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_one_folder_with_the_game_and_its_two_texts(self):
        self.assertEqual(sorted(self.entries), ["pivrak/README.txt", "pivrak/pivrak.exe",
                                                "pivrak/pivrak.txt"])
        with open(BINARY, "rb") as f:
            self.assertEqual(self.entries["pivrak/pivrak.exe"], f.read())

    def test_the_texts_read_right_in_a_windows_console(self):
        for name in TEXTS:
            with self.subTest(name):
                data = self.entries[name]
                self.assertTrue(data.isascii(), "plain ASCII: type shows nothing else right")
                self.assertTrue(data.endswith(b"\r\n"))
                lines = data.split(b"\r\n")
                for line in lines:
                    self.assertIsNone(re.search(rb"[\x00-\x1f\x7f]", line),
                                      f"a bare line end, a tab or an overstrike in {line!r}")
                    self.assertLessEqual(len(line), 80, line)
                found = POSIX_ONLY.search(data.decode("ascii"))
                self.assertIsNone(found, found and f"{found.group(0)!r}")

    def test_the_readme_is_a_players_page(self):
        readme = self.entries["pivrak/README.txt"].decode("ascii")
        # The warning's words as Windows' own dialogs put them.
        for what in ("pivrak.exe", "Double-click", "Space bar", "Ctrl+C", "Ctrl+Break",
                     "press any key to close", "Delete the pivrak folder",
                     '"Windows protected your PC"', '"More info"', '"Run anyway"', '"Unblock"'):
            self.assertTrue(what in readme, f"{what!r} is missing")
        self.assertFalse("make " in readme, "no build commands")

    def test_the_manual_tells_the_game_and_the_console(self):
        manual = self.entries["pivrak/pivrak.txt"].decode("ascii")
        # The game's own account comes from the manual page itself.
        for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "   The score", "KEYS",
                        "EXIT STATUS", "DIAGNOSTICS", "THE CONSOLE"):
            self.assertTrue(f"\r\n{heading}\r\n" in manual, f"{heading!r} is missing")
        for what in ("At the approx rate of : .44  Moves/Sec.", "Control-Break is no key at all"):
            self.assertTrue(what in manual, f"{what!r} is missing")


class ZipName(unittest.TestCase):
    def test_the_zip_is_named_with_the_project_version(self):
        if not BUILD or not VERSION or shutil.which("make") is None:
            self.skipTest("set PIVRAK_WINDOWS_BUILD and PIVRAK_VERSION; needs make")
        env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
        printed = subprocess.run(["make", "-s", "-n", "-C", SOURCE, "package-windows",
                                  f"WINDOWS_BUILD={BUILD}"], env=env, check=True,
                                 capture_output=True, text=True).stdout
        packing = [line for line in printed.splitlines() if "package_zip.py" in line]
        self.assertEqual(len(packing), 1, printed)
        self.assertEqual(os.path.basename(packing[0].split()[-1]),
                         f"pivrak-{VERSION}-windows.zip")


if __name__ == "__main__":
    unittest.main()
