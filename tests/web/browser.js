// Shared by the page's tests: the built site or the tests' root served by
// the static server scripts/web.sh uses (server.js), and Debian's browsers
// driven by puppeteer-core (no browser is downloaded): Chromium over the
// DevTools protocol, Firefox ESR over WebDriver BiDi.
//   UEBERHOLEN_SITE      the built site (default build-web/site)
//   UEBERHOLEN_ENGINES   the engines to test, comma-separated (default chromium,firefox)
//   CHROMIUM, FIREFOX    the browsers' programs (default found on PATH)
//
// A test file runs its suites once for each engine:
//   forEachEngine((engine) => {
//     test("…", async () => {
//       const { page, problems, close } = await openPage(engine, engine.url, { locale: "en-US" });
//       await page.locator(role("button", "Rechnen")).click();
//       …
//       assert.deepEqual(problems, []);
//       await close();
//     });
//   });
// A test that imports the page's modules (`await import("./calc.mjs")` in
// the page) runs on the tests' root: forEachEngine(suite, { root: testRoot }).

import { execFileSync } from "node:child_process";
import { after, before, describe } from "node:test";
import puppeteer from "puppeteer-core";
import { CHROMIUM_FLAGS } from "./chromium_flags.js";
import { serve, siteDir } from "./server.js";

export { serve, siteDir, singleFile, testRoot } from "./server.js";
export const ENGINES = (process.env.UEBERHOLEN_ENGINES ?? "chromium,firefox").split(",");

function findProgram(names) {
  for (const name of names) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error(`none of ${names.join(", ")} is on PATH`);
}

// Launches `engine` ("chromium" or "firefox") with the browser's languages
// set to `locale`, as a user sets them, so that navigator.languages, the
// Accept-Language header and the languages' number formats all agree.
// `profile`: a profile folder of its own (not incognito, as installing an
// app needs). `prefs`: further Firefox preferences; `args`: further
// Chromium switches. Resolves to a puppeteer Browser.
export function launch(engine, { locale = "de-DE", profile, prefs = {}, args = [], dumpio = false } = {}) {
  if (engine === "chromium") {
    return puppeteer.launch({
      browser: "chrome",
      executablePath: process.env.CHROMIUM ?? findProgram(["chromium", "chromium-browser"]),
      headless: true,
      userDataDir: profile,
      dumpio,
      args: [...CHROMIUM_FLAGS, `--lang=${locale}`, `--accept-lang=${locale}`, ...args],
    });
  }
  if (engine === "firefox") {
    return puppeteer.launch({
      browser: "firefox",
      executablePath: process.env.FIREFOX ?? findProgram(["firefox-esr", "firefox"]),
      headless: true,
      userDataDir: profile,
      dumpio,
      extraPrefsFirefox: {
        "intl.accept_languages": locale,
        // Without the network services a closed machine cannot reach.
        "app.update.enabled": false,
        "browser.safebrowsing.malware.enabled": false,
        "browser.safebrowsing.phishing.enabled": false,
        "network.captive-portal-service.enabled": false,
        "network.connectivity-service.enabled": false,
        "extensions.getAddons.cache.enabled": false,
        ...prefs,
      },
    });
  }
  throw new Error(`unknown engine ${engine}`);
}

// puppeteer-core is held at 24.10.0 or later (package.json): its sessions
// share the connection's command numbers, so that Chromium's answer on the
// session of a service worker that went as its context closed ("Session
// with given id not found") matches no other command, such as the next
// test's Target.createBrowserContext.

// One engine's browsers for a test file, one per locale, each launched
// when first asked for: { name, url (the served folder), browser(locale) }.
class Engine {
  constructor(name) {
    this.name = name;
    this.browsers = new Map();
  }

  browser(locale = "de-DE") {
    if (!this.browsers.has(locale)) this.browsers.set(locale, launch(this.name, { locale }));
    return this.browsers.get(locale);
  }

  async close() {
    for (const browser of this.browsers.values()) await (await browser).close();
    this.browsers.clear();
  }
}

// For a test file: `suite(engine)` inside a describe() for each engine,
// with `root` (the built site unless given) served and the engine's
// browsers from before its first test to after its last.
export function forEachEngine(suite, { root = siteDir } = {}) {
  for (const name of ENGINES) {
    describe(name, () => {
      const engine = new Engine(name);
      before(async () => {
        engine.server = await serve(root);
        engine.url = engine.server.url;
      });
      after(async () => {
        await engine.close();
        await engine.server.close();
      });
      suite(engine);
    });
  }
}

// The longest one step of a page (a selector or a function waited for, a
// navigation, a click) may take. Each comes within milliseconds on an idle
// machine; the ceiling is for a machine with every processor taken, as the
// display's is (scripts/lib/x11.sh).
export const STEP_LIMIT = 60000;

// A page of a new browser context of `engine` (see forEachEngine) with the
// given locale and viewport, its problems (watch) recorded; resolves once
// the program has started (`ready: false`: once the page has loaded).
// `init`: a function run in the page before any of its own scripts.
//   -> { page, context, problems, close() }
export async function openPage(engine, url, { locale = "de-DE", viewport = { width: 705, height: 443 },
  ready = true, init } = {}) {
  const browser = await engine.browser(locale);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(STEP_LIMIT);
  const problems = [];
  await page.setViewport(viewport);
  await watch(page, url, problems);
  if (init) await page.evaluateOnNewDocument(init);
  await page.goto(url);
  if (ready) await page.waitForSelector("html[data-ready]");
  return { page, context, problems, close: () => context.close() };
}

// Records in `problems` every console error or warning, page error, CSP
// violation (reported on the console by a listener the page gets before
// its own scripts) and request that leaves the origin of `url`.
export async function watch(page, url, problems) {
  const origin = new URL(url).origin;
  const own = (target) => (origin === "null" ? target.protocol === "file:" : target.origin === origin)
    || target.protocol === "data:";
  page.on("console", (message) => {
    if (["error", "warn", "warning"].includes(message.type())) {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("request", (request) => {
    const target = new URL(request.url());
    if (!own(target)) problems.push(`outside request: ${request.url()}`);
  });
  await page.evaluateOnNewDocument(() => {
    addEventListener("securitypolicyviolation", (event) => {
      console.error(`CSP violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
}

// A selector of the element with this accessible role and exactly this
// accessible name, as the engine's accessibility tree has them (so hidden
// elements are not found): page.locator(role("button", "OK")).click().
export function role(roleName, name) {
  const quote = (text) => `"${text.replaceAll("\\", "\\\\").replaceAll('"', '\\"')}"`;
  return `::-p-aria([name=${quote(name)}][role=${quote(roleName)}])`;
}

// Sets a field's text as a paste would (any characters, tabs and NUL
// included, without a key event for each): focus, the whole text replaced,
// an input event.
export async function fill(page, selector, text) {
  const field = await page.waitForSelector(selector);
  await field.focus();
  await field.evaluate((input, value) => {
    input.select();
    input.value = value;
    input.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertFromPaste", data: value }));
  }, text);
  await field.dispose();
}

// Presses a key or a chord such as "Shift+Tab" on the focused element.
export async function press(page, keys) {
  const parts = keys.split("+");
  // WebDriver BiDi knows the space bar by its character only.
  const key = parts.pop().replace(/^Space$/, " ");
  for (const modifier of parts) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
}

// Holds a key down past the keyboard's repeat delay: its keydown, `repeats`
// keydowns marked as repeated (event.repeat), as the keyboard sends them
// while the key stays down, and its keyup.
export async function hold(page, key, repeats = 3) {
  const name = key.replace(/^Space$/, " ");
  for (let i = 0; i <= repeats; i++) await page.keyboard.down(name);
  await page.keyboard.up(name);
}

// Resolves after the next frame: the page has handled what came before.
export function nextFrame(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}
