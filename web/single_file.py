#!/usr/bin/env python3
"""Puts the site into one HTML file that works when opened from file://,
where a page can load neither modules nor its .wasm: the style sheet and
the scripts inline (the modules in their dependency order, without their
import and export words), the module with its .wasm embedded, the icon
as a data: URI, and a Content-Security-Policy that allows exactly these
inline parts by their SHA-256 hashes.

    single_file.py SITE_SOURCE CALC_JS OUTPUT
"""
import base64
import hashlib
import re
import sys
from pathlib import Path

MODULES = ["separator.js", "error_box.js", "form.js", "main.js"]


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def data_uri(path):
    return "data:image/svg+xml;base64," + base64.b64encode(path.read_bytes()).decode()


def main():
    site, calc_js, output = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    html = (site / "index.html").read_text(encoding="utf-8")
    style = (site / "style.css").read_text(encoding="utf-8")
    parts = [calc_js.read_text(encoding="utf-8")]
    for name in MODULES:
        text = (site / name).read_text(encoding="utf-8")
        text = re.sub(r"^import .*?;\n", "", text, flags=re.M)
        text = re.sub(r"^export ", "", text, flags=re.M)
        parts.append(f"// {name}\n{text}")
    script = "(async () => {\n" + "\n".join(parts) + "\n})();\n"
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
    html = html.replace('<script type="module" src="main.js" blocking="render"></script>\n', "")
    html = html.replace("</body>", f"<script>{script}</script>\n</body>")
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text(html, encoding="utf-8")


main()
