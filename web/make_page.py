#!/usr/bin/env python3
"""Makes the offline page: page.html with its style, the Emscripten module and its script
inlined into one file that needs no server and loads nothing.

The module is built with SINGLE_FILE, which carries the WebAssembly as a data: URL. Its loader
would try to fetch that URL first, which the page's policy (connect-src 'none') refuses; so the
base64 is taken out of the loader into kWendaluxWasm, which the page's script compiles itself
(the loader's instantiateWasm), without any fetch. The policy allows the inline scripts and the
style by their SHA-256 hashes, and WebAssembly by 'wasm-unsafe-eval'; nothing else.
"""

import argparse
import base64
import hashlib
import re
import sys

DATA_URL = re.compile(r'"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)"')


def split_module(loader):
    """The loader without its WebAssembly, and the WebAssembly's base64."""
    found = DATA_URL.findall(loader)
    if len(found) != 1:
        sys.exit(f"make_page: expected one WebAssembly data URL in the module, found {len(found)}")
    wasm = found[0]
    if not base64.b64decode(wasm).startswith(b"\0asm"):
        sys.exit("make_page: the module's data URL holds no WebAssembly")
    return DATA_URL.sub('"data:application/octet-stream;base64,"', loader), wasm


def inline_script(text):
    # The only sequence that would end the element early.
    return text.replace("</script", "<\\/script")


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for name in ("html", "css", "js", "module", "version", "output"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()

    with open(args.html, encoding="utf-8") as f:
        html = f.read()
    with open(args.css, encoding="utf-8") as f:
        style = f.read()
    with open(args.js, encoding="utf-8") as f:
        script = f.read()
    with open(args.module, encoding="utf-8") as f:
        loader, wasm = split_module(f.read())

    module_script = inline_script(f'const kWendaluxWasm = "{wasm}";\n{loader}\n')
    page_script = inline_script(script)
    policy = "; ".join([
        "default-src 'none'",
        f"script-src {digest(module_script)} {digest(page_script)} 'wasm-unsafe-eval'",
        f"style-src {digest(style)}",
        "connect-src 'none'",
        "form-action 'none'",
        "base-uri 'none'",
    ])
    for placeholder, value in (("{{POLICY}}", policy), ("{{VERSION}}", args.version),
                               ("{{STYLE}}", style), ("{{MODULE}}", module_script),
                               ("{{SCRIPT}}", page_script)):
        if html.count(placeholder) != 1:
            sys.exit(f"make_page: {args.html} must hold {placeholder} once")
        html = html.replace(placeholder, value)
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(html)


if __name__ == "__main__":
    main()
