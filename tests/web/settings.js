// Browsers set up as a user sets them, for the page's tests: a touch screen,
// the default and minimum font sizes, dark and forced colours, Chromium's
// automatic dark mode. Each set of settings gets a browser of its own,
// launched when first asked for (browser.js launches the engines).
//   settings: { touch, defaultFont, minimumFont, dark, forcedColours, autoDark }
//
//   const browsers = userBrowsers(engine);          // inside forEachEngine
//   after(() => browsers.close());
//   const { page, problems, close } = await browsers.open({ touch: true }, { width: 640, height: 360 });

import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { launch, STEP_LIMIT, watch } from "./browser.js";

// Firefox's preferences for the settings.
function firefoxPrefs({ touch, defaultFont, minimumFont, dark, forcedColours }) {
  const prefs = {};
  // A touch screen as the only pointer: (pointer: coarse).
  if (touch) Object.assign(prefs, { "ui.primaryPointerCapabilities": 1, "ui.allPointerCapabilities": 1 });
  if (defaultFont) prefs["font.size.variable.x-western"] = defaultFont;
  if (minimumFont) prefs["font.minimum-size.x-western"] = minimumFont;
  if (dark) prefs["layout.css.prefers-color-scheme.content-override"] = 0;
  // The colours a user forces in the preferences ("Always"), yellow on black.
  if (forcedColours) {
    Object.assign(prefs, { "browser.display.document_color_use": 2, "browser.display.foreground_color": "#ffff00",
      "browser.display.background_color": "#000000" });
  }
  return prefs;
}

// Chromium: the fonts in the profile's preferences, as its settings page
// keeps them; dark and forced colours are emulated for each page, as its
// developer tools do; the automatic dark mode by its switch, with dark
// preferred as on a phone that has it.
async function launchChromium({ defaultFont, minimumFont, autoDark }) {
  const profile = await mkdtemp(path.join(tmpdir(), "ueberholen-settings-"));
  const webprefs = {};
  if (defaultFont) webprefs.default_font_size = defaultFont;
  if (minimumFont) webprefs.minimum_font_size = minimumFont;
  await mkdir(path.join(profile, "Default"));
  await writeFile(path.join(profile, "Default", "Preferences"), JSON.stringify({ webkit: { webprefs } }));
  const browser = await launch("chromium",
    { profile, args: autoDark ? ["--blink-settings=forceDarkModeEnabled=true"] : [] });
  return { browser, profile };
}

export function userBrowsers(engine) {
  const browsers = new Map();
  const browserFor = (settings) => {
    const key = JSON.stringify(engine.name === "chromium"
      ? { defaultFont: settings.defaultFont, minimumFont: settings.minimumFont, autoDark: settings.autoDark }
      : { ...settings, autoDark: undefined });
    if (!browsers.has(key)) {
      browsers.set(key, engine.name === "chromium" ? launchChromium(settings)
        : launch("firefox", { prefs: firefoxPrefs(settings) }).then((browser) => ({ browser })));
    }
    return browsers.get(key);
  };
  return {
    // A page of a new context with these settings at this viewport, once
    // the program has started: { page, problems, close() }.
    async open(settings, viewport) {
      const { browser } = await browserFor(settings);
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      page.setDefaultTimeout(STEP_LIMIT);
      const touch = settings.touch && engine.name === "chromium";
      await page.setViewport({ ...viewport, hasTouch: touch, isMobile: touch });
      if (engine.name === "chromium") {
        const features = [];
        if (settings.dark || settings.autoDark) features.push({ name: "prefers-color-scheme", value: "dark" });
        if (settings.forcedColours) features.push({ name: "forced-colors", value: "active" });
        if (features.length) await (await page.createCDPSession()).send("Emulation.setEmulatedMedia", { features });
      }
      const problems = [];
      await watch(page, engine.url, problems);
      await page.goto(engine.url);
      await page.waitForSelector("html[data-ready]");
      return { page, problems, close: () => context.close() };
    },
    async close() {
      for (const entry of browsers.values()) {
        const { browser, profile } = await entry;
        await browser.close();
        if (profile) await rm(profile, { recursive: true, force: true });
      }
      browsers.clear();
    },
  };
}
