// Shared by the page's tests: the built site served by the same static
// server scripts/web.sh uses, and Debian's Chromium driven by
// playwright-core (no browser is downloaded).
//   UEBERHOLEN_SITE   the built site (default build-web/site)

import { spawn, execFileSync } from "node:child_process";
import { once } from "node:events";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const siteDir = process.env.UEBERHOLEN_SITE ?? path.join(root, "build-web/site");
export const singleFile = path.join(siteDir, "../single/ueberholen.html");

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

// A static server for `dir` on a free port of 127.0.0.1: { url, close() }.
export async function serve(dir = siteDir) {
  const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
    "--directory", dir], { stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  server.stdout.setEncoding("utf8");
  for await (const chunk of server.stdout) {
    output += chunk;
    const port = /port (\d+)/.exec(output);
    if (port) {
      server.stdout.resume();
      server.stderr.resume();
      return {
        url: `http://127.0.0.1:${port[1]}/`,
        close: async () => {
          server.kill();
          await once(server, "exit");
        },
      };
    }
  }
  throw new Error(`the static server did not start: ${output}`);
}

// Chromium without the network services a closed machine cannot reach.
export function launch() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? findChromium(),
    args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update",
      "--disable-sync", "--no-first-run", "--disable-dev-shm-usage"],
  });
}

// A page of a new context with the given locale, every console error,
// page error, CSP violation and request outside `origin` recorded in
// `problems`; resolves once the program has started.
export async function openPage(browser, url, { locale = "de-DE", viewport = { width: 705, height: 443 },
  serviceWorkers = "allow" } = {}) {
  const context = await browser.newContext({ locale, viewport, serviceWorkers });
  const page = await context.newPage();
  const problems = [];
  const origin = new URL(url).origin;
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") {
      problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  context.on("request", (request) => {
    const target = new URL(request.url());
    if (target.origin !== origin && target.protocol !== "data:") problems.push(`outside request: ${request.url()}`);
  });
  await page.goto(url);
  await page.waitForSelector("html[data-ready]", { state: "attached" });
  return { context, page, problems };
}
