#!/usr/bin/env python3
"""Turns a hand-written INI text into a plan file: the text with CR LF line
ends, encoded in Windows-1252, in one zlib stream (default level, window bits
15, memory level 8). Usage: make_plan_fixture.py NAME.ini NAME.pln, for each
NAME.ini of this folder (two_cell_plan, foreign_plan)"""
import sys
import zlib

source, target = sys.argv[1], sys.argv[2]
with open(source, encoding="utf-8") as f:
    lines = f.read().splitlines()
text = "".join(line + "\r\n" for line in lines)
packer = zlib.compressobj(zlib.Z_DEFAULT_COMPRESSION, zlib.DEFLATED, 15, 8, zlib.Z_DEFAULT_STRATEGY)
data = packer.compress(text.encode("cp1252")) + packer.flush()
with open(target, "wb") as f:
    f.write(data)
