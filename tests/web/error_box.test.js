// The error box with hostile texts: shown as text, never as markup, its
// controls as control pictures, the user's text isolated; the box stays in
// the viewport and its text scrolls.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { fill, forEachEngine, nextFrame, openPage, press, role } from "./browser.js";

const conversion = (shown) => `'\u2068${shown}\u2069' ist kein gültiger Gleitkommawert.`;
const long = "9".repeat(16000) + "x" + "8".repeat(16766);

const ROWS = [
  ["right-to-left override and a PDI that would close the isolate", "\u2069\u202e1<2",
    conversion("\u2068\u2069\u202e1<2")],
  ["left-to-right and right-to-left embeddings left open", "\u202a\u202b\u05d0",
    conversion("\u202a\u202b\u05d0")],
  ["NUL and tab", "7\u00008\t9", conversion("7\u24008\u24099")],
  ["escape sequence and DEL", "\u001b[2J\u007f", conversion("\u241b[2J\u2421")],
  ["markup", "<img src=x onerror=alert(1)><b>fett</b>", conversion("<img src=x onerror=alert(1)><b>fett</b>")],
  ["entity", "&lt;script&gt;", conversion("&lt;script&gt;")],
  ["32,767 characters", long, conversion(long)],
];

forEachEngine((engine) => {
  for (const [width, height] of [[705, 443], [360, 640]]) {
    describe(`error box at ${width} x ${height}`, () => {
      for (const [name, typed, shown] of ROWS) {
        test(name, async () => {
          const { page, problems, close } = await openPage(engine, engine.url, { viewport: { width, height } });
          const field = "#E_v1";
          const text = () => page.$eval("#E_v1", (input) => input.value);
          await fill(page, field, typed);
          assert.equal(await text(), typed);
          await page.focus("#Rechnen");
          await press(page, "Space");
          const box = await page.waitForSelector("#ErrorBox[open]");
          const seen = await box.evaluate((dialog) => {
            const text = document.getElementById("ErrorText");
            const body = text.parentElement;
            const r = dialog.getBoundingClientRect();
            return {
              text: text.textContent,
              elements: text.children.length,
              modal: dialog.matches(":modal"),
              inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight,
              scrolls: body.scrollHeight > body.clientHeight,
              noSideways: body.scrollWidth <= body.clientWidth,
              icon: dialog.querySelector(".box-icon").getBoundingClientRect().width,
            };
          });
          assert.equal(seen.text, shown);
          assert.equal(seen.elements, 0);
          assert.equal(seen.modal, true);
          assert.equal(seen.inside, true);
          assert.equal(seen.noSideways, true);
          assert.equal(seen.icon, 32);
          if (typed === long) assert.equal(seen.scrolls, true);
          // The box holds the focus; OK, which Enter and Space press, shows it.
          assert.deepEqual(await page.evaluate(() => [document.activeElement.id,
            getComputedStyle(document.getElementById("ErrorOk")).outlineStyle]), ["ErrorBox", "auto"]);
          assert.equal((await box.$$("button")).length, 1);
          // Nothing behind the modal box takes a click: a click on "Neue Werte"
          // does not reset the form.
          const clear = await page.$eval("#Clear", (button) => {
            const r = button.getBoundingClientRect();
            return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
          });
          await page.mouse.click(clear.x, clear.y);
          assert.equal(await page.$eval("#Clear", (button) => button.checkVisibility()), true);
          assert.equal(await text(), typed);
          // Where OK lies over "Neue Werte", that click has closed the box.
          if (await box.evaluate((dialog) => dialog.open)) await press(page, "Escape");
          assert.equal(await box.evaluate((dialog) => dialog.open), false);
          assert.equal(await page.evaluate(() => document.activeElement.id), "Clear");
          assert.equal(await text(), typed);
          assert.deepEqual(problems, []);
          await close();
        });
      }
    });
  }

  // Closed, the box stays in the accessibility tree, unseen and out of the
  // page's scrolling, until the next key or pointer press: a screen reader
  // that takes in the focus change back late still finds the object it had
  // in focus. A repeat of the key that closed it is no new input.
  const LEAVE_ROWS = [
    ["a repeat of the closing Enter keeps it, a fresh key ends it", "Enter",
      async (page) => {
        await page.keyboard.down("Enter");
        await nextFrame(page);
        assert.equal((await page.$$(role("dialog", "ueberholen"))).length, 1);
        await page.keyboard.up("Enter");
        await press(page, "Shift");
      }],
    ["a pointer press ends it", "click", async (page) => {
      await page.mouse.move(1, 1);
      await page.mouse.down();
      await page.mouse.up();
    }],
  ];
  for (const [name, dismiss, next] of LEAVE_ROWS) {
    test(`closed box: ${name}`, async () => {
      const { page, problems, close } = await openPage(engine, engine.url, { viewport: { width: 360, height: 640 } });
      await fill(page, "#E_v1", long);
      await page.click("#Rechnen");
      await page.waitForSelector("#ErrorBox[open]");
      if (dismiss === "click") await page.click("#ErrorOk");
      else await page.keyboard.down("Enter");
      await page.waitForFunction(() => document.activeElement?.id === "Clear");
      const seen = () => page.evaluate(() => {
        const box = document.getElementById("ErrorBox");
        return { open: box.open, shown: box.checkVisibility({ opacityProperty: true }),
          height: document.scrollingElement.scrollHeight };
      });
      const closed = await seen();
      assert.equal((await page.$$(role("dialog", "ueberholen"))).length, 1);
      await next(page);
      await nextFrame(page);
      assert.equal((await page.$$(role("dialog", "ueberholen"))).length, 0);
      const gone = await seen();
      assert.deepEqual(closed, { open: false, shown: false, height: gone.height });
      assert.deepEqual(gone, { open: false, shown: false, height: gone.height });
      assert.equal(await page.$eval("#ErrorText", (text) => text.textContent), "");
      assert.deepEqual(problems, []);
      await close();
    });
  }

  // A text longer than its field, typed: the caret, and with it the text,
  // ends at its end; behind the box every field shows its start, as the
  // window does.
  test("behind the box each field shows the start of its text", async () => {
    const { page, problems, close } = await openPage(engine, engine.url);
    const typed = { E_v1: "1234567890".repeat(4) + "x", E_L2: "15".repeat(20) };
    for (const [id, text] of Object.entries(typed)) {
      await fill(page, `#${id}`, "");
      await page.type(`#${id}`, text);
      assert.ok(await page.$eval(`#${id}`, (field) => field.scrollLeft > 0), `${id} is not scrolled while typed`);
    }
    await page.click("#Rechnen");
    await page.waitForSelector("#ErrorBox[open]");
    assert.deepEqual(await page.evaluate(() => ["E_v1", "E_v2", "E_L1", "E_L2", "E_w", "E_t"]
      .map((id) => `${id} ${document.getElementById(id).scrollLeft}`)),
    ["E_v1 0", "E_v2 0", "E_L1 0", "E_L2 0", "E_w 0", "E_t 0"]);
    assert.deepEqual(problems, []);
    await close();
  });

  // The field's text made in the page from its code units: a lone
  // surrogate does not survive the drivers' JSON.
  describe("lone surrogates", () => {
    const SURROGATE_ROWS = [
      // emscripten's UTF-16 to UTF-8 conversion ate the unit after it.
      ["lone high surrogate keeps the digit after it", [0x31, 0xd800, 0x30], [0x31, 0xfffd, 0x30]],
      ["lone low surrogate keeps the digit after it", [0xdc00, 0x35], [0xfffd, 0x35]],
      ["low before high: two lone surrogates", [0xdc00, 0xd800], [0xfffd, 0xfffd]],
      ["a pair stays one character", [0x31, 0xd83d, 0xde97], [0x31, 0xd83d, 0xde97]],
    ];
    for (const [name, typed, shown] of SURROGATE_ROWS) {
      test(name, async () => {
        const { page, problems, close } = await openPage(engine, engine.url);
        await page.$eval("#E_v1", (input, units) => { input.value = String.fromCharCode(...units); }, typed);
        await page.click("#Rechnen");
        await page.waitForSelector("#ErrorBox[open]");
        const seen = await page.evaluate(() => {
          const text = document.getElementById("ErrorText").textContent;
          const units = Array.from({ length: text.length }, (_, i) => text.charCodeAt(i));
          return { units, field: document.getElementById("E_v1").value.length };
        });
        assert.deepEqual(seen.units, [..."'\u2068"].map((c) => c.charCodeAt(0)).concat(shown,
          [..."\u2069' ist kein gültiger Gleitkommawert."].map((c) => c.charCodeAt(0))));
        // The field keeps what was typed.
        assert.equal(seen.field, typed.length);
        assert.deepEqual(problems, []);
        await close();
      });
    }
  });
});
