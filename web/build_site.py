#!/usr/bin/env python3
"""Builds the served site and the single file from the page's sources.

The page's files are found from the page itself, so that no list of them is
kept anywhere else: index.html names the style sheet, the main module, the
manifest and the icon; the main module's imports, followed depth first,
name every other module, dependencies before the modules that import them;
the manifest names its icons. "./calc.mjs" is the calculation's module,
built by Emscripten; its classic-script build (CALC_SCRIPT, its .wasm
beside it) defines the same name that main.js imports.

Every icon the page or the manifest names as a PNG (the sizes of the
manifest's icons, the home screen's apple-touch-icon) is drawn from the
page's SVG icon by ImageMagick's convert at the size named beside it, with
no time in the file, so that a build of the same sources gives the same
bytes: "any" with the SVG's own transparent corners; "maskable" and the
apple-touch-icon square and opaque, as a phone's launcher crops them, on
the colour of the icon's ground (its first shape), the maskable one with
the picture inside the centre circle that every crop keeps.

The served index.html carries everything the first visit needs in its one
response (markup, style, program and WebAssembly), so that the page is
usable after one request: the modules inline in their dependency order
without their import and export words, and a Content-Security-Policy that
allows exactly these inline parts by their SHA-256 hashes. The manifest,
the icons and the service worker follow once the page runs. Beside each
text file the build writes .br and .gz copies that the project's server
(or any static server that looks for them) sends to browsers accepting
them. The service worker gets the list of those files and a version made
of their contents. The module sources and calc.mjs are served too, for
tests that import them; the page does not load them.

The single file is the same page for file://, where nothing can be
fetched: no manifest, no home screen icon, the icon as a data: URI.

    build_site.py SOURCE CALC_SCRIPT SITE SINGLE DEPFILE
"""
import base64
import gzip
import hashlib
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

CALC_MODULE = "calc.mjs"
CALC_NAME = "createCalc"
IMPORT = re.compile(r'^import (?:(\w+)|\{[^}]*\}) from "\./([^"]+)";\n', re.M)
# The worker's source keeps these two lines for the build to fill in.
FILES_LINE = re.compile(r"^const FILES = \[\];$", re.M)
VERSION_LINE = re.compile(r'^const VERSION = "";$', re.M)


def fail(message):
    sys.exit(f"build_site.py: {message}")


def attribute(html, pattern, what):
    found = re.search(pattern, html)
    if not found:
        fail(f"index.html has no {what}")
    return found.group(1)


def module_order(source, main, read):
    """The modules main imports, directly or not, then main: each after the
    modules it imports. CALC_MODULE stands for the calculation."""
    order = []

    def visit(name, chain):
        if name in chain:
            fail(f"modules import each other: {' -> '.join(chain + [name])}")
        if name in order:
            return
        if name != CALC_MODULE:
            for default, imported in IMPORT.findall(read(name)):
                if imported == CALC_MODULE and default != CALC_NAME:
                    fail(f"{name} imports {CALC_MODULE} as {default}, not as {CALC_NAME}")
                visit(imported, chain + [name])
        order.append(name)

    visit(main, [])
    return order


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def set_policy(html, policy):
    return re.sub(r'(<meta http-equiv="Content-Security-Policy" content=")[^"]*(">)',
                  lambda m: m.group(1) + policy + m.group(2), html)


def joined_page(html, style, compiled, script, served, icon_name, icon):
    """The page with its style and scripts inline: compiled (the .wasm's)
    right after the style, script at the end. served: a page of the site,
    which links its manifest and icon; otherwise the single file."""
    if any("</script" in text.lower() for text in (compiled, script)) or "</style" in style.lower():
        fail("a script or the style sheet closes its element")
    fetched = "img-src 'self'; manifest-src 'self'; worker-src 'self'; connect-src 'self'" if served \
        else "img-src data:; connect-src data:"
    # 'self' in script-src: the site's own module files stay importable (the
    # tests import them into the page); the single file has none.
    scripts = f"{digest(compiled)} {digest(script)}"
    if served:
        scripts = "'self' " + scripts
    policy = (f"default-src 'none'; script-src {scripts} 'wasm-unsafe-eval'; style-src {digest(style)}; "
              f"{fetched}; object-src 'none'; base-uri 'none'; form-action 'none'")
    html = set_policy(html, policy)
    # Nothing to fetch ahead: the program is in the page.
    html = re.sub(r'<link rel="(modulepreload|preload)"[^>]*>\n', "", html)
    if not served:
        html = re.sub(r'<link rel="(manifest|apple-touch-icon)"[^>]*>\n', "", html)
        html = html.replace(f'<link rel="icon" href="{icon_name}"',
                            '<link rel="icon" href="data:image/svg+xml;base64,'
                            + base64.b64encode(icon).decode() + '"')
    html = re.sub(r'<link rel="stylesheet" href="[^"]+">',
                  lambda _: f"<style>{style}</style>\n<script>{compiled}</script>", html)
    # The script runs once the document is parsed, as the module would.
    html = re.sub(r'<script type="module" src="[^"]+"[^>]*></script>\n', "", html)
    return html.replace("</body>", f"<script>{script}</script>\n</body>")


# In a JavaScript string inside <script>: each byte as the character of its
# code, but for those a string literal or the HTML parser would change.
BYTE_ESCAPES = {0: "\\x00", ord("\n"): "\\n", ord("\r"): "\\r", ord('"'): '\\"', ord("\\"): "\\\\", ord("<"): "\\x3c"}


def calculation(script):
    """The calculation as two scripts: its .wasm, compiled as soon as it has
    arrived while the rest of the page still arrives, and the classic
    script, whose createCalc() is given that compiled module. The bytes go
    as a string of one character each, which compresses as well as the
    bytes themselves; their base64 packs a fifth worse."""
    wasm = script.with_suffix(".wasm").read_bytes()
    text = "".join(BYTE_ESCAPES.get(byte, chr(byte)) for byte in wasm)
    # Without WebAssembly the page says so (main.js) rather than stop here.
    compiled = ("const calcWasm = typeof WebAssembly !== \"object\" ? null : (() => {\n"
                f'  const text = "{text}";\n'
                "  const bytes = new Uint8Array(text.length);\n"
                "  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);\n"
                "  return new WebAssembly.Module(bytes);\n"
                "})();\n")
    glue = (script.read_text(encoding="utf-8") + "\n{\n"
            "  const create = createCalc;\n"
            "  createCalc = () => create({\n"
            "    instantiateWasm(imports, receive) {\n"
            "      const instance = new WebAssembly.Instance(calcWasm, imports);\n"
            "      receive(instance, calcWasm);\n"
            "      return instance.exports;\n"
            "    },\n"
            "  });\n"
            "}\n")
    return compiled, glue


# The part of a maskable icon's side that the picture takes: every
# launcher's crop keeps the centre circle of 0.4 times the side in radius,
# and the tip of the icon's arrow lies 0.55 times its side from the centre
# (0.7 x 0.55 = 0.385).
MASKABLE_SCALE = 0.7


def render_icon(svg, out, size, purpose):
    """The SVG drawn as a size x size PNG for `purpose` (see above)."""
    ground = re.search(rb'<rect\b[^>]*\bfill="(#[0-9a-fA-F]{6})"', svg)
    if not ground:
        fail("the SVG icon starts with no filled rectangle, its ground")
    drawn = round(size * MASKABLE_SCALE) if purpose == "maskable" else size
    # Drawn large and made smaller, as scripts/render-icons.sh does.
    command = ["convert", "-background", "none", "-density", "1200", "svg:-", "-resize", f"{drawn}x{drawn}"]
    if purpose != "any":
        command += ["-gravity", "center", "-background", ground.group(1).decode(), "-extent", f"{size}x{size}",
                    "-alpha", "remove", "-alpha", "off"]
    command += ["-depth", "8", "-define", "png:exclude-chunks=date,time", "-strip", f"png:{out}"]
    subprocess.run(command, input=svg, check=True)


def png_size(entry_sizes, name):
    found = re.fullmatch(r"(\d+)x\1", entry_sizes or "")
    if not found:
        fail(f"{name} has no square size (sizes=\"NxN\")")
    return int(found.group(1))


def compressed_copies(path):
    data = path.read_bytes()
    with open(f"{path}.gz", "wb") as out, gzip.GzipFile(fileobj=out, mode="wb", compresslevel=9, mtime=0) as z:
        z.write(data)
    brotli = subprocess.run(["brotli", "--best", "--stdout"], input=data, stdout=subprocess.PIPE, check=True)
    Path(f"{path}.br").write_bytes(brotli.stdout)


def main():
    if len(sys.argv) != 6:
        fail(__doc__)
    source, calc_script, site, single, depfile = (Path(a) for a in sys.argv[1:])
    read_files = []

    def read(name):
        path = source / name
        if not path.is_file():
            fail(f"{name} is named by the page but is not in {source}")
        read_files.append(path)
        return path.read_text(encoding="utf-8")

    html = read("index.html")
    style_name = attribute(html, r'<link rel="stylesheet" href="([^"]+)">', "style sheet")
    main_name = attribute(html, r'<script type="module" src="([^"]+)"', "main module")
    manifest_name = attribute(html, r'<link rel="manifest" href="([^"]+)">', "manifest")
    icon_name = attribute(html, r'<link rel="icon" href="([^"]+)"', "icon")
    touch_name = attribute(html, r'<link rel="apple-touch-icon" href="([^"]+)"', "apple-touch-icon")
    touch_size = attribute(html, r'<link rel="apple-touch-icon" [^>]*sizes="([^"]+)"', "apple-touch-icon size")
    manifest = read(manifest_name)
    entries = json.loads(manifest)["icons"]
    icons = [entry["src"] for entry in entries]
    # name -> (size, purpose) of each PNG to draw from the SVG
    rendered = {touch_name: (png_size(touch_size, touch_name), "apple-touch-icon")}
    for entry in entries:
        if entry["src"].endswith(".png"):
            rendered[entry["src"]] = (png_size(entry.get("sizes"), entry["src"]), entry.get("purpose", "any"))
    for name in [icon_name] + icons:
        if name not in rendered:
            read(name)
    modules = module_order(source, main_name, read)
    worker = read("service-worker.js")
    style = re.sub(r"/\*.*?\*/\n?", "", read(style_name), flags=re.S)

    parts = []
    for name in modules:
        if name == CALC_MODULE:
            compiled, glue = calculation(calc_script)
            parts.append(glue)
            continue
        text = IMPORT.sub("", read(name))
        text = re.sub(r"^export ", "", text, flags=re.M)
        # Comment lines are for the sources' readers; on the wire they are
        # bytes that a first visit waits for.
        text = re.sub(r"^[ \t]*//.*\n", "", text, flags=re.M)
        parts.append(f"// {name}\n{text}")
    script = "(async () => {\n" + "\n".join(parts) + "\n})();\n"
    icon = (source / icon_name).read_bytes()

    site.mkdir(parents=True, exist_ok=True)
    (site / "index.html").write_text(joined_page(html, style, compiled, script, True, icon_name, icon), encoding="utf-8")
    page_files = ["index.html", manifest_name] + sorted({icon_name, touch_name, *icons})
    for name in page_files[1:]:
        if name in rendered:
            render_icon(icon, site / name, *rendered[name])
        else:
            shutil.copyfile(source / name, site / name)
    # For tests that import them; the page does not load them.
    for name in modules:
        if name != CALC_MODULE:
            shutil.copyfile(source / name, site / name)

    version = hashlib.sha256()
    for name in page_files:
        version.update(name.encode() + b"\0" + (site / name).read_bytes() + b"\0")
    cached = ["./"] + page_files[1:]
    if not FILES_LINE.search(worker) or not VERSION_LINE.search(worker):
        fail("service-worker.js has no FILES or VERSION line to fill in")
    worker = FILES_LINE.sub(lambda _: f"const FILES = {json.dumps(cached)};", worker)
    worker = VERSION_LINE.sub(lambda _: f'const VERSION = "{version.hexdigest()[:16]}";', worker)
    (site / "service-worker.js").write_text(worker, encoding="utf-8")

    # PNG is compressed already.
    for name in page_files + ["service-worker.js", CALC_MODULE] + [m for m in modules if m != CALC_MODULE]:
        if name not in rendered:
            compressed_copies(site / name)

    single.parent.mkdir(parents=True, exist_ok=True)
    single.write_text(joined_page(html, style, compiled, script, False, icon_name, icon), encoding="utf-8")

    deps = " ".join(str(p).replace(" ", "\\ ")
                    for p in sorted(set(read_files)) + [calc_script, calc_script.with_suffix(".wasm")])
    depfile.write_text(f"{site / 'index.html'}: {deps}\n", encoding="utf-8")


main()
