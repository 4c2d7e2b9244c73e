#!/usr/bin/env python3
"""Writes the show's single web page: the page template with the show's
Emscripten output (its JavaScript and its WebAssembly), the page's own
scripts, the soundtrack and the icon put in, so that the one file plays from
disk or from any web server and asks it for nothing else.

    make_page.py TEMPLATE SHOW_JS SHOW_WASM PAGE_JS OUTPUT_WORKLET_JS SOUNDTRACK ICON.png OUT.html

The show's JavaScript, its WebAssembly and the soundtrack go in gzipped,
then base64 (which a page can hold), in pieces of PIECE bytes, each followed
by a call that tells the page how far the file has come: a slow network
delivers a third of the bytes, and the page shows its progress while they
arrive. The page unpacks them with the browser's DecompressionStream.
"""
import base64
import gzip
import os
import sys

PIECE = 16384


def packed(name, data):
    """The pieces of one packed file, as script elements."""
    text = base64.b64encode(gzip.compress(data, 9, mtime=0)).decode("ascii")
    return [f'<script type="application/octet-stream" class="packed" data-name="{name}">'
            f'{text[at:at + PIECE]}</script>' for at in range(0, len(text), PIECE)]


def main(argv):
    if len(argv) != 9:
        sys.exit(__doc__.strip())
    template, show_js, show_wasm, page_js, worklet_js, soundtrack, icon, out = argv[1:]
    pieces = packed("show-js", open(show_js, "rb").read()) + packed("show-wasm", open(show_wasm, "rb").read()) + \
        packed("soundtrack", open(soundtrack, "rb").read())
    # Each piece, once parsed, tells the page how many have come.
    parts = "\n".join(f"{piece}<script>quillmossArrived({k + 1}, {len(pieces)})</script>"
                      for k, piece in enumerate(pieces))
    marks = {
        "@PACKED@": parts,
        "@PAGE_JS@": open(page_js, encoding="utf-8").read(),
        "@OUTPUT_WORKLET@": open(worklet_js, encoding="utf-8").read(),
        "@ICON@": base64.b64encode(open(icon, "rb").read()).decode("ascii"),
    }
    page = open(template, encoding="utf-8").read()
    for mark, text in marks.items():
        # Inside a <script> element nothing may close it early.
        if mark != "@PACKED@" and "</script" in text.lower():
            sys.exit(f"make_page: {mark} holds '</script', which would end its element early")
        if page.count(mark) != 1:
            sys.exit(f"make_page: {template} must hold {mark} once")
        page = page.replace(mark, text)
    tmp = f"{out}.part-{os.getpid()}"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(tmp, out)


if __name__ == "__main__":
    main(sys.argv)
