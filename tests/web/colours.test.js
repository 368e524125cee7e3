// The page's colours in the light look, the dark look (the user prefers
// dark) and forced colours, by the colours the browser computed: every
// text at 4.5:1 or more against what is behind it, the borders of fields
// and buttons at 3:1, the notice set apart from the page (under forced
// colours in the system's colours for marked text); and Chromium's
// automatic dark mode leaves the page as it is, since the page declares
// a dark look of its own.

import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { fill, forEachEngine } from "./browser.js";
import { userBrowsers } from "./settings.js";

// In the page: every text and border of what is shown, with its contrast
// against what lies behind it (colours composited up the ancestors, over
// the root's background):
//   { texts: [[what, ratio]], borders: [[what, ratio]], notice: {...} | null,
//     look: the form's background, its relative luminance and whether it is
//     the system's Canvas }
function contrasts() {
  const parse = (text) => {
    const [r, g, b, a = 1] = text.match(/[\d.]+/g).map(Number);
    return [r, g, b, a];
  };
  const over = ([r, g, b, a], [r2, g2, b2]) => [r * a + r2 * (1 - a), g * a + g2 * (1 - a), b * a + b2 * (1 - a), 1];
  const behind = (element) => {
    const layers = [];
    for (let e = element; e; e = e.parentElement) {
      const layer = parse(getComputedStyle(e).backgroundColor);
      layers.push(layer);
      if (layer[3] === 1) break;
    }
    if (layers.at(-1)[3] !== 1) layers.push([255, 255, 255, 1]);
    return layers.reduceRight((below, layer) => over(layer, below));
  };
  const luminance = ([r, g, b]) => {
    const linear = (c) => (c / 255 <= 0.04045 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const ratio = (a, b) => {
    const [l1, l2] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return Math.round(((l1 + 0.05) / (l2 + 0.05)) * 100) / 100;
  };
  const name = (element) => element.id || `${element.localName}.${element.className}`;
  const shown = [...document.body.querySelectorAll("*")].filter((element) => element.checkVisibility()
    && !element.closest("svg, .announcement"));
  const texts = shown
    .filter((element) => element.localName === "input"
      || [...element.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.data.trim()))
    .map((element) => {
      const ground = behind(element);
      return [name(element), ratio(over(parse(getComputedStyle(element).color), ground), ground)];
    });
  const borders = shown.filter((element) => element.matches("input, button")).map((element) => {
    const ground = behind(element.parentElement);
    return [name(element), ratio(over(parse(getComputedStyle(element).borderTopColor), ground), ground)];
  });
  const system = (colour) => {
    const probe = document.createElement("span");
    probe.style.color = colour;
    document.body.append(probe);
    const value = getComputedStyle(probe).color;
    probe.remove();
    return value;
  };
  const form = behind(document.getElementById("Form1"));
  const look = { luminance: Math.round(luminance(form) * 1000) / 1000,
    canvas: `rgb(${form.slice(0, 3).join(", ")})` === system("Canvas") };
  const panel = document.getElementById("Panel1");
  let notice = null;
  if (panel.checkVisibility()) {
    const mark = system("Mark");
    const page = behind(panel.parentElement);
    notice = {
      apart: Math.max(ratio(behind(panel), page), ratio(over(parse(getComputedStyle(panel).borderTopColor), page), page)),
      mark: getComputedStyle(panel).backgroundColor === mark,
    };
  }
  return { texts, borders, notice, look };
}

// The views, each as the user reaches it from the start.
const VIEWS = [
  ["start", async () => {}],
  ["results", async (page) => page.click("#Rechnen")],
  ["notice", async (page) => {
    await fill(page, "#E_v2", "100");
    await page.click("#Rechnen");
  }],
  ["error box", async (page) => {
    await fill(page, "#E_v1", "abc");
    await page.click("#Rechnen");
    await page.waitForSelector("#ErrorBox[open]");
  }],
];

// [name, settings, what the form's background is]
const MODES = [
  ["light", {}, (look) => look.luminance > 0.5],
  ["dark", { dark: true }, (look) => look.luminance < 0.05],
  ["forced colours", { forcedColours: true }, (look) => look.canvas],
];

const LAYOUTS = [
  ["design", {}, { width: 705, height: 443 }],
  ["one column", { touch: true }, { width: 390, height: 844, deviceScaleFactor: 3 }],
];

forEachEngine((engine) => {
  const browsers = userBrowsers(engine);
  after(() => browsers.close());

  for (const [mode, settings, expectedLook] of MODES) {
    describe(mode, () => {
      for (const [layout, more, viewport] of LAYOUTS) {
        test(`${layout}: its look, every text at 4.5:1, every border at 3:1, the notice apart`, async () => {
          for (const [view, reach] of VIEWS) {
            const { page, problems, close } = await browsers.open({ ...settings, ...more }, viewport);
            await reach(page);
            const { texts, borders, notice, look } = await page.evaluate(contrasts);
            assert.ok(expectedLook(look), `${view}: the form's background ${JSON.stringify(look)}`);
            assert.ok(texts.length >= 8, `${view}: ${JSON.stringify(texts)}`);
            assert.deepEqual(texts.filter(([, ratio]) => ratio < 4.5), [], `${view}: texts`);
            assert.deepEqual(borders.filter(([, ratio]) => ratio < 3), [], `${view}: borders`);
            if (view === "notice") {
              assert.ok(notice.apart >= 3, `${view}: the notice at ${notice.apart}:1 against the page`);
              if (settings.forcedColours) assert.equal(notice.mark, true, "the notice in the colour of marked text");
            }
            assert.deepEqual(problems, []);
            await close();
          }
        });
      }
    });
  }

  // Only Chromium has an automatic dark mode for sites.
  describe("automatic dark mode", { skip: engine.name !== "chromium" }, () => {
    test("paints the page exactly as its own dark look, while it darkens a light page", async () => {
      const shots = [];
      for (const settings of [{ dark: true }, { autoDark: true }]) {
        const { page, problems, close } = await browsers.open(settings, { width: 705, height: 443 });
        await page.click("#Rechnen");
        shots.push(await page.screenshot());
        await page.goto("data:text/html,<p>Hallo</p>");
        shots.push(await page.screenshot());
        assert.deepEqual(problems, []);
        await close();
      }
      assert.equal(shots[1].equals(shots[3]), false, "the automatic dark mode is not on");
      assert.equal(shots[0].equals(shots[2]), true, "the automatic dark mode repainted the page");
    });
  });
});
