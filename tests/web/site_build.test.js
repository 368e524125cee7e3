// The built site without a browser: the files the build found from the page
// (web/build_site.py), the tests' root beside the site, the first
// response's budget, and what the project's server (web/static_server.py)
// sends.

import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { get } from "node:http";
import { readFile, readdir } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { brotliDecompressSync, gunzipSync, inflateSync } from "node:zlib";
import { serve, singleFile, siteDir, testRoot } from "./server.js";

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../web/site");
const built = (name) => readFile(path.join(siteDir, name), "utf8");

// The FILES and VERSION the build wrote into the worker.
async function workerList() {
  const worker = await built("service-worker.js");
  return {
    files: JSON.parse(/^const FILES = (.*);$/m.exec(worker)[1]),
    version: /^const VERSION = "(.*)";$/m.exec(worker)[1],
  };
}

describe("the site's files, found from the page", () => {
  test("the worker keeps the page and every file the page and its manifest name", async () => {
    const page = await built("index.html");
    const named = [...page.matchAll(/<link rel="(?:manifest|icon|apple-touch-icon)" href="([^"]+)"/g)].map((m) => m[1]);
    const manifest = JSON.parse(await built("manifest.webmanifest"));
    const expected = ["./", ...new Set([...named, ...manifest.icons.map((icon) => icon.src)])].sort();
    const { files, version } = await workerList();
    assert.deepEqual([...files].sort(), expected);
    assert.match(version, /^[0-9a-f]{16}$/);
  });

  test("the site holds what a visitor loads, with the compressed copies of its texts, and nothing else", async () => {
    const loaded = ["index.html", "service-worker.js", ...(await workerList()).files.filter((file) => file !== "./")];
    const expected = loaded.flatMap((file) => (file.endsWith(".png") ? [file] : [file, `${file}.br`, `${file}.gz`]));
    assert.deepEqual((await readdir(siteDir)).sort(), expected.sort());
  });

  test("every source file of the page is in the built site or inside its page", async () => {
    const served = new Set(await readdir(siteDir));
    const page = await built("index.html");
    for (const file of await readdir(source)) {
      if (file.endsWith(".js") && file !== "service-worker.js") {
        assert.ok(page.includes(`\n// ${file}\n`), `${file} is not joined into the page`);
      } else if (file !== "style.css") {
        assert.ok(served.has(file), `${file} is not part of the built site`);
      }
    }
    const rule = /^[^/\s][^{]*\{/m.exec(await readFile(path.join(source, "style.css"), "utf8"))[0];
    assert.ok(page.includes(rule), rule);
  });

  test("the tests' root: the site, its policy allowing scripts of its origin, and the modules beside it", async () => {
    const site = await readdir(siteDir);
    const modules = (await readdir(source)).filter((file) => file.endsWith(".js") && file !== "service-worker.js");
    assert.deepEqual((await readdir(testRoot)).sort(), [...site, ...modules, "calc.mjs"].sort());
    for (const file of modules) {
      assert.equal(await readFile(path.join(testRoot, file), "utf8"), await readFile(path.join(source, file), "utf8"), file);
    }
    assert.match(await readFile(path.join(testRoot, "calc.mjs"), "utf8"), /export default createCalc/);
    const page = await built("index.html");
    assert.doesNotMatch(page, /script-src[^;]*'self'/);
    assert.equal(await readFile(path.join(testRoot, "index.html"), "utf8"), page.replace("script-src ", "script-src 'self' "));
    for (const file of site.filter((name) => name.endsWith(".png") || name.startsWith("icon.svg") || name.startsWith("manifest"))) {
      assert.ok((await readFile(path.join(testRoot, file))).equals(await readFile(path.join(siteDir, file))), file);
    }
  });

  test("the modules are joined each after the modules it imports", async () => {
    const order = (html) => [...html.matchAll(/^\/\/ (\w+\.js)$/gm)].map((m) => m[1]);
    for (const html of [await built("index.html"), await readFile(singleFile, "utf8")]) {
      const joined = order(html);
      const modules = (await readdir(source)).filter((file) => file.endsWith(".js") && file !== "service-worker.js");
      assert.deepEqual([...joined].sort(), modules.sort());
      for (const module of joined) {
        const text = await readFile(path.join(source, module), "utf8");
        for (const [, imported] of text.matchAll(/^import .* from "\.\/(\w+\.js)";$/gm)) {
          assert.ok(joined.indexOf(imported) < joined.indexOf(module), `${module} comes before ${imported}`);
        }
      }
      // The calculation's script is first: main.js imports it first.
      assert.ok(html.indexOf("var createCalc") < html.indexOf("// separator.js"));
      assert.doesNotMatch(html, /^(import|export) /m);
    }
  });
});

// A PNG's chunk types, its size, colour type and first pixel (the top left
// corner; the first row's filter leaves its first pixel as it is).
function readPng(data) {
  const chunks = [];
  const idat = [];
  for (let at = 8; at < data.length;) {
    const length = data.readUInt32BE(at);
    const type = data.toString("latin1", at + 4, at + 8);
    chunks.push(type);
    if (type === "IDAT") idat.push(data.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const [width, height, depth, colourType] = [data.readUInt32BE(16), data.readUInt32BE(20), data[24], data[25]];
  const channels = { 2: 3, 6: 4 }[colourType];
  return { chunks: [...new Set(chunks)], width, height, depth, colourType,
    corner: [...inflateSync(Buffer.concat(idat)).subarray(1, 1 + channels)] };
}

describe("the PNG icons, drawn from the SVG icon by the build", () => {
  // name, where it is named, its side; cropped by a launcher or the home
  // screen: opaque, on the colour of the SVG's ground (#3c4148).
  const ICONS = [
    ["icon-192.png", "manifest", 192, false],
    ["icon-512.png", "manifest", 512, false],
    ["icon-maskable-512.png", "manifest", 512, true],
    ["apple-touch-icon.png", "page", 180, true],
  ];
  for (const [name, namedBy, side, cropped] of ICONS) {
    test(`${name}: ${side} px as named, ${cropped ? "opaque" : "transparent corners"}, no time in it`, async () => {
      const page = await built("index.html");
      const declared = namedBy === "page"
        ? new RegExp(`<link rel="apple-touch-icon" href="${name}" sizes="([^"]+)">`).exec(page)?.[1]
        : JSON.parse(await built("manifest.webmanifest")).icons.find((icon) => icon.src === name)?.sizes;
      assert.equal(declared, `${side}x${side}`);
      const png = readPng(await readFile(path.join(siteDir, name)));
      assert.deepEqual(png.chunks, ["IHDR", "IDAT", "IEND"]);
      assert.deepEqual([png.width, png.height, png.depth], [side, side, 8]);
      assert.deepEqual([png.colourType, png.corner], cropped ? [2, [0x3c, 0x41, 0x48]] : [6, [0, 0, 0, 0]]);
    });
  }
});

// A GET of `file` with the given request headers: { status, headers, body }.
function fetchRaw(url, headers) {
  return new Promise((resolve, reject) => {
    get(url, { headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
}

describe("the project's server", () => {
  let server;
  before(async () => {
    server = await serve();
  });
  after(() => server.close());

  const decode = { br: brotliDecompressSync, gzip: gunzipSync, identity: (body) => body };
  const rows = [
    ["brotli where accepted", "", "gzip, deflate, br", "br"],
    ["brotli preferred to gzip in any order", "", "br;q=0.5, gzip", "br"],
    ["gzip where brotli is not accepted", "", "gzip", "gzip"],
    ["brotli refused by q=0", "", "br;q=0, gzip", "gzip"],
    ["none where nothing is accepted", "", "", "identity"],
    ["the page by its own name", "index.html", "br", "br"],
    ["the worker compressed too", "service-worker.js", "br", "br"],
  ];
  for (const [name, file, accept, encoding] of rows) {
    test(name, async () => {
      const response = await fetchRaw(server.url + file, { "Accept-Encoding": accept });
      assert.equal(response.status, 200);
      assert.equal(response.headers["content-encoding"] ?? "identity", encoding);
      assert.equal(response.headers["content-length"], String(response.body.length));
      assert.equal(response.headers["cache-control"], "no-cache");
      assert.equal(response.headers.vary, "Accept-Encoding");
      const original = await readFile(path.join(siteDir, file || "index.html"));
      assert.ok(decode[encoding](response.body).equals(original));
    });
  }

  test("types of the site's files", async () => {
    const types = [["", "text/html"], ["service-worker.js", "text/javascript"],
      ["manifest.webmanifest", "application/manifest+json"], ["icon.svg", "image/svg+xml"], ["icon-192.png", "image/png"]];
    for (const [file, type] of types) {
      assert.equal((await fetchRaw(server.url + file, { "Accept-Encoding": "br" })).headers["content-type"], type, file);
    }
  });

  test("the modules of the tests' root as JavaScript, which a module import requires", async () => {
    const root = await serve(testRoot);
    try {
      for (const file of ["calc.mjs", "form.js"]) {
        const response = await fetchRaw(root.url + file, { "Accept-Encoding": "br" });
        assert.equal(response.status, 200, file);
        assert.equal(response.headers["content-type"], "text/javascript", file);
      }
    } finally {
      await root.close();
    }
  });

  test("a 304 without a body when the kept copy is current, for that encoding only", async () => {
    const first = await fetchRaw(server.url, { "Accept-Encoding": "br" });
    const again = await fetchRaw(server.url, { "Accept-Encoding": "br", "If-None-Match": first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    const other = await fetchRaw(server.url, { "Accept-Encoding": "gzip", "If-None-Match": first.headers.etag });
    assert.equal(other.status, 200);
    assert.equal(other.headers["content-encoding"], "gzip");
  });

  test("a missing file is a 404", async () => {
    assert.equal((await fetchRaw(`${server.url}missing.js`, {})).status, 404);
  });

  test("the first response carries the whole page in at most 45 KB brotli and 50 KB gzip", async () => {
    const br = await fetchRaw(server.url, { "Accept-Encoding": "br" });
    const gzip = await fetchRaw(server.url, { "Accept-Encoding": "gzip" });
    assert.ok(br.body.length <= 45 * 1024, `${br.body.length} bytes with brotli`);
    assert.ok(gzip.body.length <= 50 * 1024, `${gzip.body.length} bytes with gzip`);
    // Whole: nothing the program needs is fetched.
    const page = brotliDecompressSync(br.body).toString();
    assert.doesNotMatch(page, /<script [^>]*src=|<link rel="(stylesheet|modulepreload|preload)"/);
    assert.match(page, /<style>/);
    assert.match(page, /var createCalc/);
  });
});
