#!/usr/bin/env python3
"""Puts the site into one HTML file that works when opened from file://,
where a page can load neither modules nor its .wasm: the style sheet and
the scripts inline (the page's joined module without its import and export
words), the calculation's module with its .wasm embedded, the icon
as a data: URI, and a Content-Security-Policy that allows exactly these
inline parts by their SHA-256 hashes.

    single_file.py SITE_SOURCE MAIN_JS CALC_JS OUTPUT
"""
import base64
import hashlib
import re
import sys
from pathlib import Path


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def data_uri(path):
    return "data:image/svg+xml;base64," + base64.b64encode(path.read_bytes()).decode()


def main():
    site, main_js, calc_js, output = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3]), Path(sys.argv[4])
    html = (site / "index.html").read_text(encoding="utf-8")
    style = (site / "style.css").read_text(encoding="utf-8")
    page = main_js.read_text(encoding="utf-8")
    page = re.sub(r"^import .*?;\n", "", page, flags=re.M)
    page = re.sub(r"^export ", "", page, flags=re.M)
    script = "(async () => {\n" + calc_js.read_text(encoding="utf-8") + "\n" + page + "\n})();\n"
    if "</script" in script.lower() or "</style" in style.lower():
        sys.exit("single_file.py: a script or the style sheet closes its element")

    policy = ("default-src 'none'; script-src " + digest(script) + " 'wasm-unsafe-eval'; style-src "
              + digest(style) + "; img-src data:; connect-src data:; object-src 'none'; base-uri 'none'; form-action 'none'")
    html = re.sub(r'(<meta http-equiv="Content-Security-Policy" content=")[^"]*(">)',
                  lambda m: m.group(1) + policy + m.group(2), html)
    # No manifest, and nothing to fetch ahead: everything is in the file.
    html = re.sub(r'<link rel="(manifest|modulepreload|preload)"[^>]*>\n', "", html)
    html = html.replace('<link rel="icon" href="icon.svg" type="image/svg+xml">',
                        f'<link rel="icon" href="{data_uri(site / "icon.svg")}" type="image/svg+xml">')
    html = html.replace('<link rel="stylesheet" href="style.css">', f"<style>{style}</style>")
    # The script runs after the document is parsed, as a module would.
    html = html.replace('<script type="module" src="main.js"></script>\n', "")
    html = html.replace("</body>", f"<script>{script}</script>\n</body>")
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text(html, encoding="utf-8")


main()
