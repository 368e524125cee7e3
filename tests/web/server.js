// The built site served by the static server scripts/web.sh uses
// (web/static_server.py), for the page's tests, the benchmark and the
// Lighthouse audit. Beside the site the build writes the single file and
// the tests' root: the site with a policy that lets the page import the
// module sources and calc.mjs served there (web/build_site.py).
//   UEBERHOLEN_SITE   the built site (default build-web/site)

import { spawn } from "node:child_process";
import { once } from "node:events";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const siteDir = process.env.UEBERHOLEN_SITE ?? path.join(root, "build-web/site");
export const singleFile = path.join(siteDir, "../single/ueberholen.html");
export const testRoot = path.join(siteDir, "../test-root");

// A static server for `dir` on a free port of 127.0.0.1: { url, close() }.
export async function serve(dir = siteDir) {
  const server = spawn("python3", ["-u", path.join(root, "web/static_server.py"), dir],
    { stdio: ["ignore", "pipe", "pipe"] });
  // Never outlives this process, even when a test run ends abruptly.
  const stop = () => server.kill();
  process.on("exit", stop);
  server.on("exit", () => process.off("exit", stop));
  server.stderr.resume();
  server.stdout.setEncoding("utf8");
  const port = await new Promise((resolve, reject) => {
    let output = "";
    server.stdout.on("data", (chunk) => {
      output += chunk;
      const found = /port (\d+)/.exec(output);
      if (found) resolve(found[1]);
    });
    server.on("exit", () => reject(new Error(`the static server did not start: ${output}`)));
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    close: async () => {
      if (server.exitCode !== null || server.signalCode !== null) return;
      server.kill();
      await once(server, "exit");
    },
  };
}
