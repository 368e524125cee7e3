// Shared by the page's tests: the built site served by the static server
// scripts/web.sh uses (web/static_server.py), and Debian's Chromium driven
// by playwright-core (no browser is downloaded).
//   UEBERHOLEN_SITE   the built site (default build-web/site)

import { execFileSync } from "node:child_process";
import { after, before } from "node:test";
import { chromium } from "playwright-core";
import { serve } from "./server.js";

export { serve, siteDir, singleFile } from "./server.js";

function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error("chromium not found on PATH");
}

// Chromium without the network services a closed machine cannot reach.
const LAUNCH = {
  args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--no-first-run", "--disable-dev-shm-usage"],
};

export function launch() {
  return chromium.launch({ executablePath: process.env.CHROMIUM ?? findChromium(), ...LAUNCH });
}

// A browser with a profile of its own in `dir` (not incognito, as
// installing an app needs): a BrowserContext.
export function launchWithProfile(dir, options = {}) {
  return chromium.launchPersistentContext(dir, {
    executablePath: process.env.CHROMIUM ?? findChromium(), ...LAUNCH, ...options,
  });
}

// A page of a new context with the given locale, its problems (watch)
// recorded; resolves once the program has started.
export async function openPage(browser, url, { locale = "de-DE", viewport = { width: 705, height: 443 },
  serviceWorkers = "allow" } = {}) {
  const problems = [];
  const context = await browser.newContext({ locale, viewport, serviceWorkers });
  const page = await context.newPage();
  await watch(context, page, url, problems);
  await page.goto(url);
  await page.waitForSelector("html[data-ready]", { state: "attached" });
  return { context, page, problems };
}

// Records in `problems` every console error or warning, page error, CSP
// violation (Chromium reports each on the console) and request that leaves
// the origin of `url`.
export async function watch(context, page, url, problems) {
  const origin = new URL(url).origin;
  const own = (target) => (origin === "null" ? target.protocol === "file:" : target.origin === origin)
    || target.protocol === "data:";
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  context.on("request", (request) => {
    const target = new URL(request.url());
    if (!own(target)) problems.push(`outside request: ${request.url()}`);
  });
  await page.addInitScript(() => {
    addEventListener("securitypolicyviolation", (event) => {
      console.error(`CSP violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
}

// For a test file: the site served and one browser, from before its first
// test to after its last, as `shared.server` and `shared.browser`.
export function sharedSiteAndBrowser() {
  const shared = {};
  before(async () => {
    shared.server = await serve();
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser.close();
    await shared.server.close();
  });
  return shared;
}
