// The page on a phone and at full width: no fast repeated activation of
// Rechnen resets the form, a tap aimed at "Neue Werte" still does; in one
// column every field stands under a caption of its quantity and vehicle,
// and the box's text and the notice are as large as the fields'; the
// fields stop at 32,767 characters as the window's line edits do; a
// copy that cannot start says why.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { fill, forEachEngine, openPage, press, siteDir } from "./browser.js";

const NARROW = { width: 360, height: 640 };
const FULL = { width: 705, height: 443 };
const START = "100|105|15|15||";
const RESULTS = "100|105|15|15|2782,50|95,40";

const fields = (page) => page.evaluate(() => ["E_v1", "E_v2", "E_L1", "E_L2", "E_w", "E_t"]
  .map((id) => document.getElementById(id).value).join("|"));
const centre = (page, id) => page.$eval(`#${id}`, (element) => {
  const r = element.getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
});
// Lets the page handle what came before: two frames.
const settle = (page) => page.evaluate(() => new Promise((resolve) => {
  requestAnimationFrame(() => requestAnimationFrame(resolve));
}));

forEachEngine((engine) => {
  describe("repeated activation of Rechnen", () => {
    const pointers = [
      ["double click", async (page, { x, y }) => page.mouse.click(x, y, { count: 2 })],
      ["three clicks", async (page, { x, y }) => page.mouse.click(x, y, { count: 3 })],
    ];
    // Touch is emulated in Chromium only (Firefox's remote protocol has no
    // touch screen for a page).
    if (engine.name === "chromium") {
      pointers.push(["two touchscreen taps", async (page, { x, y }) => {
        await page.touchscreen.tap(x, y);
        await page.touchscreen.tap(x, y);
      }]);
    }
    for (const [size, viewport] of [["360 x 640", NARROW], ["full width", FULL]]) {
      for (const [name, activate] of pointers) {
        test(`${name} at ${size} keeps the results`, async () => {
          const touch = name.includes("touch");
          const { page, problems, close } = await openPage(engine, engine.url,
            { viewport: { ...viewport, hasTouch: touch, isMobile: touch } });
          await activate(page, await centre(page, "Rechnen"));
          await settle(page);
          assert.equal(await fields(page), RESULTS);
          assert.equal(await page.$eval("#Clear", (button) => button.checkVisibility()), true);
          assert.deepEqual(problems, []);
          await close();
        });
      }

      test(`a tap aimed at Neue Werte resets, at ${size}`, async () => {
        const touch = engine.name === "chromium";
        const { page, problems, close } = await openPage(engine, engine.url,
          { viewport: { ...viewport, hasTouch: touch, isMobile: touch } });
        const tap = async ({ x, y }) => (touch ? page.touchscreen.tap(x, y) : page.mouse.click(x, y));
        await tap(await centre(page, "Rechnen"));
        assert.equal(await fields(page), RESULTS);
        await tap(await centre(page, "Clear"));
        await settle(page);
        assert.equal(await fields(page), "100|105|15|15| | ");
        assert.equal(await page.$eval("#Rechnen", (button) => button.checkVisibility()), true);
        assert.deepEqual(problems, []);
        await close();
      });
    }
  });

  describe("one column", () => {
    // Each field and the caption right above it.
    const CAPTIONS = [
      ["E_v1", "Geschwindigkeit in km / h : Fahrzeug 1, langsamer"],
      ["E_v2", "Geschwindigkeit in km / h : Fahrzeug 2, schneller"],
      ["E_L1", "Fahrzeuglänge in m : Fahrzeug 1, langsamer"],
      ["E_L2", "Fahrzeuglänge in m : Fahrzeug 2, schneller"],
      ["E_w", "Überholweg in m :"],
      ["E_t", "Überholzeit in s :"],
    ];
    test("every field under a visible caption of its quantity and vehicle, its accessible name", async () => {
      const { page, problems, close } = await openPage(engine, engine.url, { viewport: NARROW });
      const seen = await page.evaluate((rows) => {
        // Everything shown in the form, as text and box.
        const shown = [...document.querySelectorAll("#Form1 :not(.buttons, .outcome)")]
          .filter((element) => element.checkVisibility({ visibilityProperty: true }))
          .map((element) => ({ element, r: element.getBoundingClientRect() }));
        return rows.map(([id]) => {
          const field = document.getElementById(id);
          const f = field.getBoundingClientRect();
          // The nearest shown element above the field that overlaps it sideways.
          const above = shown.filter(({ r }) => r.bottom <= f.top + 0.5 && r.right > f.left && r.left < f.right)
            .sort((a, b) => b.r.bottom - a.r.bottom)[0];
          return [id, above.element.textContent.trim(), Math.round(f.top - above.r.bottom) <= 8,
            field.getAttribute("aria-label") ?? above.element.textContent.trim()];
        });
      }, CAPTIONS);
      assert.deepEqual(seen, CAPTIONS.map(([id, caption]) => [id, caption, true, caption]));
      assert.deepEqual(problems, []);
      await close();
    });
  });

  describe("one column's text sizes", () => {
    test("the box's text and the notice as large as the fields' text", async () => {
      const { page, problems, close } = await openPage(engine, engine.url, { viewport: NARROW });
      const size = (id) => page.$eval(`#${id}`, (element) => parseFloat(getComputedStyle(element).fontSize));
      const field = await size("E_v1");
      await fill(page, "#E_v2", "100");
      await page.click("#Rechnen");
      const notice = await size("Panel1");
      await page.click("#Clear");
      await fill(page, "#E_v1", "abc");
      await page.click("#Rechnen");
      await page.waitForSelector("#ErrorBox[open]");
      assert.deepEqual([notice, await size("ErrorTitle"), await size("ErrorText"), await size("ErrorOk")],
        [field, field, field, field]);
      assert.deepEqual(problems, []);
      await close();
    });
  });

  describe("field length", () => {
    for (const id of ["E_v1", "E_w"]) {
      test(`${id} stops at 32,767 characters, as the window's line edit`, async () => {
        const { page, problems, close } = await openPage(engine, engine.url);
        await fill(page, `#${id}`, "9".repeat(32767));
        await page.$eval(`#${id}`, (input) => input.setSelectionRange(input.value.length, input.value.length));
        await press(page, "8");
        assert.deepEqual(await page.$eval(`#${id}`, (input) => [input.value.length, input.value.at(-1)]),
          [32767, "9"]);
        await fill(page, `#${id}`, "");
        await press(page, "8");
        assert.equal(await page.$eval(`#${id}`, (input) => input.value), "8");
        assert.deepEqual(problems, []);
        await close();
      });
    }
  });

  describe("ended", () => {
    for (const [size, viewport] of [["360 x 640", NARROW], ["full width", FULL]]) {
      test(`after Ende only the notice is left, at ${size}`, async () => {
        const { page, problems, close } = await openPage(engine, engine.url, { viewport });
        // A second document in the tab's history: a page may close a tab
        // that holds only itself.
        await page.goto(`${engine.url}?again`);
        await page.waitForSelector("html[data-ready]");
        await page.click("#Ende");
        const seen = await page.evaluate(() => {
          const notice = document.getElementById("Ended").getBoundingClientRect();
          const visible = [...document.body.querySelectorAll("*")]
            .filter((element) => element.checkVisibility({ visibilityProperty: true }) && element.id);
          return [visible.map((element) => element.id), notice.width >= innerWidth && notice.height >= innerHeight];
        });
        assert.deepEqual(seen, [["Ended"], true]);
        assert.deepEqual(problems, []);
        await close();
      });
    }
  });

  describe("from file://", () => {
    test("the served site's page computes", async () => {
      const url = pathToFileURL(path.join(siteDir, "index.html")).href;
      const { page, close } = await openPage(engine, url);
      await page.click("#Rechnen");
      assert.equal(await fields(page), RESULTS);
      await close();
    });

    // A copy of the page without its program, as a browser that will not
    // run it from file:// leaves it.
    test("a page whose program cannot start says so in German instead of showing a dead form", async () => {
      const dir = await mkdtemp(path.join(tmpdir(), "ueberholen-dead-"));
      try {
        const html = (await readFile(path.join(siteDir, "index.html"), "utf8"))
          .replace(/<script\b[^>]*>[\s\S]*?<\/script>/g, "");
        await writeFile(path.join(dir, "index.html"), html);
        const { page, close } = await openPage(engine, pathToFileURL(path.join(dir, "index.html")).href,
          { ready: false });
        await page.waitForFunction(() => document.getElementById("NeedsServer")
          .checkVisibility({ visibilityProperty: true }));
        assert.deepEqual(await page.evaluate(() => [
          document.getElementById("NeedsServer").textContent.replace(/\s+/g, " "),
          document.getElementById("Form1").checkVisibility({ visibilityProperty: true })]),
        ["Das Programm kann hier nicht starten: Es braucht JavaScript, das Ihr Browser auf dieser Seite "
          + "nicht ausführt. Schalten Sie JavaScript für diese Seite ein und laden Sie sie neu.", false]);
        await close();
      } finally {
        await rm(dir, { recursive: true, force: true });
      }
    });

    test("on an ordinary start the notice never shows", async () => {
      const { page, problems, close } = await openPage(engine, engine.url);
      // Not shown, and its delayed appearance no longer pending: it can
      // never show, however long the page stays.
      assert.deepEqual(await page.$eval("#NeedsServer", (notice) => [notice.checkVisibility(),
        getComputedStyle(notice).display, notice.getAnimations().length]), [false, "none", 0]);
      assert.equal(await page.$eval("#Form1", (form) => form.checkVisibility({ visibilityProperty: true })), true);
      assert.deepEqual(problems, []);
      await close();
    });
  });
});
