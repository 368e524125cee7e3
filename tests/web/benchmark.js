// The web edition's speed, measured (not a test): the site's transfer
// gzipped, start to interactive against a one-label static page served the
// same way (side by side in one browser, alternating), and one calculation
// in the page (the form's calculate(): readInput, orderVehicles,
// computeOvertaking and two formatFixed2). Alongside, the site's own page
// with an empty program: its markup, policy and style sheet, and a module
// that only sets the mark, which is what the start costs before any of the
// program loads.
//   node tests/web/benchmark.js [rounds]        default 30
//   UEBERHOLEN_SITE as for the tests

import { copyFile, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { launch, serve, siteDir } from "./browser.js";

const rounds = Number(process.argv[2] ?? 30);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const referenceDir = await mkdtemp(path.join(tmpdir(), "ueberholen-reference-"));
await writeFile(path.join(referenceDir, "index.html"),
  '<!DOCTYPE html>\n<html lang="de">\n<head>\n<meta charset="utf-8">\n<title>Form1</title>\n</head>\n<body>\n<p>Überholvorgang</p>\n</body>\n</html>\n');
const emptyDir = await mkdtemp(path.join(tmpdir(), "ueberholen-empty-"));
const html = await readFile(path.join(siteDir, "index.html"), "utf8");
await writeFile(path.join(emptyDir, "index.html"), html.replace(/<link rel="modulepreload"[^>]*>\n/g, ""));
for (const file of ["style.css", "icon.svg", "manifest.webmanifest"]) {
  await copyFile(path.join(siteDir, file), path.join(emptyDir, file));
}
await writeFile(path.join(emptyDir, "main.js"), 'document.documentElement.dataset.ready = "";\nperformance.mark("interactive");\n');
const site = await serve();
const reference = await serve(referenceDir);
const empty = await serve(emptyDir);
const browser = await launch();

// Every response of a first visit, gzipped at the highest level.
async function transfer() {
  const context = await browser.newContext({ serviceWorkers: "block" });
  const page = await context.newPage();
  const bodies = new Map();
  page.on("response", async (response) => {
    bodies.set(response.url(), response.body().then((body) => gzipSync(body, { level: 9 }).length).catch(() => 0));
  });
  await page.goto(site.url);
  await page.waitForSelector("html[data-ready]", { state: "attached" });
  await page.waitForLoadState("networkidle");
  const sizes = await Promise.all([...bodies.values()]);
  await context.close();
  return { files: sizes.length, bytes: sizes.reduce((a, b) => a + b, 0) };
}

// Milliseconds from the navigation's start to the program's "interactive"
// mark, or to the reference page's load event, in a fresh context.
async function startup(url, isSite) {
  const context = await browser.newContext({ serviceWorkers: "block" });
  const page = await context.newPage();
  await page.goto(url);
  let ms;
  if (isSite) {
    await page.waitForSelector("html[data-ready]", { state: "attached" });
    ms = await page.evaluate(() => performance.getEntriesByName("interactive")[0].startTime);
  } else {
    ms = await page.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd);
  }
  await context.close();
  return ms;
}

async function calculation() {
  const context = await browser.newContext({ serviceWorkers: "block" });
  const page = await context.newPage();
  await page.goto(site.url);
  await page.waitForSelector("html[data-ready]", { state: "attached" });
  const us = await page.evaluate(async () => {
    const { calculate } = await import("./form.js");
    const calc = await (await import("./calc.mjs")).default();
    const fields = ["100", "105", "15", "15"];
    const runs = [];
    for (let r = 0; r < 7; r++) {
      const n = 20000;
      const start = performance.now();
      for (let i = 0; i < n; i++) calculate(calc, fields, ",");
      runs.push(((performance.now() - start) * 1000) / n);
    }
    runs.sort((a, b) => a - b);
    return runs[3];
  });
  await context.close();
  return us;
}

try {
  const sent = await transfer();
  const siteTimes = [];
  const referenceTimes = [];
  const emptyTimes = [];
  await startup(site.url, true);
  await startup(reference.url, false);
  await startup(empty.url, true);
  for (let i = 0; i < rounds; i++) {
    siteTimes.push(await startup(site.url, true));
    referenceTimes.push(await startup(reference.url, false));
    emptyTimes.push(await startup(empty.url, true));
  }
  const us = await calculation();
  const ratio = median(siteTimes) / median(referenceTimes);
  console.log(`transfer, gzipped: ${(sent.bytes / 1024).toFixed(1)} KB in ${sent.files} files (limit 60 KB)`);
  console.log(`start to interactive: ${median(siteTimes).toFixed(1)} ms, one-label page ${median(referenceTimes).toFixed(1)} ms,`
    + ` ratio ${ratio.toFixed(2)} (limit 1.5; medians of ${rounds})`);
  console.log(`the same page with an empty program: ${median(emptyTimes).toFixed(1)} ms,`
    + ` ratio ${(median(emptyTimes) / median(referenceTimes)).toFixed(2)}`);
  console.log(`one calculation in the page: ${us.toFixed(2)} µs (limit 20 µs)`);
} finally {
  await browser.close();
  await site.close();
  await reference.close();
  await empty.close();
  await rm(referenceDir, { recursive: true, force: true });
  await rm(emptyDir, { recursive: true, force: true });
}
