#!/usr/bin/env python3
"""Rewrites a UTF-8 C++ source so that clang gives its narrow literals the GBK bytes that
g++ gives them with -fexec-charset=GB18030: every non-ASCII character inside an unprefixed
"..." or '...' literal becomes octal escapes of its GB18030 bytes. Prefixed literals (u8, u,
U, L) keep their text; a raw narrow literal with non-ASCII text cannot be escaped and stops
the build.

Usage: gbk_literals.py <input.cpp> <output.cpp>
"""

import sys

PREFIXES = ("u8", "u", "U", "L")
IDENTIFIER = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")


def literal_prefix(text, quote):
    """The identifier characters right before the quote."""
    start = quote
    while start > 0 and text[start - 1] in IDENTIFIER:
        start -= 1
    return text[start:quote]


def escaped(character):
    return "".join("\\%03o" % byte for byte in character.encode("gb18030"))


def convert(text, source):
    out = []
    at = 0
    length = len(text)
    while at < length:
        c = text[at]
        if text.startswith("//", at):
            end = text.find("\n", at)
            end = length if end < 0 else end
            out.append(text[at:end])
            at = end
        elif text.startswith("/*", at):
            end = text.find("*/", at + 2)
            end = length if end < 0 else end + 2
            out.append(text[at:end])
            at = end
        elif c in "\"'":
            prefix = literal_prefix(text, at)
            if prefix.endswith("R") and c == '"':
                # A raw literal: copy it whole up to its closing delimiter.
                open_paren = text.index("(", at)
                delimiter = ")" + text[at + 1:open_paren] + '"'
                end = text.index(delimiter, open_paren) + len(delimiter)
                body = text[at:end]
                if prefix == "R" and any(ord(ch) > 0x7F for ch in body):
                    sys.exit("%s: a raw narrow literal holds non-ASCII text; write it "
                             "with escapes" % source)
                out.append(body)
                at = end
                continue
            # A digit separator (1'000) is no literal.
            if c == "'" and prefix and prefix[-1].isalnum() and prefix not in PREFIXES:
                out.append(c)
                at += 1
                continue
            narrow = prefix not in PREFIXES
            out.append(c)
            at += 1
            while at < length and text[at] != c:
                if text[at] == "\\":
                    out.append(text[at:at + 2])
                    at += 2
                    continue
                ch = text[at]
                out.append(escaped(ch) if narrow and ord(ch) > 0x7F else ch)
                at += 1
            out.append(c)
            at += 1
        else:
            out.append(c)
            at += 1
    return "".join(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as file:
        text = file.read()
    converted = convert(text, sys.argv[1])
    with open(sys.argv[2], "w", encoding="utf-8") as file:
        file.write('#line 1 "%s"\n' % sys.argv[1])
        file.write(converted)


if __name__ == "__main__":
    main()
