#!/usr/bin/env python3
"""Builds the served site, the tests' root and the single file from the
page's sources.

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
the icons and the service worker follow once the page runs. SITE holds
these files and nothing else. Beside each text file the build writes .br
and .gz copies that the project's server (or any static server that looks
for them) sends to browsers accepting them. The service worker gets the
list of those files and a version made of their contents.

TEST_ROOT is the site for the tests that import the page's modules into
the page: the same files, a policy that also allows scripts of its own
origin, and beside them the module sources and CALC_MODULE (the
calculation as an ES module, its .wasm inside) as calc.mjs.

The single file is the same page for file://, where nothing can be
fetched: no manifest, no home screen icon, the icon as a data: URI.

    build_site.py SOURCE CALC_SCRIPT CALC_MODULE SITE TEST_ROOT SINGLE DEPFILE
"""
import base64
import functools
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


def module_order(main, read):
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


def joined_page(html, style, compiled, script, served, icon_name, icon, importable=False):
    """The page with its style and scripts inline: compiled (the .wasm's)
    right after the style, script at the end. served: a page of the site,
    which links its manifest and icon; otherwise the single file.
    importable: the policy also lets the page import the files served
    beside it (the tests' root)."""
    if any("</script" in text.lower() for text in (compiled, script)) or "</style" in style.lower():
        fail("a script or the style sheet closes its element")
    fetched = "img-src 'self'; manifest-src 'self'; worker-src 'self'; connect-src 'self'" if served \
        else "img-src data:; connect-src data:"
    scripts = f"{digest(compiled)} {digest(script)}"
    if importable:
        scripts = "'self' " + scripts
    policy = (f"default-src 'none'; script-src {scripts} 'wasm-unsafe-eval'; style-src {digest(style)}; "
              f"{fetched}; object-src 'none'; base-uri 'none'; form-action 'none'")
    html = set_policy(html, policy)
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


class Sources:
    """The page's source folder; remembers every file read, for the depfile."""

    def __init__(self, folder):
        self.folder = folder
        self.read_files = []

    def path(self, name):
        path = self.folder / name
        if not path.is_file():
            fail(f"{name} is named by the page but is not in {self.folder}")
        self.read_files.append(path)
        return path

    def text(self, name):
        return self.path(name).read_text(encoding="utf-8")


class Page:
    """What the page names: found from index.html, its manifest and its
    main module's imports."""

    def __init__(self, sources):
        self.folder = sources.folder
        html = sources.text("index.html")
        self.html = html
        # The program is in the page: nothing to fetch ahead.
        preloaded = re.search(r'<link rel="(?:modulepreload|preload)" href="([^"]+)"', html)
        if preloaded:
            fail(f"index.html preloads {preloaded.group(1)}, which the served page carries inside it")
        self.icon_name = attribute(html, r'<link rel="icon" href="([^"]+)"', "icon")
        self.manifest_name = attribute(html, r'<link rel="manifest" href="([^"]+)">', "manifest")
        touch_name = attribute(html, r'<link rel="apple-touch-icon" href="([^"]+)"', "apple-touch-icon")
        touch_size = attribute(html, r'<link rel="apple-touch-icon" [^>]*sizes="([^"]+)"', "apple-touch-icon size")
        entries = json.loads(sources.text(self.manifest_name))["icons"]
        icons = [entry["src"] for entry in entries]
        # name -> (size, purpose) of each PNG to draw from the SVG
        self.rendered = {touch_name: (png_size(touch_size, touch_name), "apple-touch-icon")}
        for entry in entries:
            if entry["src"].endswith(".png"):
                self.rendered[entry["src"]] = (png_size(entry.get("sizes"), entry["src"]), entry.get("purpose", "any"))
        for name in [self.icon_name] + icons:
            if name not in self.rendered:
                sources.path(name)
        # What a visitor loads, the page first; the worker comes beside them.
        self.files = ["index.html", self.manifest_name] + sorted({self.icon_name, touch_name, *icons})
        main_name = attribute(html, r'<script type="module" src="([^"]+)"', "main module")
        self.modules = module_order(main_name, sources.text)
        if CALC_MODULE not in self.modules:
            fail(f"{main_name} does not import ./{CALC_MODULE}, the calculation, as {CALC_NAME}")
        self.worker = sources.text("service-worker.js")
        if not FILES_LINE.search(self.worker) or not VERSION_LINE.search(self.worker):
            fail("service-worker.js has no FILES or VERSION line to fill in")
        style_name = attribute(html, r'<link rel="stylesheet" href="([^"]+)">', "style sheet")
        self.style = re.sub(r"/\*.*?\*/\n?", "", sources.text(style_name), flags=re.S)
        self.icon = sources.path(self.icon_name).read_bytes()


def program(page, sources, calc_script):
    """The page's two scripts: the .wasm compiled, and the modules joined
    in their order, the calculation's classic script in the place of
    CALC_MODULE."""
    parts = []
    for name in page.modules:
        if name == CALC_MODULE:
            compiled, glue = calculation(calc_script)
            parts.append(glue)
            continue
        text = IMPORT.sub("", sources.text(name))
        text = re.sub(r"^export ", "", text, flags=re.M)
        # Comment lines are for the sources' readers; on the wire they are
        # bytes that a first visit waits for.
        text = re.sub(r"^[ \t]*//.*\n", "", text, flags=re.M)
        parts.append(f"// {name}\n{text}")
    return compiled, "(async () => {\n" + "\n".join(parts) + "\n})();\n"


def empty_folder(folder):
    """folder, made anew: a file an earlier build wrote is not left behind."""
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)


def write_served(folder, html, page, draw):
    """A served folder: the page, the other files it names (each PNG by
    draw(name, path)), the worker with their list and version, and the
    compressed copies."""
    empty_folder(folder)
    (folder / "index.html").write_text(html, encoding="utf-8")
    for name in page.files[1:]:
        if name in page.rendered:
            draw(name, folder / name)
        else:
            shutil.copyfile(page.folder / name, folder / name)
    version = hashlib.sha256()
    for name in page.files:
        version.update(name.encode() + b"\0" + (folder / name).read_bytes() + b"\0")
    cached = ["./"] + page.files[1:]
    worker = FILES_LINE.sub(lambda _: f"const FILES = {json.dumps(cached)};", page.worker)
    worker = VERSION_LINE.sub(lambda _: f'const VERSION = "{version.hexdigest()[:16]}";', worker)
    (folder / "service-worker.js").write_text(worker, encoding="utf-8")
    # PNG is compressed already.
    for name in page.files + ["service-worker.js"]:
        if name not in page.rendered:
            compressed_copies(folder / name)


def write_test_root(folder, html, page, site, calc_module):
    """The tests' root: the site's files with html as the page (its policy
    lets it import what is served beside it), the module sources and the
    calculation's module as CALC_MODULE."""
    write_served(folder, html, page, lambda name, out: shutil.copyfile(site / name, out))
    for name in page.modules:
        shutil.copyfile(calc_module if name == CALC_MODULE else page.folder / name, folder / name)


def write_depfile(depfile, target, inputs):
    deps = " ".join(str(path).replace(" ", "\\ ") for path in sorted(set(inputs)))
    depfile.write_text(f"{target}: {deps}\n", encoding="utf-8")


def main():
    if len(sys.argv) != 8:
        fail(__doc__)
    source, calc_script, calc_module, site, test_root, single, depfile = (Path(a) for a in sys.argv[1:])
    built = [calc_script, calc_script.with_suffix(".wasm"), calc_module]
    for path in built:
        if not path.is_file():
            fail(f"{path} is missing: the calculation's build makes it")
    sources = Sources(source)
    page = Page(sources)
    compiled, script = program(page, sources, calc_script)
    joined = functools.partial(joined_page, page.html, page.style, compiled, script,
                               icon_name=page.icon_name, icon=page.icon)

    write_served(site, joined(served=True), page,
                 lambda name, out: render_icon(page.icon, out, *page.rendered[name]))
    write_test_root(test_root, joined(served=True, importable=True), page, site, calc_module)
    single.parent.mkdir(parents=True, exist_ok=True)
    single.write_text(joined(served=False), encoding="utf-8")
    write_depfile(depfile, site / "index.html", sources.read_files + built)

if __name__ == "__main__":
    main()
