// Lighthouse's audit of the served site with its mobile preset (a phone's
// screen, a slow 4G network and a slower processor, simulated): each of
// performance, accessibility, best practices and SEO scores 100. The site
// is served by the project's server, as scripts/web.sh serves it, and
// audited in Debian's Chromium (no browser is downloaded).
//   UEBERHOLEN_SITE   the built site (default build-web/site)

import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import lighthouse from "lighthouse";
import { CHROMIUM_FLAGS } from "../web/chromium_flags.js";
import { serve } from "../web/server.js";

const CATEGORIES = ["performance", "accessibility", "best-practices", "seo"];

// Chromium with its DevTools port open for Lighthouse: { port, close() }.
// The port is the one Chromium names on stderr once it listens.
async function chromiumWithPort() {
  const profile = await mkdtemp(path.join(tmpdir(), "ueberholen-lighthouse-"));
  const chromium = spawn(process.env.CHROMIUM ?? "chromium", ["--headless", ...CHROMIUM_FLAGS,
    `--user-data-dir=${profile}`, "--remote-debugging-port=0", "about:blank"], { stdio: ["ignore", "ignore", "pipe"] });
  const stop = () => chromium.kill();
  process.on("exit", stop);
  chromium.stderr.setEncoding("utf8");
  const port = await new Promise((resolve, reject) => {
    let output = "";
    const read = (chunk) => {
      output += chunk;
      const found = /^DevTools listening on ws:\/\/[^:/]+:(\d+)\//m.exec(output);
      if (!found) return;
      chromium.stderr.off("data", read);
      // Read on, so that a full pipe never holds Chromium up.
      chromium.stderr.resume();
      resolve(Number(found[1]));
    };
    chromium.stderr.on("data", read);
    chromium.on("exit", () => reject(new Error(`Chromium opened no DevTools port: ${output.slice(-2000)}`)));
  });
  return {
    port,
    close: async () => {
      if (chromium.exitCode === null) {
        chromium.kill();
        await once(chromium, "exit");
      }
      process.off("exit", stop);
      await rm(profile, { recursive: true, force: true });
    },
  };
}

test("Lighthouse, mobile: performance, accessibility, best practices and SEO all 100", async () => {
  const server = await serve();
  const chromium = await chromiumWithPort();
  try {
    const result = await lighthouse(server.url, { port: chromium.port, logLevel: "error", onlyCategories: CATEGORIES });
    const { categories, audits, runtimeError } = result.lhr;
    assert.equal(runtimeError, undefined, JSON.stringify(runtimeError));
    const scores = Object.fromEntries(CATEGORIES.map((id) => [id, Math.round(categories[id].score * 100)]));
    // What keeps a category below 100: its audits that did not pass.
    const failed = CATEGORIES.flatMap((id) => categories[id].auditRefs
      .filter((ref) => ref.weight > 0 && audits[ref.id].score !== null && audits[ref.id].score < 1)
      .map((ref) => `${id}: ${ref.id} ${audits[ref.id].score} ${audits[ref.id].displayValue ?? ""}`));
    assert.deepEqual(scores, { performance: 100, accessibility: 100, "best-practices": 100, seo: 100 },
      failed.join("\n"));
  } finally {
    await chromium.close();
    await server.close();
  }
});
