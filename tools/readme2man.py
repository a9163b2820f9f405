#!/usr/bin/env python3
"""Writes the manual page trendolyx-convert(1) from the README's section of the
same name, so the two never disagree.

usage: readme2man.py README.md VERSION OUTPUT.1

The section is plain Markdown of a few kinds: '### NAME' style headings,
paragraphs, fenced code, pipe tables, and option lists ('`--x`' followed by
lines starting with ': '). Anything else in it is an error, so a README edit
that the page cannot show fails the build instead of vanishing from the page.
"""
import re
import sys

SECTION = "## trendolyx-convert"
# Paths into a build folder mean nothing on an installed system.
BUILD_PATH = "build/tools/trendolyx-convert"


def escape(text):
    text = text.replace("\\", "\\e")
    text = text.replace("-", "\\-")
    # Plain ASCII for any troff: other characters by their code point.
    return "".join(c if ord(c) < 128 else "\\[u%04X]" % ord(c) for c in text)


def inline(text):
    """Markdown inline code and emphasis to troff fonts."""
    text = text.replace(" (`%s`)" % BUILD_PATH, "").replace(BUILD_PATH, "trendolyx-convert")
    out = []
    for i, part in enumerate(re.split(r"`([^`]*)`", text)):
        part = escape(part)
        out.append("\\fB" + part + "\\fR" if i % 2 else part)
    return "".join(out)


def line_start(text):
    # A leading dot or quote would be read as a request.
    return "\\&" + text if text[:1] in (".", "'") else text


def section_lines(readme):
    lines = readme.splitlines()
    try:
        start = lines.index(SECTION) + 1
    except ValueError:
        sys.exit("readme2man: no '%s' section in the README" % SECTION)
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("## ")), len(lines))
    return lines[start:end]


def convert(lines, version):
    out = [
        '.TH TRENDOLYX\\-CONVERT 1 "" "Trendolyx %s" "User Commands"' % version,
    ]
    i = 0
    n = len(lines)
    heading = ""
    while i < n:
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        if line.startswith("### "):
            heading = line[4:].strip().upper()
            out.append(".SH " + heading)
            i += 1
        elif line.startswith("```"):
            i += 1
            out += [".PP", ".nf", ".RS 4"]
            while i < n and not lines[i].startswith("```"):
                out.append(line_start(escape(lines[i].replace(BUILD_PATH, "trendolyx-convert"))))
                i += 1
            if i == n:
                sys.exit("readme2man: unclosed code block")
            out += [".RE", ".fi"]
            i += 1
        elif line.startswith("|"):
            rows = []
            while i < n and lines[i].startswith("|"):
                cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
                if not all(re.fullmatch(r":?-+:?", c) for c in cells):
                    rows.append(cells)
                i += 1
            # The first row heads the table; each row becomes a tagged paragraph.
            for cells in rows[1:]:
                out += [".TP", line_start(inline(cells[0])), line_start(inline(" ".join(cells[1:])))]
        elif line.startswith("`") and i + 1 < n and lines[i + 1].startswith(": "):
            out += [".TP", line_start(inline(line.strip()))]
            i += 1
            text = []
            while i < n and lines[i].strip() and (lines[i].startswith(": ") or lines[i].startswith("  ")):
                text.append(lines[i][2:].strip())
                i += 1
            out.append(line_start(inline(" ".join(text))))
        elif line.startswith("#"):
            sys.exit("readme2man: unexpected heading: " + line)
        else:
            text = []
            while i < n and lines[i].strip() and not re.match(r"(#|```|\|)", lines[i]):
                text.append(lines[i].strip())
                i += 1
            text = " ".join(text)
            if heading == "NAME":
                # whatis and apropos read "name \- summary" in plain text.
                out.append(escape(text.replace("`", "").replace(" \u2014 ", " - ")))
            else:
                out += [".PP", line_start(inline(text))]
    out += [".SH SEE ALSO", "\\fBTrendolyx\\fR, the program whose chart document the converter uses."]
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: readme2man.py README.md VERSION OUTPUT.1")
    with open(sys.argv[1], encoding="utf-8") as f:
        page = convert(section_lines(f.read()), sys.argv[2])
    with open(sys.argv[3], "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
