// Takes docs/web-screenshot.png: the page at the form's designed size in
// Chromium, after "Rechnen" with the start values.
//   node tests/web/screenshot.js

import path from "node:path";
import { fileURLToPath } from "node:url";
import { launch, openPage, serve } from "./browser.js";

const out = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../docs/web-screenshot.png");
const server = await serve();
const browser = await launch();
try {
  const { page } = await openPage(browser, server.url);
  await page.getByRole("button", { name: "Rechnen" }).click();
  await page.locator("body").click({ position: { x: 1, y: 1 } });
  await page.screenshot({ path: out });
  console.log(out);
} finally {
  await browser.close();
  await server.close();
}
