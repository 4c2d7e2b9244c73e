#!/usr/bin/python3
"""The show in a browser beside the show natively, measured in one run:

  - each scene's draw step (bench/draw_steps.cpp) built natively and as
    WebAssembly, run in headless Chromium, with the ratio per scene;
  - the page's own frame rate over 10 s of the show against the display's
    (the browser's requestAnimationFrame rate, counted in the same page).

    bench/web_bench.py [BUILD] [WEB_BUILD]     (default build and build-web)

Needs `make web` and `make test-build` first (or `make test`).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
WEB = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build-web")
SECONDS = 10


def parse(text):
    return {name: float(ns) for kind, name, ns in (line.split() for line in text.splitlines()) if kind == "draw"}


def main():
    sys.argv[1:] = [os.path.join(WEB, "quillmoss.html"), os.path.join(BUILD, "quillmoss-capture"),
                    os.path.join(BUILD, "compose"), "."]
    from test_page import chromium  # the tests' own way of starting Chromium
    from selenium.webdriver.common.action_chains import ActionChains

    subprocess.run(["cmake", "--build", WEB, "--target", "draw_steps"], check=True, capture_output=True,
                   env=dict(os.environ, NODE_PATH="/usr/share/nodejs"))
    native = parse(subprocess.run([os.path.join(BUILD, "draw_steps")], check=True, capture_output=True,
                                  text=True).stdout)
    folder = tempfile.mkdtemp(prefix="quillmoss-bench-")
    shutil.copy(os.path.join(WEB, "draw_steps.js"), folder)
    with open(os.path.join(folder, "draw_steps.html"), "w") as f:
        f.write("<pre id=out></pre><script>var Module = {print: (t) => "
                "document.getElementById('out').textContent += t + '\\n'};</script>"
                "<script src=draw_steps.js></script>")
    driver = chromium()
    try:
        driver.get("file://" + os.path.join(folder, "draw_steps.html"))
        text = ""
        deadline = time.monotonic() + 120
        while text.count("\n") < len(native) and time.monotonic() < deadline:
            time.sleep(0.2)
            text = driver.execute_script("return document.getElementById('out').textContent")
        browser = parse(text)

        driver.get("file://" + os.path.join(WEB, "quillmoss.html"))
        while driver.execute_script("return document.body.dataset.state") != "start":
            time.sleep(0.05)
        ActionChains(driver).send_keys("x").perform()
        driver.execute_script("window.refreshes = 0; (function count() { window.refreshes++; "
                              "requestAnimationFrame(count); })();")
        f0, r0, t0 = driver.execute_script("return [window.quillmoss.frames, window.refreshes, performance.now()]")
        time.sleep(SECONDS)
        f1, r1, t1 = driver.execute_script("return [window.quillmoss.frames, window.refreshes, performance.now()]")
        driver.execute_script("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'm'}))")
    finally:
        driver.quit()
        shutil.rmtree(folder)

    print("| scene | native (µs) | WebAssembly in Chromium (µs) | ratio |")
    print("|---|---|---|---|")
    for name, ns in native.items():
        web = browser.get(name)
        print(f"| {name} | {ns / 1000:.2f} | {web / 1000:.2f} | {web / ns:.2f} x |" if web else f"| {name} | {ns / 1000:.2f} | - | - |")
    seconds = (t1 - t0) / 1000
    print(f"\nThe page over {seconds:.1f} s of the show: {(f1 - f0) / seconds:.1f} frames per second, "
          f"the display's refresh {(r1 - r0) / seconds:.1f} per second.")


if __name__ == "__main__":
    main()
