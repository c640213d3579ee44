#!/usr/bin/env python3
"""The offline page's size, its start and one generation inside it, in headless Chromium.

    bench/page_speed.py [--page build/web/wendalux.html] [--loads 20] [--calls 2000]

Prints the page's size (goal: at most 600 KB); the time from navigation to the page being
ready (its inputs computed), median of --loads loads, beside the same for an empty page in the
same browser; and the time of one generation inside the page (Wendalux.hex for the sample, as
the download button makes it), and of one summary (what every keystroke computes), each measured
in JavaScript over --calls calls. Needs chromium, chromium-driver and python3-selenium; run with
Debian's /usr/bin/python3.
"""

import argparse
import os
import statistics
import tempfile

from selenium import webdriver
from selenium.webdriver.support.ui import WebDriverWait

EMPTY_PAGE = """<!DOCTYPE html><html lang="de"><head><meta charset="utf-8"><title>leer</title>
</head><body><p>leer</p><script>performance.mark("wendalux-ready");</script></body></html>
"""

# Whole batches of calls, timed with performance.now(); the median batch, per call.
TIMING = """
const [calls, done] = [arguments[0], arguments[arguments.length - 1]];
WendaluxModule({ wasmBinary: Uint8Array.from(atob(kWendaluxWasm), (c) => c.charCodeAt(0)) })
  .then((module) => {
    const page = new module.Page();
    const perCall = (action) => {
      const batches = [];
      for (let batch = 0; batch < 10; ++batch) {
        const start = performance.now();
        for (let i = 0; i < calls / 10; ++i) action(i);
        batches.push((performance.now() - start) / (calls / 10));
      }
      batches.sort((a, b) => a - b);
      return batches[5];
    };
    const sizes = new Set();
    const generation = perCall(() => sizes.add(page.hexFile().length));
    const summary = perCall((i) => {
      page.typeFrequency(i % 2 ? "144.3" : "7.03");
      page.view();
    });
    page.delete();
    done({ generation, summary, sizes: [...sizes] });
  });
"""


def ready_ms(driver, url):
    driver.get(url)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script(
        "return performance.getEntriesByName('wendalux-ready').length > 0"))
    return driver.execute_script(
        "return performance.getEntriesByName('wendalux-ready')[0].startTime")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", default="build/web/wendalux.html")
    parser.add_argument("--loads", type=int, default=20)
    parser.add_argument("--calls", type=int, default=2000)
    args = parser.parse_args()
    page = os.path.abspath(args.page)

    size = os.path.getsize(page)
    print(f"page size:            {size} bytes ({size / 1024:.0f} KiB; goal at most 600 KB)")

    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1366,768",
                     "--disable-background-networking", "--disable-component-update"):
        options.add_argument(argument)
    driver = webdriver.Chrome(options=options)
    try:
        with tempfile.NamedTemporaryFile("w", suffix=".html", delete=False) as empty:
            empty.write(EMPTY_PAGE)
        ready_ms(driver, "file://" + page)  # once, so that both are measured warm
        page_times, empty_times = [], []
        for _ in range(args.loads):
            page_times.append(ready_ms(driver, "file://" + page))
            empty_times.append(ready_ms(driver, "file://" + empty.name))
        os.unlink(empty.name)
        print(f"navigation to ready:  {statistics.median(page_times):.1f} ms "
              f"(median of {args.loads}; min {min(page_times):.1f}, max {max(page_times):.1f})")
        print(f"empty page:           {statistics.median(empty_times):.1f} ms "
              f"(median of {args.loads})")

        ready_ms(driver, "file://" + page)
        driver.set_script_timeout(300)
        timing = driver.execute_async_script(TIMING, args.calls)
        print(f"one generation:       {timing['generation'] * 1000:.1f} µs "
              f"(Wendalux.hex of the sample, {timing['sizes']} bytes; goal below 1 ms; "
              f"median batch of {args.calls // 10} calls)")
        print(f"one summary:          {timing['summary'] * 1000:.1f} µs "
              f"(a frequency typed and the page's view computed)")
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
