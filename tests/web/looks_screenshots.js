// Takes the pictures of the page's other looks into docs/: a landscape
// phone (640 x 360) and a tablet (1024 x 768) after "Rechnen", in Chromium
// with a touch screen; forced colours in Firefox (yellow on black) with
// the notice; the dark look at the design's size, after "Rechnen".
//   node tests/web/looks_screenshots.js

import { execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { fill, nextFrame, serve } from "./browser.js";
import { userBrowsers } from "./settings.js";

const docs = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../docs");
const SHOTS = [
  ["web-landscape.png", "chromium", { touch: true }, { width: 640, height: 360 }, "100"],
  ["web-tablet.png", "chromium", { touch: true }, { width: 1024, height: 768 }, "100"],
  ["web-forced-colours.png", "firefox", { forcedColours: true }, { width: 705, height: 443 }, "105"],
  ["web-dark.png", "chromium", { dark: true }, { width: 705, height: 443 }, "100"],
];
const server = await serve();
try {
  for (const [name, engine, settings, viewport, v1] of SHOTS) {
    const browsers = userBrowsers({ name: engine, url: server.url });
    try {
      const { page, close } = await browsers.open(settings, viewport);
      await fill(page, "#E_v1", v1);
      await page.click("#Rechnen");
      // The focus leaves the button, as after a click beside it.
      await page.evaluate(() => document.activeElement.blur());
      await nextFrame(page);
      const out = path.join(docs, name);
      await page.screenshot({ path: out });
      await close();
      // A palette of its own keeps each picture small.
      execFileSync("convert", [out, "-colors", "64", `PNG8:${out}`]);
      console.log(out);
    } finally {
      await browsers.close();
    }
  }
} finally {
  await server.close();
}
