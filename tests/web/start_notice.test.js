// A page that cannot start: with JavaScript switched off, or without
// WebAssembly (Chromium's JavaScript engine without its compiler, Firefox
// with WebAssembly switched off), it says in German what is missing, in
// place of a form that could not compute.

import { test } from "node:test";
import assert from "node:assert/strict";
import { forEachEngine, launch, watch } from "./browser.js";

const JAVASCRIPT = "Das Programm kann hier nicht starten: Es braucht JavaScript, das Ihr Browser auf dieser "
  + "Seite nicht ausführt. Schalten Sie JavaScript für diese Seite ein und laden Sie sie neu.";
const WEBASSEMBLY = "Das Programm kann hier nicht starten: Es braucht WebAssembly, das Ihr Browser auf dieser "
  + "Seite nicht bereitstellt. Schalten Sie WebAssembly für diese Seite ein oder öffnen Sie sie in einem "
  + "anderen Browser.";

// Each cause in each engine: the browser's launch options, and what is
// done to the page before it loads.
const CAUSES = [
  ["JavaScript switched off", JAVASCRIPT, {
    chromium: { before: (page) => page.setJavaScriptEnabled(false) },
    firefox: { prefs: { "javascript.enabled": false } },
  }],
  ["WebAssembly missing", WEBASSEMBLY, {
    chromium: { args: ["--js-flags=--jitless"] },
    firefox: { prefs: { "javascript.options.wasm": false } },
  }],
];

// Resolves once the notice is visible: it waits a moment before it appears
// (style.css), and a loaded machine may take many times that. Asked from
// here, as a page without JavaScript runs no waiting of its own.
async function shown(page) {
  const visible = () => page.$eval("#NeedsServer", (notice) => notice.checkVisibility({ visibilityProperty: true }));
  for (const end = Date.now() + 30000; !await visible();) {
    assert.ok(Date.now() < end, "the notice never appeared");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

forEachEngine((engine) => {
  for (const [cause, text, how] of CAUSES) {
    test(`${cause}: the page says so and shows no form`, async () => {
      const { before, ...options } = how[engine.name];
      const browser = await launch(engine.name, options);
      try {
        const page = await browser.newPage();
        const problems = [];
        await watch(page, engine.url, problems);
        await before?.(page);
        await page.goto(engine.url);
        await shown(page);
        assert.deepEqual(await page.evaluate(() => [
          document.getElementById("NeedsServer").textContent.replace(/\s+/g, " "),
          document.getElementById("Form1").checkVisibility({ visibilityProperty: true })]),
        [text, false]);
        assert.deepEqual(problems, []);
      } finally {
        await browser.close();
      }
    });
  }
});
