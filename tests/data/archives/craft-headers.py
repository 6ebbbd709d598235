#!/usr/bin/env python3
# Makes the crafted archives of the cap tests, once: member headers of the kinds
# that a header reader may miss, written here byte by byte around data that the
# real archiver made (the -lh7- data of large/LARGE.LZH, 256 MiB of zero bytes in
# 2 KB, and the listing case's OA0001.BIN stored as it is). The results are
# committed; run this again only to change them:
#
#   tests/data/archives/craft-headers.py
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "crafted")


def crc16(data):
    # The LZH CRC: polynomial 0xA001, reflected, starting from 0.
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


class Member:
    def __init__(self, method, packed, length, crc):
        self.method, self.packed, self.length, self.crc = method, packed, length, crc


def large_member():
    # The one member of LARGE.LZH: a level-2 header of 42 bytes, then the data.
    raw = open(os.path.join(here, "large", "LARGE.LZH"), "rb").read()
    header_bytes = struct.unpack_from("<H", raw, 0)[0]
    packed_bytes, length = struct.unpack_from("<II", raw, 7)
    crc = struct.unpack_from("<H", raw, 21)[0]
    return Member(raw[2:7], raw[header_bytes:header_bytes + packed_bytes], length, crc)


def stored_member(path):
    data = open(path, "rb").read()
    return Member(b"-lh0-", data, len(data), crc16(data))


timestamp = 0x5A000000  # the same for every header, so the files never change


def level0(name, member):
    body = (member.method + struct.pack("<IIIBB", len(member.packed), member.length, timestamp, 0x20, 0)
            + bytes([len(name)]) + name + struct.pack("<H", member.crc))
    return bytes([len(body), sum(body) & 0xFF]) + body + member.packed


def level2(name, member):
    extensions = bytes([0x01]) + name
    first = len(extensions) + 2
    base = 26
    total = base + first
    header = (struct.pack("<H", total) + member.method
              + struct.pack("<IIIBBHB", len(member.packed), member.length, timestamp, 0x20, 2, member.crc, ord("U"))
              + struct.pack("<H", first) + extensions + struct.pack("<H", 0))
    return header + member.packed


def level3(name, member):
    # Each extended header: its type, its data, the 4-byte size of the next one.
    extensions = bytes([0x01]) + name
    first = len(extensions) + 4
    base = 32
    total = base + first
    header = (struct.pack("<H", 4) + member.method
              + struct.pack("<IIIBBHB", len(member.packed), member.length, timestamp, 0x20, 3, member.crc, ord("U"))
              + struct.pack("<II", total, first) + extensions + struct.pack("<I", 0))
    return header + member.packed


def write(name, *pieces):
    with open(os.path.join(out, name), "wb") as file:
        file.write(b"".join(pieces) + b"\0")


os.makedirs(out, exist_ok=True)
zero = large_member()
document = stored_member(os.path.join(here, "listing", "members", "OA0001.BIN"))
junk = bytes(range(0x41, 0x41 + 32))  # 32 bytes that are no header
titles = stored_member(os.path.join(here, "titled", "OASDIR.TXT"))


def zero_bytes(length):
    # The first length bytes of ZERO.BIN; any run of zero bytes has the CRC 0.
    return Member(zero.method, zero.packed, length, 0)


cap = 65535 * 1024 + 1024  # the largest document, 64 MiB

# ZERO.BIN cut to the cap, 64 MiB: the same data, decoded only as far as the
# header's length; 64 MiB of zero bytes have the CRC 0. An extraction long
# enough to be interrupted, of a member that lha may write.
write("ZERO64.LZH", level2(b"ZERO.BIN", zero_bytes(cap)))
# One byte past each cap: the title list OASDIR.TXT of 1 MiB + 1; beside the
# real title list, OA0003.BIN of 64 MiB + 1; alone, OA0001.BIN of 64 MiB + 1
# behind a level-0 header.
write("TITLEBIG.LZH", level2(b"OASDIR.TXT", zero_bytes(1024 * 1024 + 1)))
write("DOCBIG.LZH", level2(b"OASDIR.TXT", titles), level2(b"OA0003.BIN", zero_bytes(cap + 1)))
write("LISTBIG.LZH", level0(b"OA0001.BIN", zero_bytes(cap + 1)))
# ZERO.BIN behind a level-3 header.
write("LEVEL3.LZH", level3(b"ZERO.BIN", zero))
# A level-3 document first, then ZERO.BIN behind a level-2 header.
write("LEVEL3FIRST.LZH", level3(b"OA0001.BIN", document), level2(b"ZERO.BIN", zero))
# 32 bytes of junk before the first header, as a self-extracting archive has code.
write("JUNK.LZH", junk, level2(b"ZERO.BIN", zero))
# The stored path d/ + 95 5C + ZERO.BIN: its 5C is the second byte of a
# Shift-JIS character and no separator, so the member's name is 95 5C ZERO.BIN.
write("SJISPATH.LZH", level0(b"d/\x95\x5cZERO.BIN", zero))
# The title list OASDIR.TXT, 256 MiB of zero bytes, behind a level-3 header.
write("TITLES3.LZH", level3(b"OASDIR.TXT", zero))
