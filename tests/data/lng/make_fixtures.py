#!/usr/bin/env python3
"""Writes the .lng fixtures of the language file tests: UTF-16LE with the mark FF FE and CR LF lines,
unless a fixture is about breaking exactly that. Run it from anywhere; it writes beside itself."""
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
BOM = b"\xff\xfe"


def lng(lines, end="\r\n", last_end=True):
    text = end.join(lines) + (end if last_end else "")
    return BOM + text.encode("utf-16-le")


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(data)


# Every rule of the reader, one line each; the test beside it knows what each number must give.
write("rules.lng", lng([
    "; Example language file",
    "0000 = Example",
    "0001 = sample",
    "",
    "   ",
    "0002 = Conference room",
    "0117 = Wrong name ; not a comment",
    "  ;0010=Hidden",
    "\t0011=Tab",
    "0012",
    "0013=A",
    "0013=B",
    '0014 = "open',
    '0015="a" b',
    "5=Five",
    "0016=Five",
    "0017 == Text",
    "0018Text",
    '0019 = "  lead and trail  "',
    '0020 = "=starts with equals"',
    '0021 = "say ""hi"""',
    "0022 =\t tabbed value\t ",
    "00023=Five digits",
    "0024=\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430 \u00e9",
    "0025 = = =",
    '0026 = ""',
    "0005=X",
], last_end=False))

write("header_only.lng", lng(["0000=Testish", "0001=header only"]))
write("russian.lng", lng([
    "; \u0420\u0443\u0441\u0441\u043a\u0438\u0439 \u044f\u0437\u044b\u043a",
    "0000=\u0420\u0443\u0441\u0441\u043a\u0438\u0439",
    "0001=\u043f\u043e \u0443\u043c\u043e\u043b\u0447\u0430\u043d\u0438\u044e",
    "0002=\u041a\u043e\u043d\u0444\u0435\u0440\u0435\u043d\u0446\u0438\u044f",
    "0120=<%s> \u0432\u0445\u043e\u0434\u0438\u0442 \u0432 \u0447\u0430\u0442...",
]))
write("no_note.lng", lng(["0000=Nameless", "0002=Conference"]))
write("empty_note.lng", lng(["0000=Blank note", "0001=  "]))
write("lf_only.lng", lng(["0000=Lf", "0001=only", "0002=Conf"], end="\n"))
write("cr_only.lng", lng(["0000=Cr", "0001=only", "0002=Conf"], end="\r"))
write("big_endian.lng", b"\xfe\xff" + "0000=Big\r\n0001=endian\r\n".encode("utf-16-be"))
write("no_mark.lng", "0000=No\r\n0001=mark\r\n".encode("utf-16-le"))
write("utf8.lng", b"\xef\xbb\xbf" + "0000=Utf\r\n0001=eight\r\n".encode("utf-8"))
write("mark_only.lng", BOM)
write("one_byte.lng", b"\xff")
write("empty.lng", b"")
write("odd_length.lng", lng(["0000=Odd", "0001=length", "0002=Conf"], last_end=False) + b"\x41")
write("truncated.lng", lng(["0000=Truncated", "0001=cut", '0002="unfinished'], last_end=False)[:-3])
rng = random.Random(20240611)
write("garbage.lng", BOM + bytes(rng.randrange(256) for _ in range(4096)))
