// The site around the form: the decimal separator of the browser's
// languages, the window's form file in the page's texts and design, the
// layout at the designed size and on a narrow screen, the safety rules,
// the installable and offline app, and the single file.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { copyFile, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import http from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { fill, forEachEngine, launch, openPage, serve, singleFile, siteDir, STEP_LIMIT, watch } from "./browser.js";
import { form, widgets } from "./form_file.js";

const results = (page) => page.evaluate(() => `${document.getElementById("E_w").value}|${document.getElementById("E_t").value}`);

// The site as a slow network delivers its page: everything up to the
// program's script (the last one) at once, the rest 300 ms later; its
// other files as they are.
//   -> { url, close() }
const TYPES = { ".js": "text/javascript", ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json" };
async function slowServer() {
  const html = readFileSync(path.join(siteDir, "index.html"));
  const cut = html.lastIndexOf("<script>");
  assert.ok(cut > html.indexOf('<main id="Form1"'));
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, "http://localhost").pathname.slice(1);
    if (name !== "") {
      const type = TYPES[path.extname(name)];
      if (!type || name.includes("/")) {
        response.writeHead(404).end();
      } else {
        response.writeHead(200, { "content-type": type }).end(readFileSync(path.join(siteDir, name)));
      }
      return;
    }
    response.writeHead(200, { "content-type": "text/html; charset=utf-8" });
    response.write(html.subarray(0, cut));
    setTimeout(() => response.end(html.subarray(cut)), 300);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((resolve) => server.close(resolve)) };
}

// The design, from the window's form file: each control's place and size
// from the top left corner of the client area. The window sizes each
// caption to its text and moves the row captions so that they end where
// the form file ends them (Unit1.cpp: sizeCaptions, kCaptionRight); the
// page places those by their right edge and the title by its bottom edge
// (style.css).
const ROW_CAPTIONS = ["Label3", "Label4", "Label8", "Label9"];
const isCaption = (name) => /^Label\d+$/.test(name);
// Character heights in pixels, which the window's code gives (applyFonts)
// rather than its form file: the captions', and the form's for the rest.
const FONTS = { Form1: 11, Label1: 32, Label2: 24, Label3: 16, Label4: 16, Label5: 24, Label6: 16, Label7: 16,
  Label8: 16, Label9: 16, Label10: 13 };
const GEOMETRY = [...widgets].filter(([name]) => !isCaption(name))
  .map(([name, { x, y, width, height }]) => [name, x, y, width, height]);
// Captions by where they start (left) or end (right, the row captions),
// their tops and their character heights.
const CAPTIONS = [...widgets].filter(([name]) => isCaption(name)).map(([name, { x, y, width }]) =>
  (ROW_CAPTIONS.includes(name) ? [name, "right", x + width, y, FONTS[name]] : [name, "left", x, y, FONTS[name]]));
// The custom properties of style.css that carry the design, by element,
// as the page declares them.
const DESIGN_PROPERTIES = ["--x", "--y", "--w", "--h", "--r", "--b", "--f", "--width", "--height", "--font"];
const declared = (values) => Object.fromEntries(Object.entries(values).map(([name, value]) => [name, String(value)]));
const DESIGN = Object.fromEntries([...widgets].map(([name, { x, y, width, height }]) => {
  if (!isCaption(name)) return [name, declared({ "--x": x, "--y": y, "--w": width, "--h": height })];
  const across = ROW_CAPTIONS.includes(name) ? { "--r": x + width } : { "--x": x };
  const down = name === "Label1" ? { "--b": y + height } : { "--y": y };
  return [name, declared({ ...across, ...down, "--f": FONTS[name] })];
}));
DESIGN.Form1 = declared({ "--width": form.width, "--height": form.height, "--font": FONTS.Form1 });

forEachEngine((engine) => {
  describe("start", () => {
    test("no frame shows a control before the program has started", async () => {
      const slow = await slowServer();
      try {
        // Recorded from the page's first frame on, before any of its
        // scripts: each frame in which a control is visible while the
        // program has not started.
        const init = () => {
          window.earlyFrames = [];
          const tick = () => {
            if (document.documentElement.hasAttribute("data-ready")) return;
            const shown = [...document.querySelectorAll("input, button")]
              .filter((control) => control.checkVisibility({ visibilityProperty: true }));
            if (shown.length) window.earlyFrames.push(shown.map((control) => control.id).join(" "));
            requestAnimationFrame(tick);
          };
          requestAnimationFrame(tick);
        };
        const { page, problems, close } = await openPage(engine, slow.url, { init });
        assert.deepEqual(await page.evaluate(() => window.earlyFrames), []);
        assert.equal(await page.$eval("#Rechnen", (button) => button.checkVisibility({ visibilityProperty: true })), true);
        await page.click("#Rechnen");
        assert.equal(await results(page), "2782,50|95,40");
        assert.deepEqual(problems, []);
        await close();
      } finally {
        await slow.close();
      }
    });
  });

  describe("decimal separator", () => {
    const rows = [
      ["German", "de-DE", "4,5", "562,50|20,25"],
      ["English", "en-US", "4.5", "562.50|20.25"],
      ["Arabic, Egypt", "ar-EG", "4\u066b5", "562\u066b50|20\u066b25"],
    ];
    for (const [name, locale, length, shown] of rows) {
      test(name, async () => {
        const { page, problems, close } = await openPage(engine, engine.url, { locale });
        await fill(page, "#E_v1", "80");
        await fill(page, "#E_v2", "100");
        await fill(page, "#E_L1", "18");
        await fill(page, "#E_L2", length);
        await page.click("#Rechnen");
        assert.equal(await results(page), shown);
        assert.deepEqual(problems, []);
        await close();
      });
    }

    test("read again when the languages change", async () => {
      const { page, problems, close } = await openPage(engine, engine.url, { locale: "de-DE" });
      if (engine.name === "chromium") {
        const cdp = await page.createCDPSession();
        await cdp.send("Network.setUserAgentOverride", {
          userAgent: await page.evaluate(() => navigator.userAgent), acceptLanguage: "en-US",
        });
      } else {
        // WebDriver BiDi cannot change Firefox's languages while it runs: the
        // page is given them as the browser would.
        await page.evaluate(() => {
          Object.defineProperty(Navigator.prototype, "languages", { get: () => ["en-US"] });
        });
      }
      assert.deepEqual(await page.evaluate(() => navigator.languages), ["en-US"]);
      // Neither changes the languages with the event a user's change fires.
      await page.evaluate(() => window.dispatchEvent(new Event("languagechange")));
      await page.click("#Rechnen");
      assert.equal(await results(page), "2782.50|95.40");
      assert.deepEqual(problems, []);
      await close();
    });
  });

  describe("the form file", () => {
    test("the captions, the buttons, the notice and the title are the form file's texts", async () => {
      const { page, problems, close } = await openPage(engine, engine.url);
      // The fields' start values: window.test.js.
      const names = [...widgets.keys()].filter((name) => widgets.get(name).kind !== "QLineEdit");
      assert.deepEqual(await page.evaluate((ids) => [document.title,
        ...ids.map((id) => document.getElementById(id).textContent)], names),
      [form.title, ...names.map((name) => widgets.get(name).text)]);
      assert.deepEqual(problems, []);
      await close();
    });

    test("the design's custom properties are the form file's geometry", async () => {
      const { page, problems, close } = await openPage(engine, engine.url);
      // Each element's own values, not those it inherits.
      const own = await page.evaluate((names) => Object.fromEntries([...document.querySelectorAll("[id]")]
        .map((element) => {
          const style = getComputedStyle(element);
          const inherited = element.parentElement ? getComputedStyle(element.parentElement) : null;
          return [element.id, Object.fromEntries(names.map((name) => [name, style.getPropertyValue(name).trim()])
            .filter(([name, value]) => value !== "" && value !== inherited?.getPropertyValue(name).trim()))];
        })
        .filter(([, values]) => Object.keys(values).length > 0)), DESIGN_PROPERTIES);
      assert.deepEqual(own, DESIGN);
      assert.deepEqual(problems, []);
      await close();
    });
  });

  describe("layout", () => {
    // A desktop with a mouse: the design at its own size, at the window's
    // client size and on a larger screen.
    for (const viewport of [{ width: 705, height: 443 }, { width: 1280, height: 800 }]) {
      test(`controls at their designed places, within a pixel, at ${viewport.width} x ${viewport.height}`, async () => {
        const { page, problems, close } = await openPage(engine, engine.url, { viewport });
        const boxes = await page.evaluate((ids) => {
          for (const id of ["Clear", "Panel1"]) document.getElementById(id).hidden = false;
          const form = document.getElementById("Form1").getBoundingClientRect();
          return ids.map((id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return [id, r.left - form.left, r.top - form.top, r.width, r.height];
          });
        }, GEOMETRY.map(([id]) => id));
        for (let i = 0; i < GEOMETRY.length; i++) {
          const [id, ...designed] = GEOMETRY[i];
          designed.forEach((value, k) => assert.ok(Math.abs(boxes[i][k + 1] - value) <= 1,
            `${id}: ${boxes[i].slice(1)} against ${designed}`));
        }
        const captions = await page.evaluate((rows) => rows.map(([id, side]) => {
          const element = document.getElementById(id);
          const form = document.getElementById("Form1").getBoundingClientRect();
          const r = element.getBoundingClientRect();
          return [(side === "left" ? r.left : r.right) - form.left, r.top - form.top,
            parseFloat(getComputedStyle(element).fontSize), getComputedStyle(element).fontFamily];
        }), CAPTIONS);
        CAPTIONS.forEach(([id, , x, y, size], i) => {
          assert.ok(Math.abs(captions[i][0] - x) <= 1 && Math.abs(captions[i][1] - y) <= 1, `${id}: ${captions[i]}`);
          assert.equal(captions[i][2], size, id);
          assert.equal(captions[i][3], '"MS Sans Serif", "Liberation Sans", Arial, sans-serif', id);
        });
        assert.deepEqual(await page.evaluate(() => {
          const form = document.getElementById("Form1").getBoundingClientRect();
          return [form.width, form.height];
        }), [705, 443]);
        if (viewport.width === 705) {
          assert.deepEqual(await page.evaluate(() => [document.documentElement.scrollWidth,
            document.documentElement.scrollHeight]), [705, 443]);
        }
        assert.deepEqual(problems, []);
        await close();
      });
    }

    test("narrow screen: one column in the tab order, the buttons side by side, 44 px controls, no horizontal scrolling", async () => {
      const { page, problems, close } = await openPage(engine, engine.url, { viewport: { width: 360, height: 640 } });
      const controls = ["E_v1", "E_v2", "E_L1", "E_L2", "Rechnen", "Ende", "E_w", "E_t"];
      const boxes = await page.evaluate((ids) => ids.map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return { id, left: r.left, right: r.right, top: r.top, height: r.height };
      }), controls);
      for (let i = 0; i < boxes.length; i++) {
        assert.ok(boxes[i].height >= 44, `${boxes[i].id} is ${boxes[i].height} px high`);
        assert.ok(boxes[i].left >= 0 && boxes[i].right <= 360, `${boxes[i].id} lies beyond the screen`);
        if (i === 0) continue;
        // Ende stands right of Rechnen, in the window's order; the rest below.
        if (boxes[i].id === "Ende") {
          assert.ok(boxes[i].top === boxes[i - 1].top && boxes[i].left > boxes[i - 1].right,
            "Ende is not right of Rechnen");
        } else {
          assert.ok(boxes[i].top > boxes[i - 1].top, `${boxes[i].id} is not below ${boxes[i - 1].id}`);
        }
      }
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 360);
      // The form still works there.
      await page.click("#Rechnen");
      assert.equal(await results(page), "2782,50|95,40");
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 360);
      assert.deepEqual(problems, []);
      await close();
    });
  });

  describe("safety", () => {
    test("the policy allows the page's inline scripts and style by their hashes and nothing else inline", async () => {
      const { page, problems, close } = await openPage(engine, engine.url);
      const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (meta) => meta.content);
      const rules = new Map(policy.split(";").map((rule) => rule.trim().split(/\s+/)).map(([name, ...values]) => [name, values]));
      const hash = (text) => `'sha256-${createHash("sha256").update(text).digest("base64")}'`;
      const [scripts, style] = await page.evaluate(() => [[...document.scripts].map((script) => script.textContent),
        document.querySelector("style").textContent]);
      assert.deepEqual(rules.get("script-src"), [...scripts.map(hash), "'wasm-unsafe-eval'"]);
      assert.deepEqual(rules.get("style-src"), [hash(style)]);
      for (const [name, value] of [["default-src", "'none'"], ["object-src", "'none'"], ["base-uri", "'none'"],
        ["worker-src", "'self'"], ["manifest-src", "'self'"], ["img-src", "'self'"]]) {
        assert.deepEqual(rules.get(name), [value], name);
      }
      // The .wasm's script and the program's.
      assert.equal((await page.$$("script, style")).length, 3);
      assert.equal((await page.$$("script[src], [style]")).length, 0);
      // What the policy would stop: another inline script.
      await page.evaluate(() => {
        const inline = document.createElement("script");
        inline.textContent = "window.ran = true;";
        document.head.append(inline);
      });
      assert.equal(await page.evaluate(() => window.ran), undefined);
      assert.ok(problems.some((p) => p.startsWith("console error: CSP violation: script-src")), problems.join("\n"));
      await close();
    });
  });

  // Only Chromium's protocol lets a page's requests be held.
  describe("first visit", { skip: engine.name !== "chromium" }, () => {
    test("usable from the page's one response, every other request held back", async () => {
      const browser = await engine.browser();
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      page.setDefaultTimeout(STEP_LIMIT);
      const held = [];
      try {
        await page.setRequestInterception(true);
        page.on("request", (request) => (request.url() === engine.url ? request.continue() : held.push(request)));
        await page.goto(engine.url);
        await page.waitForSelector("html[data-ready]");
        await page.click("#Rechnen");
        assert.equal(await results(page), "2782,50|95,40");
        // What does come, once the page is usable.
        for (const request of held) assert.match(new URL(request.url()).pathname, /^\/(icon\.svg|manifest\.webmanifest)$/);
      } finally {
        await Promise.all(held.map((request) => request.abort().catch(() => {})));
        await context.close();
      }
    });
  });

  describe("installable and offline", () => {
    // Firefox has no installed apps to report on.
    test("Chromium reports no installability errors", { skip: engine.name !== "chromium" }, async () => {
      const profile = await mkdtemp(path.join(tmpdir(), "ueberholen-profile-"));
      const browser = await launch(engine.name, { profile });
      try {
        const page = (await browser.pages())[0] ?? await browser.newPage();
        const problems = [];
        await watch(page, engine.url, problems);
        await page.goto(engine.url);
        await page.waitForSelector("html[data-ready]");
        const cdp = await page.createCDPSession();
        const manifest = await cdp.send("Page.getAppManifest");
        assert.deepEqual(manifest.errors, []);
        assert.equal(JSON.parse(manifest.data).name, "Überholvorgang");
        assert.deepEqual((await cdp.send("Page.getInstallabilityErrors")).installabilityErrors, []);
        assert.deepEqual(problems, []);
      } finally {
        await browser.close();
        await rm(profile, { recursive: true, force: true });
      }
    });

    test("after the first visit the program runs with no server", async () => {
      const own = await serve();
      const { page, problems, close } = await openPage(engine, own.url);
      try {
        const requested = new Set();
        page.on("request", (request) => requested.add(new URL(request.url()).pathname));
        await page.evaluate(() => navigator.serviceWorker.ready);
        // One copy, of this version, holding every file the visit asked for.
        const kept = await page.evaluate(async () => {
          const names = await caches.keys();
          return [names, (await (await caches.open(names[0])).keys()).map((request) => new URL(request.url).pathname)];
        });
        assert.equal(kept[0].length, 1);
        assert.match(kept[0][0], /^ueberholen-[0-9a-f]{16}$/);
        for (const file of [...requested].filter((name) => name !== "/service-worker.js")) {
          assert.ok(kept[1].includes(file), `${file} is not kept`);
        }
        assert.ok(kept[1].includes("/"));
        await own.close();
        for (const address of [own.url, `${own.url}index.html`, `${own.url}?from=a-link`]) {
          await page.goto(address);
          await page.waitForSelector("html[data-ready]");
          await page.click("#Rechnen");
          assert.equal(await results(page), "2782,50|95,40", address);
        }
        // Failed requests with the server gone would be the offline case
        // itself; the kept copy answers everything, so there are none.
        assert.deepEqual(problems, []);
      } finally {
        await close();
        await own.close();
      }
    });

    // Only Chromium's protocol says which responses the worker gave and
    // lets the worker's own requests be watched.
    test("a repeat visit asks the network for nothing before the page is usable",
      { skip: engine.name !== "chromium" }, async () => {
        const own = await serve();
        const { page, context, problems, close } = await openPage(engine, own.url);
        try {
          await page.evaluate(() => navigator.serviceWorker.ready);
          // The page's requests that the worker did not answer, and the
          // worker's own, but for the browser's check for a new worker.
          const fromNetwork = [];
          page.on("requestfinished", (request) => {
            if (!request.response()?.fromServiceWorker()) fromNetwork.push(request.url());
          });
          const worker = await context.waitForTarget((target) => target.type() === "service_worker");
          const workerSession = await worker.createCDPSession();
          await workerSession.send("Network.enable");
          workerSession.on("Network.requestWillBeSent", ({ request }) => {
            if (!request.url.endsWith("/service-worker.js")) fromNetwork.push(request.url);
          });
          await page.reload();
          await page.waitForSelector("html[data-ready]");
          assert.deepEqual(fromNetwork, []);
          assert.deepEqual(problems, []);
        } finally {
          await close();
          await own.close();
        }
      });

    test("a new build is seen from the visit after the one that found it", async () => {
      // A copy of the site without compressed copies, changed as a new
      // build changes it: the page, and the worker's version.
      const dir = await mkdtemp(path.join(tmpdir(), "ueberholen-update-"));
      const worker1 = await readFile(path.join(siteDir, "service-worker.js"), "utf8");
      const kept = JSON.parse(/^const FILES = (.*);$/m.exec(worker1)[1]).map((file) => (file === "./" ? "index.html" : file));
      for (const file of ["service-worker.js", ...kept]) {
        await copyFile(path.join(siteDir, file), path.join(dir, file));
      }
      const own = await serve(dir);
      const { page, problems, close } = await openPage(engine, own.url);
      try {
        await page.evaluate(() => navigator.serviceWorker.ready);
        const page1 = await readFile(path.join(dir, "index.html"), "utf8");
        await writeFile(path.join(dir, "index.html"), page1.replace("<title>Form1</title>", "<title>Form2</title>"));
        const worker = await readFile(path.join(dir, "service-worker.js"), "utf8");
        await writeFile(path.join(dir, "service-worker.js"),
          worker.replace(/^const VERSION = ".*";$/m, 'const VERSION = "0123456789abcdef";'));
        // The visit that finds the new build still starts the kept one...
        await page.reload();
        await page.waitForSelector("html[data-ready]");
        assert.equal(await page.title(), "Form1");
        // ...while the new worker keeps the new files and drops the old copy.
        await page.waitForFunction(async () => (await caches.keys()).join() === "ueberholen-0123456789abcdef",
          { polling: 100 });
        await page.reload();
        await page.waitForSelector("html[data-ready]");
        assert.equal(await page.title(), "Form2");
        assert.deepEqual(problems, []);
      } finally {
        await close();
        await own.close();
        await rm(dir, { recursive: true, force: true });
      }
    });
  });

  describe("single file", () => {
    test("works from file://", async () => {
      const url = pathToFileURL(singleFile).href;
      const { page, problems, close } = await openPage(engine, url);
      await page.click("#Rechnen");
      assert.equal(await results(page), "2782,50|95,40");
      await page.click("#Clear");
      await fill(page, "#E_v1", "<b>x</b>");
      await page.click("#Rechnen");
      const box = await page.waitForSelector("#ErrorBox[open]");
      assert.equal(await box.$eval("#ErrorText", (text) => text.textContent),
        "'\u2068<b>x</b>\u2069' ist kein gültiger Gleitkommawert.");
      assert.deepEqual(problems, []);
      await close();
    });

    // main.js registers a worker only beside a manifest: the single file has
    // neither, and its policy allows no worker.
    test("served over HTTP, registers no worker and breaks no rule of its policy", async () => {
      const own = await serve(path.dirname(singleFile));
      try {
        const { page, problems, close } = await openPage(engine, `${own.url}ueberholen.html`);
        await page.click("#Rechnen");
        assert.equal(await results(page), "2782,50|95,40");
        assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length), 0);
        assert.deepEqual(problems, []);
        await close();
      } finally {
        await own.close();
      }
    });
  });
});
