// The page's layouts on touch screens from 320 x 256 to 1024 x 768 in both
// orientations and at a desktop with a mouse; with the user's default and
// minimum font sizes and the text spacing of WCAG 1.4.12; the order the
// accessibility tree gives; the fields' keyboard.

import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { fill, forEachEngine, nextFrame } from "./browser.js";
import { userBrowsers } from "./settings.js";

const CONTROLS = ["E_v1", "E_v2", "E_L1", "E_L2", "Rechnen", "Clear", "Ende", "E_w", "E_t"];

// In the page: the box of each shown control, its text's size, the
// viewport and what the page is scrolled by.
const boxes = (page) => page.evaluate((ids) => ({
  controls: ids.map((id) => document.getElementById(id)).filter((element) => element.checkVisibility())
    .map((element) => {
      const r = element.getBoundingClientRect();
      return { id: element.id, left: r.left, top: r.top, right: r.right, bottom: r.bottom,
        width: r.width, height: r.height, font: parseFloat(getComputedStyle(element).fontSize) };
    }),
  form: (({ left, right, width }) => ({ left, right, width }))(document.getElementById("Form1").getBoundingClientRect()),
  panel: (({ top, bottom }) => ({ top, bottom }))(document.getElementById("Panel1").getBoundingClientRect()),
  width: innerWidth,
  height: innerHeight,
  scrollWidth: document.documentElement.scrollWidth,
  clientWidth: document.documentElement.clientWidth,
}), CONTROLS);

const inside = (box, { width, height }) => box.left >= -0.5 && box.top >= -0.5
  && box.right <= width + 0.5 && box.bottom <= height + 0.5;

// Taps Rechnen (clicks, where the engine has no touch screen) scrolled to
// the bottom edge of the screen, as a user reaches it on a short screen.
async function pressRechnen(page, touch) {
  await page.$eval("#Rechnen", (button) => button.scrollIntoView({ block: "end" }));
  await nextFrame(page);
  const { x, y } = await page.$eval("#Rechnen", (button) => {
    const r = button.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  if (touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  await nextFrame(page);
}

// In the page: what is clipped or overlaps among the shown parts of the
// form and the error box. A caption counts by its text (its lines' boxes),
// a control by its box; a text is clipped when it leaves its element's
// box or the page's top or left edge, a field's text when the field
// cannot show it whole.
function clippedOrOverlapping() {
  const found = [];
  const shown = [...document.querySelectorAll("#Form1 *, #ErrorBox[open] *")]
    .filter((element) => element.checkVisibility() && !element.closest("svg, .announcement")
      && !element.matches(".buttons, .outcome, .box-body, .box-buttons"));
  const textRects = (element) => {
    const range = document.createRange();
    range.selectNodeContents(element);
    return [...range.getClientRects()].filter((r) => r.width > 0 && r.height > 0);
  };
  // The box lies over the form, which stays as the result view left it
  // behind it: with the box open, the box's parts are compared.
  const parts = [];
  const box = document.querySelector("#ErrorBox[open]");
  const boxParts = [];
  for (const element of shown) {
    const own = element.closest("dialog") ? boxParts : parts;
    const r0 = element.getBoundingClientRect();
    if (element.localName === "input") {
      const style = getComputedStyle(element);
      const inner = element.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
      if (element.scrollWidth > element.clientWidth + 1 || inner + 0.5 < parseFloat(style.fontSize)) {
        found.push(`${element.id}: its text does not fit (${element.scrollWidth} x ${inner} in ${element.clientWidth})`);
      }
      own.push([element.id, r0]);
      continue;
    }
    const rects = textRects(element);
    for (const r of rects) {
      if (r.left < -0.5 || r.top + scrollY < -0.5) found.push(`${element.id}: text cut at the page's edge`);
      if (element.matches("button, #Panel1") && (r.left < r0.left - 0.5 || r.right > r0.right + 0.5
        || r.top < r0.top - 0.5 || r.bottom > r0.bottom + 0.5)) {
        found.push(`${element.id || element.textContent}: text outside its box`);
      }
    }
    if (element.matches("button, #Panel1")) own.push([element.id, r0]);
    else if (rects.length && !element.closest("button, #Panel1")) {
      for (const r of rects) own.push([element.id || element.className, r]);
    }
  }
  overlaps(box ? boxParts : parts);
  return found;

  function overlaps(group) {
    for (let i = 0; i < group.length; i++) {
      for (let k = i + 1; k < group.length; k++) {
        const [a, p] = group[i];
        const [b, q] = group[k];
        const apart = p.right <= q.left + 0.5 || q.right <= p.left + 0.5 || p.bottom <= q.top + 0.5
          || q.bottom <= p.top + 0.5;
        if (!apart && a !== b) found.push(`${a} overlaps ${b}`);
      }
    }
  }
}

// WCAG 1.4.12's text spacing, as a user's style sheet sets it.
const SPACING = `* { line-height: 1.5 !important; letter-spacing: 0.12em !important;
  word-spacing: 0.16em !important; } p { margin-bottom: 2em !important; }`;

forEachEngine((engine) => {
  const browsers = userBrowsers(engine);
  after(() => browsers.close());
  // Touch is a touch screen in Chromium; Firefox's remote protocol has
  // none, so there a coarse pointer and clicks stand in for it.
  const tap = engine.name === "chromium";

  describe("touch screens", () => {
    // [name, width, height, device pixel ratio]; tablets take at least 60 %
    // of the width, centred.
    const VIEWPORTS = [
      ["smallest, landscape", 320, 256], ["smallest, portrait", 256, 320], ["phone", 360, 640],
      ["phone at DPR 3", 390, 844, 3], ["small phone, landscape", 568, 320], ["phone, landscape", 640, 360],
      ["740 x 360", 740, 360], ["780 x 360", 780, 360], ["844 x 390", 844, 390], ["915 x 412", 915, 412],
      ["tablet", 768, 1024], ["tablet, landscape", 1024, 768],
    ];
    for (const [name, width, height, deviceScaleFactor = 1] of VIEWPORTS) {
      test(`${name}, ${width} x ${height}: on screen, 16 px text, 44 px controls, results on screen after Rechnen`, async () => {
        const { page, problems, close } = await browsers.open({ touch: true }, { width, height, deviceScaleFactor });
        const start = await boxes(page);
        // Firefox's scroll bar takes its width beside a page that scrolls.
        assert.equal(start.scrollWidth, start.clientWidth, "no scrolling sideways");
        for (const box of start.controls) {
          assert.ok(box.width >= 44 && box.height >= 44, `${box.id} is ${box.width} x ${box.height}`);
          assert.ok(box.font >= 16, `${box.id}'s text is ${box.font} px`);
          if (height >= 360 && !["E_w", "E_t"].includes(box.id)) {
            assert.ok(inside(box, start), `${box.id} at ${box.left}, ${box.top} is not on screen`);
          }
        }
        if (Math.min(width, height) >= 600) {
          assert.ok(start.form.width >= 0.6 * width, `the form is ${start.form.width} px wide`);
          assert.ok(Math.abs(start.form.left - (width - start.form.right)) <= 1, "the form is not centred");
        }
        await pressRechnen(page, tap);
        const results = await boxes(page);
        for (const id of ["E_w", "E_t"]) {
          const box = results.controls.find((control) => control.id === id);
          assert.ok(inside(box, results), `${id} at ${box.top} to ${box.bottom} is not on screen`);
        }
        await page.click("#Clear");
        await fill(page, "#E_v2", "100");
        await pressRechnen(page, tap);
        const notice = await boxes(page);
        assert.ok(notice.panel.top >= 0 && notice.panel.bottom <= height, "the notice is not on screen");
        assert.deepEqual(problems, []);
        await close();
      });
    }
  });

  describe("text size and spacing", () => {
    const DESKTOP = { width: 1280, height: 800 };
    const PHONE = { width: 390, height: 844, deviceScaleFactor: 3 };
    // [name, settings, viewport, the layout, the fields' text size in px
    // (Firefox computes it without the minimum), the spacing style sheet].
    const ROWS = [
      ["default font size 16 px, a desktop", {}, DESKTOP, "design", 11],
      ["default font size 20 px, a desktop", { defaultFont: 20 }, DESKTOP, "design", 13.75],
      ["default font size 32 px, a desktop", { defaultFont: 32 }, DESKTOP, "one column", 32],
      ["default font size 32 px, a phone", { defaultFont: 32, touch: true }, PHONE, "one column", 32],
      ["minimum font size 22 px, a desktop", { minimumFont: 22 }, DESKTOP, "one column"],
      ["minimum font size 22 px, a phone", { minimumFont: 22, touch: true }, PHONE, "one column"],
      ["WCAG 1.4.12 spacing, a desktop", {}, DESKTOP, "design", 11, true],
      ["WCAG 1.4.12 spacing, a phone", { touch: true }, PHONE, "one column", 16, true],
    ];
    for (const [name, settings, viewport, layout, font, spacing] of ROWS) {
      test(`${name}: ${layout}, nothing clipped, nothing overlapping, in every view`, async () => {
        const { page, problems, close } = await browsers.open(settings, viewport);
        if (spacing) {
          await page.evaluate((text) => {
            const sheet = new CSSStyleSheet();
            sheet.replaceSync(text);
            document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
          }, SPACING);
        }
        const seen = await page.evaluate(() => {
          const [form, v1, v2] = ["Form1", "E_v1", "E_v2"].map((id) => document.getElementById(id).getBoundingClientRect());
          // The design scaled with the default font size.
          const scale = parseFloat(getComputedStyle(document.documentElement).fontSize) / 16;
          const at = (value, designed) => Math.abs(value - designed * scale) <= 0.5;
          return { design: at(v1.left - form.left, 288) && at(v1.top - form.top, 152) && at(v2.left - form.left, 480)
            && at(form.width, 705) && at(form.height, 443),
            column: v2.top >= v1.bottom, font: parseFloat(getComputedStyle(document.getElementById("E_v1")).fontSize) };
        });
        assert.equal(layout === "design" ? seen.design : seen.column, true, JSON.stringify(seen));
        if (font) assert.equal(seen.font, font);
        const views = [["start", async () => {}],
          ["results", async () => page.click("#Rechnen")],
          ["notice", async () => {
            await page.click("#Clear");
            await fill(page, "#E_v2", "100");
            await page.click("#Rechnen");
          }],
          ["error box", async () => {
            await page.click("#Clear");
            await fill(page, "#E_v1", "abc");
            await page.click("#Rechnen");
            await page.waitForSelector("#ErrorBox[open]");
          }]];
        for (const [view, reach] of views) {
          await reach();
          // At the page's end, where what the result view holds at the
          // screen's bottom edge stands in its own place.
          await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
          await nextFrame(page);
          assert.deepEqual(await page.evaluate(clippedOrOverlapping), [], view);
        }
        assert.deepEqual(problems, []);
        await close();
      });
    }
  });
});
