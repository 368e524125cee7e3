// Takes docs/web-screenshot.png: the page at the form's designed size in
// Chromium, after "Rechnen" with the start values.
//   node tests/web/screenshot.js

import path from "node:path";
import { fileURLToPath } from "node:url";
import { launch, nextFrame, serve } from "./browser.js";

const out = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../docs/web-screenshot.png");
const server = await serve();
const browser = await launch("chromium");
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 705, height: 443 });
  await page.goto(server.url);
  await page.waitForSelector("html[data-ready]");
  await page.click("#Rechnen");
  // The focus leaves the button, as after a click beside it in the window.
  await page.mouse.click(1, 1);
  await nextFrame(page);
  await page.screenshot({ path: out });
  console.log(out);
} finally {
  await browser.close();
  await server.close();
}
