#!/usr/bin/env python3
"""Rewrites a zip so that its bytes depend on its files alone.

    rewrite_zip.py ZIP

CPack's zip keeps each file's access and change times and its owner, which
differ from build to build. The zip is written again: entries in name order,
each with the time SOURCE_DATE_EPOCH (when set; its own otherwise, as a UTC
DOS time), mode 0755 for programs and folders and 0644 for other files, no
extra fields, deflated at level 9. Written beside ZIP, then renamed over it.
"""
import os
import sys
import time
import zipfile

PROGRAM_MODE = 0o755
FILE_MODE = 0o644


def entry_time(info):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None:
        return info.date_time
    # A DOS time cannot say a year before 1980.
    return time.gmtime(max(int(epoch), 315532800))[:6]


def rewrite(path):
    temporary = path + ".tmp"
    with zipfile.ZipFile(path) as source, zipfile.ZipFile(temporary, "w") as target:
        for info in sorted(source.infolist(), key=lambda entry: entry.filename):
            mode = (info.external_attr >> 16) & 0o777
            is_program = info.is_dir() or mode & 0o100 or info.filename.endswith(".exe")
            entry = zipfile.ZipInfo(info.filename, entry_time(info))
            entry.create_system = 3  # Unix, so that the mode below is read
            entry.external_attr = ((0o040000 if info.is_dir() else 0o100000)
                                   | (PROGRAM_MODE if is_program else FILE_MODE)) << 16
            entry.compress_type = zipfile.ZIP_STORED if info.is_dir() else zipfile.ZIP_DEFLATED
            target.writestr(entry, source.read(info), compresslevel=9)
    os.replace(temporary, path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: rewrite_zip.py ZIP")
    rewrite(sys.argv[1])
