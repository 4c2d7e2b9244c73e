#!/usr/bin/env python3
"""Writes the show's single web page: the page template with the show's
Emscripten output (its WebAssembly inlined), the page's own scripts, the
soundtrack and the icon (base64) put in, so that the one file plays from disk
or from any web server and asks it for nothing else.

    make_page.py TEMPLATE SHOW_JS PAGE_JS OUTPUT_WORKLET_JS SOUNDTRACK ICON.png OUT.html
"""
import base64
import os
import sys


def main(argv):
    if len(argv) != 8:
        sys.exit(__doc__.strip())
    template, show_js, page_js, worklet_js, soundtrack, icon, out = argv[1:]
    pieces = {
        "@SHOW_JS@": open(show_js, encoding="utf-8").read(),
        "@PAGE_JS@": open(page_js, encoding="utf-8").read(),
        "@OUTPUT_WORKLET@": open(worklet_js, encoding="utf-8").read(),
        "@SOUNDTRACK@": base64.b64encode(open(soundtrack, "rb").read()).decode("ascii"),
        "@ICON@": base64.b64encode(open(icon, "rb").read()).decode("ascii"),
    }
    page = open(template, encoding="utf-8").read()
    for mark, text in pieces.items():
        # Inside a <script> element nothing may close it early.
        if "</script" in text.lower():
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
