// What assistive technology gets in each layout: the order it reads the
// form in (each caption right before its field; where the layout stacks
// its controls in the tab order, the order seen), axe-core's rules in
// every view, and the four inputs' keyboard.

import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { fill, forEachEngine } from "./browser.js";
import { userBrowsers } from "./settings.js";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// [name, settings, viewport, whether what is read follows what is seen
// from top to bottom]. The design keeps the window's tab order, in which
// the buttons at its bottom come before the result rows above them.
const LAYOUTS = [
  ["design", {}, { width: 705, height: 443 }, false],
  ["one column", { touch: true }, { width: 360, height: 640 }, true],
  ["landscape phone", { touch: true }, { width: 640, height: 360 }, true],
  ["tablet", { touch: true }, { width: 1024, height: 768 }, true],
];

// In the page: the form's shown captions and controls in document order,
// the order both engines build their accessibility trees in (no CSS
// reordering, no aria-owns), each with its text or accessible name and box.
function readingOrder() {
  return [...document.querySelectorAll("#Form1 :is(h1, p, label, input, button, #Panel1)")]
    .filter((element) => element.checkVisibility() && !element.matches(".announcement"))
    .map((element) => {
      const r = element.getBoundingClientRect();
      return { id: element.id, kind: element.matches("input") ? "field" : "text",
        name: element.getAttribute("aria-label") ?? element.textContent.trim(),
        top: r.top, left: r.left, bottom: r.bottom, right: r.right };
    });
}

// The captions each field is read after, in the layout that shows them.
const CAPTIONS = {
  E_v1: ["Geschwindigkeit in km / h :", "Geschwindigkeit in km / h : Fahrzeug 1, langsamer"],
  E_v2: ["E_v1", "Geschwindigkeit in km / h : Fahrzeug 2, schneller"],
  E_L1: ["Fahrzeuglänge in m :", "Fahrzeuglänge in m : Fahrzeug 1, langsamer"],
  E_L2: ["E_L1", "Fahrzeuglänge in m : Fahrzeug 2, schneller"],
  E_w: ["Überholweg in m :"],
  E_t: ["Überholzeit in s :"],
};

forEachEngine((engine) => {
  const browsers = userBrowsers(engine);
  after(() => browsers.close());

  describe("reading order", () => {
    for (const [name, settings, viewport, seen] of LAYOUTS) {
      test(`${name}: each caption right before its field${seen ? ", in the order seen" : ""}`, async () => {
        const { page, problems, close } = await browsers.open(settings, viewport);
        const order = await page.evaluate(readingOrder);
        for (let i = 0; i < order.length; i++) {
          const expected = CAPTIONS[order[i].id];
          if (!expected) continue;
          const before = order[i - 1];
          assert.ok(expected.includes(before.id) || (before.kind === "text" && expected.includes(before.name)),
            `${order[i].id} is read after ${before.id || before.name}`);
        }
        if (seen) {
          // Each next one below the one before, or beside it on its line.
          for (let i = 1; i < order.length; i++) {
            const [a, b] = [order[i - 1], order[i]];
            const below = b.top >= a.bottom - 0.5;
            const beside = b.left >= a.right - 0.5 && b.top < a.bottom && b.bottom > a.top;
            assert.ok(below || beside, `${b.id || b.name} is read after ${a.id || a.name} but stands above it`);
          }
        }
        // Chromium's accessibility tree holds them in this order.
        if (engine.name === "chromium") {
          const tree = [];
          const walk = (node) => {
            if (["StaticText", "heading", "textbox", "button"].includes(node.role)) tree.push(node.name);
            for (const child of node.children ?? []) walk(child);
          };
          walk(await page.accessibility.snapshot());
          assert.deepEqual(tree.filter((text) => text !== "Überholvorgang"),
            order.map((item) => item.name).filter((text) => text !== "Überholvorgang"));
        }
        assert.deepEqual(problems, []);
        await close();
      });
    }
  });

  describe("axe-core", () => {
    const VIEWS = [
      ["start", async () => {}],
      ["results", async (page) => page.click("#Rechnen")],
      ["notice", async (page) => {
        await page.click("#Clear");
        await fill(page, "#E_v2", "100");
        await page.click("#Rechnen");
      }],
      ["error box", async (page) => {
        await page.click("#Clear");
        await fill(page, "#E_v1", "abc");
        await page.click("#Rechnen");
        await page.waitForSelector("#ErrorBox[open]");
      }],
    ];
    for (const [name, settings, viewport] of LAYOUTS) {
      test(`${name}: no violation in any view`, async () => {
        const { page, problems, close } = await browsers.open(settings, viewport);
        await page.evaluate(axeSource);
        for (const [view, reach] of VIEWS) {
          await reach(page);
          const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
            .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`));
          assert.deepEqual(violations, [], view);
        }
        assert.deepEqual(problems, []);
        await close();
      });
    }
  });

  describe("the inputs' keyboard", () => {
    // [field, inputmode, enterkeyhint, autocorrect, autocapitalize, spellcheck]
    const ROWS = ["E_v1", "E_v2", "E_L1", "E_L2"].map((id) => [id, "decimal", "next", "off", "off", "false"]);
    test("decimal keys, Enter labelled next, nothing corrected, and every text still accepted", async () => {
      const { page, problems, close } = await browsers.open({ touch: true }, { width: 360, height: 640 });
      const seen = await page.evaluate((ids) => ids.map((id) => {
        const field = document.getElementById(id);
        return [id, ...["inputmode", "enterkeyhint", "autocorrect", "autocapitalize", "spellcheck"]
          .map((name) => field.getAttribute(name))];
      }), ROWS.map(([id]) => id));
      assert.deepEqual(seen, ROWS);
      // A decimal keyboard restricts nothing a hardware keyboard or a paste
      // gives: letters reach the library and its message.
      await page.click("#E_v1", { count: 3 });
      await page.keyboard.type("1e2x");
      await page.click("#Rechnen");
      const box = await page.waitForSelector("#ErrorBox[open]");
      assert.equal(await box.$eval("#ErrorText", (text) => text.textContent),
        "'\u20681e2x\u2069' ist kein gültiger Gleitkommawert.");
      assert.deepEqual(problems, []);
      await close();
    });
  });
});
