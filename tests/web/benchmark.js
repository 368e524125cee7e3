// The web edition's speed, measured (not a test). Both the site and a
// one-label static page are served by the project's server, so both go out
// compressed the same way, and are opened side by side in one browser,
// alternating:
// - on localhost: the bytes sent on a first visit, and start to usable;
// - over two emulated mobile networks (Chromium's network emulation through
//   the DevTools protocol; its latency is added to every request, as a
//   round trip would be): start to usable on a first visit (a fresh
//   browser context) and on a repeat visit (the same context once the
//   service worker has kept the site), each as a ratio to the one-label
//   page's load in the same run;
// - one calculation in the page (calc.mjs's calculate(): readInput,
//   orderVehicles, computeOvertaking and two formatFixed2), imported from
//   the tests' root;
// - the clicks on Rechnen and on the error box's OK with a field of 32,767
//   digits or letters, by their Event Timing durations, in Chromium and
//   Firefox at two viewports (entries below 16 ms are not reported).
//   node tests/web/benchmark.js [rounds]        default 15
//   UEBERHOLEN_SITE as for the tests

import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { brotliCompressSync, gzipSync } from "node:zlib";
import { fill, launch, serve, testRoot } from "./browser.js";

const rounds = Number(process.argv[2] ?? 15);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// name, round trip in ms, down and up in Mbit/s
const NETWORKS = [
  ["3G-like", 150, 1.6, 0.75],
  ["4G-like", 80, 4, 1.5],
];

// The one-label page, with the compressed copies the server sends where a
// browser accepts them, written as the site's build writes its own.
const referenceDir = await mkdtemp(path.join(tmpdir(), "ueberholen-reference-"));
const referencePage = Buffer.from(
  '<!DOCTYPE html>\n<html lang="de">\n<head>\n<meta charset="utf-8">\n<title>Form1</title>\n</head>\n<body>\n<p>Überholvorgang</p>\n</body>\n</html>\n');
await writeFile(path.join(referenceDir, "index.html"), referencePage);
await writeFile(path.join(referenceDir, "index.html.gz"), gzipSync(referencePage, { level: 9 }));
await writeFile(path.join(referenceDir, "index.html.br"), brotliCompressSync(referencePage));
const site = await serve();
const reference = await serve(referenceDir);
// The page that may import the calculation's module.
const importing = await serve(testRoot);
const browser = await launch("chromium");

// A page of a fresh context with the DevTools protocol's Network domain on,
// the network emulated when one is given.
async function freshPage(network) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  if (network) {
    const [, latency, down, up] = network;
    await cdp.send("Network.emulateNetworkConditions", {
      offline: false, latency, downloadThroughput: (down * 1e6) / 8, uploadThroughput: (up * 1e6) / 8,
    });
  }
  return { context, page, cdp };
}

// Milliseconds from the navigation's start to the program's "interactive"
// mark, or to the one-label page's load event.
async function visit(page, url, isSite) {
  await page.goto(url);
  if (isSite) {
    await page.waitForSelector("html[data-ready]");
    return page.evaluate(() => performance.getEntriesByName("interactive")[0].startTime);
  }
  return page.evaluate(() => new Promise((resolve) => {
    const read = () => {
      const end = performance.getEntriesByType("navigation")[0].loadEventEnd;
      if (end > 0) resolve(end); else setTimeout(read, 5);
    };
    read();
  }));
}

// A first visit and a repeat visit in one context: [first, repeat] in ms.
async function visits(url, isSite, network) {
  const { context, page } = await freshPage(network);
  const first = await visit(page, url, isSite);
  // Once the worker has kept the site: a site without one repeats the
  // visit with the browser's own cache.
  if (isSite) {
    await page.evaluate(() => ("serviceWorker" in navigator
      ? navigator.serviceWorker.ready.then((registration) => new Promise((resolve) => {
        const worker = registration.active;
        if (worker.state === "activated") resolve(); else worker.addEventListener("statechange", resolve);
      }))
      : undefined));
  }
  const repeat = await visit(page, url, isSite);
  await context.close();
  return [first, repeat];
}

// The bytes of a first visit on localhost as the network carried them
// (compressed bodies and headers), the first response's among them.
async function transfer() {
  const { context, page, cdp } = await freshPage();
  const responses = new Map();
  cdp.on("Network.responseReceived", ({ requestId, response }) => {
    const encoding = Object.entries(response.headers).find(([name]) => name.toLowerCase() === "content-encoding");
    responses.set(requestId, { url: response.url, status: response.status, encoding: encoding?.[1] ?? "identity" });
  });
  const finished = new Map();
  cdp.on("Network.loadingFinished", ({ requestId, encodedDataLength }) => finished.set(requestId, encodedDataLength));
  await visit(page, site.url, true);
  await page.evaluate(() => navigator.serviceWorker?.ready);
  await page.waitForNetworkIdle();
  await context.close();
  const rows = [...responses].map(([id, r]) => ({ ...r, bytes: finished.get(id) ?? 0 }));
  return { rows, bytes: rows.reduce((sum, r) => sum + r.bytes, 0) };
}

async function calculation() {
  const { context, page } = await freshPage();
  await visit(page, importing.url, true);
  const us = await page.evaluate(async () => {
    const calc = await (await import("./calc.mjs")).default();
    const fields = ["100", "105", "15", "15"];
    const runs = [];
    for (let r = 0; r < 7; r++) {
      const n = 20000;
      const start = performance.now();
      for (let i = 0; i < n; i++) calc.calculate(...fields, ",");
      runs.push(((performance.now() - start) * 1000) / n);
    }
    runs.sort((a, b) => a - b);
    return runs[3];
  });
  await context.close();
  return us;
}

// The Event Timing durations of the clicks on Rechnen and OK with `text`
// in E_v1, as the user's pointer makes them: [Rechnen, OK] in ms, 0 for a
// click under 16 ms (not reported).
async function longTextClicks(engineBrowser, viewport, text) {
  const context = await engineBrowser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.goto(site.url);
  await page.waitForSelector("html[data-ready]");
  await page.evaluate(() => {
    window.clickDurations = {};
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (entry.name === "click") window.clickDurations[entry.target?.id] = entry.duration;
      }
    }).observe({ type: "event", durationThreshold: 16 });
  });
  await fill(page, "#E_v1", text);
  await page.click("#Rechnen");
  await page.waitForSelector("#ErrorBox[open]");
  await page.click("#ErrorOk");
  await page.waitForFunction(() => document.activeElement?.id === "Clear");
  // Entries arrive after the frame that follows each event.
  const durations = await page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    const tick = () => {
      const { Rechnen, ErrorOk } = window.clickDurations;
      if ((Rechnen !== undefined && ErrorOk !== undefined) || ++frames > 20) resolve([Rechnen ?? 0, ErrorOk ?? 0]);
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }));
  await context.close();
  return durations;
}

const ms = (value) => `${value.toFixed(0)} ms`;

try {
  const sent = await transfer();
  console.log(`first visit on localhost: ${(sent.bytes / 1024).toFixed(1)} KB in ${sent.rows.length} responses`
    + " (limit 60 KB; headers included, the worker's own requests not)");
  for (const r of sent.rows) console.log(`  ${r.bytes} bytes, ${r.status} ${r.encoding} ${new URL(r.url).pathname}`);

  for (const network of [undefined, ...NETWORKS]) {
    const name = network ? `${network[0]} (${network[1]} ms, ${network[2]}/${network[3]} Mbit/s)` : "localhost";
    const runs = { site: [[], []], reference: [[], []] };
    await visits(site.url, true, network);
    await visits(reference.url, false, network);
    for (let i = 0; i < rounds; i++) {
      for (const [key, url, isSite] of [["site", site.url, true], ["reference", reference.url, false]]) {
        const [first, repeat] = await visits(url, isSite, network);
        runs[key][0].push(first);
        runs[key][1].push(repeat);
      }
    }
    const [siteFirst, siteRepeat] = runs.site.map(median);
    const [referenceFirst, referenceRepeat] = runs.reference.map(median);
    console.log(`${name}, medians of ${rounds}:`);
    console.log(`  first visit ${ms(siteFirst)}, one-label page ${ms(referenceFirst)}, ratio ${(siteFirst / referenceFirst).toFixed(2)}`);
    console.log(`  repeat visit ${ms(siteRepeat)}, one-label page ${ms(referenceRepeat)},`
      + ` ratio ${(siteRepeat / referenceRepeat).toFixed(2)} to its repeat visit, ${(siteRepeat / referenceFirst).toFixed(2)} to its first`);
  }
  console.log("limits: first visit 1.8 (3G-like) and 1.5 (4G-like), repeat visit 0.5 (3G-like)");

  const us = await calculation();
  console.log(`one calculation in the page: ${us.toFixed(2)} µs (limit 20 µs)`);

  const firefox = await launch("firefox");
  try {
    const clickRounds = Math.max(3, Math.ceil(rounds / 3));
    for (const [engine, engineBrowser] of [["Chromium", browser], ["Firefox", firefox]]) {
      for (const viewport of [{ width: 1280, height: 800 }, { width: 360, height: 640 }]) {
        for (const [name, text] of [["digits", "1".repeat(32767)], ["letters", "a".repeat(32767)]]) {
          const runs = [[], []];
          for (let i = 0; i < clickRounds; i++) {
            const [rechnen, ok] = await longTextClicks(engineBrowser, viewport, text);
            runs[0].push(rechnen);
            runs[1].push(ok);
          }
          const [rechnen, ok] = runs.map(median).map((value) => (value ? ms(value) : "< 16 ms"));
          console.log(`${engine} ${viewport.width} x ${viewport.height}, 32,767 ${name} in E_v1, medians of`
            + ` ${clickRounds}: click on Rechnen ${rechnen}, on OK ${ok} (limit 100 ms)`);
        }
      }
    }
  } finally {
    await firefox.close();
  }
} finally {
  await browser.close();
  await site.close();
  await reference.close();
  await importing.close();
  await rm(referenceDir, { recursive: true, force: true });
}
